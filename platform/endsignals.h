#pragma once
#include <QObject>

#include <csignal>
#include <functional>

class QSocketNotifier;
class QTimer;

namespace platform {

// Ends the program on SIGTERM and SIGINT (a logout, a shutdown, kill, Ctrl+C
// in a terminal) the way the close box of its windows would, instead of
// leaving it to the handlers the Firebird client library installs, which
// ignore them for the program.
//
// The signal only writes a byte into a pipe; the program's event loop reads
// it and runs the end action there, outside the signal handler. One object
// of this class at a time; its destruction puts the previous handlers back.
class EndSignals : public QObject {
    Q_OBJECT
public:
    // A signal runs endApplication.
    explicit EndSignals(QObject* parent = nullptr);
    // A signal runs end instead.
    explicit EndSignals(std::function<void()> end, QObject* parent = nullptr);
    ~EndSignals() override;

    // Closes the application's windows (each runs its closing work, as from
    // its close box) and ends every event loop running, the main one and
    // any dialog's or message's, until the main loop has returned: a window
    // that refuses to close, or a loop that starts later (the main loop
    // after a message at start-up), does not keep the program running.
    void endApplication();

private:
    void readSignal();

    std::function<void()> end_;
    QTimer* repeat_ = nullptr;
    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previousTerm_ {};
    struct sigaction previousInt_ {};
};

}  // namespace platform

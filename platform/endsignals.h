#pragma once
#include <QObject>

#include <functional>

class QProcess;
class QSocketNotifier;
class QTimer;

namespace platform {

// Ends the program on SIGTERM and SIGINT (a logout, a shutdown, kill, Ctrl+C
// in a terminal) the way the close box of its windows would.
//
// The Firebird client library installs handlers of its own for both signals
// at the first attachment; on a signal they wake a thread of the library
// that runs fb_shutdown while the main thread goes on to exit() and unloads
// the library under it, and the program crashes as it ends. So no thread of
// the program takes these signals at all: blockEndSignals(), first thing in
// main, blocks them before any thread starts (threads inherit the mask), and
// the signals wait, pending, until the event loop reads them from a
// signalfd and runs the end action there. No handler, the library's or
// ours, ever runs. A signal that arrives after the EndSignals is gone stays
// pending until the program has ended as it was going to.
//
// One object of this class at a time.
class EndSignals : public QObject {
    Q_OBJECT
public:
    // Blocks SIGTERM and SIGINT in the calling thread and so in every thread
    // it starts later, and takes them even when the starting shell had them
    // ignored (SIGINT of a background job). To be the first statement of main.
    static void blockEndSignals();

    // Gives the program that process starts SIGTERM and SIGINT unblocked and
    // at their default action, as a program started from a terminal has
    // them. The block above passes through fork and exec, and so would an
    // ignored SIGINT: without this a backup, the validator or a shell
    // command started from here could not be ended by a logout, kill or
    // Ctrl+C. Every program the family starts goes through a QProcess given
    // this and start(); QProcess::startDetached is never used, as it does
    // not apply it.
    //  - Attached: the program is process's child, as usual.
    //  - Detached: the program goes on by itself in a session of its own,
    //    as QProcess::startDetached would leave it; process's child only
    //    starts it and ends at once (status 0, or FailedToStart when the
    //    program could not be run).
    enum class Start { Attached, Detached };
    static void passEndSignals(QProcess& process, Start start = Start::Attached);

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
    int signalFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace platform

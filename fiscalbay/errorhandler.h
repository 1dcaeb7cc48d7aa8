#pragma once
#include <QApplication>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class Dialogs;

// What fiscalbay does with an error that no operation caught: show it, append
// it to Logs/fiscalbay.log beside the executable and add a Portuguese hint.

// The second box shown for an error message, when one fits.
struct ErrorHint {
    bool errorBox = false;  // an error box rather than a plain message
    QString text;
};
std::optional<ErrorHint> hintFor(const QString& message);

// The log line of an error at a moment.
QString errorLogLine(const QString& message, const QDateTime& when);

// Appends the error's line to Logs/fiscalbay.log, creating the folder and the
// file when missing; false when the file cannot be written.
bool logError(const QString& message, const QDateTime& when = QDateTime::currentDateTime());

// Message box, log line, hint.
void reportUnhandledError(const QString& message, Dialogs& dialogs);

// Runs one event delivery; an exception that escapes it goes to the handler
// instead of ending the program.
using ErrorHandler = std::function<void(const QString& message)>;
bool deliverGuarded(const std::function<bool()>& deliver, const ErrorHandler& handler);

// The application object: every event delivery (and so every slot run by a
// click, a key or a timer) goes through the handler set here. Until the main
// window sets its own, errors are reported without an owner window.
class FiscalbayApplication : public QApplication {
public:
    FiscalbayApplication(int& argc, char** argv);
    void setErrorHandler(ErrorHandler handler) { handler_ = std::move(handler); }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    ErrorHandler handler_;
};

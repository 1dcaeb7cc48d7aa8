#pragma once
#include <QDateTime>
#include <QString>

#include <optional>

namespace platform {
class Dialogs;
}

namespace fiscalbay {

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
void reportUnhandledError(const QString& message, platform::Dialogs& dialogs);

}  // namespace fiscalbay

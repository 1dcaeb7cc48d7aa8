#pragma once
#include <QString>
#include <QStringList>

namespace platform {

class Dialogs;

// Starting outside programs and opening folders on the desktop.
class Shell {
public:
    virtual ~Shell() = default;
    // Starts the program detached; false when it could not be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments = {}) = 0;
    // Asks the desktop to show the folder; false when that failed.
    virtual bool openFolder(const QString& folder) = 0;
    // Asks the desktop to open a file with its program.
    virtual bool openFile(const QString& file) = 0;
};

// The desktop's own: a folder or file opens with the desktop's opener
// (xdg-open), which hands it to the file manager or the file's program; only
// where no opener is installed does Qt's own look-up open it. Every program
// started here takes SIGTERM and SIGINT as usual (EndSignals::passEndSignals).
class DesktopShell : public Shell {
public:
    // dialogs: where a folder that the desktop could not open is told, with
    // its place, so the user can go there; none: nothing is told.
    // opener: the program that opens a folder.
    explicit DesktopShell(Dialogs* dialogs = nullptr, QString opener = QStringLiteral("xdg-open"));
    bool startProgram(const QString& program, const QStringList& arguments = {}) override;
    bool openFolder(const QString& folder) override;
    bool openFile(const QString& file) override;

private:
    bool openWithDesktop(const QString& path);

    Dialogs* dialogs_;
    QString opener_;
};

// The text that tells where a folder is when the desktop could not open it.
QString folderNotOpened(const QString& folder);

// For tests: records what would have been started or opened.
class RecordingShell : public Shell {
public:
    QStringList started;  // program, then its arguments joined by blanks
    QStringList opened;
    bool result = true;
    bool startProgram(const QString& program, const QStringList& arguments = {}) override
    {
        started << (arguments.isEmpty() ? program : program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
        return result;
    }
    bool openFolder(const QString& folder) override
    {
        opened << folder;
        return result;
    }
    bool openFile(const QString& file) override
    {
        opened << file;
        return result;
    }
};

}  // namespace platform

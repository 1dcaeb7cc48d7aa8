#pragma once
#include <QObject>
#include <QProcess>
#include <QString>

namespace platform {
class Progress;
}

namespace catalogfix {

// The backup program started after the access gate: the setting
// [catalogfix] ProgramaBackup, else "BackupVEXA" in the programs' folder.
QString programaBackup();

// Runs the backup program with the database as its one argument, started
// directly (never through a shell) and not waited for: `terminou` tells how
// it ended. A backup still running when catalogfix closes is waited for,
// never cut short. It takes SIGTERM and SIGINT as any program does: a logout
// or Ctrl+C ends it like the program that started it.
class Backup : public QObject {
    Q_OBJECT
public:
    explicit Backup(QObject* parent = nullptr);
    ~Backup() override;

    // Starts the program; false when it is missing or did not start (the
    // text for the user in erro()).
    bool inicia(const QString& programa, const QString& banco);
    QString erro() const { return erro_; }
    bool rodando() const { return processo_.state() != QProcess::NotRunning; }
    // Waits for a backup still running to end, saying so in status
    // meanwhile (the window kept painted); nothing when none runs.
    void aguardaFim(platform::Progress& status);

signals:
    void terminou(bool sucesso, const QString& texto);

private:
    void fim(int codigo, QProcess::ExitStatus como);

    QProcess processo_;
    QString erro_;
};

}  // namespace catalogfix

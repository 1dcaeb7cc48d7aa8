#pragma once
#include <QObject>
#include <QProcess>
#include <QString>

namespace catalogfix {

// The backup program started after the access gate: the setting
// [catalogfix] ProgramaBackup, else "BackupVEXA" in the programs' folder.
QString programaBackup();

// Runs the backup program with the database as its one argument, started
// directly (never through a shell) and not waited for: `terminou` tells how
// it ended. A backup still running when catalogfix closes is waited for,
// never cut short.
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

signals:
    void terminou(bool sucesso, const QString& texto);

private:
    void fim(int codigo, QProcess::ExitStatus como);

    QProcess processo_;
    QString erro_;
};

}  // namespace catalogfix

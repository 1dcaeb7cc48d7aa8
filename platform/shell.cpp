#include "shell.h"

#include "dialogs.h"
#include "endsignals.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace platform {

QString folderNotOpened(const QString& folder)
{
    return QStringLiteral("Não foi possível abrir a pasta na área de trabalho. "
                          "Abra-a pelo gerenciador de arquivos; ela fica em:\n\n%1")
        .arg(QDir::toNativeSeparators(folder));
}

DesktopShell::DesktopShell(Dialogs* dialogs, QString opener) : dialogs_(dialogs), opener_(std::move(opener))
{
}

bool DesktopShell::startProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    EndSignals::passEndSignals(process, EndSignals::Start::Detached);
    process.start();
    // The child QProcess sees only starts the program and ends.
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool DesktopShell::openFolder(const QString& folder)
{
    const bool opened = openWithDesktop(folder);
    if (!opened && dialogs_)
        dialogs_->information(folderNotOpened(folder));
    return opened;
}

bool DesktopShell::openWithDesktop(const QString& path)
{
    const QString program = QStandardPaths::findExecutable(opener_);
    if (program.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    // The opener hands the folder or file over and ends, with a status that
    // tells whether a program took it; one still running after a moment is
    // taken to have opened it, and goes on by itself.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments({path});
    EndSignals::passEndSignals(*process);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    if (!process->waitForStarted()) {
        process->deleteLater();
        return false;
    }
    if (!process->waitForFinished(3000))
        return true;
    return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}

bool DesktopShell::openFile(const QString& file)
{
    return openWithDesktop(file);
}

}  // namespace platform

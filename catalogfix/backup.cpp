#include "backup.h"

#include "endsignals.h"
#include "progress.h"
#include "settings.h"
#include "winpath.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace catalogfix {

using namespace platform;

namespace {
const QString kFacaBackup = QStringLiteral("Faça o backup do banco de dados antes de continuar!");
// Seconds allowed for the program to start (not to finish).
constexpr int kInicioMs = 10000;
}  // namespace

QString programaBackup()
{
    const QString configurado = settings::value(QStringLiteral("catalogfix"), QStringLiteral("ProgramaBackup")).trimmed();
    return configurado.isEmpty() ? winpath::inAppDir(QStringLiteral("BackupVEXA")) : winpath::toLocal(configurado);
}

Backup::Backup(QObject* parent) : QObject(parent)
{
    processo_.setProcessChannelMode(QProcess::ForwardedChannels);
    EndSignals::passEndSignals(processo_);
    connect(&processo_, &QProcess::finished, this, &Backup::fim);
}

Backup::~Backup()
{
    if (rodando())
        processo_.waitForFinished(-1);
}

void Backup::aguardaFim(Progress& status)
{
    if (!rodando())
        return;
    status.status(QStringLiteral("Aguardando o fim do backup do banco de dados; o catalogfix fecha quando ele terminar."));
    while (rodando()) {
        if (!processo_.waitForFinished(100))
            QCoreApplication::processEvents();
    }
    status.status({});
}

bool Backup::inicia(const QString& programa, const QString& banco)
{
    const QFileInfo arquivo(programa);
    if (!arquivo.isFile()) {
        erro_ = QStringLiteral("O programa de backup não foi encontrado:\n%1\n\n").arg(programa) + kFacaBackup;
        return false;
    }
    processo_.start(programa, {banco});
    if (!processo_.waitForStarted(kInicioMs)) {
        erro_ = QStringLiteral("Não foi possível iniciar o programa de backup:\n%1\n(%2)\n\n").arg(programa, processo_.errorString())
                + kFacaBackup;
        return false;
    }
    erro_.clear();
    return true;
}

void Backup::fim(int codigo, QProcess::ExitStatus como)
{
    if (como == QProcess::NormalExit && codigo == 0)
        emit terminou(true, QStringLiteral("Backup concluído com sucesso."));
    else if (como == QProcess::NormalExit)
        emit terminou(false, QStringLiteral("O backup falhou (código de saída %1). ").arg(codigo) + kFacaBackup);
    else
        emit terminou(false, QStringLiteral("O backup foi interrompido. ") + kFacaBackup);
}

}  // namespace catalogfix

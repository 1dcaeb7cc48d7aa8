#include "logerros.h"

#include "cp1252.h"
#include "firebird.h"
#include "winpath.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString CaminhoLogErros()
{
    return winpath::inAppDir(QStringLiteral("storelink.log"));
}

void RegistraErro(const QString& legendaJanela, const QString& mensagem)
{
    const QString texto = QStringLiteral("Data: ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
        + QStringLiteral("\r\nCaption Form: ") + legendaJanela + QStringLiteral("\r\nErro: ") + mensagem + QStringLiteral("\r\n")
        + QString(43, QLatin1Char('-')) + QStringLiteral(" \r\n");
    QFile log(CaminhoLogErros());
    QDir().mkpath(QFileInfo(log).absolutePath());
    if (log.open(QIODevice::Append))
        log.write(cp1252::encode(texto));
}

QString TextoErro(const std::exception& erro)
{
    if (const auto* banco = dynamic_cast<const firebird::Error*>(&erro))
        return banco->message();
    return QString::fromStdString(erro.what());
}

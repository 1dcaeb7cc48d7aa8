#include "logerros.h"

#include "logfile.h"
#include "winpath.h"

#include <QDateTime>

namespace storelink {

using namespace platform;

QString CaminhoLogErros()
{
    return winpath::inAppDir(QStringLiteral("storelink.log"));
}

void RegistraErro(const QString& legendaJanela, const QString& mensagem)
{
    const QString texto = QStringLiteral("Data: ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
        + QStringLiteral("\r\nCaption Form: ") + legendaJanela + QStringLiteral("\r\nErro: ") + mensagem + QStringLiteral("\r\n")
        + QString(43, QLatin1Char('-')) + QStringLiteral(" \r\n");
    appendToLog(CaminhoLogErros(), texto);
}

void RegistraAviso(const QString& mensagem)
{
    appendToLog(CaminhoLogErros(), QStringLiteral("Data: ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                                       + QStringLiteral(" Aviso: ") + mensagem + QStringLiteral("\r\n"));
}

}  // namespace storelink

#include "terminais.h"

namespace shared {

QString terminaisAtivos()
{
    return QStringLiteral("SELECT * FROM TERMINAL where (DESATIVAR = 'NAO' OR DESATIVAR IS NULL)");
}

bool terminalZelvor(const QString& endereco)
{
    const qsizetype barra = qMax(qMax(endereco.lastIndexOf(QLatin1Char('\\')), endereco.lastIndexOf(QLatin1Char(':'))),
                                 endereco.lastIndexOf(QLatin1Char('/')));
    return endereco.mid(barra + 1).trimmed().toUpper() == QStringLiteral("FISCAL.FDB");
}

}  // namespace shared

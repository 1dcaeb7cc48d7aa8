#include "alteracoes.h"

#include <QRegularExpression>

namespace shared {

using namespace platform;

QString SqlCarimboDoEnvio()
{
    return QStringLiteral("select cast(dateadd(%1 second to current_timestamp) as timestamp) from rdb$database")
        .arg(-kMargemCarimboSegundos);
}

QDateTime CarimboDoEnvio(firebird::Transaction& t)
{
    firebird::Statement s = t.exec(SqlCarimboDoEnvio());
    if (!s.next())
        throw firebird::Error(firebird::Error::Kind::Other, QStringLiteral("O servidor não informou a data e hora."));
    QDateTime carimbo = s.value(0).toDateTime();
    return carimbo.addMSecs(-carimbo.time().msec());
}

AlteradosDesde alteradosDesde(const QString& coluna, const QDateTime& desde)
{
    static const QRegularExpression nome(QStringLiteral("^([A-Za-z_][A-Za-z0-9_$]*\\.)?[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!nome.match(coluna).hasMatch())
        throw firebird::Error(firebird::Error::Kind::Other, QStringLiteral("Nome de coluna inválido: %1").arg(coluna));
    return {QStringLiteral("(%1 > :DESDE or %1 = :DESDE_DIA)").arg(coluna),
            {{QStringLiteral("DESDE"), desde}, {QStringLiteral("DESDE_DIA"), QDateTime(desde.date(), QTime(0, 0))}}};
}

QDateTime LeCarimbo(const QString& texto)
{
    const QString t = texto.trimmed();
    for (const char* formato : {"dd.MM.yyyy hh:mm:ss", "dd/MM/yyyy hh:mm:ss", "yyyy-MM-dd hh:mm:ss"}) {
        const QDateTime carimbo = QDateTime::fromString(t, QLatin1String(formato));
        if (carimbo.isValid())
            return carimbo;
    }
    return {};
}

}  // namespace shared

#include "productlookup.h"

#include "conversionerror.h"
#include "sqlquery.h"

#include <QStringList>

#include <stdexcept>

qint64 BuscaCodBarra(const QSqlDatabase& vexa, const QString& codigo)
{
    QSqlQuery query = runQuery(vexa, QStringLiteral("select codbarra from barra where codpro = ?"), {codigo.trimmed()});
    return query.next() ? textToInt64(query.value(0).toString()) : 0;
}

QString BuscaCampoProduto(const QSqlDatabase& vexa, const QString& coluna, const QString& codigo)
{
    static const QStringList permitidas = {QStringLiteral("DESCRICAO"), QStringLiteral("REF"), QStringLiteral("NBM"),
                                           QStringLiteral("ALIQ"), QStringLiteral("ALIQ_ECF"), QStringLiteral("IPI"),
                                           QStringLiteral("CODIGOBARRA")};
    const QString nome = coluna.trimmed().toUpper();
    if (!permitidas.contains(nome))
        throw std::invalid_argument("BuscaCampoProduto: coluna não permitida: " + coluna.toStdString());
    QSqlQuery query = runQuery(vexa, QStringLiteral("select %1  from produto where codigo = ?").arg(nome), {codigo.trimmed()});
    return query.next() ? query.value(0).toString() : QString();
}

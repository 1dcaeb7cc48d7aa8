#include "productlookup.h"

#include "conversionerror.h"
#include "sqlquery.h"

#include <QStringList>

#include <stdexcept>

namespace fiscalbay {

using namespace platform;
using namespace shared;

qint64 BuscaCodBarra(firebird::Transaction& vexa, const QString& codigo)
{
    firebird::Statement query = runQuery(vexa, QStringLiteral("select codbarra from barra where codpro = :CODPRO"),
                                         {{QStringLiteral("CODPRO"), codigo.trimmed()}});
    return query.next() ? textToInt64(query.value(0).toString()) : 0;
}

QString BuscaCampoProduto(firebird::Transaction& vexa, const QString& coluna, const QString& codigo)
{
    static const QStringList permitidas = {QStringLiteral("DESCRICAO"), QStringLiteral("REF"), QStringLiteral("NBM"),
                                           QStringLiteral("ALIQ"), QStringLiteral("ALIQ_ECF"), QStringLiteral("IPI"),
                                           QStringLiteral("CODIGOBARRA")};
    const QString nome = coluna.trimmed().toUpper();
    if (!permitidas.contains(nome))
        throw std::invalid_argument("BuscaCampoProduto: coluna não permitida: " + coluna.toStdString());
    firebird::Statement query = runQuery(vexa, QStringLiteral("select %1  from produto where codigo = :CODIGO").arg(nome),
                                         {{QStringLiteral("CODIGO"), codigo.trimmed()}});
    return query.next() ? query.value(0).toString() : QString();
}

}  // namespace fiscalbay

#include "conteudodav.h"

namespace shared {

using namespace platform;

namespace {

// A product code as an INTEGER column holds it: "007" and 7 are one code.
QString codigoProduto(const QVariant& codigo)
{
    const QString texto = codigo.toString().trimmed();
    bool numero = false;
    const qlonglong n = texto.toLongLong(&numero);
    return numero ? QString::number(n) : texto;
}

// What the customer pays: VR_DAV_LIQ, or VALORVENDA where a build left it
// empty.
Currency totalAPagar(const QVariant& liquido, const QVariant& valorVenda)
{
    return Currency::fromVariant(liquido.isNull() ? valorVenda : liquido);
}

// The item's columns compared besides its product: quantity, unit price and
// the discount columns a DAV's item carries.
const char* const kColunasItem[] = {"QTDEMOV", "VALORUNIT", "DESCMAX", "PER_DESC", "VAL_DESC"};

// One item as compared: its product and its amounts at four decimals.
template <typename Valor>
QString itemComparavel(Valor valor)
{
    QStringList partes{codigoProduto(valor("CODP"))};
    for (const char* coluna : kColunasItem)
        partes << Currency::fromVariant(valor(coluna)).toString();
    return partes.join(u'|');
}

}  // namespace

ConteudoDav ConteudoDasLinhas(const QVariantMap& cabecalho, const QList<QVariantMap>& itens)
{
    ConteudoDav c{cabecalho.value(QStringLiteral("CODC")).toInt(), cabecalho.value(QStringLiteral("NOMECLI")).toString(),
                  totalAPagar(cabecalho.value(QStringLiteral("VR_DAV_LIQ")), cabecalho.value(QStringLiteral("VALORVENDA"))),
                  {}};
    for (const QVariantMap& item : itens)
        c.itens << itemComparavel([&](const char* coluna) { return item.value(QString::fromLatin1(coluna)); });
    c.itens.sort();
    return c;
}

QVariantMap ColunasDosParametros(const firebird::Params& params)
{
    QVariantMap colunas;
    for (const firebird::Param& p : params)
        colunas.insert(p.name.toUpper(), p.value);
    return colunas;
}

ConteudoDav ConteudoDoDav(firebird::Transaction& t, int dav)
{
    const firebird::Params numero{{QStringLiteral("NUMERO"), dav}};
    firebird::Statement cabecalho =
        t.exec(QStringLiteral("select CODC, NOMECLI, VR_DAV_LIQ, VALORVENDA from MOV where NUMERO = :NUMERO"), numero);
    ConteudoDav c;
    if (cabecalho.next())
        c = {cabecalho.value(0).toInt(), cabecalho.row().text(QStringLiteral("NOMECLI")),
             totalAPagar(cabecalho.value(2), cabecalho.value(3)), {}};
    QStringList colunas{QStringLiteral("CODP")};
    for (const char* coluna : kColunasItem)
        colunas << QString::fromLatin1(coluna);
    firebird::Statement itens =
        t.exec(QStringLiteral("select %1 from MOVPROD where NUMERO = :NUMERO").arg(colunas.join(QStringLiteral(", "))), numero);
    while (itens.next())
        c.itens << itemComparavel([&](const char* coluna) { return itens.value(QString::fromLatin1(coluna)); });
    c.itens.sort();
    return c;
}

}  // namespace shared

#include "produtoenvio.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace {

// A number as VEXA shows it in a field: decimal comma, no trailing zeros.
QString textoNumero(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$"))).replace(QLatin1Char('.'), QLatin1Char(','));
    return v.toString().trimmed();
}

QString doisDecimais(const QVariant& v)
{
    return QString::number(v.toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace

std::optional<ProdutoEnvio> LeProdutoEnvio(TDMLocal& dm, const QString& codigo)
{
    QSqlQuery q = dm.executa(QStringLiteral("select CODIGO, DESCRICAO, GRUPO, PVENDA,PVENDA_ECOMMECE, DESCR_ECOMMERCE, IMG_ECOMMERCE, "
                                            "COMPRIMENTO, LARGURA, ALTURA,PESOBRUTO from PRODUTO where CODIGO = :COD"),
                             {{QStringLiteral("COD"), codigo}});
    if (!q.next())
        return std::nullopt;
    const QSqlRecord r = q.record();
    ProdutoEnvio p;
    p.codigo = codigo;
    p.pvenda = textoNumero(r.value(QStringLiteral("PVENDA")));
    p.pvendaZero = r.value(QStringLiteral("PVENDA")).toDouble() == 0.0;
    p.descricao = r.value(QStringLiteral("DESCRICAO")).toString().trimmed();
    p.grupo = textoNumero(r.value(QStringLiteral("GRUPO")));
    p.descrEcommerce = r.value(QStringLiteral("DESCR_ECOMMERCE")).toString();
    p.imgEcommerce = r.value(QStringLiteral("IMG_ECOMMERCE")).toString().trimmed();
    p.pvendaEcommerce = doisDecimais(r.value(QStringLiteral("PVENDA_ECOMMECE")));
    p.pesoBruto = textoNumero(r.value(QStringLiteral("PESOBRUTO")));
    p.comprimento = textoNumero(r.value(QStringLiteral("COMPRIMENTO")));
    p.largura = textoNumero(r.value(QStringLiteral("LARGURA")));
    p.altura = textoNumero(r.value(QStringLiteral("ALTURA")));

    QSqlQuery e = dm.executa(QStringLiteral("select codloja, codprod, estoque from LOJA_ESTOQUE where codprod  = :CODPROD order by codloja "),
                             {{QStringLiteral("CODPROD"), codigo}});
    while (e.next()) {
        const int loja = e.value(0).toInt();
        if (loja >= 1 && loja <= 3)
            p.estoqueLoja[loja - 1] = textoNumero(e.value(2));
    }
    return p;
}

#include "produtoenvio.h"

namespace storelink {

using namespace platform;

QString TextoCampo(const QVariant& v)
{
    QString texto = v.toString().trimmed();
    if (texto.contains(QLatin1Char('.'))) {
        while (texto.endsWith(QLatin1Char('0')))
            texto.chop(1);
        if (texto.endsWith(QLatin1Char('.')))
            texto.chop(1);
    }
    return texto.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString NumeroDigitado(const QString& texto)
{
    const QString numero = texto.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    numero.toDouble(&ok);
    return ok ? numero : QString();
}

namespace {

// "###0.00" of exact decimal text, rounded half away from zero; NULL is 0,00.
QString doisDecimais(const QVariant& v)
{
    QString texto = v.toString().trimmed();
    const bool negativo = texto.startsWith(QLatin1Char('-'));
    if (negativo)
        texto.remove(0, 1);
    const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
    const QString inteira = ponto < 0 ? texto : texto.left(ponto);
    const QString decimais = (ponto < 0 ? QString() : texto.mid(ponto + 1)).leftJustified(3, QLatin1Char('0'), true);
    const qint64 milesimos = inteira.toLongLong() * 1000 + decimais.toLongLong();
    const qint64 centesimos = (milesimos + 5) / 10;
    const QString valor = QStringLiteral("%1,%2").arg(centesimos / 100).arg(centesimos % 100, 2, 10, QLatin1Char('0'));
    return negativo && centesimos != 0 ? QLatin1Char('-') + valor : valor;
}

}  // namespace

std::optional<ProdutoEnvio> LeProdutoEnvio(TDMLocal& dm, const QString& codigo)
{
    const Resultado produto = dm.executa(
        QStringLiteral("select CODIGO, DESCRICAO, GRUPO, PVENDA,PVENDA_ECOMMECE, DESCR_ECOMMERCE, IMG_ECOMMERCE, "
                       "COMPRIMENTO, LARGURA, ALTURA,PESOBRUTO from PRODUTO where CODIGO = :COD"),
        {{QStringLiteral("COD"), codigo}});
    if (produto.vazio())
        return std::nullopt;
    const firebird::Row& r = produto.primeira();
    ProdutoEnvio p;
    p.codigo = codigo;
    p.pvenda = TextoCampo(r.value(QStringLiteral("PVENDA")));
    p.pvendaZero = r.value(QStringLiteral("PVENDA")).toDouble() == 0.0;
    p.descricao = r.text(QStringLiteral("DESCRICAO"));
    p.grupo = TextoCampo(r.value(QStringLiteral("GRUPO")));
    p.descrEcommerce = r.value(QStringLiteral("DESCR_ECOMMERCE")).toString();
    p.imgEcommerce = r.text(QStringLiteral("IMG_ECOMMERCE"));
    p.pvendaEcommerce = doisDecimais(r.value(QStringLiteral("PVENDA_ECOMMECE")));
    p.pesoBruto = TextoCampo(r.value(QStringLiteral("PESOBRUTO")));
    p.comprimento = TextoCampo(r.value(QStringLiteral("COMPRIMENTO")));
    p.largura = TextoCampo(r.value(QStringLiteral("LARGURA")));
    p.altura = TextoCampo(r.value(QStringLiteral("ALTURA")));

    const Resultado estoque = dm.executa(
        QStringLiteral("select codloja, codprod, estoque from LOJA_ESTOQUE where codprod  = :CODPROD order by codloja "),
        {{QStringLiteral("CODPROD"), codigo}});
    for (const firebird::Row& linha : estoque.linhas) {
        const int loja = linha.value(QStringLiteral("CODLOJA")).toInt();
        if (loja >= 1 && loja <= 3)
            p.estoqueLoja[loja - 1] = TextoCampo(linha.value(QStringLiteral("ESTOQUE")));
    }
    return p;
}

}  // namespace storelink

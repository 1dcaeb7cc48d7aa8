// Records 61 and 61R: consumer notes of series D from VEXA's NF_SERIE_D, and
// the NFC-e of each active terminal of VEXA, read from the terminal's own
// database: one record 61 per day, and for the terminals of kind VEXA the
// month's sales per product, rate and day in records 61R.
#include "conversionerror.h"
#include "convert.h"
#include "cps.h"
#include "progress.h"
#include "sintegrarecords.h"
#include "sintegrasections.h"
#include "sqlquery.h"
#include "terminais.h"

#include <QHash>

#include <vector>

namespace fiscalbay {

using namespace platform;
using namespace shared;

namespace {

// ---- series D ----

void serieD(Geracao& g)
{
    firebird::Statement notas =
        runQuery(g.leitura.vexa, QStringLiteral("select * from NF_SERIE_D where Dataemissao >= :INICIO and DataEmissao <= :FIM"),
                 periodo(g));
    g.arquivo.descarrega();
    while (notas.next()) {
        const firebird::Row& n = notas.row();
        g.monitor.passo();
        g.monitor.contador(texto(n, "NUMERONOTA"));
        const qint64 numero = StrToInt(texto(n, "NUMERONOTA").trimmed());
        const Currency aliquota = valor(n, "ALIQUOTA");
        Registro r(kRegistro61);
        r.set("data", n.value(QStringLiteral("DATAEMISSAO")).toDate())
            .set("modelo", qint64(StrToInt(texto(n, "MODELO"))))
            .set("serie", texto(n, "SERIE").trimmed().isEmpty() ? QString() : QStringLiteral("D"))
            .set("subserie", texto(n, "SUBSERIE"))
            .set("numeroInicial", numero)
            .set("numeroFinal", numero)
            .set("total", valor(n, "VALOR_GERAL"))
            .set("baseIcms", valor(n, "B_CALC_ICMS"))
            .set("icms", valor(n, "VALOR_ICMS"))
            .set("isenta", valor(n, "ISENTA_N_TRIB"))
            .set("outras", valor(n, "OUTRAS"))
            .set("aliquota", aliquota > Currency() ? ValorCampo(aliquota) : ValorCampo(QStringLiteral("0000")));
        g.escreve(61, r);
    }
}

// ---- NFC-e ----

// The values of the statements of one day.
firebird::Params doDia(const QDate& dia)
{
    return {{QStringLiteral("DIA"), dia}};
}

// Whole value of the first column of the first row; 0 when null or absent.
qint64 numero(Consulta& consulta, const QDate& dia)
{
    return Currency::fromVariant(consulta.primeiroValor(doDia(dia))).units(0);
}

// The first and last NFC-e number of a day in the terminal's database, each
// statement prepared once per terminal.
class FigurasNFCe {
public:
    FigurasNFCe(firebird::Transaction& db, const QString& primeiro, const QString& ultimo)
        : primeiro_(db, primeiro), ultimo_(db, ultimo)
    {
    }
    qint64 primeiro(const QDate& dia) { return numero(primeiro_, dia); }
    qint64 ultimo(const QDate& dia) { return numero(ultimo_, dia); }

private:
    Consulta primeiro_;
    Consulta ultimo_;
};

// Kind VEXA: the front store's sales (VENDAS).
const QString kPrimeiroVexa = QStringLiteral(
    "select first 1 (nfce_num) as vdado from VENDAS where nfce_status= 'Autorizada' and cast(NFCE_DATA_AUT as date) = :DIA "
    "AND chave_nfce is not null and offline=0 and nfce_cancelada='N'  AND nfce_num > 0  and NFCE_PROTOCOLO is not null "
    "order by nfce_num ");
const QString kUltimoVexa = QStringLiteral(
    "select max(nfce_num) as vdado from VENDAS where nfce_status= 'Autorizada' and cast(NFCE_DATA_AUT as date) = :DIA AND "
    "chave_nfce is not null and offline=0  and nfce_cancelada='N' AND  nfce_num > 0 and NFCE_PROTOCOLO is not null ");

// Kind ZELVOR: the fiscal database of another front end (nfce, NFCE_ITEM).
#define ZELVOR_DO_DIA                                                                                             \
    " from nfce c, NFCE_ITEM i WHERE  SITUACAO_NFCE = 'Autorizada' and C.COD_NFCE = I.COD_NFCE and "              \
    " CAST(data_lanc AS DATE) = :DIA "
const QString kPrimeiroZelvor = QStringLiteral("select first 1 (c.num_nf) as vdado" ZELVOR_DO_DIA "group by 1");
const QString kUltimoZelvor = QStringLiteral("select max(c.num_nf) as vdado" ZELVOR_DO_DIA);
const QString kTotalZelvor = QStringLiteral("select sum(i.vprod - i.vdesc + i.vfrete +i.vseg+ i.voutro) as vdado" ZELVOR_DO_DIA);
#undef ZELVOR_DO_DIA

// One line of record 61 for a terminal's day.
void registro61NFCe(Geracao& g, const QDate& dia, qint64 modelo, const QString& serie, FigurasNFCe& figuras, Currency total)
{
    const Currency totalDia = total.rounded(2);
    Registro r(kRegistro61);
    r.set("data", dia)
        .set("modelo", modelo)
        .set("serie", serie)
        .set("numeroInicial", figuras.primeiro(dia))
        .set("numeroFinal", figuras.ultimo(dia))
        .set("total", totalDia)
        .set("baseIcms", Currency())
        .set("icms", Currency())
        .set("isenta", Currency())
        .set("outras", totalDia)
        .set("aliquota", QStringLiteral("0000"));
    g.escreve(61, r);
}

QString textoDia(const QDate& dia)
{
    return dia.toString(QStringLiteral("dd/MM/yyyy"));
}

void diasVexa(Geracao& g, firebird::Transaction& db, const QString& terminal)
{
    firebird::Statement dias = runQuery(
        db,
        QStringLiteral("SELECT cast(NFCE_DATA_AUT as date)data, SUM(TOTAL_VEN)TOTAL_VEN FROM vendas c where c.nfce_status= "
                       "'Autorizada' and c.chave_nfce is not null and offline=0 and cancelada_ven = 0 and nfce_cancelada= 'N'  "
                       "and cast(NFCE_DATA_AUT as date) >= :INICIO and  cast(NFCE_DATA_AUT as date)  <= :FIM  and NFCE_PROTOCOLO is "
                       "not null group by 1"),
        periodo(g));
    FigurasNFCe figuras(db, kPrimeiroVexa, kUltimoVexa);
    const QString serie = StrZero(g.empresa.nfceSerie, 3);
    g.arquivo.descarrega();
    while (dias.next()) {
        g.monitor.passo();
        const QDate dia = dias.value(0).toDate();
        g.progress.status(QStringLiteral("SINTEGRA TIPO 61 CAIXA %1  NFC-e: %2").arg(terminal.toUpper(), textoDia(dia)));
        g.monitor.contador(textoDia(dia));
        registro61NFCe(g, dia, 65, serie, figuras, Currency::fromVariant(dias.value(1)));
    }
}

void diasZelvor(Geracao& g, firebird::Transaction& db)
{
    firebird::Statement dias = runQuery(
        db,
        QStringLiteral("select cast(data_lanc as date)data,modelo, serie, sum(i.vprod - i.vdesc + i.vfrete +i.vseg+ "
                       "i.voutro) as Total from nfce c, NFCE_ITEM i WHERE  SITUACAO_NFCE = 'Autorizada' and C.COD_NFCE = "
                       "I.COD_NFCE and cast(data_lanc as date) >= :INICIO and cast(data_lanc as date) <= :FIM group by 1,2,3"),
        periodo(g));
    FigurasNFCe figuras(db, kPrimeiroZelvor, kUltimoZelvor);
    Consulta total(db, kTotalZelvor);
    g.arquivo.descarrega();
    while (dias.next()) {
        g.monitor.passo();
        const QDate dia = dias.value(0).toDate();
        g.monitor.contador(textoDia(dia));
        const Currency totalDia = Currency::fromVariant(total.primeiroValor(doDia(dia)));
        registro61NFCe(g, dia, StrToInt(dias.value(1).toString()), StrZero(StrToInt(dias.value(2).toString()), 3), figuras,
                       totalDia);
    }
}

// ---- 61R ----

// The digits of a number written with its decimals, without sign or separators.
QString digitos(Currency valor, int decimais)
{
    return QString::number(qAbs(valor.units(decimais)));
}

}  // namespace

QString MontaLinha61R(const QDate& dia, const QString& codigo, Currency quantidade, Currency valor, Currency base,
                      Currency aliquota)
{
    Registro r(kRegistro61R);
    r.set("mesAno", dia.toString(QStringLiteral("MMyyyy")))
        .set("produto", codigo)
        .set("quantidade", digitos(quantidade, 3))
        .set("valor", digitos(valor, 2))
        .set("baseIcms", digitos(base, 2))
        .set("aliquota", digitos(aliquota, 2));
    return r.junta();
}

namespace {

// The 61R lines of the run: the state's record is a monthly summary, so the
// sales of every terminal and day add up to one line per month, product and
// rate, written after all the records 61, in the order first met.
class Resumo61R {
public:
    void soma(const QDate& dia, const QString& codigo, Currency aliquota, Currency quantidade, Currency valor, Currency base)
    {
        const QString chave = dia.toString(QStringLiteral("MMyyyy")) + QLatin1Char(' ') + codigo + QLatin1Char(' ') +
                              QString::number(aliquota.raw());
        auto it = indice_.constFind(chave);
        if (it == indice_.constEnd()) {
            it = indice_.insert(chave, linhas_.size());
            linhas_.push_back(Linha{QDate(dia.year(), dia.month(), 1), codigo, aliquota, {}, {}, {}});
        }
        Linha& l = linhas_[*it];
        l.quantidade = l.quantidade + quantidade;
        l.valor = l.valor + valor;
        l.base = l.base + base;
    }

    void escreve(Geracao& g) const
    {
        g.RegistroAtual = QStringLiteral("61R");
        for (const Linha& l : linhas_)
            g.escreveLinha(61, MontaLinha61R(l.mes, l.codigo, l.quantidade, l.valor, l.base, l.aliquota));
    }

private:
    struct Linha {
        QDate mes;
        QString codigo;
        Currency aliquota;
        Currency quantidade;
        Currency valor;
        Currency base;
    };
    std::vector<Linha> linhas_;
    QHash<QString, qsizetype> indice_;
};

void registros61R(Geracao& g, firebird::Transaction& db, Resumo61R& resumo)
{
    firebird::Statement vendas = runQuery(
        db,
        QStringLiteral("SELECT SUM(I.QUANT) QUANT, SUM(trunc(I.VALOR * I.QUANT,2)) VALOR, I.COD_PRO, G.TIPO_GRP, "
                       "G.ALIQUOTA_GRP, V.DATA_VEN, P.CODIGO_BARRA_PRO FROM ITENS_VENDA I INNER JOIN VENDAS V ON (I.COD_VEN "
                       "= V.COD_VEN) INNER JOIN PRODUTO P ON (I.COD_PRO = P.COD_PRO) INNER JOIN GRUPO_ICMS G ON "
                       "(P.ICMS_CF_EST = G.COD_GRP) WHERE V.DATA_VEN BETWEEN :INICIO AND :FIM AND I.COD_EMP = :COD_EMP AND "
                       "(V.CODIFICACAO_FISCAL = '02' or V.CODIFICACAO_FISCAL = '2D') AND I.CANCELADO = 0 GROUP BY "
                       "I.COD_PRO, G.TIPO_GRP, G.ALIQUOTA_GRP, V.DATA_VEN, P.CODIGO_BARRA_PRO ORDER BY I.COD_PRO, V.DATA_VEN"),
        periodo(g) << firebird::Param{QStringLiteral("COD_EMP"), 1});
    Consulta produto(g.leitura.vexa, QStringLiteral("Select descricao, ref from produto where codigobarra = :CODIGOBARRA"));
    while (vendas.next()) {
        const firebird::Row& v = vendas.row();
        g.monitor.passo();
        const QString barra = texto(v, "CODIGO_BARRA_PRO");
        g.progress.status(QStringLiteral("SINTEGRA TIPO 61R - CODBARRA ") + barra);
        g.RegistroAtual = QStringLiteral("61R");
        QString codigo;
        try {
            codigo = codigoDoNumero(barra);
        } catch (const ConversionError& e) {
            const QString codPro = texto(v, "COD_PRO");
            codigo = codigoDoNumero(codPro);
            g.RegistroAtual = QStringLiteral("61R - Verifique codigo=%1 ").arg(codPro);
            g.avisa(g.RegistroAtual + QLatin1Char(' ') + QString::fromUtf8(e.what()));
        }
        const Currency total = valor(v, "VALOR");
        const Currency base = texto(v, "TIPO_GRP").trimmed() == QStringLiteral("TRI") ? total : Currency();
        resumo.soma(v.value(QStringLiteral("DATA_VEN")).toDate(), codigo, valor(v, "ALIQUOTA_GRP"), valor(v, "QUANT"), total,
                    base);

        if (!g.tipo75.contem(codigo)) {
            LinhaTipo75 linha{1, codigo, {}, {}, Currency(), Currency()};
            if (const std::optional<firebird::Row> p = produto.primeiraLinha({{QStringLiteral("CODIGOBARRA"), barra}})) {
                linha.descricao = p->value(0).toString();
                linha.ref = p->value(1).toString();
            }
            g.tipo75.inclui(linha);
        }
    }
}

// The terminal's database is read as DBFiscal, in one TransFiscal.
void terminalNFCe(Geracao& g, const firebird::Row& terminal, Resumo61R& resumo)
{
    const QString endereco = texto(terminal, "ENDERECO");
    if (endereco.trimmed().isEmpty())
        return;
    TDtm04& dtm = g.leitura.dtm;
    dtm.disconnect(TDtm04::Database::DBFiscal);
    if (!dtm.connect(TDtm04::Database::DBFiscal, endereco).isEmpty())
        throw AbortoSintegra(QStringLiteral("Não foi possível conectar: ") + endereco, AbortoSintegra::Caixa::Informacao);
    firebird::Transaction fiscal = dtm.start(QStringLiteral("TransFiscal"));
    g.RegistroAtual = QStringLiteral("TIPO61");
    if (terminalZelvor(endereco)) {
        diasZelvor(g, fiscal);
    } else {
        diasVexa(g, fiscal, texto(terminal, "TERMINAL"));
        registros61R(g, fiscal, resumo);
    }
    fiscal.commit();
}

}  // namespace

void registros61(Geracao& g)
{
    g.RegistroAtual = QStringLiteral("TIPO61");
    g.monitor.tipo(QStringLiteral("Processando Registro tipo 61"));
    serieD(g);

    QList<firebird::Row> terminais;
    firebird::Statement q =
        runQuery(g.leitura.vexa, terminaisAtivos());
    while (q.next())
        terminais << q.row();
    Resumo61R resumo;
    for (const firebird::Row& t : terminais)
        terminalNFCe(g, t, resumo);
    g.leitura.dtm.disconnect(TDtm04::Database::DBFiscal);
    g.arquivo.descarrega();
    resumo.escreve(g);
}

}  // namespace fiscalbay

// Records 50 (invoice totals per CFOP and rate) and 54 (invoice items), from
// VEXA's LANCNF1 and LANCNF2: first the documents of other issuers, then the
// company's own electronic invoices.
#include "conversionerror.h"
#include "convert.h"
#include "cps.h"
#include "dialogs.h"
#include "progress.h"
#include "sintegrarecords.h"
#include "sintegrasections.h"
#include "sqlquery.h"

#include <QHash>
#include <QSet>

#include <map>
#include <memory>
#include <optional>

namespace fiscalbay {

using namespace platform;
using namespace shared;

namespace {

const QString kZeros13 = QStringLiteral("0000000000000");
const QString kZeros12 = QStringLiteral("000000000000");

// The two passes of both records: their conditions on the header.
const QString kTerceiros = QStringLiteral(" PROPRIO_TERCEIRO = 'T' ");
const QString kProprias = QStringLiteral(
    " PROPRIO_TERCEIRO = 'P' and (PROD_SERVICO is null or PROD_SERVICO = 'P') and (SITUACAO_NFE = 'Autorizada' or "
    "SITUACAO_NFE = 'Cancelada' or SITUACAO_NFE = 'Inutilizada' or SITUACAO_NFE = 'Denegada') ");

// "S" or "N"-style flags and yes-values of the database, read as text.
bool cancelado(const firebird::Row& doc)
{
    return texto(doc, "CANCELADO") == QStringLiteral("CANCELADO") || texto(doc, "SITUACAO_NFE") == QStringLiteral("Cancelada");
}

// CNPJ field of records 50 and 54: the digits of the partner's CNPJ, or of
// a CPF with zeros in front.
QString campoCnpj(Geracao& g, const QString& cnpjDestin, const QString& ndoc)
{
    return g.numerico(cnpjDestin, 14, QStringLiteral("CNPJ/CPF"), QStringLiteral("da Nota Fiscal N.[ %1 ]").arg(ndoc));
}

// The document number in six columns: characters 4 to 9 of NDoc in nine digits.
QString numeroDocumento(const QString& ndoc)
{
    return StrZero(StrToInt(ndoc), 9).mid(3, 6);
}

QString notaNove(const QString& ndoc)
{
    return FormataNumeroZeros(StrToInt(ndoc), 9, 0);
}

int conta(firebird::Transaction& db, const QString& sql, const firebird::Params& valores)
{
    firebird::Statement q = runQuery(db, sql, valores);
    return q.next() ? q.value(0).toInt() : 0;
}


// ---- record 50 ----

// The key of a document; documents that share it are written once, together.
QString chaveDocumento(const firebird::Row& doc)
{
    return QStringList{texto(doc, "NDOC"), texto(doc, "CNPJ_DESTIN"), texto(doc, "PROPRIO_TERCEIRO"),
                       texto(doc, "MODELO"), texto(doc, "SERIE")}
        .join(QChar(0x1f));
}

// The statements record 50 runs per document, prepared once per run; the
// groups' statement has a few forms, each kept once prepared.
struct Consultas50 {
    firebird::Transaction& db;
    Consulta itens{db, QStringLiteral("select first 1 1 from LancNF2 WHERE NLanc = :NLANC and codp > 0")};
    Consulta desoneracao{db, QStringLiteral("select max(desc_desoneracao) as desc_desoneracao from LancNF2 "
                                            "WHERE NLanc= :NLANC and codp > 0")};
    std::map<QString, std::unique_ptr<Consulta>> grupos;

    Consulta& grupo(const QString& sql)
    {
        auto& s = grupos[sql];
        if (!s)
            s = std::make_unique<Consulta>(db, sql);
        return *s;
    }
};

// TotalizaNotaTipo50: the document's groups per CFOP and rate.
firebird::Statement& TotalizaNotaTipo50(Geracao& g, const firebird::Row& doc, Consultas50& consultas)
{
    QString soma;
    if (texto(doc, "PROPRIO_TERCEIRO") == QStringLiteral("P")) {
        soma = QStringLiteral("select ndoc, i.cfop,i.icms, sum(i.ValorTotal - i.DESCONTO_VALOR + i.frete_it + i.ipi_it + "
                              "i.VALOR_ICMSUB +RATEIO_OUTDESP+RATEIO_SEGURO+vipidevol ");
    } else {
        const QString flag =
            consultas.desoneracao.primeiroValor({{QStringLiteral("NLANC"), doc.value(QStringLiteral("NLANC"))}}).toString();
        soma = QStringLiteral("select ndoc, i.cfop, i.icms, sum(i.ValorTotal - i.DESCONTO_VALOR + i.ipi_it  + "
                              "RATEIO_OUTDESP + RATEIO_SEGURO + i.VFCPST + vipidevol ");
        if (flag == QStringLiteral("1") || flag.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
            soma += QStringLiteral("- i.VICMSDESON ");
        if (texto(doc, "DIG_FRETE_NF") == QStringLiteral("S"))
            soma += QStringLiteral("+ i.frete_it");
        if (texto(doc, "DIG_VRICMS_SUB_NF") == QStringLiteral("S"))
            soma += QStringLiteral("+ i.VALOR_ICMSUB");
    }
    const QString sql = soma + QStringLiteral(
        " ) as Total,  sum(i.BCI_IT) as bcicms, sum(i.VRICMS_IT) as vicms, sum(i.BASE_ICMSUB) as bc_ST, "
        "sum(i.VALOR_ICMSUB) as vl_ST, sum(i.rateio_isento) as vl_ISENTO  from LancNF1 c, LancNF2 i "
        " WHERE C.NLanc = I.NLanc and ndoc = :NDOC and CNPJ_Destin = :CNPJ_DESTIN and PROPRIO_TERCEIRO = :PROPRIO_TERCEIRO "
        " and coalesce(c.MODELO, '') = :MODELO and coalesce(c.SERIE, '') = :SERIE "
        " and DataEntrega >= :INICIO and DataEntrega <= :FIM  group by ndoc,i.cfop,i.icms");
    firebird::Params valores = periodo(g);
    for (const char* coluna : {"NDOC", "CNPJ_DESTIN", "PROPRIO_TERCEIRO", "MODELO", "SERIE"})
        valores << firebird::Param{QString::fromLatin1(coluna), texto(doc, coluna)};
    return consultas.grupo(sql).run(valores);
}

// The fields of record 50 that name the document: partner, date, state,
// model, series, number, CFOP and issuer. A document without a model or an
// item without a CFOP stops the run.
void identifica50(Geracao& g, Registro& r, const firebird::Row& doc, const QString& cfop)
{
    const QString ndoc = texto(doc, "NDOC");
    r.set("cnpj", campoCnpj(g, texto(doc, "CNPJ_DESTIN"), ndoc))
        .set("data", doc.value(QStringLiteral("DATAENTREGA")).toDate())
        .set("uf", texto(doc, "UF_DESTIN"));
    const QString modelo = texto(doc, "MODELO");
    if (modelo.isEmpty())
        throw AbortoSintegra(QStringLiteral("Nota Fiscal N.[ %1 ] sem modelo, VERIFIQUE!").arg(ndoc));
    r.set("modelo", g.numerico(modelo, 2, QStringLiteral("MODELO"), QStringLiteral("da Nota Fiscal N.[ %1 ]").arg(ndoc)))
        .set("serie", texto(doc, "SERIE"))
        .set("numero", numeroDocumento(ndoc));
    if (cfop.isEmpty())
        throw AbortoSintegra(QStringLiteral("Nota Fiscal N.[ %1 ] sem CFOP no item, VERIFIQUE!").arg(ndoc));
    r.set("cfop", qint64(StrToInt(cfop))).set("emitente", texto(doc, "PROPRIO_TERCEIRO"));
}

QString inscricaoEstadual(const firebird::Row& doc)
{
    // A registration of blanks is none, whoever the document's company.
    const QString ie = texto(doc, "INSCEST_DESTIN");
    return ie.trimmed().isEmpty() ? QStringLiteral("ISENTO") : ie;
}

QString situacao50(const firebird::Row& doc)
{
    if (cancelado(doc))
        return QStringLiteral("S");
    const QString s = texto(doc, "SITUACAO_NFE").trimmed();
    if (s == QStringLiteral("Denegada"))
        return QStringLiteral("2");
    if (s == QStringLiteral("Inutilizada"))
        return QStringLiteral("4");
    return QStringLiteral("N");
}

void valores50(Registro& r, const firebird::Row& doc, const firebird::Row& grupo)
{
    const auto zeros = [&r] {
        for (const char* campo : {"total", "baseIcms", "icms", "isenta", "outras"})
            r.set(campo, kZeros13);
    };
    if (cancelado(doc)) {
        zeros();
        r.set("aliquota", valor(grupo, "icms"));
    } else if (texto(doc, "SITUACAO_NFE") == QStringLiteral("Autorizada") || texto(doc, "PROPRIO_TERCEIRO") == QStringLiteral("T")) {
        const Currency total = valor(grupo, "Total");
        const Currency outras = total - valor(grupo, "bcicms") - valor(grupo, "vl_ISENTO");
        r.set("total", total)
            .set("baseIcms", valor(grupo, "bcicms"))
            .set("icms", valor(grupo, "vicms"))
            .set("isenta", valor(grupo, "vl_ISENTO"))
            .set("outras", outras > Currency() ? outras : Currency())
            .set("aliquota", valor(grupo, "icms"));
    } else {
        zeros();
        r.set("aliquota", QStringLiteral("0000"));
    }
}

// The record 50 lines of a document's key; false when the document has no
// product items, so that another document of the key may still write them.
bool documento50(Geracao& g, const firebird::Row& doc, Consultas50& consultas)
{
    const QString ndoc = texto(doc, "NDOC");
    g.monitor.contador(QStringLiteral("Nota Fiscal: ") + notaNove(ndoc));
    if (!consultas.itens.primeiraLinha({{QStringLiteral("NLANC"), doc.value(QStringLiteral("NLANC"))}}))
        return false;
    firebird::Statement& grupos = TotalizaNotaTipo50(g, doc, consultas);
    while (grupos.next()) {
        const firebird::Row& grupo = grupos.row();
        g.progress.status(QStringLiteral("SINTEGRA TIPO 50 NOTA..:  ") + notaNove(ndoc));
        Registro r(kRegistro50);
        identifica50(g, r, doc, texto(grupo, "cfop"));
        const QString ie = inscricaoEstadual(doc);
        g.confereIe(ie.left(14), texto(doc, "INSCEST_DESTIN"), QStringLiteral("da Nota Fiscal N.[ %1 ]").arg(ndoc));
        r.set("ie", ie);
        valores50(r, doc, grupo);
        r.set("situacao", situacao50(doc));
        g.escreve(50, r);
    }
    return true;
}

void passo50(Geracao& g, const QString& condicao, bool terceiros)
{
    firebird::Transaction& db = g.leitura.vexa;
    const QString filtro = QStringLiteral(" from LancNF1 c  WHERE ") + condicao +
                           QStringLiteral(" and c.dataentrega  >= :INICIO and c.dataentrega <= :FIM ");
    std::optional<firebird::Statement> docs;
    try {
        g.monitor.inicioSecao(conta(db, QStringLiteral("select count(*) as vTotReg") + filtro, periodo(g)));
        docs.emplace(runQuery(db, QStringLiteral("select *") + filtro + QStringLiteral(" order by c.ndoc"), periodo(g)));
    } catch (const firebird::Error& e) {
        if (!terceiros)
            throw;
        throw AbortoSintegra(QStringLiteral("Erro LancNf1: ") + QString::fromUtf8(e.what()));
    }
    Consultas50 consultas{db};
    QString numeroAtual;
    QSet<QString> escritas;  // keys written for the current number
    while (docs->next()) {
        g.monitor.passo();
        const firebird::Row& doc = docs->row();
        const QString ndoc = texto(doc, "NDOC");
        if (ndoc.trimmed().isEmpty()) {
            throw AbortoSintegra(QStringLiteral("Nota Fiscal não foi informado o número da nota [ CNPJ: %1 ], VERIFIQUE!")
                                     .arg(texto(doc, "NOME_DESTIN")));
        }
        if (ndoc != numeroAtual) {
            numeroAtual = ndoc;
            escritas.clear();
        }
        const QString chave = chaveDocumento(doc);
        if (!escritas.contains(chave) && documento50(g, doc, consultas))
            escritas.insert(chave);
    }
}

}  // namespace

void registros50(Geracao& g)
{
    g.monitor.tipo(QStringLiteral("Tipo 50"));
    g.RegistroAtual = QStringLiteral("TIPO50");
    passo50(g, kTerceiros, true);
    passo50(g, kProprias, false);
}

// ---- record 50 of the older run ----

namespace {

// The period's product items of every document, in the order the runs are
// cut from: document, rate, CST (then entry and product, so that a run
// always starts from the same row).
const QString kItensAntigo = QStringLiteral(
    "select c.NDOC, c.CNPJ_DESTIN, c.INSCEST_DESTIN, c.DATAENTREGA, c.UF_DESTIN, c.MODELO, c.SERIE, c.PROPRIO_TERCEIRO, "
    "c.CANCELADO, i.CFOP, i.ICMS, i.VALORTOTAL from LancNF1 c join LancNF2 i on i.NLanc = c.NLanc "
    "where c.DataEntrega >= :INICIO and c.DataEntrega <= :FIM and (i.tipo_prod = 'P' or i.tipo_prod is null or "
    "trim(i.tipo_prod) = '') order by c.NDoc, i.icms, i.CST, c.NLanc, i.CODP");

// The key of a run of items: document number, rate and partner.
QStringList chaveAntigo(const firebird::Row& item)
{
    return {texto(item, "NDOC"), texto(item, "ICMS"), texto(item, "CNPJ_DESTIN")};
}

// One line for a run: the first row's document, the run's summed item value
// as total and ICMS base, the ICMS at the run's rate.
void escreve50Antigo(Geracao& g, const firebird::Row& primeiro, Currency soma)
{
    const QString ndoc = texto(primeiro, "NDOC");
    g.monitor.contador(QStringLiteral("Nota Fiscal: ") + notaNove(ndoc));
    g.progress.status(QStringLiteral("SINTEGRA TIPO 50 NOTA..:  ") + notaNove(ndoc));
    const Currency aliquota = valor(primeiro, "ICMS");
    Registro r(kRegistro50);
    identifica50(g, r, primeiro, texto(primeiro, "CFOP"));
    r.set("ie", texto(primeiro, "INSCEST_DESTIN"))
        .set("total", soma)
        .set("baseIcms", soma)
        .set("icms", soma * aliquota / Currency::fromWhole(100))
        .set("isenta", Currency())
        .set("outras", Currency())
        .set("aliquota", aliquota)
        .set("situacao", texto(primeiro, "CANCELADO") == QStringLiteral("CANCELADO") ? QStringLiteral("S") : QStringLiteral("N"));
    g.escreve(50, r);
}

}  // namespace

void registros50Antigo(Geracao& g)
{
    g.monitor.tipo(QStringLiteral("Tipo 50"));
    g.RegistroAtual = QStringLiteral("TIPO50");
    firebird::Statement itens = runQuery(g.leitura.vexa, kItensAntigo, periodo(g));
    std::optional<firebird::Row> primeiro;
    Currency soma;
    while (itens.next()) {
        g.monitor.passo();
        const firebird::Row& item = itens.row();
        if (primeiro && chaveAntigo(item) != chaveAntigo(*primeiro)) {
            escreve50Antigo(g, *primeiro, soma);
            primeiro.reset();
        }
        if (!primeiro) {
            primeiro = item;
            soma = Currency();
        }
        soma = soma + valor(item, "VALORTOTAL");
    }
    if (primeiro)
        escreve50Antigo(g, *primeiro, soma);
}

// ---- record 54 ----

namespace {

// Series and model of a document's header.
struct SerieModelo {
    QString serie;
    QString modelo;
};

// The statements record 54 runs for every item, prepared once per run.
class Consultas54 {
public:
    explicit Consultas54(firebird::Transaction& db)
        : produto_(db, QStringLiteral("Select codigo,codigobarra,descricao,ref,aliq,ipi,nbm,grupo,aliq_ecf "
                                     "from produto where codigo = :CODIGO")),
          modelo_(db, QStringLiteral("select serie,modelo from LancNF1 c WHERE c.ndoc = :NDOC and c.CNPJ_DESTIN = :CNPJ_DESTIN "
                                     "AND MODELO <> 'NULL' and dataentrega = :DATAENTREGA"))
    {
    }

    // The product of an item's CODP. Invoices repeat their products, so each
    // is read once per run.
    const std::optional<firebird::Row>& produto(const QVariant& codp)
    {
        const QString chave = codp.toString();
        auto it = produtos_.constFind(chave);
        if (it == produtos_.constEnd())
            it = produtos_.insert(chave, produto_.primeiraLinha({{QStringLiteral("CODIGO"), codp}}));
        return *it;
    }

    // Series and model of the item's document, if its header has a model.
    // The items come grouped by document, so they are looked up again only
    // when the document changes.
    const std::optional<SerieModelo>& serieModelo(const firebird::Row& item)
    {
        const QVariantList documento{texto(item, "NDOC"), texto(item, "CNPJ_DESTIN"),
                                     item.value(QStringLiteral("DATAENTREGA"))};
        if (documento != documento_) {
            const std::optional<firebird::Row> m = modelo_.primeiraLinha({{QStringLiteral("NDOC"), documento[0]},
                                                                          {QStringLiteral("CNPJ_DESTIN"), documento[1]},
                                                                          {QStringLiteral("DATAENTREGA"), documento[2]}});
            serieModelo_ = m ? std::optional(SerieModelo{m->value(0).toString(), m->value(1).toString()}) : std::nullopt;
            documento_ = documento;
        }
        return serieModelo_;
    }

private:
    Consulta produto_;
    QHash<QString, std::optional<firebird::Row>> produtos_;
    Consulta modelo_;
    QVariantList documento_;  // the document of serieModelo_
    std::optional<SerieModelo> serieModelo_;
};

// What the items of one document and partner share, worked out at its first
// item: the run lists thousands of items, a few per document.
struct Documento54 {
    QString ndoc;
    QString cnpjDestin;
    QString cnpj;      // column 3
    QString numero;    // columns 22-27
    QString contador;  // the counter label
    QString status;    // the status window
};

struct Estado54 {
    QString parceiroAnterior;
    QString documentoAnterior;
    int item = 1;
    bool cstDestinatario = false;  // CONFTELA CST_DEST_NF = "SIM"
    Documento54 documento;
};

const Documento54& documento54(Geracao& g, const firebird::Row& item, Estado54& estado)
{
    const QString ndoc = texto(item, "NDOC");
    const QString cnpjDestin = texto(item, "CNPJ_DESTIN");
    Documento54& d = estado.documento;
    if (d.contador.isEmpty() || ndoc != d.ndoc || cnpjDestin != d.cnpjDestin) {
        // In the order an item has always worked them out.
        Documento54 novo;
        novo.contador = QStringLiteral("Nota Fiscal: ") + QString::number(StrToInt(ndoc));
        novo.cnpj = campoCnpj(g, cnpjDestin, ndoc);
        novo.status = QStringLiteral("SINTEGRA TIPO 54 NOTA..:  ") + notaNove(ndoc);
        novo.numero = numeroDocumento(ndoc);
        novo.ndoc = ndoc;
        novo.cnpjDestin = cnpjDestin;
        d = std::move(novo);
    }
    return d;
}

// Column 32: the item's CST, or the acquirer's CST of an entry when the
// CST_DEST_NF switch is on. Problems are shown and leave the field blank.
QString cst54(Geracao& g, const firebird::Row& item, const Estado54& estado)
{
    const QString ndoc = texto(item, "NDOC");
    const bool terceiro = texto(item, "PROPRIO_TERCEIRO") == QStringLiteral("T");
    if (estado.cstDestinatario && terceiro) {
        const QString cstDest = texto(item, "CST_DEST");
        if (cstDest.trimmed().isEmpty())
            g.dialogs.information(QStringLiteral("CST adquirinte não informado na NF: ") + ndoc);
        return cstDest;
    }
    const QString cst = texto(item, "CST");
    if (cst.isEmpty())
        return QStringLiteral("000");
    try {
        return StrZero(StrToInt(cst), 3);
    } catch (const EConvertError&) {
        const QString aviso = estado.cstDestinatario ? QStringLiteral("CST %1 inválido na NF n %2")
                                                     : QStringLiteral("CST %1 inválido na NF num.: %2");
        g.dialogs.warning(aviso.arg(cst, ndoc));
        return QString();
    }
}

// Column 38: the barcode's digits (else the product code's) in 14 digits,
// or code 1 for anything that is not a product; registered in Tipo75.
QString produto54(Geracao& g, const firebird::Row& item, Consultas54& consultas)
{
    const QString codp = texto(item, "CODP");
    const std::optional<firebird::Row>& produto = consultas.produto(item.value(QStringLiteral("CODP")));
    const QString codigoBarra = produto ? texto(*produto, "CODIGOBARRA") : QString();
    QString numero;
    if (!codigoBarra.isEmpty()) {
        const std::optional<QString> doCodigoBarra = codigoProduto(codigoBarra);
        if (!doCodigoBarra) {
            throw AbortoSintegra(
                QStringLiteral("Campo Código de Barra no produto %1 contém caracter inválido, VERIFIQUE!").arg(codp));
        }
        numero = *doCodigoBarra;
    } else {
        numero = codigoDoNumero(SomenteNumeros(codp));
    }
    const QString tipoProd = texto(item, "TIPO_PROD").trimmed();
    const bool naoProduto = !tipoProd.isEmpty() && tipoProd != QStringLiteral("P");
    const QString codigo = naoProduto ? QStringLiteral("00000000000001") : numero;
    if (!g.tipo75.contem(codigo)) {
        LinhaTipo75 linha;
        linha.codigo = codigo;
        if (naoProduto) {
            linha.descricao = texto(item, "DESCRICAO").trimmed();
            linha.ref = texto(item, "REFCX").trimmed();
            linha.aliq = Currency();
            linha.ipi = Currency();
        } else if (produto) {
            linha.descricao = texto(*produto, "DESCRICAO");
            linha.ref = texto(*produto, "REF");
            if (!produto->value(QStringLiteral("ALIQ_ECF")).isNull())
                linha.aliq = valor(*produto, "ALIQ_ECF");
            if (!produto->value(QStringLiteral("IPI")).isNull())
                linha.ipi = valor(*produto, "IPI");
        }
        g.tipo75.inclui(linha);
    }
    return codigo;
}

void item54(Geracao& g, const firebird::Row& item, Consultas54& consultas, Estado54& estado)
{
    g.monitor.passo();
    const Documento54& doc = documento54(g, item, estado);
    const QString& ndoc = doc.ndoc;
    g.monitor.contador(doc.contador);
    if (ndoc != estado.documentoAnterior)
        estado.item = 1;
    estado.documentoAnterior = ndoc;

    Registro r(kRegistro54);
    r.set("cnpj", doc.cnpj);
    if (const std::optional<SerieModelo>& documento = consultas.serieModelo(item))
        r.set("modelo", qint64(StrToInt(documento->modelo))).set("serie", documento->serie);
    else
        r.set("modelo", QStringLiteral("00"));
    g.progress.status(doc.status);
    r.set("numero", doc.numero).set("cfop", qint64(StrToInt(texto(item, "CFOP").trimmed())));
    r.set("cst", cst54(g, item, estado));

    const QString parceiro = texto(item, "CNPJ_DESTIN").trimmed();
    if (parceiro != estado.parceiroAnterior)
        estado.item = 1;
    r.set("item", qint64(estado.item));
    estado.parceiroAnterior = parceiro;

    r.set("produto", produto54(g, item, consultas));
    const Currency desconto = valor(item, "DESCONTO_VALOR");
    r.set("quantidade", TZero(valor(item, "QTDE"), 10) + QStringLiteral("0"))
        .set("valor", valor(item, "VALORTOTAL"))
        .set("desconto", desconto > Currency() ? ValorCampo(desconto) : ValorCampo(kZeros12))
        .set("baseIcms", valor(item, "BCI_IT"))
        .set("baseSt", valor(item, "BASE_ICMSUB"))
        .set("ipi", item.value(QStringLiteral("IPI_IT")).isNull() ? ValorCampo(kZeros12) : ValorCampo(valor(item, "IPI_IT")));
    const bool semAliquota = cancelado(item) || texto(item, "ICMS").trimmed().isEmpty();
    r.set("aliquota", semAliquota ? ValorCampo(QStringLiteral("0000")) : ValorCampo(valor(item, "ICMS")));
    g.escreve(54, r);
    ++estado.item;
}

// Header and item columns of record 54. Where both tables have a column
// (CFOP, CST, DESCRICAO) the item's is read.
// COM_PRODUTO tells whether the document has product items, that is a
// record 50: the items of a document without one are left out.
const QString kColunas54 = QStringLiteral(
    "c.NDOC, c.CNPJ_DESTIN, c.DATAENTREGA, c.PROPRIO_TERCEIRO, c.SITUACAO_NFE, c.CANCELADO, c.CST_DEST, "
    "(select first 1 1 from LancNF2 p where p.NLanc = c.NLanc and p.codp > 0) as COM_PRODUTO, "
    "i.CODP, i.CFOP, i.CST, i.DESCRICAO, i.REFCX, i.TIPO_PROD, i.QTDE, i.VALORTOTAL, i.DESCONTO_VALOR, i.BCI_IT, "
    "i.BASE_ICMSUB, i.IPI_IT, i.ICMS");

void passo54(Geracao& g, const QString& condicao, Consultas54& consultas, Estado54& estado)
{
    firebird::Transaction& db = g.leitura.vexa;
    const QString filtro = QStringLiteral(" from LancNF1 c, LancNF2 i WHERE C.NLanc = I.NLanc and ") + condicao +
                           QStringLiteral(" and DataEntrega >= :INICIO and DataEntrega <= :FIM and c.CANCELADO IS NULL "
                                          "and i.codp <> 9999999 ");
    const int total = conta(db, QStringLiteral("select count(*) as vTotReg") + filtro, periodo(g));
    g.monitor.inicioSecao(total);
    if (total == 0)
        return;
    estado.documentoAnterior.clear();
    estado.item = 1;
    firebird::Statement itens =
        runQuery(db, QStringLiteral("select ") + kColunas54 + filtro + QStringLiteral(" order by c.NDoc,cnpj_destin,i.icms"),
                 periodo(g));
    QString semRegistro50;  // the last document left out, told once
    while (itens.next()) {
        const firebird::Row& item = itens.row();
        if (item.value(QStringLiteral("COM_PRODUTO")).isNull()) {
            g.monitor.passo();
            const QString ndoc = texto(item, "NDOC");
            if (ndoc != semRegistro50)
                g.avisa(QStringLiteral("TIPO54 - Nota Fiscal N.[ %1 ] sem itens de produto, sem registro 50: itens não gravados").arg(ndoc));
            semRegistro50 = ndoc;
            continue;
        }
        item54(g, item, consultas, estado);
    }
}

}  // namespace

void registros54(Geracao& g)
{
    g.monitor.tipo(QStringLiteral("Tipo 54"));
    g.RegistroAtual = QStringLiteral("TIPO54");
    Consultas54 consultas(g.leitura.vexa);
    Estado54 estado;
    firebird::Statement chave = runQuery(g.leitura.vexa, QStringLiteral("Select STATUS from conftela where sigla = 'CST_DEST_NF'"));
    estado.cstDestinatario = chave.next() && chave.value(0).toString() == QStringLiteral("SIM");
    g.RegistroAtual = QStringLiteral("54");
    passo54(g, QStringLiteral(" PROPRIO_TERCEIRO = 'T' and (PROD_SERVICO is null or PROD_SERVICO = 'P') "), consultas, estado);
    passo54(g, kProprias + QStringLiteral(" and c.SITUACAO_NFE = 'Autorizada' and (tipo_prod = 'P' or tipo_prod IS NULL) "),
            consultas, estado);
}

}  // namespace fiscalbay

// Type 60: the sales of the fiscal printers, from the SINTEGRA database. For
// every daily reduction of an active terminal a master record 60M, then the
// day's product summary 60D, the coupon items 60I and the analytical records
// 60A of the reduction's totalizers.
#include "conversionerror.h"
#include "cps.h"
#include "dialogs.h"
#include "progress.h"
#include "sintegrarecords.h"
#include "sintegrasections.h"
#include "sqlquery.h"
#include "terminais.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace fiscalbay {

using namespace platform;
using namespace shared;

namespace {

const QString kIcmsMinimo = QStringLiteral("0000000000001");
const Currency kUm = Currency::fromWhole(1);
const Currency kCem = Currency::fromWhole(100);

QString dia(const QDate& data)
{
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

bool umDe(const QString& codigo, std::initializer_list<const char*> codigos)
{
    for (const char* c : codigos) {
        if (codigo == QLatin1String(c))
            return true;
    }
    return false;
}

// A rate text in percent ("17", "17.00", "7,5"); nothing when it is not a number.
std::optional<Currency> taxa(const QString& texto)
{
    try {
        return Currency::fromText(TrocaCaractere(texto, QStringLiteral(","), QStringLiteral(".")));
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

// The rate column of 60D and 60I: the rate in hundredths, four characters.
QString textoTaxa(Currency taxa)
{
    return TZero(taxa, 4).left(4);
}

// A VEXA product as the coupon sources see it.
struct Produto {
    QString descricao;
    QString ref;
    QString aliqEcf;
};

// What the type-60 records look up, prepared once per run.
class Consultas60 {
public:
    // Only while the SINTEGRA database is connected.
    explicit Consultas60(const Geracao& g)
        : confImp(*g.leitura.sintegra, QStringLiteral("select * from confimp where cod_terminal = :COD_TERMINAL")),
          reducoes(*g.leitura.sintegra,
                   QStringLiteral("select * from resumod where data_mov >= :INICIO and data_mov <= :FIM "
                                  "and cod_terminal = :COD_TERMINAL order by data_mov, nserieecf")),
          tipo60d(*g.leitura.sintegra,
                  QStringLiteral("Select * from tipo60d where NSERIEECF = :SERIE and dataemissao >= :INICIO "
                                 "and dataemissao <= :FIM order by NLANC")),
          tipo60i(*g.leitura.sintegra,
                  QStringLiteral("Select * from tipo60i where dataemissao >= :INICIO and dataemissao <= :FIM "
                                 "and NSERIEECFO = :SERIE order by NLANC")),
          resumoCupons(*g.leitura.sintegra, QString::fromLatin1(kResumoCupons)),
          itensCupons(*g.leitura.sintegra, QString::fromLatin1(kItensCupons)),
          barra_(g.leitura.vexa, QStringLiteral("Select first 1 codpro from barra where codbarra = :CODBARRA")),
          produto_(g.leitura.vexa, QStringLiteral("Select descricao, ref, aliq_ecf from produto where codigo = :CODIGO")),
          vexa_(g.leitura.vexa),
          sintegra_(*g.leitura.sintegra)
    {
    }

    // The product of a barcode through BARRA; nothing without one.
    std::optional<Produto> produto(const QString& codbarra)
    {
        const auto achado = produtos_.constFind(codbarra);
        if (achado != produtos_.constEnd())
            return *achado;
        std::optional<Produto> p;
        const QVariant codpro = barra_.primeiroValor({{QStringLiteral("CODBARRA"), codbarra}});
        if (!codpro.isNull()) {
            if (const std::optional<firebird::Row> q = produto_.primeiraLinha({{QStringLiteral("CODIGO"), codpro}}))
                p = Produto{q->value(0).toString(), q->value(1).toString(), q->value(2).toString()};
        }
        produtos_.insert(codbarra, p);
        return p;
    }

    // The description a coupon item gives a barcode ("first 1 descr_it from
    // cupom2 where codbarra = :CODBARRA"). The coupon items are read once, on
    // the first call, in the order the database keeps them, and the first
    // description of each barcode is kept: one pass instead of a scan of all
    // items for every barcode.
    QString descricaoDoCupom(const QString& codbarra)
    {
        if (!descricoesCupom_) {
            descricoesCupom_.emplace();
            Consulta todos(sintegra_, QStringLiteral("Select codbarra, descr_it from cupom2"));
            firebird::Statement& q = todos.run();
            while (q.next()) {
                QString chave = q.value(0).toString();
                while (chave.endsWith(QLatin1Char(' ')))
                    chave.chop(1);
                if (!descricoesCupom_->contains(chave))
                    descricoesCupom_->insert(chave, q.value(1).toString());
            }
        }
        return descricoesCupom_->value(codbarra);
    }

    // CONFTELA SINT_60I_VR: 60I of the imported rows with the unit value.
    bool valorUnitario60I()
    {
        if (!valorUnitario_) {
            firebird::Statement q = runQuery(vexa_, QStringLiteral("Select STATUS from conftela where sigla = 'SINT_60I_VR'"));
            valorUnitario_ = q.next() && q.value(0).toString() == QStringLiteral("SIM");
        }
        return *valorUnitario_;
    }

    Consulta confImp;
    Consulta reducoes;
    Consulta tipo60d;
    Consulta tipo60i;
    Consulta resumoCupons;
    Consulta itensCupons;

private:
    // The coupons of one day of one printer (terminal, serial), joined to
    // their items (by the serial too: another printer of the terminal may
    // reuse the coupon numbers): per barcode and rate code for 60D, item by
    // item for 60I.
#define CUPONS_DO_DIA                                                                                            \
    " from cupom2 it join cupom cp on it.cupom = cp.cupom and it.ordem = cp.registro"                           \
    " and it.cod_empresa = cp.cod_empresa and it.cod_terminal = cp.cod_terminal"                                \
    " and it.nserieecf = cp.nserieecf"                                                                          \
    " where cp.data >= :INICIO and cp.data <= :FIM and cp.cod_terminal = :COD_TERMINAL and cp.cod_empresa = 1"    \
    " and cp.nserieecf = :SERIE"
    static constexpr char kResumoCupons[] =
        "select cp.data, it.codbarra, it.aliquota_it, sum(it.quantidade) as somaQtde,"
        " sum((it.total-(it.perc_desc+Rat_dg))+it.Rat_Acres) as somaRat" CUPONS_DO_DIA
        " group by cp.data, it.codbarra, it.aliquota_it";
    static constexpr char kItensCupons[] =
        "select cp.cupom, it.nitem, cp.data, it.codbarra, it.aliquota_it, it.quantidade,"
        " ((it.total-(it.perc_desc+Rat_dg))+it.Rat_Acres) as soma" CUPONS_DO_DIA
        " order by cp.data, cp.cupom, it.nitem";
#undef CUPONS_DO_DIA

    Consulta barra_;
    Consulta produto_;
    firebird::Transaction& vexa_;
    firebird::Transaction& sintegra_;
    std::optional<QHash<QString, QString>> descricoesCupom_;
    QHash<QString, std::optional<Produto>> produtos_;
    std::optional<bool> valorUnitario_;
};

// The terminal's printer configuration (its CONFIMP row).
struct ConfImp {
    QString nSerieMaq;
    QString modeloDocF;
    QString issSequencia;
};

// The reduction being written and its terminal.
struct Reducao {
    firebird::Row linha;
    QString nomeTerminal;
    int codTerminal = 0;
    ConfImp confImp;
    QDate dia;
    QString serie;  // NSERIEECF, trimmed
};

// The values of the coupon statements for a reduction's printer and day.
firebird::Params cuponsDoDia(const Reducao& r)
{
    return {{QStringLiteral("INICIO"), r.dia},
            {QStringLiteral("FIM"), r.dia},
            {QStringLiteral("COD_TERMINAL"), r.codTerminal},
            {QStringLiteral("SERIE"), r.serie}};
}

class Secao60 {
public:
    explicit Secao60(Geracao& g) : g_(g), consultas_(g) {}

    void terminal(const firebird::Row& terminal);

private:
    ConfImp leConfImp(int codTerminal, const QString& serie);
    void registro60M(const Reducao& r);
    void Tipo60D(const Reducao& r);
    void Tipo60i(const Reducao& r);
    void Monta_Tipo60A(const Reducao& r);
    void tipo60DDasLinhas(const Reducao& r, firebird::Statement& linhas);
    void tipo60DDosCupons(const Reducao& r);
    void tipo60IDasLinhas(const Reducao& r, firebird::Statement& linhas);
    void tipo60IDosCupons(const Reducao& r);
    std::optional<QString> codigoDaLinha(const QString& origem, const QString& onde);
    bool comAliquota(const QString& aliquota, const QString& onde);
    void registraTipo75(const QString& codigo, const std::optional<Produto>& produto,
                        const std::function<QString()>& descricaoSemProduto);

    Geracao& g_;
    Consultas60 consultas_;
    QSet<QString> seriesSemConfImp_;  // printers already reported without their CONFIMP row
};

// The printer configuration of a reduction: the terminal's CONFIMP row of
// the reduction's printer, else its first row (a terminal with one row for
// all its printers, or whose printer was changed since: the consolidation
// keeps only the current printer's row). A row of another printer gives its
// model and ISS position, never its serial: the records under a 60M carry
// that 60M's serial, so the reduction's own is written, and said once.
ConfImp Secao60::leConfImp(int codTerminal, const QString& serie)
{
    firebird::Statement& q = consultas_.confImp.run({{QStringLiteral("COD_TERMINAL"), codTerminal}});
    std::optional<ConfImp> c;
    bool daImpressora = false;
    while (!daImpressora && q.next()) {
        const firebird::Row& l = q.row();
        daImpressora = texto(l, "NSERIEECF").trimmed() == serie;
        if (!c || daImpressora)
            c = ConfImp{texto(l, "NSERIEMAQ"), texto(l, "MODELODOCF"), texto(l, "ISSSEQUENCIA")};
    }
    q.close();
    if (daImpressora)
        return *c;
    ConfImp outra = c.value_or(ConfImp{});
    outra.nSerieMaq = serie;
    if (!seriesSemConfImp_.contains(serie)) {
        seriesSemConfImp_.insert(serie);
        g_.avisa(QStringLiteral("60I - terminal %1 sem configuração da impressora ECF %2 (CONFIMP): gravado o número de série da redução")
                     .arg(codTerminal)
                     .arg(serie));
    }
    return outra;
}

void Secao60::terminal(const firebird::Row& terminal)
{
    g_.monitor.passo();
    Reducao r;
    r.nomeTerminal = texto(terminal, "NOME_TERMINAL").trimmed();
    r.codTerminal = terminal.value(QStringLiteral("COD_TERMINAL")).toInt();
    g_.monitor.tipo(r.nomeTerminal + QStringLiteral(" Tipo 60 Analítico"));

    firebird::Statement& reducoes = consultas_.reducoes.run(
        {{QStringLiteral("INICIO"), g_.inicio}, {QStringLiteral("FIM"), g_.fim}, {QStringLiteral("COD_TERMINAL"), r.codTerminal}});
    g_.monitor.tipo(r.nomeTerminal + QStringLiteral(" Tipo 60 Mestre"));
    while (reducoes.next()) {
        const firebird::Row& linha = reducoes.row();
        g_.monitor.passo();
        r.linha = linha;
        r.dia = linha.value(QStringLiteral("DATA_MOV")).toDate();
        r.serie = texto(linha, "NSERIEECF").trimmed();
        r.confImp = leConfImp(r.codTerminal, r.serie);
        g_.monitor.tipo(QStringLiteral("ECF: %1 Tipo 60 Mestre %2").arg(r.serie, dia(r.dia)));
        g_.monitor.contador(dia(r.dia));
        // The order of the state's layout under each 60M: 60A, 60D, 60I.
        registro60M(r);
        Monta_Tipo60A(r);
        if (g_.pedido.registro60D)
            Tipo60D(r);
        if (g_.pedido.registro60I)
            Tipo60i(r);
    }
    g_.linha.limpaLinha();
}

// ---- 60M ----

void Secao60::registro60M(const Reducao& r)
{
    g_.RegistroAtual = QStringLiteral("TIPO60");
    const firebird::Row& l = r.linha;
    const QString qual = QStringLiteral("redução de %1 ECF %2").arg(dia(r.dia), r.serie);
    const QVariant croMov = l.value(QStringLiteral("CRO_MOV"));
    qint64 ordem = 1;
    if (croMov.isNull())
        g_.avisa(QStringLiteral("60M - CRO_MOV vazio na %1: número de ordem gravado como 001").arg(qual));
    else
        ordem = croMov.toLongLong();

    QString reinicio;
    const QString cro = texto(l, "CRO").trimmed();
    if (!cro.isEmpty()) {
        try {
            reinicio = StrZero(textToInt(cro), 3);
        } catch (const ConversionError&) {
            g_.avisa(QStringLiteral("60M - CRO '%1' não numérico na %2: usado o CRO_MOV").arg(cro, qual));
        }
    }
    if (reinicio.isEmpty())
        reinicio = croMov.isNull() ? QStringLiteral("001") : StrZero(croMov.toInt(), 3);

    Registro m(kRegistro60M);
    m.set("data", r.dia)
        .set("serie", r.serie)
        .set("ordem", ordem)
        .set("cooInicial", l.value(QStringLiteral("SEQINI")).toLongLong())
        .set("cooFinal", l.value(QStringLiteral("SEQFIN")).toLongLong())
        .set("reducoes", l.value(QStringLiteral("NREDUCOES")).toLongLong())
        .set("reinicio", reinicio)
        .set("vendaBruta", valor(l, "VLVENDAB"))
        .set("totalGeral", valor(l, "VLTOTGERAL"));
    g_.escreve(60, m);
}

// ---- 60A ----

QString totalizador(int n)
{
    return QStringLiteral("T%1").arg(n);
}

}  // namespace

ValoresReducao ValoresReducao::de(const firebird::Row& reducao)
{
    ValoresReducao v;
    for (int n = 1; n <= 15; ++n)
        v.totalizadores[static_cast<size_t>(n - 1)] = Currency::fromVariant(reducao.value(QStringLiteral("V%1").arg(n)));
    v.vendaBruta = valor(reducao, "VLVENDAB");
    return v;
}

// Vericar_Diferenca: the totalizers (cancellations and discounts included)
// less the gross sale; 0 for a consistent reduction.
Currency Vericar_Diferenca(const ValoresReducao& reducao)
{
    Currency soma;
    for (int n = 1; n <= 15; ++n)
        soma = soma + reducao.totalizador(n);
    return soma - reducao.vendaBruta;
}

// The code of a rate slot (1 to 10) in the 60A record: "ISS..." as it is; a
// rate as four digits in hundredths, whether the slot holds them already
// ("1700", from the TXT import) or the percent ("17", "7,5", from the totals
// update). Nothing for a text that is neither.
std::optional<QString> codigoTotalizador60A(const QString& codigo)
{
    const QString t = codigo.trimmed();
    if (t.startsWith(QLatin1String("ISS")))
        return t;
    if (t.size() == 4 && SomenteNumeros(t) == t)
        return t;
    const std::optional<Currency> percentual = taxa(t);
    if (!percentual || *percentual < Currency() || percentual->units(2) > 9999)
        return std::nullopt;
    return StrZero(qint32(percentual->units(2)), 4);
}

// The value of slot n in 60A: slot 1 absorbs a difference of up to 3.00
// (or any negative one); slot 11 does so only when slot 1 holds nothing.
Currency valor60A(const ValoresReducao& reducao, int n, Currency diferenca)
{
    const Currency tres = Currency::fromWhole(3);
    const Currency v = reducao.totalizador(n);
    if (n == 1)
        return diferenca <= tres ? v - diferenca : v;
    if (n == 11)
        return (diferenca > tres || reducao.totalizador(1) > Currency()) ? v : v - diferenca;
    return v;
}

namespace {

void Secao60::Monta_Tipo60A(const Reducao& r)
{
    g_.RegistroAtual = QStringLiteral("TIPO60");
    g_.monitor.inicioSecao(240);
    g_.monitor.passo();
    g_.monitor.tipo(r.nomeTerminal + QStringLiteral(" Tipo 60 Analítico"));
    const firebird::Row& l = r.linha;
    const ValoresReducao valores = ValoresReducao::de(l);
    const Currency diferenca = Vericar_Diferenca(valores);
    for (int n = 1; n <= 15; ++n) {
        const QString t = texto(l, qPrintable(totalizador(n))).trimmed();
        if (t.isEmpty() || valores.totalizador(n) < Currency())
            continue;
        QString codigo = t;
        if (n <= 10) {
            const std::optional<QString> c = codigoTotalizador60A(t);
            if (!c) {
                g_.avisa(QStringLiteral("60A - totalizador %1 '%2' da redução de %3 ECF %4 não é alíquota nem ISS: não gravado")
                             .arg(totalizador(n), t, dia(r.dia), r.serie));
                continue;
            }
            codigo = *c;
        }
        Registro a(kRegistro60A);
        a.set("data", r.dia)
            .set("serie", texto(l, "NSERIEECF"))
            .set("totalizador", codigo)
            .set("valor", valor60A(valores, n, diferenca));
        g_.escreve(60, a);
    }
}

// ---- 60D and 60I ----

// A line of 60D or 60I starts with its product code; a source without digits
// gives no code, and the line is left out with a message.
std::optional<QString> Secao60::codigoDaLinha(const QString& origem, const QString& onde)
{
    g_.monitor.passo();
    g_.monitor.contador(origem.trimmed());
    std::optional<QString> codigo = codigoProduto(origem);
    if (!codigo) {
        g_.avisa(QStringLiteral("%1 - código de produto '%2' sem dígitos em %3: não gravado")
                     .arg(g_.RegistroAtual.mid(4), origem.trimmed(), onde));
    }
    return codigo;
}

// The rate column of 60D and 60I must hold a rate or a tax situation; a
// coupon whose rate code means neither leaves its line out, with a message.
bool Secao60::comAliquota(const QString& aliquota, const QString& onde)
{
    if (!aliquota.trimmed().isEmpty())
        return true;
    g_.avisa(QStringLiteral("%1 - sem alíquota nem situação tributária %2: não gravado").arg(g_.RegistroAtual.mid(4), onde));
    return false;
}

// ---- Tipo75 ----

// Registers a code met by 60D or 60I. A new row whose product has no
// description gets what the coupons know of it.
void Secao60::registraTipo75(const QString& codigo, const std::optional<Produto>& produto,
                             const std::function<QString()>& descricaoSemProduto)
{
    if (g_.tipo75.contem(codigo))
        return;
    LinhaTipo75 linha;
    linha.codigo = codigo;
    if (!descricaoSemProduto) {
        // the imported rows: the code alone
    } else if (!produto) {
        linha.descricao = descricaoSemProduto();
        linha.ref = QStringLiteral("UND");
        linha.aliq = Currency();
    } else if (produto->descricao.trimmed().isEmpty()) {
        linha.descricao = produto->descricao;
        linha.ref = produto->ref;
        const std::optional<Currency> aliq = taxa(produto->aliqEcf.trimmed());
        linha.aliq = aliq.value_or(Currency());
    }
    g_.tipo75.inclui(linha);
}

// ---- 60D ----

void Secao60::Tipo60D(const Reducao& r)
{
    g_.RegistroAtual = QStringLiteral("TIPO60D");
    firebird::Statement& linhas = consultas_.tipo60d.run(
        {{QStringLiteral("SERIE"), r.serie}, {QStringLiteral("INICIO"), r.dia}, {QStringLiteral("FIM"), r.dia}});
    if (linhas.next())
        tipo60DDasLinhas(r, linhas);
    else
        tipo60DDosCupons(r);
}

// From the rows imported from the terminal's file, as they were imported.
void Secao60::tipo60DDasLinhas(const Reducao& r, firebird::Statement& linhas)
{
    do {
        const firebird::Row& l = linhas.row();
        const std::optional<QString> codigo =
            codigoDaLinha(texto(l, "CODIGOPRODUTO"), QStringLiteral("%1 ECF %2").arg(dia(r.dia), r.serie));
        if (!codigo)
            continue;
        registraTipo75(*codigo, std::nullopt, nullptr);
        const QString valorTexto = texto(l, "VALOR").trimmed();
        const QString bci = texto(l, "BCI").trimmed();
        const QString situacao = texto(l, "SIT_TRIB_ALIQ").trimmed();
        const QString icms = texto(l, "VALORICMS").trimmed();
        Registro d(kRegistro60D);
        d.set("data", l.value(QStringLiteral("DATAEMISSAO")).toDate())
            .set("serie", texto(l, "NSERIEECF").trimmed())
            .set("produto", *codigo)
            .set("quantidade", texto(l, "QUANTIDADE").trimmed())
            .set("valor", valorTexto)
            .set("baseIcms", bci == QStringLiteral("0000000000000000") ? valorTexto : bci)
            .set("aliquota", situacao)
            .set("icms", !umDe(situacao, {"F", "I", "CANC"}) && icms == QStringLiteral("0000000000000") ? kIcmsMinimo
                                                                                                      : icms);
        g_.escreve(60, d);
    } while (linhas.next());
}

// From the coupons of the reduction's printer and day, per barcode and rate code.
void Secao60::tipo60DDosCupons(const Reducao& r)
{
    firebird::Statement& grupos = consultas_.resumoCupons.run(cuponsDoDia(r));
    while (grupos.next()) {
        const firebird::Row& l = grupos.row();
        const QString barra = texto(l, "CODBARRA").trimmed();
        const std::optional<QString> codigo =
            codigoDaLinha(barra, QStringLiteral("cupons de %1 ECF %2").arg(dia(r.dia), r.serie));
        if (!codigo)
            continue;
        const std::optional<Produto> produto = consultas_.produto(barra);
        registraTipo75(*codigo, produto, [&] { return consultas_.descricaoDoCupom(barra); });

        const Currency quantidade = valor(l, "SOMAQTDE");
        const Currency soma = valor(l, "SOMARAT");
        const Currency valorLinha = soma > Currency() ? soma : kUm;
        Registro d(kRegistro60D);
        d.set("data", l.value(QStringLiteral("DATA")).toDate())
            .set("serie", r.serie)
            .set("produto", *codigo)
            .set("quantidade", quantidade != Currency() ? TZero(quantidade, 12) + QStringLiteral("0") : TZero(kUm, 13))
            .set("valor", valorLinha)
            .set("baseIcms", valorLinha);

        const QString codigoTaxa = texto(l, "ALIQUOTA_IT").trimmed();
        const QString aliqEcf = produto ? produto->aliqEcf.trimmed() : QString();
        std::optional<Currency> percentual;
        if (!umDe(codigoTaxa, {"F", "FF", "II", "I", "NN", "N", "CANC"}) && aliqEcf != QStringLiteral("0")) {
            percentual = taxa(aliqEcf.isEmpty() ? codigoTaxa : aliqEcf);
            if (!percentual)
                g_.avisa(QStringLiteral("Erro na aliquota na ecf do produto ") + barra);
        }
        if (percentual) {
            const Currency icms = *percentual * soma / kCem;
            d.set("aliquota", textoTaxa(*percentual))
                .set("icms", icms.rounded(2) != Currency() ? ValorCampo(icms) : ValorCampo(kIcmsMinimo));
        } else {
            QString situacao;
            if (umDe(codigoTaxa, {"FF", "F", ""}) || aliqEcf == QStringLiteral("0"))
                situacao = QStringLiteral("F");
            if (umDe(codigoTaxa, {"II", "I"}))
                situacao = QStringLiteral("I");
            if (umDe(codigoTaxa, {"NN", "N"}))
                situacao = QStringLiteral("N");
            const QString iss = r.confImp.issSequencia.trimmed();
            if (!iss.isEmpty() && codigoTaxa == iss)
                situacao = QStringLiteral("ISS");
            if (codigoTaxa == QStringLiteral("CANC"))
                situacao = QStringLiteral("CANC");
            if (!comAliquota(situacao, QStringLiteral("do produto %1 em cupons de %2 ECF %3").arg(barra, dia(r.dia), r.serie)))
                continue;
            d.set("aliquota", situacao).set("icms", QStringLiteral("0000000000000"));
        }
        g_.escreve(60, d);
    }
}

// ---- 60I ----

void Secao60::Tipo60i(const Reducao& r)
{
    g_.RegistroAtual = QStringLiteral("TIPO60I");
    firebird::Statement& linhas = consultas_.tipo60i.run(
        {{QStringLiteral("INICIO"), r.dia}, {QStringLiteral("FIM"), r.dia}, {QStringLiteral("SERIE"), r.serie}});
    if (linhas.next())
        tipo60IDasLinhas(r, linhas);
    else
        tipo60IDosCupons(r);
    g_.monitor.contador(QString());
}

// The item's value of an imported 60I row: the total as imported, or with
// SINT_60I_VR the unit value; a value of 100000.00 or more, or a unit value
// that cannot be worked out, is written as the least amount.
QString valor60I(Geracao& g, const QString& valorTexto, const QString& quantidadeTexto, bool unitario, const QString& qual)
{
    const qint64 centavos = textToInt64(valorTexto);
    if (QString::number(qAbs(centavos)).size() > 7)
        return kIcmsMinimo;
    if (!unitario)
        return valorTexto;
    const qint64 milesimos = textToInt64(quantidadeTexto);
    if (milesimos == 0) {
        g.avisa(QStringLiteral("60I - quantidade zero em %1: valor unitário gravado como 0,01").arg(qual));
        return kIcmsMinimo;
    }
    const Currency unidade = Currency::fromRaw(centavos * 100) / Currency::fromRaw(milesimos * 10);
    const QString texto = TZero(unidade, 13);
    return texto == QStringLiteral("0000000000000") ? kIcmsMinimo : texto;
}

void Secao60::tipo60IDasLinhas(const Reducao& r, firebird::Statement& linhas)
{
    do {
        const firebird::Row& l = linhas.row();
        const QString qual = QStringLiteral("%1 ECF %2 cupom %3 item %4")
                                 .arg(dia(r.dia), r.serie, texto(l, "NUMEROORDEM"), texto(l, "NUMEROITEM"));
        const std::optional<QString> codigo = codigoDaLinha(texto(l, "CODIGOPRODUTO"), qual);
        if (!codigo)
            continue;
        registraTipo75(*codigo, std::nullopt, nullptr);
        Registro i(kRegistro60I);
        i.set("data", l.value(QStringLiteral("DATAEMISSAO")).toDate())
            .set("serie", texto(l, "NSERIEECFO"))
            .set("modelo", texto(l, "MODELO"))
            .set("coo", texto(l, "NUMEROORDEM"))
            .set("item", texto(l, "NUMEROITEM"))
            .set("produto", *codigo)
            .set("quantidade", texto(l, "QUANTIDADE"))
            .set("valor", valor60I(g_, texto(l, "VALOR"), texto(l, "QUANTIDADE"), consultas_.valorUnitario60I(), qual))
            .set("baseIcms", texto(l, "BCI"))
            .set("aliquota", texto(l, "SIT_TRIB_ALIQ"))
            .set("icms", texto(l, "VALORICMS"));
        g_.escreve(60, i);
    } while (linhas.next());
}

void Secao60::tipo60IDosCupons(const Reducao& r)
{
    firebird::Statement& itens = consultas_.itensCupons.run(cuponsDoDia(r));
    while (itens.next()) {
        const firebird::Row& l = itens.row();
        const std::optional<QString> codigo = codigoDaLinha(
            texto(l, "CODBARRA"), QStringLiteral("cupom %1 de %2 ECF %3").arg(texto(l, "CUPOM"), dia(r.dia), r.serie));
        if (!codigo)
            continue;
        registraTipo75(*codigo, consultas_.produto(*codigo), [] { return QString(); });

        const QVariant quantidade = l.value(QStringLiteral("QUANTIDADE"));
        const Currency soma = valor(l, "SOMA");
        const Currency valorLinha = soma > Currency() ? soma : kUm;
        const QString codigoTaxa = texto(l, "ALIQUOTA_IT").trimmed();
        Registro i(kRegistro60I);
        i.set("data", l.value(QStringLiteral("DATA")).toDate())
            .set("serie", r.confImp.nSerieMaq)
            .set("modelo", r.confImp.modeloDocF)
            .set("coo", l.value(QStringLiteral("CUPOM")).toLongLong())
            .set("item", qint64(l.value(QStringLiteral("NITEM")).toDouble()))
            .set("produto", *codigo)
            .set("quantidade", quantidade.isNull() ? TZero(kUm, 13)
                                                   : TZero(Currency::fromVariant(quantidade), 12) + QStringLiteral("0"))
            .set("valor", valorLinha)
            .set("baseIcms", umDe(codigoTaxa, {"FF", "F", "II", "I", "NN", "N"}) ? ValorCampo(QStringLiteral("000000000000"))
                                                                                  : ValorCampo(valorLinha));
        std::optional<Currency> percentual;
        if (!codigoTaxa.isEmpty() && !umDe(codigoTaxa, {"FF", "F", "II", "I", "NN", "N", "CANC"})) {
            percentual = taxa(codigoTaxa);
            if (!percentual)
                g_.avisa(QStringLiteral("Erro na aliquota '%1' do cupom %2 item %3").arg(codigoTaxa, texto(l, "CUPOM"), texto(l, "NITEM")));
        }
        if (percentual) {
            i.set("aliquota", textoTaxa(*percentual)).set("icms", *percentual * soma / kCem);
        } else {
            QString situacao;
            if (umDe(codigoTaxa, {"FF", "F"}))
                situacao = QStringLiteral("F");
            else if (umDe(codigoTaxa, {"II", "I"}))
                situacao = QStringLiteral("I");
            else if (umDe(codigoTaxa, {"NN", "N"}))
                situacao = QStringLiteral("N");
            else if (codigoTaxa == QStringLiteral("CANC"))
                situacao = QStringLiteral("CANC");
            if (!comAliquota(situacao, QStringLiteral("no cupom %1 item %2 de %3 ECF %4")
                                           .arg(texto(l, "CUPOM"), texto(l, "NITEM"), dia(r.dia), r.serie)))
                continue;
            i.set("aliquota", situacao).set("icms", QStringLiteral("000000000000"));
        }
        g_.escreve(60, i);
    }
}

}  // namespace

void registros60(Geracao& g)
{
    g.RegistroAtual = QStringLiteral("TIPO60");
    if (!g.leitura.sintegra)
        return;
    Secao60 secao(g);
    QList<firebird::Row> terminais;
    firebird::Statement q =
        runQuery(*g.leitura.sintegra, terminaisAtivos());
    while (q.next())
        terminais << q.row();
    for (const firebird::Row& t : terminais)
        secao.terminal(t);
}

}  // namespace fiscalbay

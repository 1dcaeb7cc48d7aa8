#include "relatoriovendas.h"

#include "TDtm04.h"
#include "dialogs.h"
#include "firebird.h"

#include <QLocale>

#include <algorithm>
#include <map>
#include <vector>

namespace fiscalbay {

using namespace platform;

namespace {

constexpr int kColunas = 99;
constexpr int kUltimaLinha = 62;  // once printed, the next line goes on a new page
const QString kTraco = QString(98, QLatin1Char('-'));
const QString kIgual = QString(98, QLatin1Char('='));

// The day's products, one line per barcode and product code; the items of
// cancelled coupons (or cancelled items) come apart, after those sold. The
// items are summed per rate code here, so that each code's ICMS is taken at
// its own rate; of a product the listing shows the greatest description and
// price (the same product normally carries one of each). An item belongs to
// the coupon of its terminal, company and printer: two printers of a
// terminal reuse coupon numbers.
const char kProdutosDoDia[] =
    "select codbarra, codpro, cancelado, aliquota, max(descr_it) as descricao,"
    " max(preco) as preco, sum(quantidade) as qtde, sum(valor) as total from ("
    "select trim(it.codbarra) as codbarra, it.codpro, it.descr_it, trim(it.aliquota_it) as aliquota, it.preco, it.quantidade,"
    " (it.total - (coalesce(it.perc_desc, 0) + coalesce(it.rat_dg, 0))) + coalesce(it.rat_acres, 0) as valor,"
    " case when cp.status_cp = 'CANCELADO' or it.aliquota_it = 'CANC' then 1 else 0 end as cancelado"
    " from cupom2 it join cupom cp on it.cupom = cp.cupom and it.ordem = cp.registro"
    " and it.cod_empresa = cp.cod_empresa and it.cod_terminal = cp.cod_terminal and it.nserieecf = cp.nserieecf"
    " where cp.data = :DIA) group by codbarra, codpro, cancelado, aliquota order by cancelado, codbarra, codpro, aliquota";

// The rate column of a product whose items carry different rates.
const QString kAliquotasDiversas = QStringLiteral("DIV");

// Every terminal's reduction of the day.
const char kReducoesDoDia[] =
    "select t1, v1, t2, v2, t3, v3, t4, v4, t5, v5, t6, v6, t7, v7, t8, v8, t9, v9, t10, v10,"
    " t11, v11, t12, v12, t13, v13, t14, v14, t15, v15 from resumod where data_mov = :DIA";

// The totals of a day, all terminals' reductions together.
struct Totais {
    double bruto = 0;
    double cancelado = 0;
    double desconto = 0;
    double substituicao = 0;
    double isento = 0;
    std::map<double, double> porAliquota;  // rate in percent -> amount
};

Totais totaisDoDia(TDtm04& dtm, const QDate& dia)
{
    Totais t;
    // The rates of the shop's usual porSlot always show, with 0 when unused.
    for (double p : {7.0, 12.0, 18.0, 25.0})
        t.porAliquota[p] = 0;
    firebird::Transaction tr = dtm.start(QStringLiteral("TransResumoD"));
    firebird::Statement s = tr.exec(QString::fromLatin1(kReducoesDoDia), {{QStringLiteral("DIA"), dia}});
    while (s.next()) {
        for (int slot = 0; slot < 15; ++slot) {
            const QString codigo = s.value(2 * slot).toString().trimmed().toUpper();
            const double valor = s.value(2 * slot + 1).toDouble();
            t.bruto += valor;
            const double p = percentualDaAliquota(codigo);
            if (codigo == QLatin1String("CANC"))
                t.cancelado += valor;
            else if (codigo == QLatin1String("DESC"))
                t.desconto += valor;
            else if (codigo == QLatin1String("F") || codigo == QLatin1String("FF"))
                t.substituicao += valor;
            else if (codigo == QLatin1String("I") || codigo == QLatin1String("II") || codigo == QLatin1String("N")
                     || codigo == QLatin1String("NN"))
                t.isento += valor;
            else if (p > 0)
                t.porAliquota[p] += valor;
        }
    }
    tr.commit();
    return t;
}

// A rate in percent as the listing writes it: "7", "7,5".
QString numeroAliquota(double p)
{
    return QString::number(p, 'g', 6).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Writes the lines of one report, keeping the line counter and the pages.
class Pagina {
public:
    Pagina(report::TextReport& rd, TipoRelatorio tipo, const QString& loja) : rd_(rd), tipo_(tipo), loja_(loja) {}

    void iniciaDia(const QDate& dia, bool primeiro)
    {
        dia_ = dia;
        pagina_ = 0;
        if (!primeiro)
            rd_.newPage();
        cabecalho();
    }

    void texto(int coluna, const QString& t, bool negrito = false) { rd_.print(linha_, coluna, t, {.bold = negrito}); }
    // Right-aligned in the width; a longer text widens the column to the left.
    void direita(int coluna, int largura, const QString& t, bool negrito = false)
    {
        texto(qMax(1, coluna + largura - int(t.size())), t, negrito);
    }
    void avanca()
    {
        if (linha_ >= kUltimaLinha) {
            rd_.newPage();
            cabecalho();
        } else {
            ++linha_;
        }
    }

private:
    void cabecalho()
    {
        ++pagina_;
        const QString d = dia_.toString(QStringLiteral("dd/MM/yyyy"));
        rd_.print(2, 2, kTraco);
        rd_.print(3, 2, loja_);
        if (tipo_ == TipoRelatorio::Detalhado) {
            rd_.print(4, 2, QStringLiteral("TABELA DE PRODUTOS VENDIDOS PERIODO: ") + d + QStringLiteral(" a ") + d);
            rd_.print(4, 80, QStringLiteral("PAGINAS: ") + QString::number(pagina_));
            rd_.print(5, 2, kTraco);
            const std::pair<int, const char*> titulos[] = {{2, "Data"},     {16, "DESCRICAO"}, {55, "Qtde"},
                                                           {66, "Vr.Unit"}, {77, "Vr.Total"},  {86, "Aliq."},
                                                           {93, "Vr.ICMS"}};
            for (const auto& [coluna, titulo] : titulos)
                rd_.print(6, coluna, QString::fromLatin1(titulo));
            rd_.print(7, 2, kIgual);
            linha_ = 8;
        } else {
            rd_.print(4, 2, QStringLiteral("TABELA DE PRODUTOS TRIBUTADOS PERIODO: ") + d + QStringLiteral(" a ") + d);
            rd_.print(5, 2, kTraco);
            linha_ = 6;
        }
    }

    report::TextReport& rd_;
    TipoRelatorio tipo_;
    QString loja_;
    QDate dia_;
    int pagina_ = 0;
    int linha_ = 1;
};

// A product's line of the listing: its items of every rate code summed.
struct Produto {
    QString codbarra;
    QVariant codpro;
    bool cancelado = false;
    QString descricao;
    double preco = 0;
    double qtde = 0;
    double total = 0;
    double icms = 0;
    QString marca;  // the items' rate mark, kAliquotasDiversas when they differ

    bool mesmoQue(const Produto& outro) const
    {
        return codbarra == outro.codbarra && codpro == outro.codpro && cancelado == outro.cancelado;
    }
    void soma(const Produto& outro)
    {
        descricao = std::max(descricao, outro.descricao);
        preco = std::max(preco, outro.preco);
        qtde += outro.qtde;
        total += outro.total;
        icms += outro.icms;
        if (marca != outro.marca)
            marca = kAliquotasDiversas;
    }
};

std::vector<Produto> produtosDoDia(TDtm04& dtm, const QDate& dia)
{
    std::vector<Produto> r;
    firebird::Transaction tr = dtm.start(QStringLiteral("TransAnalitico"));
    firebird::Statement s = tr.exec(QString::fromLatin1(kProdutosDoDia), {{QStringLiteral("DIA"), dia}});
    while (s.next()) {
        Produto p;
        p.codbarra = s.value("CODBARRA").toString().trimmed();
        p.codpro = s.value("CODPRO");
        p.cancelado = s.value("CANCELADO").toInt() == 1;
        p.descricao = s.value("DESCRICAO").toString().trimmed();
        p.preco = s.value("PRECO").toDouble();
        p.qtde = s.value("QTDE").toDouble();
        p.total = s.value("TOTAL").toDouble();
        const QString codigo = s.value("ALIQUOTA").toString().trimmed();
        p.icms = p.cancelado ? 0 : p.total * percentualDaAliquota(codigo) / 100;
        p.marca = p.cancelado ? QStringLiteral("CANC") : marcaDaAliquota(codigo);
        if (!r.empty() && r.back().mesmoQue(p))
            r.back().soma(p);
        else
            r.push_back(p);
    }
    tr.commit();
    return r;
}

void produtos(Pagina& p, TDtm04& dtm, const QDate& dia)
{
    double soma = 0;
    double somaIcms = 0;
    for (const Produto& produto : produtosDoDia(dtm, dia)) {
        p.texto(2, produto.codbarra);
        p.texto(16, produto.descricao);
        p.direita(50, 10, formataValor(produto.qtde, 3));
        p.direita(62, 10, formataValor(produto.preco));
        p.direita(74, 10, formataValor(produto.total));
        p.texto(87, produto.marca);
        p.direita(92, 6, formataValor(produto.icms));
        p.avanca();
        if (!produto.cancelado) {
            soma += produto.total;
            somaIcms += produto.icms;
        }
    }
    p.texto(50, QStringLiteral("Total.:"));
    p.direita(74, 10, formataValor(soma));
    p.direita(88, 10, formataValor(somaIcms));
    p.avanca();
    p.avanca();
}

void totais(Pagina& p, const Totais& t)
{
    const auto linha = [&](const QString& rotulo, double valor, bool negrito = false) {
        p.texto(2, rotulo, negrito);
        p.direita(20, 12, formataValor(valor), negrito);
    };
    linha(QStringLiteral("VENDA BRUTA...: "), t.bruto, true);
    p.avanca();
    linha(QStringLiteral("CANCELADO.....: "), t.cancelado);
    p.avanca();
    linha(QStringLiteral("DESCONTO......: "), t.desconto);
    p.avanca();
    linha(QStringLiteral("VENDA LIQUIDA.: "), t.bruto - t.cancelado - t.desconto);
    p.avanca();
    double tributado = 0;
    bool primeira = true;
    for (const auto& [aliquota, valor] : t.porAliquota) {
        const QString n = numeroAliquota(aliquota);
        const QString inicio = primeira ? QStringLiteral("RESUMO..:") : QString(9, QLatin1Char(' '));
        linha(inicio + (QLatin1Char('T') + n + QLatin1Char(':')).rightJustified(5) + QStringLiteral("  "), valor);
        p.texto(37, QStringLiteral("x ") + n + QStringLiteral("% ="));
        p.direita(50, 12, formataValor(valor * aliquota / 100));
        p.avanca();
        tributado += valor;
        primeira = false;
    }
    p.avanca();
    linha(QStringLiteral("TOTAL.........:  "), tributado);
    p.avanca();
    p.avanca();
    linha(QStringLiteral("SUB.TRIBUTARIA: "), t.substituicao);
    p.avanca();
    linha(QStringLiteral("ISENTO........: "), t.isento);
    p.avanca();
}

}  // namespace

report::TextPageSetup paginaRelatorioVendas()
{
    report::TextPageSetup setup;
    setup.columns = kColunas;
    setup.lines = 66;
    setup.cpi = 12;
    setup.lpi = 6;
    setup.page = report::PageSetup::a4().withMargins(10, 10, 10, 10);
    return setup;
}

report::Document relatorioVendas(TDtm04& dtm, TipoRelatorio tipo, const QDate& inicio, const QDate& fim,
                                 const QString& loja)
{
    report::TextReport rd(paginaRelatorioVendas());
    rd.open();
    Pagina p(rd, tipo, loja);
    for (QDate dia = inicio; dia <= fim; dia = dia.addDays(1)) {
        p.iniciaDia(dia, dia == inicio);
        if (tipo == TipoRelatorio::Detalhado)
            produtos(p, dtm, dia);
        totais(p, totaisDoDia(dtm, dia));
    }
    return rd.close();
}

bool imprimeRelatorioVendas(TDtm04& dtm, TipoRelatorio tipo, const QDate& inicio, const QDate& fim,
                            const QString& loja, report::Output& saida, const report::Job& job, Dialogs& dialogs)
{
    if (fim < inicio) {
        dialogs.information(QString::fromUtf8(kDataFinalMenor));
        return false;
    }
    try {
        const QString falha = saida.send(relatorioVendas(dtm, tipo, inicio, fim, loja), job);
        if (!falha.isEmpty()) {
            dialogs.error(falha);
            return false;
        }
        return true;
    } catch (const firebird::Error& e) {
        dialogs.error(e.message());
        return false;
    } catch (const report::FontError& e) {
        dialogs.error(QString::fromUtf8(e.what()));
        return false;
    }
}

double percentualDaAliquota(const QString& codigo)
{
    const QString c = codigo.trimmed().toUpper();
    // The slot codes of the older terminals.
    static const std::map<QString, double> porSlot = {{"T1", 7},  {"01", 7},  {"T2", 12}, {"02", 12},
                                                    {"T3", 18}, {"03", 18}, {"T4", 25}, {"04", 25}};
    if (const auto it = porSlot.find(c); it != porSlot.end())
        return it->second;
    // The totals update writes a rate with a decimal comma ("7,5").
    bool ok = false;
    const double n = QString(c).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || n <= 0)
        return 0;
    // "1700" is 17.00% written without its decimal point.
    return n >= 100 ? n / 100 : n;
}

QString marcaDaAliquota(const QString& codigo)
{
    const QString c = codigo.trimmed().toUpper();
    if (c == QLatin1String("FF") || c == QLatin1String("F"))
        return QStringLiteral("ST");
    if (c == QLatin1String("CANC"))
        return c;
    if (c == QLatin1String("II") || c == QLatin1String("I"))
        return QStringLiteral("I");
    if (c == QLatin1String("NN") || c == QLatin1String("N"))
        return QStringLiteral("N");
    const double p = percentualDaAliquota(c);
    return p > 0 ? numeroAliquota(p) + QLatin1Char('%') : c;
}

QString formataValor(double valor, int casas)
{
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return brasil.toString(valor, 'f', casas);
}

}  // namespace fiscalbay

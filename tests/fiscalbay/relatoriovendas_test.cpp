#include "TPrinc.h"
#include "mesconsolidado.h"
#include "relatoriovendas.h"
#include "reportoutput.h"
#include "shell.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <ostream>

using namespace platform;
using namespace fiscalbay;

namespace {

const QDate kDia1(2026, 4, 1);
const QDate kDia3(2026, 4, 3);

// The detailed heading of a day's page, as read back.
QStringList cabecalhoDetalhado(const QString& dia, int pagina)
{
    return {QString(98, '-'),
            "LOJA EXEMPLO",
            "TABELA DE PRODUTOS VENDIDOS PERIODO: " + dia + " a " + dia + " PAGINAS: " + QString::number(pagina),
            QString(98, '-'),
            "Data DESCRICAO Qtde Vr.Unit Vr.Total Aliq. Vr.ICMS",
            QString(98, '=')};
}

QStringList cabecalhoResumido(const QString& dia)
{
    return {QString(98, '-'), "LOJA EXEMPLO", "TABELA DE PRODUTOS TRIBUTADOS PERIODO: " + dia + " a " + dia,
            QString(98, '-')};
}

// The totals block of a day (rates 7, 12, 18 and 25 always, others as used).
QStringList totais(const QString& bruto, const QString& cancelado, const QString& desconto, const QString& liquido,
                   const QStringList& resumo, const QString& total, const QString& st, const QString& isento)
{
    return QStringList{"VENDA BRUTA...: " + bruto, "CANCELADO.....: " + cancelado, "DESCONTO......: " + desconto,
                       "VENDA LIQUIDA.: " + liquido}
        + resumo + QStringList{"TOTAL.........: " + total, "SUB.TRIBUTARIA: " + st, "ISENTO........: " + isento};
}

const QStringList kZeros = totais("0,00", "0,00", "0,00", "0,00",
                                  {"RESUMO..: T7: 0,00 x 7% = 0,00", "T12: 0,00 x 12% = 0,00",
                                   "T18: 0,00 x 18% = 0,00", "T25: 0,00 x 25% = 0,00"},
                                  "0,00", "0,00", "0,00");

// Day 1: terminal 1 (17% and 18%, a cancelled coupon, a 10.00 discount), the
// idle terminal's empty reduction (rate "1700") and terminal 3 (12%, exempt).
const QStringList kTotaisDia1 = totais("135,00", "20,00", "10,00", "105,00",
                                       {"RESUMO..: T7: 0,00 x 7% = 0,00", "T12: 10,00 x 12% = 1,20",
                                        "T17: 27,00 x 17% = 4,59", "T18: 63,00 x 18% = 11,34",
                                        "T25: 0,00 x 25% = 0,00"},
                                       "100,00", "0,00", "5,00");
// Day 2: terminal 1 alone (7%, substitution, a 2.00 item discount).
const QStringList kTotaisDia2 = totais("55,00", "0,00", "2,00", "53,00",
                                       {"RESUMO..: T7: 42,00 x 7% = 2,94", "T12: 0,00 x 12% = 0,00",
                                        "T18: 0,00 x 18% = 0,00", "T25: 0,00 x 25% = 0,00"},
                                       "42,00", "11,00", "0,00");

// The consolidated April with the reports of its first three days: two
// terminals sold on the 1st (one coupon cancelled), one on the 2nd, and the
// 3rd has neither a coupon nor a reduction.
class RelatorioVendas : public MesConsolidado {
protected:
    report::RecordingOutput saida;

    void SetUp() override
    {
        MesConsolidado::SetUp();
        if (HasFatalFailure())
            return;
        consolidacao.copia(kDia1, QDate(2026, 4, 30));
        dialogs.shown.clear();
    }

    // The report's pages as pdftotext reads them back (12 characters per
    // inch in exact columns), each line with its runs of blanks made one.
    QList<QStringList> paginas(TipoRelatorio tipo, const QDate& inicio = kDia1, const QDate& fim = kDia3)
    {
        report::Job job;
        job.destination = report::Destination::Pdf;
        job.pdfFile = inst.root() + "/relatorio.pdf";
        EXPECT_TRUE(imprimeRelatorioVendas(dtm, tipo, inicio, fim, "LOJA EXEMPLO", saida, job, dialogs));
        EXPECT_EQ(dialogs.shown, QStringList{});
        QList<QStringList> r;
        for (const QString& pagina : pdfText(job.pdfFile, {"-fixed", "6"}).split('\f', Qt::SkipEmptyParts)) {
            QStringList linhas;
            for (const QString& l : pagina.split('\n'))
                if (!l.simplified().isEmpty())
                    linhas << l.simplified();
            if (!linhas.isEmpty())
                r << linhas;
        }
        return r;
    }
};

TEST_F(RelatorioVendas, DetailedReportListsEachDaysProductsWithTheirRateMarksAndTotals)
{
    const QList<QStringList> p = paginas(TipoRelatorio::Detalhado);
    ASSERT_EQ(p.size(), 3);
    // The cancelled coupon's items come apart, marked and left out of the
    // total; the ICMS is taken at each item's own rate, and a product sold at
    // two rates (17% on terminal 1, 12% on terminal 3) is marked "DIV". Only
    // the items of the day's coupons of each printer: the base's January
    // coupons of terminal 1 share the numbers and records of April's.
    EXPECT_EQ(p[0], (cabecalhoDetalhado("01/04/2026", 1)
                        + QStringList{"7890000000024 PRODUTO 0024 1,000 5,00 5,00 I 0,00",
                                      "7891000100011 PRODUTO 0011 2,000 30,00 37,00 DIV 5,79",
                                      "7891000100059 PRODUTO 0059 1,000 70,00 63,00 18% 11,34",
                                      "7891000100011 PRODUTO 0011 1,000 20,00 20,00 CANC 0,00",
                                      "Total.: 105,00 17,13"}
                        + kTotaisDia1));
    EXPECT_EQ(p[1], (cabecalhoDetalhado("02/04/2026", 1)
                        + QStringList{"7890000000017 PRODUTO 0017 1,000 40,00 42,00 7% 2,94",
                                      "7891000100035 PRODUTO 0035 1,000 10,00 11,00 ST 0,00",
                                      "Total.: 53,00 2,94"}
                        + kTotaisDia2));
    // A day without coupons or reductions: its heading and zero totals.
    EXPECT_EQ(p[2], cabecalhoDetalhado("03/04/2026", 1) + QStringList{"Total.: 0,00 0,00"} + kZeros);
}

// A day's page read as amounts in cents: what its products add up to and
// what its totals (from the reductions) say, side by side.
struct Conferencia {
    qint64 liquido = 0;
    qint64 icms = 0;
    qint64 substituicao = 0;
    qint64 isento = 0;
    bool operator==(const Conferencia&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Conferencia& c)
{
    return os << "liquido " << c.liquido << ", icms " << c.icms << ", ST " << c.substituicao << ", isento " << c.isento;
}

qint64 centavos(const QString& valor)
{
    return qRound64(QString(valor).remove('.').replace(',', '.').toDouble() * 100);
}

std::pair<Conferencia, Conferencia> confere(const QStringList& pagina)
{
    Conferencia itens;
    Conferencia totais;
    bool produtos = true;
    for (const QString& linha : pagina.mid(6)) {
        const QStringList t = linha.split(' ');
        if (linha.startsWith("Total.:")) {
            produtos = false;
            continue;
        }
        if (produtos) {
            const QString marca = t.value(t.size() - 2);
            const qint64 total = centavos(t.value(t.size() - 3));
            if (marca == "CANC")
                continue;
            itens.liquido += total;
            itens.icms += centavos(t.last());
            if (marca == "ST")
                itens.substituicao += total;
            else if (marca == "I" || marca == "N")
                itens.isento += total;
        } else if (linha.startsWith("VENDA LIQUIDA.:")) {
            totais.liquido = centavos(t.last());
        } else if (linha.contains("% = ")) {
            totais.icms += centavos(t.last());
        } else if (linha.startsWith("SUB.TRIBUTARIA:")) {
            totais.substituicao = centavos(t.last());
        } else if (linha.startsWith("ISENTO........:")) {
            totais.isento = centavos(t.last());
        }
    }
    return {itens, totais};
}

// Each day of the consolidated month: the products listed add up to the
// day's totals, which come from the reductions.
TEST_F(RelatorioVendas, EachDaysProductsAgreeWithItsTotals)
{
    // The 3rd: a rate with a decimal comma, as the totals update writes it.
    const firebird::Params terminal3{{"SERIE", terminaispdv::kSerie3}};
    exec("Transaction", "insert into CUPOM (cod_terminal, registro, cupom, data, nserieecf, cod_empresa) values (3, 90, 900, '2026-04-03', :SERIE, 1)",
         terminal3);
    exec("Transaction",
         "insert into CUPOM2 (cod_terminal, cupom, ordem, nserieecf, cod_empresa, nitem, codpro, codbarra, quantidade,"
         " preco, aliquota_it, total, descr_it) values (3, 900, 90, :SERIE, 1, 1, 75, '7500', 1, 10, '7,5', 10, 'ITEM')",
         terminal3);
    exec("TransResumoD", "insert into RESUMOD (cod_terminal, nserieecf, cod_empresa, data_mov, vlvendab, t1, v1)"
                         " values (3, :SERIE, 1, '2026-04-03', 10, '7,5', 10)",
         terminal3);

    const QList<QStringList> p = paginas(TipoRelatorio::Detalhado, kDia1, QDate(2026, 4, 30));
    ASSERT_EQ(p.size(), 30);
    for (int dia = 0; dia < p.size(); ++dia) {
        SCOPED_TRACE(dia + 1);
        const auto [itens, totais] = confere(p[dia]);
        EXPECT_EQ(itens, totais);
    }
    EXPECT_NE(confere(p[0]).first, Conferencia{});
    EXPECT_TRUE(p[2].contains("7500 ITEM 1,000 10,00 10,00 7,5% 0,75")) << p[2].join('\n').toStdString();
    EXPECT_TRUE(p[2].contains("T7,5: 10,00 x 7,5% = 0,75")) << p[2].join('\n').toStdString();
    EXPECT_TRUE(p[2].contains("TOTAL.........: 10,00")) << p[2].join('\n').toStdString();
}

TEST_F(RelatorioVendas, SummaryPrintsOnlyTheTotalsOfEachDay)
{
    const QList<QStringList> p = paginas(TipoRelatorio::Resumido);
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[0], cabecalhoResumido("01/04/2026") + kTotaisDia1);
    EXPECT_EQ(p[1], cabecalhoResumido("02/04/2026") + kTotaisDia2);
    EXPECT_EQ(p[2], cabecalhoResumido("03/04/2026") + kZeros);
    // The gross sale stands out in bold, label and amount.
    ASSERT_EQ(saida.sent.size(), 1);
    const report::Page& pagina = saida.sent[0].document.pages[0];
    for (const auto& [texto, negrito] : {std::pair{"VENDA BRUTA...: ", true}, {"135,00", true}, {"CANCELADO.....: ", false}}) {
        const std::optional<report::TextItem> item = pagina.findText(texto);
        ASSERT_TRUE(item.has_value()) << texto;
        EXPECT_EQ(item->font.bold, negrito) << texto;
    }
}

TEST_F(RelatorioVendas, ALongDayBreaksAfterLine62AndTheNextDayCountsItsPagesFromOne)
{
    // 60 products sold on the 3rd by terminal 3, each 1.234,56 at 17%.
    exec("Transaction",
         "insert into CUPOM (cod_terminal, registro, cupom, data, nserieecf, cod_empresa) values (3, 99, 999, '2026-04-03', 'X', 1)");
    for (int i = 1; i <= 60; ++i)
        exec("Transaction",
             "insert into CUPOM2 (cod_terminal, cupom, ordem, nserieecf, cod_empresa, nitem, codpro, codbarra, quantidade,"
             " preco, aliquota_it, total, descr_it) values (3, 999, 99, 'X', 1, :N, :N, :BARRA, 1, 1234.56, '17', 1234.56, 'ITEM')",
             {{"N", i}, {"BARRA", QString("1000%1").arg(i, 3, 10, QChar('0'))}});
    const QList<QStringList> p = paginas(TipoRelatorio::Detalhado, QDate(2026, 4, 2), QDate(2026, 4, 4));
    ASSERT_EQ(p.size(), 4);
    EXPECT_EQ(p[0].mid(0, 6), cabecalhoDetalhado("02/04/2026", 1));
    EXPECT_EQ(p[1].mid(0, 6), cabecalhoDetalhado("03/04/2026", 1));
    EXPECT_EQ(p[2].mid(0, 6), cabecalhoDetalhado("03/04/2026", 2));
    EXPECT_EQ(p[3].mid(0, 6), cabecalhoDetalhado("04/04/2026", 1));
    // Lines 8 to 62 carry 55 products; the amount keeps all its digits.
    EXPECT_EQ(p[1].size(), 6 + 55);
    EXPECT_EQ(p[1].last(), "1000055 ITEM 1,000 1.234,56 1.234,56 17% 209,88");
    EXPECT_EQ(p[2].mid(6, 6), (QStringList{"1000056 ITEM 1,000 1.234,56 1.234,56 17% 209,88",
                                           "1000057 ITEM 1,000 1.234,56 1.234,56 17% 209,88",
                                           "1000058 ITEM 1,000 1.234,56 1.234,56 17% 209,88",
                                           "1000059 ITEM 1,000 1.234,56 1.234,56 17% 209,88",
                                           "1000060 ITEM 1,000 1.234,56 1.234,56 17% 209,88",
                                           "Total.: 74.073,60 12.592,51"}));
}

TEST_F(RelatorioVendas, AnEndBeforeTheStartPrintsNothing)
{
    report::Job job;
    EXPECT_FALSE(imprimeRelatorioVendas(dtm, TipoRelatorio::Resumido, kDia3, kDia1, "LOJA", saida, job, dialogs));
    EXPECT_EQ(dialogs.shown, QStringList{"information: A data final não pode ser menor que a data inicial"});
    EXPECT_TRUE(saida.sent.isEmpty());
}

// The main window's hidden panel: reached through the hidden menu, its
// dates run the report to the window's output with the shop's name.
TEST_F(RelatorioVendas, ThePanelOfTheMainWindowPrintsThePeriod)
{
    RecordingShell shell;
    inst.setSetting("fiscalbay", "NomeLoja", "LOJA DO PAINEL");
    // The menu "Relatório " is hidden as shipped; the setting shows it.
    const auto menuVisivel = [](TPrinc& w) {
        const QList<QMenu*> menus = w.findChildren<QMenu*>();
        const auto it = std::find_if(menus.begin(), menus.end(), [](QMenu* m) { return m->title() == "Relatório "; });
        return it != menus.end() && (*it)->menuAction()->isVisible();
    };
    {
        TPrinc shipped(dtm, shell, dialogs);
        EXPECT_FALSE(menuVisivel(shipped));
    }
    inst.setSetting("fiscalbay", "RelatorioVendas", "SIM");
    TPrinc princ(dtm, shell, dialogs);
    EXPECT_TRUE(menuVisivel(princ));
    report::Job job;
    job.title = "vendas";
    princ.setReportOutput(saida, job);
    princ.show();
    EXPECT_FALSE(princ.Panel1->isVisible());
    QAction* menu = nullptr;
    for (QAction* a : princ.findChildren<QAction*>())
        if (a->text() == "Relatório de Vendas")
            menu = a;
    ASSERT_NE(menu, nullptr);
    menu->trigger();
    EXPECT_TRUE(princ.Panel1->isVisible());

    struct Caso {
        const char* botao;
        const char* inicio;
        const char* fim;
        int paginas;  // -1: refused
    };
    const Caso casos[] = {{"BtDetalhado", "01/04/2026", "02/04/2026", 2},
                          {"BtResumido", "02/04/2026", "02/04/2026", 1},
                          {"BtResumido", "02/04/2026", "01/04/2026", -1}};
    for (const Caso& c : casos) {
        saida.sent.clear();
        dialogs.shown.clear();
        princ.MaskEdit1->setText(c.inicio);
        princ.MaskEdit3->setText(c.fim);
        QTest::mouseClick(princ.findChild<QPushButton*>(c.botao), Qt::LeftButton);
        if (c.paginas < 0) {
            EXPECT_TRUE(saida.sent.isEmpty()) << c.botao;
            EXPECT_EQ(dialogs.shown, QStringList{"information: A data final não pode ser menor que a data inicial"});
            continue;
        }
        ASSERT_EQ(saida.sent.size(), 1) << c.botao;
        EXPECT_EQ(saida.sent[0].job.title, "vendas");
        EXPECT_EQ(saida.sent[0].document.pages.size(), c.paginas) << c.botao;
        EXPECT_TRUE(saida.sent[0].document.textStrings().contains("LOJA DO PAINEL")) << c.botao;
        EXPECT_EQ(dialogs.shown, QStringList{}) << c.botao;
    }
    QTest::mouseClick(princ.findChild<QPushButton*>("BtSairRelatorio"), Qt::LeftButton);
    EXPECT_FALSE(princ.Panel1->isVisible());
}

TEST(MarcaDaAliquota, NamesEachRateCodeAndItsPercent)
{
    struct Caso {
        const char* codigo;
        const char* marca;
        double percentual;
    };
    const Caso casos[] = {{"FF", "ST", 0},    {"F", "ST", 0},    {"CANC", "CANC", 0}, {"II", "I", 0},
                          {"17", "17%", 17},  {"1700", "17%", 17}, {"7", "7%", 7},   {"T1", "7%", 7},
                          {"02", "12%", 12},  {"T3", "18%", 18}, {"04", "25%", 25}, {"12", "12%", 12},
                          {"7,5", "7,5%", 7.5}, {"7.5", "7,5%", 7.5}, {"0750", "7,5%", 7.5}};
    for (const Caso& c : casos) {
        EXPECT_EQ(marcaDaAliquota(c.codigo), c.marca) << c.codigo;
        EXPECT_DOUBLE_EQ(percentualDaAliquota(c.codigo), c.percentual) << c.codigo;
    }
}

}  // namespace

#include "conversionerror.h"
#include "davdata.h"
#include "davprint.h"
#include "firebird.h"
#include "promissoria.h"
#include "quoteprintdb.h"
#include "reportoutput.h"
#include "scripteddialogs.h"
#include "shell.h"
#include "TDM.h"
#include "winpath.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QIODevice>
#include <QTemporaryDir>
#include <QRegularExpression>

using namespace platform;
using namespace shared;
using namespace quoteprint;

namespace {

const QString kNoExecutable = QStringLiteral("/nonexistent/quoteprint");

// A started quoteprint on the fixture database with the form shown.
struct PrintRun {
    QuoteprintInstallation inst;
    ScriptedDialogs dialogs;
    report::RecordingOutput output;
    RecordingShell shell;
    std::unique_ptr<TDM> dm;
    QString folder;
    QList<report::Job> chosen;

    void start()
    {
        dm = std::make_unique<TDM>(dialogs);
        ASSERT_EQ(dm->create({}, kNoExecutable), TDM::Start::Ready);
    }
    PrintOutcome print(const QString& dav, bool simples, bool pdf)
    {
        PrintServices services{
            .dialogs = dialogs,
            .output = output,
            .shell = shell,
            .chooseFolder = [this] { return folder; },
            .chooseOutput =
                [](const QString& title) {
                    report::Job job;
                    job.destination = report::Destination::Preview;
                    job.title = title;
                    return std::optional<report::Job>(job);
                },
        };
        return printDav(*dm, {dav, simples, pdf}, services);
    }
};

// Decimals arrive from the database as exact text; a row prints them as
// amounts, and only them: text that looks like a number stays as it is.
TEST(DavRows, DecimalColumnsPrintAsAmountsAndTextAsItIs)
{
    QuoteprintInstallation inst;
    firebird::Transaction transaction(inst.attachment(), firebird::kReadOnly);
    firebird::Statement select = transaction.exec(QStringLiteral(
        "select cast(1234.5 as numeric(15,4)) VALORVENDA, cast(0.5 as numeric(15,2)) desconto, "
        "cast(null as numeric(15,4)) PESO, '12.5000' OBS, 7 NUMERO, 2.5e0 DOBRO, date '2026-03-12' DATAMOV, "
        "'first' NOME, 'second' NOME, cast(0.125 as numeric(15,4)) MEIO, cast(1.005 as numeric(15,4)) EXATO, "
        "cast(-1234.565 as numeric(15,4)) NEGATIVO, 0.125e0 MEIO_DOBRO from rdb$database"));
    ASSERT_TRUE(select.next());
    const report::Row row = rowOf(select.row());
    const std::pair<const char*, const char*> cases[] = {
        {"VALORVENDA", "1.234,50"}, {"DESCONTO", "0,50"}, {"PESO", ""},         {"OBS", "12.5000"},
        {"NUMERO", "7"},            {"DOBRO", "2,50"},     {"DATAMOV", "12/03/2026"}, {"NOME", "first"},
        // Halfway goes away from zero, on the exact decimal value (1.005 is
        // no tie for a double, it is for the database).
        {"MEIO", "0,13"},           {"EXATO", "1,01"},     {"NEGATIVO", "-1.234,57"}, {"MEIO_DOBRO", "0,13"},
    };
    for (const auto& [column, text] : cases)
        EXPECT_EQ(row.value(QString::fromLatin1(column)), QString::fromUtf8(text)) << column;
}

// Quantities and unit prices print with the decimals VEXA keeps (up to
// four), never fewer than two; other amounts with two.
TEST(DavRows, QuantitiesAndUnitPricesKeepTheirDecimals)
{
    QuoteprintInstallation inst;
    firebird::Transaction transaction(inst.attachment(), firebird::kReadOnly);
    const struct {
        const char* value;
        const char* quantity;  // QTDEMOV and VALORUNIT
        const char* amount;    // VALORTOTAL
    } cases[] = {
        {"0.325", "0,325", "0,33"},   {"2.1234", "2,1234", "2,12"}, {"18.9", "18,90", "18,90"},
        {"1", "1,00", "1,00"},        {"1234.5670", "1.234,567", "1.234,57"}, {"-0.0005", "-0,0005", "0,00"},
    };
    for (const auto& c : cases) {
        firebird::Statement select = transaction.exec(
            QStringLiteral("select cast(:V as numeric(15,4)) QTDEMOV, cast(:V as numeric(15,4)) valorunit, "
                           "cast(:V as numeric(15,4)) VALORTOTAL from rdb$database"),
            {{QStringLiteral("V"), QString::fromLatin1(c.value)}});
        ASSERT_TRUE(select.next());
        const report::Row row = rowOf(select.row());
        EXPECT_EQ(row.value(QStringLiteral("QTDEMOV")), QString::fromUtf8(c.quantity)) << c.value;
        EXPECT_EQ(row.value(QStringLiteral("VALORUNIT")), QString::fromUtf8(c.quantity)) << c.value;
        EXPECT_EQ(row.value(QStringLiteral("VALORTOTAL")), QString::fromUtf8(c.amount)) << c.value;
    }
}

// The promissory notes read the amount back from the printed text.
TEST(DavRows, PrintedAmountsReadBackExactly)
{
    const struct {
        const char* text;
        const char* value;
    } cases[] = {{"1.234,50", "1234.5"}, {"0,13", "0.13"}, {"-1.234.567,01", "-1234567.01"}, {"", "0"}};
    for (const auto& c : cases) {
        const Currency value = Currency::fromText(QString::fromLatin1(c.value));
        EXPECT_EQ(parseAmount(QString::fromUtf8(c.text)).toString(), value.toString()) << c.text;
        if (*c.text) {
            EXPECT_EQ(formatAmount(value), QString::fromUtf8(c.text));
        }
    }
    EXPECT_THROW(parseAmount(QStringLiteral("doze")), ConversionError);
}

class DavPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        run.start();
        // The main form's own connection, as FormShow opens it.
        ASSERT_TRUE(run.dm->connectVexa(QuoteprintInstallation::windowsPath()));
    }
    PrintRun run;
};

TEST_F(DavPrintTest, PdfOfFortyItemsHoldsItemsTotalsAndInstallmentsInOrder)
{
    run.folder = run.inst.dir() + QStringLiteral("/escolhida");
    QDir().mkpath(run.folder);
    writeFile(run.folder + QStringLiteral("/DAV 5040.PDF"), "old");

    ASSERT_EQ(run.print(QStringLiteral("5040"), false, true), PrintOutcome::Done)
        << run.dialogs.shown.join('\n').toStdString();
    EXPECT_TRUE(run.dialogs.shown.isEmpty()) << run.dialogs.shown.join('\n').toStdString();
    ASSERT_EQ(run.output.sent.size(), 1);  // 40 items without logo: the PDF only
    EXPECT_EQ(run.output.sent.first().job.pdfFile, davPdfFile(QStringLiteral("5040")));
    EXPECT_EQ(run.dm->marker(), QStringLiteral("775"));

    const QString copy = run.folder + QStringLiteral("/DAV 5040.PDF");
    ASSERT_NE(readFile(copy), QByteArray("old"));  // the older file was replaced
    EXPECT_EQ(run.shell.opened, QStringList({run.folder}));

    const QString text = pdfText(copy);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_GT(text.count(QLatin1Char('\f')), 1) << "more than one page";
    // Items in entry order, across pages.
    qsizetype at = 0;
    for (int i = 1; i <= 40; ++i) {
        const qsizetype next = text.indexOf(QStringLiteral("#%1").arg(i, 2, 10, QLatin1Char('0')), at);
        ASSERT_GE(next, 0) << "item " << i;
        at = next;
    }
    // Installments 1/26 to 26/26 in due-date order, each once.
    QDate previous;
    at = 0;
    for (int k = 1; k <= 26; ++k) {
        const QRegularExpression line(QStringLiteral("%1/26\\s+(\\d\\d/\\d\\d/\\d{4})\\s+(\\S+)").arg(k));
        const QRegularExpressionMatch m = line.match(text, at);
        ASSERT_TRUE(m.hasMatch()) << "installment " << k;
        const QDate due = QDate::fromString(m.captured(1), QStringLiteral("dd/MM/yyyy"));
        EXPECT_TRUE(!previous.isValid() || due > previous) << "installment " << k;
        EXPECT_EQ(m.captured(2), QStringLiteral("%1,00").arg(9 + k));
        previous = due;
        at = m.capturedEnd();
        EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\b%1/26\\b").arg(k))), 2)  // two copies
            << "installment " << k;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Total da DAV:")));
    EXPECT_TRUE(text.contains(QStringLiteral("ENTRADA EM DINHEIRO - À VISTA")));
    const double total = run.inst.scalar(QStringLiteral("select VALORVENDA - DESCONTO from MOV where NUMERO = 5040")).toDouble();
    EXPECT_TRUE(text.contains(QStringLiteral("Total da DAV: ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(total, 'f', 2)))
        << text.toStdString();
}

// The page layouts and the summary print alike: an unknown number stops
// with the message, prints nothing and leaves the form open for another.
TEST_F(DavPrintTest, UnknownDavStopsWithAMessageAndPrintsNothing)
{
    for (const char* summary : {"NAO", "SIM"}) {
        run.inst.setSwitch(QStringLiteral("QUOTEPRINT_RESUMHF"), QString::fromLatin1(summary));
        for (const char* dav : {"987654", "12a", ""}) {
            run.dialogs.shown.clear();
            EXPECT_EQ(run.print(QString::fromLatin1(dav), true, false), PrintOutcome::KeepOpen) << summary << " " << dav;
            EXPECT_EQ(run.dialogs.shown, QStringList({QStringLiteral("error: DAV %1 não encontrado, VERIFIQUE!").arg(
                                             QString::fromLatin1(dav))}))
                << summary << " " << dav;
            EXPECT_TRUE(run.output.sent.isEmpty()) << summary << " " << dav;
        }
    }
}

TEST_F(DavPrintTest, LogoLayoutPrintsThenDoublePdf)
{
    const QString logo = run.inst.root() + QStringLiteral("/c/VEXA/logo.jpg");
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QDir().mkpath(QFileInfo(logo).absolutePath());
    ASSERT_TRUE(image.save(logo, "JPG"));
    run.inst.sql(QStringLiteral("update EMPRESA set NFE_LOGOMARCA = 'C:\\VEXA\\logo.jpg'"));
    run.inst.setSwitch(QStringLiteral("RAV_IMP_LOGO"), QStringLiteral("SIM"));
    run.folder = run.inst.dir();

    ASSERT_EQ(run.print(QStringLiteral("5014"), true, true), PrintOutcome::Done);
    ASSERT_EQ(run.output.sent.size(), 2);
    const report::Document printed = run.output.sent.at(0).document;
    EXPECT_EQ(run.output.sent.at(0).job.destination, report::Destination::Preview);
    EXPECT_EQ(run.output.sent.at(0).job.title, QStringLiteral("Impressão da DAV"));
    EXPECT_EQ(printed.pages.first().images().size(), 1);
    EXPECT_FALSE(printed.textStrings().contains(QStringLiteral("Empório São João")));
    EXPECT_EQ(run.output.sent.at(1).job.destination, report::Destination::Pdf);
    EXPECT_EQ(run.dm->marker(), QStringLiteral("775"));
}

TEST_F(DavPrintTest, CancelledFolderWritesNothingAndGoesOnToTheNotes)
{
    run.inst.sql(QStringLiteral("update EMPRESA set IMPRIMIRCUPOMPARCELAS = 'SIM'"));
    run.folder.clear();
    EXPECT_EQ(run.print(QStringLiteral("5001"), true, true), PrintOutcome::Done);
    ASSERT_EQ(run.output.sent.size(), 1);
    EXPECT_EQ(run.output.sent.first().job.title, QStringLiteral("Promissoria"));
    EXPECT_EQ(run.output.sent.first().document.pages.size(), 3);
    EXPECT_FALSE(QFile::exists(davPdfFile(QStringLiteral("5001"))));
}

TEST_F(DavPrintTest, PromissoryNotePageReadsBackCellByCell)
{
    run.inst.sql(QStringLiteral("update EMPRESA set IMPRIMIRCUPOMPARCELAS = 'SIM'"));
    DavData dav;
    firebird::Transaction transaction = run.dm->start(TDM::Trans::TransactionVEXA);
    DavLoader loader(transaction, run.dialogs, [](const QString&) {}, [](const QString&) { return false; });
    loader.loadHeader(5001, dav);
    loader.loadDetail(5001, dav);
    ASSERT_TRUE(run.dialogs.shown.isEmpty()) << run.dialogs.shown.join('\n').toStdString();

    report::TextReport notes(promissoriaSetup());
    Parcelas_MeiaFolha(notes, dav.data, run.dm->company());
    ASSERT_EQ(notes.pageCount(), 3);  // one note per installment, no empty page after the last
    const QStringList expected = {
        "Empório São João",
        "",
        QString(80, QLatin1Char('=')),
        "Rua Vergueiro",
        "Vila Mariana, São Paulo, SP, (11) 3456-7890",
        QString(80, QLatin1Char('-')),
        "Nº DOC.: 5001      Data...: 10/02/2026",
        "Func...: 2",
        "Cliente: 1-ANA BEATRIZ CONCEIÇÃO",
        "CPF....: 123.456.789-09",
        QString(78, QLatin1Char('-')),
        "",
        "Aos 12 de Março de 2026, pagarei  por  esta única",
        "via de NOTA PROMISSRORIA a Comércio São João Ltda",
        "CNPJ:12.345.678/0001-95 ou a sua ordem a quantia de 1.234,50",
        "UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA CENTAVOS",
        "",
        "",
        "",
        QString(15, QLatin1Char(' ')) + QString(50, QLatin1Char('-')),
        "                     Assinatura do Cliente Responsavel",
        "                       Obrigado pela Preferencia!",
        "                               Volte Sempre!",
    };
    for (int line = 1; line <= 32; ++line)
        EXPECT_EQ(notes.lineText(1, line), line <= expected.size() ? expected.at(line - 1) : QString())
            << "line " << line;
    EXPECT_TRUE(notes.styleAt(1, 9, 1).bold);
    EXPECT_FALSE(notes.styleAt(1, 10, 1).bold);
    EXPECT_EQ(notes.lineText(3, 15), QStringLiteral("CNPJ:12.345.678/0001-95 ou a sua ordem a quantia de 2,50"));
    EXPECT_EQ(notes.lineText(3, 16), QStringLiteral("DOIS REAIS E CINQUENTA CENTAVOS"));
}

QStringList sentTitles(const report::RecordingOutput& output)
{
    QStringList titles;
    for (const auto& sent : output.sent)
        titles << sent.job.title;
    return titles;
}

// An installment without a due date: its note leaves the date blank to be
// written by hand, the other notes and the delivery sheet print as always.
TEST_F(DavPrintTest, InstallmentWithoutDateGetsABlankDateAndThePrintGoesOn)
{
    run.inst.sql(QStringLiteral("update EMPRESA set IMPRIMIRCUPOMPARCELAS = 'SIM'"));
    run.inst.sql(QStringLiteral("update PARCELAS set DATA = null where NREG = 50002"));
    run.inst.sql(QStringLiteral("update MOV set ENTREGAR = 'S' where NUMERO = 5001"));
    run.inst.setSwitch(QStringLiteral("DAV_IMP_ENTREGA"), QStringLiteral("SIM"));

    ASSERT_EQ(run.print(QStringLiteral("5001"), true, false), PrintOutcome::Done)
        << run.dialogs.shown.join('\n').toStdString();
    EXPECT_TRUE(run.dialogs.shown.isEmpty()) << run.dialogs.shown.join('\n').toStdString();
    EXPECT_EQ(sentTitles(run.output), QStringList({"Impressão da DAV", "Promissoria", "Impressão da DAV"}));
    ASSERT_EQ(run.output.sent.size(), 3);

    // The notes as the printer gets them: one page each, the undated one with
    // a blank for the date and its amount in full.
    const report::Document notes = run.output.sent.at(1).document;
    ASSERT_EQ(notes.pages.size(), 3);
    QStringList dates;
    for (const report::Page& page : notes.pages) {
        const QStringList lines = page.textStrings();
        const auto find = [&lines](const QString& start) {
            for (const QString& line : lines) {
                if (line.startsWith(start))
                    return line;
            }
            return QString();
        };
        dates << find(QStringLiteral("Aos "));
        if (find(QStringLiteral("CNPJ:")).endsWith(QStringLiteral(" 100,00"))) {
            EXPECT_EQ(find(QStringLiteral("CEM")), QStringLiteral("CEM REAIS"));
        }
    }
    EXPECT_EQ(dates, QStringList({"Aos ____ de ______________ de ______, pagarei  por  esta única",
                                  "Aos 12 de Março de 2026, pagarei  por  esta única",
                                  "Aos 11 de Maio de 2026, pagarei  por  esta única"}));
    // The layout's installment lines show the undated one with its amount.
    EXPECT_TRUE(run.output.sent.at(0).document.textStrings().contains(QStringLiteral("100,00")));
}

// A weighed item reads as weighed on the page and on the summary print, so
// that quantity times unit price gives the line total.
TEST_F(DavPrintTest, WeighedItemPrintsItsQuantityAndPriceAsStored)
{
    run.inst.sql(QStringLiteral("update MOVPROD set QTDEMOV = 0.325, VALORUNIT = 27.9, VALORTOTAL = 9.0675 "
                                "where CODLANC = 50001"));
    run.inst.sql(QStringLiteral("update MOVPROD set QTDEMOV = 2, VALORUNIT = 3.4567, VALORTOTAL = 6.9134 "
                                "where CODLANC = 50002"));
    for (const char* summary : {"NAO", "SIM"}) {
        run.inst.setSwitch(QStringLiteral("QUOTEPRINT_RESUMHF"), QString::fromLatin1(summary));
        run.output.sent.clear();
        for (const char* dav : {"5001", "5014"}) {
            ASSERT_EQ(run.print(QString::fromLatin1(dav), true, false), PrintOutcome::Done) << summary;
            const QStringList texts = run.output.sent.first().document.textStrings();
            run.output.sent.clear();
            const QStringList expected = QString::fromLatin1(dav) == QLatin1String("5001")
                                             ? QStringList({"0,325", "27,90", "9,07"})
                                             : QStringList({"2,00", "3,4567", "6,91"});
            for (const QString& text : expected)
                EXPECT_TRUE(texts.contains(text)) << summary << " " << dav << " " << text.toStdString();
        }
    }
    EXPECT_TRUE(run.dialogs.shown.isEmpty()) << run.dialogs.shown.join('\n').toStdString();
}

// Eighty installments: the summary print and the page layout run on over
// as many pages as they need; every text stays inside the paper and the
// closing lines follow the last installment.
TEST_F(DavPrintTest, EightyInstallmentsContinueOnNewPages)
{
    run.inst.sql(QStringLiteral("delete from PARCELAS where NDAV = 5001"));
    run.inst.sql(QStringLiteral("execute block as declare i integer = 1; begin "
                                "while (i <= 80) do begin "
                                "insert into PARCELAS (NREG, NDAV, DATA, VALOR) "
                                "values (60000 + :i, 5001, dateadd(:i month to date '2026-03-01'), 100 + :i); "
                                "i = i + 1; end end"));
    const struct {
        const char* summary;
        const char* closing;  // the last text of the print
        const char* installment;  // how the 80th installment reads
    } cases[] = {
        {"SIM", "É VEDADA A AUTENTICACAO DESTE DOCUMENTO ", "01/11/2032   180,00"},
        {"NAO", "ANA BEATRIZ CONCEIÇÃO", "01/11/2032"},
    };
    for (const auto& c : cases) {
        run.inst.setSwitch(QStringLiteral("QUOTEPRINT_RESUMHF"), QString::fromLatin1(c.summary));
        run.output.sent.clear();
        ASSERT_EQ(run.print(QStringLiteral("5001"), true, false), PrintOutcome::Done) << c.summary;
        ASSERT_FALSE(run.output.sent.isEmpty());
        const report::Document doc = run.output.sent.first().document;
        EXPECT_GT(doc.pages.size(), 1) << c.summary;
        const QRectF paper = doc.page.contentRect().adjusted(-0.01, -0.01, 0.01, 0.01);
        for (int p = 0; p < doc.pages.size(); ++p) {
            for (const report::TextItem& text : doc.pages[p].texts()) {
                if (!text.text.trimmed().isEmpty()) {
                    EXPECT_TRUE(paper.contains(text.rect)) << c.summary << " page " << p + 1 << ": " << text.text.toStdString();
                }
            }
        }
        const report::Page& last = doc.pages.last();
        const std::optional<report::TextItem> lastInstallment = last.findText(QString::fromUtf8(c.installment));
        ASSERT_TRUE(lastInstallment) << c.summary;
        ASSERT_FALSE(last.texts().isEmpty());
        EXPECT_EQ(last.texts().last().text, QString::fromUtf8(c.closing)) << c.summary;
        EXPECT_GT(last.texts().last().rect.top(), lastInstallment->rect.top()) << c.summary;
        // Every installment once, from 101,00 to 180,00.
        const QStringList texts = doc.textStrings();
        for (int k = 1; k <= 80; ++k) {
            const QString amount = QStringLiteral("%1,00").arg(100 + k);
            EXPECT_EQ(texts.filter(QRegularExpression(QStringLiteral("(^|\\s)%1$").arg(amount))).size(), 1)
                << c.summary << " " << amount.toStdString();
        }
    }
}

// The company a DAV's header and its promissory notes name. Only with both
// MULTEMP_DB and DAV_NOME_FANTASIA does the salesperson's company of
// MULTIEMP head the DAV (EMPRESA when the salesperson has none); otherwise
// EMPRESA by its trade name, except that the RvSystem2 layouts name it by its
// legal name unless the shop asks for trade names.
TEST_F(DavPrintTest, CompanyOfTheHeaderFollowsBothSwitches)
{
    run.inst.sql(QStringLiteral("update MULTIEMP set NOME = 'Matriz Primeira Ltda', NOMEFANTASIA = 'Matriz Primeira' "
                                "where CODIGO = 1"));
    run.inst.sql(QStringLiteral("insert into MULTIEMP (CODIGO, NOME, NOMEFANTASIA, CPF_CGC) "
                                "values (2, 'Filial Centro Ltda', 'Loja Centro', '98.765.432/0001-10')"));
    run.inst.sql(QStringLiteral("update EMPRESA set IMPRIMIRCUPOMPARCELAS = 'SIM'"));
    const QStringList names = {"Empório São João", "Comércio São João Ltda", "Matriz Primeira", "Matriz Primeira Ltda",
                               "Loja Centro", "Filial Centro Ltda"};
    const struct {
        const char* multemp;
        const char* fantasia;
        bool rvSystem2;          // RvProject_Duplo_Logo, else RvProjectDavSimples
        bool salespersonCompany;  // FUNCION.ID_MULTEMP = 2, else null
        const char* name;        // on the DAV and on its notes
        const char* notes;
    } cases[] = {
        {"NAO", "NAO", false, true, "Empório São João", "Empório São João"},
        {"NAO", "NAO", true, true, "Comércio São João Ltda", "Empório São João"},
        {"NAO", "SIM", false, true, "Empório São João", "Empório São João"},
        {"NAO", "SIM", true, true, "Empório São João", "Empório São João"},
        {"SIM", "NAO", false, true, "Empório São João", "Empório São João"},
        {"SIM", "NAO", true, true, "Comércio São João Ltda", "Empório São João"},
        {"SIM", "SIM", false, true, "Loja Centro", "Loja Centro"},
        {"SIM", "SIM", true, true, "Loja Centro", "Loja Centro"},
        {"SIM", "SIM", false, false, "Empório São João", "Empório São João"},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.multemp) + "/" + c.fantasia + (c.rvSystem2 ? "/RvSystem2" : "")
                                  + (c.salespersonCompany ? "" : "/sem empresa");
        run.inst.setSwitch(QStringLiteral("MULTEMP_DB"), QString::fromLatin1(c.multemp));
        run.inst.setSwitch(QStringLiteral("DAV_NOME_FANTASIA"), QString::fromLatin1(c.fantasia));
        run.inst.setSwitch(QStringLiteral("RAV_IMP_LOGO"), c.rvSystem2 ? QStringLiteral("SIM") : QStringLiteral("NAO"));
        run.inst.sql(QStringLiteral("update FUNCION set ID_MULTEMP = :ID where CODIGO = 2"),
                     {{QStringLiteral("ID"), c.salespersonCompany ? QVariant(2) : QVariant()}});
        run.output.sent.clear();
        ASSERT_EQ(run.print(QStringLiteral("5001"), !c.rvSystem2, false), PrintOutcome::Done) << label;
        EXPECT_EQ(sentTitles(run.output), QStringList({"Impressão da DAV", "Promissoria"})) << label;
        ASSERT_EQ(run.output.sent.size(), 2) << label;
        const QString name = QString::fromUtf8(c.name);
        const QString notes = QString::fromUtf8(c.notes);
        for (const QString& other : names) {
            EXPECT_EQ(run.output.sent.at(0).document.pages.first().findText(other).has_value(), other == name)
                << label << ": " << other.toStdString();
            EXPECT_EQ(run.output.sent.at(1).document.pages.first().findText(other).has_value(), other == notes)
                << label << ": " << other.toStdString();
        }
        if (name == QLatin1String("Loja Centro")) {
            const QStringList texts = run.output.sent.at(0).document.textStrings();
            EXPECT_TRUE(texts.filter(QStringLiteral("98.765.432/0001-10")).size() > 0) << label;
        }
    }
    EXPECT_TRUE(run.dialogs.shown.isEmpty()) << run.dialogs.shown.join('\n').toStdString();
}

TEST_F(DavPrintTest, SummaryPrintGoesStraightToThePrinter)
{
    run.inst.setSwitch(QStringLiteral("QUOTEPRINT_RESUMHF"), QStringLiteral("SIM"));
    ASSERT_EQ(run.print(QStringLiteral("5001"), false, true), PrintOutcome::Done);
    ASSERT_EQ(run.output.sent.size(), 1);
    const report::Job job = run.output.sent.first().job;
    EXPECT_EQ(job.destination, report::Destination::Printer);
    EXPECT_EQ(job.title, QStringLiteral("Impressão"));
    const QStringList texts = run.output.sent.first().document.textStrings();
    EXPECT_TRUE(texts.contains(QStringLiteral("Comércio São João Ltda")));  // legal name without DAV_NOME_FANTASIA
    // The installment lines keep the three blanks between date and amount.
    EXPECT_TRUE(texts.contains(QStringLiteral("12/03/2026   1.234,50"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("DESC.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("CREDIÁRIO - 30/60/90 DIAS")));
    EXPECT_TRUE(texts.contains(QStringLiteral("NÃO É DOCUMENTO FISCAL NÃO É VÁLIDO COMO RECIBO")));
    EXPECT_FALSE(QFile::exists(davPdfFile(QStringLiteral("5001"))));
}

// A file is replaced only by a write that completes: a writer that fails or
// throws half-way leaves the older file, and nothing else, in the folder.
TEST(DavPdfFile, OlderFileStaysUnlessTheNewOneIsComplete)
{
    struct Writer {
        const char* name;
        std::function<QString(QIODevice&)> write;
        QByteArray content;  // what the file holds afterwards
        const char* result;  // replaceFile's answer, or what it let through
    };
    const Writer writers[] = {
        {"completes", [](QIODevice& out) { out.write("new"); return QString(); }, "new", ""},
        {"fails", [](QIODevice& out) { out.write("par"); return QStringLiteral("disco cheio"); }, "old", "disco cheio"},
        {"throws", [](QIODevice& out) -> QString { out.write("par"); throw std::runtime_error("falhou"); }, "old",
         "falhou"},
    };
    for (const Writer& w : writers) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("DAV 5040.PDF"));
        writeFile(file, "old");
        QString result;
        try {
            result = report::replaceFile(file, w.write);
        } catch (const std::runtime_error& e) {
            result = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(readFile(file), w.content) << w.name;
        EXPECT_EQ(result, QString::fromUtf8(w.result)) << w.name;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"DAV 5040.PDF"})) << w.name;
    }

    QTemporaryDir dir;
    const QString absent = dir.filePath(QStringLiteral("novo.pdf"));
    EXPECT_EQ(report::replaceFile(absent, [](QIODevice&) { return QStringLiteral("falhou"); }), QStringLiteral("falhou"));
    EXPECT_FALSE(QFile::exists(absent));
    EXPECT_NE(report::replaceWithCopy(dir.filePath(QStringLiteral("nenhum.pdf")), absent), QString());
    EXPECT_FALSE(QFile::exists(absent));
}

// The user may pick VEXA's own DAV_PDF folder, however the picker spells it:
// the copy is then the PDF itself, which stays where the print put it.
TEST_F(DavPrintTest, PdfFolderItselfAsTheTargetKeepsThePdf)
{
    const QString pdfFolder = QFileInfo(davPdfFile(QStringLiteral("5014"))).absolutePath();
    for (const QString& folder : {pdfFolder, pdfFolder + QStringLiteral("/"), pdfFolder + QStringLiteral("/./")}) {
        run.folder = folder;
        run.dialogs.shown.clear();
        run.shell.opened.clear();
        QFile::remove(davPdfFile(QStringLiteral("5014")));
        EXPECT_EQ(run.print(QStringLiteral("5014"), false, true), PrintOutcome::Done) << folder.toStdString();
        EXPECT_TRUE(run.dialogs.shown.isEmpty()) << run.dialogs.shown.join('\n').toStdString();
        EXPECT_TRUE(readFile(davPdfFile(QStringLiteral("5014"))).startsWith("%PDF")) << folder.toStdString();
        EXPECT_TRUE(pdfText(davPdfFile(QStringLiteral("5014"))).contains(QStringLiteral("#14"))) << folder.toStdString();
        EXPECT_EQ(QDir(pdfFolder).entryList(QDir::Files | QDir::Hidden), QStringList({"DAV 5014.PDF"}));
        EXPECT_EQ(run.shell.opened, QStringList({folder}));
    }
}

// The DAV's PDF and the user's copy of it: a PDF that cannot be made leaves
// both older files as they were and says so; the next print replaces both.
TEST_F(DavPrintTest, PdfThatCannotBeWrittenKeepsTheOlderOnes)
{
    run.folder = run.inst.dir() + QStringLiteral("/escolhida");
    QDir().mkpath(run.folder);
    const QString pdf = davPdfFile(QStringLiteral("5040"));
    const QString copy = run.folder + QStringLiteral("/DAV 5040.PDF");
    QDir().mkpath(QFileInfo(pdf).absolutePath());
    writeFile(pdf, "old");
    writeFile(copy, "old copy");

    // The printer cannot make its own file: the temporary folder is a plain
    // file (a folder without rights would not stop a test run as root).
    const QString notAFolder = writeFile(run.inst.dir() + QStringLiteral("/not-a-folder"), "x");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(notAFolder));
    const PrintOutcome failed = run.print(QStringLiteral("5040"), false, true);
    if (savedTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmp);

    EXPECT_EQ(failed, PrintOutcome::KeepOpen);
    ASSERT_EQ(run.dialogs.shown.size(), 1);
    EXPECT_TRUE(run.dialogs.shown.first().startsWith(QStringLiteral("error: Erro ao gerar arquivo PDF: \n\n")))
        << run.dialogs.shown.first().toStdString();
    EXPECT_EQ(readFile(pdf), QByteArray("old"));
    EXPECT_EQ(readFile(copy), QByteArray("old copy"));

    run.dialogs.shown.clear();
    ASSERT_EQ(run.print(QStringLiteral("5040"), false, true), PrintOutcome::Done)
        << run.dialogs.shown.join('\n').toStdString();
    EXPECT_TRUE(readFile(pdf).startsWith("%PDF"));
    EXPECT_EQ(readFile(copy), readFile(pdf));
    EXPECT_EQ(QDir(run.folder).entryList(QDir::Files | QDir::Hidden), QStringList({"DAV 5040.PDF"}));
}

}  // namespace

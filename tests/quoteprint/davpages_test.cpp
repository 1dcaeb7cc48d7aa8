// Every DAV layout printed through the print path for the fixture DAVs, the
// pages checked for texts that run into each other or off the paper. With
// QUOTEPRINT_PDF_DIR set, each printed document is also written there as a
// PDF, to look at the layouts (pdftoppm -png turns the pages into pictures).
#include "davprint.h"
#include "quoteprintdb.h"
#include "reportoutput.h"
#include "scripteddialogs.h"
#include "shell.h"
#include "TDM.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include <functional>

using namespace platform;
using namespace quoteprint;

namespace {

struct PrintCase {
    const char* name;
    const char* dav;
    bool simples;
    bool pdf;
    const char* switchesOn;  // blank-separated CONFTELA switches set to "SIM"
    bool logoFile;           // EMPRESA.NFE_LOGOMARCA names a JPEG
    const char* layouts;     // what the run prints, blank-separated titles
};

void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

// Two texts of a page run into each other when they share more than a
// sliver: a text's box is a whole font line high, so the boxes of lines set
// close together touch a little without the characters meeting.
bool overlap(const report::TextItem& a, const report::TextItem& b)
{
    const QRectF both = a.rect.intersected(b.rect);
    return both.width() > 0.3 && both.height() > 0.4 * qMin(a.rect.height(), b.rect.height());
}

QStringList pageFaults(const report::Document& doc)
{
    QStringList faults;
    const QRectF paper(QPointF(0, 0), doc.page.size);
    for (int p = 0; p < doc.pages.size(); ++p) {
        QList<report::TextItem> texts = doc.pages[p].texts();
        texts.removeIf([](const report::TextItem& t) { return t.text.trimmed().isEmpty(); });
        for (int i = 0; i < texts.size(); ++i) {
            if (!paper.contains(texts[i].rect))
                faults << QStringLiteral("página %1: fora do papel: %2").arg(p + 1).arg(texts[i].text);
            for (int j = i + 1; j < texts.size(); ++j) {
                if (overlap(texts[i], texts[j]))
                    faults << QStringLiteral("página %1: \"%2\" sobre \"%3\"").arg(p + 1).arg(texts[i].text, texts[j].text);
            }
        }
    }
    return faults;
}

// Words "prefix1 prefix2 ..." filling a column of that size.
QString words(const char* prefix, int size)
{
    QString text;
    for (int i = 1;; ++i) {
        const QString word = QString::fromLatin1(prefix) + QString::number(i);
        if (text.size() + 1 + word.size() > size)
            return text;
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
}

// Every text column the layouts print, filled to its size with words, per
// table and column.
struct LongText {
    const char* table;
    const char* column;
    const char* prefix;
    int size;
};
const LongText kLongTexts[] = {
    {"MOV", "OBS", "obsa", 200},           {"MOV", "OBS1", "obsb", 200},
    {"CLIENTES", "NOME", "cli", 100},      {"CLIENTES", "APELIDO", "apel", 60},
    {"CLIENTES", "RAZSOCIAL", "raz", 100}, {"CLIENTES", "ENDERECO", "rua", 100},
    {"CLIENTES", "BAIRRO", "bai", 40},     {"CLIENTES", "CIDADE", "cid", 60},
    {"CLIENTES", "REFRESID", "refr", 100}, {"FUNCION", "NOME", "vend", 60},
    {"MOVPROD", "DESCRICAO", "prod", 100}, {"MOVPROD", "LOTE", "lot", 20},
    {"PRODUTO", "REF", "ref", 10},         {"EMPRESA", "NOMEFANTASIA", "fant", 60},
    {"EMPRESA", "ENDERECO", "emprua", 60}, {"EMPRESA", "DAV_OBS1_RAV", "notaa", 120},
    {"EMPRESA", "DAV_OBS2_RAV", "notab", 120}, {"EMPRESA", "DAV_TERMO_L1", "termoa", 200},
    {"EMPRESA", "DAV_TERMO_L2", "termob", 200},
};

// Texts of a document that lost words: each word of a long text shows as
// often as the text's first word (a text cut at its end, its start or both
// loses some); the texts named in mustShow show at least once.
QStringList lostWords(const report::Document& doc, const QStringList& mustShow)
{
    const QString all = doc.textStrings().join(QLatin1Char(' '));
    const auto count = [&all](const QString& word) {
        return all.count(QRegularExpression(QStringLiteral("\\b%1\\b").arg(word)));
    };
    QStringList lost;
    for (const LongText& t : kLongTexts) {
        const QString column = QString::fromLatin1(t.column);
        const QStringList text = words(t.prefix, t.size).split(QLatin1Char(' '));
        const qsizetype shown = count(text.first());
        if (mustShow.contains(QString::fromLatin1(t.table) + QLatin1Char('.') + column) && shown == 0)
            lost << QStringLiteral("%1.%2 não aparece").arg(QString::fromLatin1(t.table), column);
        for (const QString& word : text) {
            if (count(word) != shown)
                lost << QStringLiteral("%1.%2: \"%3\" aparece %4 vezes, \"%5\" %6")
                            .arg(QString::fromLatin1(t.table), column, word)
                            .arg(count(word))
                            .arg(text.first())
                            .arg(shown);
        }
    }
    return lost;
}

struct Printed {
    PrintOutcome outcome = PrintOutcome::KeepOpen;
    QStringList shown;
    QList<report::RecordingOutput::Sent> sent;
};

// Prints the case through the print path; setUp changes the rows first.
Printed printCase(const PrintCase& c, const std::function<void(QuoteprintInstallation&)>& setUp = {})
{
    QuoteprintInstallation inst;
    for (const QString& name : QString::fromLatin1(c.switchesOn).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        inst.setSwitch(name, QStringLiteral("SIM"));
    inst.setSwitch(QStringLiteral("DAV_IMP_ENTREGA"), QStringLiteral("SIM"));
    inst.sql(QStringLiteral("update EMPRESA set IMPRIMIRCUPOMPARCELAS = 'SIM'"));
    if (c.logoFile) {
        QImage logo(300, 160, QImage::Format_RGB32);
        logo.fill(QColor(30, 90, 160));
        EXPECT_TRUE(logo.save(writeFile(inst.root() + QStringLiteral("/c/VEXA/logo.jpg"), {}), "JPG"));
        inst.sql(QStringLiteral("update EMPRESA set NFE_LOGOMARCA = 'C:\\VEXA\\logo.jpg'"));
    }
    if (setUp)
        setUp(inst);

    ScriptedDialogs dialogs;
    report::RecordingOutput output;
    RecordingShell shell;
    TDM dm(dialogs);
    Printed printed;
    if (dm.create({}, QStringLiteral("/nonexistent/quoteprint")) != TDM::Start::Ready
        || !dm.connectVexa(QuoteprintInstallation::windowsPath())) {
        ADD_FAILURE() << "quoteprint did not start: " << dialogs.shown.join('\n').toStdString();
        return printed;
    }
    PrintServices services{
        .dialogs = dialogs,
        .output = output,
        .shell = shell,
        .chooseFolder = [&inst] { return inst.dir(); },
        .chooseOutput = [](const QString& title) { return std::optional<report::Job>(report::Job{.destination = report::Destination::Preview, .title = title}); },
    };
    printed.outcome = printDav(dm, {QString::fromLatin1(c.dav), c.simples, c.pdf}, services);
    dm.disconnectVexa();
    printed.shown = dialogs.shown;
    printed.sent = output.sent;
    return printed;
}

// Checks the pages of every document printed and what the run printed;
// with QUOTEPRINT_PDF_DIR set writes them there too.
void checkPrinted(const PrintCase& c, const Printed& printed, const QString& variant)
{
    EXPECT_EQ(printed.outcome, PrintOutcome::Done);
    EXPECT_TRUE(printed.shown.isEmpty()) << printed.shown.join('\n').toStdString();
    QStringList titles;
    const QString folder = qEnvironmentVariable("QUOTEPRINT_PDF_DIR");
    for (int i = 0; i < printed.sent.size(); ++i) {
        const report::Document& doc = printed.sent[i].document;
        titles << printed.sent[i].job.title;
        EXPECT_EQ(pageFaults(doc).join(QLatin1Char('\n')).toStdString(), "") << printed.sent[i].job.title.toStdString();
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            const QString file = QStringLiteral("%1/%2%3-%4.pdf").arg(folder, QString::fromLatin1(c.name), variant).arg(i + 1);
            EXPECT_EQ(report::writePdf(doc, file), QString());
        }
    }
    EXPECT_EQ(titles.join(QLatin1Char('+')).toStdString(), c.layouts);
}

class DavPages : public ::testing::TestWithParam<PrintCase> {};

TEST_P(DavPages, PrintWithoutOverlapsInsideThePaper)
{
    checkPrinted(GetParam(), printCase(GetParam()), {});
}

// Every text column at its full size: the layouts wrap what does not fit
// on a line, and no word is lost, nothing runs into another text.
TEST_P(DavPages, LongTextsWrapAndNoWordIsLost)
{
    const Printed printed = printCase(GetParam(), [](QuoteprintInstallation& inst) {
        for (const LongText& t : kLongTexts)
            inst.sql(QStringLiteral("update %1 set %2 = :TEXTO").arg(QString::fromLatin1(t.table), QString::fromLatin1(t.column)),
                     {{QStringLiteral("TEXTO"), words(t.prefix, t.size)}});
    });
    checkPrinted(GetParam(), printed, QStringLiteral("-longos"));
    ASSERT_FALSE(printed.sent.isEmpty());
    const QStringList mustShow = {"MOV.OBS", "MOV.OBS1", "CLIENTES.NOME", "MOVPROD.DESCRICAO"};
    for (const auto& sent : printed.sent) {
        const bool davPrint = &sent == &printed.sent.first();
        EXPECT_EQ(lostWords(sent.document, davPrint ? mustShow : QStringList()).join(QLatin1Char('\n')).toStdString(), "")
            << sent.job.title.toStdString();
    }
}

// Every layout at least once; the DAVs of 1, 14, 15 and 40 items.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DavPages,
    ::testing::Values(
        PrintCase{"simples_5001", "5001", true, false, "", false, "Impressão da DAV+Promissoria"},
        PrintCase{"simples_pdf_5001", "5001", true, true, "", false, "Impressão da DAV+Promissoria"},
        PrintCase{"dupla_5014", "5014", false, false, "", false, "Impressão da DAV"},
        PrintCase{"inteira_5040", "5040", false, false, "", false, "Impressão da DAV+Promissoria+Impressão da DAV"},
        PrintCase{"dupla_pdf_5040", "5040", false, true, "", false, "Impressão da DAV+Promissoria+Impressão da DAV"},
        PrintCase{"termo_simples_5014", "5014", true, false, "RAV_IMP_TERMO", false, "Impressão da DAV"},
        PrintCase{"termo_dupla_5001", "5001", false, false, "RAV_IMP_TERMO", false, "Impressão da DAV+Promissoria"},
        PrintCase{"termo_inteira_5015", "5015", true, false, "RAV_IMP_TERMO", false, "Impressão da DAV"},
        PrintCase{"zap_simples_5001", "5001", true, false, "DAV_TEL_ZAP", false, "Impressão da DAV+Promissoria"},
        PrintCase{"zap_dupla_5014", "5014", false, false, "DAV_TEL_ZAP", false, "Impressão da DAV"},
        PrintCase{"zap_inteira_5015", "5015", false, false, "DAV_TEL_ZAP", false, "Impressão da DAV"},
        PrintCase{"logo_simples_5001", "5001", true, false, "RAV_IMP_LOGO", true, "Impressão da DAV+Promissoria"},
        PrintCase{"logo_dupla_5014", "5014", false, false, "RAV_IMP_LOGO", true, "Impressão da DAV"},
        PrintCase{"logo_inteira_5040", "5040", false, false, "RAV_IMP_LOGO", true,
                  "Impressão da DAV+Promissoria+Impressão da DAV"},
        PrintCase{"hdr_simples_5014", "5014", true, false, "RAV_IMP_LOGO RAV_HDR_LOGO", true, "Impressão da DAV"},
        PrintCase{"hdr_dupla_5001", "5001", false, false, "RAV_IMP_LOGO RAV_HDR_LOGO", true,
                  "Impressão da DAV+Promissoria"},
        PrintCase{"hdr_inteira_5015", "5015", true, false, "RAV_IMP_LOGO RAV_HDR_LOGO", true, "Impressão da DAV"},
        PrintCase{"resumo_5040", "5040", true, false, "QUOTEPRINT_RESUMHF", false, "Impressão"}),
    [](const ::testing::TestParamInfo<PrintCase>& info) { return std::string(info.param.name); });

}  // namespace

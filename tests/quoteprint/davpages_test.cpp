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

class DavPages : public ::testing::TestWithParam<PrintCase> {};

TEST_P(DavPages, PrintWithoutOverlapsInsideThePaper)
{
    const PrintCase c = GetParam();
    QuoteprintInstallation inst;
    for (const QString& name : QString::fromLatin1(c.switchesOn).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        inst.setSwitch(name, QStringLiteral("SIM"));
    inst.setSwitch(QStringLiteral("DAV_IMP_ENTREGA"), QStringLiteral("SIM"));
    inst.sql(QStringLiteral("update EMPRESA set IMPRIMIRCUPOMPARCELAS = 'SIM'"));
    if (c.logoFile) {
        QImage logo(300, 160, QImage::Format_RGB32);
        logo.fill(QColor(30, 90, 160));
        ASSERT_TRUE(logo.save(writeFile(inst.root() + QStringLiteral("/c/VEXA/logo.jpg"), {}), "JPG"));
        inst.sql(QStringLiteral("update EMPRESA set NFE_LOGOMARCA = 'C:\\VEXA\\logo.jpg'"));
    }

    ScriptedDialogs dialogs;
    report::RecordingOutput output;
    RecordingShell shell;
    TDM dm(dialogs);
    ASSERT_EQ(dm.create({}, QStringLiteral("/nonexistent/quoteprint")), TDM::Start::Ready);
    ASSERT_TRUE(dm.connectVexa(QuoteprintInstallation::windowsPath()));
    PrintServices services{
        .dialogs = dialogs,
        .output = output,
        .shell = shell,
        .chooseFolder = [&inst] { return inst.dir(); },
        .chooseOutput = [](const QString& title) { return std::optional<report::Job>(report::Job{.destination = report::Destination::Preview, .title = title}); },
    };
    const PrintOutcome outcome = printDav(dm, {QString::fromLatin1(c.dav), c.simples, c.pdf}, services);
    dm.disconnectVexa();
    EXPECT_EQ(outcome, PrintOutcome::Done);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();

    QStringList titles;
    const QString folder = qEnvironmentVariable("QUOTEPRINT_PDF_DIR");
    for (int i = 0; i < output.sent.size(); ++i) {
        const report::Document& doc = output.sent[i].document;
        titles << output.sent[i].job.title;
        EXPECT_EQ(pageFaults(doc).join(QLatin1Char('\n')).toStdString(), "") << output.sent[i].job.title.toStdString();
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            const QString file = QStringLiteral("%1/%2-%3.pdf").arg(folder, QString::fromLatin1(c.name)).arg(i + 1);
            EXPECT_EQ(report::writePdf(doc, file), QString());
        }
    }
    EXPECT_EQ(titles.join(QLatin1Char('+')).toStdString(), c.layouts);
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

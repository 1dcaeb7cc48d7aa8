#include "layoutchoice.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

using namespace quoteprint;

namespace {

struct ChoiceCase {
    int items;
    bool simples;
    bool pdf;
    const char* switchesOn;  // blank-separated
    const char* printed;     // "" = nothing printed
    bool withImage;
    const char* pdfLayout;   // "" = no PDF
    const char* marker;
};

void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.items << (c.simples ? " simples" : " dupla") << (c.pdf ? " pdf" : "") << " [" << c.switchesOn << "]";
}

class LayoutChoiceTable : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(LayoutChoiceTable, ChoosesTheLayoutAndMarker)
{
    const ChoiceCase c = GetParam();
    const QSet<QString> on = [&] {
        const QStringList names = QString::fromLatin1(c.switchesOn).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return QSet<QString>(names.begin(), names.end());
    }();
    QStringList markers;
    const PrintPlan plan = chooseLayout({c.items, c.simples, c.pdf},
                                        [&](const QString& name) { return on.contains(name); },
                                        [&](const QString& marker) { markers << marker; });
    const QString label = QStringLiteral("%1 itens, %2, pdf %3, [%4]")
                              .arg(c.items)
                              .arg(c.simples ? QStringLiteral("simples") : QStringLiteral("dupla"))
                              .arg(c.pdf)
                              .arg(QString::fromLatin1(c.switchesOn));
    EXPECT_EQ(plan.printLayout, QString::fromLatin1(c.printed)) << label.toStdString();
    EXPECT_EQ(plan.withImage, c.withImage) << label.toStdString();
    EXPECT_EQ(plan.pdfLayout, QString::fromLatin1(c.pdfLayout)) << label.toStdString();
    EXPECT_EQ(plan.marker, QString::fromLatin1(c.marker)) << label.toStdString();
    ASSERT_FALSE(markers.isEmpty());
    EXPECT_EQ(markers.last(), plan.marker) << label.toStdString();
}

const char* kLogo = "RAV_IMP_LOGO";
const char* kLogoHdr = "RAV_IMP_LOGO RAV_HDR_LOGO";
const char* kAll = "RAV_IMP_LOGO RAV_HDR_LOGO RAV_IMP_TERMO DAV_TEL_ZAP";

INSTANTIATE_TEST_SUITE_P(
    FullPage, LayoutChoiceTable,
    ::testing::Values(
        ChoiceCase{15, true, false, kLogoHdr, "Inteira_via_hdr", true, "", "663"},
        ChoiceCase{40, false, true, kAll, "Inteira_via_hdr", true, "", "663"},
        ChoiceCase{15, false, false, kLogo, "RvPaginaInteira_LOGO", true, "", "663"},
        ChoiceCase{15, true, false, "RAV_IMP_TERMO DAV_TEL_ZAP", "rvprjctDav_Inteira_Termo", true, "", "655"},
        ChoiceCase{15, true, false, "DAV_TEL_ZAP", "WhatsApp_Inteira_Via", true, "", "655"},
        ChoiceCase{15, true, true, "", "", false, "RvProjectDavDupla", "655"},
        ChoiceCase{40, false, false, "", "RvPaginaInteira_", false, "", "655"},
        ChoiceCase{40, true, false, "RAV_HDR_LOGO", "RvPaginaInteira_", false, "", "655"}));

INSTANTIATE_TEST_SUITE_P(
    HalfPage, LayoutChoiceTable,
    ::testing::Values(
        ChoiceCase{14, true, false, kLogoHdr, "Simples_via_hdr", true, "", "726"},
        ChoiceCase{14, true, true, kLogo, "RvProject_Simples_Logo", true, "RvProjectDavDupla", "726"},
        ChoiceCase{1, false, false, kLogoHdr, "dupla_via_hdr", true, "", "720"},
        ChoiceCase{14, false, true, kLogo, "RvProject_Duplo_Logo", true, "RvProjectDavDupla", "720"},
        ChoiceCase{14, true, true, "RAV_IMP_TERMO", "", false, "RvProjectDavSimples", "763"},
        ChoiceCase{14, true, false, "RAV_IMP_TERMO DAV_TEL_ZAP", "rvprjctDavSimples_Termo", false, "", "717"},
        ChoiceCase{1, true, false, "DAV_TEL_ZAP", "WhatsApp_1_Via", true, "", "717"},
        ChoiceCase{1, true, false, "", "RvProjectDavSimples", false, "", "717"},
        ChoiceCase{14, false, true, "RAV_IMP_TERMO", "", false, "RvProjectDavDupla", "717"},
        ChoiceCase{14, false, false, "RAV_IMP_TERMO DAV_TEL_ZAP", "rvprjctDavDupla_Termo", false, "", "717"},
        ChoiceCase{14, false, false, "DAV_TEL_ZAP", "WhatsApp_2_Via", true, "", "717"},
        ChoiceCase{0, false, false, "", "RvProjectDavDupla", false, "", "717"}));

TEST(LayoutChoice, ReadsOnlyTheSwitchesItReaches)
{
    QStringList asked;
    const auto isOn = [&](const QString& name) {
        asked << name;
        return name == QLatin1String("RAV_IMP_LOGO");
    };
    chooseLayout({20, false, false}, isOn);
    EXPECT_EQ(asked, QStringList({"RAV_IMP_LOGO", "RAV_HDR_LOGO"}));

    asked.clear();
    chooseLayout({3, true, true}, [&](const QString& name) {
        asked << name;
        return false;
    });
    EXPECT_EQ(asked, QStringList({"RAV_IMP_LOGO"}));
}

TEST(LayoutChoice, HalfPageMarkersPassInOrder)
{
    QStringList markers;
    chooseLayout({5, true, false}, [](const QString& name) { return name == QLatin1String("RAV_IMP_LOGO"); },
                 [&](const QString& marker) { markers << marker; });
    EXPECT_EQ(markers, QStringList({"689", "717", "726"}));
}

}  // namespace

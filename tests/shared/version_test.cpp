#include "cps.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace shared;

namespace {

TEST(GetVersionApp, ReadsTheStampOfABuiltExecutable)
{
    EXPECT_EQ(GetVersionApp(QStringLiteral(VERSION_PROBE_PATH)), "21100");
    EXPECT_EQ(VersaoComPontos(GetVersionApp(QStringLiteral(VERSION_PROBE_PATH))), "2.1.1.00");
}

TEST(GetVersionApp, GivesTheFallbackWithoutAReadableVersion)
{
    QTemporaryDir dir;
    // This test program carries no stamp, only the reader's own marker text.
    EXPECT_EQ(GetVersionApp(QCoreApplication::applicationFilePath()), "1000");
    EXPECT_EQ(GetVersionApp(dir.filePath("nao-existe.exe")), "1000");
    EXPECT_EQ(GetVersionApp(dir.path()), "1000");

    struct Case { QByteArray bytes; const char* digits; };
    const Case cases[] = {
        {QByteArray("MZ\0\0VEXA-FILEVERSION:1.0.3.2;\0rest", 33), "1032"},
        {"VEXA-FILEVERSION:1.0.0.0;", "1000"},
        {"VEXA-FILEVERSION:10.20.300.4000;", "10203004000"},
        {"VEXA-FILEVERSION:;VEXA-FILEVERSION:3.2.1.0;", "3210"},
        {"VEXA-FILEVERSION:1.2.3;", "1000"},
        {"VEXA-FILEVERSION:1.2.3.70000;", "1000"},
        {"VEXA-FILEVERSION:1.2.3.x;", "1000"},
        {"VEXA-FILEVERSION:1.2.3.4", "1000"},
        {"no version at all", "1000"},
        {"", "1000"},
    };
    for (const Case& c : cases) {
        const QString path = writeFile(dir.filePath("programa.exe"), c.bytes);
        EXPECT_EQ(GetVersionApp(path), c.digits) << c.bytes.toStdString();
    }
}

TEST(VersaoComPontos, PutsADotAfterEachOfTheFirstThreeDigits)
{
    EXPECT_EQ(VersaoComPontos("1032"), "1.0.3.2");
    EXPECT_EQ(VersaoComPontos("1000"), "1.0.0.0");
    EXPECT_EQ(VersaoComPontos("1234"), "1.2.3.4");
    EXPECT_EQ(VersaoComPontos("10203004000"), "1.0.2.03004000");
}

TEST(RemoveAcentos, TableOfCases)
{
    struct Case { const char* texto; const char* esperado; };
    for (const Case c : {
             Case{"  Ação  ", "ACAo"},
             Case{"JOSÉ DA CONCEIÇÃO", "JOSÉ DA CONCEICÃO"},
             Case{"ÁGUA ÕES", "ÁGUA OES"},
             Case{"áâã íé ê óôõ úçÇÕ", "AAA IE E OOO UCCO"},
             Case{"abc 123 .,;-/", "abc 123 .,;-/"},
             Case{"Ãé", "ÃE"},
             Case{"\t ", ""},
             Case{"", ""},
         })
        EXPECT_EQ(RemoveAcentos(QString::fromUtf8(c.texto)), QString::fromUtf8(c.esperado)) << c.texto;
}

}  // namespace

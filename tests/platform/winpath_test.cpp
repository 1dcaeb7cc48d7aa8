#include "testenv.h"
#include "winpath.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace platform;

TEST(WinPath, MapsDrivesAndMatchesExistingNamesWithoutCase)
{
    TestInstallation inst;
    writeFile(inst.root() + "/c/Windows/CONF.INI", "[DADOS]\n");
    EXPECT_EQ(winpath::confIni(), inst.root() + "/c/Windows/CONF.INI");
    EXPECT_EQ(winpath::toLocal("C:\\WINDOWS\\Conf.ini"), inst.root() + "/c/Windows/CONF.INI");
    EXPECT_EQ(winpath::toLocal("d:/Sint/SINTEGRA.GDB"), inst.root() + "/d/Sint/SINTEGRA.GDB");
    EXPECT_EQ(winpath::toLocal("/var/lib/x.fdb"), "/var/lib/x.fdb");
}

TEST(WinPath, VexaProgramFolderIsTheProgramsFolderUnderBothNames)
{
    TestInstallation inst;
    QDir().mkpath(inst.appDir() + "/Dados");
    EXPECT_EQ(winpath::toLocal("C:\\Program Files\\Vexa\\dados"), inst.appDir() + "/Dados");
    EXPECT_EQ(winpath::toLocal("C:\\Arquivos de Programas\\VEXA\\DADOS"), inst.appDir() + "/Dados");
    EXPECT_EQ(winpath::inAppDir("dados"), inst.appDir() + "/Dados");
    EXPECT_EQ(winpath::inAppDir("Logs/fiscalbay.log"), inst.appDir() + "/Logs/fiscalbay.log");
}

TEST(WinPath, RecognisesWindowsPaths)
{
    EXPECT_TRUE(winpath::isWindowsPath("C:\\x"));
    EXPECT_TRUE(winpath::isWindowsPath("c:/x"));
    EXPECT_FALSE(winpath::isWindowsPath("127.0.0.1:C:\\x"));
    EXPECT_FALSE(winpath::isWindowsPath("/tmp/x"));
}

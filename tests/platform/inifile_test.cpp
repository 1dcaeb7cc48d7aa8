#include "inifile.h"
#include "testenv.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct IniTest : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("CONF.INI"));
};

TEST_F(IniTest, ReadsValuesTheWindowsWay)
{
    writeFile(path, "[dados]\r\n"
                    "Caminho_Dados = C:\\VEXA\\DADOS\\VEXA.GDB \r\n"
                    "Desconto=0,05\r\n"
                    "Quoted=\"  com aspas  \"\r\n"
                    "Single='x'\r\n"
                    "Empty=\r\n"
                    "Nome=Jo\xe3o\r\n"
                    "[OUTROS]\r\n"
                    "Caminho_Dados=outro\r\n");
    const IniFile ini(path);
    EXPECT_EQ(ini.readString("DADOS", "caminho_dados"), "C:\\VEXA\\DADOS\\VEXA.GDB");
    EXPECT_EQ(ini.readString("Dados", "DESCONTO"), "0,05");
    EXPECT_EQ(ini.readString("DADOS", "Quoted"), "  com aspas  ");
    EXPECT_EQ(ini.readString("DADOS", "Single"), "x");
    EXPECT_EQ(ini.readString("DADOS", "Empty", "padrão"), "");
    EXPECT_EQ(ini.readString("DADOS", "Nome"), QString::fromUtf8("João"));
    EXPECT_EQ(ini.readString("DADOS", "Missing", "padrão"), QString::fromUtf8("padrão"));
    EXPECT_EQ(ini.readString("NADA", "Caminho_Dados", "d"), "d");
    EXPECT_EQ(ini.readString("outros", "caminho_dados"), "outro");
    EXPECT_TRUE(ini.valueExists("dados", "EMPTY"));
    EXPECT_FALSE(ini.valueExists("dados", "Missing"));
    EXPECT_EQ(ini.readSection("DADOS").size(), 6);
}

TEST_F(IniTest, WriteChangesOnlyItsLine)
{
    writeFile(path, "; comentário do VEXA\r\n"
                    "[DADOS]\r\n"
                    "Caminho_Dados=C:\\VEXA\\VEXA.GDB\r\n"
                    "caminho_sintegra=antigo\r\n"
                    "\r\n"
                    "[PDV]\r\n"
                    "Loja=1\r\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.writeString("Dados", "Caminho_Sintegra", "DESATIVADO"));
    ASSERT_TRUE(ini.writeString("PDV", "Novo", "Ação"));
    ASSERT_TRUE(ini.writeString("ECOMMERCE", "Loja", "2"));
    EXPECT_EQ(readFile(path), QByteArray("; comentário do VEXA\r\n"
                                         "[DADOS]\r\n"
                                         "Caminho_Dados=C:\\VEXA\\VEXA.GDB\r\n"
                                         "Caminho_Sintegra=DESATIVADO\r\n"
                                         "\r\n"
                                         "[PDV]\r\n"
                                         "Loja=1\r\n"
                                         "Novo=A\xe7\xe3o\r\n"
                                         "[ECOMMERCE]\r\n"
                                         "Loja=2\r\n"));
}

TEST_F(IniTest, MissingFileReadsDefaultsAndIsCreatedOnWrite)
{
    IniFile ini(dir.filePath(QStringLiteral("sub/novo.ini")));
    EXPECT_FALSE(ini.exists());
    EXPECT_EQ(ini.readInteger("A", "B", 7), 7);
    ASSERT_TRUE(ini.writeInteger("A", "B", 12));
    EXPECT_EQ(ini.readInteger("a", "b", 7), 12);
}

TEST_F(IniTest, UnwritableFileReportsFailure)
{
    IniFile ini(QStringLiteral("/proc/vexa-none/x.ini"));
    EXPECT_FALSE(ini.writeString("A", "B", "C"));
}

}  // namespace

#include "cp1252.h"
#include "firebird.h"
#include "testenv.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

struct FirebirdTest : ::testing::Test {
    TestInstallation inst;
    void TearDown() override { firebird::close("t"); }
};

TEST_F(FirebirdTest, LocatesEmbeddedAndServerDatabases)
{
    struct Case { const char* name; const char* host; QString path; };
    const Case cases[] = {
        {"/data/VEXA.FDB", "", "/data/VEXA.FDB"},
        {"C:\\VEXA\\VEXA.GDB", "", inst.root() + "/c/VEXA/VEXA.GDB"},
        {"127.0.0.1:C:\\SINT\\SINTEGRA.GDB", "127.0.0.1", inst.root() + "/c/SINT/SINTEGRA.GDB"},
        {"servidor/3051:/dados/x.fdb", "servidor/3051", "/dados/x.fdb"},
    };
    for (const Case& c : cases) {
        const auto where = firebird::locate(c.name);
        EXPECT_EQ(where.host, c.host) << c.name;
        EXPECT_EQ(where.path, c.path) << c.name;
    }
}

TEST_F(FirebirdTest, AccentedTextRoundTripsAndLeavesAsCp1252)
{
    const QString path = inst.makeDatabase("vexa", inst.dir() + "/VEXA.FDB");
    ASSERT_EQ(firebird::open("t", path), "");
    QSqlDatabase db = QSqlDatabase::database("t");
    const QString name = QString::fromUtf8("Padaria Açaí & Pães Ltda – Ré");
    QSqlQuery upd(db);
    upd.prepare("UPDATE EMPRESA SET NOME = ? WHERE CODIGO = 1");
    upd.addBindValue(name);
    ASSERT_TRUE(upd.exec());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("SELECT NOME FROM EMPRESA WHERE CODIGO = 1") && q.next());
    EXPECT_EQ(q.value(0).toString(), name);
    // What was read back reaches a file as Windows-1252 bytes.
    const QString file = writeFile(inst.dir() + "/out.txt", cp1252::encode(q.value(0).toString()));
    EXPECT_EQ(readFile(file), QByteArray("Padaria A\xe7" "a\xed & P\xe3" "es Ltda \x96 R\xe9"));
}

TEST_F(FirebirdTest, FixtureTextStoredByVexaReadsBack)
{
    const QString path = inst.makeDatabase("vexa", inst.dir() + "/VEXA.FDB");
    ASSERT_EQ(firebird::open("t", path), "");
    QSqlQuery q(QSqlDatabase::database("t"));
    ASSERT_TRUE(q.exec("SELECT NOME FROM EMPRESA ORDER BY CODIGO") && q.next());
    EXPECT_EQ(cp1252::encode(q.value(0).toString()).left(12), QByteArray("Com\xe9rcio S\xe3o"));
}

TEST_F(FirebirdTest, BadDatabasesGivePortugueseErrors)
{
    EXPECT_NE(firebird::open("t", inst.dir() + "/nao-existe.fdb").indexOf("Banco de dados não encontrado"), -1);
    const QString junk = writeFile(inst.dir() + "/lixo.fdb", QByteArray(4096, 'x'));
    const QString err = firebird::open("t", junk);
    EXPECT_TRUE(err.startsWith("Não foi possível abrir o banco de dados")) << err.toStdString();
    EXPECT_FALSE(QSqlDatabase::contains("t"));
    EXPECT_NE(firebird::open("t", "").indexOf("não informado"), -1);
}

TEST_F(FirebirdTest, OpensThroughTheServer)
{
    const QString server = testFirebirdServer();
    if (server.isEmpty())
        GTEST_SKIP() << "VEXA_TEST_FB_SERVER not set: the test command starts the server";
    const QString path = inst.makeDatabase("vexa", inst.dir() + "/SERVIDOR.FDB");
    QFile::setPermissions(path, QFileDevice::Permissions(0x6666));
    QFile::setPermissions(inst.dir(), QFileDevice::Permissions(0x7777));
    ASSERT_EQ(firebird::open("t", server + ":" + path), "");
    QSqlQuery q(QSqlDatabase::database("t"));
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM EMPRESA") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST(FirebirdScript, SplitsLikeIsql)
{
    const QStringList s = firebird::splitScript(
        "-- comment; here\nCREATE TABLE A (X VARCHAR(5) DEFAULT 'a;b');\n"
        "/* block ; */ COMMIT;\n"
        "SET TERM ^ ;\nCREATE TRIGGER T FOR A BEFORE INSERT AS BEGIN NEW.X = 'q'; END^\nSET TERM ; ^\n"
        "INSERT INTO A VALUES ('it''s');");
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0], "CREATE TABLE A (X VARCHAR(5) DEFAULT 'a;b')");
    EXPECT_EQ(s[1], "CREATE TRIGGER T FOR A BEFORE INSERT AS BEGIN NEW.X = 'q'; END");
    EXPECT_EQ(s[2], "INSERT INTO A VALUES ('it''s')");
}

}  // namespace

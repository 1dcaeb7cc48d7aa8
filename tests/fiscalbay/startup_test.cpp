#include "fiscalbaytest.h"

#include "inifile.h"
#include "winpath.h"

#include <QDir>
#include <QFile>

using namespace platform;
using namespace fiscalbay;

namespace {

using Database = TDtm04::Database;

const QString kVexaError = QStringLiteral("information: Erro ao conectar no banco de dados VEXA.GDB,VERIFIQUE!");
const QString kSintegraError = QStringLiteral("information: Erro ao conectar no banco do SINTEGRA.GDB,VERIFIQUE!");

class StartupTest : public FiscalbayTest {
protected:
    QString conf(const QString& key) const { return IniFile(inst.confIni()).readString("DADOS", key); }
};

TEST_F(StartupTest, WithoutIniOrArgumentReportsOnceAndStillMarksTheIni)
{
    ASSERT_FALSE(QFile::exists(inst.confIni()));
    start();
    EXPECT_EQ(dialogs.shown, QStringList{kVexaError});
    EXPECT_EQ(conf("Caminho_Sintegra"), "DESATIVADO");
    EXPECT_FALSE(dtm.connected(Database::DB_DAT));
    EXPECT_FALSE(dtm.connected(Database::DB_SINT));
    // Transactions on the missing connection fail instead of crashing.
    EXPECT_THROW(dtm.start("TransVEXA"), firebird::Error);
    EXPECT_THROW(dtm.start("TransUPDATE"), firebird::Error);
}

TEST_F(StartupTest, BadVexaDatabasesReportOnce)
{
    writeFile(inst.dir() + "/lixo.gdb", QByteArray(8192, 'x'));
    struct Case {
        const char* what;
        QString caminhoDados;  // null: no key
    } cases[] = {
        {"INI without the key", QString()},
        {"database that does not exist", "C:\\VEXA\\NAOEXISTE.GDB"},
        {"file that is not a Firebird database", inst.dir() + "/lixo.gdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(inst.confIni());
        inst.setConf("OUTRA", "Chave", "valor");
        if (!c.caminhoDados.isNull())
            inst.setConf("DADOS", "Caminho_Dados", c.caminhoDados);
        dialogs.shown.clear();
        start();
        EXPECT_EQ(dialogs.shown, QStringList{kVexaError});
        EXPECT_FALSE(dtm.connected(Database::DB_DAT));
        EXPECT_EQ(conf("Caminho_Sintegra"), "DESATIVADO");
        EXPECT_EQ(IniFile(inst.confIni()).readString("OUTRA", "Chave"), "valor");
    }
}

TEST_F(StartupTest, ArgumentWinsOverTheIni)
{
    makeVexa("");
    inst.setConf("DADOS", "Caminho_Dados", "C:\\VEXA\\NAOEXISTE.GDB");
    start({vexaWindowsPath()});
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('|').toStdString();
    EXPECT_TRUE(dtm.connected(Database::DB_DAT));
    EXPECT_EQ(dtm.databaseName(Database::DB_DAT), vexaWindowsPath());
    EXPECT_EQ(scalar("TransVEXA", "select NOME from EMPRESA").toString(), "Comércio São João Ltda");
}

TEST_F(StartupTest, EmptySintegraPathLeavesItDisconnectedSilently)
{
    makeVexa("");
    start();
    EXPECT_TRUE(dtm.connected(Database::DB_DAT));
    EXPECT_FALSE(dtm.connected(Database::DB_SINT));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(StartupTest, PlainSintegraPathConnectsOrReports)
{
    makeVexa(sintegraWindowsPath());
    start();
    EXPECT_EQ(dialogs.shown, QStringList{kSintegraError});
    EXPECT_TRUE(dtm.connected(Database::DB_DAT));
    EXPECT_FALSE(dtm.connected(Database::DB_SINT));

    makeSintegra();
    dialogs.shown.clear();
    start();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    ASSERT_TRUE(dtm.connected(Database::DB_SINT));
    EXPECT_EQ(dtm.databaseName(Database::DB_SINT), sintegraWindowsPath());
    EXPECT_TRUE(scalar("TransConfImp", "select count(*) from TERMINALF").isValid());
}

TEST_F(StartupTest, LoopbackPathWithoutItsFileIsSilent)
{
    makeVexa("127.0.0.1:" + sintegraWindowsPath());
    start();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_FALSE(dtm.connected(Database::DB_SINT));
    EXPECT_EQ(dtm.databaseName(Database::DB_SINT), "");
}

TEST_F(StartupTest, LoopbackPathWithItsFileConnectsThroughTheServer)
{
    if (testFirebirdServer().isEmpty())
        GTEST_SKIP() << "VEXA_TEST_FB_SERVER not set: the test command starts the server";
    // Without a port: the test command's client configuration (FIREBIRD)
    // sends it to the private server's port.
    const QString value = "127.0.0.1:" + sintegraWindowsPath();
    makeVexa(value);
    makeSintegra();
    start();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('|').toStdString();
    EXPECT_TRUE(dtm.connected(Database::DB_SINT));
    EXPECT_EQ(dtm.databaseName(Database::DB_SINT), value);
}

TEST(SintegraPathRule, DecidesWhatToConnect)
{
    TestInstallation inst;
    writeFile(inst.root() + "/c/SINT/SINTEGRA.GDB", "x");
    struct Case {
        QString value;
        std::optional<QString> expected;
    } cases[] = {
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"C:\\SINT\\SINTEGRA.GDB", QString("C:\\SINT\\SINTEGRA.GDB")},
        {"C:\\SINT\\FALTA.GDB", QString("C:\\SINT\\FALTA.GDB")},  // no file check: the connection reports it
        {"192.168.0.5:D:\\SINT\\SINTEGRA.GDB", QString("192.168.0.5:D:\\SINT\\SINTEGRA.GDB")},
        {"127.0.0.1:C:\\SINT\\SINTEGRA.GDB", QString("127.0.0.1:C:\\SINT\\SINTEGRA.GDB")},
        {"127.0.0.1:c:\\sint\\sintegra.gdb  ", QString("127.0.0.1:c:\\sint\\sintegra.gdb  ")},
        {"127.0.0.1:C:\\SINT\\FALTA.GDB", std::nullopt},
        {"127.0.0.1:", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sintegraDatabaseName(c.value), c.expected) << c.value.toStdString();
}

TEST_F(StartupTest, TransactionsAreSeparate)
{
    makeVexa("");
    start();
    firebird::Transaction update = dtm.start("TransUPDATE");
    update.exec("update EMPRESA set NOME = :NOME", {{"NOME", "Outro Nome"}});
    // Uncommitted work of one transaction is not seen by another.
    EXPECT_EQ(scalar("TransVEXA", "select NOME from EMPRESA").toString(), "Comércio São João Ltda");
    update.rollback();
    EXPECT_EQ(scalar("TransUPDATE", "select NOME from EMPRESA").toString(), "Comércio São João Ltda");
    EXPECT_THROW(dtm.start("TransQualquer"), std::logic_error);
}

// Each named transaction runs on its database with its parameters: nowait
// where VEXA's module names read_committed, rec_version, nowait; waiting a
// few seconds where it writes or changes the structure.
TEST_F(StartupTest, NamedTransactionsRunOnTheirDatabaseWithTheirParameters)
{
    makeVexa(sintegraWindowsPath());
    makeSintegra();
    start();
    const QString fiscal = inst.makeDatabase("terminal-vexa", inst.dir() + "/FRENTE.FDB");
    ASSERT_EQ(dtm.connect(Database::DBFiscal, fiscal), "");
    ASSERT_EQ(dtm.connect(Database::DB_TXT, dtm.databaseName(Database::DB_SINT)), "");
    struct Case {
        const char* name;
        Database database;
        firebird::TransactionOptions options;
    } cases[] = {
        {"Transaction", Database::DB_SINT, firebird::kReadCommittedNoWait},
        {"TransVEXA", Database::DB_DAT, firebird::kReadCommittedNoWait},
        {"TransFiscal", Database::DBFiscal, firebird::kReadCommittedNoWait},
        {"TransUPDATE", Database::DB_DAT, firebird::kReadCommittedNoWait},
        {"TransConfImp", Database::DB_SINT, firebird::kReadCommittedNoWait},
        {"TransResumoD", Database::DB_SINT, firebird::kShortWrite},
        {"TransAnalitico", Database::DB_SINT, firebird::kReadCommittedNoWait},
        {"TransRest", Database::DB_DAT, firebird::kShortWrite},
        {"Trans_EstINI", Database::DB_DAT, firebird::kShortWrite},
        {"TransRestVEXA", Database::DB_SINT, firebird::kShortWrite},
        {"TransTXT", Database::DB_TXT, firebird::kReadCommittedNoWait},
    };
    for (const Case& c : cases) {
        firebird::Transaction t = dtm.start(c.name);
        EXPECT_EQ(t.attachment().databaseName(), dtm.databaseName(c.database)) << c.name;
        EXPECT_TRUE(t.options() == c.options) << c.name;
    }
}

// The TXT import's transaction does not wait: a terminal row that another
// program holds on the server fails the file's work at once, as a conflict
// that was not waited for.
TEST_F(StartupTest, TheTxtImportFailsAtOnceOnAHeldRow)
{
    const QString servidor = testFirebirdServer();
    if (servidor.isEmpty())
        GTEST_SKIP() << "VEXA_TEST_FB_SERVER not set: the test command starts the server";
    const QString sintegra = servidor + QLatin1Char(':') + makeSintegra();
    firebird::Attachment outro;
    outro.open(sintegra);
    firebird::Transaction segura(outro, firebird::kShortWrite);
    segura.exec("update TERMINALF set NOME_TERMINAL = 'Caixa do outro' where COD_TERMINAL = 1");

    ASSERT_EQ(dtm.connect(Database::DB_TXT, sintegra), "");
    firebird::Transaction t = dtm.start("TransTXT");
    try {
        t.exec("update TERMINALF set NSERIEECF = 'NOVA' where COD_TERMINAL = 1");
        FAIL() << "the held row was written";
    } catch (const firebird::Error& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.what();
        EXPECT_FALSE(e.isLockTimeout()) << e.what();
        EXPECT_TRUE(e.message().contains("TERMINALF")) << e.what();
    }
}

}  // namespace

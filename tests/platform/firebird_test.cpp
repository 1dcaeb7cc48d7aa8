#include "cp1252.h"
#include "firebird.h"
#include "testenv.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace platform;

using firebird::Attachment;
using firebird::Error;
using firebird::Statement;
using firebird::Transaction;

namespace {

struct FirebirdTest : ::testing::Test {
    TestInstallation inst;

    QString vexa(const QString& name = "VEXA.FDB") { return inst.makeDatabase("vexa", inst.dir() + "/" + name); }

    // A database of one small table, for the transaction tests.
    QString scratch()
    {
        return inst.makeDatabase("scratch", inst.dir() + "/scratch.fdb");
    }

    static QVariant one(Transaction& t, const QString& sql, const firebird::Params& params = {})
    {
        Statement s = t.exec(sql, params);
        return s.next() ? s.value(0) : QVariant();
    }
};

// The transaction tests run twice: on a file opened embedded, and on the same
// kind of file through the Firebird server.
struct FirebirdTransactions : FirebirdTest, ::testing::WithParamInterface<bool> {
    void SetUp() override
    {
        if (GetParam() && testFirebirdServer().isEmpty())
            GTEST_SKIP() << "VEXA_TEST_FB_SERVER not set: the test command starts the server";
    }

    QString scratch()
    {
        const QString path = FirebirdTest::scratch();
        return GetParam() ? testFirebirdServer() + ":" + path : path;
    }
};

INSTANTIATE_TEST_SUITE_P(EmbeddedAndServer, FirebirdTransactions, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Server" : "Embedded"; });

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
    Attachment db;
    db.open(vexa());
    const QString name = QString::fromUtf8("Padaria Açaí & Pães Ltda – Ré");
    Transaction t(db, firebird::kShortWrite);
    t.exec("UPDATE EMPRESA SET NOME = :NOME WHERE CODIGO = 1", {{"NOME", name}});
    const QString back = one(t, "SELECT NOME FROM EMPRESA WHERE CODIGO = 1").toString();
    EXPECT_EQ(back, name);
    // What was read back reaches a file as Windows-1252 bytes.
    const QString file = writeFile(inst.dir() + "/out.txt", cp1252::encode(back));
    EXPECT_EQ(readFile(file), QByteArray("Padaria A\xe7" "a\xed & P\xe3" "es Ltda \x96 R\xe9"));
}

TEST_F(FirebirdTest, FixtureTextStoredByVexaReadsBack)
{
    Attachment db;
    db.open(vexa());
    Transaction t(db, firebird::kReadOnly);
    EXPECT_EQ(cp1252::encode(one(t, "SELECT NOME FROM EMPRESA ORDER BY CODIGO").toString()).left(12),
              QByteArray("Com\xe9rcio S\xe3o"));
}

TEST_F(FirebirdTest, BadDatabasesGivePortugueseErrors)
{
    Attachment db;
    const auto reason = [&](const QString& name) {
        try {
            db.open(name);
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::Connection);
            return e.message();
        }
        return QString("aberto");
    };
    EXPECT_TRUE(reason(inst.dir() + "/nao-existe.fdb").startsWith("Banco de dados não encontrado"));
    const QString junk = writeFile(inst.dir() + "/lixo.fdb", QByteArray(4096, 'x'));
    EXPECT_TRUE(reason(junk).startsWith("Não foi possível abrir o banco de dados")) << reason(junk).toStdString();
    EXPECT_TRUE(reason("").contains("não informado"));
    EXPECT_FALSE(db.isOpen());
    EXPECT_THROW(Transaction(db, firebird::kReadOnly), Error);
}

TEST_F(FirebirdTest, OpensThroughTheServer)
{
    const QString server = testFirebirdServer();
    if (server.isEmpty())
        GTEST_SKIP() << "VEXA_TEST_FB_SERVER not set: the test command starts the server";
    Attachment db;
    db.open(server + ":" + vexa("SERVIDOR.FDB"));
    Transaction t(db, firebird::kReadOnly);
    EXPECT_EQ(one(t, "SELECT COUNT(*) FROM EMPRESA").toInt(), 1);
}

TEST_F(FirebirdTest, ValuesComeBackInTheirTypesAndExact)
{
    const QString path = inst.dir() + "/tipos.fdb";
    firebird::createDatabase(path);
    Attachment db;
    db.open(path);
    firebird::runScript(db, R"(
        CREATE TABLE V (I INTEGER, B BIGINT, N NUMERIC(15,4), N2 NUMERIC(9,2), D DOUBLE PRECISION, DT DATE,
                        HR TIME, TS TIMESTAMP, C CHAR(5), VC VARCHAR(10), MEMO BLOB SUB_TYPE TEXT,
                        BIN BLOB SUB_TYPE 0, OK BOOLEAN)
    )");
    Transaction t(db, firebird::kShortWrite);
    const QString memo = QString::fromUtf8("Observação ção ") + QString(40000, 'x');
    const QByteArray bin("\x00\xff\x10", 3);
    t.exec("INSERT INTO V VALUES (:I, :B, :N, :N2, :D, :DT, :HR, :TS, :C, :VC, :MEMO, :BIN, :OK)",
           {{"I", 42}, {"B", Q_INT64_C(9000000000)}, {"N", "12345678901.2345"}, {"N2", -0.125}, {"D", 0.5},
            {"DT", QDate(2026, 3, 31)}, {"HR", QTime(13, 45, 30, 250)}, {"TS", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))},
            {"C", "ab"}, {"VC", QString::fromUtf8("Pão")}, {"MEMO", memo}, {"BIN", bin}, {"OK", true}});
    t.exec("INSERT INTO V (I, N) VALUES (:I, :N)", {{"I", QVariant()}, {"N", -3}});

    Statement s = t.exec("SELECT * FROM V ORDER BY I NULLS LAST");
    ASSERT_TRUE(s.next());
    const firebird::Row& r = s.row();
    EXPECT_EQ(r.value("I"), QVariant(42));
    EXPECT_EQ(r.value("b").toLongLong(), Q_INT64_C(9000000000));
    EXPECT_EQ(r.value("N").toString(), "12345678901.2345");
    EXPECT_EQ(r.value("N2").toString(), "-0.13");  // half away from zero
    EXPECT_EQ(r.decimals(2), 4);
    EXPECT_EQ(r.decimals(3), 2);
    EXPECT_EQ(r.decimals(0), 0);
    EXPECT_EQ(r.decimals(9), 0);
    EXPECT_EQ(r.value("D").toDouble(), 0.5);
    EXPECT_EQ(r.value("DT").toDate(), QDate(2026, 3, 31));
    EXPECT_EQ(r.value("HR").toTime(), QTime(13, 45, 30, 250));
    EXPECT_EQ(r.value("TS").toDateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(r.value("C").toString(), "ab   ");
    EXPECT_EQ(r.text("C"), "ab");
    EXPECT_EQ(r.value("VC").toString(), QString::fromUtf8("Pão"));
    EXPECT_EQ(r.value("MEMO").toString(), memo);
    EXPECT_EQ(r.value("BIN").toByteArray(), bin);
    EXPECT_EQ(r.value("OK"), QVariant(true));
    EXPECT_THROW(r.value("NAO_EXISTE"), Error);
    ASSERT_TRUE(s.next());
    EXPECT_TRUE(s.value("I").isNull());
    EXPECT_EQ(s.value("N").toString(), "-3.0000");
    EXPECT_TRUE(s.value("DT").isNull());
    EXPECT_FALSE(s.next());
}

TEST_F(FirebirdTest, NamedMarksAreTheOneWayToBind)
{
    Attachment db;
    db.open(scratch());
    Transaction t(db, firebird::kShortWrite);
    // One name used twice takes one value; marks inside quotes are text.
    EXPECT_EQ(one(t, "SELECT COUNT(*) FROM T WHERE ID = :ID OR ID = :id + 1 OR NOME = ':ID'", {{"ID", 1}}).toInt(), 2);

    struct Case { const char* sql; firebird::Params params; const char* says; };
    const Case cases[] = {
        {"SELECT * FROM T WHERE ID = ?", {{"ID", 1}}, "parâmetro sem nome"},
        {"SELECT * FROM T WHERE ID = :ID", {}, "falta o valor de :ID"},
        {"SELECT * FROM T WHERE ID = :ID", {{"ID", 1}, {"NOME", "x"}}, "não tem o parâmetro :NOME"},
        {"SELECT * FROM T WHERE ID = :ID", {{"ID", "um"}}, "valor inválido para :ID"},
        {"SELECT * FROM NAO_EXISTE", {}, "Erro no banco de dados"},
    };
    for (const Case& c : cases) {
        try {
            t.exec(c.sql, c.params);
            ADD_FAILURE() << c.sql << " ran";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.what();
            EXPECT_EQ(e.statement(), c.sql);
        }
    }
}

TEST_P(FirebirdTransactions, PreparedStatementRunsAgainWithNewValues)
{
    Attachment db;
    db.open(scratch());
    Transaction t(db, firebird::kShortWrite);
    Statement s(t, "UPDATE T SET VALOR = VALOR + :MAIS WHERE ID >= :DESDE");
    EXPECT_EQ(s.execute({{"MAIS", 1}, {"DESDE", 2}}).rowsAffected(), 2);
    EXPECT_EQ(s.execute({{"MAIS", "0.5"}, {"DESDE", 3}}).rowsAffected(), 1);
    Statement select(t, "SELECT VALOR FROM T WHERE ID = :ID");
    for (const auto& [id, valor] : {std::pair{1, "1.5000"}, {2, "3.2500"}, {3, "4.5000"}}) {
        ASSERT_TRUE(select.execute({{"ID", id}}).next());
        EXPECT_EQ(select.value(0).toString(), valor);
    }
    // A select left unread is closed by the next run.
    select.execute({{"ID", 1}});
    EXPECT_TRUE(select.execute({{"ID", 2}}).next());
}

TEST_P(FirebirdTransactions, UncommittedWorkIsRolledBack)
{
    Attachment db;
    db.open(scratch());
    {
        Transaction t(db, firebird::kShortWrite);
        t.exec("DELETE FROM T");
    }
    {
        Transaction t(db, firebird::kShortWrite);
        t.exec("DELETE FROM T WHERE ID = 1");
        db.close();  // closing rolls back what is still running
        EXPECT_FALSE(t.isActive());
    }
    db.open(db.databaseName());
    Transaction check(db, firebird::kReadOnly);
    EXPECT_EQ(one(check, "SELECT COUNT(*) FROM T").toInt(), 3);
}

TEST_P(FirebirdTransactions, ARunningTransactionSeesWhatAnotherCommitted)
{
    Attachment db;
    db.open(scratch());
    Transaction reader(db, firebird::kReadCommittedNoWait);
    EXPECT_EQ(one(reader, "SELECT COUNT(*) FROM T").toInt(), 3);
    {
        Transaction writer(db, firebird::kShortWrite);  // another transaction of the same attachment
        writer.exec("INSERT INTO T (ID, NOME) VALUES (4, 'quatro')");
        EXPECT_EQ(one(reader, "SELECT COUNT(*) FROM T").toInt(), 3);  // not yet committed
        writer.commit();
    }
    EXPECT_EQ(one(reader, "SELECT NOME FROM T WHERE ID = 4").toString(), "quatro");
}

TEST_P(FirebirdTransactions, ARowHeldElsewhereFailsAtOnceOrAfterTheTimeOut)
{
    const QString path = scratch();
    Attachment holder;
    holder.open(path);
    Transaction holding(holder, firebird::kShortWrite);
    holding.exec("UPDATE T SET NOME = 'preso' WHERE ID = 1");

    Attachment other;
    other.open(path);
    for (int timeout : {0, 1}) {
        Transaction t(other, firebird::TransactionOptions{false, timeout});
        QElapsedTimer clock;
        clock.start();
        try {
            t.exec("update T set NOME = 'outro' where ID = 1");
            ADD_FAILURE() << "the held row was written";
        } catch (const Error& e) {
            EXPECT_TRUE(e.isLockConflict()) << e.what();
            EXPECT_EQ(e.isLockTimeout(), timeout > 0);
            EXPECT_EQ(e.message(), QString::fromUtf8("Registro em uso por outro usuário (tabela T). "
                                                     "Aguarde alguns instantes e tente novamente."));
        }
        // Never without limit (Firebird counts the time-out in whole seconds, coarsely).
        EXPECT_LT(clock.elapsed(), timeout * 1000 + 3000);
        // Reading the held row does not wait: it shows the committed version.
        EXPECT_EQ(one(t, "SELECT NOME FROM T WHERE ID = 1").toString(), "um");
    }
}

TEST_P(FirebirdTransactions, CommitRetainingKeepsTheCursorOpen)
{
    Attachment db;
    db.open(scratch());
    Transaction t(db, firebird::kShortWrite);
    Statement rows = t.exec("SELECT ID FROM T ORDER BY ID");
    Statement mark(t, "UPDATE T SET NOME = 'visto' WHERE ID = :ID");
    QList<int> seen;
    while (rows.next()) {
        seen << rows.value(0).toInt();
        mark.execute({{"ID", seen.back()}});
        t.commitRetaining();
    }
    EXPECT_EQ(seen, QList<int>({1, 2, 3}));
    t.rollback();  // what was committed on the way stays
    Transaction check(db, firebird::kReadOnly);
    EXPECT_EQ(one(check, "SELECT COUNT(*) FROM T WHERE NOME = 'visto'").toInt(), 3);
}

TEST_P(FirebirdTransactions, ShortWorkIsTriedAgainAfterALockConflict)
{
    const QString path = scratch();
    Attachment holder;
    holder.open(path);
    Transaction holding(holder, firebird::kShortWrite);
    holding.exec("UPDATE T SET NOME = 'preso' WHERE ID = 1");

    // Given up after its tries while the row stays held.
    Attachment db;
    db.open(path);
    int runs = 0;
    EXPECT_THROW(firebird::runShort(db, firebird::kReadCommittedNoWait, 3,
                                    [&](Transaction& t) {
                                        ++runs;
                                        t.exec("UPDATE T SET NOME = 'meu' WHERE ID = 1");
                                    }),
                 Error);
    EXPECT_EQ(runs, 3);

    // A wait that ran out is not waited for again.
    runs = 0;
    EXPECT_THROW(firebird::runShort(db, firebird::TransactionOptions{false, 1}, 3,
                                    [&](Transaction& t) {
                                        ++runs;
                                        t.exec("UPDATE T SET NOME = 'meu' WHERE ID = 1");
                                    }),
                 Error);
    EXPECT_EQ(runs, 1);

    holding.rollback();

    // Goes through once the holder commits: after a nowait conflict by trying
    // the work again a little later; after a wait the statement runs again at
    // once, inside the same try.
    for (const firebird::TransactionOptions& options : {firebird::kReadCommittedNoWait, firebird::kShortWrite}) {
        Transaction holdingAgain(holder, firebird::kShortWrite);
        holdingAgain.exec("UPDATE T SET VALOR = VALOR + 1 WHERE ID = 1");
        auto release = std::async(std::launch::async, [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(120));
            holdingAgain.commit();
        });
        runs = 0;
        const qint64 changed = firebird::runShort(db, options, 10, [&](Transaction& t) {
            ++runs;
            return t.exec("UPDATE T SET VALOR = VALOR + 10 WHERE ID = 1").rowsAffected();
        });
        release.get();
        EXPECT_EQ(changed, 1);
        if (options.lockTimeout > 0)
            EXPECT_EQ(runs, 1);
        else
            EXPECT_GE(runs, 2);
    }
    Transaction check(db, firebird::kReadOnly);
    EXPECT_EQ(one(check, "SELECT VALOR FROM T WHERE ID = 1").toString(), "23.5000");  // 1.5 + 2 x (1 + 10)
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

TEST_F(FirebirdTest, ScriptsRunProcedureLanguageAsWritten)
{
    Attachment db;
    db.open(scratch());
    firebird::runScript(db, "SET TERM ^ ;\n"
                            "CREATE TRIGGER T_NOME FOR T BEFORE INSERT AS DECLARE VARIABLE V VARCHAR(10) = 'auto';\n"
                            "BEGIN IF (NEW.NOME IS NULL) THEN NEW.NOME = :V; END^\n"
                            "SET TERM ; ^\n");
    Transaction t(db, firebird::kShortWrite);
    t.exec("INSERT INTO T (ID) VALUES (:ID)", {{"ID", 9}});
    EXPECT_EQ(one(t, "SELECT NOME FROM T WHERE ID = 9").toString(), "auto");
}

}  // namespace

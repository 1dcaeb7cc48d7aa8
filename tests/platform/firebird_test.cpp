#include "cp1252.h"
#include "firebird.h"
#include "testenv.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <future>
#include <limits>
#include <thread>

#include <time.h>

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

// A key violation names the key that refused the row: the primary key's
// constraint, a unique constraint, a unique index.
TEST_F(FirebirdTest, AKeyViolationNamesTheKeyThatRefusedIt)
{
    Attachment db;
    db.open(scratch());
    {
        Transaction ddl(db, firebird::kShortWrite);
        ddl.exec("ALTER TABLE T ADD CONSTRAINT UQ_T_NOME UNIQUE (NOME)");
        ddl.commit();
    }
    {
        Transaction ddl(db, firebird::kShortWrite);
        ddl.exec("CREATE UNIQUE INDEX IX_T_VALOR ON T (VALOR)");
        ddl.commit();
    }
    Transaction t(db, firebird::kShortWrite);
    const QString primaria =
        one(t, "SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME = 'T' AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'")
            .toString();
    ASSERT_FALSE(primaria.isEmpty());
    struct Case { int id; const char* nome; const char* valor; QString chave; };
    const Case cases[] = {{1, "novo", "9", primaria}, {9, "um", "9", "UQ_T_NOME"}, {9, "novo", "1.5", "IX_T_VALOR"}};
    for (const Case& c : cases) {
        try {
            t.exec("INSERT INTO T (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)", {{"ID", c.id}, {"NOME", c.nome}, {"VALOR", c.valor}});
            ADD_FAILURE() << c.id << " was written";
        } catch (const Error& e) {
            EXPECT_TRUE(e.isKeyViolation()) << e.what();
            EXPECT_EQ(e.key(), c.chave) << e.what();
        }
    }
    // other errors name none
    try {
        t.exec("INSERT INTO T (ID, NOME) VALUES (NULL, 'sem id')");
        ADD_FAILURE() << "a NULL key was written";
    } catch (const Error& e) {
        EXPECT_EQ(e.key(), QString()) << e.what();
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

// A row that another transaction deletes while a statement waits for it:
// once the holder commits, the row is gone, and the statement (an update or
// a delete) runs again on the table as committed and finds nothing; it is
// not a database error. A holder that rolls back lets the statement work on
// the row.
TEST_P(FirebirdTransactions, ARowDeletedWhileAStatementWaitsForItIsGoneNotAnError)
{
    const QString path = scratch();
    Attachment holder;
    holder.open(path);
    Attachment db;
    db.open(path);
    Attachment monitor;
    monitor.open(path);
    const struct {
        const char* sql;
        bool commits;  // whether the holder commits its delete
        qint64 rows;
    } cases[] = {
        {"UPDATE T SET NOME = 'meu' WHERE ID = 1", true, 0},
        {"DELETE FROM T WHERE ID = 1", true, 0},
        {"UPDATE T SET NOME = 'meu' WHERE ID = 1", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sql) + (c.commits ? ", the holder commits" : ", the holder rolls back"));
        {
            Transaction put(db, firebird::kShortWrite);
            put.exec("UPDATE OR INSERT INTO T (ID, NOME) VALUES (1, 'um') MATCHING (ID)");
            put.commit();
        }
        Transaction holding(holder, firebird::kShortWrite);
        holding.exec("DELETE FROM T WHERE ID = 1");
        auto release = std::async(std::launch::async, [&] {
            bool waited = false;
            for (int i = 0; i < 1000 && !waited; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                Transaction look(monitor, firebird::kReadOnly);
                waited = one(look, "SELECT 1 FROM MON$STATEMENTS WHERE MON$STATE = 1 AND MON$SQL_TEXT STARTING WITH :S", {{"S", c.sql}}).isValid();
            }
            if (c.commits)
                holding.commit();
            else
                holding.rollback();
            return waited;
        });
        Transaction t(db, firebird::kShortWrite);
        qint64 rows = -1;
        try {
            rows = t.exec(c.sql).rowsAffected();
        } catch (const Error& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_TRUE(release.get()) << "the statement never waited";
        EXPECT_EQ(rows, c.rows);
        t.commit();
    }
}

// A select "with lock" takes its rows' locks as it fetches them, and waits
// there for a row another transaction holds. A wait that ran out at the fetch
// is a lock time-out, raised at once and not waited for again; a holder that
// lets the row go during the wait lets the work through.
TEST_P(FirebirdTransactions, AFetchWithLockThatWaitedOutIsALockTimeout)
{
    const QString path = scratch();
    Attachment holder;
    holder.open(path);
    Attachment db;
    db.open(path);
    const firebird::TransactionOptions options{false, 2};
    const auto locksTheRow = [&](int& runs) {
        return firebird::runShort(db, options, 5, [&](Transaction& t) {
            ++runs;
            return one(t, "select ID from T where ID = 1 with lock").toInt();
        });
    };

    Transaction holding(holder, firebird::kShortWrite);
    holding.exec("UPDATE T SET NOME = 'preso' WHERE ID = 1");
    int runs = 0;
    QElapsedTimer clock;
    clock.start();
    try {
        locksTheRow(runs);
        ADD_FAILURE() << "the held row was locked";
    } catch (const Error& e) {
        EXPECT_TRUE(e.isLockTimeout()) << e.what();
        EXPECT_EQ(e.message(), QString::fromUtf8("Registro em uso por outro usuário (tabela T). "
                                                 "Aguarde alguns instantes e tente novamente."));
    }
    EXPECT_EQ(runs, 1);
    EXPECT_LT(clock.elapsed(), 2 * 1000 * options.lockTimeout);
    holding.rollback();

    Transaction holdingAWhile(holder, firebird::kShortWrite);
    holdingAWhile.exec("UPDATE T SET NOME = 'preso' WHERE ID = 1");
    auto release = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        holdingAWhile.commit();
    });
    runs = 0;
    EXPECT_EQ(locksTheRow(runs), 1);
    release.get();
}

// The edges of binding: values outside the common path are stored as what
// they are or refused with a reason, never turned into something else.
struct FirebirdValues : FirebirdTransactions {
    Attachment db;

    void SetUp() override
    {
        FirebirdTransactions::SetUp();
        if (IsSkipped())
            return;
        db.open(scratch());
        firebird::runScript(db, R"(
            CREATE TABLE E (ID INTEGER NOT NULL PRIMARY KEY, DT DATE, HR TIME, TS TIMESTAMP, TXT VARCHAR(30),
                            N NUMERIC(18,4), N2 NUMERIC(9,2), B BIGINT, I INTEGER, S SMALLINT,
                            OBRIGATORIA DATE NOT NULL,
                            NC CHAR(6) CHARACTER SET NONE, NV VARCHAR(20) CHARACTER SET NONE,
                            NM BLOB SUB_TYPE TEXT CHARACTER SET NONE, WV VARCHAR(20) CHARACTER SET WIN1252)
        )");
    }

    // Inserts row `id` with one column bound (OBRIGATORIA filled).
    void insert(int id, const QString& column, const QVariant& value)
    {
        Transaction t(db, firebird::kShortWrite);
        t.exec(QString("INSERT INTO E (ID, OBRIGATORIA, %1) VALUES (:ID, CURRENT_DATE, :V)").arg(column), {{"ID", id}, {"V", value}});
        t.commit();
    }

    QVariant read(int id, const QString& expression)
    {
        Transaction t(db, firebird::kReadOnly);
        return one(t, QString("SELECT %1 FROM E WHERE ID = :ID").arg(expression), {{"ID", id}});
    }
};

INSTANTIATE_TEST_SUITE_P(EmbeddedAndServer, FirebirdValues, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Server" : "Embedded"; });

TEST_P(FirebirdValues, AMissingDateOrTimeIsStoredAsNull)
{
    struct Case {
        const char* what;
        const char* column;
        QVariant value;
    };
    const Case cases[] = {
        {"invalid QDate in a DATE", "DT", QDate()},
        {"impossible day in a DATE", "DT", QDate(2026, 2, 30)},
        {"null QDateTime in a DATE", "DT", QDateTime()},
        {"null QDateTime in a TIMESTAMP", "TS", QDateTime()},
        {"QDateTime without a date in a TIMESTAMP", "TS", QDateTime(QDate(), QTime(10, 0))},
        {"invalid QDate in a TIMESTAMP", "TS", QDate()},
        {"invalid QTime in a TIME", "HR", QTime()},
        {"impossible QTime in a TIME", "HR", QTime(25, 0)},
        {"null QDateTime in a TIME", "HR", QDateTime()},
        {"invalid QDate in a text column", "TXT", QDate()},
        {"null QDateTime in a text column", "TXT", QDateTime()},
    };
    int id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        insert(++id, c.column, c.value);
        const QVariant back = read(id, c.column);
        EXPECT_TRUE(back.isNull()) << back.toString().toStdString();
    }
    // A valid one next to them is stored as it is.
    insert(++id, "DT", QDate(2026, 2, 28));
    EXPECT_EQ(read(id, "DT").toDate(), QDate(2026, 2, 28));
}

TEST_P(FirebirdValues, AMissingDateInANotNullColumnIsRefusedNamingTheColumn)
{
    for (const QVariant& missing : {QVariant(QDate()), QVariant(QDateTime())}) {
        Transaction t(db, firebird::kShortWrite);
        try {
            t.exec("INSERT INTO E (ID, OBRIGATORIA) VALUES (1, :D)", {{"D", missing}});
            ADD_FAILURE() << "stored without a date";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8("a coluna E.OBRIGATORIA não aceita valor vazio"))) << e.what();
        }
    }
    Transaction check(db, firebird::kReadOnly);
    EXPECT_EQ(one(check, "SELECT COUNT(*) FROM E").toInt(), 0);
}

TEST_P(FirebirdValues, ExactNumbersBeyondTheColumnAreRefusedNeverWrapped)
{
    struct Case {
        const char* column;
        QVariant value;
        const char* stored;  // nullptr: refused
    };
    const Case cases[] = {
        {"N", qlonglong(1000000000000000), nullptr},  // 10^15 with 4 decimals: beyond BIGINT
        {"N", 1e15, nullptr},
        {"N", "922337203685477.58075", nullptr},  // rounds up past the maximum
        {"N", "-922337203685477.5809", nullptr},
        {"N", "1e3", nullptr},                    // not a number of this kind at all
        {"N", "922337203685477.5807", "922337203685477.5807"},
        {"N", "-922337203685477.5808", "-922337203685477.5808"},
        {"N", qlonglong(99999999999999), "99999999999999.0000"},
        {"N2", -0.125, "-0.13"},                  // half away from zero
        {"B", "-9223372036854775808", "-9223372036854775808"},
        {"B", "9223372036854775807", "9223372036854775807"},
        {"B", "9223372036854775808", nullptr},
        {"B", std::numeric_limits<qulonglong>::max(), nullptr},
        {"B", 1e19, nullptr},
        {"I", qlonglong(2147483648), nullptr},
        {"I", qlonglong(-2147483648), "-2147483648"},
        {"S", 32768, nullptr},
        {"S", -32768, "-32768"},
        {"N2", "21474836.47", "21474836.47"},
        {"N2", "21474836.48", nullptr},
        {"N2", 21474836.48, nullptr},
    };
    int id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " <- " + c.value.toString().toStdString());
        ++id;
        if (!c.stored) {
            try {
                insert(id, c.column, c.value);
                ADD_FAILURE() << "stored as " << read(id, c.column).toString().toStdString();
            } catch (const Error& e) {
                EXPECT_TRUE(e.message().contains(":V")) << e.what();
            }
            EXPECT_TRUE(read(id, "ID").isNull());
            continue;
        }
        insert(id, c.column, c.value);
        EXPECT_EQ(read(id, c.column).toString(), c.stored);
    }
}

TEST_P(FirebirdValues, TextKeepsItsAccentsInAColumnWithoutCharacterSet)
{
    const QString texto = QString::fromUtf8("ação é");
    const QString memo = QString::fromUtf8("Observação: pão, café");
    Transaction t(db, firebird::kShortWrite);
    t.exec("INSERT INTO E (ID, OBRIGATORIA, NC, NV, NM, WV) VALUES (1, CURRENT_DATE, :NC, :NV, :NM, :WV)",
           {{"NC", texto}, {"NV", texto}, {"NM", memo}, {"WV", texto}});
    t.commit();

    Transaction r(db, firebird::kReadOnly);
    Statement s = r.exec("SELECT NC, NV, NM, WV, CAST(NV AS VARCHAR(20) CHARACTER SET OCTETS) AS BYTES_NV, "
                         "CAST(WV AS VARCHAR(20) CHARACTER SET OCTETS) AS BYTES_WV FROM E WHERE ID = 1");
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.value("NC").toString(), texto);
    EXPECT_EQ(s.value("NV").toString(), texto);
    EXPECT_EQ(s.value("NM").toString(), memo);
    EXPECT_EQ(s.value("WV").toString(), texto);
    // Stored as VEXA stores its text: the same WIN1252 bytes in both kinds of column.
    EXPECT_EQ(s.value("BYTES_NV").toByteArray(), QByteArray("a\xe7\xe3o \xe9"));
    EXPECT_EQ(s.value("BYTES_WV").toByteArray(), s.value("BYTES_NV").toByteArray());
    // A NONE column is found by the same text, bound or written by another client.
    EXPECT_EQ(one(r, "SELECT COUNT(*) FROM E WHERE NV = :NV", {{"NV", texto}}).toInt(), 1);
    EXPECT_EQ(one(r, "SELECT NV FROM E WHERE CAST(NV AS VARCHAR(20) CHARACTER SET OCTETS) = :B",
                  {{"B", QByteArray("a\xe7\xe3o \xe9")}}).toString(), texto);
}

// The local clock pinned to Brazil's, whose daylight-saving nights until 2019
// skipped the hour from midnight.
class SaoPauloClock {
public:
    SaoPauloClock() : before_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
    }
    ~SaoPauloClock()
    {
        if (had_)
            qputenv("TZ", before_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray before_;
    bool had_;
};

TEST_P(FirebirdValues, DatesAndTimestampsKeepTheirFieldsWhateverTheLocalClock)
{
    const SaoPauloClock clock;
    ASSERT_FALSE(QDateTime(QDate(2018, 11, 4), QTime(0, 30)).time() == QTime(0, 30) && QDateTime(QDate(2018, 11, 4), QTime(0, 30)).isValid())
        << "the local clock does not skip the night's first hour: the case would prove nothing";
    struct Case {
        const char* stored;  // as Firebird writes it
        QDate date;
        QTime time;
    };
    const Case cases[] = {
        {"2018-11-04 00:30:00.0000", {2018, 11, 4}, {0, 30}},         // skipped hour
        {"2018-11-04 00:00:00.0000", {2018, 11, 4}, {0, 0}},          // the skip's first instant
        {"2017-10-15 00:59:59.0000", {2017, 10, 15}, {0, 59, 59}},    // the year before
        {"2019-02-16 23:30:00.0000", {2019, 2, 16}, {23, 30}},        // the hour that came twice
        {"2026-07-01 12:00:00.0000", {2026, 7, 1}, {12, 0}},          // an ordinary day
    };
    int id = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Written by another client, read here.
        ++id;
        {
            Transaction t(db, firebird::kShortWrite);
            t.exec(QString("INSERT INTO E (ID, OBRIGATORIA, TS) VALUES (:ID, CURRENT_DATE, CAST('%1' AS TIMESTAMP))").arg(c.stored),
                   {{"ID", id}});
            t.commit();
        }
        const QDateTime back = read(id, "TS").toDateTime();
        EXPECT_TRUE(back.isValid());
        EXPECT_EQ(back.date(), c.date);
        EXPECT_EQ(back.time(), c.time);
        // What was read is written back unchanged.
        insert(++id, "TS", back);
        EXPECT_EQ(read(id, "CAST(TS AS VARCHAR(30))").toString(), c.stored);
        // A date bound to a TIMESTAMP is that day's midnight; to a DATE, the day.
        insert(++id, "TS", c.date);
        EXPECT_EQ(read(id, "CAST(TS AS VARCHAR(30))").toString(), QString(c.stored).left(10) + " 00:00:00.0000");
        insert(++id, "DT", back);
        EXPECT_EQ(read(id, "DT").toDate(), c.date);
    }
}

// The server stops and starts again under an open attachment (these tests
// run alone: every other test uses the same server).
struct FirebirdServerRestart : FirebirdTest {
    void SetUp() override
    {
        if (testFirebirdServer().isEmpty() || qEnvironmentVariableIsEmpty("VEXA_TEST_SERVER_RESTART"))
            GTEST_SKIP() << "runs alone with the test server (ctest platform_tests_server_restart)";
        name = testFirebirdServer() + ":" + scratch();
        db.open(name);
    }
    void TearDown() override { startTestFirebirdServerAgain(); }

    Attachment db;
    QString name;
};

TEST_F(FirebirdServerRestart, ALostConnectionIsReportedInPortugueseAndTheAttachmentSaysSo)
{
    ASSERT_TRUE(stopTestFirebirdServer());
    EXPECT_TRUE(db.isOpen());  // nothing met the loss yet
    try {
        Transaction t(db, firebird::kReadOnly);
        one(t, "SELECT COUNT(*) FROM T");
        ADD_FAILURE() << "read from a stopped server";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::Connection) << e.what();
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8("Conexão com o banco de dados perdida"))) << e.what();
        EXPECT_GT(e.message().size(), 60) << "the library's own text follows: " << e.what();
    }
    EXPECT_FALSE(db.isOpen());
    try {
        Transaction again(db, firebird::kReadOnly);
        ADD_FAILURE() << "a transaction started on a lost attachment";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8("Conexão com o banco de dados perdida"))) << e.what();
    }
    // Opening again while the server is away says the same first.
    try {
        db.open(name);
        ADD_FAILURE() << "opened with the server stopped";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8("Conexão com o banco de dados perdida"))) << e.what();
    }

    ASSERT_TRUE(startTestFirebirdServerAgain());
    db.open(name);
    Transaction t(db, firebird::kReadOnly);
    EXPECT_EQ(one(t, "SELECT COUNT(*) FROM T").toInt(), 3);
}

TEST_F(FirebirdServerRestart, APingFindsARestartBeforeAnyWorkMeetsIt)
{
    EXPECT_TRUE(db.ping());
    ASSERT_TRUE(stopTestFirebirdServer());
    ASSERT_TRUE(startTestFirebirdServerAgain());
    EXPECT_TRUE(db.isOpen());
    EXPECT_FALSE(db.ping());
    EXPECT_FALSE(db.isOpen());
    db.open(name);
    EXPECT_TRUE(db.ping());
    Transaction t(db, firebird::kReadOnly);
    EXPECT_EQ(one(t, "SELECT COUNT(*) FROM T").toInt(), 3);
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

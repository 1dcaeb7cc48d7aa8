#include "cp1252.h"
#include "firebird.h"
#include "firebird_qt.h"
#include "fixtures.h"
#include "testenv.h"

#include <QFile>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// One fixture database opened on the connection "f" (and "g" when a second
// one is needed).
struct FixtureTest : ::testing::Test {
    TestInstallation inst;

    QSqlDatabase open(const QString& kind, const QString& connection = QStringLiteral("f"))
    {
        const QString path = inst.makeDatabase(kind, inst.dir() + "/" + kind + ".fdb");
        EXPECT_EQ(firebird::open(connection, path), "");
        return QSqlDatabase::database(connection);
    }
    void TearDown() override
    {
        firebird::close("f");
        firebird::close("g");
    }
};

QVariant one(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next()) {
        ADD_FAILURE() << sql.toStdString();
        return {};
    }
    return q.value(0);
}

void exec(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
}

// "TABLE.COLUMN" of every user column, sorted.
QStringList columns(QSqlDatabase db)
{
    QStringList all;
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec("SELECT TRIM(f.RDB$RELATION_NAME) || '.' || TRIM(f.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS f "
           "JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = f.RDB$RELATION_NAME "
           "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    while (q.next())
        all << q.value(0).toString();
    return all;
}

TEST_F(FixtureTest, VexaKeysLeftOutComeFromTheGeneratorsAboveEveryKeyGiven)
{
    QSqlDatabase db = open("vexa");
    const int lastNreg = one(db, "SELECT MAX(NREG) FROM TAB_AUXILIAR").toInt();
    exec(db, "INSERT INTO TAB_AUXILIAR (TITULO, DESCRICAO, VAL_RETORNO, STATUS) VALUES ('FV_DTSIC_CLIENTE', 'x', '', 'ADICIONAR')");
    EXPECT_EQ(one(db, "SELECT NREG FROM TAB_AUXILIAR WHERE TITULO = 'FV_DTSIC_CLIENTE'").toInt(), lastNreg + 1);
    // Another program numbers its row itself, highest plus one; the next row
    // without a number still gets a free one.
    exec(db, QStringLiteral("INSERT INTO TAB_AUXILIAR (NREG, TITULO) VALUES (%1, 'NUM_A')").arg(lastNreg + 2));
    exec(db, "INSERT INTO TAB_AUXILIAR (TITULO) VALUES ('NUM_B')");
    EXPECT_EQ(one(db, "SELECT NREG FROM TAB_AUXILIAR WHERE TITULO = 'NUM_B'").toInt(), lastNreg + 3);

    const int lastDav = one(db, "SELECT MAX(NUMERO) FROM MOV").toInt();
    const int lastItem = one(db, "SELECT MAX(CODLANC) FROM MOVPROD").toInt();
    exec(db, "INSERT INTO MOV (CODC, STATUS) VALUES (2, 'FECHADO')");
    EXPECT_EQ(one(db, "SELECT MAX(NUMERO) FROM MOV").toInt(), lastDav + 1);
    exec(db, QStringLiteral("INSERT INTO MOVPROD (CODLANC, NUMERO, CODP) VALUES (NULL, %1, 1)").arg(lastDav + 1));
    EXPECT_EQ(one(db, QStringLiteral("SELECT CODLANC FROM MOVPROD WHERE NUMERO = %1").arg(lastDav + 1)).toInt(), lastItem + 1);
}

TEST_F(FixtureTest, VexaRowsReadBackWithTheirAccentsAndAgree)
{
    QSqlDatabase db = open("vexa");
    EXPECT_EQ(one(db, "SELECT NOME FROM CLIENTES WHERE CODIGO = 2").toString(),
              QString::fromUtf8("PADARIA PÃO DOURADO LTDA"));
    EXPECT_EQ(cp1252::encode(one(db, "SELECT DESCRICAO FROM PRODUTO WHERE CODIGO = 6").toString()),
              QByteArray("\xc1GUA MINERAL SEM G\xc1S 500ML"));
    // Each DAV's total is the sum of its items, and its instalments add up to it.
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("SELECT m.NUMERO, m.VALORVENDA, SUM(p.VALORTOTAL) FROM MOV m JOIN MOVPROD p ON p.NUMERO = m.NUMERO "
                       "GROUP BY m.NUMERO, m.VALORVENDA"));
    int davs = 0;
    for (; q.next(); ++davs)
        EXPECT_NEAR(q.value(1).toDouble(), q.value(2).toDouble(), 0.005) << "DAV " << q.value(0).toInt();
    EXPECT_GE(davs, 2);
    EXPECT_DOUBLE_EQ(one(db, "SELECT SUM(VALOR) FROM PARCELAS WHERE NDAV = 1002").toDouble(), 150.0);
    EXPECT_EQ(one(db, "SELECT COUNT(*) FROM CONFTELA WHERE STATUS NOT IN ('SIM', 'NAO')").toInt(), 0);
}

TEST_F(FixtureTest, SintegraTipo60TriggersNumberRowsLeftWithoutNlanc)
{
    QSqlDatabase db = open("sintegra");
    const int importadas = one(db, "SELECT COUNT(*) FROM TIPO60D").toInt();  // all numbered by the generator
    exec(db, "INSERT INTO TIPO60D (DATAEMISSAO, NSERIEECF, CODIGOPRODUTO) VALUES ('2026-01-15', 'BE091010100011201234', '07891000100028')");
    EXPECT_EQ(one(db, "SELECT NLANC FROM TIPO60D WHERE CODIGOPRODUTO = '07891000100028'").toInt(), importadas + 1);
    exec(db, "INSERT INTO TIPO60D (NLANC, CODIGOPRODUTO) VALUES (50, '07891000100066')");
    EXPECT_EQ(one(db, "SELECT NLANC FROM TIPO60D WHERE CODIGOPRODUTO = '07891000100066'").toInt(), 50);
    for (const char* table : {"TIPO60I", "TIPO60R", "TIPO75"}) {
        exec(db, QStringLiteral("INSERT INTO %1 (CODIGOPRODUTO) VALUES ('1')").arg(table));
        EXPECT_EQ(one(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NLANC IS NULL").arg(table)).toInt(), 0) << table;
    }
}

TEST_F(FixtureTest, SintegraReductionsAddUpToTheirGrossSale)
{
    QSqlDatabase db = open("sintegra");
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("SELECT DATA_MOV, VLVENDAB - (COALESCE(V1,0) + COALESCE(V2,0) + COALESCE(V3,0) + COALESCE(V4,0) "
                       "+ COALESCE(V5,0) + COALESCE(V6,0) + COALESCE(V7,0) + COALESCE(V8,0) + COALESCE(V9,0) + COALESCE(V10,0) "
                       "+ COALESCE(V11,0) + COALESCE(V12,0) + COALESCE(V13,0) + COALESCE(V14,0) + COALESCE(V15,0)) FROM RESUMOD "
                       // March, the SINTEGRA test month, holds unbalanced reductions on purpose.
                       "WHERE DATA_MOV < '2026-02-01'"));
    int rows = 0;
    for (; q.next(); ++rows)
        EXPECT_NEAR(q.value(1).toDouble(), 0.0, 0.005) << q.value(0).toString().toStdString();
    EXPECT_EQ(rows, 2);
}

TEST_F(FixtureTest, OldSintegraLacksExactlyWhatTheRestructureAdds)
{
    QSqlDatabase old = open("sintegra-old", "g");
    QSqlDatabase current = open("sintegra");
    const QStringList before = columns(old);
    EXPECT_FALSE(before.contains("CONFIMP.MAX_DESC_PERC"));
    EXPECT_FALSE(before.contains("RESUMOD.MODELODOCF"));
    EXPECT_FALSE(before.contains("TIPO60D.NLANC"));
    EXPECT_TRUE(before.contains("TIPO75.NLANC"));

    QFile restructure(fixtures::scriptsDir("sintegra") + "/05_restructure.sql");
    ASSERT_TRUE(restructure.open(QIODevice::ReadOnly));
    EXPECT_EQ(firebird::runScript(old, QString::fromUtf8(restructure.readAll())), "");
    EXPECT_EQ(columns(old), columns(current));
}

}  // namespace

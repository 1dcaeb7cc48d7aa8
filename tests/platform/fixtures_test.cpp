#include "cp1252.h"
#include "firebird.h"
#include "fixtures.h"
#include "testenv.h"

#include <QFile>
#include <memory>
#include <vector>
#include <QVariant>

#include <gtest/gtest.h>

using namespace platform;

namespace {

using firebird::Attachment;
using firebird::Transaction;

// Fixture databases opened by one test; each statement commits at once.
struct FixtureTest : ::testing::Test {
    TestInstallation inst;
    std::vector<std::unique_ptr<Attachment>> open_;

    Attachment& open(const QString& kind)
    {
        const QString path = inst.makeDatabase(kind, inst.dir() + "/" + kind + ".fdb");
        open_.push_back(std::make_unique<Attachment>());
        open_.back()->open(path);
        return *open_.back();
    }
};

QVariant one(Attachment& db, const QString& sql)
{
    Transaction t(db, firebird::kReadOnly);
    firebird::Statement s = t.exec(sql);
    if (!s.next()) {
        ADD_FAILURE() << sql.toStdString();
        return {};
    }
    return s.value(0);
}

void exec(Attachment& db, const QString& sql)
{
    Transaction t(db, firebird::kShortWrite);
    t.exec(sql);
    t.commit();
}

// Every row of a select, each as its list of values.
QList<QVariantList> rows(Attachment& db, const QString& sql)
{
    Transaction t(db, firebird::kReadOnly);
    firebird::Statement s = t.exec(sql);
    QList<QVariantList> all;
    while (s.next()) {
        QVariantList row;
        for (int i = 0; i < s.row().count(); ++i)
            row << s.value(i);
        all << row;
    }
    return all;
}

// "TABLE.COLUMN" of every user column, sorted.
QStringList columns(Attachment& db)
{
    QStringList all;
    for (const QVariantList& r : rows(db, "SELECT TRIM(f.RDB$RELATION_NAME) || '.' || TRIM(f.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS f "
                                          "JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = f.RDB$RELATION_NAME "
                                          "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"))
        all << r[0].toString();
    return all;
}

TEST_F(FixtureTest, VexaKeysLeftOutComeFromTheGeneratorsAboveEveryKeyGiven)
{
    Attachment& db = open("vexa");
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
    Attachment& db = open("vexa");
    EXPECT_EQ(one(db, "SELECT NOME FROM CLIENTES WHERE CODIGO = 2").toString(),
              QString::fromUtf8("PADARIA PÃO DOURADO LTDA"));
    EXPECT_EQ(cp1252::encode(one(db, "SELECT DESCRICAO FROM PRODUTO WHERE CODIGO = 6").toString()),
              QByteArray("\xc1GUA MINERAL SEM G\xc1S 500ML"));
    // Each DAV's total is the sum of its items, and its instalments add up to it.
    const QList<QVariantList> davs = rows(db, "SELECT m.NUMERO, m.VALORVENDA, SUM(p.VALORTOTAL) FROM MOV m "
                                               "JOIN MOVPROD p ON p.NUMERO = m.NUMERO GROUP BY m.NUMERO, m.VALORVENDA");
    for (const QVariantList& dav : davs)
        EXPECT_NEAR(dav[1].toDouble(), dav[2].toDouble(), 0.005) << "DAV " << dav[0].toInt();
    EXPECT_GE(davs.size(), 2);
    EXPECT_DOUBLE_EQ(one(db, "SELECT SUM(VALOR) FROM PARCELAS WHERE NDAV = 1002").toDouble(), 150.0);
    EXPECT_EQ(one(db, "SELECT COUNT(*) FROM CONFTELA WHERE STATUS NOT IN ('SIM', 'NAO')").toInt(), 0);
}

TEST_F(FixtureTest, SintegraTipo60TriggersNumberRowsLeftWithoutNlanc)
{
    Attachment& db = open("sintegra");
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
    Attachment& db = open("sintegra");
    const QList<QVariantList> reductions = rows(db, "SELECT DATA_MOV, VLVENDAB - (COALESCE(V1,0) + COALESCE(V2,0) + COALESCE(V3,0) + COALESCE(V4,0) "
                       "+ COALESCE(V5,0) + COALESCE(V6,0) + COALESCE(V7,0) + COALESCE(V8,0) + COALESCE(V9,0) + COALESCE(V10,0) "
                       "+ COALESCE(V11,0) + COALESCE(V12,0) + COALESCE(V13,0) + COALESCE(V14,0) + COALESCE(V15,0)) FROM RESUMOD "
                       // March, the SINTEGRA test month, holds unbalanced reductions on purpose.
                       "WHERE DATA_MOV < '2026-02-01'");
    for (const QVariantList& r : reductions)
        EXPECT_NEAR(r[1].toDouble(), 0.0, 0.005) << r[0].toString().toStdString();
    EXPECT_EQ(reductions.size(), 2);
}

TEST_F(FixtureTest, OldSintegraLacksExactlyWhatTheRestructureAdds)
{
    Attachment& old = open("sintegra-old");
    Attachment& current = open("sintegra");
    const QStringList before = columns(old);
    EXPECT_FALSE(before.contains("CONFIMP.MAX_DESC_PERC"));
    EXPECT_FALSE(before.contains("RESUMOD.MODELODOCF"));
    EXPECT_FALSE(before.contains("TIPO60D.NLANC"));
    EXPECT_TRUE(before.contains("TIPO75.NLANC"));

    QFile restructure(fixtures::scriptsDir("sintegra") + "/05_restructure.sql");
    ASSERT_TRUE(restructure.open(QIODevice::ReadOnly));
    EXPECT_NO_THROW(firebird::runScript(old, QString::fromUtf8(restructure.readAll())));
    EXPECT_EQ(columns(old), columns(current));
}

}  // namespace

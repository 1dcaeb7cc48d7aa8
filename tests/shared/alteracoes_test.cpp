#include "alteracoes.h"
#include "testenv.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The products that "changed since" a stamp selects, by code, on VEXA's
// own PRODUTO.
QList<int> alterados(firebird::Transaction& t, const QDateTime& desde)
{
    const shared::AlteradosDesde a = shared::alteradosDesde(QStringLiteral("p.DATAATUALIZACAO"), desde);
    firebird::Statement s = t.exec(QStringLiteral("select p.CODIGO from PRODUTO p where ") + a.condicao +
                                       QStringLiteral(" order by p.CODIGO"),
                                   a.valores);
    QList<int> codigos;
    while (s.next())
        codigos << s.value(0).toInt();
    return codigos;
}

class Alteracoes : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (testFirebirdServer().isEmpty())
            GTEST_SKIP() << "VEXA_TEST_FB_SERVER not set: the test command starts the server";
        db.open(testFirebirdServer() + ":" + inst.makeDatabase("vexa", inst.dir() + "/VEXA.FDB"));
    }

    TestInstallation inst;
    firebird::Attachment db;
};

// Changes stamped with a date and time, or with a date alone (00:00 of
// that day, as catalogfix's repairs write them), against sends of the same
// day and of the day after.
TEST_F(Alteracoes, ADateOnlyChangeGoesOnTheSendsOfItsDayAndTheFirstOfTheNext)
{
    firebird::Transaction t(db, firebird::kShortWrite);
    t.exec(QStringLiteral("delete from PRODUTO"));
    const struct {
        int codigo;
        const char* stamp;
    } produtos[] = {
        {1, "2026-12-17 15:00:00"},  // VEXA, in the afternoon
        {2, "2026-12-17 00:00:00"},  // a repair of the 17th
        {3, "2026-12-16 00:00:00"},  // a repair of the 16th
        {4, "2026-12-17 07:59:59"},  // VEXA, before the send of 08:00
        {5, "2026-12-17 08:00:00"},  // VEXA, at the send's own stamp
    };
    for (const auto& p : produtos)
        t.exec(QStringLiteral("insert into PRODUTO (CODIGO, DESCRICAO, DATAATUALIZACAO) values (:C, 'P', :D)"),
               {{QStringLiteral("C"), p.codigo}, {QStringLiteral("D"), QDateTime::fromString(QLatin1String(p.stamp), Qt::ISODate)}});
    const struct {
        const char* desde;
        QList<int> esperados;
    } casos[] = {
        {"2026-12-17 08:00:00", {1, 2}},        // a later send of the 17th: the repair of the day goes again
        {"2026-12-17 16:00:00", {2}},           // the last send of the 17th
        {"2026-12-16 23:50:00", {1, 2, 3, 4, 5}},  // the last send of the 16th: its repairs go once more
        {"2026-12-16 00:00:00", {1, 2, 3, 4, 5}},  // a send stamped at midnight: that day's repairs too
        {"2026-12-18 00:05:00", {}},            // a send of the 18th: the 17th is over
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.desde);
        EXPECT_EQ(alterados(t, QDateTime::fromString(QLatin1String(caso.desde), Qt::ISODate)), caso.esperados);
    }
    t.rollback();
}

TEST_F(Alteracoes, TheStampIsTheServersClockLessTheMargin)
{
    firebird::Transaction t(db, firebird::kReadOnly);
    const QDateTime carimbo = shared::CarimboDoEnvio(t);
    firebird::Statement s = t.exec(QStringLiteral("select cast(current_timestamp as timestamp) from rdb$database"));
    ASSERT_TRUE(s.next());
    const qint64 atras = carimbo.secsTo(s.value(0).toDateTime());
    EXPECT_GE(atras, shared::kMargemCarimboSegundos);
    EXPECT_LE(atras, shared::kMargemCarimboSegundos + 1);
    EXPECT_EQ(carimbo.time().msec(), 0);
}

TEST(AlteracoesTexto, OnlyPlainColumnNamesGoIntoTheCondition)
{
    const QDateTime desde(QDate(2026, 12, 17), QTime(8, 0));
    EXPECT_EQ(shared::alteradosDesde(QStringLiteral("DATAALT"), desde).condicao,
              QStringLiteral("(DATAALT > :DESDE or DATAALT = :DESDE_DIA)"));
    for (const char* coluna : {"DATAALT or 1=1", "x; drop table PRODUTO", "", "a.b.c"})
        EXPECT_THROW(shared::alteradosDesde(QLatin1String(coluna), desde), firebird::Error) << coluna;
}

TEST(AlteracoesTexto, StampsAsTheProgramsKeepThem)
{
    const QDateTime esperado(QDate(2026, 12, 17), QTime(8, 5, 9));
    for (const char* texto : {"17.12.2026 08:05:09", "17/12/2026 08:05:09", "2026-12-17 08:05:09", " 2026-12-17 08:05:09 "})
        EXPECT_EQ(shared::LeCarimbo(QLatin1String(texto)), esperado) << texto;
    for (const char* texto : {"0", "1", "", "2026-12-17", "ontem"})
        EXPECT_FALSE(shared::LeCarimbo(QLatin1String(texto)).isValid()) << texto;
}

}  // namespace

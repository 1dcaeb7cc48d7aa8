#include "fiscalbaytest.h"

#include "TPrinc.h"
#include "restructure.h"
#include "shell.h"

#include <QAction>

using namespace platform;
using namespace fiscalbay;

namespace {

const QString kRestructured =
    QStringLiteral("information: O Sistema precisou restruturar o banco de dados, favor reiniciar o fiscalbay!");

// Columns of the restructure's tables and of its added columns, with type
// and length, one text per column.
QStringList structure(TDtm04& dtm)
{
    firebird::Transaction t = dtm.start("Transaction");
    firebird::Statement q = t.exec("select trim(rf.RDB$RELATION_NAME) || '.' || trim(rf.RDB$FIELD_NAME) || ' ' || f.RDB$FIELD_TYPE || ' '"
           " || coalesce(f.RDB$CHARACTER_LENGTH, 0) || ' ' || coalesce(rf.RDB$NULL_FLAG, 0)"
           " from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
           " where rf.RDB$RELATION_NAME in ('TIPO60I', 'TIPO60D', 'TIPO60R')"
           " or (rf.RDB$RELATION_NAME = 'CONFIMP' and rf.RDB$FIELD_NAME = 'MAX_DESC_PERC')"
           " or (rf.RDB$RELATION_NAME = 'RESUMOD' and rf.RDB$FIELD_NAME in ('IMPSINTEGRA', 'NEQUIPCUPOM', 'CRO', 'MODELODOCF'))"
           " order by 1");
    QStringList columns;
    while (q.next())
        columns << q.value(0).toString();
    return columns;
}

class RestructureTest : public FiscalbayTest {
protected:
    RecordingShell shell;

    // Starts fiscalbay on VEXA's database and a SINTEGRA database of a kind,
    // and runs "Restruturar " from the shown main window; whether the window
    // is still open afterwards.
    bool restructureFromTheWindow(const QString& kind, const std::function<void()>& prepare = {})
    {
        makeVexa(sintegraWindowsPath());
        makeSintegra(kind);
        if (prepare)
            prepare();
        start();
        EXPECT_TRUE(dtm.connected(TDtm04::Database::DB_SINT));
        TPrinc princ(dtm, shell, dialogs);
        princ.show();
        int triggered = 0;
        for (QAction* a : princ.findChildren<QAction*>())
            if (a->text() == "Restruturar ") {
                a->trigger();
                ++triggered;
            }
        EXPECT_EQ(triggered, 1) << "the menu item \"Restruturar \"";
        return princ.isVisible();
    }
};

TEST_F(RestructureTest, OldDatabaseIsBroughtUpToDateAndTheProgramEnds)
{
    EXPECT_FALSE(restructureFromTheWindow("sintegra-old"));
    EXPECT_EQ(dialogs.shown, QStringList{kRestructured});

    TestInstallation other;
    const QString current = other.makeDatabase("sintegra", other.dir() + "/CURRENT.GDB");
    TDtm04 up;
    ASSERT_EQ(up.connect(TDtm04::Database::DB_SINT, current), "");
    const QStringList expected = structure(up);
    up.disconnect(TDtm04::Database::DB_SINT);
    EXPECT_EQ(expected.size(), 5 + 12 + 9 + 7);  // added columns, TIPO60I, TIPO60D, TIPO60R
    EXPECT_EQ(structure(dtm), expected);

    EXPECT_EQ(scalar("Transaction", "select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME in"
                                    " ('AI_TIPO60I_NLANC', 'AI_TIPO60D_NLANC', 'AI_TIPO60R_NLANC')").toInt(), 3);

    // NLANC comes from the generator when an insert leaves it out, and is kept when given.
    exec("Transaction", "insert into TIPO60D (DATAEMISSAO, NSERIEECF, CODIGOPRODUTO) values ('2026-02-03', 'BE0001', '789')");
    exec("Transaction", "insert into TIPO60D (NLANC, NSERIEECF) values (50, 'BE0002')");
    exec("Transaction", "insert into TIPO60D (NSERIEECF) values ('BE0003')");
    QStringList rows;
    firebird::Transaction t = dtm.start("Transaction");
    for (firebird::Statement r = t.exec("select NLANC, NSERIEECF from TIPO60D order by NSERIEECF"); r.next();)
        rows << r.value(0).toString() + " " + r.value(1).toString();
    EXPECT_EQ(rows, (QStringList{"1 BE0001", "50 BE0002", "2 BE0003"}));
}

TEST_F(RestructureTest, UpToDateDatabaseShowsNothingAndTheProgramGoesOn)
{
    EXPECT_TRUE(restructureFromTheWindow("sintegra"));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('|').toStdString();
}

TEST_F(RestructureTest, OnlyTheMissingTableIsCreated)
{
    EXPECT_FALSE(restructureFromTheWindow("sintegra", [this] {
        const QString path = local(sintegraWindowsPath());
        sql(path, "DROP TRIGGER \"AI_TIPO60R_NLANC\"");
        sql(path, "DROP TABLE \"TIPO60R\"");
        sql(path, "DROP GENERATOR \"TIPO60R_NLANC_GEN\"");
    }));
    EXPECT_EQ(dialogs.shown, QStringList{kRestructured});
    exec("Transaction", "insert into TIPO60R (MES_ANO) values ('022026')");
    EXPECT_EQ(scalar("Transaction", "select NLANC from TIPO60R").toInt(), 1);
}

TEST_F(RestructureTest, WithoutTheSintegraDatabaseNothingHappens)
{
    makeVexa("");
    start();
    TPrinc princ(dtm, shell, dialogs);
    princ.show();
    princ.Restruturar2Click();
    EXPECT_TRUE(princ.isVisible());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(RestructureTest, FailedStepLeavesNoTrace)
{
    makeVexa("");
    makeSintegra("sintegra-old");
    ASSERT_EQ(dtm.connect(TDtm04::Database::DB_SINT, sintegraWindowsPath()), "");
    {
        firebird::Transaction step = dtm.start("TransRestVEXA");
        EXPECT_FALSE(runStep(step, "CREATE TABLE PARCIAL (X INTEGER);\nCREATE GENERATOR PARCIAL_GEN;\nALTER TABLE NAO_EXISTE ADD Y INTEGER;"));
        EXPECT_FALSE(step.isActive());
    }
    EXPECT_EQ(scalar("Transaction", "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'PARCIAL'").toInt(), 0);
    EXPECT_EQ(scalar("Transaction", "select count(*) from RDB$GENERATORS where RDB$GENERATOR_NAME = 'PARCIAL_GEN'").toInt(), 0);
    // The next step starts clean.
    firebird::Transaction step = dtm.start("TransRestVEXA");
    EXPECT_TRUE(runStep(step, "CREATE TABLE PARCIAL (X INTEGER)"));
    EXPECT_EQ(scalar("Transaction", "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'PARCIAL'").toInt(), 1);
}

TEST_F(RestructureTest, VexaModuleChangeAddsTheColumnOnceAndStaysSilent)
{
    makeVexa("");
    start();
    const auto hasColumn = [&] {
        return scalar("TransVEXA",
                      "select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'CONFIMP'"
                      " and RDB$FIELD_NAME = 'MAX_DESC_PERC'").toInt();
    };
    TPrinc princ(dtm, shell, dialogs);
    ASSERT_EQ(hasColumn(), 0);
    princ.ModuloClick();
    EXPECT_EQ(hasColumn(), 1);
    princ.ModuloClick();  // already there: ignored
    EXPECT_EQ(hasColumn(), 1);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

}  // namespace

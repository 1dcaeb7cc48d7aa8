#include "localtable.h"
#include "testenv.h"

#include <QDate>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

using localtable::FieldType;
using localtable::Layout;

namespace {

Layout tipo75()
{
    return {{{"NREG", FieldType::AutoInc},
             {"GRUPO", FieldType::Integer},
             {"CODIGO", FieldType::String, 14},
             {"DESCRICAO", FieldType::String, 40},
             {"REF", FieldType::String, 3},
             {"IPI", FieldType::Currency},
             {"ALIQ", FieldType::Currency}},
            {{"", {"NREG"}, true, true, false}, {"CODIGO", {"CODIGO"}, false, false, true}}};
}

bool addRow(LocalTable& t, const QString& codigo, const QString& descricao)
{
    return t.append() && t.setValue("GRUPO", 1) && t.setValue("CODIGO", codigo) && t.setValue("DESCRICAO", descricao)
        && t.post();
}

QStringList column(LocalTable& t, const QString& field)
{
    QStringList values;
    bool ok = t.first();
    for (; ok && !t.eof(); ok = t.next())
        values << t.text(field);
    EXPECT_TRUE(ok) << t.error().toStdString();
    return values;
}

// Clients whose NOME is unique without regard to case and whose CODIGO is
// unique as written.
Layout clientes()
{
    return {{{"NOME", FieldType::String, 30}, {"CODIGO", FieldType::String, 10}},
            {{"NOME", {"NOME"}, false, true, true}, {"CODIGO", {"CODIGO"}, false, true, false}}};
}

bool addClient(LocalTable& t, const QString& nome, const QString& codigo)
{
    return t.append() && t.setValue("NOME", nome) && t.setValue("CODIGO", codigo) && t.post();
}

// A statement with its values.
struct Statement {
    QString sql;
    QVariantList values = {};
};

// Runs statements on a table's file through a plain SQLite connection, as a
// program that knows nothing of the tables would; returns the first column of
// the last statement's rows.
QStringList onFile(const QString& file, const QList<Statement>& statements)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "plain");
        db.setDatabaseName(file);
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery q(db);
        for (const Statement& statement : statements) {
            q.prepare(statement.sql);
            for (const QVariant& value : statement.values)
                q.addBindValue(value);
            EXPECT_TRUE(q.exec()) << statement.sql.toStdString() << ": " << q.lastError().text().toStdString();
        }
        while (q.next())
            rows << q.value(0).toString();
    }
    QSqlDatabase::removeDatabase("plain");
    return rows;
}

struct LocalTableTest : ::testing::Test {
    QTemporaryDir dir;
    LocalTable table{dir.path() + "/dados", "tipo75.dat"};

    void SetUp() override
    {
        ASSERT_TRUE(table.create(tipo75())) << table.error().toStdString();
        ASSERT_TRUE(table.open()) << table.error().toStdString();
    }
};

TEST_F(LocalTableTest, CreatesOneFileAndRefusesToCreateItAgain)
{
    table.close();
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/dados/tipo75.dat"));
    EXPECT_TRUE(table.exists());
    EXPECT_FALSE(table.create(tipo75()));
    EXPECT_FALSE(table.error().isEmpty());

    LocalTable sameTable(dir.path() + "/dados", "TIPO75");
    EXPECT_TRUE(sameTable.exists());
    ASSERT_TRUE(sameTable.open());
    EXPECT_EQ(sameTable.fieldCount(), 7);
    EXPECT_EQ(sameTable.fieldName(2), "CODIGO");
}

TEST_F(LocalTableTest, AppendsFindsWithoutCaseAndWalksInIndexOrder)
{
    ASSERT_TRUE(addRow(table, "ABC1", "primeiro"));
    ASSERT_TRUE(addRow(table, "abc0", "segundo"));
    ASSERT_TRUE(addRow(table, "X", "terceiro"));
    EXPECT_EQ(table.recordCount(), 3);
    EXPECT_EQ(column(table, "NREG"), QStringList({"1", "2", "3"}));

    ASSERT_TRUE(table.setIndexName("codigo"));
    EXPECT_EQ(column(table, "CODIGO"), QStringList({"abc0", "ABC1", "X"}));

    ASSERT_TRUE(table.findKey({"ABC0"}));
    EXPECT_EQ(table.text("DESCRICAO"), "segundo");
    EXPECT_EQ(table.value("nreg").toLongLong(), 2);
    ASSERT_TRUE(table.next());
    EXPECT_EQ(table.text("CODIGO"), "ABC1");

    EXPECT_FALSE(table.findKey({"abc2"}));
    EXPECT_TRUE(table.error().isEmpty());
    EXPECT_EQ(table.text("CODIGO"), "ABC1");  // unchanged by the failed search
}

// A case-insensitive unique index refuses exactly the names the table finds
// as equal: case folded over all of Unicode, not only A to Z.
TEST(LocalTableCase, UniqueIndexRefusesWhatFindKeyFinds)
{
    QTemporaryDir dir;
    const struct {
        QString stored, other;
        bool same;
    } cases[] = {
        {"é", "É", true},
        {"JOÃO", "joão", true},
        {"Ação Ótica", "aÇÃo óTICA", true},
        {"ΣΟΦΙΑ", "σοφια", true},
        {"maria", "MARIA", true},
        {"e", "é", false},
        {"joao", "joão", false},
        {"rua", "rua ", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = (c.stored + " / " + c.other).toStdString();
        LocalTable t(dir.path(), QString("clientes%1").arg(++n));
        ASSERT_TRUE(t.create(clientes())) << t.error().toStdString();
        ASSERT_TRUE(t.open() && addClient(t, c.stored, "1")) << t.error().toStdString();
        t.close();  // a new connection compares the same way

        ASSERT_TRUE(t.open() && t.setIndexName("NOME")) << t.error().toStdString();
        EXPECT_EQ(t.findKey({c.other}), c.same) << name;
        EXPECT_EQ(addClient(t, c.other, "2"), !c.same) << name;
        EXPECT_EQ(t.error().isEmpty(), !c.same) << name << ": " << t.error().toStdString();
        t.cancel();
        EXPECT_EQ(t.recordCount(), c.same ? 1 : 2) << name;

        // The index that keeps case takes both spellings.
        EXPECT_TRUE(addClient(t, c.stored + "!", c.stored) && addClient(t, c.other + "?", c.other)) << name << ": " << t.error().toStdString();
    }
}

// Rows that differ only in the case of accented letters sit together in the
// order, in the order appended, and a range takes them all.
TEST_F(LocalTableTest, OrdersAccentedLettersWithoutCase)
{
    for (const auto& [codigo, descricao] : {std::pair{"éa", "1"}, {"E", "2"}, {"Éa", "3"}, {"éb", "4"}, {"ÉA", "5"}})
        ASSERT_TRUE(addRow(table, codigo, descricao)) << table.error().toStdString();
    ASSERT_TRUE(table.setIndexName("CODIGO"));
    EXPECT_EQ(column(table, "DESCRICAO"), QStringList({"2", "1", "3", "5", "4"}));
    ASSERT_TRUE(table.findKey({"éA"}));
    EXPECT_EQ(table.text("DESCRICAO"), "1");
    ASSERT_TRUE(table.setRange({"ÉA"}, {"éa"}));
    EXPECT_EQ(column(table, "DESCRICAO"), QStringList({"1", "3", "5"}));
}

// Files written when the unique indexes used SQLite's NOCASE (A to Z only).
TEST(LocalTableCase, OlderFilesOpenAndTakeTheUnicodeComparison)
{
    QTemporaryDir dir;
    const QString oldIndex = R"(CREATE UNIQUE INDEX vexa_unique_0 ON "vexa_rows" ("NOME" COLLATE NOCASE))";
    const QString indexSql = "SELECT sql FROM sqlite_master WHERE name = 'vexa_unique_0'";
    const auto olderFile = [&](const QString& name, const QStringList& names) {
        LocalTable t(dir.path(), name);
        EXPECT_TRUE(t.create(clientes())) << t.error().toStdString();
        QList<Statement> statements{{"DROP INDEX vexa_unique_0"}, {oldIndex}};
        for (const QString& nome : names)
            statements << Statement{"INSERT INTO vexa_rows (NOME, CODIGO) VALUES (?, ?)", {nome, nome + "1"}};
        onFile(t.filePath(), statements);
        return t.filePath();
    };

    // Its index is made again, and "É" is refused beside "é".
    const QString upgraded = olderFile("antigo", {"é", "b"});
    LocalTable t(dir.path(), "antigo");
    ASSERT_TRUE(t.open()) << t.error().toStdString();
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_FALSE(addClient(t, "É", "9"));
    t.cancel();
    EXPECT_TRUE(addClient(t, "c", "9")) << t.error().toStdString();
    t.close();
    EXPECT_EQ(onFile(upgraded, {{indexSql}}),
              QStringList{R"(CREATE UNIQUE INDEX vexa_unique_0 ON "vexa_rows" ("NOME" COLLATE VEXA_NOCASE))"});

    // One whose rows the new comparison would refuse keeps its index and its rows.
    const QString clashing = olderFile("conflito", {"é", "É"});
    LocalTable both(dir.path(), "conflito");
    ASSERT_TRUE(both.open()) << both.error().toStdString();
    ASSERT_TRUE(both.setIndexName("nome"));
    EXPECT_EQ(column(both, "NOME"), QStringList({"é", "É"}));
    both.close();
    EXPECT_EQ(onFile(clashing, {{indexSql}}), QStringList{oldIndex});
}

TEST_F(LocalTableTest, KeepsTypesSizesAndNulls)
{
    ASSERT_TRUE(table.append());
    ASSERT_TRUE(table.setValue("CODIGO", "78912345678901234"));
    ASSERT_TRUE(table.setValue("DESCRICAO", QString(50, 'D')));
    ASSERT_TRUE(table.setValue("IPI", 1.23456));
    ASSERT_TRUE(table.setValue("ALIQ", "17,5"));
    ASSERT_TRUE(table.setValue("GRUPO", "12"));
    ASSERT_TRUE(table.post());

    table.close();
    ASSERT_TRUE(table.open());
    EXPECT_EQ(table.text("CODIGO"), "78912345678901");
    EXPECT_EQ(table.text("DESCRICAO").size(), 40);
    EXPECT_DOUBLE_EQ(table.value("IPI").toDouble(), 1.2346);
    EXPECT_EQ(table.text("ALIQ"), "17,5");
    EXPECT_EQ(table.value("GRUPO").toLongLong(), 12);
    EXPECT_TRUE(table.isNull("REF"));
    EXPECT_EQ(table.text("REF"), "");
}

TEST_F(LocalTableTest, EditMovesTheRowInTheIndexAndMovingAwayPosts)
{
    ASSERT_TRUE(table.setIndexName("CODIGO"));
    ASSERT_TRUE(addRow(table, "B", "b"));
    ASSERT_TRUE(addRow(table, "C", "c"));
    ASSERT_TRUE(table.findKey({"b"}));
    ASSERT_TRUE(table.edit());
    ASSERT_TRUE(table.setValue("CODIGO", "D"));
    ASSERT_TRUE(table.post());
    EXPECT_EQ(table.text("DESCRICAO"), "b");  // the edited row stays current
    EXPECT_EQ(column(table, "CODIGO"), QStringList({"C", "D"}));

    // A row being appended is posted when the cursor moves.
    ASSERT_TRUE(table.append());
    ASSERT_TRUE(table.setValue("CODIGO", "A"));
    ASSERT_TRUE(table.first());
    EXPECT_FALSE(table.isEditing());
    EXPECT_EQ(column(table, "CODIGO"), QStringList({"A", "C", "D"}));

    // Cancelled changes are not written.
    ASSERT_TRUE(table.edit());
    ASSERT_TRUE(table.setValue("CODIGO", "Z"));
    table.cancel();
    table.close();
    ASSERT_TRUE(table.open());
    ASSERT_TRUE(table.setIndexName("CODIGO"));
    EXPECT_EQ(column(table, "CODIGO"), QStringList({"A", "C", "D"}));
}

TEST_F(LocalTableTest, EmptiesOpenAndClosed)
{
    ASSERT_TRUE(addRow(table, "1", "um"));
    ASSERT_TRUE(table.empty());
    EXPECT_EQ(table.recordCount(), 0);
    EXPECT_TRUE(table.first());
    EXPECT_TRUE(table.eof());

    ASSERT_TRUE(addRow(table, "2", "dois"));
    table.close();
    ASSERT_TRUE(table.empty());
    ASSERT_TRUE(table.open());
    EXPECT_EQ(table.recordCount(), 0);
    EXPECT_TRUE(table.eof());
}

TEST_F(LocalTableTest, RestructureKeepsRows)
{
    ASSERT_TRUE(addRow(table, "10", "PRIMEIRA DESCRICAO"));
    ASSERT_TRUE(addRow(table, "20", "SEGUNDA"));
    EXPECT_FALSE(table.restructure(tipo75()));  // only while closed
    table.close();

    Layout changed = tipo75();
    changed.fields[3].size = 5;                                        // DESCRICAO shorter
    changed.fields.erase(changed.fields.begin() + 4);                  // REF dropped
    changed.fields.push_back({"NBM", FieldType::String, 10});          // a new field
    ASSERT_TRUE(table.restructure(changed)) << table.error().toStdString();

    ASSERT_TRUE(table.open());
    EXPECT_EQ(table.fieldPosition("REF"), -1);
    EXPECT_EQ(column(table, "DESCRICAO"), QStringList({"PRIME", "SEGUN"}));
    EXPECT_EQ(column(table, "NREG"), QStringList({"1", "2"}));
    EXPECT_EQ(column(table, "NBM"), QStringList({"", ""}));
    ASSERT_TRUE(table.setIndexName("CODIGO"));
    ASSERT_TRUE(table.findKey({"20"}));
    ASSERT_TRUE(addRow(table, "30", "TERCEIRA"));
    EXPECT_EQ(table.value("NREG").toLongLong(), 3);
}

TEST_F(LocalTableTest, ReportsErrorsInsteadOfFailingSilently)
{
    EXPECT_FALSE(table.setValue("CODIGO", "x"));  // not appending or editing
    EXPECT_FALSE(table.edit());                    // no current row
    ASSERT_TRUE(table.append());
    EXPECT_FALSE(table.setValue("GRUPO", "abc"));
    EXPECT_FALSE(table.setValue("NAO_EXISTE", 1));
    EXPECT_FALSE(table.setIndexName("NAO_EXISTE"));
    EXPECT_TRUE(table.isEditing());  // a refused order leaves the new row alone
    ASSERT_TRUE(table.setValue("NREG", 7));
    ASSERT_TRUE(table.post());

    // The primary index is unique: a second row 7 is refused and not written.
    ASSERT_TRUE(table.append());
    ASSERT_TRUE(table.setValue("NREG", 7));
    EXPECT_FALSE(table.post());
    EXPECT_FALSE(table.error().isEmpty());
    EXPECT_TRUE(table.isEditing());
    table.cancel();
    EXPECT_EQ(table.recordCount(), 1);

    LocalTable missing(dir.path() + "/dados", "naoexiste");
    EXPECT_FALSE(missing.exists());
    EXPECT_FALSE(missing.open());
    EXPECT_TRUE(missing.error().contains(QString::fromUtf8("não encontrada"))) << missing.error().toStdString();
    EXPECT_FALSE(missing.empty());
    EXPECT_FALSE(missing.first());

    writeFile(dir.path() + "/dados/lixo.dat", "isto nao e uma tabela");
    LocalTable garbage(dir.path() + "/dados", "lixo");
    EXPECT_FALSE(garbage.open());
    EXPECT_FALSE(garbage.error().isEmpty());
    EXPECT_FALSE(garbage.isOpen());

    Layout twoAutoIncs{{{"A", FieldType::AutoInc}, {"B", FieldType::AutoInc}}, {}};
    LocalTable bad(dir.path() + "/dados", "ruim");
    EXPECT_FALSE(bad.create(twoAutoIncs));
    EXPECT_FALSE(bad.exists());
}

// A terminal's tables as its front end keeps them: names in any case, in a
// folder given as a Windows path, read by field lists and ranges.
TEST(LocalTableTerminal, FindsByFieldListsAndDateRanges)
{
    TestInstallation inst;
    const QString folder = "C:\\PDV1\\DADOS";
    {
        LocalTable cupom2(folder, "cupom2");
        ASSERT_TRUE(cupom2.create({{{"registro", FieldType::AutoInc},
                                    {"nItem", FieldType::Float},
                                    {"Cupom", FieldType::Integer},
                                    {"ordem", FieldType::Integer},
                                    {"codbarra", FieldType::String, 20}},
                                   {}}))
            << cupom2.error().toStdString();
        ASSERT_TRUE(cupom2.open());
        struct Item { int cupom, ordem; double nItem; };
        for (const Item i : {Item{5, 2, 1}, Item{4, 1, 1}, Item{5, 2, 2}, Item{5, 3, 1}}) {
            ASSERT_TRUE(cupom2.append());
            cupom2.setValue("Cupom", i.cupom);
            cupom2.setValue("ordem", i.ordem);
            cupom2.setValue("nItem", i.nItem);
            ASSERT_TRUE(cupom2.post()) << cupom2.error().toStdString();
        }
    }
    EXPECT_TRUE(QFileInfo::exists(inst.root() + "/c/PDV1/DADOS/cupom2.dat"));

    LocalTable items("c:\\pdv1\\Dados", "CUPOM2.DAT");
    ASSERT_TRUE(items.open()) << items.error().toStdString();
    ASSERT_TRUE(items.setIndexFieldNames("Cupom;ordem"));
    ASSERT_TRUE(items.findKey({5, 2}));
    QStringList found;
    while (!items.eof() && items.value("Cupom").toInt() == 5 && items.value("ordem").toInt() == 2) {
        found << items.text("nItem");
        ASSERT_TRUE(items.next());
    }
    EXPECT_EQ(found, QStringList({"1", "2"}));
    EXPECT_FALSE(items.findKey({5, 9}));
    EXPECT_TRUE(items.findKey({4}));

    LocalTable resumo(folder, "ResumoD");
    ASSERT_TRUE(resumo.create({{{"Data_Mov", FieldType::Date}, {"VLVENDAB", FieldType::Currency}, {"Aberto", FieldType::Boolean},
                                {"Hora", FieldType::Time}},
                               {{"DATA", {"Data_Mov"}, false, false, false}}}));
    ASSERT_TRUE(resumo.open());
    for (const int day : {3, 1, 2, 5}) {
        ASSERT_TRUE(resumo.append());
        resumo.setValue("Data_Mov", QDate(2024, 3, day));
        resumo.setValue("VLVENDAB", 1000.5 * day);
        resumo.setValue("Aberto", day == 2);
        resumo.setValue("Hora", "08:30:15");
        ASSERT_TRUE(resumo.post());
    }
    ASSERT_TRUE(resumo.setIndexName("data"));
    ASSERT_TRUE(resumo.setRange({QDate(2024, 3, 2)}, {"03/03/2024"}));
    EXPECT_EQ(resumo.recordCount(), 2);
    EXPECT_EQ(column(resumo, "Data_Mov"), QStringList({"02/03/2024", "03/03/2024"}));
    ASSERT_TRUE(resumo.first());
    EXPECT_EQ(resumo.value("Data_Mov").toDate(), QDate(2024, 3, 2));
    EXPECT_EQ(resumo.text("VLVENDAB"), "2001");
    EXPECT_EQ(resumo.text("Aberto"), "True");
    EXPECT_EQ(resumo.text("Hora"), "08:30:15");
    ASSERT_TRUE(resumo.cancelRange());
    EXPECT_EQ(resumo.recordCount(), 4);
}

}  // namespace

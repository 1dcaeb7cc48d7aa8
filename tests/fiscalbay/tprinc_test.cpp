#include "fiscalbaytest.h"

#include "TPrinc.h"
#include "errorhandler.h"
#include "guardedapplication.h"
#include "shell.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

using namespace platform;
using namespace fiscalbay;

namespace {

using Database = TDtm04::Database;

// --- Commands without the window ---

class CommandsTest : public ::testing::Test {
protected:
    TestInstallation inst;
    RecordingShell shell;
    ScriptedDialogs dialogs;
};

TEST_F(CommandsTest, SintegraFolderIsCreatedThenOpened)
{
    const QString folder = inst.appDir() + "/Sintegra";
    ASSERT_FALSE(QDir(folder).exists());
    EXPECT_TRUE(AbrirPastaSintegra(shell, dialogs));
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(shell.opened, QStringList{folder});
    // An existing folder (spelled in another case) is opened as it is.
    QDir(folder).rename(folder, inst.appDir() + "/SINTEGRA");
    shell.opened.clear();
    EXPECT_TRUE(AbrirPastaSintegra(shell, dialogs));
    EXPECT_EQ(shell.opened, QStringList{inst.appDir() + "/SINTEGRA"});
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(CommandsTest, SintegraFolderThatCannotBeMadeIsReported)
{
    writeFile(inst.appDir() + "/Sintegra", "a file in the way");
    EXPECT_FALSE(AbrirPastaSintegra(shell, dialogs));
    EXPECT_TRUE(shell.opened.isEmpty());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith("error: Não foi possível criar a pasta")) << dialogs.shown[0].toStdString();
}

TEST_F(CommandsTest, ValidatorIsTheFirstInstalledOne)
{
    // Nothing installed: nothing happens.
    AbrirValidador(shell);
    EXPECT_TRUE(shell.started.isEmpty());

    // Only the 2013 validator, the eleventh path.
    const QString v2013 = inst.root() + "/c/Arquivos de programas/Validador Sintegra 2013/ValidadorSintegra2013.exe";
    writeFile(v2013, "exe");
    EXPECT_EQ(validadores().size(), 12);
    EXPECT_EQ(validadores().indexOf(v2013), 10);
    AbrirValidador(shell);
    EXPECT_EQ(shell.started, QStringList{v2013});

    // An earlier path wins.
    const QString v2020 = inst.root() + "/c/Program Files (x86)/Validador Sintegra 2020/ValidadorSintegra2020.exe";
    writeFile(v2020, "exe");
    shell.started.clear();
    AbrirValidador(shell);
    EXPECT_EQ(shell.started, QStringList{v2020});
}

TEST_F(CommandsTest, ValidatorListFromTheSettings)
{
    const QString installed = inst.dir() + "/bin/validador-sintegra";
    writeFile(inst.root() + "/c/Program Files/Validador Sintegra 2017/ValidadorSintegra2017.exe", "exe");
    inst.setSetting("fiscalbay", "Validadores", inst.dir() + "/bin/nao-existe ; " + installed);
    AbrirValidador(shell);
    EXPECT_TRUE(shell.started.isEmpty());  // the setting replaces the Windows list
    writeFile(installed, "exe");
    AbrirValidador(shell);
    EXPECT_EQ(shell.started, QStringList{installed});
}

TEST_F(CommandsTest, SynchronisationProgramWhenInstalled)
{
    Sincronizar(shell);
    EXPECT_TRUE(shell.started.isEmpty());
    // VEXA's program folder is the programs' folder.
    writeFile(inst.appDir() + "/Sincronismo.exe", "exe");
    Sincronizar(shell);
    EXPECT_EQ(shell.started, QStringList{inst.appDir() + "/Sincronismo.exe"});

    inst.setSetting("fiscalbay", "Sincronismo", inst.dir() + "/sinc");
    writeFile(inst.dir() + "/sinc", "exe");
    shell.started.clear();
    Sincronizar(shell);
    EXPECT_EQ(shell.started, QStringList{inst.dir() + "/sinc"});
}

// --- The company row at start ---

class CompanyTest : public FiscalbayTest {
protected:
    QVariant empresa(const QString& column) { return scalar("TransVEXA", "select " + column + " from EMPRESA"); }
    int nullVfcpst() { return scalar("TransVEXA", "select count(*) from LANCNF2 where VFCPST is null").toInt(); }
    void nullSomeVfcpst() { sql(local(vexaWindowsPath()), "update LANCNF2 set VFCPST = null"); }
};

TEST_F(CompanyTest, EmptySintegraPathIsRewrittenAndNullAmountsZeroed)
{
    makeVexa("");
    nullSomeVfcpst();
    start();
    ASSERT_GT(nullVfcpst(), 0);
    EXPECT_EQ(prepararEmpresa(dtm), "Comércio São João Ltda");
    EXPECT_EQ(nullVfcpst(), 0);
    // The SINTEGRA connection has no name yet, so the column stays empty.
    EXPECT_EQ(empresa("CAMINHO_SINTEGRA").toString(), "");
    EXPECT_FALSE(empresa("CAMINHO_SINTEGRA").isNull());
}

TEST_F(CompanyTest, FilledSintegraPathTouchesNothing)
{
    makeVexa("C:\\SINT\\FALTA.GDB");
    nullSomeVfcpst();
    start();
    dialogs.shown.clear();
    const int before = nullVfcpst();
    ASSERT_GT(before, 0);
    EXPECT_EQ(prepararEmpresa(dtm), "Comércio São João Ltda");
    EXPECT_EQ(nullVfcpst(), before);
    EXPECT_EQ(empresa("CAMINHO_SINTEGRA").toString(), "C:\\SINT\\FALTA.GDB");
}

// Another program holds an item row: the start-up work does not wait for it
// but reports the conflict through the program's error handler, and
// succeeds once the row is free.
TEST_F(CompanyTest, HeldItemRowIsReportedAtOnceThenTheWorkSucceeds)
{
    makeVexa("");
    nullSomeVfcpst();
    start();
    firebird::Attachment outro;
    outro.open(local(vexaWindowsPath()));
    firebird::Transaction holder(outro, firebird::kReadCommittedNoWait);
    holder.exec("update LANCNF2 set VFCPST = 1 where NLANC = (select min(NLANC) from LANCNF2)");

    const auto startupWork = [&] {
        return deliverGuarded([&] { prepararEmpresa(dtm); return true; },
                              [&](const QString& message) { reportUnhandledError(message, dialogs); });
    };
    EXPECT_FALSE(startupWork());
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_TRUE(dialogs.shown[0].startsWith(
        "message: Registro em uso por outro usuário (tabela LANCNF2). Aguarde alguns instantes e tente novamente."))
        << dialogs.shown[0].toStdString();
    EXPECT_GT(nullVfcpst(), 0);

    holder.commit();
    dialogs.shown.clear();
    EXPECT_TRUE(startupWork());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('|').toStdString();
    EXPECT_EQ(nullVfcpst(), 0);
}

TEST_F(CompanyTest, ConfirmedSintegraPathIsStoredAndConnected)
{
    makeVexa("");
    makeSintegra();
    start();
    EXPECT_EQ(confirmarCaminhoSintegra(dtm, sintegraWindowsPath()), "");
    EXPECT_TRUE(dtm.connected(Database::DB_SINT));
    EXPECT_EQ(empresa("CAMINHO_SINTEGRA").toString(), sintegraWindowsPath());
    EXPECT_NE(confirmarCaminhoSintegra(dtm, "C:\\SINT\\FALTA.GDB"), "");
    EXPECT_FALSE(dtm.connected(Database::DB_SINT));
}

// --- The window, offscreen ---

class PrincTest : public FiscalbayTest {
protected:
    RecordingShell shell;

    template <typename T>
    T* child(QWidget& w, const char* name)
    {
        T* found = w.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QAction* menuAction(QWidget& w, const QString& text)
    {
        for (QAction* a : w.findChildren<QAction*>())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << "no action " << text.toStdString();
        return nullptr;
    }
};

TEST_F(PrincTest, ShowsCompanyAndDatabases)
{
    makeVexa(sintegraWindowsPath());
    makeSintegra();
    start();
    TPrinc princ(dtm, shell, dialogs);
    princ.show();
    EXPECT_EQ(princ.windowTitle(), "fiscalbay  - v1.0.5.4 - 05/03/2026  -  Comércio São João Ltda");
    EXPECT_EQ(princ.statusPanel1->text(), vexaWindowsPath());
    EXPECT_EQ(princ.statusPanel2->text(), sintegraWindowsPath());
    EXPECT_EQ(princ.size(), QSize(896, 624));
    EXPECT_TRUE(dialogs.shown.isEmpty());

    for (const char* name : {"BitBtn1", "BitBtn5", "BitBtn6", "SpeedButton12"})
        EXPECT_TRUE(child<QPushButton>(princ, name)->isVisible()) << name;
    for (const char* name : {"BitBtn2", "BitBtn3", "BitBtn4"})
        EXPECT_FALSE(child<QPushButton>(princ, name)->isVisible()) << name;
    EXPECT_FALSE(princ.GroupBox1->isVisible());
    EXPECT_FALSE(menuAction(princ, "Importar Dados ECF")->isVisible());
    EXPECT_FALSE(menuAction(princ, "Relatório ")->isVisible());
    EXPECT_FALSE(menuAction(princ, "Restruturar")->isVisible());
}

TEST_F(PrincTest, StartsWithoutADatabase)
{
    start();
    ASSERT_EQ(dialogs.shown.size(), 1);
    TPrinc princ(dtm, shell, dialogs);
    princ.show();
    EXPECT_TRUE(princ.isVisible());
    EXPECT_EQ(princ.windowTitle(), TPrinc::captionAsBuilt());
    EXPECT_EQ(dialogs.shown.size(), 1);  // the start-up error, once
}

TEST_F(PrincTest, CommandsOfTheWindow)
{
    makeVexa("");
    start();
    TPrinc princ(dtm, shell, dialogs);
    princ.show();

    QTest::mouseClick(child<QPushButton>(princ, "BitBtn5"), Qt::LeftButton);
    EXPECT_EQ(shell.opened, QStringList{inst.appDir() + "/Sintegra"});

    const QString v2012 = inst.root() + "/c/Arquivos de programas/Validador Sintegra 2012/ValidadorSintegra2012.exe";
    writeFile(v2012, "exe");
    QTest::mouseClick(child<QPushButton>(princ, "BitBtn6"), Qt::LeftButton);
    menuAction(princ, "[ Validador do Estado ]")->trigger();
    EXPECT_EQ(shell.started, (QStringList{v2012, v2012}));

    // "[ Sair ]" does nothing; the "Sair" button ends the program.
    menuAction(princ, "[ Sair ]")->trigger();
    EXPECT_TRUE(princ.isVisible());
    QTest::mouseClick(child<QPushButton>(princ, "SpeedButton12"), Qt::LeftButton);
    EXPECT_FALSE(princ.isVisible());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

}  // namespace

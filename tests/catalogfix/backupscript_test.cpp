#include "catalogfixtest.h"

#include "TfrmPrincipal.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTabWidget>

using namespace platform;

namespace {

const QString kScript = QStringLiteral(VEXA_FIXTURES_DIR "/../../scripts/backupvexa.sh");

int roda(const QString& programa, const QStringList& argumentos, const QProcessEnvironment& ambiente)
{
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.start(programa, argumentos);
    if (!p.waitForFinished(120000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace

// The installation's backup program, started after the access gate, makes a
// backup that gbak restores into a working database; the database closed
// for it is opened again.
TEST_F(CatalogfixTest, BackupScriptMakesARestorableBackup)
{
    const QString pasta = installation.dir() + "/copias";
    qputenv("VEXA_BACKUP_DIR", pasta.toLocal8Bit());
    installation.setSetting("catalogfix", "ProgramaBackup", kScript);
    installation.setSetting("catalogfix", "CodigoAcesso", "ABC12345");
    {
        catalogfix::TfrmPrincipal f(dm, dialogs, "/nonexistent/catalogfix");
        f.show();
        QSignalSpy fim(&f.backup(), &catalogfix::Backup::terminou);
        f.MaskEdit2->setText("ABC12345");
        f.btnOkClick();
        EXPECT_FALSE(f.tb_corrigir->isEnabled());
        ASSERT_TRUE(fim.wait(60000));
        EXPECT_EQ(f.lblBackup->text(), "Backup concluído com sucesso.");
        EXPECT_TRUE(f.tb_corrigir->isEnabled());
    }
    qunsetenv("VEXA_BACKUP_DIR");
    EXPECT_TRUE(dm.conectado());
    EXPECT_EQ(dialogs.shown, QStringList({"error: ATENÇÃO: FAÇA BACKUP DO BANCO DE DADOS ANTES DE CONTINUAR!"}));
    const QStringList copias = QDir(pasta).entryList({"VEXA-*.fbk"}, QDir::Files);
    ASSERT_EQ(copias.size(), 1);

    const QString restaurado = installation.dir() + "/restaurado/VEXA.FDB";
    QDir().mkpath(installation.dir() + "/restaurado");
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ASSERT_EQ(roda("gbak", {"-c", "-user", "SYSDBA", pasta + "/" + copias.first(), restaurado}, ambiente), 0);
    catalogfix::TDM restauradoDm;
    ASSERT_TRUE(restauradoDm.conecta(restaurado)) << restauradoDm.ultimoErro().toStdString();
    EXPECT_EQ(restauradoDm.busca("SELECT COUNT(*) FROM PRODUTO").linhas.at(0).value(0).toString(),
              valor("SELECT COUNT(*) FROM PRODUTO"));

    // A database that is not there: the script fails and leaves no backup.
    ambiente.insert("VEXA_BACKUP_DIR", pasta);
    EXPECT_NE(roda(kScript, {installation.dir() + "/falta.fdb"}, ambiente), 0);
    EXPECT_EQ(QDir(pasta).entryList({"VEXA-*.fbk"}, QDir::Files).size(), 1);
    // Not one argument: refused.
    EXPECT_EQ(roda(kScript, {}, ambiente), 2);
}

// A server installation whose settings are where the programs find them by
// default (settings.ini in VEXA_ROOT, no VEXA_SETTINGS): the script reads the
// SYSDBA password there and backs the database up through the server.
TEST_F(CatalogfixTest, BackupScriptFindsTheSettingsWhereTheProgramsDo)
{
    if (testFirebirdServer().isEmpty())
        GTEST_SKIP() << "VEXA_TEST_FB_SERVER not set: the test command starts the server";
    dm.desconecta();  // the server opens the file: no embedded attachment beside it
    const QString pasta = installation.dir() + "/copias";
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    for (const char* nome : {"VEXA_SETTINGS", "ISC_PASSWORD", "ISC_USER"})
        ambiente.remove(nome);
    ambiente.insert("VEXA_ROOT", installation.root());
    ambiente.insert("VEXA_BACKUP_DIR", pasta);
    const QString padrao = installation.root() + "/settings.ini";
    const QString servidor = "127.0.0.1:" + database;

    // Without the password there, the script says so and makes no backup.
    writeFile(padrao, "[Firebird]\r\nOutraChave=1\r\n");
    EXPECT_EQ(roda(kScript, {servidor}, ambiente), 1);
    EXPECT_TRUE(QDir(pasta).entryList({"VEXA-*.fbk"}, QDir::Files).isEmpty());

    writeFile(padrao, "[Geral]\r\nSenhaSYSDBA=errada\r\n[ firebird ]\r\n; SenhaSYSDBA=comentada\r\n  senhasysdba = "
                          + qgetenv("VEXA_TEST_DBA_PASSWORD") + " \r\n");
    ASSERT_EQ(roda(kScript, {servidor}, ambiente), 0);
    EXPECT_EQ(QDir(pasta).entryList({"VEXA-*.fbk"}, QDir::Files).size(), 1);
}

#include "TDM.h"
#include "TfrmPrincipal.h"
#include "certificadodb.h"
#include "scripteddialogs.h"
#include "startup.h"

#include <gtest/gtest.h>

#include <QLabel>

using namespace platform;
using namespace certificado;

namespace {

const QString kNoExecutable = QStringLiteral("/nonexistent/certificado");  // version "1000"
const QString kConnectionMessage = QStringLiteral(
    "error: Não foi possível conectar ao Banco de Dados, verifique as configurações de conexão.\n\nO sistema será finalizado!");

TEST(CertificadoStart, MultiCompanyWithoutDatabaseArgumentEndsWithZero)
{
    TestInstallation inst;
    writeFile(inst.appDir() + QStringLiteral("/multiemp.db"), "");
    ScriptedDialogs dialogs;
    EXPECT_EQ(runCertificado({}, kNoExecutable, dialogs), 0);
    EXPECT_EQ(dialogs.shown,
              QStringList({"error: Multiempresa habilitado!\n\nExecute o Modulo Certificado Didital dentro VEXA!"}));
}

TEST(CertificadoStart, UnreachableDatabaseShowsItsErrorThenEndsWithZero)
{
    TestInstallation inst;
    inst.setConf(QStringLiteral("DADOS"), QStringLiteral("Caminho_Dados"), QStringLiteral("  C:\\NADA\\VEXA.GDB  "));
    ScriptedDialogs dialogs;
    EXPECT_EQ(runCertificado({}, kNoExecutable, dialogs), 0);
    ASSERT_EQ(dialogs.shown.size(), 2) << dialogs.shown.join('\n').toStdString();
    EXPECT_TRUE(dialogs.shown.at(0).startsWith(QStringLiteral("error: Banco de dados não encontrado: ")))
        << dialogs.shown.at(0).toStdString();
    EXPECT_EQ(dialogs.shown.at(1), kConnectionMessage);
}

TEST(CertificadoStart, FailingCompanyReadGivesOnlyTheConnectionMessage)
{
    CertificadoInstallation inst;
    inst.sql(QStringLiteral("ALTER TABLE EMPRESA ALTER CPF_CGC TO CNPJ"));
    ScriptedDialogs dialogs;
    TDM dm(dialogs);
    TfrmPrincipal form(dm, dialogs);
    EXPECT_FALSE(form.FormCreate({}, kNoExecutable));
    EXPECT_EQ(dialogs.shown, QStringList({kConnectionMessage}));
}

TEST(CertificadoStart, WithoutArgumentTheDatabaseComesFromConfIni)
{
    CertificadoInstallation inst;
    ScriptedDialogs dialogs;
    TDM dm(dialogs);
    TfrmPrincipal form(dm, dialogs);
    ASSERT_TRUE(form.FormCreate({}, kNoExecutable)) << dialogs.shown.join('\n').toStdString();
    EXPECT_EQ(dm.caminhoDados(), CertificadoInstallation::windowsPath());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("VEXA Modulo Certificado Digital  v1.0.0.0"));
    EXPECT_EQ(form.painelCnpj->text(), QStringLiteral("CNPJ: 12.345.678/0001-95"));
    EXPECT_EQ(form.painelNome->text(), QStringLiteral("Comércio São João Ltda"));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();
}

// The argument wins over everything: CONF.INI names no database at all and
// the multi-company marker is there.
TEST(CertificadoStart, WithArgumentConfIniIsNeverReadNorTheMultiCompanyGuardApplied)
{
    CertificadoInstallation inst;
    inst.setConf(QStringLiteral("DADOS"), QStringLiteral("Caminho_Dados"), QStringLiteral("C:\\NADA\\VEXA.GDB"));
    writeFile(inst.appDir() + QStringLiteral("/multiemp.db"), "");
    ScriptedDialogs dialogs;
    TDM dm(dialogs);
    TfrmPrincipal form(dm, dialogs);
    ASSERT_TRUE(form.FormCreate({inst.databaseFile()}, kNoExecutable)) << dialogs.shown.join('\n').toStdString();
    EXPECT_EQ(dm.caminhoDados(), inst.databaseFile());
    EXPECT_EQ(dm.cnpjEmpresa(), QStringLiteral("12.345.678/0001-95"));
}

TEST(CertificadoStart, LeIniReadsAKeyAndGivesEmptyForWhatIsMissing)
{
    TestInstallation inst;
    inst.setConf(QStringLiteral("DADOS"), QStringLiteral("Caminho_Dados"), QStringLiteral("C:\\X.GDB"));
    const struct {
        QString file, section, key, expected;
    } cases[] = {
        {inst.confIni(), QStringLiteral("dados"), QStringLiteral("CAMINHO_DADOS"), QStringLiteral("C:\\X.GDB")},
        {inst.confIni(), QStringLiteral("DADOS"), QStringLiteral("Outra"), QString()},
        {inst.confIni(), QStringLiteral("OUTRA"), QStringLiteral("Caminho_Dados"), QString()},
        {inst.dir() + QStringLiteral("/naoexiste.ini"), QStringLiteral("DADOS"), QStringLiteral("Caminho_Dados"), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDM::LeIni(c.file, c.section, c.key), c.expected) << c.key.toStdString();
}

}  // namespace

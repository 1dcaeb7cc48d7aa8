#include "firebird.h"
#include "inifile.h"
#include "quoteprintdb.h"
#include "reportoutput.h"
#include "scripteddialogs.h"
#include "shell.h"
#include "startup.h"
#include "TDM.h"
#include "TFormPrincipal.h"
#include "winpath.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace platform;
using namespace quoteprint;

namespace {

const QString kNoExecutable = QStringLiteral("/nonexistent/quoteprint");  // version "1000"

QString conf(const char* section, const char* key)
{
    return IniFile(winpath::confIni()).readString(QString::fromLatin1(section), QString::fromLatin1(key));
}

TEST(QuoteprintStart, MultiCompanyWithoutDatabaseArgumentEndsWithZero)
{
    TestInstallation inst;
    writeFile(inst.appDir() + QStringLiteral("/multiemp.db"), "");
    ScriptedDialogs dialogs;
    report::RecordingOutput output;
    RecordingShell shell;
    EXPECT_EQ(runQuoteprint({QStringLiteral("5001")}, kNoExecutable, dialogs, output, shell), 0);
    EXPECT_EQ(dialogs.shown,
              QStringList({"warning: Multiempresa habilitado!\n\nExecute o quoteprint dentro do VEXA!"}));
    EXPECT_FALSE(IniFile(winpath::confIni()).valueExists(QStringLiteral("PREVENDA"), QStringLiteral("OBS")));
}

TEST(QuoteprintStart, UnreachableDatabaseEndsWithItsMessage)
{
    TestInstallation inst;
    ScriptedDialogs dialogs;
    report::RecordingOutput output;
    RecordingShell shell;
    EXPECT_EQ(runQuoteprint({}, kNoExecutable, dialogs, output, shell), 1);
    EXPECT_EQ(dialogs.shown, QStringList({"error: Erro de conexão BD: , VERIFIQUE!"}));
}

TEST(QuoteprintStart, NoArgumentsTakeTheDavAndDatabaseFromConfIni)
{
    QuoteprintInstallation inst;
    inst.setConf(QStringLiteral("DAV"), QStringLiteral("NDAV"), QStringLiteral("5014"));
    ScriptedDialogs dialogs;
    TDM dm(dialogs);
    ASSERT_EQ(dm.create({}, kNoExecutable), TDM::Start::Ready) << dialogs.shown.join('\n').toStdString();
    EXPECT_EQ(dm.databasePath(), QuoteprintInstallation::windowsPath());

    report::RecordingOutput output;
    RecordingShell shell;
    TFormPrincipal form(dm, dialogs, output, shell);
    form.FormShow();
    EXPECT_EQ(form.EditNumeroDav->text(), QStringLiteral("5014"));
    EXPECT_TRUE(form.RadioButtonDupla->isChecked());  // QUOTEPRINT_1VIA is "NAO"
    EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("Impressão de DAV  v")));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();
}

// "Type the number, Enter, Enter": the first Enter moves from the number to
// "Imprimir", the second presses it (an unknown DAV shows its message, which
// tells that the print ran). Enter on "Sair" closes the form.
TEST(QuoteprintForm, NumberEnterEnterPrints)
{
    QuoteprintInstallation inst;
    ScriptedDialogs dialogs;
    TDM dm(dialogs);
    ASSERT_EQ(dm.create({}, kNoExecutable), TDM::Start::Ready);
    report::RecordingOutput output;
    RecordingShell shell;
    TFormPrincipal form(dm, dialogs, output, shell);
    form.FormShow();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    form.EditNumeroDav->clear();
    form.EditNumeroDav->setFocus();
    QTest::keyClicks(form.EditNumeroDav, QStringLiteral("987654"));
    QTest::keyClick(form.EditNumeroDav, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), form.Button1);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    QTest::keyClick(form.Button1, Qt::Key_Return);
    EXPECT_EQ(dialogs.shown, QStringList({"error: DAV 987654 não encontrado, VERIFIQUE!"}));
    EXPECT_TRUE(form.isVisible());
    // The progress marker the print passed is the log's, out of the user's sight.
    EXPECT_EQ(form.Label1->text(), dm.marker());
    EXPECT_FALSE(form.Label1->isVisibleTo(&form));

    form.Button2->setFocus();
    QTest::keyClick(form.Button2, Qt::Key_Enter);
    EXPECT_FALSE(form.isVisible());
}

TEST(QuoteprintStart, FirstArgumentIsTheDavAndTheSwitchPicksSingleCopy)
{
    QuoteprintInstallation inst;
    inst.setConf(QStringLiteral("DAV"), QStringLiteral("NDAV"), QStringLiteral("5014"));
    inst.setSwitch(QStringLiteral("QUOTEPRINT_1VIA"), QStringLiteral("SIM"));
    ScriptedDialogs dialogs;
    TDM dm(dialogs);
    ASSERT_EQ(dm.create({QStringLiteral("5040")}, kNoExecutable), TDM::Start::Ready);
    report::RecordingOutput output;
    RecordingShell shell;
    TFormPrincipal form(dm, dialogs, output, shell);
    form.FormShow();
    EXPECT_EQ(form.EditNumeroDav->text(), QStringLiteral("5040"));
    EXPECT_TRUE(form.RadioButtonSimples->isChecked());
}

TEST(QuoteprintStart, DefaultsAreWrittenBackWhenCaminhoDadosIsSet)
{
    QuoteprintInstallation inst;
    inst.setConf(QStringLiteral("PREVENDA"), QStringLiteral("RESTANTE"), QStringLiteral("NAOXYZ"));
    ScriptedDialogs dialogs;
    TDM dm(dialogs);
    ASSERT_EQ(dm.create({}, kNoExecutable), TDM::Start::Ready);
    EXPECT_EQ(conf("DADOS", "CAMINHO_DAV_ZELVOR"), QuoteprintInstallation::windowsPath());
    EXPECT_EQ(conf("DADOS", "CAMINHOCAIXA"), QStringLiteral("0.0.0.0:\\CAMINHO\\DADOS\\VEXA.GDB"));
    EXPECT_EQ(conf("PREVENDA", "IMP_COLUNA_DESCONTO"), QStringLiteral("NAO"));
    EXPECT_EQ(conf("PREVENDA", "Imp_e_EnviarECF"), QStringLiteral("SIM"));
    EXPECT_EQ(conf("PREVENDA", "INDICEDESC"), QStringLiteral("0,05"));
    EXPECT_EQ(conf("OUTROS", "USAR_DATALANC"), QStringLiteral("NAO"));
    EXPECT_EQ(conf("PREVENDA", "RESTANTE"), QStringLiteral("NAOXYZ"));  // a value stays as it is
    EXPECT_EQ(dm.iniValue(QStringLiteral("PREVENDA"), QStringLiteral("RESTANTE")), QStringLiteral("NAO"));
    EXPECT_FALSE(IniFile(winpath::confIni()).valueExists(QStringLiteral("OUTROS"), QStringLiteral("Caminho_Atualizacao")));
}

TEST(QuoteprintStart, WithoutCaminhoDadosNoOtherKeyIsRead)
{
    QuoteprintInstallation inst;
    inst.setConf(QStringLiteral("DADOS"), QStringLiteral("Caminho_Dados"), QString());
    ScriptedDialogs dialogs;
    TDM dm(dialogs);
    ASSERT_EQ(dm.create({QStringLiteral("5001"), QuoteprintInstallation::windowsPath()}, kNoExecutable),
              TDM::Start::Ready);
    EXPECT_TRUE(conf("DADOS", "CAMINHO_DAV_ZELVOR").isEmpty());
    EXPECT_TRUE(conf("PREVENDA", "OBS").isEmpty());
}

TEST(QuoteprintData, DisplayFormatsFollowTheCompanyDecimals)
{
    QuoteprintInstallation inst;
    inst.sql(QStringLiteral("update EMPRESA set CASAS_DEC_EST1 = 1, CASAS_DEC_PCUSTO = 4, QTDECASASDECIMAIS = NULL"));
    ScriptedDialogs dialogs;
    TDM dm(dialogs);
    ASSERT_EQ(dm.create({}, kNoExecutable), TDM::Start::Ready);
    const auto formats = dm.displayFormats();
    EXPECT_EQ(formats.value(QStringLiteral("EST1")), QString());  // left as designed
    EXPECT_EQ(formats.value(QStringLiteral("PCUSTO")), QStringLiteral("##0.0000"));
    EXPECT_EQ(formats.value(QStringLiteral("PVENDA")), QStringLiteral("##0.00"));
    EXPECT_EQ(formats.value(QStringLiteral("PESO")), QStringLiteral("##0.000"));
    EXPECT_EQ(formats.value(QStringLiteral("ESTMEDIO")), QStringLiteral("##0.00"));
}

TEST(QuoteprintData, FailedSwitchReadIsLoggedUnderTheProgramName)
{
    TestInstallation inst;
    ScriptedDialogs dialogs;
    TDM dm(dialogs);  // never connected: the read fails
    EXPECT_EQ(dm.VerParamConfTela(QStringLiteral("RAV_IMP_LOGO")), QString());
    const QString log = QString::fromLatin1(readFile(winpath::inAppDir(QStringLiteral("arquivo.log"))));
    EXPECT_TRUE(log.startsWith(QStringLiteral("ERRO: quoteprint-"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(" Dia: ")) && log.trimmed().endsWith(QStringLiteral(" quoteprint")));
    EXPECT_EQ(dm.marker(), QStringLiteral("quoteprint"));
}

// The named transactions start with the parameters of the data module's
// table, each on its own connection.
TEST(QuoteprintData, NamedTransactionsRunWithTheirParametersOnTheirConnection)
{
    QuoteprintInstallation inst;
    ScriptedDialogs dialogs;
    TDM dm(dialogs);
    ASSERT_EQ(dm.create({}, kNoExecutable), TDM::Start::Ready);
    try {
        dm.start(TDM::Trans::TransactionVEXA);
        ADD_FAILURE() << "the main form's connection is not open yet";
    } catch (const firebird::Error& e) {
        EXPECT_EQ(e.kind(), firebird::Error::Kind::Connection);
    }
    ASSERT_TRUE(dm.connectVexa(QuoteprintInstallation::windowsPath()));

    const struct {
        TDM::Trans name;
        firebird::TransactionOptions options;
    } cases[] = {
        {TDM::Trans::Transaction, firebird::kReadCommittedNoWait},
        {TDM::Trans::TransTQuery, firebird::kShortWrite},
        {TDM::Trans::TransInsCampo, firebird::kShortWrite},
        {TDM::Trans::TransactionVEXA, firebird::kReadCommittedNoWait},
    };
    const QString connectionId = QStringLiteral("select current_connection from rdb$database");
    QVariant datConnection;
    for (const auto& c : cases) {
        firebird::Transaction transaction = dm.start(c.name);
        EXPECT_TRUE(transaction.options() == c.options) << static_cast<int>(c.name);
        firebird::Statement id = transaction.exec(connectionId);
        ASSERT_TRUE(id.next());
        if (c.name == TDM::Trans::TransactionVEXA)
            EXPECT_NE(id.value(0), datConnection);  // the main form's own connection
        else if (datConnection.isValid())
            EXPECT_EQ(id.value(0), datConnection);
        else
            datConnection = id.value(0);
    }
}

// ---- The one-time restructure ----

int columnCount(QuoteprintInstallation& inst)
{
    return inst.scalar(QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'MOV' "
                                      "and RDB$FIELD_NAME = 'DTHS_ABERTURA'"))
        .toInt();
}

QString storedVersion(QuoteprintInstallation& inst)
{
    return inst.scalar(QStringLiteral("select VAL_RETORNO from TAB_AUXILIAR where TITULO = 'VERSAO_QUOTEPRINT'"))
        .toString();
}

TEST(QuoteprintRestructure, NewDatabaseGetsTheColumnAndTheVersionRow)
{
    QuoteprintInstallation inst;
    ASSERT_EQ(columnCount(inst), 0);
    ScriptedDialogs dialogs;
    TDM dm(dialogs);
    ASSERT_EQ(dm.create({}, kNoExecutable), TDM::Start::Ready);
    EXPECT_EQ(columnCount(inst), 1);
    EXPECT_EQ(storedVersion(inst), QStringLiteral("1032"));
    EXPECT_EQ(inst.scalar(QStringLiteral("select DESCRICAO || '|' || STATUS || '|' || NREG from TAB_AUXILIAR "
                                         "where TITULO = 'VERSAO_QUOTEPRINT'"))
                  .toString(),
              QStringLiteral("VERSAO DO VEXA|ADICIONAR|6"));
    EXPECT_EQ(dm.ddlCount(), 1);

    TDM again(dialogs);  // a later start runs nothing
    ASSERT_EQ(again.create({}, kNoExecutable), TDM::Start::Ready);
    EXPECT_EQ(again.ddlCount(), 0);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST(QuoteprintRestructure, UpdatedDatabaseWithTheColumnGetsOnlyTheRow)
{
    QuoteprintInstallation inst;
    ASSERT_EQ(inst.sql(QStringLiteral("ALTER TABLE MOV ADD DTHS_ABERTURA TIMESTAMP")), QString());
    ScriptedDialogs dialogs;
    TDM dm(dialogs);
    ASSERT_EQ(dm.create({}, kNoExecutable), TDM::Start::Ready);
    EXPECT_EQ(dm.ddlCount(), 1);  // the statement ran and failed quietly
    EXPECT_EQ(storedVersion(inst), QStringLiteral("1032"));
}

TEST(QuoteprintRestructure, StoredVersionIsUpdatedInPlace)
{
    QuoteprintInstallation inst;
    inst.sql(QStringLiteral("insert into TAB_AUXILIAR (NREG, TITULO, VAL_RETORNO) values (40, 'VERSAO_QUOTEPRINT', '0.9.9.0')"));
    ScriptedDialogs dialogs;
    TDM dm(dialogs);
    ASSERT_EQ(dm.create({}, kNoExecutable), TDM::Start::Ready);
    EXPECT_EQ(columnCount(inst), 1);
    EXPECT_EQ(storedVersion(inst), QStringLiteral("1032"));
    EXPECT_EQ(inst.scalar(QStringLiteral("select count(*) from TAB_AUXILIAR where TITULO = 'VERSAO_QUOTEPRINT'")).toInt(), 1);
}

TEST(QuoteprintRestructure, FailedStatementRecordsNoVersion)
{
    QuoteprintInstallation inst;
    // A column of that name cannot be added to a view's base once MOV is gone.
    ASSERT_EQ(inst.sql(QStringLiteral("DROP TRIGGER MOV_BI")), QString());
    ASSERT_EQ(inst.sql(QStringLiteral("DROP TABLE MOV")), QString());
    ScriptedDialogs dialogs;
    TDM dm(dialogs);
    ASSERT_EQ(dm.create({}, kNoExecutable), TDM::Start::Ready);
    EXPECT_EQ(dm.ddlCount(), 1);
    EXPECT_TRUE(storedVersion(inst).isEmpty());
    EXPECT_TRUE(QString::fromLatin1(readFile(winpath::inAppDir(QStringLiteral("arquivo.log")))).startsWith("ERRO: "));
}

TEST(QuoteprintRestructure, NothingRunsWhenTheExecutableIsOlder)
{
    QuoteprintInstallation inst;
    inst.sql(QStringLiteral("insert into TAB_AUXILIAR (NREG, TITULO, VAL_RETORNO) values (40, 'VERSAO_QUOTEPRINT', '1000')"));
    ScriptedDialogs dialogs;
    TDM dm(dialogs);
    ASSERT_EQ(dm.create({}, kNoExecutable), TDM::Start::Ready);  // executable "1000"
    EXPECT_EQ(dm.ddlCount(), 0);
    EXPECT_EQ(columnCount(inst), 0);
}

}  // namespace

#include "salesdesktest.h"

#include "Agendador.h"

#include <QDir>
#include <QRegularExpression>

using namespace platform;
using namespace salesdesk;

namespace {

using DataModuleTest = SalesdeskTest;

TEST_F(DataModuleTest, TheArgumentNamesTheDatabaseBeforeConfIni)
{
    installation.setConf("DADOS", "Caminho_Dados", "C:\\VEXA\\DADOS\\NAOEXISTE.FDB");
    TDM outro(sessao, &status);
    EXPECT_EQ(outro.DataModuleCreate(database), "");
    EXPECT_TRUE(outro.conectado());
}

TEST_F(DataModuleTest, WithoutArgumentConfIniNamesTheDatabase)
{
    installation.setConf("DADOS", "Caminho_Dados", "C:\\VEXA\\DADOS\\VEXA.FDB");
    TDM outro(sessao, &status);
    EXPECT_EQ(outro.DataModuleCreate(""), "");
    EXPECT_EQ(valor("select NOME from EMPRESA"), "Comércio São João Ltda");
}

TEST_F(DataModuleTest, NoDatabaseGivesTheConnectionMessage)
{
    TDM semCaminho(sessao, &status);
    EXPECT_TRUE(semCaminho.DataModuleCreate("").startsWith("Erro de conexão com banco de dados! "));
    installation.setConf("DADOS", "Caminho_Dados", "C:\\VEXA\\DADOS\\NAOEXISTE.FDB");
    TDM caminhoErrado(sessao, &status);
    EXPECT_TRUE(caminhoErrado.DataModuleCreate("").startsWith("Erro de conexão com banco de dados! "));
    EXPECT_FALSE(caminhoErrado.conectado());
    EXPECT_THROW(caminhoErrado.Conectar_Banco(), firebird::Error);
}

TEST_F(DataModuleTest, ConectarBancoReopensAClosedConnection)
{
    dm->desconectar();
    EXPECT_FALSE(dm->conectado());
    ASSERT_NO_THROW(dm->Conectar_Banco());
    EXPECT_TRUE(dm->conectado());
    EXPECT_EQ(valor("select CODIGO from EMPRESA"), "1");
}

// salesdesk on the database through the test server, which stops and starts
// again between ticks (these tests run alone: every other test uses the
// same server).
class TickServerRestart : public SalesdeskTest {
protected:
    void SetUp() override
    {
        if (testFirebirdServer().isEmpty() || qEnvironmentVariableIsEmpty("VEXA_TEST_SERVER_RESTART"))
            GTEST_SKIP() << "runs alone with the test server (ctest salesdesk_tests_server_restart)";
        SalesdeskTest::SetUp();
        dm = std::make_unique<TDM>(sessao, &status);  // the embedded attachment lets the file go
        ASSERT_EQ(dm->DataModuleCreate(testFirebirdServer() + ":" + database), "");
    }
    void TearDown() override
    {
        startTestFirebirdServerAgain();
        SalesdeskTest::TearDown();
    }
};

TEST_F(TickServerRestart, TheTickAfterTheServerRestartedWorks)
{
    QStringList lidos;  // what each tick's database work read
    Agendador::Trabalho trabalho;
    trabalho.conectar = [this] { dm->Conectar_Banco(); };
    trabalho.exportar = [&] { lidos << valor("select NOME from EMPRESA"); };
    Agendador agendador(sessao, trabalho, [] { return QDateTime(QDate(2026, 6, 3), QTime(10, 0)); });
    const auto erros = [this] { return tela.filter(" Except: "); };

    agendador.Timer1Timer();
    ASSERT_EQ(lidos, QStringList{"Comércio São João Ltda"});

    ASSERT_TRUE(stopTestFirebirdServer());
    ASSERT_TRUE(startTestFirebirdServerAgain());
    agendador.Timer1Timer();
    EXPECT_EQ(lidos, QStringList({"Comércio São João Ltda", "Comércio São João Ltda"}));
    EXPECT_TRUE(erros().isEmpty()) << erros().join('|').toStdString();

    // While the server is away a tick says so, Portuguese first; the first
    // tick after it is back works again.
    ASSERT_TRUE(stopTestFirebirdServer());
    agendador.Timer1Timer();
    ASSERT_EQ(erros().size(), 1);
    EXPECT_TRUE(erros()[0].contains(" Except: Conexão com o banco de dados perdida")) << erros()[0].toStdString();
    EXPECT_FALSE(sessao.ocupado || sessao.executando);
    ASSERT_TRUE(startTestFirebirdServerAgain());
    agendador.Timer1Timer();
    EXPECT_EQ(lidos.size(), 3);
    EXPECT_EQ(erros().size(), 1);
}

TEST_F(DataModuleTest, BuscarCreatesAMissingTitleAndAnswersZero)
{
    const int next = valor("select max(NREG) from TAB_AUXILIAR").toInt() + 1;

    EXPECT_EQ(dm->Verif_TabAuxiliar("FV_DTSIC_CLIENTE", "SINCRONIZACAO CLIENTES", "", "BUSCAR"), "0");
    EXPECT_EQ(dm->Verif_TabAuxiliar("FV_DTSIC_CLIENTE", "SINCRONIZACAO CLIENTES", "", "BUSCAR"), "0");

    const firebird::Params titulo{{"T", "FV_DTSIC_CLIENTE"}};
    EXPECT_EQ(valor("select count(*) from TAB_AUXILIAR where TITULO = :T", titulo), "1");
    EXPECT_EQ(valor("select NREG from TAB_AUXILIAR where TITULO = :T", titulo).toInt(), next);
    EXPECT_EQ(valor("select DESCRICAO from TAB_AUXILIAR where TITULO = :T", titulo), "SINCRONIZACAO CLIENTES");
    EXPECT_EQ(valor("select VAL_RETORNO from TAB_AUXILIAR where TITULO = :T", titulo), "");
    EXPECT_EQ(valor("select STATUS from TAB_AUXILIAR where TITULO = :T", titulo), "BUSCAR");
    EXPECT_EQ(dm->Verif_TabAuxiliar("NUM_DAV", "", "", "BUSCAR"), "1002");
}

TEST_F(DataModuleTest, AdicionarInsertsWithoutNregOrChangesOnlyTheValue)
{
    EXPECT_EQ(dm->Verif_TabAuxiliar("FV_DTSIC_PRODUTO", "SINC PRODUTOS", "2024-05-06 07:08:09", "ADICIONAR"), "");
    const firebird::Params titulo{{"T", "FV_DTSIC_PRODUTO"}};
    EXPECT_NE(valor("select NREG from TAB_AUXILIAR where TITULO = :T", titulo), "<null>");
    EXPECT_EQ(valor("select STATUS from TAB_AUXILIAR where TITULO = :T", titulo), "ADICIONAR");
    EXPECT_EQ(dm->Verif_TabAuxiliar("FV_DTSIC_PRODUTO", "", "", "BUSCAR"), "2024-05-06 07:08:09");

    dm->Verif_TabAuxiliar("NUM_DAV", "OUTRA", "1500", "ADICIONAR");
    const firebird::Params numDav{{"T", "NUM_DAV"}};
    EXPECT_EQ(valor("select VAL_RETORNO from TAB_AUXILIAR where TITULO = :T", numDav), "1500");
    EXPECT_EQ(valor("select DESCRICAO from TAB_AUXILIAR where TITULO = :T", numDav), "NUMERO DA TAB. NUM_DAV");
    EXPECT_EQ(valor("select STATUS from TAB_AUXILIAR where TITULO = :T", numDav), "ADICIONAR");
    EXPECT_EQ(tela.filter(QRegularExpression(" Entrou no Verif_TabAuxiliar$")).size(), 2);
}

TEST_F(DataModuleTest, OtherStatusDoesNothing)
{
    const QString before = valor("select count(*) from TAB_AUXILIAR");
    EXPECT_EQ(dm->Verif_TabAuxiliar("FV_X", "", "1", "APAGAR"), "");
    EXPECT_EQ(valor("select count(*) from TAB_AUXILIAR"), before);
}

TEST_F(DataModuleTest, DatabaseErrorsBecomeALogLine)
{
    dm->desconectar();
    EXPECT_EQ(dm->Verif_TabAuxiliar("NUM_DAV", "", "", "BUSCAR"), "");
    ASSERT_EQ(tela.size(), 1);
    EXPECT_TRUE(tela[0].startsWith("Verif_TabAuxiliar ")) << tela[0].toStdString();
    EXPECT_TRUE(logFile().contains(" : Verif_TabAuxiliar "));
}

// VEXA, on a connection of its own, holds NUM_DAV's row in a transaction it
// has not finished.
TEST_F(DataModuleTest, ARowHeldElsewhereIsReadAtOnceAndItsUpdateReportsTheConflict)
{
    const firebird::Params numDav{{"T", "NUM_DAV"}};
    const QString antes = valor("select VAL_RETORNO from TAB_AUXILIAR where TITULO = :T", numDav);
    firebird::Attachment vexa;
    vexa.open(database);
    firebird::Transaction vexaEscrevendo(vexa, firebird::kReadCommittedNoWait);
    vexaEscrevendo.exec("update TAB_AUXILIAR set STATUS = STATUS where TITULO = :T", numDav);

    EXPECT_EQ(dm->Verif_TabAuxiliar("NUM_DAV", "", "", "BUSCAR"), antes);
    EXPECT_EQ(dm->Verif_TabAuxiliar("NUM_DAV", "", "1500", "ADICIONAR"), "");
    const QString conflito = "Verif_TabAuxiliar Registro em uso por outro usuário (tabela TAB_AUXILIAR). "
                             "Aguarde alguns instantes e tente novamente.";
    EXPECT_EQ(tela.filter(QRegularExpression("^Verif_TabAuxiliar ")), QStringList({conflito}));
    EXPECT_TRUE(logFile().contains(" : " + conflito + "\r\n"));
    EXPECT_EQ(valor("select VAL_RETORNO from TAB_AUXILIAR where TITULO = :T", numDav), antes);

    vexaEscrevendo.rollback();
    tela.clear();
    EXPECT_EQ(dm->Verif_TabAuxiliar("NUM_DAV", "", "1500", "ADICIONAR"), "");
    EXPECT_TRUE(tela.filter(QRegularExpression("^Verif_TabAuxiliar ")).isEmpty()) << tela.join('\n').toStdString();
    // Committed at once: VEXA sees the value.
    firebird::Transaction vexaLendo(vexa, firebird::kReadOnly);
    firebird::Statement lido = vexaLendo.exec("select VAL_RETORNO from TAB_AUXILIAR where TITULO = :T", numDav);
    ASSERT_TRUE(lido.next());
    EXPECT_EQ(lido.row().text("VAL_RETORNO"), "1500");
}

TEST_F(DataModuleTest, VerificarRegIsTheHighestPlusOne)
{
    const int highest = valor("select max(CODIGO) from FUNCION").toInt();
    EXPECT_EQ(dm->Verificar_Reg("CODIGO", "FUNCION"), highest + 1);
    dm->executa("delete from TAB_AUXILIAR");
    EXPECT_EQ(dm->Verificar_Reg("NREG", "TAB_AUXILIAR"), 1);
    EXPECT_THROW(dm->Verificar_Reg("NREG", "TAB_AUXILIAR; drop table X"), firebird::Error);
}

TEST_F(DataModuleTest, LogFileTakesProgressOnlyWhenTickedAndErrorsAlways)
{
    ASSERT_FALSE(QDir(installation.appDir() + "/Logs").exists());

    sessao.progresso("passo sem log");
    sessao.logSeHabilitado("marca sem log");
    sessao.erro("falha um");
    sessao.habilitarLog = true;
    sessao.progresso("passo com log");
    sessao.logSeHabilitado("marca com log");

    EXPECT_EQ(tela, QStringList({"passo sem log", "falha um", "passo com log"}));
    const QStringList lines = logFile().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << logFile().toStdString();
    const QRegularExpression stamp("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d : ");
    for (const QString& line : lines)
        EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
    EXPECT_TRUE(lines[0].endsWith(" : falha um"));
    EXPECT_TRUE(lines[1].endsWith(" : passo com log"));
    EXPECT_TRUE(lines[2].endsWith(" : marca com log"));
    EXPECT_TRUE(logFile().endsWith("\r\n"));
}

}  // namespace

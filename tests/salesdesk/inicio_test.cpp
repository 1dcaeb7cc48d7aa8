#include "inicio.h"

#include "salesdesktest.h"
#include "TfrmStatus.h"
#include "TFrPrincipal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>

using namespace salesdesk;

namespace {

class InicioTest : public SalesdeskTest {
protected:
    void SetUp() override
    {
        SalesdeskTest::SetUp();
        dm.reset();  // the program opens its own connection
    }
};

TEST_F(InicioTest, StartsWithTheCompanyAndTheVersionInTheCaption)
{
    dm = std::make_unique<TDM>(sessao);
    ASSERT_EQ(dm->DataModuleCreate(database), "");
    dm->executa("update EMPRESA set FV_IDEMPRESA = '12'");
    dm.reset();

    bool ran = false;
    const int result = executaSalesdesk({"salesdesk", database}, dialogs, [&](TFrPrincipal& f) {
        ran = true;
        EXPECT_EQ(f.windowTitle(), "VEXA salesdesk  v1.0.0.0");  // the test program carries no version
        EXPECT_EQ(f.StatusBarEmpresa->text(), "Comércio São João Ltda");
        EXPECT_EQ(f.PageControl1->currentWidget(), f.TSSinc);
        EXPECT_FALSE(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.TSEnviar)));
        EXPECT_FALSE(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.TSExportar)));
        EXPECT_TRUE(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.TSHistorico)));
        EXPECT_EQ(f.CBDiasRetro->currentText(), "2");
        EXPECT_FALSE(f.ChHabilitarLog->isChecked());
        EXPECT_EQ(f.StringGrid1->columnCount(), 10);
        EXPECT_EQ(f.StringGrid2->columnCount(), 7);
        EXPECT_EQ(f.Memo5->height(), 119);
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();
        return 0;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(result, 0);
}

TEST_F(InicioTest, ConfIniNamesTheDatabaseWithoutAnArgument)
{
    installation.setConf("DADOS", "Caminho_Dados", "C:\\VEXA\\DADOS\\VEXA.FDB");
    QString empresa;
    executaSalesdesk({"salesdesk"}, dialogs, [&](TFrPrincipal& f) {
        empresa = f.StatusBarEmpresa->text();
        return 0;
    });
    EXPECT_EQ(empresa, "Comércio São João Ltda");
}

TEST_F(InicioTest, FailedConnectionShowsOneMessageAndEnds)
{
    bool ran = false;
    const int result = executaSalesdesk({"salesdesk"}, dialogs, [&](TFrPrincipal&) {
        ran = true;
        return 0;
    });
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(ran);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith("error: Erro de conexão com banco de dados! "));
}

using FrPrincipalTest = SalesdeskTest;

TEST_F(FrPrincipalTest, TheLogBoxAndMemo5CarryTheLogRule)
{
    TFrPrincipal f(sessao, dialogs);
    sessao.progresso("antes");
    f.ChHabilitarLog->setChecked(true);
    sessao.progresso("depois");
    EXPECT_EQ(f.Memo5->toPlainText(), "antes\ndepois");
    EXPECT_FALSE(logFile().contains("antes"));
    EXPECT_TRUE(logFile().contains(" : depois\r\n"));
}

TEST_F(FrPrincipalTest, RepliesReachTheTestMemosOutsideAutomaticRuns)
{
    fake.answer("/api/pedidos", FakeReply::json(R"([{"id":7,"nome":"A"}])"));
    TFrPrincipal f(sessao, dialogs);
    f.definirDados(dm.get(), cliente.get());
    f.FormShow();

    cliente->enviaAPI(cliente->enderecoREST("/api/pedidos?empresa=12"), "", "GET");
    EXPECT_EQ(f.MemoPedido->toPlainText(), "[\n  {\n    \"id\":7,\n    \"nome\":\"A\"\n  }\n]");
    EXPECT_TRUE(f.Memo2->toPlainText().startsWith(fake.baseUrl() + "/api/pedidos?empresa=12\n\n200\nOK\n"));
    EXPECT_FALSE(f.Memo2->toPlainText().contains(token));

    f.Memo2->clear();
    sessao.automatico = true;
    cliente->enviaAPI(cliente->enderecoREST("/api/pedidos"), "", "GET");
    EXPECT_TRUE(f.Memo2->toPlainText().isEmpty());
}

}  // namespace

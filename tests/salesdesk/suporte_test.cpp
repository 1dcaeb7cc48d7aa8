#include "suporte.h"

#include "exportacao.h"
#include "jsontexto.h"
#include "salesdesktest.h"
#include "TFrPrincipal.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace platform;
using namespace salesdesk;
using namespace shared;

namespace {

const QString senha = "Ab12Cd34";

// The main window on the test database, with the support password set.
class SuporteTest : public SalesdeskTest {
protected:
    void SetUp() override
    {
        SalesdeskTest::SetUp();
        installation.setSetting("salesdesk", "SenhaSuporte", senha);
        cliente = std::make_unique<ClienteFV>(sessao, ConfigFV::lerSettings());
        dm->executa("update EMPRESA set FV_IDEMPRESA = '12'");
        janela = std::make_unique<TFrPrincipal>(sessao, dialogs);
        janela->definirDados(dm.get(), cliente.get());
        janela->FormShow();
    }

    bool tabVisivel(QTabWidget* abas, QWidget* aba) { return abas->isTabVisible(abas->indexOf(aba)); }

    void entraNoSuporte(const std::optional<QString>& digitada)
    {
        janela->pedeSenha = [digitada] { return digitada; };
        janela->FormKeyDown(Qt::Key_F12);
    }

    std::unique_ptr<TFrPrincipal> janela;
};

struct SenhaCase {
    const char* name;
    std::optional<QString> digitada;
    bool abre;
};

class SenhaDoSuporte : public SuporteTest, public ::testing::WithParamInterface<SenhaCase> {};

TEST_P(SenhaDoSuporte, OnlyThePasswordAllInLowerOrUpperCaseOpensSupportMode)
{
    entraNoSuporte(GetParam().digitada);
    const bool abre = GetParam().abre;
    EXPECT_EQ(janela->modoSuporte(), abre);
    EXPECT_EQ(tabVisivel(janela->PageControl1, janela->TSEnviar), abre);
    EXPECT_EQ(tabVisivel(janela->PageControl2, janela->TSTeste_Envio), abre);
    for (QWidget* w : std::initializer_list<QWidget*>{janela->Label14, janela->RBPrimeiraSinc, janela->GP_ModoSuporte,
                                                      janela->MemoPreco, janela->MemoPedido, janela->MRetorno})
        EXPECT_EQ(!w->isHidden(), abre) << w->objectName().toStdString();
    EXPECT_EQ(janela->CBClientes->isChecked(), !abre);
    EXPECT_EQ(janela->CBProduto->isChecked(), !abre);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Senhas, SenhaDoSuporte,
                         ::testing::Values(SenhaCase{"LowerCase", QString("ab12cd34"), true},
                                           SenhaCase{"UpperCase", QString("AB12CD34"), true},
                                           SenhaCase{"AsWrittenInTheSettings", QString("Ab12Cd34"), false},
                                           SenhaCase{"OneLetterInAnotherCase", QString("aB12cd34"), false},
                                           SenhaCase{"Wrong", QString("12345678"), false},
                                           SenhaCase{"Cancelled", std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SuporteTest, OtherKeysAskNothingAndWithoutTheSettingNothingOpens)
{
    int perguntas = 0;
    janela->pedeSenha = [&] {
        ++perguntas;
        return std::optional<QString>("");
    };
    janela->FormKeyDown(Qt::Key_F11);
    EXPECT_EQ(perguntas, 0);

    installation.setSetting("salesdesk", "SenhaSuporte", "");
    cliente = std::make_unique<ClienteFV>(sessao, ConfigFV::lerSettings());
    janela->definirDados(dm.get(), cliente.get());
    janela->FormKeyDown(Qt::Key_F12);
    EXPECT_EQ(perguntas, 1);
    EXPECT_FALSE(janela->modoSuporte());
}

TEST_F(SuporteTest, InSupportModeWithBothBoxesUntickedOnlyTheLookUpsRunAndTheTabStays)
{
    fake.answer("/fvendas/api/api_busca_forpgto.php", FakeReply::json(R"([{"id":"3"}])"));
    entraNoSuporte(QString("ab12cd34"));
    janela->Button12Click();
    janela->Button9Click();
    ASSERT_EQ(fake.requests().size(), 1);
    EXPECT_EQ(fake.requests().first().path, "/fvendas/api/api_busca_forpgto.php");
    EXPECT_TRUE(tabVisivel(janela->PageControl1, janela->TSExportar));
    EXPECT_EQ(janela->PageControl1->currentWidget(), janela->TSSinc);
}

TEST_F(SuporteTest, OutsideSupportModeTheRunClosesTheExportTab)
{
    fake.answer("/fvendas/api/api_busca_forpgto.php", FakeReply::json(R"([{"id":"3"}])"));
    janela->CBClientes->setChecked(false);
    janela->CBProduto->setChecked(false);
    janela->Button12Click();
    EXPECT_TRUE(tabVisivel(janela->PageControl1, janela->TSExportar));
    janela->Button9Click();
    EXPECT_FALSE(tabVisivel(janela->PageControl1, janela->TSExportar));
    EXPECT_TRUE(janela->Memo5->toPlainText().contains("Finalizou envio - Posição codigo 2097 **"));
}

TEST_F(SuporteTest, ADatabaseErrorEndsTheRunWithItsMessageAndTheTabStays)
{
    janela->Button12Click();
    // The run connects first: a closed connection is opened again, so the
    // database itself is taken away.
    dm->desconectar();
    ASSERT_TRUE(QFile::rename(database, database + ".fora"));
    janela->Button9Click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown.first().startsWith("error: ")) << dialogs.shown.first().toStdString();
    EXPECT_TRUE(tabVisivel(janela->PageControl1, janela->TSExportar));
    EXPECT_FALSE(janela->Memo5->toPlainText().contains("Finalizou envio"));
}

TEST_F(SuporteTest, FirstSynchronisationChoosesTodosAndIsClearedByTheRun)
{
    fake.answer("/fvendas/api/api_busca_forpgto.php", FakeReply::json(R"([{"id":"3"}])"));
    entraNoSuporte(QString("AB12CD34"));
    janela->RBPrimeiraSinc->click();
    EXPECT_TRUE(janela->RBTodos->isChecked());
    EXPECT_TRUE(janela->RBPrimeiraSinc->isChecked());
    janela->Button9Click();
    EXPECT_FALSE(janela->RBPrimeiraSinc->isChecked());
    EXPECT_EQ(valor("select VAL_RETORNO from TAB_AUXILIAR where TITULO = 'FV_DTSIC_PRODUTO'"), "01.01.2025 00:00:00");
}

TEST_F(SuporteTest, StampResetMarksEveryCustomerAndProductAtTheStampsMoment)
{
    dm->Verif_TabAuxiliar("FV_DTSIC_CLIENTE", "ATUALIZAÇÃO CLIENTE FV", "2026-01-01 00:00:00", "ADICIONAR");
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    janela->BTAtualizarData->click();

    const QString carimbo = valor("select VAL_RETORNO from TAB_AUXILIAR where TITULO = 'FV_DTSIC_CLIENTE'");
    const QDateTime momento = QDateTime::fromString(carimbo, "dd.MM.yyyy HH:mm:ss");
    ASSERT_TRUE(momento.isValid()) << carimbo.toStdString();
    EXPECT_GE(momento, antes);
    EXPECT_EQ(valor("select count(*) from CLIENTES where DATAALT is distinct from :M", {{"M", momento}}), "0");
    EXPECT_EQ(valor("select count(*) from PRODUTO where DATAATUALIZACAO is distinct from :M", {{"M", momento}}), "0");
    EXPECT_NE(valor("select count(*) from PRODUTO"), "0");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(SuporteTest, PresetsPutTheirAddressAndAValidSample)
{
    const std::pair<QRadioButton*, const char*> presets[] = {
        {janela->RBVendedor, "/api/usuario/2"}, {janela->RBClientes, "/api/cliente_user/35"},
        {janela->RBProdutos, "/api/produto/2"}, {janela->RBPvenda, "/api/tabela_pv/2"},
        {janela->RBForPgto, "/api/formapgto/2"}, {janela->RBParcelas, "/api/parcela/2"}};
    EXPECT_EQ(janela->EdtUrl->text(), fake.baseUrl() + "/api/usuario/2");
    EXPECT_TRUE(janela->RBClientes->isChecked());
    for (const auto& [botao, caminho] : presets) {
        janela->Memo2->setPlainText("anterior");
        botao->click();
        EXPECT_EQ(janela->EdtUrl->text(), fake.baseUrl() + caminho);
        EXPECT_TRUE(janela->Memo2->toPlainText().isEmpty());
        EXPECT_FALSE(FormataJson(janela->Memo1->toPlainText()).isEmpty()) << caminho;
    }
}

TEST_F(SuporteTest, RawRequestPostsMemo1ToTheAddress)
{
    fake.answer("/api/teste", FakeReply::json(R"({"ok":true})"));
    janela->EdtUrl->setText(fake.baseUrl() + "/api/teste");
    janela->Memo1->setPlainText(R"({"valor":10.50})");
    janela->Button8->click();
    ASSERT_EQ(fake.requests().size(), 1);
    EXPECT_EQ(fake.requests().first().method, "POST");
    EXPECT_EQ(fake.requests().first().body, R"({"valor":10.50})");
}

TEST_F(SuporteTest, TestExportFillsMobileRefusesAnEmptyStampAndSendsOneArrayPerSalesperson)
{
    fake.answer("/api/usuarios/12",
                FakeReply::json(R"([{"id":45,"codigo_usuario":"2","nome_usuario":"MARIA"},{"id":46,"codigo_usuario":"3"}])"));
    fake.answer("/api/clientes/45", FakeReply::json("{}"));
    fake.answer("/api/clientes/46", FakeReply::json("{}"));

    janela->RBVendedor->click();
    janela->Button1->click();
    EXPECT_EQ(valor("select list(CODFUNC || '=' || ID_SERVER, ' ') from MOBILE"), "2=45 3=46");
    EXPECT_EQ(janela->EdtUrl->text(), fake.baseUrl() + "/api/usuarios/12");

    fake.clearRequests();
    janela->RBClientes->click();
    janela->Button1->click();
    EXPECT_TRUE(fake.requests().isEmpty());
    EXPECT_EQ(dialogs.shown,
              QStringList({"message: Data de teste vazia: envie \"Produtos\" uma vez antes de enviar clientes."}));

    janela->RBProdutos->click();
    janela->Button1->click();
    EXPECT_TRUE(fake.requests().isEmpty());  // shown, not sent
    EXPECT_EQ(janela->EdtUrl->text(), fake.baseUrl() + "/api/produtos/12");
    EXPECT_TRUE(janela->Memo3->toPlainText().startsWith(
        R"([{"codigo_produto":"1","descricao":"CAFÉ TORRADO E MOÍDO 500G","referencia":"UND","marca":"Café São João","estoque":"40","imagem":"","codigobarra":"7891000100011"},)"))
        << janela->Memo3->toPlainText().toStdString();

    janela->RBClientes->click();
    janela->Button1->click();
    const QList<FakeRequest> enviados = fake.requests();
    ASSERT_EQ(enviados.size(), 2);
    EXPECT_EQ(enviados[0].path, "/api/clientes/45");
    EXPECT_EQ(enviados[1].path, "/api/clientes/46");
    const QString maria = QString::fromUtf8(enviados[0].body);
    EXPECT_TRUE(maria.startsWith(R"([{"codigo_cliente":"1","razao_social":"ANA BEATRIZ CONCEIÇÃO","nome_fantasia":"ANINHA",)"))
        << maria.toStdString();
    EXPECT_TRUE(maria.contains(R"("codigo_cliente":"3")"));
    EXPECT_TRUE(maria.contains(R"("email_empresarial":"ana.conceicao@exemplo.com.br")"));
    EXPECT_TRUE(maria.contains(R"("contador":"---")"));
    EXPECT_TRUE(QString::fromUtf8(enviados[1].body).startsWith(R"([{"codigo_cliente":"2",)"));
    EXPECT_FALSE(QString::fromUtf8(enviados[1].body).contains(R"("codigo_cliente":"4")"));  // deactivated
    EXPECT_EQ(janela->EdtUrl->text(), fake.baseUrl() + "/api/clientes/46");
}

}  // namespace

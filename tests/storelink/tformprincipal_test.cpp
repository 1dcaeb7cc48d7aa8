#include "vexabase.h"

#include "TDMWeb.h"
#include "inifile.h"
#include "logerros.h"
#include "TFormPrincipal.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTableWidget>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>

#include <optional>

using namespace platform;
using namespace storelink;

namespace {

class Janela : public VexaBase {
protected:
    // The window as VEXA starts it, after its show handler has run.
    TFormPrincipal& inicia(const QStringList& argumentos)
    {
        janela = std::make_unique<TFormPrincipal>(dmWeb, dm, argumentos, dialogs);
        encerrou = std::make_unique<QSignalSpy>(janela.get(), &TFormPrincipal::encerrar);
        janela->FormShow();
        return *janela;
    }
    // Sets a CONFTELA switch; a null status removes its row.
    void chave(const char* sigla, const char* status)
    {
        if (!status) {
            sql(QStringLiteral("delete from CONFTELA where SIGLA = :SIGLA"), {{QStringLiteral("SIGLA"), QLatin1String(sigla)}});
            return;
        }
        sql(QStringLiteral("update CONFTELA set STATUS = :S where SIGLA = :SIGLA"),
            {{QStringLiteral("S"), QLatin1String(status)}, {QStringLiteral("SIGLA"), QLatin1String(sigla)}});
    }
    QStringList abasVisiveis(QTabWidget* paginas)
    {
        QStringList abas;
        for (int i = 0; i < paginas->count(); ++i)
            if (paginas->isTabVisible(i))
                abas << paginas->tabText(i).trimmed();
        return abas;
    }
    QString log() { return QString::fromLatin1(readFile(CaminhoLogErros())); }

    TDMWeb dmWeb;
    TDMLocal dm;
    ScriptedDialogs dialogs;
    std::unique_ptr<TFormPrincipal> janela;
    std::unique_ptr<QSignalSpy> encerrou;
};

struct CasoModo {
    const char* nome;
    const char* vexaWeb;
    const char* restWeb;
    const char* ecommerce4;
    const char* modo;
    QStringList abas;
    const char* abaAtiva;
    const char* legenda;
    QSize tamanho;
    bool painelOpcoes;
};

void PrintTo(const CasoModo& c, std::ostream* os) { *os << c.nome; }

class EscolhaDoModo : public Janela, public ::testing::WithParamInterface<CasoModo> {};

TEST_P(EscolhaDoModo, ArrangesTheWindow)
{
    const CasoModo& c = GetParam();
    chave("T_HAB_VEXA_WEB", c.vexaWeb);
    chave("T_HAB_REST_WEB", c.restWeb);
    chave("ECOMMERCE4", c.ecommerce4);
    TFormPrincipal& j = inicia({QString(), QString(), banco});
    EXPECT_EQ(j.modo(), QLatin1String(c.modo));
    EXPECT_EQ(abasVisiveis(j.PageControl), c.abas);
    EXPECT_EQ(j.PageControl->tabText(j.PageControl->currentIndex()).trimmed(), QLatin1String(c.abaAtiva));
    EXPECT_EQ(j.windowTitle(), QLatin1String(c.legenda));
    EXPECT_EQ(j.size(), c.tamanho);
    EXPECT_EQ(j.PanelOpcoes->isVisibleTo(&j), c.painelOpcoes);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(encerrou->count(), 0);
    EXPECT_EQ(log(), QString());
}

// Every text of the send tab and of the status bar shows whole inside the
// window of each mode: the narrow windows of the online and restaurant modes
// as well as the shop's.
TEST_P(EscolhaDoModo, TheSendTabAndTheStatusBarFitTheWindow)
{
    const CasoModo& c = GetParam();
    chave("T_HAB_VEXA_WEB", c.vexaWeb);
    chave("T_HAB_REST_WEB", c.restWeb);
    chave("ECOMMERCE4", c.ecommerce4);
    janela = std::make_unique<TFormPrincipal>(dmWeb, dm, QStringList{QString(), QString(), banco}, dialogs);
    janela->show();
    QList<QWidget*> textos(std::begin(janela->Painel), std::end(janela->Painel) - 1);
    if (janela->PageControl->isTabVisible(janela->PageControl->indexOf(janela->TabSheetEnvia))) {
        janela->PageControl->setCurrentWidget(janela->TabSheetEnvia);
        textos << janela->RBProdSelecionado << janela->RBTodosProdutos << janela->RBSelecionarLoja << janela->CBEnvioImagem
               << janela->ImageEnviar << janela->ImageCancelar;
    }
    QApplication::processEvents();
    for (QWidget* w : textos) {
        const QRect onde(w->mapTo(janela.get(), QPoint(0, 0)), w->size());
        EXPECT_GE(w->width(), w->sizeHint().width()) << w->metaObject()->className() << " " << w->property("text").toString().toStdString();
        EXPECT_TRUE(janela->rect().contains(onde)) << w->property("text").toString().toStdString();
    }
    // The last panel, the database path, takes what is left: VEXA's usual path
    // through the server shows whole.
    QLabel* caminho = janela->Painel[3];
    EXPECT_GE(caminho->width(), caminho->fontMetrics().horizontalAdvance(QStringLiteral("127.0.0.1:C:\\VEXA\\DADOS\\VEXA.FDB")));
    EXPECT_LE(caminho->mapTo(janela.get(), QPoint(caminho->width(), 0)).x(), janela->width());
}

INSTANTIATE_TEST_SUITE_P(
    Chaves, EscolhaDoModo,
    ::testing::Values(
        CasoModo{"Loja", "NAO", "NAO", "NAO", "LOJA", {"Envia", "Recebe"}, "Recebe", "E-commerce  v 1.0.0.0", {1112, 699}, true},
        CasoModo{"LojaPelaApi", "NAO", "NAO", "SIM", "LOJA", {"Sincronizar OC4"}, "Sincronizar OC4", "E-commerce  v 1.0.0.0",
                 {1112, 699}, true},
        CasoModo{"Restaurante", "NAO", "SIM", "NAO", "RESTAURANTE", {"Envia", "NFCe / NFe"}, "NFCe / NFe",
                 "E-commerce  v 1.0.0.0", {522, 543}, true},
        CasoModo{"VexaOnline", "SIM", "NAO", "NAO", "VEXA_ONLINE", {"Envia", "NFCe / NFe"}, "NFCe / NFe", "VEXA OnLine v 1.0.0.0",
                 {520, 487}, false},
        CasoModo{"VexaOnlineWinsOverRestaurante", "SIM", "SIM", "NAO", "VEXA_ONLINE", {"Envia", "NFCe / NFe"}, "NFCe / NFe",
                 "VEXA OnLine v 1.0.0.0", {520, 487}, false},
        CasoModo{"MissingRowsReadAsNao", nullptr, nullptr, nullptr, "LOJA", {"Envia", "Recebe"}, "Recebe",
                 "E-commerce  v 1.0.0.0", {1112, 699}, true},
        CasoModo{"AnyOtherValueReadsAsNao", "sim", "S", "", "LOJA", {"Envia", "Recebe"}, "Recebe", "E-commerce  v 1.0.0.0",
                 {1112, 699}, true}),
    [](const ::testing::TestParamInfo<CasoModo>& info) { return std::string(info.param.nome); });

TEST_F(Janela, VexaOnlineOverwritesTheArgumentsAndSetsTheImportBoxes)
{
    chave("T_HAB_VEXA_WEB", "SIM");
    TFormPrincipal& j = inicia({QString(), QString(), banco});
    EXPECT_EQ(j.parametro(1), QStringLiteral("vexaonline"));
    EXPECT_EQ(j.parametro(2), QStringLiteral("0"));
    EXPECT_TRUE(j.CheckBox2->isEnabled());
    EXPECT_TRUE(j.CBImpProduto->isEnabled());
    EXPECT_FALSE(j.CBExportar->isEnabled());
}

TEST_F(Janela, RestauranteTicksTheExportAndTitlesTheOrderGrid)
{
    chave("T_HAB_REST_WEB", "SIM");
    TFormPrincipal& j = inicia({QString(), QString(), banco});
    EXPECT_TRUE(j.CBExportar->isEnabled());
    EXPECT_TRUE(j.CBExportar->isChecked());
    EXPECT_FALSE(j.CheckBox2->isEnabled());
    // the sale and its items go on the import tab
    EXPECT_TRUE(j.DBGridPedRest->isVisibleTo(j.TSSelecionarPedido));
    EXPECT_TRUE(j.DBGridItemPedido->isVisibleTo(j.TSSelecionarPedido));
    EXPECT_FALSE(j.DBGridPedido->isVisibleTo(j.TSSelecionarPedido));
    ASSERT_EQ(j.StringGrid1->columnCount(), 7);
    EXPECT_EQ(j.StringGrid1->item(0, 0)->text(), QString());
    EXPECT_EQ(j.StringGrid1->item(0, 4)->text(), QStringLiteral("Nome do Cliente"));
    EXPECT_FALSE(j.GBStatusPedido->isVisibleTo(&j));
}

TEST_F(Janela, TheShopShowsTheCompanyAndTheArguments)
{
    TFormPrincipal& j = inicia({QString(), QString(), banco});
    EXPECT_EQ(j.Painel[0]->text(), QStringLiteral("Empório São João"));
    EXPECT_EQ(j.Painel[1]->text(), QStringLiteral("Param1="));
    EXPECT_EQ(j.Painel[3]->text(), banco);
    EXPECT_EQ(j.StringGrid1->item(0, 10)->text(), QStringLiteral("Data"));
    EXPECT_TRUE(AbaVisivel(j.PageControl1, j.TSReceberPed));
    EXPECT_EQ(j.PageControl1->currentWidget(), j.TSReceberPed);
    EXPECT_TRUE(dm.conectado());  // stays open until the first operation ends
}

// The database through the test server, which stops and starts again while
// the window keeps its start-up attachment (these tests run alone: every
// other test uses the same server).
class JanelaServerRestart : public Janela {
protected:
    void SetUp() override
    {
        if (testFirebirdServer().isEmpty() || qEnvironmentVariableIsEmpty("VEXA_TEST_SERVER_RESTART"))
            GTEST_SKIP() << "runs alone with the test server (ctest storelink_tests_server_restart)";
        Janela::SetUp();
    }
    void TearDown() override
    {
        startTestFirebirdServerAgain();
        Janela::TearDown();
    }
};

TEST_F(JanelaServerRestart, TheNextOperationOpensTheStartUpAttachmentAgain)
{
    const QString nome = bancoPeloServidor();
    TFormPrincipal& j = inicia({QString(), QString(), nome});
    ASSERT_TRUE(dm.conectado());
    ASSERT_TRUE(stopTestFirebirdServer());
    ASSERT_TRUE(startTestFirebirdServerAgain());
    olho.conecta(nome);  // the test's own attachment was lost too

    j.ConectaLocal();
    EXPECT_TRUE(dm.conectado());
    EXPECT_EQ(dm.executa(QStringLiteral("select NOMEFANTASIA from EMPRESA")).primeira().text(QStringLiteral("NOMEFANTASIA")),
              QStringLiteral("Empório São João"));
}

TEST_F(Janela, WithoutTheDatabaseArgumentItAsksToBeStartedFromVexaAndEnds)
{
    for (const QStringList& argumentos : {QStringList{}, QStringList{QStringLiteral("envia"), QStringLiteral("1")}}) {
        dialogs.shown.clear();
        TFormPrincipal& j = inicia(argumentos);
        EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("error: Execute dentro do VEXA!")});
        EXPECT_EQ(encerrou->count(), 1);
        EXPECT_FALSE(dm.conectado());
        EXPECT_TRUE(j.Painel[1]->text().isEmpty());
    }
    // the ECOMMERCE section is written before the arguments are looked at
    EXPECT_EQ(IniFile(inst.confIni()).readString(QStringLiteral("ECOMMERCE"), QStringLiteral("NPedido")), QStringLiteral("0"));
    EXPECT_EQ(IniFile(inst.confIni()).readString(QStringLiteral("ECOMMERCE"), QStringLiteral("Data_Inicial")),
              QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

// The program ends on the error box: the window never appears, so its tabs
// are never seen.
TEST_F(Janela, WithoutTheDatabaseArgumentTheWindowNeverShows)
{
    janela = std::make_unique<TFormPrincipal>(dmWeb, dm, QStringList{}, dialogs);
    QSignalSpy encerrar(janela.get(), &TFormPrincipal::encerrar);
    janela->show();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("error: Execute dentro do VEXA!")});
    EXPECT_EQ(encerrar.count(), 1);
    EXPECT_FALSE(janela->isVisible());
}

TEST_F(Janela, ShowingTheWindowRunsTheShowHandlerOnce)
{
    janela = std::make_unique<TFormPrincipal>(dmWeb, dm, QStringList{QString(), QString(), banco}, dialogs);
    janela->show();
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->modo(), QStringLiteral("LOJA"));
    EXPECT_EQ(abasVisiveis(janela->PageControl), QStringList({QStringLiteral("Envia"), QStringLiteral("Recebe")}));

    janela->hide();
    janela->PageControl->setCurrentWidget(janela->TabSheetEnvia);
    janela->show();
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->PageControl->currentWidget(), janela->TabSheetEnvia);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The restricted tab is hidden from the window's construction, so a start
// that fails before the tabs are arranged does not show it.
TEST_F(Janela, TheRestrictedTabIsHiddenUntilTheAccessCode)
{
    const TFormPrincipal nova(dmWeb, dm, {QString(), QString(), banco}, dialogs);
    EXPECT_FALSE(AbaVisivel(nova.PageControl, nova.TabSheetConfig));

    TFormPrincipal& j = inicia({QString(), QString(), inst.root() + QStringLiteral("/nao/existe.fdb")});
    ASSERT_FALSE(log().isEmpty());
    EXPECT_FALSE(AbaVisivel(j.PageControl, j.TabSheetConfig));
}

TEST_F(Janela, AnExistingEcommerceSectionIsLeftAlone)
{
    const QByteArray conf = "[ECOMMERCE]\r\nNPedido=57\r\n";
    writeFile(inst.confIni(), conf);
    inicia({QString(), QString(), banco});
    EXPECT_EQ(readFile(inst.confIni()), conf);
}

TEST_F(Janela, TheSendStartFillsTheSendTab)
{
    sql(QStringLiteral("insert into LOJA_ESTOQUE (CODLOJA, CODPROD, ESTOQUE, NLIGACAO_NF) values (3, 1, 7.5, 1)"));
    sql(QStringLiteral("update PRODUTO set IMG_ECOMMERCE = 'C:\\Fotos\\cafe.png', DESCR_ECOMMERCE = 'Café especial', "
                       "COMPRIMENTO = 20, LARGURA = 10.25, ALTURA = 5 where CODIGO = 1"));
    TFormPrincipal& j = inicia({QStringLiteral("envia"), QStringLiteral("1"), banco});
    EXPECT_EQ(j.EditEnviaCodigo->text(), QStringLiteral("1"));
    EXPECT_EQ(j.EditEnviaNome->text(), QStringLiteral("CAFÉ TORRADO E MOÍDO 500G"));
    EXPECT_EQ(j.EditEnviaGrupo->text(), QStringLiteral("3"));
    EXPECT_EQ(j.EditEnviaPVenda->text(), QStringLiteral("18,9"));
    EXPECT_EQ(j.EditEnviaPVenda->palette().color(QPalette::Base), QColor(Qt::lightGray));
    EXPECT_EQ(j.EditEnviaPVendaEcommerce->text(), QStringLiteral("19,90"));
    EXPECT_EQ(j.MemoEnviaDescricao->toPlainText(), QStringLiteral("Café especial"));
    EXPECT_EQ(j.EditEnviaImagem->text(), QStringLiteral("C:\\Fotos\\cafe.png"));
    EXPECT_EQ(j.EditEnviaPeso->text(), QStringLiteral("0,5"));
    EXPECT_EQ(j.EditEnviaComprimento->text(), QStringLiteral("20"));
    EXPECT_EQ(j.EditEnviaLargura->text(), QStringLiteral("10,25"));
    EXPECT_EQ(j.EditEnviaAltura->text(), QStringLiteral("5"));
    EXPECT_EQ(j.EditEnviaEstoque->text(), QStringLiteral("12"));
    EXPECT_EQ(j.EDLoja2->text(), QString());
    EXPECT_EQ(j.ESLoja3->text(), QStringLiteral("7,5"));

    EXPECT_EQ(j.windowTitle(), QStringLiteral("storelink  v 1.0.0.0"));
    EXPECT_EQ(j.PageControl->currentWidget(), j.TabSheetEnvia);
    EXPECT_FALSE(AbaVisivel(j.PageControl, j.TabSheetRecebe));
    EXPECT_FALSE(j.PanelOpcoes->isVisibleTo(&j));
    EXPECT_EQ(j.LBImagem->text(), QStringLiteral("Imagem com extenção PNG não pode ser visualizada"));
    EXPECT_FALSE(AbaVisivel(j.PageControl, j.TabSheetSincOC4));
    EXPECT_FALSE(dm.conectado());
    EXPECT_EQ(log(), QString());
}

TEST_F(Janela, AProductWithoutPriceShowsItInRed)
{
    sql(QStringLiteral("update PRODUTO set PVENDA = 0 where CODIGO = 2"));
    TFormPrincipal& j = inicia({QStringLiteral("envia"), QStringLiteral("2"), banco});
    EXPECT_EQ(j.EditEnviaPVenda->text(), QStringLiteral("0"));
    EXPECT_EQ(j.EditEnviaPVenda->palette().color(QPalette::Base), QColor(Qt::red));
}

TEST_F(Janela, AnUnknownProductLeavesTheSendTabEmpty)
{
    TFormPrincipal& j = inicia({QStringLiteral("envia"), QStringLiteral("999"), banco});
    EXPECT_EQ(j.EditEnviaCodigo->text(), QString());
    EXPECT_EQ(j.EditEnviaNome->text(), QString());
    EXPECT_EQ(j.PageControl->currentWidget(), j.TabSheetEnvia);
}

TEST_F(Janela, SendWithoutAProductStopsOnTheSendTab)
{
    TFormPrincipal& j = inicia({QStringLiteral("envia"), QString(), banco});
    EXPECT_EQ(j.PageControl->currentWidget(), j.TabSheetEnvia);
    EXPECT_FALSE(AbaVisivel(j.PageControl, j.TabSheetRecebe));
    // the rest of the show handler did not run: the sync tab keeps its design-time state
    EXPECT_TRUE(AbaVisivel(j.PageControl, j.TabSheetSincOC4));
    EXPECT_FALSE(j.PanelOpcoes->isVisibleTo(&j));
}

TEST_F(Janela, ReceiveOpensTheOrderList)
{
    TFormPrincipal& j = inicia({QStringLiteral("recebe"), QString(), banco});
    EXPECT_EQ(j.PageControl->currentWidget(), j.TabSheetRecebe);
    EXPECT_FALSE(AbaVisivel(j.PageControl1, j.TSSelecionarPedido));
}

TEST_F(Janela, AnErrorAtStartGoesToTheLogWithoutABox)
{
    TFormPrincipal& j = inicia({QString(), QString(), inst.root() + QStringLiteral("/nao/existe.fdb")});
    EXPECT_TRUE(dialogs.shown.isEmpty());
    const QStringList linhas = log().split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.size(), 5) << log().toStdString();
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("Data: ")));
    EXPECT_EQ(linhas[1], QStringLiteral("Caption Form: ") + j.windowTitle());
    EXPECT_TRUE(linhas[2].startsWith(QStringLiteral("Erro: Banco de dados não encontrado")));
    EXPECT_EQ(linhas[3], QString(43, QLatin1Char('-')) + QLatin1Char(' '));
    EXPECT_EQ(linhas[4], QString());
}

TEST_F(Janela, ARefusedStatementIsLoggedOnTheLogsFourLines)
{
    TFormPrincipal& j = inicia({QStringLiteral("envia"), QStringLiteral("3"), banco});
    j.EditEnviaImagem->setText(QStringLiteral("C:\\Fotos\\") + QString(300, QLatin1Char('x')) + QStringLiteral(".jpg"));
    j.BitBtn1Click();
    EXPECT_EQ(log().count(QLatin1Char('\n')), 4) << log().toStdString();
    const QStringList linhas = log().split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.size(), 5) << log().toStdString();
    EXPECT_TRUE(linhas[2].startsWith(QStringLiteral("Erro: Erro no banco de dados"))) << linhas[2].toStdString();
    EXPECT_FALSE(dm.conectado());
}

TEST_F(Janela, ErrorsAreAppendedToTheLog)
{
    RegistraErro(QStringLiteral("A"), QStringLiteral("primeiro"));
    RegistraErro(QStringLiteral("B"), QStringLiteral("segundo"));
    const QStringList linhas = log().split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.size(), 9);
    EXPECT_EQ(linhas[2], QStringLiteral("Erro: primeiro"));
    EXPECT_EQ(linhas[5], QStringLiteral("Caption Form: B"));
    EXPECT_EQ(QFileInfo(CaminhoLogErros()).dir().absolutePath(), QDir(inst.appDir()).absolutePath());
}

TEST_F(Janela, ChoosingAPictureStoresItsPathAndShowsIt)
{
    TFormPrincipal& j = inicia({QStringLiteral("envia"), QStringLiteral("3"), banco});
    const QString foto = inst.root() + QStringLiteral("/c/Fotos/leite.png");
    QDir().mkpath(QFileInfo(foto).absolutePath());
    QImage(4, 4, QImage::Format_RGB32).save(foto);
    j.escolheImagem = [&] { return foto; };
    j.ButtonSelImagemClick();
    EXPECT_EQ(valor(QStringLiteral("select IMG_ECOMMERCE from PRODUTO where CODIGO = 3")).toString(), foto);
    EXPECT_FALSE(j.Image1->pixmap().isNull());
    EXPECT_EQ(j.LBImagem->text(), QString());
    EXPECT_FALSE(dm.conectado());

    const QString estragada = writeFile(inst.root() + QStringLiteral("/c/Fotos/estragada.png"), "nao e imagem");
    j.escolheImagem = [&] { return estragada; };
    j.ButtonSelImagemClick();
    EXPECT_EQ(valor(QStringLiteral("select IMG_ECOMMERCE from PRODUTO where CODIGO = 3")).toString(), estragada);
    EXPECT_EQ(j.LBImagem->text(), QStringLiteral("Imagem com extenção PNG não pode ser visualizada"));
}

// The failed save ends the handler: the error goes to the log and the
// picture is not loaded.
TEST_F(Janela, AFailedSaveOfTheChosenPictureEndsTheSelection)
{
    TFormPrincipal& j = inicia({QStringLiteral("envia"), QStringLiteral("3"), banco});
    const QString foto = inst.root() + QStringLiteral("/c/Fotos/leite.png");
    QDir().mkpath(QFileInfo(foto).absolutePath());
    QImage(4, 4, QImage::Format_RGB32).save(foto);
    j.EditEnviaCodigo->setText(QStringLiteral("abc"));
    j.LBImagem->setText(QStringLiteral("antes"));
    j.escolheImagem = [&] { return foto; };

    j.ButtonSelImagemClick();

    EXPECT_TRUE(log().contains(QStringLiteral("Erro: Código de produto inválido: 'abc'."))) << log().toStdString();
    EXPECT_EQ(j.EditEnviaImagem->text(), foto);
    EXPECT_TRUE(j.Image1->pixmap().isNull());
    EXPECT_EQ(j.LBImagem->text(), QStringLiteral("antes"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from PRODUTO where IMG_ECOMMERCE = :F"), {{QStringLiteral("F"), foto}}).toInt(), 0);
    EXPECT_FALSE(dm.conectado());
}

TEST_F(Janela, ChoosingAPictureNeedsAProduct)
{
    TFormPrincipal& j = inicia({QStringLiteral("envia"), QString(), banco});
    bool perguntou = false;
    j.escolheImagem = [&] { perguntou = true; return QString(); };
    j.ButtonSelImagemClick();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("message: Escolha um Produto para selecionar uma Imagem para ele!")});
    EXPECT_FALSE(perguntou);
}

TEST_F(Janela, SavingThePathOfANonNumericCodeChangesNothingAndIsLogged)
{
    TFormPrincipal& j = inicia({QStringLiteral("envia"), QStringLiteral("3"), banco});
    j.EditEnviaCodigo->setText(QStringLiteral("abc"));
    j.EditEnviaImagem->setText(QStringLiteral("C:\\Fotos\\x.jpg"));
    j.BitBtn1Click();
    EXPECT_TRUE(log().contains(QStringLiteral("Erro: Código de produto inválido: 'abc'.")));
    EXPECT_TRUE(valor(QStringLiteral("select count(*) from PRODUTO where IMG_ECOMMERCE = 'C:\\Fotos\\x.jpg'")).toInt() == 0);
    EXPECT_FALSE(dm.conectado());

    j.EditEnviaCodigo->setText(QStringLiteral("3"));
    j.BitBtn1Click();
    EXPECT_EQ(valor(QStringLiteral("select IMG_ECOMMERCE from PRODUTO where CODIGO = 3")).toString(), QStringLiteral("C:\\Fotos\\x.jpg"));
}

TEST_F(Janela, TheAccessCodeOfTheSettingsOpensTheConfigurationTab)
{
    inst.setSetting(QStringLiteral("storelink"), QStringLiteral("CodigoAcessoRestrito"), QStringLiteral("482913657"));
    TFormPrincipal& j = inicia({QString(), QString(), banco});
    j.EditAcessoRestrito->setText(QStringLiteral("123456789"));
    j.ButtonAcessoRestritoClick();
    EXPECT_FALSE(AbaVisivel(j.PageControl, j.TabSheetConfig));
    EXPECT_TRUE(j.EditAcessoRestrito->text().isEmpty());

    j.EditAcessoRestrito->setText(QStringLiteral("482913657"));
    j.ButtonAcessoRestritoClick();
    EXPECT_TRUE(AbaVisivel(j.PageControl, j.TabSheetConfig));
    EXPECT_EQ(j.PageControl->currentWidget(), j.TabSheetConfig);
    EXPECT_TRUE(j.EditAcessoRestrito->text().isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << qPrintable(dialogs.shown.join(QLatin1Char('\n')));
}

TEST_F(Janela, TheWebStockBoxSavesStore1sStockOfTheProductShown)
{
    TFormPrincipal& j = inicia({QStringLiteral("envia"), QStringLiteral("1"), banco});
    j.SpeedButton1Click();
    EXPECT_TRUE(j.GBEstoque->isVisibleTo(&j));
    EXPECT_EQ(j.EstoqueWEB->text(), QStringLiteral("12"));
    j.EstoqueWEB->setText(QStringLiteral("20"));
    j.BTEstClick();
    EXPECT_EQ(valor(QStringLiteral("select ESTOQUE from LOJA_ESTOQUE where CODLOJA = 1 and CODPROD = 1")), QVariant(QStringLiteral("20.0000")));
    EXPECT_EQ(j.EditEnviaEstoque->text(), QStringLiteral("20"));
    EXPECT_FALSE(j.GBEstoque->isVisibleTo(&j));

    // A code that is not a number changes nothing and says why.
    j.SpeedButton1Click();
    j.EditEnviaCodigo->setText(QStringLiteral("1x"));
    j.EstoqueWEB->setText(QStringLiteral("30"));
    j.BTEstClick();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("error: O estoque não foi gravado: Código de produto inválido: '1x'.")});
    EXPECT_EQ(j.EditEnviaEstoque->text(), QStringLiteral("20"));
    EXPECT_TRUE(j.GBEstoque->isVisibleTo(&j));
}

TEST_F(Janela, TheStoreSelectorNamesTheStoreOrWarns)
{
    TFormPrincipal& j = inicia({QStringLiteral("envia"), QStringLiteral("1"), banco});
    j.RBSelecionarLoja->click();
    EXPECT_TRUE(j.EdLoja->isVisibleTo(&j));
    j.EdLojaExit();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("warning: Código da loja não informado, VERIFIQUE!")});
    j.EdLoja->setText(QStringLiteral("1"));
    j.EdLojaExit();
    EXPECT_EQ(j.NomeLoja->text(), QStringLiteral("Loja Virtual São João"));
    ASSERT_TRUE(j.lojaAtual());
    j.EdLoja->setText(QStringLiteral("9"));
    j.EdLojaExit();
    EXPECT_TRUE(j.NomeLoja->text().isEmpty());
    EXPECT_FALSE(j.lojaAtual());

    // Without a store the rebuilds and the settings do nothing but say so.
    dialogs.shown.clear();
    j.ButtonConfEnviaGrupoClick();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("warning: Nenhuma loja escolhida: informe a loja em \"Selecionar loja\" da aba de envio.")});

    j.RBTodosProdutos->click();
    EXPECT_TRUE(j.EditEnviaCodigo->text().isEmpty());
    EXPECT_FALSE(j.PanelImagem->isVisibleTo(&j));
    EXPECT_FALSE(j.EdLoja->isVisibleTo(&j));
}

// The window against a shop database of the test's own as store 1.
class JanelaLoja : public Janela {
protected:
    void SetUp() override
    {
        if (!TestMySqlDatabase::disponivel())
            GTEST_SKIP() << TestMySqlDatabase::semServidor();
        Janela::SetUp();
        loja.emplace(QStringLiteral("loja"));
        apontaLojaParaMySql(1, *loja);
    }
    std::optional<TestMySqlDatabase> loja;
};

TEST_F(JanelaLoja, EnviarPublishesTheProductShownAndLeavesItsStoreCurrent)
{
    TFormPrincipal& j = inicia({QStringLiteral("envia"), QStringLiteral("5"), banco});
    // Before and after the send the bars show empty, not busy (a 0..0 range).
    const auto barrasVazias = [&j] {
        for (QProgressBar* barra : {j.ProgressBarStatus, j.ProgressBar1}) {
            EXPECT_GT(barra->maximum(), barra->minimum()) << barra->objectName().toStdString();
            EXPECT_EQ(barra->value(), barra->minimum());
        }
    };
    barrasVazias();
    j.ImageEnviarClick();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("information: Concluido")});
    EXPECT_EQ(loja->linhas(QStringLiteral("select product_id, quantity from product")), QStringList{QStringLiteral("5|24")});
    EXPECT_TRUE(j.Label15->text().isEmpty());
    barrasVazias();
    ASSERT_TRUE(j.lojaAtual());
    EXPECT_EQ(j.lojaAtual()->codEmpresa, 1);

    // The rebuild asks, naming the store, and does nothing on No.
    dialogs.shown.clear();
    loja->sql(QStringLiteral("delete from product;"));
    j.ButtonConfEnviaProdClick();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("confirm: Substituir todos os produtos da loja 1-Loja 1 pelos do VEXA?")});
    EXPECT_EQ(loja->valor(QStringLiteral("select count(*) from product")).toInt(), 0);
    dialogs.confirmAnswers = {true};
    j.ButtonConfEnviaProdClick();
    EXPECT_EQ(loja->valor(QStringLiteral("select count(*) from product")).toInt(), 10);
    EXPECT_EQ(j.LabelEnviaProd->text(), QStringLiteral("0"));
}

TEST_F(JanelaLoja, TheConfigurationTabShowsTheShopsEmailAndWritesTheCompany)
{
    inst.setSetting(QStringLiteral("storelink"), QStringLiteral("CodigoAcessoRestrito"), QStringLiteral("482913657"));
    TFormPrincipal& j = inicia({QString(), QString(), banco});
    j.SpeedButton2Click();  // no store 2: the connection routine says so
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("error: Erro na conexão com o site, VERIFIQUE! nenhuma loja escolhida")});
    dialogs.shown.clear();
    apontaLojaParaMySql(2, *loja);
    j.SpeedButton2Click();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << qPrintable(dialogs.shown.join(QLatin1Char('\n')));
    j.EditAcessoRestrito->setText(QStringLiteral("482913657"));
    j.ButtonAcessoRestritoClick();
    EXPECT_EQ(j.EditCadEmpresaEmail->text(), QStringLiteral("loja@exemplo.com.br"));

    dialogs.confirmAnswers = {true};
    j.EditCadEmpresaEmail->setText(QStringLiteral("contato@emporio.com.br"));
    j.ButtonConfEnviaEmpClick();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("confirm: Gravar os dados da empresa nas configurações da loja 2-Loja 2?")});
    EXPECT_EQ(loja->valor(QStringLiteral("select `value` from setting where `key` = 'config_email'")), QVariant(QStringLiteral("contato@emporio.com.br")));
    EXPECT_EQ(loja->valor(QStringLiteral("select `value` from setting where `key` = 'config_invoice_prefix'")), QVariant(QStringLiteral("1-")));
}

// The settings are read from and written to one and the same store, the
// current one, which the tab names: not the store whose connection the order
// listing left open.
TEST_F(JanelaLoja, TheConfigurationTabReadsAndWritesTheCurrentStoreItNames)
{
    inst.setSetting(QStringLiteral("storelink"), QStringLiteral("CodigoAcessoRestrito"), QStringLiteral("482913657"));
    TestMySqlDatabase loja2(QStringLiteral("loja"));
    apontaLojaParaMySql(2, loja2);
    loja2.sql(QStringLiteral("update setting set `value` = 'dois@exemplo.com.br' where `key` = 'config_email';"));
    const auto email = [](const TestMySqlDatabase& banco) {
        return banco.valor(QStringLiteral("select `value` from setting where `key` = 'config_email'")).toString();
    };

    TFormPrincipal& j = inicia({QStringLiteral("envia"), QStringLiteral("1"), banco});
    j.RBSelecionarLoja->click();
    j.EdLoja->setText(QStringLiteral("1"));
    j.EdLojaExit();
    j.BTVerificarClick();  // visits stores 1 and 2
    j.EditAcessoRestrito->setText(QStringLiteral("482913657"));
    j.ButtonAcessoRestritoClick();
    EXPECT_EQ(j.LabelLojaConfig->text(), QStringLiteral("Loja: 1-Loja 1"));
    EXPECT_EQ(j.EditCadEmpresaEmail->text(), QStringLiteral("loja@exemplo.com.br"));

    dialogs.shown.clear();
    dialogs.confirmAnswers = {true};
    j.ButtonConfEnviaEmpClick();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("confirm: Gravar os dados da empresa nas configurações da loja 1-Loja 1?")});
    EXPECT_EQ(email(*loja), QStringLiteral("loja@exemplo.com.br"));
    EXPECT_EQ(email(loja2), QStringLiteral("dois@exemplo.com.br"));
    EXPECT_EQ(loja->valor(QStringLiteral("select `value` from setting where `key` = 'config_invoice_prefix'")), QVariant(QStringLiteral("1-")));

    // The store changes while the tab is shown: its own e-mail is shown first
    // and nothing is written until the user sends again.
    j.EditCadEmpresaEmail->setText(QStringLiteral("novo@exemplo.com.br"));
    j.SpeedButton2Click();
    dialogs.shown.clear();
    j.ButtonConfEnviaEmpClick();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("warning: A loja agora é 2-Loja 2: confira o e-mail mostrado e envie de novo.")});
    EXPECT_EQ(j.LabelLojaConfig->text(), QStringLiteral("Loja: 2-Loja 2"));
    EXPECT_EQ(j.EditCadEmpresaEmail->text(), QStringLiteral("dois@exemplo.com.br"));
    EXPECT_EQ(email(*loja), QStringLiteral("loja@exemplo.com.br"));
    EXPECT_EQ(email(loja2), QStringLiteral("dois@exemplo.com.br"));

    dialogs.confirmAnswers = {true};
    j.EditCadEmpresaEmail->setText(QStringLiteral("contato@loja2.com.br"));
    j.ButtonConfEnviaEmpClick();
    EXPECT_EQ(email(loja2), QStringLiteral("contato@loja2.com.br"));
    EXPECT_EQ(email(*loja), QStringLiteral("loja@exemplo.com.br"));
}

}  // namespace

#pragma once
#include "TDMLocal.h"
#include "TDMWeb.h"
#include "TfrmStatus.h"
#include "pedidosweb.h"

#include <QMainWindow>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class QTableWidget;
class QTabWidget;
class QVBoxLayout;
class QWidget;

namespace platform {
class Dialogs;
}

namespace storelink {

struct OpcoesPublicacao;
class PublicacaoLoja;

// storelink's main window. VEXA starts the program with a mode word, a value
// and the path of its database; the window picks its working mode from
// VEXA's switches and arranges its tabs for it.
class TFormPrincipal : public QMainWindow {
    Q_OBJECT
public:
    // `argumentos`: the command line after the program name.
    TFormPrincipal(TDMWeb& dmWeb, TDMLocal& dmLocal, const QStringList& argumentos, platform::Dialogs& dialogs,
                   QWidget* parent = nullptr);
    ~TFormPrincipal() override;

    // The working mode: "LOJA", "RESTAURANTE" or "VEXA_ONLINE".
    QString modo() const { return modo_; }
    QString parametro(int n) const;  // argument 1 to 3 as the program holds it
    QString versao() const { return versao_; }

    void ConectaLocal();
    void DesconectaLocal();
    QString Verificar_ConfTela(const QString& sigla);
    void Conf_StringGrid();
    // Shows a text in the status window; an empty text hides it.
    void Status(const QString& texto);

    // The first show runs the show handler (FormShow).
    void setVisible(bool visible) override;

    // Picks the picture file of ButtonSelImagemClick; tests replace it.
    std::function<QString()> escolheImagem;

    // Controls named as the other operations of the program know them.
    QTabWidget* PageControl;
    QWidget* TabSheetEnvia;
    QWidget* TabSheetRecebe;
    QWidget* TabSheetConfig;
    QWidget* TSNFCe_NF;
    QWidget* TabSheetSincOC4;
    QTabWidget* PageControl1;
    QWidget* TSReceberPed;
    QWidget* TSSelecionarPedido;
    QWidget* PanelOpcoes;
    QLineEdit* EditAcessoRestrito;
    QPushButton* ButtonAcessoRestrito;
    QLabel* Painel[4];

    // send tab
    QLineEdit* EditEnviaCodigo;
    QLineEdit* EditEnviaPVenda;
    QLineEdit* EditEnviaNome;
    QLineEdit* EditEnviaGrupo;
    QPlainTextEdit* MemoEnviaDescricao;
    QLineEdit* EditEnviaImagem;
    QLineEdit* EditEnviaPVendaEcommerce;
    QLineEdit* EditEnviaPeso;
    QLineEdit* EditEnviaComprimento;
    QLineEdit* EditEnviaLargura;
    QLineEdit* EditEnviaAltura;
    QLineEdit* EditEnviaEstoque;
    QLineEdit* EDLoja2;
    QLineEdit* ESLoja3;
    QLabel* Image1;
    QLabel* LBImagem;
    QPushButton* ButtonSelImagem;
    QPushButton* BitBtn1;
    QWidget* PanelImagem;  // the picture box
    QRadioButton* RBProdSelecionado;
    QRadioButton* RBTodosProdutos;
    QRadioButton* RBSelecionarLoja;
    QCheckBox* CBEnvioImagem;
    QLabel* Label19;       // "Loja", the store selector
    QLineEdit* EdLoja;
    QLineEdit* NomeLoja;
    QLabel* Label15;       // the store being sent to
    QLabel* LBProduto;     // the product being sent
    QProgressBar* ProgressBarStatus;
    QProgressBar* ProgressBar1;
    QGroupBox* GBNaoEnviados;
    QPlainTextEdit* Memo1;
    QPushButton* ImageEnviar;
    QPushButton* ImageCancelar;
    QPushButton* SpeedButton1;  // beside "Est. Loja1"
    QGroupBox* GBEstoque;
    QLineEdit* EstoqueWEB;
    QPushButton* BTEst;

    // receive tab
    QTableWidget* StringGrid1;
    QGroupBox* GBStatusPedido;
    QLabel* LBLoja;
    QLabel* LBLojaValor;
    QTableView* DBGridPedido;
    QTableView* DBGridPedRest;  // the loaded order in restaurant mode
    QTableView* DBGridItemPedido;
    QPushButton* Button1;  // the hidden "Enviar NFC-e"
    QPushButton* BTVerificar;
    QPushButton* BTCarregarPedido;
    QRadioButton* RBAguardado_Pgto;
    QRadioButton* Pgto_Confirmado;
    QLabel* Label16;         // the store being read
    QLabel* LBPedido;        // the selected order
    QLabel* LabelPedSelec;   // the order loaded for import
    QPushButton* ButtonImpPed;
    QPushButton* ButtonImpAll;
    QProgressBar* ProgressBarRecebe;

    // The selection of the order list: the store's number and the order id
    // (0 and "0" when nothing is selected).
    int lojaSelecionada() const { return lojaSelecionada_; }
    QString pedidoSelecionado() const { return pedidoSelecionado_; }

    // configuration tab
    QLabel* LabelLojaConfig;  // the store the tab reads and writes
    QLineEdit* EditCadEmpresaEmail;
    QPushButton* ButtonConfEnviaEmp;
    QCheckBox* CheckBoxEnviaStoreID;
    QCheckBox* CheckBoxEnviaProdStoreID;
    QPushButton* ButtonConfEnviaGrupo;
    QPushButton* ButtonConfEnviaProd;
    QLabel* LabelEnviaGrupo;
    QLabel* LabelEnviaProd;
    QPushButton* SpeedButton2;  // "Verificar Loja 2", hidden
    QPushButton* SpeedButton3;  // "Verificar Loja 3", hidden

    // The store the connection routine, the rebuilds and the company
    // settings act on (QRLoja's current row): the one chosen with the store
    // selector, or the last one a send visited.
    const std::optional<Loja>& lojaAtual() const { return lojaAtual_; }

    // NFC-e tab
    QCheckBox* CheckBox2;
    QCheckBox* CBImpProduto;
    QCheckBox* CBExportar;
    QLabel* Label37;
    QLabel* LBDescricao;
    // VEXA online: the button, the product at work (the store goes to the
    // send tab's Label15, as for a send), one bar per job (groups, products,
    // stock, sales, product import), the hidden memo
    QPushButton* SBVEXAOnLine;
    QLabel* Label34;
    QProgressBar* BarrasIntegrador[5];
    QPlainTextEdit* Memo2;

    // sync tab
    QCheckBox* CBGrupos;
    QCheckBox* CBSubGrupos;
    QCheckBox* CBProdutos;
    QRadioButton* RadioButton2;  // "Produtos alterados"
    QRadioButton* RadioButton1;  // "Todos produtos"
    QCheckBox* CBEnviarImagens;
    QPushButton* Button2;
    QPlainTextEdit* Memo5;
    QProgressBar* ProgressBarProduto;
    QLabel* lbl_num_produtos;

signals:
    // The program must end (started without VEXA's arguments).
    void encerrar();

public slots:
    // The show handler: runs once, on the first show.
    void FormShow();
    void ButtonSelImagemClick();
    void BitBtn1Click();
    // "Enviar" of the sync tab: the ticked uploads to the store API.
    void Button2Click();
    void RadioButton1Click();
    void RadioButton2Click();
    // The hidden "Enviar NFC-e": sends a DAV typed in by hand to the front store.
    void Button1Click();
    // receive tab
    void BTVerificarClick();
    void BTCarregarPedidoClick();
    void StringGrid1Click();
    void RBAguardado_PgtoClick();
    void Pgto_ConfirmadoClick();
    void DBGridPedidoCellClick();
    void ButtonImpPedClick();
    void ButtonImpAllClick();
    // Direct publishing into the stores' MySQL databases.
    void ImageEnviarClick();
    void ImageCancelarClick();
    void RBProdSelecionadoClick();
    void RBTodosProdutosClick();
    void RBSelecionarLojaClick();
    void EdLojaEnter();
    void EdLojaExit();
    void ButtonConfEnviaGrupoClick();
    void ButtonConfEnviaProdClick();
    // Configuration tab and web stock.
    void ButtonAcessoRestritoClick();
    void ButtonConfEnviaEmpClick();
    void TabSheetConfigShow();
    void SpeedButton1Click();
    void BTEstClick();
    void SpeedButton2Click();
    void SpeedButton3Click();
    // The VEXA-online button of the tab "NFCe / NFe": the ticked jobs.
    void SBVEXAOnLineClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montaJanela();
    QWidget* montaAbaEnvia();
    QWidget* montaAbaRecebe();
    QWidget* montaAbaConfig();
    QWidget* montaAbaNFCe();
    void montaIntegrador(QVBoxLayout* layout);
    QWidget* montaAbaSincOC4();
    // Version, CONF.INI and the arguments; false when the program must end.
    bool leInicio();
    // The rest of the show handler: mode, tabs and the send tab.
    void arrumaJanela();
    void escolheModo();
    void preencheEnvio(const QString& codigo);
    void mostraImagem();
    void gravaImagem();
    void registraErro(const std::exception& erro);
    StatusPedido statusMarcado() const;
    void listaPedidos(const ListaPedidos& lista);
    void selecionaLinha(int linha);
    void limpaLista();
    void mostraPedido(const PedidoCarregado& pedido);
    void importacao(const std::function<void()>& passos);
    void importa(const QString& pedido);
    QWidget* montaPublicacao();
    QWidget* montaEstoqueWeb();
    OpcoesPublicacao opcoesPublicacao() const;
    // The store of the send tab's store box (EdLoja); nothing when the box is
    // empty. Raises Falha for a text that is not a store code.
    std::optional<int> lojaDoCampo() const;
    PublicacaoLoja publicacao();
    void limpaEnvio();
    // Asks before a rebuild or the settings act on the current store; false
    // when there is none or the user says no.
    bool confirmaLoja(const QString& pergunta);
    void reconstroi(bool produtos);
    // The configuration tab names the current store; the e-mail field is
    // emptied when it showed another store's.
    void mostraLojaConfig();
    void verificaLoja(int codigo);
    // The restaurant sale loaded in the import tab becomes a DAV and goes on
    // to the front store; the pending sales are listed again.
    void importaRest();

    TDMWeb& dmWeb_;
    TDMLocal& dmLocal_;
    platform::Dialogs& dialogs_;
    QString param1_;
    QString param2_;
    QString param3_;
    QString modo_;
    QString versao_;
    bool mostrada_ = false;
    QString davEnviada_;  // the DAV number last used for a send to the front store
    int lojaSelecionada_ = 0;
    QString pedidoSelecionado_ = QStringLiteral("0");
    QString pedidoCarregado_ = QStringLiteral("0");
    QStandardItemModel* modeloPedido_;
    QStandardItemModel* modeloItens_;
    std::optional<Loja> lojaAtual_;
    std::optional<int> lojaDoEmail_;  // the store whose e-mail the configuration tab shows
    shared::StatusWindow status_;
};

// The visibility of a tab of a page control.
bool AbaVisivel(QTabWidget* paginas, QWidget* aba);

}  // namespace storelink

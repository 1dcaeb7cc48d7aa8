#pragma once
#include "pedidos.h"
#include "suporte.h"

#include <QMainWindow>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTableWidget;
class QTabWidget;
class QWidget;

namespace platform {
class Dialogs;
}

namespace salesdesk {

class Agendador;
class ClienteFV;
struct ContextoFV;
class Sessao;
class TDM;
struct TrocaAPI;

// salesdesk's main window: the synchronisation tab with the order grids, the
// export tab, the test tab of support mode, the history tab and, across the
// bottom, the on-screen log Memo5.
class TFrPrincipal : public QMainWindow {
    Q_OBJECT
public:
    TFrPrincipal(Sessao& sessao, platform::Dialogs& dialogs, QWidget* parent = nullptr);

    // Set once the data module and the service client exist (they are
    // created after the main window).
    void definirDados(TDM* dm, ClienteFV* cliente);

    // Start-up of the window: tabs, connection, the company, the caption.
    void FormShow();

    // "Exportar p/ FV": the export tab with its bars at 0.
    void Button12Click();
    // "Enviar Servidor": the export run. Also run by the scheduler.
    void Button9Click();
    // "Verificar Pedidos": the order fetch. Also run by the scheduler.
    void Button10Click();
    // "Importar Pedidos": every listed order not yet in VEXA becomes a DAV.
    // Also run by the scheduler.
    void Button11Click();
    // A click on the order grid: the items of the order clicked.
    void StringGrid1Click();

    // The scheduler; its timers start with iniciaAgendador().
    Agendador* agendador() const { return agendador_; }
    void iniciaAgendador();
    const ListaPedidos& pedidos() const { return pedidos_; }

    // F12 asks for the support password and switches support mode on; the
    // window sees the key before its controls.
    void FormKeyDown(int tecla);
    bool modoSuporte() const { return modoSuporte_; }
    // Asks for the support password (masked); nothing when cancelled.
    std::function<std::optional<QString>()> pedeSenha;

    // Support mode's controls.
    void RBPrimeiraSincClick();
    void BTAtualizarDataClick();
    void escolheExemplo(ExemploDev exemplo);
    void Button8Click();  // "Enviar URLe Memo1"
    void Button1Click();  // "Enviar": the test export

    QTabWidget* PageControl1 = nullptr;
    QWidget* TSEnviar = nullptr;    // "Dev"
    QWidget* TSExportar = nullptr;  // "Enviar Servidor"
    QWidget* TSSinc = nullptr;      // "Sincronizar"
    QWidget* TSHistorico = nullptr;

    // "Dev": the test tab of support mode.
    QLineEdit* EdtUrl = nullptr;
    QPlainTextEdit* Memo1 = nullptr;  // the request
    QPlainTextEdit* Memo2 = nullptr;  // "Resposta:"
    QPlainTextEdit* Memo3 = nullptr;
    QPlainTextEdit* Memo4 = nullptr;
    QRadioButton* RBVendedor = nullptr;
    QRadioButton* RBClientes = nullptr;
    QRadioButton* RBProdutos = nullptr;
    QRadioButton* RBPvenda = nullptr;
    QRadioButton* RBForPgto = nullptr;
    QRadioButton* RBParcelas = nullptr;
    QPushButton* Button1 = nullptr;          // "Enviar"
    QPushButton* Button8 = nullptr;          // "Enviar URLe Memo1"
    QPushButton* BTAtualizarData = nullptr;  // "Atualizar DATA Atualização"

    // "Enviar Servidor"
    QPushButton* Button9 = nullptr;
    QCheckBox* CBClientes = nullptr;
    QCheckBox* CBProduto = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QWidget* TSTeste_Envio = nullptr;  // "Exportar"
    QWidget* TSEsportar1 = nullptr;
    QPlainTextEdit* MemoClientes = nullptr;
    QPlainTextEdit* Memoproduto = nullptr;
    QPlainTextEdit* MemoPreco = nullptr;
    QPlainTextEdit* MemoRetorno = nullptr;
    QProgressBar* ProgressBarCliente = nullptr;
    QProgressBar* ProgressBarProduto = nullptr;
    QProgressBar* ProgressBarPreco = nullptr;
    QLabel* lbl_num_clientes = nullptr;
    QLabel* lbl_num_produtos = nullptr;
    QLabel* lbl_num_precos = nullptr;
    QPlainTextEdit* MRetorno = nullptr;
    QGroupBox* GP_ModoSuporte = nullptr;
    QRadioButton* RBAlterado = nullptr;
    QRadioButton* RBTodos = nullptr;
    QRadioButton* RBPrimeiraSinc = nullptr;

    // "Sincronizar"
    QPushButton* Button12 = nullptr;
    QPushButton* Button10 = nullptr;
    QPushButton* Button11 = nullptr;
    QCheckBox* CBBuscarPedido = nullptr;
    QComboBox* CBDiasRetro = nullptr;
    QCheckBox* ChHabilitarLog = nullptr;
    QLabel* Label14 = nullptr;
    QPlainTextEdit* MemoPedido = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QTableWidget* StringGrid2 = nullptr;
    QLabel* StatusBarEmpresa = nullptr;  // the status bar's one panel

    // "Histórico"
    QPlainTextEdit* Memo6 = nullptr;

    QPlainTextEdit* Memo5 = nullptr;  // the on-screen log

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* criaDev();
    QWidget* criaExportar();
    QWidget* criaSincronizar();
    QWidget* criaHistorico();
    void mostraTroca(const TrocaAPI& troca);
    void carregaEmpresa();
    ExemploDev exemploEscolhido() const;
    // Runs one operation of the window on the database and the service;
    // its errors are shown. False when it failed.
    bool executa(const std::function<void(ContextoFV&)>& operacao);
    OpcoesBusca opcoesBusca() const;
    void mostraPedidos();
    void mostraItens();

    Sessao& sessao_;
    platform::Dialogs& dialogs_;
    TDM* dm_ = nullptr;
    ClienteFV* cliente_ = nullptr;
    bool mostrado_ = false;
    bool modoSuporte_ = false;
    bool exportando_ = false;
    TesteDev teste_;
    ListaPedidos pedidos_;
    Agendador* agendador_ = nullptr;
    bool atualizandoGrade_ = false;
};

}  // namespace salesdesk

#pragma once
#include <QMainWindow>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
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

class ClienteFV;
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

    QTabWidget* PageControl1 = nullptr;
    QWidget* TSEnviar = nullptr;    // "Dev"
    QWidget* TSExportar = nullptr;  // "Enviar Servidor"
    QWidget* TSSinc = nullptr;      // "Sincronizar"
    QWidget* TSHistorico = nullptr;

    // "Dev": the test memos of support mode.
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QPlainTextEdit* Memo4 = nullptr;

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

    Sessao& sessao_;
    platform::Dialogs& dialogs_;
    TDM* dm_ = nullptr;
    ClienteFV* cliente_ = nullptr;
    bool mostrado_ = false;
};

}  // namespace salesdesk

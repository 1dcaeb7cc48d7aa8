#pragma once
#include "backup.h"
#include "codigobarras.h"
#include "grademodel.h"
#include "tributacao.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTimer;

namespace platform {
class Dialogs;
}
namespace shared {
class StatusWindow;
}

namespace catalogfix {

class TDM;

// The access code of the installation: the setting [catalogfix] CodigoAcesso.
QString codigoAcesso();

// The main window: the access box first, then the seven tabs of repairs.
class TfrmPrincipal : public QWidget {
    Q_OBJECT
public:
    TfrmPrincipal(TDM& dm, platform::Dialogs& dialogs, const QString& executavel, QWidget* parent = nullptr);
    ~TfrmPrincipal() override;

    // The access box.
    QGroupBox* gb_senha = nullptr;
    QLineEdit* MaskEdit2 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancelar = nullptr;
    QTabWidget* tb_corrigir = nullptr;
    QLabel* lblBackup = nullptr;

    // "Código de Barras"
    QRadioButton* rbBarraProduto = nullptr;
    QRadioButton* rbBarraTabela = nullptr;
    QRadioButton* rbCodigoInterno = nullptr;
    QRadioButton* rbDescricao = nullptr;
    QTableView* DBGrid1 = nullptr;
    QTableView* DBGrid5 = nullptr;
    QLabel* lblQtdBarras = nullptr;
    GradeModel* QBusca = nullptr;
    GradeModel* QBuscaBarra = nullptr;

    // "Tributação"
    QRadioButton* rbSemTributacao = nullptr;
    QRadioButton* rbSemCfopDentro = nullptr;
    QRadioButton* rbSemCfopFora = nullptr;
    QRadioButton* rbSemCst = nullptr;
    QRadioButton* rbSemCsosn = nullptr;
    QRadioButton* rbDescricaoProduto = nullptr;
    QComboBox* cbSitTrib = nullptr;
    QLineEdit* edDescricao = nullptr;
    QTableView* DBGrid2 = nullptr;
    QLabel* lblQtdTributacao = nullptr;
    GradeModel* QBusca2 = nullptr;
    QComboBox* cbTributacao = nullptr;
    QLineEdit* edCfopDentro = nullptr;
    QLineEdit* edCfopFora = nullptr;
    QLineEdit* edCst = nullptr;
    QLineEdit* edCsosn = nullptr;
    QLineEdit* edSeqAliq = nullptr;
    QLineEdit* edAliquota = nullptr;
    QDateTimeEdit* dt_up = nullptr;
    QTimer* Timer1 = nullptr;

    Backup& backup() { return backup_; }

public slots:
    void FormShow();
    void btnOkClick();
    void btnCancelarClick();

    void BuscarBarrasClick();
    void DBGrid1CellClick(const QModelIndex& index);
    void LimparSelecionadoClick();
    void ExcluirSemProdutoClick();
    void ExcluirSemGtinClick();
    void Formatar13Click();
    void CorrigirDuplicadosClick();

    void BuscarTributacaoClick();
    void AplicaPadroes();
    void ExecutarTributacaoClick();
    void Timer1Timer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* criaAbaBarras();
    QWidget* criaAbaTributacao();
    BuscaBarras opcaoBarras() const;
    BuscaTributacao opcaoTributacao() const;
    Tributacao tributacao() const;
    void mostraTributacao(const Tributacao& t);
    // Runs a search into a grid's model; an error is shown and the grid emptied.
    template <class Busca>
    void preenche(GradeModel* model, Busca&& busca);
    void atualizaContagens();
    void backupTerminou(bool sucesso, const QString& texto);
    void iniciaBackup();
    // Opens the database again after a backup that needed it closed.
    void reconecta();

    TDM& dm_;
    platform::Dialogs& dialogs_;
    QString executavel_;
    std::unique_ptr<shared::StatusWindow> status_;
    Backup backup_;
    QString duplicadoSelecionado_;
    QString bancoFechado_;  // the database closed for the backup's sake
};

}  // namespace catalogfix

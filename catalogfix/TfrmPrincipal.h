#pragma once
#include "backup.h"
#include "codigobarras.h"
#include "contasreceber.h"
#include "estoque.h"
#include "grademodel.h"
#include "grupos.h"
#include "tributacao.h"

#include <QWidget>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QPlainTextEdit;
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

    // "Conta Corrente"
    QTableView* DBGrid3 = nullptr;
    QLabel* lblQtdContaCorrente = nullptr;
    GradeModel* QBusca3 = nullptr;

    // "Ajustar Preço": the options' ids are BuscaPreco's values
    QButtonGroup* rgPreco = nullptr;
    QTableView* DBGrid4 = nullptr;
    QLabel* lblQtdPreco = nullptr;
    QPlainTextEdit* memoErros = nullptr;
    GradeModel* QBusca4 = nullptr;

    // "Estoque": the options' ids are BuscaEstoque's values
    QButtonGroup* rgEstoque = nullptr;
    QTableView* DBGridEstoque = nullptr;
    QLabel* lblQtdEstoque = nullptr;
    GradeModel* QBusca5 = nullptr;

    // "Contas a Receber"
    QDateEdit* edDataInicial = nullptr;
    QCheckBox* ckAlimentar = nullptr;
    QCheckBox* ckSomenteNaoEncontrados = nullptr;
    QTableView* DBGridReceber = nullptr;
    QLabel* lblQtdReceber = nullptr;
    GradeModel* QBusca6 = nullptr;

    // "Grupo e SubGrupo": the options' ids are BuscaGrupo's values
    QButtonGroup* rgGrupo = nullptr;
    QTableView* DBGridGrupo = nullptr;
    QLabel* lblQtdGrupo = nullptr;
    GradeModel* QBusca7 = nullptr;

    Backup& backup() { return backup_; }
    // Where the receivables report goes (the output options box by default).
    void setSaidaRelatorio(platform::report::Output* saida, const platform::report::Job& job);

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

    void BuscarLancZeradoClick();
    void AtualizarContaCorrenteClick();
    void SetarEstoqueMAClick();
    void RemoverLancamentoVelkarClick();

    void BuscarPrecoClick();
    void CustoUltimaEntradaClick();
    void SetarCustoMenos20Click();
    void DesativarSemPrecoVendaClick();
    void LimparPromocaoClick();

    void BuscarEstoqueClick();
    void DesativarSemMovimentoClick();
    void ExcluirSemMovimentoClick();
    void DesativarFiscalNegativoClick();
    void DesativarMedioNegativoClick();

    void RastreioNotasOrfasClick();
    void ProcurarParcelasClick();

    void BuscarGruposClick();
    void SetarGrupoSeVazioClick();
    void SetarGrupoTodosClick();
    void SetarFornecedorSeVazioClick();
    void RemoverGruposClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* criaAbaBarras();
    QWidget* criaAbaTributacao();
    QWidget* criaAbaContaCorrente();
    QWidget* criaAbaPreco();
    QWidget* criaAbaEstoque();
    QWidget* criaAbaReceber();
    QWidget* criaAbaGrupos();
    OpcoesReceber opcoesReceber() const;
    // Shows a trace's rows when it ran.
    void mostraRastreio(const std::optional<Rastreio>& rastreio);
    // Chooses a search option of a group and runs the tab's search.
    void escolhe(QButtonGroup* grupo, int id);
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
    std::unique_ptr<platform::report::Output> saidaPropria_;
    platform::report::Output* saida_ = nullptr;
    platform::report::Job jobRelatorio_;
};

}  // namespace catalogfix

#pragma once
#include "manutencaoreducoes.h"

#include <QDialog>
#include <QMap>

#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace platform {
class Dialogs;
}

namespace fiscalbay {

class TDtm04;

// "Manutenção das Reduções": lists a terminal's daily reductions, corrects,
// adds and deletes them (a reduction whose V1..V15 do not add up to its gross
// sale is not saved), registers or corrects a terminal behind a maintenance
// password, and shows the imported rows of a reduction's day.
class TFrManuRes : public QDialog {
    Q_OBJECT
public:
    TFrManuRes(TDtm04& dtm, platform::Dialogs& dialogs, QWidget* parent = nullptr);

    QTableWidget* DBGrid2;  // terminals
    QPushButton* BTAdic;
    QPushButton* BTALT;
    QGroupBox* GroupBox1;   // the terminal being registered
    QLineEdit* Edit1;       // Senha
    QLineEdit* Edit2;       // N. Serial ECF
    QLineEdit* Edit3;       // Nome Terminal
    QLineEdit* Edit4;       // Cod. Terminal
    QLineEdit* Edit5;       // Endereço
    QPushButton* btok_;
    QLineEdit* MaskEdit1;   // Informe o Dia
    QPushButton* BTBusca;
    QTableWidget* DBGrid4;  // reductions
    QWidget* Panel4;        // the current reduction
    QMap<QString, QLineEdit*> campos;  // column -> field of Panel4
    QLabel* Label7;         // sum
    QLabel* Label8;         // Diferença
    QPushButton* BTCalcular;
    QPushButton* BTOk;
    QPushButton* BTCancela;
    QTableWidget* DBGrid1;  // imported rows
    QPushButton* BTIncluir;
    QPushButton* BTAlterar;
    QPushButton* BTDeletar;
    QPushButton* BTSair;

public slots:
    void FormShow();
    void BTBuscaClick();
    void BTAlterarClick();
    void BTIncluirClick();
    void BTOkClick();
    void BTCancelaClick();
    void BTDeletarClick();
    void VerificaDiferenca();
    void BTAdicClick();
    void BTALTClick();
    void Edit1Exit();
    void btok_Click();
    void busca(Busca qual);

private:
    void buildTerminalGroup(QWidget* page);
    QWidget* buildPanel();
    std::optional<TerminalF> terminalAtual() const;
    const Campos* reducaoAtual() const;
    void mostraReducao();
    Campos reducaoDoPainel() const;
    void editando(bool sim);
    void leTerminais();

    TDtm04& dtm_;
    platform::Dialogs& dialogs_;
    QList<TerminalF> terminais_;
    QList<Campos> reducoes_;
    std::optional<Campos> editada_;  // the key of the reduction being changed
    bool incluindo_ = false;
    bool novoTerminal_ = false;
};

}  // namespace fiscalbay

#pragma once
#include "ConsolidacaoPDV.h"
#include "TDM.h"

#include <QDate>
#include <QDialog>

#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace platform {
class Dialogs;
}

namespace fiscalbay {

class TDtm04;

// "Consolidação de Venda PDV...": copies the cash terminals' data of a period
// into the SINTEGRA database (see ConsolidacaoPDV). Made for one opening.
class TFrConsPDV : public QDialog {
    Q_OBJECT
public:
    TFrConsPDV(TDtm04& dtm, platform::Dialogs& dialogs, QWidget* parent = nullptr);

    // The terminals' grid, read again from TERMINALF.
    void leTerminais();

    QTableWidget* grade;
    QLineEdit* MaskEdit1;  // Data Inicial
    QLineEdit* MaskEdit2;  // Data Final
    QPushButton* BitBtn4;  // Copia Dados PDV >>
    QPushButton* BTAtualizarReducao;  // hidden
    QPushButton* Button1;  // Cancelar
    QPushButton* BitBtn3;  // Sair
    QLabel* Label14;       // progress text
    QLabel* Label13;       // Aguarde...

public slots:
    void BitBtn4Click();
    void Button1Click();
    void BTAtualizarReducaoClick();

private:
    std::optional<std::pair<QDate, QDate>> periodo();
    void emCurso(bool copiando);
    bool perguntaCancelar();

    TDtm04& dtm_;
    platform::Dialogs& dialogs_;
    TDM dm_;  // the terminals' ConfImp table, pointed at each folder in turn
    ConsolidacaoPDV consolidacao_;
    bool cancelar_ = false;
};

}  // namespace fiscalbay

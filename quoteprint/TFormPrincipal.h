#pragma once
#include "TDM3.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class Dialogs;
class Shell;
namespace report {
class Output;
}
}

namespace quoteprint {

class TDM;

// The main form: the DAV number, the copies option, "Gerar PDF" and the
// "Imprimir" button. Enter moves to the next field.
class TFormPrincipal : public QWidget {
    Q_OBJECT
public:
    TFormPrincipal(TDM& dm, platform::Dialogs& dialogs, platform::report::Output& output, platform::Shell& shell, QWidget* parent = nullptr);
    ~TFormPrincipal() override;

    // Caption, DAV_PDF folder, copies option, the form's own connection
    // (DB_VEXA, kept by the data module with its transaction) and the DAV
    // number.
    void FormShow();

    QLineEdit* EditNumeroDav;
    QPushButton* Button1;  // "Imprimir"
    QPushButton* Button2;  // "Sair"
    QCheckBox* CBPDF;
    QRadioButton* RadioButtonSimples;
    QRadioButton* RadioButtonDupla;
    QLabel* Label1;  // progress marker
    // "Enviar ECF": hidden, and nothing shows it; the export to a cash
    // terminal is reached through its slot only.
    QPushButton* BTEnviarECF;
    QLabel* StatusPanel;  // first status panel: the terminal's path

public slots:
    void Button1Click();
    void BTEnviarECFClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDM& dm_;
    platform::Dialogs& dialogs_;
    platform::report::Output& output_;
    platform::Shell& shell_;
    // The export's connections live with the form that starts it.
    TDM3 dm3_;
};

}  // namespace quoteprint

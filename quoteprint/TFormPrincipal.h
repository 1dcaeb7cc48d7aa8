#pragma once
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Dialogs;
class TDM;
class Shell;
namespace report {
class Output;
}

// The main form: the DAV number, the copies option, "Gerar PDF" and the
// "Imprimir" button. Enter moves to the next field.
class TFormPrincipal : public QWidget {
    Q_OBJECT
public:
    TFormPrincipal(TDM& dm, Dialogs& dialogs, report::Output& output, Shell& shell, QWidget* parent = nullptr);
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

public slots:
    void Button1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDM& dm_;
    Dialogs& dialogs_;
    report::Output& output_;
    Shell& shell_;
};

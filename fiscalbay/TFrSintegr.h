#pragma once
#include <QDate>
#include <QDialog>

#include "sintegragenerator.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace platform {
class Dialogs;
class Progress;
}

namespace fiscalbay {

class TDtm04;

// Why a run for the month mes/ano with the period dataInicial to dataFinal
// (dd/mm/yyyy) cannot start: a month other than 01 to 12, a year that is not
// four digits, or a period date of another month; empty when they match.
// Dates that are empty or not dates are left to the generation's own checks.
QString conferePeriodo(const QString& mes, const QString& ano, const QString& dataInicial, const QString& dataFinal);

// "Montagem Arquivo Sintegra": the month, the period, the purpose and the
// record types of a SINTEGRA file. Made anew for each opening.
//
// The dialog has no close box and closes only while its close permission is
// set: "&Sair" sets it, a successful generation sets it, and every key press
// clears it, so Escape never closes it.
class TFrSintegr : public QDialog {
    Q_OBJECT
public:
    // status: the program's status window, where a generation reports.
    TFrSintegr(TDtm04& dtm, platform::Progress& status, QWidget* parent = nullptr);

    // Shows a text in the status window; an empty text hides it.
    void Status(const QString& text);

    // Proposes the month before today's and its period.
    void FormShow(const QDate& today);
    // Fills the period dates from the month and the year; a month other than
    // 01 to 12 leaves them as they are. February of a year that is not a
    // number raises EConvertError.
    void BuscaPeriodo();

    bool closePermission() const { return closePermission_; }
    void setClosePermission(bool allowed) { closePermission_ = allowed; }

    // Every way of closing (Sair, Cancela, Escape, the window system) ends
    // here; only a set close permission lets it through.
    void done(int result) override;

    // Period and purpose.
    QLineEdit* txtMes;
    QLineEdit* txtAno;
    QLineEdit* MaskEdit1;
    QLineEdit* MaskEdit2;
    QRadioButton* RBNormal;
    QRadioButton* RBRetificacao;
    // Record types.
    QCheckBox* CheckBox1;   // 10
    QCheckBox* CheckBox2;   // 11
    QCheckBox* CheckBox12;  // 75
    QCheckBox* CheckBox13;  // 90
    QCheckBox* CheckBox3;   // 50
    QCheckBox* CheckBox6;   // 54
    QCheckBox* CheckBox8;   // 60M and 60A
    QCheckBox* CheckBox14;  // 60D
    QCheckBox* CheckBox15;  // 60I
    QCheckBox* CheckBox16;  // 61/65
    QCheckBox* CheckBox9;   // 70
    QCheckBox* CheckBox19;  // 74
    // Inventory date, for record 74.
    QGroupBox* GroupBox1;
    QLineEdit* MaskEdit3;
    QLabel* Label2;
    // Buttons.
    QPushButton* BTGerar;
    QPushButton* BTCancelar;
    QPushButton* BTSairPesquisa;
    // Kept hidden: the older generation ("Gerar Tipo 50") and a look-up of
    // the period's documents ("Buscar").
    QPushButton* Button3;
    QPushButton* Button2;
    // Output of a generation.
    QListWidget* ListBox1;
    QProgressBar* ProgressBar1;
    QLabel* Label4;
    QLabel* Label1;
    QLabel* Label3;
    QLabel* lbl_local_arquivo_gerado;

public slots:
    void BTGerarClick();
    void BTSairPesquisaClick();
    void Button3Click();
    void Button2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    // The generation request from the dialog's fields.
    PedidoSintegra pedido() const;
    // "Aguarde..." shown and Gerar / Cancela disabled while a run works.
    void setBusy(bool busy);
    // A run that wrote no file: the labels say so instead of showing the
    // progress of the section where it stopped.
    void showStopped();
    // A generation from the dialog's fields, with the dialog busy meanwhile;
    // true when its file is in place.
    using Gerador = ResultadoSintegra (*)(const PedidoSintegra&, TDtm04&, platform::Progress&, platform::Dialogs&,
                                          MonitorSintegra*);
    bool roda(Gerador gerador);
    // Refuses a run that cannot start, with a box that says why; true when refused.
    bool refuse(platform::Dialogs& dialogs);
    void leavePeriodField();
    void productTypeClick();   // 54, 60D, 60I
    void inventoryTypeClick(); // 74 and 70
    void clear75WhenNoProductType();

    TDtm04& dtm_;
    platform::Progress& status_;
    bool closePermission_ = false;
    bool shown_ = false;
};

}  // namespace fiscalbay

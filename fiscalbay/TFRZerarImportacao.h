#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Dialogs;
}

namespace fiscalbay {

class TDtm04;

// "Apagar dados importados no Período": deletes the terminals' data of a
// period (see apagaPeriodo) after a confirmation. Made for one opening; it
// closes after a run, confirmed or not.
class TFRZerarImportacao : public QDialog {
    Q_OBJECT
public:
    TFRZerarImportacao(TDtm04& dtm, platform::Dialogs& dialogs, QWidget* parent = nullptr);

    QLineEdit* MaskEdit1;   // Data Inicial
    QLineEdit* MaskEdit2;   // Data Final
    QPushButton* BTProcess; // Processar >>
    QPushButton* Button2;   // Sair
    QLabel* Label3;         // the table in process
    QLabel* Label1;         // the day or month in process

public slots:
    void BTProcessClick();

private:
    TDtm04& dtm_;
    platform::Dialogs& dialogs_;
};

}  // namespace fiscalbay

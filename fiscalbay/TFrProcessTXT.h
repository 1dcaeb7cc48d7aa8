#pragma once
#include "importacaotxt.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace platform {
class Dialogs;
}

namespace fiscalbay {

class TDtm04;

// "Processar Arquivo TXT": imports the terminals' SINTEGRA-layout TXT files
// of a folder into the SINTEGRA database (see importacaotxt.h) through its own
// connection, DB_TXT of the data module, open while the window is. Made for
// one opening.
class TFrProcessTXT : public QDialog {
    Q_OBJECT
public:
    TFrProcessTXT(TDtm04& dtm, platform::Dialogs& dialogs, QWidget* parent = nullptr);
    ~TFrProcessTXT() override;

    // Reads the settings, lists the folder's TXT files and connects DB_TXT;
    // false (after the error box) when the SINTEGRA database cannot be used:
    // the window then closes.
    bool FormShow();

    QLineEdit* Edit2;          // the folder
    QLineEdit* Edit1;          // the folder being processed
    QListWidget* FileListBox1;
    QPushButton* SpeedButton1; // Arq. Processar
    QPushButton* SpeedButton2; // Arq. já Processado
    QPushButton* Button1;      // Processar TXT
    QPushButton* Button3;      // hidden: records 74 into VEXA's ESTOQUE_INI
    QLabel* Label1;            // progress

public slots:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void Button1Click();
    void Button3Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void lista(const QString& extensao);
    QString pasta() const;
    void percorre(bool estoque);

    TDtm04& dtm_;
    platform::Dialogs& dialogs_;
    ConfiguracaoTXT configuracao_;
    bool mostrado_ = false;
};

}  // namespace fiscalbay

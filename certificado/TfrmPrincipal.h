#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;

namespace platform {
class Dialogs;
}

namespace certificado {

class TDM;

// The one window: the certificates of the store that carry a company's CNPJ,
// the chosen one's fields and the update of VEXA's company row.
class TfrmPrincipal : public QWidget {
    Q_OBJECT
public:
    TfrmPrincipal(TDM& dm, platform::Dialogs& dialogs, QWidget* parent = nullptr);

    // Caption, database, multi-company guard, connection and status bar;
    // false when the program has to end at once (exit code 0).
    bool FormCreate(const QStringList& arguments, const QString& executablePath);

    QTableWidget* StringGrid1;
    QLineEdit* edtRazaoSocial;
    QLineEdit* edtNumSerie;
    QLineEdit* DBDataValid_NSERIE;
    QLabel* Label140;
    QLineEdit* edtSenha;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QStatusBar* StatusBar1;
    QLabel* painelCnpj;
    QLabel* painelNome;

    const QString& cnpjSelecionado() const { return cnpjSelecionado_; }

public slots:
    void concluirShow();
    void StringGrid1Click();
    void BitBtn1Click();
    void BitBtn2Click();

private:
    void pintaValidade(bool vencido);

    TDM& dm_;
    platform::Dialogs& dialogs_;
    QString cnpjSelecionado_;
};

}  // namespace certificado

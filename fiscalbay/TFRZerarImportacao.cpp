#include "TFRZerarImportacao.h"

#include "TDtm04.h"
#include "centre.h"
#include "dialogs.h"
#include "firebird.h"
#include "zerarimportacao.h"

#include <QCoreApplication>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace fiscalbay {

using namespace platform;

TFRZerarImportacao::TFRZerarImportacao(TDtm04& dtm, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent)
    , dtm_(dtm)
    , dialogs_(dialogs)
{
    setObjectName(QStringLiteral("FRZerarImportacao"));
    setWindowTitle(QStringLiteral("Apagar dados importados no Período"));
    resize(421, 204);
    const auto data = [this](const char* nome) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(nome));
        edit->setInputMask(QStringLiteral("99/99/9999;_"));
        return edit;
    };
    MaskEdit1 = data("MaskEdit1");
    MaskEdit2 = data("MaskEdit2");
    BTProcess = new QPushButton(QStringLiteral("Processar >>"), this);
    BTProcess->setObjectName(QStringLiteral("BTProcess"));
    Button2 = new QPushButton(QStringLiteral("Sair"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Data Inicial:"), this), 0, 0);
    layout->addWidget(MaskEdit1, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Data Final:"), this), 1, 0);
    layout->addWidget(MaskEdit2, 1, 1);
    layout->addWidget(BTProcess, 0, 2);
    layout->addWidget(Button2, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("TIPO:"), this), 2, 0);
    layout->addWidget(Label3, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("Data:"), this), 3, 0);
    layout->addWidget(Label1, 3, 1);

    connect(BTProcess, &QPushButton::clicked, this, &TFRZerarImportacao::BTProcessClick);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    centreOnScreen(this);
}

void TFRZerarImportacao::BTProcessClick()
{
    if (!dialogs_.confirm(QStringLiteral("Confirma ?"))) {
        reject();
        return;
    }
    const QDate inicio = QDate::fromString(MaskEdit1->text(), QStringLiteral("dd/MM/yyyy"));
    const QDate fim = QDate::fromString(MaskEdit2->text(), QStringLiteral("dd/MM/yyyy"));
    if (!inicio.isValid() || !fim.isValid()) {
        dialogs_.information(QStringLiteral("Data inválida, VERIFIQUE!"));
        return;
    }
    try {
        apagaPeriodo(dtm_, inicio, fim, [this](const QString& tipo, const QString& data) {
            Label3->setText(tipo);
            Label1->setText(data);
            QCoreApplication::processEvents();
        });
    } catch (const firebird::Error& e) {
        dialogs_.error(e.message());
        return;
    }
    dialogs_.information(QStringLiteral("Concluído"));
    accept();
}

}  // namespace fiscalbay

#include "TFrProcessTXT.h"

#include "TDtm04.h"
#include "centre.h"
#include "dialogs.h"
#include "firebird.h"
#include "winpath.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace fiscalbay {

using namespace platform;

namespace {

QPushButton* botao(QWidget* parent, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(QLatin1String(nome));
    return b;
}

// The company's Caminho_Sintegra, read through TransVEXA.
QString caminhoSintegra(TDtm04& dtm)
{
    firebird::Transaction t = dtm.start(QStringLiteral("TransVEXA"));
    firebird::Statement s = t.exec(QString::fromLatin1(dtm04sql::TQEmpresa));
    const QString caminho = s.next() ? s.row().text(QStringLiteral("CAMINHO_SINTEGRA")) : QString();
    s.close();
    t.commit();
    return caminho;
}

}  // namespace

TFrProcessTXT::TFrProcessTXT(TDtm04& dtm, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent)
    , dtm_(dtm)
    , dialogs_(dialogs)
{
    setObjectName(QStringLiteral("FrProcessTXT"));
    setWindowTitle(QStringLiteral("Processar Arquivo TXT"));
    resize(560, 420);

    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    SpeedButton1 = botao(this, "SpeedButton1", QStringLiteral("Arq. Processar"));
    SpeedButton2 = botao(this, "SpeedButton2", QStringLiteral("Arq. já Processado"));
    Button1 = botao(this, "Button1", QStringLiteral("Processar TXT"));
    Button3 = botao(this, "Button3", QStringLiteral("Estoque VEXA"));
    Button3->hide();
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));

    // Every record type is always imported: the boxes only say which.
    auto* tipos = new QGroupBox(this);
    tipos->setEnabled(false);
    auto* tiposLayout = new QHBoxLayout(tipos);
    for (const char* tipo : {"60M", "60A", "60D", "60I", "60R", "75"}) {
        auto* caixa = new QCheckBox(QLatin1String(tipo), tipos);
        caixa->setChecked(true);
        tiposLayout->addWidget(caixa);
    }

    auto* pastaLayout = new QHBoxLayout;
    pastaLayout->addWidget(new QLabel(QStringLiteral("Pasta:"), this));
    pastaLayout->addWidget(Edit2, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(SpeedButton1);
    botoes->addWidget(SpeedButton2);
    botoes->addStretch();
    botoes->addWidget(Button3);
    botoes->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pastaLayout);
    layout->addWidget(FileListBox1, 1);
    layout->addWidget(Edit1);
    layout->addWidget(tipos);
    layout->addLayout(botoes);
    layout->addWidget(Label1);

    connect(SpeedButton1, &QPushButton::clicked, this, &TFrProcessTXT::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFrProcessTXT::SpeedButton2Click);
    connect(Button1, &QPushButton::clicked, this, &TFrProcessTXT::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TFrProcessTXT::Button3Click);
    centreOnScreen(this);
}

TFrProcessTXT::~TFrProcessTXT()
{
    dtm_.disconnect(TDtm04::Database::DB_TXT);
}

void TFrProcessTXT::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (mostrado_)
        return;
    mostrado_ = true;
    if (!FormShow())
        QTimer::singleShot(0, this, &QDialog::reject);
}

bool TFrProcessTXT::FormShow()
{
    dtm_.disconnect(TDtm04::Database::DB_TXT);
    configuracao_ = leConfiguracaoTXT();
    Edit2->setText(configuracao_.pasta.isEmpty() ? QStringLiteral("C:\\") : configuracao_.pasta);
    lista(QStringLiteral("TXT"));

    QString caminho;
    try {
        caminho = caminhoSintegra(dtm_);
    } catch (const firebird::Error& e) {
        dialogs_.error(e.message());
        return false;
    }
    if (caminho.isEmpty()) {
        dialogs_.error(QStringLiteral("Caminho do sintegra.gdb não encotrado\r  - Verifique no parametro do vexa aba conexão"));
        return false;
    }
    if (!dtm_.connect(TDtm04::Database::DB_TXT, caminho).isEmpty()) {
        dialogs_.error(QStringLiteral("Não foi possível conectar ao SINTEGRA.GDB!\r  -  Verifique se este conputador esta na rede\r"
                                      "  -  Verifique se o servidor esta na rede"));
        return false;
    }
    return true;
}

// The folder of the field; one that does not exist lists C:\ instead.
QString TFrProcessTXT::pasta() const
{
    const QString local = winpath::toLocal(Edit2->text().trimmed());
    if (QDir(local).exists() && !Edit2->text().trimmed().isEmpty())
        return local;
    return winpath::toLocal(QStringLiteral("C:\\"));
}

void TFrProcessTXT::lista(const QString& extensao)
{
    FileListBox1->clear();
    FileListBox1->addItems(arquivosTXT(pasta(), extensao));
    if (FileListBox1->count() > 0)
        FileListBox1->setCurrentRow(0);
}

void TFrProcessTXT::SpeedButton1Click()
{
    lista(QStringLiteral("TXT"));
}

void TFrProcessTXT::SpeedButton2Click()
{
    lista(QStringLiteral("TX_"));
}

void TFrProcessTXT::Button1Click()
{
    percorre(false);
}

void TFrProcessTXT::Button3Click()
{
    percorre(true);
}

void TFrProcessTXT::percorre(bool estoque)
{
    QStringList arquivos;
    for (int i = 0; i < FileListBox1->count(); ++i)
        arquivos << FileListBox1->item(i)->text();
    ImportacaoTXT importacao(dtm_, dialogs_, configuracao_);
    importacao.progresso = [this](const QString& texto) {
        Label1->setText(texto);
        QCoreApplication::processEvents();
    };
    const QString folder = pasta();
    Edit1->setText(QDir::toNativeSeparators(folder));
    if (!importacao.processa(folder, arquivos, std::max(FileListBox1->currentRow(), 0), estoque)) {
        // The failure was shown; the window stays, listing the files still to import.
        Label1->clear();
        lista(QStringLiteral("TXT"));
        return;
    }
    dialogs_.information(QStringLiteral("Concluído"));
    accept();
}

}  // namespace fiscalbay

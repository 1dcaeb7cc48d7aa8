#include "TFrConsPDV.h"

#include "TDtm04.h"
#include "centre.h"
#include "dialogs.h"
#include "firebird.h"

#include <QCoreApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fiscalbay {

using namespace platform;

namespace {

struct Coluna {
    const char* campo;
    const char* titulo;
};
const Coluna kColunas[] = {{"NSERIEECF", "N. SERIAL ECF"},
                           {"COD_TERMINAL", "TER."},
                           {"COD_EMPRESA", "COD. EMP."},
                           {"NOME_TERMINAL", "NOME TER."},
                           {"END_TERMINAL", "ENDEREÇO TERMINAL"}};

QLineEdit* campoData(QWidget* parent, const char* nome)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(nome));
    edit->setInputMask(QStringLiteral("99/99/9999"));
    return edit;
}

}  // namespace

TFrConsPDV::TFrConsPDV(TDtm04& dtm, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent)
    , dtm_(dtm)
    , dialogs_(dialogs)
    , consolidacao_(dtm, dm_, dialogs)
{
    setObjectName(QStringLiteral("FrConsPDV"));
    setWindowTitle(QStringLiteral("Consolidação de Venda PDV..."));
    resize(678, 421);

    grade = new QTableWidget(this);
    grade->setObjectName(QStringLiteral("DBGrid1"));
    grade->setColumnCount(int(std::size(kColunas)));
    for (int c = 0; c < grade->columnCount(); ++c)
        grade->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(kColunas[c].titulo)));
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->horizontalHeader()->setStretchLastSection(true);

    MaskEdit1 = campoData(this, "MaskEdit1");
    MaskEdit2 = campoData(this, "MaskEdit2");
    BitBtn4 = new QPushButton(QStringLiteral("Copia Dados PDV >>"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BTAtualizarReducao = new QPushButton(QStringLiteral("Atualizar Redução"), this);
    BTAtualizarReducao->setObjectName(QStringLiteral("BTAtualizarReducao"));
    BTAtualizarReducao->hide();
    Button1 = new QPushButton(QStringLiteral("Cancelar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    BitBtn3 = new QPushButton(QStringLiteral("Sair"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setDefault(true);
    Label14 = new QLabel(this);
    Label14->setObjectName(QStringLiteral("Label14"));
    Label14->setStyleSheet(QStringLiteral("font-weight: bold"));
    Label13 = new QLabel(QStringLiteral("Aguarde..."), this);
    Label13->setObjectName(QStringLiteral("Label13"));
    Label13->setStyleSheet(QStringLiteral("font-weight: bold; color: red"));
    Label13->hide();

    auto* datas = new QGridLayout;
    datas->addWidget(new QLabel(QStringLiteral("Data Inicial:"), this), 0, 0);
    datas->addWidget(MaskEdit1, 0, 1);
    datas->addWidget(new QLabel(QStringLiteral("Data Final:"), this), 1, 0);
    datas->addWidget(MaskEdit2, 1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addLayout(datas);
    botoes->addStretch();
    botoes->addWidget(BitBtn4);
    botoes->addWidget(BTAtualizarReducao);
    botoes->addWidget(Button1);
    botoes->addWidget(BitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grade);
    layout->addLayout(botoes);
    layout->addWidget(Label13);
    layout->addWidget(Label14);

    connect(BitBtn4, &QPushButton::clicked, this, &TFrConsPDV::BitBtn4Click);
    connect(BTAtualizarReducao, &QPushButton::clicked, this, &TFrConsPDV::BTAtualizarReducaoClick);
    connect(Button1, &QPushButton::clicked, this, &TFrConsPDV::Button1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);

    consolidacao_.progresso = [this](const QString& texto) { Label14->setText(texto); };
    consolidacao_.cancelar = [this] { return perguntaCancelar(); };

    emCurso(false);
    Label14->clear();
    centreOnScreen(this);
    leTerminais();
}

void TFrConsPDV::leTerminais()
{
    grade->setRowCount(0);
    try {
        firebird::Transaction t = dtm_.start(QStringLiteral("Transaction"));
        firebird::Statement s = t.exec(QString::fromLatin1(dtm04sql::QrTerminalF));
        while (s.next()) {
            const int linha = grade->rowCount();
            grade->insertRow(linha);
            for (int c = 0; c < grade->columnCount(); ++c)
                grade->setItem(linha, c, new QTableWidgetItem(s.row().text(QLatin1String(kColunas[c].campo))));
        }
        t.commit();
    } catch (const firebird::Error& e) {
        dialogs_.error(e.message());
    }
}

void TFrConsPDV::emCurso(bool copiando)
{
    Button1->setEnabled(copiando);
    BitBtn4->setEnabled(!copiando);
    BTAtualizarReducao->setEnabled(!copiando);
    BitBtn3->setEnabled(!copiando);
    Label13->setVisible(copiando);
}

void TFrConsPDV::Button1Click()
{
    cancelar_ = true;
}

// After each coupon: lets the window repaint and take "Cancelar"; a raised
// flag asks whether to stop (Yes keeps it raised for the later terminals).
bool TFrConsPDV::perguntaCancelar()
{
    QCoreApplication::processEvents();
    if (!cancelar_)
        return false;
    if (dialogs_.confirm(QStringLiteral("Deseja Cancelar Processamento?")))
        return true;
    cancelar_ = false;
    return false;
}

// The typed period; a date that is no date is said and gives nothing.
std::optional<std::pair<QDate, QDate>> TFrConsPDV::periodo()
{
    const QDate inicio = QDate::fromString(MaskEdit1->text(), QStringLiteral("dd/MM/yyyy"));
    const QDate fim = QDate::fromString(MaskEdit2->text(), QStringLiteral("dd/MM/yyyy"));
    if (!inicio.isValid() || !fim.isValid()) {
        dialogs_.information(QStringLiteral("uma das Datas é inválida"));
        return std::nullopt;
    }
    return std::pair{inicio, fim};
}

void TFrConsPDV::BitBtn4Click()
{
    const auto datas = periodo();
    if (!datas)
        return;
    const auto [inicio, fim] = *datas;
    emCurso(true);
    bool concluido = false;
    try {
        consolidacao_.copia(inicio, fim);
        concluido = true;
    } catch (const firebird::Error& e) {
        dialogs_.error(e.message());
    }
    emCurso(false);
    Label14->clear();
    if (concluido)
        accept();
    else
        leTerminais();
}

// The hidden "Atualizar Redução": the reduction totals of the typed period
// worked out again from the coupons already copied, without a copy run.
void TFrConsPDV::BTAtualizarReducaoClick()
{
    const auto datas = periodo();
    if (!datas)
        return;
    emCurso(true);
    try {
        consolidacao_.atualizaReducao(datas->first, datas->second);
    } catch (const firebird::Error& e) {
        dialogs_.error(e.message());
    }
    emCurso(false);
    Label14->clear();
}

}  // namespace fiscalbay

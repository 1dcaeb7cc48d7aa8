#include "TFrSintegr.h"

#include "TDtm04.h"
#include "centre.h"
#include "convert.h"
#include "cps.h"
#include "dialogs.h"
#include "progress.h"
#include "sintegragenerator.h"
#include "sqlquery.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace fiscalbay {

using namespace platform;
using namespace shared;

namespace {

const QString kDateMask = QStringLiteral("99/99/9999;_");

QLineEdit* dateField(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setInputMask(kDateMask);
    return edit;
}

QCheckBox* recordType(QWidget* parent, const char* name, const QString& caption, bool ticked)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(ticked);
    return box;
}

bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

const QString kStopped = QStringLiteral("Geração interrompida: nenhum arquivo foi gerado.");

}  // namespace

QString conferePeriodo(const QString& mes, const QString& ano, const QString& dataInicial, const QString& dataFinal)
{
    static const QRegularExpression twoDigits(QStringLiteral("^(0[1-9]|1[0-2])$"));
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if (!twoDigits.match(mes).hasMatch())
        return QStringLiteral("Mês inválido: \"%1\". Informe o mês com dois algarismos, de 01 a 12.").arg(mes);
    if (!fourDigits.match(ano).hasMatch())
        return QStringLiteral("Ano inválido: \"%1\". Informe o ano com quatro algarismos.").arg(ano);
    const QString format = QStringLiteral("dd/MM/yyyy");
    for (const QString& text : {dataInicial, dataFinal}) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid() && (date.month() != mes.toInt() || date.year() != ano.toInt()))
            return QStringLiteral("O período de %1 a %2 não é do mês %3/%4. "
                                  "Corrija o mês e o ano ou as datas do período antes de gerar o arquivo.")
                .arg(dataInicial, dataFinal, mes, ano);
    }
    return QString();
}

TFrSintegr::TFrSintegr(TDtm04& dtm, Progress& status, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , dtm_(dtm)
    , status_(status)
{
    buildForm();
    // The dialog sees every key press before its controls do.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void TFrSintegr::buildForm()
{
    setObjectName(QStringLiteral("FrSintegr"));
    setWindowTitle(QStringLiteral("Montagem Arquivo Sintegra"));
    resize(659, 600);

    // Period and purpose.
    txtMes = new QLineEdit(this);
    txtMes->setObjectName(QStringLiteral("txtMes"));
    txtMes->setMaxLength(2);
    txtAno = new QLineEdit(this);
    txtAno->setObjectName(QStringLiteral("txtAno"));
    txtAno->setMaxLength(4);
    MaskEdit1 = dateField(this, "MaskEdit1");
    MaskEdit2 = dateField(this, "MaskEdit2");
    auto* period = new QGridLayout;
    period->addWidget(new QLabel(QStringLiteral("Mês:"), this), 0, 0);
    period->addWidget(txtMes, 0, 1);
    period->addWidget(new QLabel(QStringLiteral("Ano:"), this), 0, 2);
    period->addWidget(txtAno, 0, 3);
    period->addWidget(new QLabel(QStringLiteral("Data Inicial:"), this), 1, 0);
    period->addWidget(MaskEdit1, 1, 1);
    period->addWidget(new QLabel(QStringLiteral("Data Final:"), this), 1, 2);
    period->addWidget(MaskEdit2, 1, 3);

    auto* purpose = new QGroupBox(QStringLiteral("Finalidade Arq. Magnético:"), this);
    RBNormal = new QRadioButton(QStringLiteral("Normal"), purpose);
    RBNormal->setObjectName(QStringLiteral("RBNormal"));
    RBNormal->setChecked(true);
    RBRetificacao = new QRadioButton(QStringLiteral("Retificação total do arquivo"), purpose);
    RBRetificacao->setObjectName(QStringLiteral("RBRetificacao"));
    auto* purposeLayout = new QVBoxLayout(purpose);
    purposeLayout->addWidget(RBNormal);
    purposeLayout->addWidget(RBRetificacao);

    // Record types: those always present sit on a disabled panel.
    auto* fixedPanel = new QWidget(this);
    fixedPanel->setEnabled(false);
    CheckBox1 = recordType(fixedPanel, "CheckBox1", QStringLiteral("Tipo 10 - Registro mestre do estabelecimento"), true);
    CheckBox2 = recordType(fixedPanel, "CheckBox2", QStringLiteral("Tipo 11 - Dados complementares do informante"), true);
    CheckBox12 = recordType(fixedPanel, "CheckBox12", QStringLiteral("Tipo 75 - Registro de Código de Produto e Serviço"), true);
    CheckBox13 = recordType(fixedPanel, "CheckBox13", QStringLiteral("Tipo 90 - Registro de totalização do arquivo"), true);
    auto* fixedLayout = new QVBoxLayout(fixedPanel);
    fixedLayout->setContentsMargins(0, 0, 0, 0);
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox12, CheckBox13})
        fixedLayout->addWidget(box);

    CheckBox3 = recordType(this, "CheckBox3", QStringLiteral("Tipo 50 - Registro de total de Nota Fiscal"), true);
    CheckBox6 = recordType(this, "CheckBox6", QStringLiteral("Tipo 54 - Registro de Produto (classificação fiscal)"), true);
    CheckBox8 = recordType(this, "CheckBox8", QStringLiteral("Tipo 60M e 60A - Registro Mestre e Analítico da ( ECF )"), true);
    CheckBox14 = recordType(this, "CheckBox14", QStringLiteral("Tipo 60D - Resumo Diário ( ECF )"), true);
    CheckBox15 = recordType(this, "CheckBox15", QStringLiteral("Tipo 60I - Itens ( ECF )"), true);
    CheckBox16 = recordType(this, "CheckBox16", QStringLiteral("Tipo 61/65 - Serie D / NFC-e"), true);
    CheckBox9 = recordType(this, "CheckBox9", QStringLiteral("Tipo 70 - Conhecimento de Transporte"), true);
    CheckBox19 = recordType(this, "CheckBox19", QStringLiteral("Tipo 74 - Registro de Inventário (Incluir em Fevereiro)"), false);
    auto* leftTypes = new QVBoxLayout;
    leftTypes->addWidget(fixedPanel);
    leftTypes->addWidget(CheckBox3);
    leftTypes->addWidget(CheckBox6);
    leftTypes->addStretch();
    auto* rightTypes = new QVBoxLayout;
    for (QCheckBox* box : {CheckBox8, CheckBox14, CheckBox15, CheckBox16, CheckBox9, CheckBox19})
        rightTypes->addWidget(box);
    rightTypes->addStretch();
    auto* types = new QHBoxLayout;
    types->addLayout(leftTypes);
    types->addLayout(rightTypes);

    for (QCheckBox* box : {CheckBox6, CheckBox14, CheckBox15})
        connect(box, &QCheckBox::clicked, this, &TFrSintegr::productTypeClick);
    connect(CheckBox16, &QCheckBox::clicked, this, [this] { CheckBox12->setChecked(true); });
    for (QCheckBox* box : {CheckBox19, CheckBox9})
        connect(box, &QCheckBox::clicked, this, &TFrSintegr::inventoryTypeClick);

    // Inventory date.
    GroupBox1 = new QGroupBox(QStringLiteral("Para o tipo 74 Informe a data do inventário"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    MaskEdit3 = dateField(GroupBox1, "MaskEdit3");
    Label2 = new QLabel(GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    auto* inventory = new QHBoxLayout(GroupBox1);
    inventory->addWidget(MaskEdit3);
    inventory->addWidget(new QLabel(QStringLiteral("Ex:"), GroupBox1));
    inventory->addWidget(Label2);
    GroupBox1->hide();

    // Buttons.
    BTGerar = new QPushButton(QStringLiteral("Gerar"), this);
    BTGerar->setObjectName(QStringLiteral("BTGerar"));
    BTCancelar = new QPushButton(QStringLiteral("Cancela"), this);
    BTCancelar->setObjectName(QStringLiteral("BTCancelar"));
    BTSairPesquisa = new QPushButton(QStringLiteral("&Sair"), this);
    BTSairPesquisa->setObjectName(QStringLiteral("BTSairPesquisa"));
    connect(BTGerar, &QPushButton::clicked, this, &TFrSintegr::BTGerarClick);
    connect(BTCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(BTSairPesquisa, &QPushButton::clicked, this, &TFrSintegr::BTSairPesquisaClick);
    Button3 = new QPushButton(QStringLiteral("Gerar Tipo 50"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->hide();
    Button2 = new QPushButton(QStringLiteral("Buscar"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->hide();
    connect(Button3, &QPushButton::clicked, this, &TFrSintegr::Button3Click);
    connect(Button2, &QPushButton::clicked, this, &TFrSintegr::Button2Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {BTGerar, BTCancelar, BTSairPesquisa})
        buttons->addWidget(button);

    // Output of a generation.
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    Label4 = new QLabel(QStringLiteral("0"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label1 = new QLabel(QStringLiteral("Tipo"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label3 = new QLabel(QStringLiteral("Aguarde..."), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    Label3->hide();
    lbl_local_arquivo_gerado = new QLabel(this);
    lbl_local_arquivo_gerado->setObjectName(QStringLiteral("lbl_local_arquivo_gerado"));
    auto* counters = new QHBoxLayout;
    counters->addWidget(Label1);
    counters->addWidget(Label4);
    counters->addStretch();
    counters->addWidget(Label3);
    auto* generated = new QHBoxLayout;
    generated->addWidget(new QLabel(QStringLiteral("Arquivo gerado em:"), this));
    generated->addWidget(lbl_local_arquivo_gerado, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(period);
    layout->addWidget(purpose);
    layout->addLayout(types);
    layout->addWidget(GroupBox1);
    layout->addWidget(new QLabel(QStringLiteral("Mensagens:"), this));
    layout->addWidget(ListBox1, 1);
    layout->addWidget(ProgressBar1);
    layout->addLayout(counters);
    layout->addLayout(generated);
    layout->addLayout(buttons);
}

void TFrSintegr::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        centreOnScreen(this);
        FormShow(QDate::currentDate());
    }
}

void TFrSintegr::FormShow(const QDate& today)
{
    const QDate previous = today.addMonths(-1);
    txtMes->setText(QStringLiteral("%1").arg(previous.month(), 2, 10, QLatin1Char('0')));
    txtAno->setText(QString::number(previous.year()));
    BuscaPeriodo();
    Label2->setText(QStringLiteral("31/12/") + QString::number(today.year() - 1));
    txtMes->setFocus();
}

void TFrSintegr::Status(const QString& text)
{
    status_.status(text);
}

void TFrSintegr::BuscaPeriodo()
{
    static const QStringList months = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                       QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"),
                                       QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09"),
                                       QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")};
    const QString mes = txtMes->text();
    const QString ano = txtAno->text();
    const int month = int(months.indexOf(mes)) + 1;
    if (month == 0)
        return;
    // Only February's length depends on the year, so only then is it read.
    const int lastDay = DiasDoMes(month == 2 ? StrToInt(ano) : 1, month);
    MaskEdit1->setText(QStringLiteral("01/") + mes + QLatin1Char('/') + ano);
    MaskEdit2->setText(QStringLiteral("%1/").arg(lastDay, 2, 10, QLatin1Char('0')) + mes + QLatin1Char('/') + ano);
}

void TFrSintegr::leavePeriodField()
{
    if (txtMes->text().size() == 1)
        txtMes->setText(QLatin1Char('0') + txtMes->text());
    BuscaPeriodo();
}

void TFrSintegr::clear75WhenNoProductType()
{
    if (!CheckBox6->isChecked() && !CheckBox14->isChecked() && !CheckBox15->isChecked() && !CheckBox19->isChecked())
        CheckBox12->setChecked(false);
}

void TFrSintegr::productTypeClick()
{
    if (CheckBox6->isChecked() || CheckBox14->isChecked() || CheckBox15->isChecked())
        CheckBox12->setChecked(true);
    clear75WhenNoProductType();
}

void TFrSintegr::inventoryTypeClick()
{
    if (CheckBox19->isChecked()) {
        CheckBox12->setChecked(true);
        GroupBox1->show();
        MaskEdit3->setFocus();
    } else {
        clear75WhenNoProductType();
        GroupBox1->hide();
    }
}

namespace {

// The dialog's labels and bar during a run; pending window events run once
// per row so the dialog keeps repainting.
class MonitorDialogo : public MonitorSintegra {
public:
    explicit MonitorDialogo(TFrSintegr& form) : form_(form) {}
    void tipo(const QString& texto) override { form_.Label1->setText(texto); }
    void contador(const QString& texto) override { form_.Label4->setText(texto); }
    void inicioSecao(int linhas) override
    {
        form_.ProgressBar1->setMaximum(qMax(linhas, 1));
        form_.ProgressBar1->setValue(0);
    }
    void passo() override
    {
        form_.ProgressBar1->setValue(qMin(form_.ProgressBar1->value() + 1, form_.ProgressBar1->maximum()));
        QCoreApplication::processEvents();
    }
    // The path shows once the file is in place, not while it is written.
    void arquivo(const QString& caminho) override { caminho_ = caminho; }
    void mensagem(const QString& texto) override { form_.ListBox1->addItem(texto); }
    const QString& caminho() const { return caminho_; }

private:
    TFrSintegr& form_;
    QString caminho_;
};

}  // namespace

PedidoSintegra TFrSintegr::pedido() const
{
    PedidoSintegra p;
    p.dataInicial = MaskEdit1->text();
    p.dataFinal = MaskEdit2->text();
    p.dataInventario = MaskEdit3->text();
    p.retificacao = RBRetificacao->isChecked();
    p.registro10 = CheckBox1->isChecked();
    p.registro11 = CheckBox2->isChecked();
    p.registro50 = CheckBox3->isChecked();
    p.registro54 = CheckBox6->isChecked();
    p.registro60 = CheckBox8->isChecked();
    p.registro60D = CheckBox14->isChecked();
    p.registro60I = CheckBox15->isChecked();
    p.registro61 = CheckBox16->isChecked();
    p.registro70 = CheckBox9->isChecked();
    p.registro74 = CheckBox19->isChecked();
    p.registro75 = CheckBox12->isChecked();
    p.registro90 = CheckBox13->isChecked();
    return p;
}

void TFrSintegr::setBusy(bool busy)
{
    BTGerar->setEnabled(!busy);
    BTCancelar->setEnabled(!busy);
    Label3->setVisible(busy);
}

void TFrSintegr::showStopped()
{
    lbl_local_arquivo_gerado->clear();
    Label1->setText(kStopped);
    Label4->clear();
    ProgressBar1->setValue(0);
}

bool TFrSintegr::refuse(Dialogs& dialogs)
{
    if (!dtm_.connected(TDtm04::Database::DB_DAT)) {
        dialogs.warning(QStringLiteral("O banco de dados do VEXA não está conectado: o arquivo Sintegra não pode ser gerado. "
                                       "Feche este módulo e abra-o de novo pelo VEXA; se continuar assim, "
                                       "verifique o caminho do banco de dados do VEXA."));
        return true;
    }
    if (txtMes->text().isEmpty() || txtAno->text().isEmpty())
        return false;  // the period's own dates are checked by the generation
    const QString mismatch = conferePeriodo(txtMes->text(), txtAno->text(), MaskEdit1->text(), MaskEdit2->text());
    if (mismatch.isEmpty())
        return false;
    dialogs.warning(mismatch);
    txtMes->setFocus();
    return true;
}

bool TFrSintegr::roda(Gerador gerador)
{
    if (!txtMes->text().isEmpty() && !txtAno->text().isEmpty())
        BuscaPeriodo();
    ListBox1->clear();
    lbl_local_arquivo_gerado->clear();
    WidgetDialogs dialogs(this);
    if (refuse(dialogs)) {
        showStopped();
        return false;
    }
    setBusy(true);
    Label4->clear();
    MonitorDialogo monitor(*this);
    const ResultadoSintegra resultado = gerador(pedido(), dtm_, status_, dialogs, &monitor);
    if (resultado.registro75Desmarcado)
        CheckBox12->setChecked(false);
    setBusy(false);
    if (resultado.estado != ResultadoSintegra::Estado::Concluido)
        showStopped();
    switch (resultado.estado) {
    case ResultadoSintegra::Estado::Concluido:
        Label1->clear();
        Label4->clear();
        lbl_local_arquivo_gerado->setText(monitor.caminho());
        closePermission_ = true;
        return true;
    case ResultadoSintegra::Estado::Recusado:
        if (resultado.foco == ResultadoSintegra::Foco::DataInicial)
            MaskEdit1->setFocus();
        else if (resultado.foco == ResultadoSintegra::Foco::DataFinal)
            MaskEdit2->setFocus();
        return false;
    case ResultadoSintegra::Estado::Abortado:
        return false;
    case ResultadoSintegra::Estado::Falhou:
        break;
    }
    // The program's error handler shows, logs and explains it.
    throw std::runtime_error(resultado.mensagem.toStdString());
}

void TFrSintegr::BTGerarClick()
{
    roda(generateSintegra);
}

void TFrSintegr::Button3Click()
{
    if (roda(gerarTipo50))
        close();
}

void TFrSintegr::Button2Click()
{
    // The period's documents are opened and left unshown, as they always were.
    WidgetDialogs dialogs(this);
    try {
        firebird::Transaction vexa = dtm_.start(QStringLiteral("TransVEXA"));
        runQuery(vexa, QStringLiteral("select * from LancNF1 where DataEntrega >= :INICIO and DataEntrega <= :FIM"),
                 {{QStringLiteral("INICIO"), StrToDate(MaskEdit1->text())}, {QStringLiteral("FIM"), StrToDate(MaskEdit2->text())}})
            .next();
        vexa.commit();
    } catch (const std::exception& e) {
        dialogs.warning(QStringLiteral("Não foi possível buscar as notas do período: ") + QString::fromUtf8(e.what()));
    }
}

void TFrSintegr::BTSairPesquisaClick()
{
    closePermission_ = true;
    close();
}

bool TFrSintegr::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        closePermission_ = false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == txtMes && (isEnter(key) || key->key() == Qt::Key_Up)) {
            txtAno->setFocus();
            return true;
        }
        if ((watched == txtAno || watched == MaskEdit3) && isEnter(key)) {
            BTGerar->setFocus();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && (watched == txtMes || watched == txtAno)) {
        leavePeriodField();
    }
    return QDialog::eventFilter(watched, event);
}

void TFrSintegr::done(int result)
{
    if (closePermission_)
        QDialog::done(result);
}

}  // namespace fiscalbay

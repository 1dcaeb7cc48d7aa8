#include "TPrinc.h"

#include "TDtm04.h"
#include "TFRZerarImportacao.h"
#include "TFrConsPDV.h"
#include "TFrManuRes.h"
#include "TFrProcessTXT.h"
#include "centre.h"
#include "TFrSintegr.h"
#include "dialogs.h"
#include "errorhandler.h"
#include "restructure.h"
#include "settings.h"
#include "shell.h"
#include "winpath.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace fiscalbay {

using namespace platform;
using namespace shared;

namespace {

const QString kSection = QStringLiteral("fiscalbay");

const char* const kValidadores[] = {
    "C:\\Program Files\\Validador Sintegra 2017\\ValidadorSintegra2017.exe",
    "C:\\Program Files (x86)\\Validador Sintegra 2020\\ValidadorSintegra2020.exe",
    "C:\\Program Files (x86)\\Validador Sintegra 2015\\ValidadorSintegra2017.exe",
    "C:\\Program Files (x86)\\Validador Sintegra 2017\\ValidadorSintegra2017.exe",
    "C:\\Arquivos de programas\\Validador Sintegra 2015\\ValidadorSintegra2017.exe",
    "C:\\Arquivos de programas\\Validador Sintegra 2015\\ValidadorSintegra2016.exe",
    "C:\\Program Files\\Validador Sintegra 2015\\ValidadorSintegra2015.exe",
    "C:\\Program Files\\Validador Sintegra 2017\\ValidadorSintegra2016.exe",
    "C:\\Program Files\\Validador Sintegra 2016\\ValidadorSintegra2016.exe",
    "C:\\Arquivos de programas\\Validador Sintegra 2014\\ValidadorSintegra2014.exe",
    "C:\\Arquivos de programas\\Validador Sintegra 2013\\ValidadorSintegra2013.exe",
    "C:\\Arquivos de programas\\Validador Sintegra 2012\\ValidadorSintegra2012.exe",
};

void startWhenInstalled(Shell& shell, const QStringList& paths)
{
    if (const auto program = primeiroExistente(paths))
        shell.startProgram(*program);
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Stores the SINTEGRA path in the company rows, in a TransUPDATE of its own.
void gravaCaminhoSintegra(TDtm04& dtm, const QString& caminho)
{
    firebird::Transaction update = dtm.start(QStringLiteral("TransUPDATE"));
    update.exec(QStringLiteral("update empresa set CAMINHO_SINTEGRA = :CAMINHO_SINTEGRA"),
                {{QStringLiteral("CAMINHO_SINTEGRA"), caminho.isNull() ? QStringLiteral("") : caminho}});  // never null
    update.commit();
}

}  // namespace

// --- Commands ---

QString prepararEmpresa(TDtm04& dtm)
{
    QString nome;
    QString caminho;
    {
        firebird::Transaction vexa = dtm.start(QStringLiteral("TransVEXA"));
        firebird::Statement empresa = vexa.exec(QStringLiteral("select * from empresa"));
        if (empresa.next()) {
            nome = empresa.value(QStringLiteral("NOME")).toString();
            caminho = empresa.value(QStringLiteral("CAMINHO_SINTEGRA")).toString();
        }
        vexa.commit();
    }
    if (!caminho.isEmpty())
        return nome;

    // TransUPDATE does not wait: a row another program holds fails at once
    // with the lock-conflict message.
    gravaCaminhoSintegra(dtm, dtm.databaseName(TDtm04::Database::DB_SINT));
    firebird::Transaction update = dtm.start(QStringLiteral("TransUPDATE"));
    update.exec(QStringLiteral("update lancnf2 set VFCPST = 0 where VFCPST is null"));
    update.commit();
    return nome;
}

QString pastaSintegra()
{
    return winpath::inAppDir(QStringLiteral("Sintegra"));
}

bool AbrirPastaSintegra(Shell& shell, Dialogs& dialogs)
{
    const QString folder = pastaSintegra();
    if (!QDir().mkpath(folder)) {
        dialogs.error(QStringLiteral("Não foi possível criar a pasta %1, VERIFIQUE!").arg(folder));
        return false;
    }
    shell.openFolder(folder);
    return true;
}

QStringList validadores()
{
    QStringList paths = settings::value(kSection, QStringLiteral("Validadores")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (paths.isEmpty())
        for (const char* path : kValidadores)
            paths << QString::fromLatin1(path);
    for (QString& path : paths)
        path = winpath::toLocal(path.trimmed());
    return paths;
}

QString sincronismo()
{
    const QString path = settings::value(kSection, QStringLiteral("Sincronismo"),
                                         QStringLiteral("C:\\Arquivos de programas\\VEXA\\Sincronismo.exe"));
    return winpath::toLocal(path.trimmed());
}

std::optional<QString> primeiroExistente(const QStringList& paths)
{
    for (const QString& path : paths)
        if (QFileInfo(path).isFile())
            return path;
    return std::nullopt;
}

void AbrirValidador(Shell& shell)
{
    startWhenInstalled(shell, validadores());
}

void Sincronizar(Shell& shell)
{
    startWhenInstalled(shell, {sincronismo()});
}

QString confirmarCaminhoSintegra(TDtm04& dtm, const QString& caminho)
{
    try {
        gravaCaminhoSintegra(dtm, caminho);
    } catch (const firebird::Error& e) {
        return QString::fromStdString(e.what());
    }
    return dtm.connect(TDtm04::Database::DB_SINT, caminho);
}

// --- The window ---

TPrinc::TPrinc(TDtm04& dtm, Shell& shell, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent)
    , dtm_(dtm)
    , shell_(shell)
    , dialogs_(dialogs)
    , status_(StatusStyle::fiscalbay(), this)
{
    buildWindow();
    buildMenu();
}

QString TPrinc::captionAsBuilt()
{
    return QStringLiteral("fiscalbay  - v1.0.5.4 - 05/03/2026");
}

void TPrinc::buildWindow()
{
    setObjectName(QStringLiteral("Princ"));
    setWindowTitle(captionAsBuilt());
    resize(896, 624);
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    central->setStyleSheet(QStringLiteral("#central { background: white; }"));
    setCentralWidget(central);

    auto* titleModulo = new QLabel(QStringLiteral("Módulo"), central);
    auto* titleSintegra = new QLabel(QStringLiteral("SINTEGRA"), central);
    titleModulo->setStyleSheet(QStringLiteral("font: bold 28px Tahoma; color: gray;"));
    titleSintegra->setStyleSheet(QStringLiteral("font: bold 56px Tahoma; color: navy;"));

    auto* BitBtn1 = button(central, "BitBtn1", QStringLiteral("Gerar Sintegra"));
    auto* BitBtn5 = button(central, "BitBtn5", QStringLiteral("Abrir pasta Sintegra"));
    auto* BitBtn6 = button(central, "BitBtn6", QStringLiteral("Abrir Validador"));
    auto* SpeedButton12 = button(central, "SpeedButton12", QStringLiteral("Sair"));
    connect(BitBtn1, &QPushButton::clicked, this, &TPrinc::BitBtn1Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TPrinc::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TPrinc::ValidadorClick);
    connect(SpeedButton12, &QPushButton::clicked, this, &QWidget::close);

    // Entries the shipped window keeps hidden.
    auto* BitBtn2 = button(central, "BitBtn2", QStringLiteral("Resumo Detalhado"));
    auto* BitBtn3 = button(central, "BitBtn3", QStringLiteral("Sincronizar"));
    auto* BitBtn4 = button(central, "BitBtn4", QStringLiteral("1º Importação de Dados"));
    BitBtn4->setEnabled(false);
    connect(BitBtn3, &QPushButton::clicked, this, &TPrinc::BitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TPrinc::BitBtn2Click);
    for (QPushButton* hidden : {BitBtn2, BitBtn3, BitBtn4})
        hidden->hide();

    GroupBox1 = new QGroupBox(QStringLiteral("Caminho Sintegra"), central);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Edit2 = new QLineEdit(GroupBox1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    auto* confirmar = button(GroupBox1, "BtConfirmar", QStringLiteral("Confirmar"));
    auto* cancelar = button(GroupBox1, "BtCancelar", QStringLiteral("Cancelar"));
    connect(confirmar, &QPushButton::clicked, this, &TPrinc::ConfirmarClick);
    connect(cancelar, &QPushButton::clicked, GroupBox1, &QWidget::hide);
    auto* pathLayout = new QHBoxLayout(GroupBox1);
    pathLayout->addWidget(Edit2, 1);
    pathLayout->addWidget(confirmar);
    pathLayout->addWidget(cancelar);
    GroupBox1->hide();

    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {BitBtn1, BitBtn5, BitBtn6, BitBtn2, BitBtn3, BitBtn4})
        commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(SpeedButton12);

    auto* layout = new QVBoxLayout(central);
    layout->addStretch();
    layout->addWidget(titleModulo, 0, Qt::AlignHCenter);
    layout->addWidget(titleSintegra, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addWidget(GroupBox1);
    buildReportPanel(central);
    layout->addWidget(Panel1);
    layout->addLayout(commands);

    statusPanel1 = new QLabel(this);
    statusPanel1->setObjectName(QStringLiteral("statusPanel1"));
    statusPanel1->setFixedWidth(400);
    statusPanel2 = new QLabel(this);
    statusPanel2->setObjectName(QStringLiteral("statusPanel2"));
    statusPanel2->setMinimumWidth(50);
    statusBar()->addWidget(statusPanel1);
    statusBar()->addWidget(statusPanel2, 1);
}

void TPrinc::buildReportPanel(QWidget* central)
{
    Panel1 = new QWidget(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    const auto data = [&](const char* name) {
        auto* edit = new QLineEdit(Panel1);
        edit->setObjectName(QLatin1String(name));
        edit->setInputMask(QStringLiteral("99/99/9999"));
        return edit;
    };
    MaskEdit1 = data("MaskEdit1");
    MaskEdit2 = data("MaskEdit2");
    MaskEdit3 = data("MaskEdit3");
    MaskEdit2->hide();
    EditCaminhoPDV = new QLineEdit(Panel1);  // no report reads it
    EditCaminhoPDV->setObjectName(QStringLiteral("EditCaminhoPDV"));
    auto* detalhado = button(Panel1, "BtDetalhado", QStringLiteral("Relatório Detalhado"));
    auto* resumido = button(Panel1, "BtResumido", QStringLiteral("Resumido"));
    auto* sair = button(Panel1, "BtSairRelatorio", QStringLiteral("Sair"));
    connect(detalhado, &QPushButton::clicked, this, &TPrinc::RelatorioDetalhadoClick);
    connect(resumido, &QPushButton::clicked, this, &TPrinc::ResumidoClick);
    connect(sair, &QPushButton::clicked, Panel1, &QWidget::hide);
    auto* l = new QHBoxLayout(Panel1);
    l->addWidget(new QLabel(QStringLiteral("Data Inicial:"), Panel1));
    l->addWidget(MaskEdit1);
    l->addWidget(new QLabel(QStringLiteral("Data Final:"), Panel1));
    l->addWidget(MaskEdit3);
    l->addWidget(MaskEdit2);
    l->addWidget(detalhado);
    l->addWidget(resumido);
    l->addWidget(sair);
    l->addWidget(new QLabel(QStringLiteral("Caminho PDV:"), Panel1));
    l->addWidget(EditCaminhoPDV, 1);
    Panel1->hide();
    reportJob_.destination = report::Destination::Preview;
    reportJob_.title = QStringLiteral("TABELA DE PRODUTO DO PDV");
}

void TPrinc::setReportOutput(report::Output& output, const report::Job& job)
{
    reportOutput_ = &output;
    reportJob_ = job;
}

void TPrinc::RelatorioDeVendasClick()
{
    Panel1->show();
    MaskEdit1->setFocus();
}

void TPrinc::RelatorioDetalhadoClick()
{
    imprimeRelatorio(TipoRelatorio::Detalhado);
}

void TPrinc::ResumidoClick()
{
    imprimeRelatorio(TipoRelatorio::Resumido);
}

void TPrinc::imprimeRelatorio(TipoRelatorio tipo)
{
    const QDate inicio = QDate::fromString(MaskEdit1->text(), QStringLiteral("dd/MM/yyyy"));
    const QDate fim = QDate::fromString(MaskEdit3->text(), QStringLiteral("dd/MM/yyyy"));
    if (!inicio.isValid() || !fim.isValid()) {
        dialogs_.information(QStringLiteral("Data inválida"));
        return;
    }
    MaskEdit2->setText(MaskEdit1->text());
    imprimeRelatorioVendas(dtm_, tipo, inicio, fim, settings::value(kSection, QStringLiteral("NomeLoja")).trimmed(),
                           *reportOutput_, reportJob_, dialogs_);
}

void TPrinc::buildMenu()
{
    QMenu* manutencao = menuBar()->addMenu(QStringLiteral("[ Manutenção ]"));
    manutencao->setObjectName(QStringLiteral("MenuManutencao"));
    connect(manutencao->addAction(QStringLiteral("Restruturar ")), &QAction::triggered, this, &TPrinc::Restruturar2Click);
    QAction* zerar = manutencao->addAction(QStringLiteral("Zerar Importação no Período"));
    zerar->setObjectName(QStringLiteral("ZerarImportacao"));
    connect(zerar, &QAction::triggered, this, &TPrinc::ZerarImportacaoClick);
    // Hidden: the terminal import screens.
    QAction* importarEcf = manutencao->addAction(QStringLiteral("Importar Dados ECF"));
    importarEcf->setObjectName(QStringLiteral("ImportarDadosECF"));
    // Shown only where the installation asks for it ([fiscalbay] ImportarDadosECF=SIM).
    importarEcf->setVisible(settings::value(kSection, QStringLiteral("ImportarDadosECF")).trimmed().compare(QLatin1String("SIM"), Qt::CaseInsensitive) == 0);
    connect(importarEcf, &QAction::triggered, this, &TPrinc::ImportarDadosECFClick);
    QAction* processarTxt = manutencao->addAction(QStringLiteral("[    Processar Arquivo TXT    ]"));
    processarTxt->setObjectName(QStringLiteral("ProcessarArquivoTXT"));
    processarTxt->setVisible(false);
    connect(processarTxt, &QAction::triggered, this, &TPrinc::ProcessarArquivoTXTClick);

    QAction* validador = menuBar()->addAction(QStringLiteral("[ Validador do Estado ]"));
    validador->setObjectName(QStringLiteral("MenuValidador"));
    connect(validador, &QAction::triggered, this, &TPrinc::ValidadorClick);

    QMenu* relatorio = menuBar()->addMenu(QStringLiteral("Relatório "));
    connect(relatorio->addAction(QStringLiteral("Relatório de Vendas")), &QAction::triggered, this,
            &TPrinc::RelatorioDeVendasClick);
    // Hidden as shipped; the setting [fiscalbay] RelatorioVendas = SIM shows it
    // (as ImportarDadosECF does for its entry).
    relatorio->menuAction()->setVisible(
        settings::value(kSection, QStringLiteral("RelatorioVendas")).trimmed().compare(QLatin1String("SIM"), Qt::CaseInsensitive) == 0);

    QMenu* restruturar = menuBar()->addMenu(QStringLiteral("Restruturar"));
    connect(restruturar->addAction(QStringLiteral("Módulo")), &QAction::triggered, this, &TPrinc::ModuloClick);
    restruturar->menuAction()->setVisible(false);

    // "[ Sair ]" has no action bound to it; the "Sair" button ends the program.
    menuBar()->addAction(QStringLiteral("[ Sair ]"))->setObjectName(QStringLiteral("MenuSair"));
}

void TPrinc::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        centreOnScreen(this);
        FormShow();
    }
}

void TPrinc::FormShow()
{
    statusPanel1->setText(dtm_.databaseName(TDtm04::Database::DB_DAT));
    statusPanel2->setText(dtm_.databaseName(TDtm04::Database::DB_SINT));
    Edit2->setText(dtm_.databaseName(TDtm04::Database::DB_SINT));
    // Without VEXA's database the start-up has already said so, once.
    if (dtm_.connected(TDtm04::Database::DB_DAT))
        setWindowTitle(captionAsBuilt() + QStringLiteral("  -  ") + prepararEmpresa(dtm_));
}

void TPrinc::ApplicationEvents1Exception(const QString& message)
{
    reportUnhandledError(message, dialogs_);
}

void TPrinc::BitBtn1Click()
{
    TFrSintegr dialog(dtm_, status_, this);
    dialog.exec();
}

void TPrinc::ImportarDadosECFClick()
{
    TFrConsPDV dialog(dtm_, dialogs_, this);
    dialog.exec();
}

void TPrinc::BitBtn2Click()
{
    TFrManuRes dialog(dtm_, dialogs_, this);
    dialog.FormShow();
    dialog.exec();
}

void TPrinc::ZerarImportacaoClick()
{
    TFRZerarImportacao dialog(dtm_, dialogs_, this);
    dialog.exec();
}

void TPrinc::ProcessarArquivoTXTClick()
{
    TFrProcessTXT dialog(dtm_, dialogs_, this);
    dialog.exec();
}

void TPrinc::BitBtn5Click()
{
    AbrirPastaSintegra(shell_, dialogs_);
}

void TPrinc::ValidadorClick()
{
    AbrirValidador(shell_);
}

void TPrinc::BitBtn3Click()
{
    Sincronizar(shell_);
}

void TPrinc::Restruturar2Click()
{
    if (!restructureSintegra(dtm_))
        return;
    dialogs_.information(QStringLiteral("O Sistema precisou restruturar o banco de dados, favor reiniciar o fiscalbay!"));
    close();
}

void TPrinc::ModuloClick()
{
    restructureVexa(dtm_);
}

void TPrinc::ConfirmarClick()
{
    const QString caminho = Edit2->text().trimmed();
    if (const QString error = confirmarCaminhoSintegra(dtm_, caminho); !error.isEmpty()) {
        dialogs_.error(error);
        return;
    }
    statusPanel1->setText(QStringLiteral("Caminho do banco Sintegra = ") + caminho);
    GroupBox1->hide();
}

}  // namespace fiscalbay

#include "TFrPrincipal.h"

#include "centre.h"
#include "clientefv.h"
#include "cps.h"
#include "dialogs.h"
#include "sessao.h"
#include "TDM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace salesdesk {

using namespace platform;
using namespace shared;

namespace {

QPlainTextEdit* memo(const QString& nome, QWidget* parent, const QColor& fundo = {}, const QColor& texto = {})
{
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(nome);
    m->setReadOnly(true);
    if (fundo.isValid()) {
        QPalette p = m->palette();
        p.setColor(QPalette::Base, fundo);
        p.setColor(QPalette::Text, texto);
        m->setPalette(p);
    }
    return m;
}

template <typename W>
W* nomeado(W* widget, const QString& nome)
{
    widget->setObjectName(nome);
    return widget;
}

QTableWidget* grade(const QString& nome, int colunas, QWidget* parent)
{
    auto* g = nomeado(new QTableWidget(0, colunas, parent), nome);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// A progress bar with its caption and count label, one row of the export tab.
void linhaProgresso(QVBoxLayout* layout, const QString& titulo, QProgressBar*& barra, QLabel*& contagem,
                    const QString& nomeBarra, const QString& nomeContagem, QWidget* parent)
{
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(titulo, parent));
    barra = nomeado(new QProgressBar(parent), nomeBarra);
    linha->addWidget(barra, 1);
    contagem = nomeado(new QLabel(parent), nomeContagem);
    linha->addWidget(contagem);
    layout->addLayout(linha);
}

}  // namespace

TFrPrincipal::TFrPrincipal(Sessao& sessao, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), sessao_(sessao), dialogs_(dialogs)
{
    setObjectName(QStringLiteral("FrPrincipal"));
    setWindowTitle(QStringLiteral("VEXA salesdesk"));
    resize(1012, 656);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    PageControl1 = nomeado(new QTabWidget(central), QStringLiteral("PageControl1"));
    TSEnviar = criaDev();
    TSExportar = criaExportar();
    TSSinc = criaSincronizar();
    TSHistorico = criaHistorico();
    PageControl1->addTab(TSEnviar, QStringLiteral("Dev"));
    PageControl1->addTab(TSExportar, QStringLiteral("Enviar Servidor"));
    PageControl1->addTab(TSSinc, QStringLiteral("Sincronizar"));
    PageControl1->addTab(TSHistorico, QStringLiteral("Histórico"));
    layout->addWidget(PageControl1, 1);

    Memo5 = memo(QStringLiteral("Memo5"), central, QColor(0x00, 0x00, 0x80), Qt::white);
    Memo5->setFixedHeight(119);
    Memo5->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo5);
    setCentralWidget(central);

    StatusBarEmpresa = nomeado(new QLabel(this), QStringLiteral("StatusBarEmpresa"));
    statusBar()->addWidget(StatusBarEmpresa, 1);

    sessao_.aoMostrar = [this](const QString& linha) { Memo5->appendPlainText(linha); };
    connect(ChHabilitarLog, &QCheckBox::toggled, this, [this](bool marcado) { sessao_.habilitarLog = marcado; });
}

QWidget* TFrPrincipal::criaDev()
{
    auto* aba = nomeado(new QWidget, QStringLiteral("TSEnviar"));
    auto* layout = new QHBoxLayout(aba);
    Memo1 = memo(QStringLiteral("Memo1"), aba);
    Memo2 = memo(QStringLiteral("Memo2"), aba);
    Memo4 = memo(QStringLiteral("Memo4"), aba);
    layout->addWidget(Memo1);
    layout->addWidget(Memo2);
    layout->addWidget(Memo4);
    return aba;
}

QWidget* TFrPrincipal::criaExportar()
{
    auto* aba = nomeado(new QWidget, QStringLiteral("TSExportar"));
    auto* layout = new QVBoxLayout(aba);
    auto* topo = new QHBoxLayout;
    Button9 = nomeado(new QPushButton(QStringLiteral("Enviar Servidor"), aba), QStringLiteral("Button9"));
    CBClientes = nomeado(new QCheckBox(QStringLiteral("Clientes"), aba), QStringLiteral("CBClientes"));
    CBProduto = nomeado(new QCheckBox(QStringLiteral("Produto"), aba), QStringLiteral("CBProduto"));
    CBClientes->setChecked(true);
    CBProduto->setChecked(true);
    topo->addWidget(Button9);
    topo->addWidget(CBClientes);
    topo->addWidget(CBProduto);
    topo->addStretch(1);
    layout->addLayout(topo);

    PageControl2 = nomeado(new QTabWidget(aba), QStringLiteral("PageControl2"));
    TSTeste_Envio = nomeado(new QWidget, QStringLiteral("TSTeste_Envio"));
    auto* memos = new QHBoxLayout(TSTeste_Envio);
    MemoClientes = memo(QStringLiteral("MemoClientes"), TSTeste_Envio);
    Memoproduto = memo(QStringLiteral("Memoproduto"), TSTeste_Envio);
    MemoPreco = memo(QStringLiteral("MemoPreco"), TSTeste_Envio);
    MemoRetorno = memo(QStringLiteral("MemoRetorno"), TSTeste_Envio);
    for (QPlainTextEdit* m : {MemoClientes, Memoproduto, MemoPreco, MemoRetorno})
        memos->addWidget(m);

    TSEsportar1 = nomeado(new QWidget, QStringLiteral("TSEsportar1"));
    auto* barras = new QVBoxLayout(TSEsportar1);
    linhaProgresso(barras, QStringLiteral("Clientes"), ProgressBarCliente, lbl_num_clientes,
                   QStringLiteral("ProgressBarCliente"), QStringLiteral("lbl_num_clientes"), TSEsportar1);
    linhaProgresso(barras, QStringLiteral("Produtos"), ProgressBarProduto, lbl_num_produtos,
                   QStringLiteral("ProgressBarProduto"), QStringLiteral("lbl_num_produtos"), TSEsportar1);
    linhaProgresso(barras, QStringLiteral("Preços"), ProgressBarPreco, lbl_num_precos,
                   QStringLiteral("ProgressBarPreco"), QStringLiteral("lbl_num_precos"), TSEsportar1);
    MRetorno = memo(QStringLiteral("MRetorno"), TSEsportar1);
    MRetorno->hide();
    barras->addWidget(MRetorno);
    barras->addStretch(1);
    PageControl2->addTab(TSTeste_Envio, QStringLiteral("Exportar"));
    PageControl2->addTab(TSEsportar1, QString());
    layout->addWidget(PageControl2, 1);

    GP_ModoSuporte = nomeado(new QGroupBox(QStringLiteral("Modo Suporte ATIVADO"), aba), QStringLiteral("GP_ModoSuporte"));
    auto* suporte = new QVBoxLayout(GP_ModoSuporte);
    RBAlterado = nomeado(new QRadioButton(QStringLiteral("Por Data de alteração"), GP_ModoSuporte), QStringLiteral("RBAlterado"));
    RBTodos = nomeado(new QRadioButton(QStringLiteral("Todos"), GP_ModoSuporte), QStringLiteral("RBTodos"));
    RBAlterado->setChecked(true);
    suporte->addWidget(RBAlterado);
    suporte->addWidget(RBTodos);
    suporte->addWidget(new QLabel(QStringLiteral("- Envia todos os Clientes"), GP_ModoSuporte));
    suporte->addWidget(new QLabel(QStringLiteral("- Envia todos os Produtos"), GP_ModoSuporte));
    GP_ModoSuporte->hide();
    layout->addWidget(GP_ModoSuporte);
    RBPrimeiraSinc = nomeado(new QRadioButton(QStringLiteral("Primeira Sincronização"), aba), QStringLiteral("RBPrimeiraSinc"));
    RBPrimeiraSinc->hide();
    layout->addWidget(RBPrimeiraSinc);
    return aba;
}

QWidget* TFrPrincipal::criaSincronizar()
{
    auto* aba = nomeado(new QWidget, QStringLiteral("TSSinc"));
    auto* layout = new QVBoxLayout(aba);
    auto* painel = new QHBoxLayout;
    Button12 = nomeado(new QPushButton(QStringLiteral("Exportar p/ FV"), aba), QStringLiteral("Button12"));
    Button10 = nomeado(new QPushButton(QStringLiteral("Verificar Pedidos"), aba), QStringLiteral("Button10"));
    Button11 = nomeado(new QPushButton(QStringLiteral("Importar Pedidos"), aba), QStringLiteral("Button11"));
    CBBuscarPedido = nomeado(new QCheckBox(QStringLiteral("Buscar pedidos retroativo "), aba), QStringLiteral("CBBuscarPedido"));
    CBBuscarPedido->setChecked(true);
    CBDiasRetro = nomeado(new QComboBox(aba), QStringLiteral("CBDiasRetro"));
    CBDiasRetro->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                           QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("30"), QStringLiteral("90"),
                           QStringLiteral("365")});
    ChHabilitarLog = nomeado(new QCheckBox(QStringLiteral("Habilitar Log"), aba), QStringLiteral("ChHabilitarLog"));
    Label14 = nomeado(new QLabel(QStringLiteral("MODO SUPORTE ATIVO"), aba), QStringLiteral("Label14"));
    Label14->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    Label14->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{Button12, Button10, Button11, CBBuscarPedido, CBDiasRetro})
        painel->addWidget(w);
    painel->addWidget(new QLabel(QStringLiteral("dias"), aba));
    painel->addWidget(ChHabilitarLog);
    painel->addWidget(Label14);
    painel->addStretch(1);
    layout->addLayout(painel);

    MemoPedido = memo(QStringLiteral("MemoPedido"), aba);
    MemoPedido->hide();
    layout->addWidget(MemoPedido);
    StringGrid1 = grade(QStringLiteral("StringGrid1"), 10, aba);
    StringGrid2 = grade(QStringLiteral("StringGrid2"), 7, aba);
    layout->addWidget(StringGrid1, 2);
    layout->addWidget(StringGrid2, 1);
    return aba;
}

QWidget* TFrPrincipal::criaHistorico()
{
    auto* aba = nomeado(new QWidget, QStringLiteral("TSHistorico"));
    auto* layout = new QVBoxLayout(aba);
    Memo6 = memo(QStringLiteral("Memo6"), aba, Qt::black, Qt::white);
    layout->addWidget(Memo6);
    return aba;
}

void TFrPrincipal::definirDados(TDM* dm, ClienteFV* cliente)
{
    dm_ = dm;
    cliente_ = cliente;
    if (cliente_)
        cliente_->aoTrocar = [this](const TrocaAPI& troca) { mostraTroca(troca); };
}

void TFrPrincipal::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (mostrado_)
        return;
    mostrado_ = true;
    centreOnScreen(this);
    FormShow();
}

void TFrPrincipal::FormShow()
{
    sessao_.executando = false;
    CBDiasRetro->setCurrentIndex(1);
    PageControl1->setCurrentWidget(TSSinc);
    PageControl1->setTabVisible(PageControl1->indexOf(TSEnviar), false);
    PageControl1->setTabVisible(PageControl1->indexOf(TSExportar), false);
    PageControl2->setTabVisible(PageControl2->indexOf(TSTeste_Envio), false);

    carregaEmpresa();

    setWindowTitle(QStringLiteral("VEXA salesdesk  v") +
                   VersaoComPontos(GetVersionApp(QCoreApplication::applicationFilePath())));
    lbl_num_clientes->clear();
    lbl_num_produtos->clear();
    lbl_num_precos->clear();
}

// The company's id at the service and its name for the status bar. A failure
// is shown and leaves the window up with an empty company id.
void TFrPrincipal::carregaEmpresa()
{
    const QString prefixo = QStringLiteral("Erro ao ler os dados da empresa: ");
    if (!dm_) {
        dialogs_.error(prefixo + QStringLiteral("módulo de dados não criado"));
        return;
    }
    try {
        dm_->Conectar_Banco();
        const QList<firebird::Row> empresa = dm_->executa(QStringLiteral("select FV_IDEMPRESA, NOME from EMPRESA"));
        if (!empresa.isEmpty()) {
            sessao_.idEmpresa = empresa.first().value(0).toString();
            StatusBarEmpresa->setText(empresa.first().value(1).toString());
        }
    } catch (const firebird::Error& e) {
        dialogs_.error(prefixo + e.message());
    }
}

// The test memos of support mode and the order tab's view of each reply.
void TFrPrincipal::mostraTroca(const TrocaAPI& troca)
{
    Memo4->appendPlainText(troca.json);
    Memo1->appendPlainText(troca.json);
    Memo2->appendPlainText(troca.url);
    Memo2->appendPlainText(QString());
    Memo2->appendPlainText(QString::number(troca.status));
    Memo2->appendPlainText(troca.statusText);
    Memo2->appendPlainText(troca.conteudo);
    Memo2->appendPlainText(troca.contentType);
    Memo2->appendPlainText(troca.erro);
    Memo2->appendPlainText(troca.cabecalhos);
    if (PageControl1->currentWidget() == TSSinc)
        MemoPedido->setPlainText(troca.formatado);
    MemoRetorno->appendPlainText(troca.formatado);
    MemoRetorno->appendPlainText(troca.conteudo);
}

}  // namespace salesdesk

#include "TFrPrincipal.h"

#include "Agendador.h"
#include "centre.h"
#include "clientefv.h"
#include "contextofv.h"
#include "cps.h"
#include "dialogs.h"
#include "exportacao.h"
#include "firebird.h"
#include "sessao.h"
#include "TDM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <initializer_list>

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
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(24);
    return g;
}

// Titles and widths of a grid's columns.
void colunas(QTableWidget* g, std::initializer_list<std::pair<const char*, int>> lista)
{
    int i = 0;
    QStringList titulos;
    for (const auto& [titulo, largura] : lista) {
        titulos << QString::fromUtf8(titulo);
        g->setColumnWidth(i++, largura);
    }
    g->setHorizontalHeaderLabels(titulos);
    QPalette p = g->horizontalHeader()->palette();
    p.setColor(QPalette::Button, QColor(192, 192, 192));
    g->horizontalHeader()->setPalette(p);
}

// The rows of a grid, each a list of cell texts painted in one colour.
void preenche(QTableWidget* g, const QList<std::pair<QStringList, QColor>>& linhas)
{
    g->clearContents();
    g->setRowCount(static_cast<int>(linhas.size()));
    for (int r = 0; r < linhas.size(); ++r) {
        const auto& [celulas, cor] = linhas[r];
        for (int col = 0; col < celulas.size(); ++col) {
            auto* celula = new QTableWidgetItem(celulas[col]);
            if (cor.isValid())
                celula->setBackground(cor);
            g->setItem(r, col, celula);
        }
    }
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

// The export tab as the export run sees it.
class PainelJanela : public PainelExportacao {
public:
    explicit PainelJanela(TFrPrincipal& f) : f_(f) {}

    void maximo(Barra barra, int valor) override { partes(barra).first->setMaximum(valor); }
    void avanca(Barra barra) override
    {
        auto [barraDe, contagem] = partes(barra);
        barraDe->setValue(barraDe->value() + 1);
        contagem->setText(QString::number(barraDe->maximum() - barraDe->value()));
    }
    void reinicia(Barra barra) override
    {
        partes(barra).first->setMaximum(100);
        partes(barra).first->setValue(0);
    }
    void mostraEnvio() override { f_.PageControl1->setCurrentWidget(f_.TSExportar); }
    void limpaMemos() override
    {
        for (QPlainTextEdit* m : {f_.MemoClientes, f_.MemoRetorno, f_.Memoproduto, f_.MemoPreco})
            m->clear();
    }

private:
    std::pair<QProgressBar*, QLabel*> partes(Barra barra) const
    {
        switch (barra) {
        case Barra::Clientes: return {f_.ProgressBarCliente, f_.lbl_num_clientes};
        case Barra::Produtos: return {f_.ProgressBarProduto, f_.lbl_num_produtos};
        case Barra::Precos: break;
        }
        return {f_.ProgressBarPreco, f_.lbl_num_precos};
    }

    TFrPrincipal& f_;
};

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
    connect(Button12, &QPushButton::clicked, this, &TFrPrincipal::Button12Click);
    Agendador::Trabalho trabalho;
    trabalho.conectar = [this] {
        if (dm_)
            dm_->Conectar_Banco();
    };
    trabalho.exportar = [this] { Button9Click(); };
    trabalho.buscarPedidos = [this] { Button10Click(); };
    trabalho.importarTodos = [this] { Button11Click(); };
    trabalho.botoes = [this](bool habilitados) {
        Button10->setEnabled(habilitados);
        Button12->setEnabled(habilitados);
    };
    agendador_ = new Agendador(sessao_, std::move(trabalho), &QDateTime::currentDateTime, this);
    // The buttons' commands wait for a scheduled run to end.
    const auto manual = [this](void (TFrPrincipal::*comando)()) {
        return [this, comando] { agendador_->manual([this, comando] { (this->*comando)(); }); };
    };
    connect(Button9, &QPushButton::clicked, this, manual(&TFrPrincipal::Button9Click));
    connect(Button10, &QPushButton::clicked, this, manual(&TFrPrincipal::Button10Click));
    connect(Button11, &QPushButton::clicked, this, manual(&TFrPrincipal::Button11Click));
    connect(StringGrid1, &QTableWidget::itemSelectionChanged, this, [this] {
        if (!atualizandoGrade_)
            StringGrid1Click();
    });
    connect(RBPrimeiraSinc, &QRadioButton::clicked, this, &TFrPrincipal::RBPrimeiraSincClick);
    connect(BTAtualizarData, &QPushButton::clicked, this, &TFrPrincipal::BTAtualizarDataClick);
    connect(Button8, &QPushButton::clicked, this, &TFrPrincipal::Button8Click);
    connect(Button1, &QPushButton::clicked, this, &TFrPrincipal::Button1Click);
    const std::pair<QRadioButton*, ExemploDev> exemplos[] = {
        {RBVendedor, ExemploDev::Vendedor}, {RBClientes, ExemploDev::Clientes},
        {RBProdutos, ExemploDev::Produtos}, {RBPvenda, ExemploDev::Pvenda},
        {RBForPgto, ExemploDev::FormaPagamento}, {RBParcelas, ExemploDev::Parcelas}};
    for (const auto& [botao, exemplo] : exemplos)
        connect(botao, &QRadioButton::clicked, this, [this, exemplo] { escolheExemplo(exemplo); });

    // The window sees F12 before its controls.
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    f12->setContext(Qt::WindowShortcut);
    connect(f12, &QShortcut::activated, this, [this] { FormKeyDown(Qt::Key_F12); });
    pedeSenha = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString senha = QInputDialog::getText(this, QStringLiteral("Senha"), QStringLiteral("Senha:"),
                                                    QLineEdit::Password, QString(), &ok);
        return ok ? std::optional<QString>(senha) : std::nullopt;
    };
}

QWidget* TFrPrincipal::criaDev()
{
    auto* aba = nomeado(new QWidget, QStringLiteral("TSEnviar"));
    auto* layout = new QVBoxLayout(aba);
    EdtUrl = nomeado(new QLineEdit(aba), QStringLiteral("EdtUrl"));
    layout->addWidget(EdtUrl);

    auto* escolhas = new QHBoxLayout;
    const auto exemplo = [&](QRadioButton*& botao, const QString& titulo, const QString& nome) {
        botao = nomeado(new QRadioButton(titulo, aba), nome);
        escolhas->addWidget(botao);
    };
    exemplo(RBVendedor, QStringLiteral("Vendedor"), QStringLiteral("RBVendedor"));
    exemplo(RBClientes, QStringLiteral("Clientes"), QStringLiteral("RBClientes"));
    exemplo(RBProdutos, QStringLiteral("Produtos"), QStringLiteral("RBProdutos"));
    exemplo(RBPvenda, QStringLiteral("Pvenda"), QStringLiteral("RBPvenda"));
    exemplo(RBForPgto, QStringLiteral("Forma de Pagamento"), QStringLiteral("RBForPgto"));
    exemplo(RBParcelas, QStringLiteral("Parcelas"), QStringLiteral("RBParcelas"));
    RBClientes->setChecked(true);
    escolhas->addStretch(1);
    Button1 = nomeado(new QPushButton(QStringLiteral("Enviar"), aba), QStringLiteral("Button1"));
    Button8 = nomeado(new QPushButton(QStringLiteral("Enviar URLe Memo1"), aba), QStringLiteral("Button8"));
    BTAtualizarData = nomeado(new QPushButton(QStringLiteral("Atualizar DATA Atualização"), aba), QStringLiteral("BTAtualizarData"));
    for (QPushButton* b : {Button1, Button8, BTAtualizarData})
        escolhas->addWidget(b);
    layout->addLayout(escolhas);

    auto* memos = new QHBoxLayout;
    Memo1 = memo(QStringLiteral("Memo1"), aba);
    Memo1->setReadOnly(false);
    auto* resposta = new QVBoxLayout;
    resposta->addWidget(new QLabel(QStringLiteral("Resposta:"), aba));
    Memo2 = memo(QStringLiteral("Memo2"), aba);
    resposta->addWidget(Memo2);
    Memo3 = memo(QStringLiteral("Memo3"), aba);
    Memo4 = memo(QStringLiteral("Memo4"), aba);
    memos->addWidget(Memo1);
    memos->addLayout(resposta);
    memos->addWidget(Memo3);
    memos->addWidget(Memo4);
    layout->addLayout(memos, 1);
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
    MemoPreco->hide();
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
    RBPrimeiraSinc->setAutoExclusive(false);  // the run un-chooses it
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
    colunas(StringGrid1, {{" Pedido", 62}, {" CodFunc.", 49}, {" Cod.Cliente", 75}, {" Nome do CLiente", 246},
                          {" Total Desconto", 93}, {" Forma Pgto", 84}, {" Parcelas", 68}, {" Total Pedido", 79},
                          {" Data do Envio", 143}, {" Imp", 64}});
    StringGrid2 = grade(QStringLiteral("StringGrid2"), 7, aba);
    colunas(StringGrid2, {{"Pedido", 62}, {"codigo", 85}, {"Descriçao", 282}, {"Qtde", 74}, {"Valor", 93},
                          {"Desconto", 84}, {"Total_Liquido", 83}});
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
    if (cliente_) {
        cliente_->aoTrocar = [this](const TrocaAPI& troca) { mostraTroca(troca); };
        EdtUrl->setText(cliente_->enderecoREST(exemploDev(ExemploDev::Vendedor).caminho));
    }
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

bool TFrPrincipal::executa(const std::function<void(ContextoFV&)>& operacao)
{
    if (!dm_ || !cliente_) {
        dialogs_.error(QStringLiteral("Módulo de dados não criado"));
        return false;
    }
    ContextoFV c{sessao_, *dm_, *cliente_, dialogs_};
    // A scheduled run shows no message box: its errors go to the log.
    const auto informa = [this](const QString& mensagem) {
        dm_->Status(QString());
        if (sessao_.automatico)
            sessao_.erro(QStringLiteral(" Except: ") + mensagem);
        else
            dialogs_.error(mensagem);
    };
    try {
        // Every operation connects first: the connection may have been lost
        // since the last one (the server restarted).
        dm_->Conectar_Banco();
        operacao(c);
        return true;
    } catch (const firebird::Error& e) {
        informa(e.message());
    } catch (const std::exception& e) {
        informa(QString::fromUtf8(e.what()));
    }
    return false;
}

void TFrPrincipal::Button12Click()
{
    for (QProgressBar* barra : {ProgressBarCliente, ProgressBarProduto, ProgressBarPreco})
        barra->setValue(0);
    PageControl1->setTabVisible(PageControl1->indexOf(TSExportar), true);
    PageControl1->setCurrentWidget(TSExportar);
}

void TFrPrincipal::Button9Click()
{
    const OpcoesExportacao opcoes{CBClientes->isChecked(), CBProduto->isChecked(), modoSuporte_ && RBTodos->isChecked(),
                                  modoSuporte_ && RBPrimeiraSinc->isChecked()};
    // The run lets window messages through between requests: a second
    // click meanwhile does not start another run.
    if (exportando_)
        return;
    exportando_ = true;
    bool terminou = false;
    PainelJanela painel(*this);
    const bool semErro = executa([&](ContextoFV& c) { terminou = ExportaServidor(c, opcoes, painel); });
    exportando_ = false;
    if (!semErro || !terminou)
        return;
    if (!modoSuporte_)
        PageControl1->setTabVisible(PageControl1->indexOf(TSExportar), false);
    RBPrimeiraSinc->setChecked(false);
    PageControl1->setCurrentWidget(TSSinc);
}

void TFrPrincipal::FormKeyDown(int tecla)
{
    if (tecla != Qt::Key_F12 || !pedeSenha || !cliente_)
        return;
    const std::optional<QString> senha = pedeSenha();
    if (!senha || !SenhaSuporteConfere(*senha, cliente_->config().senhaSuporte))
        return;
    modoSuporte_ = true;
    for (QWidget* w : std::initializer_list<QWidget*>{Label14, RBPrimeiraSinc, GP_ModoSuporte, MemoPreco, MemoPedido, MRetorno})
        w->show();
    PageControl1->setTabVisible(PageControl1->indexOf(TSEnviar), true);
    PageControl2->setTabVisible(PageControl2->indexOf(TSTeste_Envio), true);
    CBClientes->setChecked(false);
    CBProduto->setChecked(false);
}

void TFrPrincipal::RBPrimeiraSincClick()
{
    RBTodos->setChecked(true);
}

void TFrPrincipal::BTAtualizarDataClick()
{
    executa([](ContextoFV& c) { salesdesk::BTAtualizarDataClick(c); });
}

ExemploDev TFrPrincipal::exemploEscolhido() const
{
    const std::pair<QRadioButton*, ExemploDev> exemplos[] = {
        {RBVendedor, ExemploDev::Vendedor}, {RBProdutos, ExemploDev::Produtos},
        {RBPvenda, ExemploDev::Pvenda}, {RBForPgto, ExemploDev::FormaPagamento},
        {RBParcelas, ExemploDev::Parcelas}};
    for (const auto& [botao, exemplo] : exemplos)
        if (botao->isChecked())
            return exemplo;
    return ExemploDev::Clientes;
}

void TFrPrincipal::escolheExemplo(ExemploDev exemplo)
{
    const Exemplo e = exemploDev(exemplo);
    Memo1->clear();
    Memo2->clear();
    if (cliente_)
        EdtUrl->setText(cliente_->enderecoREST(e.caminho));
    Memo1->setPlainText(e.json);
}

void TFrPrincipal::Button8Click()
{
    if (cliente_)
        cliente_->enviaAPI(EdtUrl->text(), Memo1->toPlainText(), QStringLiteral("POST"));
}

void TFrPrincipal::Button1Click()
{
    for (QPlainTextEdit* m : {Memo1, Memo2, Memo3, Memo4})
        m->clear();
    teste_.url = EdtUrl->text();
    const ExemploDev escolha = exemploEscolhido();
    executa([&](ContextoFV& c) { EnviaTeste(c, escolha, teste_); });
    EdtUrl->setText(teste_.url);
    if (escolha == ExemploDev::Produtos)
        Memo3->setPlainText(teste_.produtos);
}

void TFrPrincipal::iniciaAgendador()
{
    agendador_->inicia();
}

OpcoesBusca TFrPrincipal::opcoesBusca() const
{
    return {CBBuscarPedido->isChecked(), CBDiasRetro->currentText().toInt(), QDateTime::currentDateTime()};
}

void TFrPrincipal::Button10Click()
{
    const OpcoesBusca opcoes = opcoesBusca();
    executa([&](ContextoFV& c) { Buscar_Pedidos(c, pedidos_, opcoes); });
    mostraPedidos();
}

void TFrPrincipal::Button11Click()
{
    const OpcoesBusca opcoes = opcoesBusca();
    executa([&](ContextoFV& c) { Importar_Pedido(c, pedidos_, opcoes); });
    mostraPedidos();
}

void TFrPrincipal::StringGrid1Click()
{
    const int linha = StringGrid1->currentRow();
    if (linha < 0 || linha >= pedidos_.pedidos.size())
        return;
    pedidos_.pedidoAtual = pedidos_.pedidos[linha].id;
    executa([&](ContextoFV& c) { MostraItensDoPedido(c, pedidos_, pedidos_.pedidoAtual); });
    mostraItens();
}

void TFrPrincipal::mostraPedidos()
{
    static const QColor importado(155, 255, 155);
    static const QColor pendente(249, 171, 157);
    QList<std::pair<QStringList, QColor>> linhas;
    for (const PedidoFV& p : pedidos_.pedidos)
        linhas.append({{p.id, p.codFunc, p.codCliente, p.razaoSocial, p.totalDesconto, p.formaPgto, p.parcelas,
                        p.totalPedido, p.dataHora, p.importado() ? QStringLiteral("1") : QString()},
                       p.importado() ? importado : pendente});
    atualizandoGrade_ = true;
    preenche(StringGrid1, linhas);
    if (!linhas.isEmpty())
        StringGrid1->selectRow(0);
    atualizandoGrade_ = false;
    mostraItens();
}

void TFrPrincipal::mostraItens()
{
    QList<std::pair<QStringList, QColor>> linhas;
    for (const ItemPedido& i : pedidos_.itens)
        linhas.append({{i.pedido, i.codigo, i.descricao, i.qtde, i.valor, i.desconto(), i.totalLiquido}, QColor()});
    preenche(StringGrid2, linhas);
    MemoPedido->setPlainText(pedidos_.memoPedido);
}

}  // namespace salesdesk

#include "TFormPrincipal.h"

#include "configuracaoloja.h"
#include "cps.h"
#include "dialogs.h"
#include "falha.h"
#include "guardedapplication.h"
#include "frenteloja.h"
#include "ftpimagem.h"
#include "inifile.h"
#include "integrador.h"
#include "logerros.h"
#include "produtoenvio.h"
#include "publicacaoloja.h"
#include "restaurante.h"
#include "sincronismoapi.h"
#include "winpath.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace storelink {

using namespace platform;
using namespace shared;

namespace {

const QString SIM = QStringLiteral("SIM");

// The status bar's panels of a narrow window take the width of their text,
// the last (the database path) whatever is left. The bar lays its panels out
// as they are added: they go in again.
void estreitaPaineis(QStatusBar* barra, QLabel* const (&paineis)[4])
{
    for (QLabel* painel : paineis) {
        barra->removeWidget(painel);
        painel->setMinimumWidth(painel == paineis[3] ? 1 : 0);
        painel->setSizePolicy(painel == paineis[3] ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Preferred);
        barra->addWidget(painel, painel == paineis[3] ? 1 : 0);
        painel->show();
    }
}

void mostraAba(QTabWidget* paginas, QWidget* aba, bool visivel)
{
    paginas->setTabVisible(paginas->indexOf(aba), visivel);
}

void ativaAba(QTabWidget* paginas, QWidget* aba)
{
    mostraAba(paginas, aba, true);
    paginas->setCurrentWidget(aba);
}

void corDeFundo(QWidget* w, const QColor& cor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, cor);
    w->setPalette(p);
}

// A bar's count and position. A bar with nothing to count shows empty: Qt
// draws a bar whose range is 0 to 0 as busy, as if a job ran.
void mostraProgresso(QProgressBar* barra, int maximo, int posicao)
{
    barra->setRange(0, qMax(maximo, 1));
    barra->setValue(posicao);
}

QLineEdit* campo(QFormLayout* form, const QString& rotulo, const char* nome)
{
    auto* e = new QLineEdit;
    e->setObjectName(QLatin1String(nome));
    form->addRow(rotulo, e);
    return e;
}

// Hourglass cursor for the life of an operation.
struct Ampulheta {
    Ampulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ampulheta() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

bool AbaVisivel(QTabWidget* paginas, QWidget* aba)
{
    return paginas->isTabVisible(paginas->indexOf(aba));
}

TFormPrincipal::TFormPrincipal(TDMWeb& dmWeb, TDMLocal& dmLocal, const QStringList& argumentos, Dialogs& dialogs,
                               QWidget* parent)
    : QMainWindow(parent), dmWeb_(dmWeb), dmLocal_(dmLocal), dialogs_(dialogs),
      param1_(argumentos.value(0)), param2_(argumentos.value(1)), param3_(argumentos.value(2)),
      status_(StatusStyle::storelink(), this)
{
    escolheImagem = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Selecione a Imagem do Produto"), QString(),
                                            QStringLiteral("All (*.jpg *.png *.gif);;Imagen JPEG (*.jpg);;Imagen PNG (*.png);;Imagen GIF (*.gif)"));
    };
    montaJanela();
}

TFormPrincipal::~TFormPrincipal() = default;

QString TFormPrincipal::parametro(int n) const
{
    return n == 1 ? param1_ : n == 2 ? param2_ : n == 3 ? param3_ : QString();
}

void TFormPrincipal::montaJanela()
{
    setWindowTitle(QStringLiteral("storelink"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(1106, 700);

    auto* centro = new QWidget;
    auto* layout = new QVBoxLayout(centro);
    PageControl = new QTabWidget;
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(TabSheetEnvia = montaAbaEnvia(), QStringLiteral("   Envia   "));
    PageControl->addTab(TabSheetRecebe = montaAbaRecebe(), QStringLiteral("   Recebe   "));
    PageControl->addTab(TabSheetConfig = montaAbaConfig(), QStringLiteral(" Configurações Iniciais "));
    PageControl->addTab(TSNFCe_NF = montaAbaNFCe(), QStringLiteral("NFCe / NFe"));
    PageControl->addTab(TabSheetSincOC4 = montaAbaSincOC4(), QStringLiteral("Sincronizar OC4"));
    mostraAba(PageControl, TabSheetConfig, false);  // until the restricted-access code is entered
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (PageControl->currentWidget() == TabSheetConfig)
            TabSheetConfigShow();
    });
    layout->addWidget(PageControl, 1);

    PanelOpcoes = new QWidget;
    PanelOpcoes->setObjectName(QStringLiteral("PanelOpcoes"));
    auto* opcoes = new QHBoxLayout(PanelOpcoes);
    opcoes->addWidget(new QLabel(QStringLiteral("Acesso restrito:")));
    EditAcessoRestrito = new QLineEdit;
    EditAcessoRestrito->setObjectName(QStringLiteral("EditAcessoRestrito"));
    EditAcessoRestrito->setEchoMode(QLineEdit::Password);
    EditAcessoRestrito->setMaxLength(9);
    opcoes->addWidget(EditAcessoRestrito);
    ButtonAcessoRestrito = new QPushButton(QStringLiteral("Acessar"));
    connect(ButtonAcessoRestrito, &QPushButton::clicked, this, &TFormPrincipal::ButtonAcessoRestritoClick);
    opcoes->addWidget(ButtonAcessoRestrito);
    opcoes->addStretch();
    layout->addWidget(PanelOpcoes);
    setCentralWidget(centro);

    // The window keeps its size: no grip.
    statusBar()->setSizeGripEnabled(false);
    const int larguras[4] = {200, 150, 150, 500};
    for (int i = 0; i < 4; ++i) {
        Painel[i] = new QLabel;
        Painel[i]->setMinimumWidth(larguras[i]);
        statusBar()->addWidget(Painel[i]);
    }
}

QWidget* TFormPrincipal::montaAbaEnvia()
{
    auto* aba = new QWidget;
    auto* geral = new QVBoxLayout(aba);
    auto* layout = new QHBoxLayout;
    geral->addLayout(layout, 1);
    auto* form = new QFormLayout;
    EditEnviaCodigo = campo(form, QStringLiteral("Código:"), "EditEnviaCodigo");
    EditEnviaNome = campo(form, QStringLiteral("Nome:"), "EditEnviaNome");
    EditEnviaGrupo = campo(form, QStringLiteral("Grupo:"), "EditEnviaGrupo");
    EditEnviaPVenda = campo(form, QStringLiteral("Preço de venda:"), "EditEnviaPVenda");
    EditEnviaPVendaEcommerce = campo(form, QStringLiteral("Preço e-commerce:"), "EditEnviaPVendaEcommerce");
    MemoEnviaDescricao = new QPlainTextEdit;
    form->addRow(QStringLiteral("Descrição:"), MemoEnviaDescricao);
    EditEnviaPeso = campo(form, QStringLiteral("Peso bruto:"), "EditEnviaPeso");
    EditEnviaComprimento = campo(form, QStringLiteral("Comprimento:"), "EditEnviaComprimento");
    EditEnviaLargura = campo(form, QStringLiteral("Largura:"), "EditEnviaLargura");
    EditEnviaAltura = campo(form, QStringLiteral("Altura:"), "EditEnviaAltura");
    EditEnviaEstoque = new QLineEdit;
    EditEnviaEstoque->setObjectName(QStringLiteral("EditEnviaEstoque"));
    SpeedButton1 = new QPushButton(QStringLiteral("..."));
    connect(SpeedButton1, &QPushButton::clicked, this, &TFormPrincipal::SpeedButton1Click);
    auto* estoque = new QHBoxLayout;
    estoque->addWidget(EditEnviaEstoque);
    estoque->addWidget(SpeedButton1);
    form->addRow(QStringLiteral("Est. Loja1"), estoque);
    EDLoja2 = new QLineEdit;
    EDLoja2->setVisible(false);
    ESLoja3 = new QLineEdit;
    ESLoja3->setVisible(false);
    layout->addLayout(form, 1);

    PanelImagem = new QWidget;
    auto* imagem = new QVBoxLayout(PanelImagem);
    Image1 = new QLabel;
    Image1->setFixedSize(300, 300);
    Image1->setScaledContents(true);
    LBImagem = new QLabel;
    EditEnviaImagem = new QLineEdit;
    EditEnviaImagem->setObjectName(QStringLiteral("EditEnviaImagem"));
    ButtonSelImagem = new QPushButton(QStringLiteral("Selecionar"));
    BitBtn1 = new QPushButton(QStringLiteral("Salvar"));
    connect(ButtonSelImagem, &QPushButton::clicked, this, &TFormPrincipal::ButtonSelImagemClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormPrincipal::BitBtn1Click);
    imagem->addWidget(Image1);
    imagem->addWidget(LBImagem);
    imagem->addWidget(EditEnviaImagem);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(ButtonSelImagem);
    botoes->addWidget(BitBtn1);
    imagem->addLayout(botoes);
    imagem->addWidget(EDLoja2);
    imagem->addWidget(ESLoja3);
    imagem->addWidget(montaEstoqueWeb());
    imagem->addStretch();
    layout->addWidget(PanelImagem);
    geral->addWidget(montaPublicacao());
    return aba;
}

// The choices, progress and buttons of the send into the stores' databases.
QWidget* TFormPrincipal::montaPublicacao()
{
    auto* caixa = new QWidget;
    auto* layout = new QVBoxLayout(caixa);
    auto* escolhas = new QHBoxLayout;
    escolhas->addWidget(RBProdSelecionado = new QRadioButton(QStringLiteral("Produto selecionado")));
    RBProdSelecionado->setChecked(true);
    escolhas->addWidget(RBTodosProdutos = new QRadioButton(QStringLiteral("Todos produtos")));
    escolhas->addWidget(RBSelecionarLoja = new QRadioButton(QStringLiteral("Selecionar loja")));
    escolhas->addWidget(Label19 = new QLabel(QStringLiteral("Loja")));
    escolhas->addWidget(EdLoja = new QLineEdit);
    EdLoja->setObjectName(QStringLiteral("EdLoja"));
    EdLoja->setMaximumWidth(60);
    EdLoja->installEventFilter(this);
    escolhas->addWidget(NomeLoja = new QLineEdit);
    NomeLoja->setReadOnly(true);
    for (QWidget* w : {static_cast<QWidget*>(Label19), static_cast<QWidget*>(EdLoja), static_cast<QWidget*>(NomeLoja)})
        w->setVisible(false);
    escolhas->addStretch();
    // The picture box and the buttons on a line of their own: both lines fit
    // the narrow window of the online and restaurant modes.
    auto* envio = new QHBoxLayout;
    envio->addWidget(CBEnvioImagem = new QCheckBox(QStringLiteral("Enviar imagem")));
    envio->addStretch();
    envio->addWidget(ImageEnviar = new QPushButton(QStringLiteral("Enviar")));
    envio->addWidget(ImageCancelar = new QPushButton(QStringLiteral("Cancelar")));
    connect(RBProdSelecionado, &QRadioButton::clicked, this, &TFormPrincipal::RBProdSelecionadoClick);
    connect(RBTodosProdutos, &QRadioButton::clicked, this, &TFormPrincipal::RBTodosProdutosClick);
    connect(RBSelecionarLoja, &QRadioButton::clicked, this, &TFormPrincipal::RBSelecionarLojaClick);
    connect(ImageEnviar, &QPushButton::clicked, this, &TFormPrincipal::ImageEnviarClick);
    connect(ImageCancelar, &QPushButton::clicked, this, &TFormPrincipal::ImageCancelarClick);
    layout->addLayout(escolhas);
    layout->addLayout(envio);

    auto* progresso = new QHBoxLayout;
    progresso->addWidget(Label15 = new QLabel);
    progresso->addWidget(ProgressBarStatus = new QProgressBar, 1);
    progresso->addWidget(LBProduto = new QLabel);
    progresso->addWidget(ProgressBar1 = new QProgressBar, 1);
    LBProduto->setVisible(false);
    for (QProgressBar* barra : {ProgressBarStatus, ProgressBar1}) {
        mostraProgresso(barra, 0, 0);
        barra->setTextVisible(false);
    }
    layout->addLayout(progresso);

    GBNaoEnviados = new QGroupBox(QStringLiteral("Produtos não enviados para e-commerce  PVENDA = 0"));
    auto* naoEnviados = new QVBoxLayout(GBNaoEnviados);
    naoEnviados->addWidget(Memo1 = new QPlainTextEdit);
    Memo1->setReadOnly(true);
    GBNaoEnviados->setVisible(false);
    layout->addWidget(GBNaoEnviados);
    return caixa;
}

// The box "Estoque": the web stock of store 1 of the product shown.
QWidget* TFormPrincipal::montaEstoqueWeb()
{
    GBEstoque = new QGroupBox(QStringLiteral("Estoque"));
    auto* layout = new QHBoxLayout(GBEstoque);
    layout->addWidget(EstoqueWEB = new QLineEdit);
    EstoqueWEB->setObjectName(QStringLiteral("EstoqueWEB"));
    layout->addWidget(BTEst = new QPushButton(QStringLiteral("Salvar")));
    connect(BTEst, &QPushButton::clicked, this, &TFormPrincipal::BTEstClick);
    GBEstoque->setVisible(false);
    return GBEstoque;
}

QWidget* TFormPrincipal::montaAbaRecebe()
{
    auto* aba = new QWidget;
    auto* layout = new QVBoxLayout(aba);
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);

    TSReceberPed = new QWidget;
    auto* pedido = new QVBoxLayout(TSReceberPed);
    auto* topo = new QHBoxLayout;
    topo->addWidget(BTVerificar = new QPushButton(QStringLiteral("Verificar Pedido")));
    topo->addWidget(BTCarregarPedido = new QPushButton(QStringLiteral("Carregar Pedidos")));
    GBStatusPedido = new QGroupBox(QStringLiteral("Status"));
    auto* situacao = new QHBoxLayout(GBStatusPedido);
    RBAguardado_Pgto = new QRadioButton(QStringLiteral("Aguardando Pagamento"));
    RBAguardado_Pgto->setChecked(true);
    situacao->addWidget(RBAguardado_Pgto);
    situacao->addWidget(Pgto_Confirmado = new QRadioButton(QStringLiteral("Pagamento confirmado")));
    topo->addWidget(GBStatusPedido);
    LBLoja = new QLabel(QStringLiteral("Loja:"));
    LBLojaValor = new QLabel(QStringLiteral("0"));
    topo->addWidget(LBLoja);
    topo->addWidget(LBLojaValor);
    topo->addWidget(new QLabel(QStringLiteral("Pedido:")));
    topo->addWidget(LBPedido = new QLabel(QStringLiteral("0")));
    topo->addWidget(Label16 = new QLabel(QStringLiteral("Loja:")));
    topo->addStretch();
    pedido->addLayout(topo);
    StringGrid1 = new QTableWidget(1, 11);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->setVisible(false);
    StringGrid1->verticalHeader()->setVisible(false);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    pedido->addWidget(StringGrid1, 1);
    connect(BTVerificar, &QPushButton::clicked, this, &TFormPrincipal::BTVerificarClick);
    connect(BTCarregarPedido, &QPushButton::clicked, this, &TFormPrincipal::BTCarregarPedidoClick);
    connect(RBAguardado_Pgto, &QRadioButton::clicked, this, &TFormPrincipal::RBAguardado_PgtoClick);
    connect(Pgto_Confirmado, &QRadioButton::clicked, this, &TFormPrincipal::Pgto_ConfirmadoClick);
    connect(StringGrid1, &QTableWidget::cellClicked, this, &TFormPrincipal::StringGrid1Click);

    TSSelecionarPedido = new QWidget;
    auto* importar = new QVBoxLayout(TSSelecionarPedido);
    modeloPedido_ = new QStandardItemModel(this);
    modeloItens_ = new QStandardItemModel(this);
    DBGridPedido = new QTableView;
    DBGridPedido->setModel(modeloPedido_);
    DBGridPedido->setVisible(false);
    // the restaurant's sale: the loaded order as the restaurant mode shows it
    DBGridPedRest = new QTableView;
    DBGridPedRest->setModel(modeloPedido_);
    DBGridPedRest->setVisible(false);
    DBGridItemPedido = new QTableView;
    DBGridItemPedido->setModel(modeloItens_);
    DBGridItemPedido->setVisible(false);
    DBGridPedido->setObjectName(QStringLiteral("DBGridPedido"));
    DBGridPedRest->setObjectName(QStringLiteral("DBGridPedRest"));
    DBGridItemPedido->setObjectName(QStringLiteral("DBGridItemPedido"));
    for (QTableView* grade : {DBGridPedido, DBGridPedRest, DBGridItemPedido}) {
        // even records, counted from 1, in the light colour of an inactive caption
        grade->setAlternatingRowColors(true);
        QPalette cores = grade->palette();
        cores.setColor(QPalette::AlternateBase, QColor(215, 228, 242));
        grade->setPalette(cores);
        grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grade->setSelectionBehavior(QAbstractItemView::SelectRows);
        connect(grade, &QTableView::clicked, this, &TFormPrincipal::DBGridPedidoCellClick);
    }
    importar->addWidget(LabelPedSelec = new QLabel(QStringLiteral("Pedido: 0")));
    importar->addWidget(DBGridPedido, 1);
    importar->addWidget(DBGridPedRest, 1);
    importar->addWidget(DBGridItemPedido, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(ButtonImpPed = new QPushButton(QStringLiteral("Importar Pedido")));
    ButtonImpAll = new QPushButton(QStringLiteral("Importar Todos"));
    ButtonImpAll->setVisible(false);
    Button1 = new QPushButton(QStringLiteral("Enviar NFC-e"));
    Button1->setVisible(false);
    connect(Button1, &QPushButton::clicked, this, &TFormPrincipal::Button1Click);
    botoes->addWidget(ButtonImpAll);
    botoes->addWidget(Button1);
    botoes->addWidget(ProgressBarRecebe = new QProgressBar, 1);
    botoes->addStretch();
    importar->addLayout(botoes);
    connect(ButtonImpPed, &QPushButton::clicked, this, &TFormPrincipal::ButtonImpPedClick);
    connect(ButtonImpAll, &QPushButton::clicked, this, &TFormPrincipal::ButtonImpAllClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == TSReceberPed)  // TSReceberPedShow
            mostraAba(PageControl1, TSSelecionarPedido, false);
    });

    PageControl1->addTab(TSReceberPed, QStringLiteral("Pedido"));
    PageControl1->addTab(TSSelecionarPedido, QStringLiteral("Importar"));
    layout->addWidget(PageControl1);
    return aba;
}

QWidget* TFormPrincipal::montaAbaConfig()
{
    auto* aba = new QWidget;
    auto* layout = new QVBoxLayout(aba);

    // The store the settings and both rebuilds act on.
    layout->addWidget(LabelLojaConfig = new QLabel);
    LabelLojaConfig->setObjectName(QStringLiteral("LabelLojaConfig"));
    auto* empresa = new QGroupBox(QStringLiteral("Cadastro da Empresa"));
    auto* formEmpresa = new QFormLayout(empresa);
    EditCadEmpresaEmail = campo(formEmpresa, QStringLiteral("E-mail"), "EditCadEmpresaEmail");
    formEmpresa->addRow(ButtonConfEnviaEmp = new QPushButton(QStringLiteral("Enviar")));
    connect(ButtonConfEnviaEmp, &QPushButton::clicked, this, &TFormPrincipal::ButtonConfEnviaEmpClick);
    layout->addWidget(empresa);

    // The boxes "Grupo" and "Produtos": a rebuild each.
    const auto caixa = [&](const QString& titulo, QCheckBox*& lojaZero, QPushButton*& enviar, QLabel*& rotulo) {
        auto* grupo = new QGroupBox(titulo);
        auto* linha = new QHBoxLayout(grupo);
        linha->addWidget(lojaZero = new QCheckBox(QStringLiteral("Código da Empresa = 0")));
        lojaZero->setChecked(true);
        linha->addWidget(enviar = new QPushButton(QStringLiteral("Enviar")));
        linha->addWidget(rotulo = new QLabel(QStringLiteral("0")));
        linha->addStretch();
        layout->addWidget(grupo);
    };
    caixa(QStringLiteral("Grupo"), CheckBoxEnviaStoreID, ButtonConfEnviaGrupo, LabelEnviaGrupo);
    caixa(QStringLiteral("Produtos"), CheckBoxEnviaProdStoreID, ButtonConfEnviaProd, LabelEnviaProd);
    connect(ButtonConfEnviaGrupo, &QPushButton::clicked, this, &TFormPrincipal::ButtonConfEnviaGrupoClick);
    connect(ButtonConfEnviaProd, &QPushButton::clicked, this, &TFormPrincipal::ButtonConfEnviaProdClick);

    SpeedButton2 = new QPushButton(QStringLiteral("Verificar Loja 2"));
    SpeedButton3 = new QPushButton(QStringLiteral("Verificar Loja 3"));
    for (QPushButton* b : {SpeedButton2, SpeedButton3}) {
        b->setVisible(false);
        layout->addWidget(b);
    }
    connect(SpeedButton2, &QPushButton::clicked, this, &TFormPrincipal::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TFormPrincipal::SpeedButton3Click);
    layout->addStretch();
    return aba;
}

QWidget* TFormPrincipal::montaAbaNFCe()
{
    auto* aba = new QWidget;
    auto* layout = new QVBoxLayout(aba);
    CheckBox2 = new QCheckBox(QStringLiteral("Importar da NF-e + NFC-e"));
    CBImpProduto = new QCheckBox(QStringLiteral("Importar Produto"));
    CBExportar = new QCheckBox(QStringLiteral("Exportar Cliente e Produto"));
    auto* mostrarDescricao = new QCheckBox(QStringLiteral("Mostrar de Descrição"));
    mostrarDescricao->setVisible(false);
    LBDescricao = new QLabel;
    LBDescricao->setVisible(false);
    connect(mostrarDescricao, &QCheckBox::toggled, LBDescricao, &QLabel::setVisible);
    Label37 = new QLabel;
    for (QWidget* w : {static_cast<QWidget*>(CheckBox2), static_cast<QWidget*>(CBImpProduto), static_cast<QWidget*>(CBExportar),
                       static_cast<QWidget*>(mostrarDescricao), static_cast<QWidget*>(LBDescricao), static_cast<QWidget*>(Label37)})
        layout->addWidget(w);
    montaIntegrador(layout);
    return aba;
}

void TFormPrincipal::montaIntegrador(QVBoxLayout* layout)
{
    SBVEXAOnLine = new QPushButton(QStringLiteral("VEXA OnLine"));
    SBVEXAOnLine->setObjectName(QStringLiteral("SBVEXAOnLine"));
    SBVEXAOnLine->setMinimumHeight(48);
    connect(SBVEXAOnLine, &QPushButton::clicked, this, &TFormPrincipal::SBVEXAOnLineClick);
    layout->addWidget(SBVEXAOnLine);
    Label34 = new QLabel(QStringLiteral("Status:"));
    Label34->setVisible(false);
    layout->addWidget(Label34);
    for (QProgressBar*& barra : BarrasIntegrador) {
        barra = new QProgressBar;
        barra->setValue(0);
        layout->addWidget(barra);
    }
    Memo2 = new QPlainTextEdit;
    Memo2->setReadOnly(true);
    Memo2->setVisible(false);
    layout->addWidget(Memo2);
}

QWidget* TFormPrincipal::montaAbaSincOC4()
{
    auto* aba = new QWidget;
    auto* layout = new QVBoxLayout(aba);
    auto* escolhas = new QHBoxLayout;
    escolhas->addWidget(CBGrupos = new QCheckBox(QStringLiteral("Grupos")));
    escolhas->addWidget(CBSubGrupos = new QCheckBox(QStringLiteral("SubGrupos")));
    escolhas->addWidget(CBProdutos = new QCheckBox(QStringLiteral("Produtos")));
    CBProdutos->setChecked(true);
    escolhas->addWidget(RadioButton2 = new QRadioButton(QStringLiteral("Produtos alterados")));
    RadioButton2->setChecked(true);
    escolhas->addWidget(RadioButton1 = new QRadioButton(QStringLiteral("Todos produtos")));
    escolhas->addWidget(CBEnviarImagens = new QCheckBox(QStringLiteral("Enviar imagem(ns)")));
    CBEnviarImagens->setChecked(true);
    escolhas->addWidget(Button2 = new QPushButton(QStringLiteral("Enviar")));
    connect(RadioButton1, &QRadioButton::clicked, this, &TFormPrincipal::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TFormPrincipal::RadioButton2Click);
    connect(Button2, &QPushButton::clicked, this, &TFormPrincipal::Button2Click);
    escolhas->addStretch();
    layout->addLayout(escolhas);
    ProgressBarProduto = new QProgressBar;
    lbl_num_produtos = new QLabel;
    layout->addWidget(ProgressBarProduto);
    layout->addWidget(lbl_num_produtos);
    Memo5 = new QPlainTextEdit;
    Memo5->setReadOnly(true);
    corDeFundo(Memo5, QColor(Qt::darkBlue));
    QPalette p = Memo5->palette();
    p.setColor(QPalette::Text, Qt::white);
    Memo5->setPalette(p);
    layout->addWidget(Memo5, 1);
    return aba;
}

// The first show runs the show handler. A start without VEXA's arguments ends
// the program before the window appears, so its tabs are never seen.
void TFormPrincipal::setVisible(bool visible)
{
    if (!visible || mostrada_) {
        QMainWindow::setVisible(visible);
        return;
    }
    mostrada_ = true;
    if (!leInicio())
        return;
    QMainWindow::setVisible(true);
    arrumaJanela();
}

void TFormPrincipal::closeEvent(QCloseEvent* event)
{
    DesconectaLocal();
    dmLocal_.desconectaFrente();
    dmWeb_.desconecta();
    status_.status(QString());
    QMainWindow::closeEvent(event);
}

void TFormPrincipal::Status(const QString& texto)
{
    status_.status(texto);
}

void TFormPrincipal::registraErro(const std::exception& erro)
{
    RegistraErro(windowTitle(), errorMessage(erro));
}

void TFormPrincipal::FormShow()
{
    mostrada_ = true;
    if (leInicio())
        arrumaJanela();
}

bool TFormPrincipal::leInicio()
{
    versao_ = QStringLiteral("v ") + VersaoComPontos(GetVersionApp(QCoreApplication::applicationFilePath()));

    IniFile conf(winpath::confIni());
    if (!conf.sectionExists(QStringLiteral("ECOMMERCE"))) {
        conf.writeString(QStringLiteral("ECOMMERCE"), QStringLiteral("NPedido"), QStringLiteral("0"));
        conf.writeString(QStringLiteral("ECOMMERCE"), QStringLiteral("Data_Inicial"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    }

    if (param3_.isEmpty()) {
        dialogs_.error(QStringLiteral("Execute dentro do VEXA!"));
        emit encerrar();
        return false;
    }
    return true;
}

void TFormPrincipal::arrumaJanela()
{
    try {
        Painel[1]->setText(QStringLiteral("Param1=") + param1_);
        Painel[2]->setText(QStringLiteral("Param2=") + param2_);
        Painel[3]->setText(QStringLiteral("Param3=") + param3_);
        ConectaLocal();
        escolheModo();
        // read now: the send start closes the database before the tabs are settled
        const bool ecommerce4 = Verificar_ConfTela(QStringLiteral("ECOMMERCE4")) == SIM;
        Conf_StringGrid();

        if (!param1_.isEmpty() || !param2_.isEmpty())
            PanelOpcoes->setVisible(false);
        mostraAba(PageControl, TabSheetConfig, false);

        if (param1_ == QLatin1String("envia")) {
            ativaAba(PageControl, TabSheetEnvia);
            mostraAba(PageControl, TabSheetRecebe, false);
            if (param2_.isEmpty())
                return;
            preencheEnvio(param2_);
        }
        if (param1_ == QLatin1String("recebe") && param2_.isEmpty()) {
            mostraAba(PageControl, TabSheetEnvia, false);
            mostraAba(PageControl1, TSSelecionarPedido, false);
            ativaAba(PageControl, TabSheetRecebe);
        }
        mostraImagem();
        lbl_num_produtos->clear();
        if (ecommerce4) {
            mostraAba(PageControl, TabSheetEnvia, false);
            mostraAba(PageControl, TabSheetRecebe, false);
            mostraAba(PageControl1, TSSelecionarPedido, false);
            mostraAba(PageControl, TabSheetSincOC4, true);
        } else {
            mostraAba(PageControl, TabSheetEnvia, true);
            mostraAba(PageControl, TabSheetSincOC4, false);
        }
    } catch (const std::exception& e) {
        registraErro(e);
    }
}

void TFormPrincipal::escolheModo()
{
    if (Verificar_ConfTela(QStringLiteral("T_HAB_VEXA_WEB")) == SIM) {
        modo_ = QStringLiteral("VEXA_ONLINE");
        param1_ = QStringLiteral("vexaonline");
        param2_ = QStringLiteral("0");
        for (QWidget* aba : {TabSheetEnvia, TabSheetRecebe, TabSheetConfig})
            mostraAba(PageControl, aba, false);
        mostraAba(PageControl1, TSReceberPed, false);
        PanelOpcoes->setVisible(false);
        setWindowTitle(QStringLiteral("VEXA OnLine ") + versao_);
        setFixedSize(520, 487);
        estreitaPaineis(statusBar(), Painel);
        ativaAba(PageControl, TSNFCe_NF);
        CheckBox2->setEnabled(true);
        CBImpProduto->setEnabled(true);
        CBExportar->setEnabled(false);
    } else if (Verificar_ConfTela(QStringLiteral("T_HAB_REST_WEB")) == SIM) {
        modo_ = QStringLiteral("RESTAURANTE");
        CBExportar->setEnabled(true);
        CBExportar->setChecked(true);
        CheckBox2->setEnabled(false);
        CBImpProduto->setEnabled(false);
        DBGridPedRest->setVisible(true);
        DBGridItemPedido->setVisible(true);
        for (QWidget* aba : {TabSheetRecebe, TabSheetEnvia, TabSheetConfig})
            mostraAba(PageControl, aba, false);
        ativaAba(PageControl, TSNFCe_NF);
        setWindowTitle(QStringLiteral("E-commerce  ") + versao_);
        setFixedSize(522, 543);
        estreitaPaineis(statusBar(), Painel);
    } else {
        modo_ = QStringLiteral("LOJA");
        DBGridPedido->setVisible(true);
        DBGridItemPedido->setVisible(true);
        mostraAba(PageControl, TSNFCe_NF, false);
        mostraAba(PageControl, TabSheetEnvia, false);
        setWindowTitle(QStringLiteral("E-commerce  ") + versao_);
        setFixedSize(1112, 699);
        if (PageControl->currentWidget() == TabSheetRecebe)
            ativaAba(PageControl1, TSReceberPed);
    }
}

void TFormPrincipal::Conf_StringGrid()
{
    if (modo_ == QLatin1String("LOJA")) {
        const QStringList titulos{QStringLiteral("Loja"), QStringLiteral("Pedido"), QStringLiteral("Código"), QStringLiteral("Nome"),
                                  QStringLiteral("Sobre Nome"), QStringLiteral("Email"), QStringLiteral("CNPJ"), QStringLiteral("CPF"),
                                  QStringLiteral("Cidade"), QStringLiteral("Total"), QStringLiteral("Data")};
        StringGrid1->setColumnCount(int(titulos.size()));
        for (int c = 0; c < titulos.size(); ++c)
            StringGrid1->setItem(0, c, new QTableWidgetItem(titulos[c]));
    } else if (modo_ == QLatin1String("RESTAURANTE")) {
        const QStringList titulos{QString(), QStringLiteral("Pedido"), QStringLiteral("Data"), QStringLiteral("CodCli"),
                                  QStringLiteral("Nome do Cliente"), QStringLiteral("Total"), QStringLiteral("Status")};
        StringGrid1->setColumnCount(int(titulos.size()));
        for (int c = 0; c < titulos.size(); ++c)
            StringGrid1->setItem(0, c, new QTableWidgetItem(titulos[c]));
        GBStatusPedido->setVisible(false);
        LBLoja->setVisible(false);
        LBLojaValor->setVisible(false);
    }
}

void TFormPrincipal::ConectaLocal()
{
    const QString banco = !param3_.isEmpty() ? param3_
                                             : IniFile(winpath::confIni()).readString(QStringLiteral("DADOS"), QStringLiteral("Caminho_Dados"));
    if (dmLocal_.conectadoA(banco))
        return;
    Label37->setText(banco);
    Painel[3]->setText(banco);
    dmLocal_.conecta(banco);
    try {
        const Resultado empresa = dmLocal_.executa(QStringLiteral("select NOMEFANTASIA,cidade from EMPRESA"));
        if (empresa.vazio())
            return;
        const QString nome = empresa.primeira().text(QStringLiteral("NOMEFANTASIA"));
        setWindowTitle(QStringLiteral("E-commerce ") + versao_ + QStringLiteral(" - ") + nome + QStringLiteral(" - ")
                       + empresa.primeira().text(QStringLiteral("CIDADE")));
        Painel[0]->setText(nome);
        if (Painel[3]->text().isEmpty())
            Painel[3]->setText(param3_);
    } catch (const firebird::Error&) {
        // A failed read of EMPRESA is ignored on purpose: the connection is
        // open, and the caption and the company panel keep what they showed.
    }
}

void TFormPrincipal::DesconectaLocal()
{
    dmLocal_.desconecta();
}

QString TFormPrincipal::Verificar_ConfTela(const QString& sigla)
{
    return dmLocal_.Verificar_ConfTela(sigla);
}

void TFormPrincipal::preencheEnvio(const QString& codigo)
{
    Ampulheta ampulheta;
    try {
        ConectaLocal();
        setWindowTitle(QStringLiteral("storelink  ") + versao_);
        if (const std::optional<ProdutoEnvio> p = LeProdutoEnvio(dmLocal_, codigo)) {
            EditEnviaCodigo->setText(codigo);
            EditEnviaPVenda->setText(p->pvenda);
            corDeFundo(EditEnviaPVenda, p->pvendaZero ? QColor(Qt::red) : QColor(Qt::lightGray));
            EditEnviaNome->setText(p->descricao);
            EditEnviaGrupo->setText(p->grupo);
            MemoEnviaDescricao->setPlainText(p->descrEcommerce);
            EditEnviaImagem->setText(p->imgEcommerce);
            EditEnviaPVendaEcommerce->setText(p->pvendaEcommerce);
            EditEnviaPeso->setText(p->pesoBruto);
            EditEnviaComprimento->setText(p->comprimento);
            EditEnviaLargura->setText(p->largura);
            EditEnviaAltura->setText(p->altura);
            EditEnviaEstoque->setText(p->estoqueLoja[0]);
            EDLoja2->setText(p->estoqueLoja[1]);
            ESLoja3->setText(p->estoqueLoja[2]);
        }
    } catch (...) {
        DesconectaLocal();
        throw;
    }
    DesconectaLocal();
    PageControl1->setCurrentWidget(TSReceberPed);
}

void TFormPrincipal::mostraImagem()
{
    const QString caminho = EditEnviaImagem->text().trimmed();
    if (caminho.isEmpty())
        return;
    QPixmap imagem;
    if (imagem.load(winpath::toLocal(caminho))) {
        Image1->setPixmap(imagem);
        LBImagem->clear();
    } else {
        LBImagem->setText(QStringLiteral("Imagem com extenção PNG não pode ser visualizada"));
    }
}

void TFormPrincipal::gravaImagem()
{
    Ampulheta ampulheta;
    try {
        ConectaLocal();
        GravaImagemProduto(dmLocal_, EditEnviaCodigo->text(), EditEnviaImagem->text());
    } catch (...) {
        DesconectaLocal();
        throw;
    }
    DesconectaLocal();
}

void TFormPrincipal::ButtonSelImagemClick()
{
    if (EditEnviaCodigo->text().isEmpty()) {
        dialogs_.message(QStringLiteral("Escolha um Produto para selecionar uma Imagem para ele!"));
        return;
    }
    try {
        const QString arquivo = escolheImagem();
        if (!arquivo.isEmpty()) {
            EditEnviaImagem->setText(arquivo);
            gravaImagem();
        }
    } catch (const std::exception& e) {
        registraErro(e);  // a failed save ends the selection: the picture is not loaded
        return;
    }
    mostraImagem();
}

void TFormPrincipal::BitBtn1Click()
{
    try {
        gravaImagem();
    } catch (const std::exception& e) {
        registraErro(e);
    }
}

void TFormPrincipal::RadioButton1Click()
{
    CBEnviarImagens->setChecked(true);
}

void TFormPrincipal::RadioButton2Click()
{
    CBEnviarImagens->setChecked(true);
}

void TFormPrincipal::Button2Click()
{
    OpcoesSincronismo opcoes;
    opcoes.grupos = CBGrupos->isChecked();
    opcoes.subgrupos = CBSubGrupos->isChecked();
    opcoes.produtos = CBProdutos->isChecked();
    opcoes.alterados = RadioButton2->isChecked();
    opcoes.imagens = CBEnviarImagens->isChecked();
    TelaSincronismo tela;
    tela.log = [this](const QString& linha) {
        Memo5->appendPlainText(linha);
        QCoreApplication::processEvents();
    };
    tela.progresso = [this](int maximo, int posicao) {
        mostraProgresso(ProgressBarProduto, maximo, posicao);
        lbl_num_produtos->setText(maximo == 0 ? QString() : QString::number(maximo - posicao));
    };
    Button2->setEnabled(false);
    try {
        ConectaLocal();
        SincronismoAPI(dmLocal_, LojaAPI::dasConfiguracoes(), status_, dialogs_, tela).Sincroniza(opcoes);
    } catch (const std::exception& e) {
        registraErro(e);
    }
    DesconectaLocal();
    Button2->setEnabled(true);
}

void TFormPrincipal::Button1Click()
{
    const std::optional<QString> dav = dialogs_.input(QStringLiteral("Enviar DAV"), QStringLiteral("Informe a DAV"), davEnviada_);
    if (!dav)
        return;  // cancelled: nothing is sent
    davEnviada_ = *dav;
    try {
        ConectaLocal();
        Enviar_NFCe(dmLocal_, *dav, QStringLiteral("1"), dialogs_);
    } catch (const std::exception& e) {
        registraErro(e);
    }
}

StatusPedido TFormPrincipal::statusMarcado() const
{
    return Pgto_Confirmado->isChecked() ? StatusPedido::PagamentoConfirmado : StatusPedido::AguardandoPagamento;
}

void TFormPrincipal::BTVerificarClick()
{
    if (modo_ == QLatin1String("VEXA_ONLINE"))
        return;
    Status(QStringLiteral("Verificando pedido aguarde..."));
    try {
        DesconectaLocal();
        ConectaLocal();
        const VisitaLoja visita = [this](const Loja& loja) {
            Label16->setText(QStringLiteral("Loja:") + loja.nome);
            Label16->repaint();
        };
        lojaSelecionada_ = 0;
        pedidoSelecionado_ = QStringLiteral("0");
        listaPedidos(modo_ == QLatin1String("RESTAURANTE") ? VerifPedido_Rest(dmLocal_, dmWeb_, visita)
                                                           : VerifPedido_Ecommerce(dmLocal_, dmWeb_, statusMarcado(), visita));
    } catch (const std::exception& e) {
        registraErro(e);
    }
    Status(QString());
}

// Rows from 1 on; a listing without orders leaves the grid as it was.
void TFormPrincipal::listaPedidos(const ListaPedidos& lista)
{
    LBLojaValor->setText(QString::number(lojaSelecionada_));
    LBPedido->setText(pedidoSelecionado_);
    if (!lista.falhas.isEmpty())
        dialogs_.warning(QStringLiteral("Não foi possível ler os pedidos de:\n") + lista.falhas.join(QLatin1Char('\n')));
    if (lista.pedidos.empty())
        return;
    StringGrid1->setRowCount(int(lista.pedidos.size()) + 1);
    for (int linha = 1; linha <= int(lista.pedidos.size()); ++linha) {
        const PedidoListado& p = lista.pedidos[size_t(linha - 1)];
        for (int c = 0; c < StringGrid1->columnCount(); ++c) {
            auto* celula = new QTableWidgetItem(p.colunas.value(c));
            if (c == 0)
                celula->setData(Qt::UserRole, p.loja);
            StringGrid1->setItem(linha, c, celula);
        }
    }
    selecionaLinha(1);
}

void TFormPrincipal::selecionaLinha(int linha)
{
    const QTableWidgetItem* loja = StringGrid1->item(linha, 0);
    const QTableWidgetItem* pedido = StringGrid1->item(linha, 1);
    lojaSelecionada_ = loja ? loja->data(Qt::UserRole).toInt() : 0;
    pedidoSelecionado_ = pedido && !pedido->text().isEmpty() ? pedido->text() : QStringLiteral("0");
    StringGrid1->setCurrentCell(linha, 0);
    LBLojaValor->setText(QString::number(lojaSelecionada_));
    LBPedido->setText(pedidoSelecionado_);
}

void TFormPrincipal::StringGrid1Click()
{
    if (StringGrid1->currentRow() >= 1)
        selecionaLinha(StringGrid1->currentRow());
}

void TFormPrincipal::limpaLista()
{
    for (int linha = 1; linha < StringGrid1->rowCount(); ++linha)
        for (int c = 0; c < StringGrid1->columnCount(); ++c)
            delete StringGrid1->takeItem(linha, c);
}

void TFormPrincipal::RBAguardado_PgtoClick()
{
    limpaLista();
}

void TFormPrincipal::Pgto_ConfirmadoClick()
{
    limpaLista();
}

namespace {

// Only the display: the import reads the store again.
void preencheModelo(QStandardItemModel* modelo, const Tabela& tabela)
{
    modelo->clear();
    modelo->setHorizontalHeaderLabels(tabela.titulos);
    for (const QVariantList& linha : tabela.linhas) {
        QList<QStandardItem*> celulas;
        for (const QVariant& v : linha)
            celulas << new QStandardItem(TextoDaGrade(v));
        modelo->appendRow(celulas);
    }
}

}  // namespace

void TFormPrincipal::mostraPedido(const PedidoCarregado& pedido)
{
    Label16->setText(QStringLiteral("Loja:") + pedido.loja.nome);
    preencheModelo(modeloPedido_, pedido.pedido);
    preencheModelo(modeloItens_, pedido.itens);
    ativaAba(PageControl1, TSSelecionarPedido);
    mostraAba(PageControl1, TSReceberPed, false);
    if (!pedido.pedido.linhas.empty()) {
        pedidoCarregado_ = pedidoSelecionado_;
        LabelPedSelec->setText(QStringLiteral("Pedido: ") + pedidoCarregado_);
    }
}

void TFormPrincipal::BTCarregarPedidoClick()
{
    Status(QStringLiteral("Carregando pedido aguarde..."));
    try {
        if (modo_ == QLatin1String("LOJA")) {
            DBGridPedido->setVisible(true);
            if (lojaSelecionada_ == 0 || pedidoSelecionado_ == QLatin1String("0")) {
                Status(QString());
                dialogs_.warning(QStringLiteral("Favor selecionar um pedido!"));
                return;
            }
            Status(QString());
            ConectaLocal();
            Ampulheta ampulheta;
            mostraPedido(BuscarPedEcommerce(dmLocal_, dmWeb_, lojaSelecionada_, pedidoSelecionado_, statusMarcado()));
        } else {
            DesconectaLocal();
            ConectaLocal();
            Ampulheta ampulheta;
            mostraPedido(BuscarPedRest(dmLocal_, dmWeb_, pedidoSelecionado_));
        }
    } catch (const ErroWeb& e) {
        dialogs_.error(QStringLiteral("Erro na conexão com o site, VERIFIQUE! ") + e.texto());
    } catch (const std::exception& e) {
        registraErro(e);
    }
    Status(QString());
}

void TFormPrincipal::DBGridPedidoCellClick()
{
    if (modo_ != QLatin1String("LOJA") || modeloPedido_->rowCount() == 0)
        return;
    Ampulheta ampulheta;
    try {
        if (!dmWeb_.conectado())
            ConectaLoja(dmWeb_, dmLocal_.lojas(lojaSelecionada_).at(0), false);
        preencheModelo(modeloItens_, ItensPedido(dmWeb_, pedidoSelecionado_));
        pedidoCarregado_ = pedidoSelecionado_;
        LabelPedSelec->setText(QStringLiteral("Pedido: ") + pedidoCarregado_);
    } catch (const std::exception& e) {
        registraErro(e);
    }
}

// Runs an import of the receive tab with the import button held: a store
// that cannot be reached, a refused order and any other error are told as
// the tab tells them.
void TFormPrincipal::importacao(const std::function<void()>& passos)
{
    ProgressBarRecebe->setValue(0);
    ButtonImpPed->setEnabled(false);
    try {
        ConectaLocal();
        passos();
    } catch (const ErroWeb& e) {
        dialogs_.error(QStringLiteral("Erro na conexão com o site, VERIFIQUE! ") + e.texto());
    } catch (const Falha& e) {
        dialogs_.error(e.texto());
    } catch (const std::exception& e) {
        registraErro(e);
    }
    ButtonImpPed->setEnabled(true);
}

void TFormPrincipal::importa(const QString& pedido)
{
    importacao([&] {
        const std::vector<Loja> lojas = dmLocal_.lojas(lojaSelecionada_);
        if (lojas.empty())
            throw Falha(QStringLiteral("A loja %1 não está cadastrada no VEXA.").arg(lojaSelecionada_));
        Import_Pedido(dmLocal_, dmWeb_, lojas.front(), pedido, statusMarcado(), dialogs_, [this](int maximo, int posicao) {
            mostraProgresso(ProgressBarRecebe, maximo, posicao);
            QCoreApplication::processEvents();
        });
        Status(QString());
    });
}

void TFormPrincipal::importaRest()
{
    importacao([&] {
        repaint();
        const ResultadoRest r = Import_Pedido_Rest(dmLocal_, dmWeb_, pedidoCarregado_, dialogs_);
        if (r.dav != 0)
            davEnviada_ = QString::number(r.dav);
        ProgressBarRecebe->setMaximum(1);
        ProgressBarRecebe->setValue(1);
        Status(QString());
        dmLocal_.desconectaFrente();
        ativaAba(PageControl1, TSReceberPed);
        DesconectaLocal();
        ConectaLocal();
        lojaSelecionada_ = 0;
        pedidoSelecionado_ = QStringLiteral("0");
        listaPedidos(VerifPedido_Rest(dmLocal_, dmWeb_));
    });
}

void TFormPrincipal::ButtonImpPedClick()
{
    Status(QStringLiteral("Importando aguarde..."));
    if (pedidoCarregado_ != QLatin1String("0") && modo_ == QLatin1String("LOJA"))
        importa(pedidoCarregado_);
    else if (pedidoCarregado_ != QLatin1String("0"))
        importaRest();
    else
        dialogs_.message(QStringLiteral("Selecione um Pedido abaixo para importar para DAV"));
    Status(QString());
    pedidoCarregado_ = QStringLiteral("0");
    LabelPedSelec->setText(QStringLiteral("Pedido: 0"));
    ButtonImpPed->setEnabled(true);
}

void TFormPrincipal::ButtonImpAllClick()
{
    if (modo_ == QLatin1String("LOJA"))
        importa(QStringLiteral("0"));
    else
        importaRest();
}

bool TFormPrincipal::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == EdLoja && evento->type() == QEvent::FocusIn)
        EdLojaEnter();
    else if (objeto == EdLoja && evento->type() == QEvent::FocusOut)
        EdLojaExit();
    return QMainWindow::eventFilter(objeto, evento);
}

OpcoesPublicacao TFormPrincipal::opcoesPublicacao() const
{
    OpcoesPublicacao o;
    if (RBProdSelecionado->isChecked()) {
        bool ok = false;
        const int codigo = EditEnviaCodigo->text().trimmed().toInt(&ok);
        if (!ok)
            throw Falha(QStringLiteral("Código de produto inválido: '%1'.").arg(EditEnviaCodigo->text()));
        o.produto = codigo;
    }
    o.codigoCampo = EditEnviaCodigo->text();
    o.estoqueCampo = EditEnviaEstoque->text();
    o.imagens = CBEnvioImagem->isChecked();
    o.grupoLojaZero = CheckBoxEnviaStoreID->isChecked();
    o.produtoLojaZero = CheckBoxEnviaProdStoreID->isChecked();
    return o;
}

PublicacaoLoja TFormPrincipal::publicacao()
{
    TelaPublicacao tela;
    tela.loja = [this](const QString& texto) { Label15->setText(texto); };
    tela.produto = [this](const QString& texto) { LBProduto->setText(texto); };
    tela.memo = [this](const QString& linha) {
        if (linha.isEmpty())
            return;
        GBNaoEnviados->setVisible(true);
        Memo1->appendPlainText(linha);
    };
    const auto barra = [](QProgressBar* b) {
        return [b](int maximo, int posicao) {
            mostraProgresso(b, maximo, posicao);
            QCoreApplication::processEvents();
        };
    };
    tela.progressoLojas = barra(ProgressBarStatus);
    tela.progressoProdutos = barra(ProgressBar1);
    const auto rotulo = [](QLabel* l) {
        return [l](const QString& texto) {
            l->setText(texto);
            QCoreApplication::processEvents();
        };
    };
    tela.rotuloGrupo = rotulo(LabelEnviaGrupo);
    tela.rotuloProduto = rotulo(LabelEnviaProd);
    return PublicacaoLoja(dmLocal_, dmWeb_, dialogs_, std::move(tela));
}

void TFormPrincipal::ImageEnviarClick()
{
    Memo1->clear();
    GBNaoEnviados->setVisible(false);
    if (RBProdSelecionado->isChecked() && EditEnviaCodigo->text().trimmed().isEmpty()) {
        dialogs_.message(QStringLiteral("Nenhum produto selecionado!"));
        return;
    }
    Ampulheta ampulheta;
    try {
        const OpcoesPublicacao opcoes = opcoesPublicacao();
        const std::optional<int> loja = lojaDoCampo();
        ConectaLocal();
        publicacao().Envia(opcoes, loja);
        // The last store visited stays the current one.
        const std::vector<Loja> visitadas = dmLocal_.lojas(loja);
        if (!visitadas.empty())
            lojaAtual_ = visitadas.back();
    } catch (const std::exception& e) {
        registraErro(e);
        dialogs_.error(QStringLiteral("O envio não foi feito: ") + errorMessage(e));
    }
    DesconectaLocal();
}

std::optional<int> TFormPrincipal::lojaDoCampo() const
{
    const QString codLoja = EdLoja->text().trimmed();
    if (codLoja.isEmpty())
        return std::nullopt;
    bool numero = false;
    const int loja = codLoja.toInt(&numero);
    if (!numero)
        throw Falha(QStringLiteral("Código da loja inválido: '%1'.").arg(codLoja));
    return loja;
}

void TFormPrincipal::limpaEnvio()
{
    for (QLineEdit* e : {EditEnviaImagem, EditEnviaCodigo, EditEnviaEstoque, EDLoja2, ESLoja3, EditEnviaPVenda, EditEnviaPVendaEcommerce,
                         EditEnviaNome, EditEnviaGrupo, EditEnviaPeso, EditEnviaComprimento, EditEnviaLargura, EditEnviaAltura})
        e->clear();
    MemoEnviaDescricao->clear();
}

void TFormPrincipal::ImageCancelarClick()
{
    limpaEnvio();
    emit encerrar();
}

void TFormPrincipal::RBProdSelecionadoClick()
{
    for (QWidget* w : {static_cast<QWidget*>(Label19), static_cast<QWidget*>(EdLoja), static_cast<QWidget*>(NomeLoja),
                       static_cast<QWidget*>(LBProduto)})
        w->setVisible(false);
    PanelImagem->setVisible(true);
    try {
        preencheEnvio(param2_);
    } catch (const std::exception& e) {
        registraErro(e);
    }
}

void TFormPrincipal::RBTodosProdutosClick()
{
    for (QWidget* w : {static_cast<QWidget*>(Label19), static_cast<QWidget*>(EdLoja), static_cast<QWidget*>(NomeLoja),
                       static_cast<QWidget*>(PanelImagem)})
        w->setVisible(false);
    LBProduto->setVisible(true);
    limpaEnvio();
    Image1->clear();
}

void TFormPrincipal::RBSelecionarLojaClick()
{
    for (QWidget* w : {static_cast<QWidget*>(Label19), static_cast<QWidget*>(EdLoja), static_cast<QWidget*>(NomeLoja)})
        w->setVisible(true);
}

void TFormPrincipal::EdLojaEnter()
{
    NomeLoja->clear();
}

void TFormPrincipal::EdLojaExit()
{
    const QString codigo = EdLoja->text().trimmed();
    if (codigo.isEmpty()) {
        dialogs_.warning(QStringLiteral("Código da loja não informado, VERIFIQUE!"));
        NomeLoja->clear();
        return;
    }
    try {
        ConectaLocal();
        bool ok = false;
        const int cod = codigo.toInt(&ok);
        const std::vector<Loja> lojas = ok ? dmLocal_.lojas(cod) : std::vector<Loja>{};
        lojaAtual_ = lojas.empty() ? std::nullopt : std::optional<Loja>(lojas.front());
        NomeLoja->setText(lojaAtual_ ? lojaAtual_->nome : QString());
    } catch (const std::exception& e) {
        registraErro(e);
    }
}

bool TFormPrincipal::confirmaLoja(const QString& pergunta)
{
    if (!lojaAtual_) {
        dialogs_.warning(QStringLiteral("Nenhuma loja escolhida: informe a loja em \"Selecionar loja\" da aba de envio."));
        return false;
    }
    return dialogs_.confirm(pergunta.arg(QString::number(lojaAtual_->codEmpresa) + QLatin1Char('-') + lojaAtual_->nome));
}

void TFormPrincipal::reconstroi(bool produtos)
{
    if (!confirmaLoja(produtos ? QStringLiteral("Substituir todos os produtos da loja %1 pelos do VEXA?")
                               : QStringLiteral("Substituir todas as categorias da loja %1 pelos grupos e subgrupos do VEXA?")))
        return;
    Ampulheta ampulheta;
    try {
        ConectaLocal();
        const OpcoesPublicacao opcoes = [this] {
            OpcoesPublicacao o;
            o.grupoLojaZero = CheckBoxEnviaStoreID->isChecked();
            o.produtoLojaZero = CheckBoxEnviaProdStoreID->isChecked();
            return o;
        }();
        if (produtos)
            publicacao().ReconstroiProdutos(*lojaAtual_, opcoes);
        else
            publicacao().ReconstroiCategorias(*lojaAtual_, opcoes);
    } catch (const std::exception& e) {
        registraErro(e);
        dialogs_.error(QStringLiteral("A reconstrução na loja %1 falhou: ").arg(lojaAtual_->nome) + errorMessage(e));
    }
    DesconectaLocal();
}

void TFormPrincipal::ButtonConfEnviaGrupoClick()
{
    reconstroi(false);
}

void TFormPrincipal::ButtonConfEnviaProdClick()
{
    reconstroi(true);
}

void TFormPrincipal::ButtonAcessoRestritoClick()
{
    if (AcessoRestritoCorreto(EditAcessoRestrito->text()))
        ativaAba(PageControl, TabSheetConfig);
    EditAcessoRestrito->clear();
}

void TFormPrincipal::mostraLojaConfig()
{
    const std::optional<int> loja = lojaAtual_ ? std::optional<int>(lojaAtual_->codEmpresa) : std::nullopt;
    LabelLojaConfig->setText(lojaAtual_ ? QStringLiteral("Loja: %1-%2").arg(lojaAtual_->codEmpresa).arg(lojaAtual_->nome)
                                        : QStringLiteral("Loja: nenhuma escolhida (informe a loja em \"Selecionar loja\" da aba de envio)"));
    if (lojaDoEmail_ != loja)
        EditCadEmpresaEmail->clear();
    lojaDoEmail_ = loja;
}

// The e-mail is read from the current store's own database, on a connection
// of its own: the one the order listing leaves open may be another store's.
void TFormPrincipal::TabSheetConfigShow()
{
    mostraLojaConfig();
    if (!lojaAtual_)
        return;
    Ampulheta ampulheta;
    try {
        TDMWeb loja;
        loja.conecta(BancoDaLoja(*lojaAtual_));
        const QString email = LeEmailLoja(loja);
        if (!email.isEmpty())
            EditCadEmpresaEmail->setText(email);
    } catch (const ErroWeb&) {
        // ignored: the field keeps what it holds
    }
}

void TFormPrincipal::ButtonConfEnviaEmpClick()
{
    if (lojaAtual_ && lojaDoEmail_ != lojaAtual_->codEmpresa) {
        // The store changed since the tab was shown: show its own settings first.
        TabSheetConfigShow();
        dialogs_.warning(QStringLiteral("A loja agora é %1-%2: confira o e-mail mostrado e envie de novo.")
                             .arg(lojaAtual_->codEmpresa)
                             .arg(lojaAtual_->nome));
        return;
    }
    if (!confirmaLoja(QStringLiteral("Gravar os dados da empresa nas configurações da loja %1?")))
        return;
    Ampulheta ampulheta;
    try {
        ConectaLocal();
        TDMWeb loja;
        loja.conecta(BancoDaLoja(*lojaAtual_));
        GravaConfiguracaoLoja(dmLocal_, loja, EditCadEmpresaEmail->text());
    } catch (const std::exception& e) {
        registraErro(e);
        dialogs_.error(QStringLiteral("As configurações da loja %1 não foram todas gravadas: ").arg(lojaAtual_->nome) + errorMessage(e));
    }
    DesconectaLocal();
}

void TFormPrincipal::SpeedButton1Click()
{
    EstoqueWEB->clear();
    GBEstoque->setVisible(true);
    EstoqueWEB->setText(EditEnviaEstoque->text());
    EstoqueWEB->setFocus();
}

void TFormPrincipal::BTEstClick()
{
    {
        Ampulheta ampulheta;
        try {
            ConectaLocal();
            GravaEstoqueWeb(dmLocal_, EditEnviaCodigo->text(), EstoqueWEB->text());
        } catch (const std::exception& e) {
            DesconectaLocal();
            registraErro(e);
            dialogs_.error(QStringLiteral("O estoque não foi gravado: ") + errorMessage(e));
            return;
        }
        DesconectaLocal();
    }
    EditEnviaEstoque->setText(EstoqueWEB->text());
    GBEstoque->setVisible(false);
}

void TFormPrincipal::verificaLoja(int codigo)
{
    try {
        DesconectaLocal();
        ConectaLocal();
        const std::vector<Loja> lojas = dmLocal_.lojas(codigo);
        lojaAtual_ = lojas.empty() ? std::nullopt : std::optional<Loja>(lojas.front());
        dmWeb_.Conexao_MySql(lojaAtual_, param1_, dialogs_);
    } catch (const std::exception& e) {
        registraErro(e);
    }
}

void TFormPrincipal::SpeedButton2Click()
{
    verificaLoja(2);
}

void TFormPrincipal::SpeedButton3Click()
{
    verificaLoja(3);
}

void TFormPrincipal::SBVEXAOnLineClick()
{
    OpcoesIntegrador opcoes;
    opcoes.exportar = CBExportar->isEnabled() && CBExportar->isChecked();
    opcoes.importarProduto = CBImpProduto->isEnabled() && CBImpProduto->isChecked();
    opcoes.importarVendas = CheckBox2->isEnabled() && CheckBox2->isChecked();
    TelaIntegrador tela;
    tela.loja = [this](const QString& texto) { Label15->setText(texto); };
    tela.produto = [this](const QString& texto) {
        Label34->setText(texto);
        Label34->setVisible(!texto.isEmpty());
    };
    tela.descricao = [this](const QString& texto) { LBDescricao->setText(texto); };
    tela.memo = [this](const QString& texto) { Memo2->appendPlainText(texto); };
    tela.progresso = [this](BarraIntegrador barra, int maximo, int posicao) {
        mostraProgresso(BarrasIntegrador[static_cast<int>(barra)], maximo, posicao);
    };
    std::optional<Ampulheta> ampulheta(std::in_place);
    tela.fim = [&ampulheta] { ampulheta.reset(); };
    SBVEXAOnLine->setEnabled(false);
    try {
        opcoes.loja = lojaDoCampo();
        ConectaLocal();
        Integrador(dmLocal_, dmWeb_, status_, dialogs_, tela).SBVEXAOnLine(opcoes);
    } catch (const Falha& e) {
        dialogs_.error(e.texto());
    } catch (const std::exception& e) {
        registraErro(e);
    }
    ampulheta.reset();
    // The end of the run closes VEXA's database, which commits what it read.
    DesconectaLocal();
    SBVEXAOnLine->setEnabled(true);
}

}  // namespace storelink

#include "TfrmPrincipal.h"

#include "TDM.h"
#include "TfrmStatus.h"
#include "cps.h"
#include "dialogs.h"
#include "reportdialog.h"
#include "settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace catalogfix {

using namespace platform;

namespace {

QTableView* grade(GradeModel* model, QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    return view;
}

QPushButton* botao(const QString& texto, QWidget* parent, QLayout* layout)
{
    auto* b = new QPushButton(texto, parent);
    layout->addWidget(b);
    return b;
}

// The action buttons of a tab, three to a row, so that the window fits a
// screen of 1280 x 800 whatever their texts.
QGridLayout* linhasDeBotoes()
{
    auto* layout = new QGridLayout;
    layout->setDefaultPositioning(3, Qt::Horizontal);
    return layout;
}

// Radio buttons of a search, one per text, with the index as id; the first
// one chosen.
QButtonGroup* opcoes(std::initializer_list<const char*> textos, QWidget* parent, QBoxLayout* layout)
{
    auto* grupo = new QButtonGroup(parent);
    int id = 0;
    for (const char* texto : textos) {
        auto* rb = new QRadioButton(QString::fromUtf8(texto), parent);
        grupo->addButton(rb, id++);
        layout->addWidget(rb);
    }
    grupo->button(0)->setChecked(true);
    return grupo;
}

int linhaSelecionada(QTableView* view)
{
    const QModelIndex atual = view->currentIndex();
    return atual.isValid() ? atual.row() : -1;
}

}  // namespace

QString codigoAcesso()
{
    return settings::value(QStringLiteral("catalogfix"), QStringLiteral("CodigoAcesso"));
}

TfrmPrincipal::TfrmPrincipal(TDM& dm, Dialogs& dialogs, const QString& executavel, QWidget* parent)
    : QWidget(parent), dm_(dm), dialogs_(dialogs), executavel_(executavel)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    auto* layout = new QVBoxLayout(this);

    gb_senha = new QGroupBox(this);
    auto* senha = new QHBoxLayout(gb_senha);
    senha->addWidget(new QLabel(QStringLiteral("Senha de acesso:"), gb_senha));
    MaskEdit2 = new QLineEdit(gb_senha);
    MaskEdit2->setEchoMode(QLineEdit::Password);
    MaskEdit2->setMaxLength(8);
    // Letters are typed in capitals.
    connect(MaskEdit2, &QLineEdit::textEdited, this, [this](const QString& texto) {
        const int pos = MaskEdit2->cursorPosition();
        MaskEdit2->setText(texto.toUpper());
        MaskEdit2->setCursorPosition(pos);
    });
    senha->addWidget(MaskEdit2);
    btnOk = botao(QStringLiteral("OK"), gb_senha, senha);
    btnOk->setDefault(true);
    btnOk->setAutoDefault(true);
    btnCancelar = botao(QStringLiteral("Cancelar"), gb_senha, senha);
    connect(btnOk, &QPushButton::clicked, this, &TfrmPrincipal::btnOkClick);
    connect(MaskEdit2, &QLineEdit::returnPressed, this, &TfrmPrincipal::btnOkClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmPrincipal::btnCancelarClick);
    layout->addWidget(gb_senha);

    tb_corrigir = new QTabWidget(this);
    tb_corrigir->addTab(criaAbaBarras(), QStringLiteral("Código de Barras"));
    tb_corrigir->addTab(criaAbaTributacao(), QStringLiteral("Tributação"));
    tb_corrigir->addTab(criaAbaContaCorrente(), QStringLiteral("Conta Corrente"));
    tb_corrigir->addTab(criaAbaPreco(), QStringLiteral("Ajustar Preço"));
    tb_corrigir->addTab(criaAbaEstoque(), QStringLiteral("Estoque"));
    tb_corrigir->addTab(criaAbaReceber(), QStringLiteral("Contas a Receber"));
    tb_corrigir->addTab(criaAbaGrupos(), QStringLiteral("Grupo e SubGrupo"));
    layout->addWidget(tb_corrigir, 1);

    lblBackup = new QLabel(this);
    layout->addWidget(lblBackup);

    status_ = std::make_unique<shared::StatusWindow>(shared::StatusStyle::catalogfix(), this);
    saidaPropria_ = std::make_unique<report::AskingOutput>(this);
    saida_ = saidaPropria_.get();
    jobRelatorio_ = jobDeuPorConta(report::Destination::Preview);
    connect(&backup_, &Backup::terminou, this, &TfrmPrincipal::backupTerminou);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmPrincipal::Timer1Timer);
    Timer1->start();
    Timer1Timer();
    resize(1000, 650);
    FormShow();
}

// A backup still running as the program ends is waited for, with a word in
// the status window; its end no longer reaches this window, which is going.
TfrmPrincipal::~TfrmPrincipal()
{
    disconnect(&backup_, nullptr, this, nullptr);
    backup_.aguardaFim(*status_);
}

QWidget* TfrmPrincipal::criaAbaBarras()
{
    auto* aba = new QWidget;
    auto* layout = new QVBoxLayout(aba);
    auto* opcoes = new QHBoxLayout;
    rbBarraProduto = new QRadioButton(QStringLiteral("Código de barras duplicado (Produto)"), aba);
    rbBarraTabela = new QRadioButton(QStringLiteral("Código de barras duplicado na (TB_Barra)"), aba);
    rbCodigoInterno = new QRadioButton(QStringLiteral("Código interno duplicado"), aba);
    rbDescricao = new QRadioButton(QStringLiteral("Descrição duplicada"), aba);
    for (QRadioButton* rb : {rbBarraProduto, rbBarraTabela, rbCodigoInterno, rbDescricao})
        opcoes->addWidget(rb);
    rbBarraProduto->setChecked(true);
    connect(botao(QStringLiteral("Buscar"), aba, opcoes), &QPushButton::clicked, this, &TfrmPrincipal::BuscarBarrasClick);
    layout->addLayout(opcoes);

    QBusca = new GradeModel(this);
    QBuscaBarra = new GradeModel(this);
    DBGrid1 = grade(QBusca, aba);
    DBGrid5 = grade(QBuscaBarra, aba);
    connect(DBGrid1, &QTableView::clicked, this, &TfrmPrincipal::DBGrid1CellClick);
    auto* grades = new QHBoxLayout;
    grades->addWidget(DBGrid1, 1);
    auto* detalhes = new QVBoxLayout;
    detalhes->addWidget(new QLabel(QStringLiteral("Selecionado:"), aba));
    detalhes->addWidget(DBGrid5, 1);
    grades->addLayout(detalhes, 2);
    layout->addLayout(grades, 1);

    auto* botoes = linhasDeBotoes();
    connect(botao(QStringLiteral("Limpar ou Remover selecionado"), aba, botoes), &QPushButton::clicked, this,
            &TfrmPrincipal::LimparSelecionadoClick);
    connect(botao(QStringLiteral("Excluir código de barras (tbarras) sem produtos"), aba, botoes), &QPushButton::clicked, this,
            &TfrmPrincipal::ExcluirSemProdutoClick);
    connect(botao(QStringLiteral("Excluir código de barras (tbarras) SEM GTIN"), aba, botoes), &QPushButton::clicked, this,
            &TfrmPrincipal::ExcluirSemGtinClick);
    connect(botao(QStringLiteral("Fomatar cód.barras 13 digitos (Produtos e tbarras)"), aba, botoes), &QPushButton::clicked, this,
            &TfrmPrincipal::Formatar13Click);
    connect(botao(QStringLiteral("Corrigir cód.barras duplicados"), aba, botoes), &QPushButton::clicked, this,
            &TfrmPrincipal::CorrigirDuplicadosClick);
    layout->addLayout(botoes);
    lblQtdBarras = new QLabel(aba);
    layout->addWidget(lblQtdBarras);
    return aba;
}

QWidget* TfrmPrincipal::criaAbaTributacao()
{
    auto* aba = new QWidget;
    auto* layout = new QVBoxLayout(aba);
    auto* opcoes = new QHBoxLayout;
    rbSemTributacao = new QRadioButton(QStringLiteral("Sem tributação"), aba);
    cbSitTrib = new QComboBox(aba);
    cbSitTrib->addItems({QString(), QStringLiteral("ICMS"), QStringLiteral("SUBTRIBUTARIA"), QStringLiteral("ISENTO"), QStringLiteral("DIREFIMENTO")});
    rbSemCfopDentro = new QRadioButton(QStringLiteral("Sem CFOP Dentro"), aba);
    rbSemCfopFora = new QRadioButton(QStringLiteral("Sem CFOP Fora"), aba);
    rbSemCst = new QRadioButton(QStringLiteral("Sem CST"), aba);
    rbSemCsosn = new QRadioButton(QStringLiteral("Sem CSOSN"), aba);
    rbDescricaoProduto = new QRadioButton(QStringLiteral("Descrição do produto"), aba);
    edDescricao = new QLineEdit(aba);
    opcoes->addWidget(rbSemTributacao);
    opcoes->addWidget(cbSitTrib);
    for (QRadioButton* rb : {rbSemCfopDentro, rbSemCfopFora, rbSemCst, rbSemCsosn, rbDescricaoProduto})
        opcoes->addWidget(rb);
    opcoes->addWidget(edDescricao);
    rbSemTributacao->setChecked(true);
    connect(botao(QStringLiteral("Buscar"), aba, opcoes), &QPushButton::clicked, this, &TfrmPrincipal::BuscarTributacaoClick);
    connect(edDescricao, &QLineEdit::returnPressed, this, &TfrmPrincipal::BuscarTributacaoClick);
    // Choosing the description search clears the edit and puts the cursor
    // there; leaving it clears the edit; a click in the edit chooses it.
    connect(rbDescricaoProduto, &QRadioButton::toggled, this, [this](bool marcado) {
        edDescricao->clear();
        if (marcado)
            edDescricao->setFocus();
    });
    edDescricao->installEventFilter(this);
    layout->addLayout(opcoes);

    QBusca2 = new GradeModel(this);
    DBGrid2 = grade(QBusca2, aba);
    layout->addWidget(DBGrid2, 1);
    lblQtdTributacao = new QLabel(aba);
    layout->addWidget(lblQtdTributacao);

    auto* definir = new QGroupBox(QStringLiteral("Definir tributação"), aba);
    auto* campos = new QHBoxLayout(definir);
    const auto campo = [&](const QString& rotulo, QWidget* w) {
        auto* f = new QFormLayout;
        f->setRowWrapPolicy(QFormLayout::WrapAllRows);
        f->addRow(rotulo, w);
        campos->addLayout(f);
    };
    cbTributacao = new QComboBox(definir);
    cbTributacao->addItems({QStringLiteral("ICMS"), QStringLiteral("SUBTRIBUTARIA")});
    cbTributacao->setEditable(true);
    cbTributacao->setCurrentIndex(-1);
    campo(QStringLiteral("Tributação"), cbTributacao);
    for (auto [edit, rotulo] : {std::pair{&edCfopDentro, "CFOP Dentro"}, {&edCfopFora, "CFOP Fora"}, {&edCst, "CST"},
                                {&edCsosn, "CSOSN"}, {&edSeqAliq, "Seq. Aliq."}, {&edAliquota, "Aliquota"}}) {
        *edit = new QLineEdit(definir);
        campo(QString::fromUtf8(rotulo), *edit);
    }
    dt_up = new QDateTimeEdit(definir);
    dt_up->setDisplayFormat(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    campo(QStringLiteral("Data da atualização"), dt_up);
    connect(botao(QStringLiteral("Executar"), definir, campos), &QPushButton::clicked, this, &TfrmPrincipal::ExecutarTributacaoClick);
    layout->addWidget(definir);
    // Either combo box brings in the defaults of "Tributação".
    connect(cbTributacao, &QComboBox::currentTextChanged, this, &TfrmPrincipal::AplicaPadroes);
    connect(cbSitTrib, &QComboBox::currentTextChanged, this, &TfrmPrincipal::AplicaPadroes);
    return aba;
}

QWidget* TfrmPrincipal::criaAbaContaCorrente()
{
    auto* aba = new QWidget;
    auto* layout = new QVBoxLayout(aba);
    auto* botoes = linhasDeBotoes();
    connect(botao(QStringLiteral("Buscar lanc. zerado"), aba, botoes), &QPushButton::clicked, this, &TfrmPrincipal::BuscarLancZeradoClick);
    connect(botao(QStringLiteral("Atualizar Conta Correte c/ Lançamento"), aba, botoes), &QPushButton::clicked, this,
            &TfrmPrincipal::AtualizarContaCorrenteClick);
    connect(botao(QStringLiteral("Setar estoque M = A"), aba, botoes), &QPushButton::clicked, this, &TfrmPrincipal::SetarEstoqueMAClick);
    connect(botao(QStringLiteral("Remover lançamento Velkar"), aba, botoes), &QPushButton::clicked, this,
            &TfrmPrincipal::RemoverLancamentoVelkarClick);
    layout->addLayout(botoes);
    QBusca3 = new GradeModel(this);
    DBGrid3 = grade(QBusca3, aba);
    layout->addWidget(DBGrid3, 1);
    lblQtdContaCorrente = new QLabel(aba);
    layout->addWidget(lblQtdContaCorrente);
    return aba;
}

QWidget* TfrmPrincipal::criaAbaPreco()
{
    auto* aba = new QWidget;
    auto* layout = new QVBoxLayout(aba);
    auto* linha = new QHBoxLayout;
    rgPreco = opcoes({"PCusto > PCusto [NF]", "PCusto > Pvenda [Produto]", "Sem PCusto", "Sem PVenda"}, aba, linha);
    connect(botao(QStringLiteral("Buscar"), aba, linha), &QPushButton::clicked, this, &TfrmPrincipal::BuscarPrecoClick);
    layout->addLayout(linha);
    QBusca4 = new GradeModel(this);
    DBGrid4 = grade(QBusca4, aba);
    layout->addWidget(DBGrid4, 1);
    lblQtdPreco = new QLabel(aba);
    layout->addWidget(lblQtdPreco);
    auto* botoes = linhasDeBotoes();
    connect(botao(QStringLiteral("PCusto / Contabil =  última NF-e Entrada"), aba, botoes), &QPushButton::clicked, this,
            &TfrmPrincipal::CustoUltimaEntradaClick);
    connect(botao(QStringLiteral("Setar PCusto -20% do PVenda"), aba, botoes), &QPushButton::clicked, this,
            &TfrmPrincipal::SetarCustoMenos20Click);
    connect(botao(QStringLiteral("Desativar produto com preço de venda zerado"), aba, botoes), &QPushButton::clicked, this,
            &TfrmPrincipal::DesativarSemPrecoVendaClick);
    connect(botao(QStringLiteral("Limpar promoção zerada ou em branco"), aba, botoes), &QPushButton::clicked, this,
            &TfrmPrincipal::LimparPromocaoClick);
    layout->addLayout(botoes);
    layout->addWidget(new QLabel(QStringLiteral("Erros:"), aba));
    memoErros = new QPlainTextEdit(aba);
    memoErros->setReadOnly(true);
    memoErros->setMaximumHeight(80);
    layout->addWidget(memoErros);
    return aba;
}

QWidget* TfrmPrincipal::criaAbaEstoque()
{
    auto* aba = new QWidget;
    auto* layout = new QVBoxLayout(aba);
    auto* linha = new QHBoxLayout;
    rgEstoque = opcoes({"Sem mov. estoque", "Sem mov. estoque (A)", "Sem mov. estoque (M)", "Estoque (M) negativo", "Estoque (A) negativo"},
                       aba, linha);
    connect(botao(QStringLiteral("Buscar"), aba, linha), &QPushButton::clicked, this, &TfrmPrincipal::BuscarEstoqueClick);
    layout->addLayout(linha);
    QBusca5 = new GradeModel(this);
    DBGridEstoque = grade(QBusca5, aba);
    layout->addWidget(DBGridEstoque, 1);
    lblQtdEstoque = new QLabel(aba);
    layout->addWidget(lblQtdEstoque);
    auto* botoes = linhasDeBotoes();
    connect(botao(QStringLiteral("Desativar produtos sem movimentação de estoque"), aba, botoes), &QPushButton::clicked, this,
            &TfrmPrincipal::DesativarSemMovimentoClick);
    connect(botao(QStringLiteral("Excluir produtos sem movimentação de estoque"), aba, botoes), &QPushButton::clicked, this,
            &TfrmPrincipal::ExcluirSemMovimentoClick);
    connect(botao(QStringLiteral("Desativar produto com estoque fiscal negativo"), aba, botoes), &QPushButton::clicked, this,
            &TfrmPrincipal::DesativarFiscalNegativoClick);
    connect(botao(QStringLiteral("Desativar produto com estoque médio negativo"), aba, botoes), &QPushButton::clicked, this,
            &TfrmPrincipal::DesativarMedioNegativoClick);
    layout->addLayout(botoes);
    return aba;
}

QWidget* TfrmPrincipal::criaAbaReceber()
{
    auto* aba = new QWidget;
    auto* layout = new QVBoxLayout(aba);
    layout->addWidget(new QLabel(
        QStringLiteral("Busca notas e restantes que não constam no contas a receber do cliente e permite corrigir seu lançamento."), aba));
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Data Inicial:"), aba));
    edDataInicial = new QDateEdit(QDate(2025, 1, 1), aba);
    edDataInicial->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    linha->addWidget(edDataInicial);
    ckAlimentar = new QCheckBox(QStringLiteral("Alimentar Conta a Receber"), aba);
    ckSomenteNaoEncontrados = new QCheckBox(QStringLiteral("Exibir somente não encontrados"), aba);
    linha->addWidget(ckAlimentar);
    linha->addWidget(ckSomenteNaoEncontrados);
    connect(botao(QStringLiteral("Rastreio de notas órfãm"), aba, linha), &QPushButton::clicked, this,
            &TfrmPrincipal::RastreioNotasOrfasClick);
    connect(botao(QStringLiteral("Procurar Parcelas"), aba, linha), &QPushButton::clicked, this, &TfrmPrincipal::ProcurarParcelasClick);
    layout->addLayout(linha);
    QBusca6 = new GradeModel(this);
    DBGridReceber = grade(QBusca6, aba);
    layout->addWidget(DBGridReceber, 1);
    lblQtdReceber = new QLabel(aba);
    layout->addWidget(lblQtdReceber);
    return aba;
}

QWidget* TfrmPrincipal::criaAbaGrupos()
{
    auto* aba = new QWidget;
    auto* layout = new QVBoxLayout(aba);
    auto* linha = new QHBoxLayout;
    rgGrupo = opcoes({"Grupo", "Grupo vazio", "SubGrupo", "SubGrupo vazio", "Fornecedor", "Fornecedoro vazio"}, aba, linha);
    connect(botao(QStringLiteral("Buscar"), aba, linha), &QPushButton::clicked, this, &TfrmPrincipal::BuscarGruposClick);
    layout->addLayout(linha);
    QBusca7 = new GradeModel(this);
    DBGridGrupo = grade(QBusca7, aba);
    layout->addWidget(DBGridGrupo, 1);
    lblQtdGrupo = new QLabel(aba);
    layout->addWidget(lblQtdGrupo);
    auto* botoes = linhasDeBotoes();
    connect(botao(QStringLiteral("Setar grupo e subgrupo = 1 (se vazio)"), aba, botoes), &QPushButton::clicked, this,
            &TfrmPrincipal::SetarGrupoSeVazioClick);
    connect(botao(QStringLiteral("Setar grupo e subgrupo = 1 (todos produtos)"), aba, botoes), &QPushButton::clicked, this,
            &TfrmPrincipal::SetarGrupoTodosClick);
    connect(botao(QStringLiteral("Setar fornecedo = 1  (se vazio)"), aba, botoes), &QPushButton::clicked, this,
            &TfrmPrincipal::SetarFornecedorSeVazioClick);
    connect(botao(QStringLiteral("Remover grupo e subgrupo > 1"), aba, botoes), &QPushButton::clicked, this,
            &TfrmPrincipal::RemoverGruposClick);
    layout->addLayout(botoes);
    return aba;
}

bool TfrmPrincipal::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edDescricao && event->type() == QEvent::MouseButtonPress)
        rbDescricaoProduto->setChecked(true);
    return QWidget::eventFilter(watched, event);
}

void TfrmPrincipal::FormShow()
{
    setWindowTitle(QStringLiteral("VEXA catalogfix - v ") + shared::VersaoComPontos(shared::GetVersionApp(executavel_)));
    gb_senha->show();
    tb_corrigir->hide();
    MaskEdit2->setFocus();
}

void TfrmPrincipal::btnOkClick()
{
    const QString codigo = codigoAcesso();
    // No code configured: the gate stays closed.
    if (codigo.isEmpty() || MaskEdit2->text() != codigo) {
        dialogs_.warning(QStringLiteral("Usuário não Autorizado. Verifique!"));
        MaskEdit2->setFocus();
        return;
    }
    gb_senha->hide();
    tb_corrigir->setCurrentIndex(0);
    tb_corrigir->show();
    dialogs_.error(QStringLiteral("ATENÇÃO: FAÇA BACKUP DO BANCO DE DADOS ANTES DE CONTINUAR!"));
    // An end asked while the box was open (a logout, kill) closed this
    // window and the box with it: that is no "OK", and no backup starts.
    if (!isVisible())
        return;
    iniciaBackup();
}

// The backup runs beside the window, which is not held up by it. A database
// file opened here (not through a server) is locked against every other
// program, the backup too: it is closed while the backup runs and opened
// again when the backup ends; the repairs wait for it meanwhile.
void TfrmPrincipal::iniciaBackup()
{
    const QString banco = dm_.caminhoBanco();
    if (dm_.embutido()) {
        bancoFechado_ = dm_.nomeBanco();
        dm_.desconecta();
        tb_corrigir->setEnabled(false);
    }
    if (backup_.inicia(programaBackup(), banco)) {
        lblBackup->setText(QStringLiteral("Backup em andamento..."));
        return;
    }
    reconecta();
    lblBackup->setText(QStringLiteral("Backup não realizado."));
    dialogs_.error(backup_.erro());
}

void TfrmPrincipal::reconecta()
{
    if (bancoFechado_.isEmpty())
        return;
    const QString banco = std::exchange(bancoFechado_, QString());
    if (!dm_.conecta(banco)) {
        dialogs_.error(QStringLiteral("ERRO #288# ( Não foi possível conectar ao VEXA, verifique! )"));
        return;
    }
    tb_corrigir->setEnabled(true);
}

void TfrmPrincipal::btnCancelarClick()
{
    close();
    QCoreApplication::exit(0);
}

void TfrmPrincipal::backupTerminou(bool sucesso, const QString& texto)
{
    reconecta();
    lblBackup->setText(texto);
    if (!sucesso)
        dialogs_.error(texto);
}

template <class Busca>
void TfrmPrincipal::preenche(GradeModel* model, Busca&& busca)
{
    try {
        model->setResultado(busca());
    } catch (const firebird::Error& e) {
        model->limpa();
        dialogs_.error(e.message());
    }
    atualizaContagens();
}

void TfrmPrincipal::atualizaContagens()
{
    lblQtdBarras->setText(QStringLiteral("Quantidade: ") + QString::number(QBusca->rowCount()));
    lblQtdTributacao->setText(QStringLiteral("Quantidade: ") + QString::number(QBusca2->rowCount()));
    lblQtdContaCorrente->setText(QStringLiteral("Registro(s): ") + QString::number(QBusca3->rowCount()));
    const std::pair<QLabel*, GradeModel*> quantidades[] = {
        {lblQtdPreco, QBusca4}, {lblQtdEstoque, QBusca5}, {lblQtdReceber, QBusca6}, {lblQtdGrupo, QBusca7}};
    for (const auto& [rotulo, model] : quantidades)
        rotulo->setText(QStringLiteral("Quantidade: ") + QString::number(model->rowCount()));
}

BuscaBarras TfrmPrincipal::opcaoBarras() const
{
    if (rbBarraTabela->isChecked())
        return BuscaBarras::BarraTabela;
    if (rbCodigoInterno->isChecked())
        return BuscaBarras::CodigoInterno;
    if (rbDescricao->isChecked())
        return BuscaBarras::Descricao;
    return BuscaBarras::BarraProduto;
}

void TfrmPrincipal::BuscarBarrasClick()
{
    QBuscaBarra->limpa();
    duplicadoSelecionado_.clear();
    preenche(QBusca, [&] { return buscaDuplicados(dm_, opcaoBarras()); });
}

void TfrmPrincipal::DBGrid1CellClick(const QModelIndex& index)
{
    const firebird::Row linha = QBusca->linha(index.row());
    duplicadoSelecionado_ = linha.count() > 0 ? linha.value(0).toString() : QString();
    // Errors while filling the details are not shown: the grid stays empty.
    try {
        QBuscaBarra->setResultado(buscaDetalhes(dm_, opcaoBarras(), duplicadoSelecionado_));
    } catch (const firebird::Error&) {
        QBuscaBarra->limpa();
    }
    atualizaContagens();
}

void TfrmPrincipal::LimparSelecionadoClick()
{
    if (!limparSelecionado(dm_, dialogs_, opcaoBarras(), QBuscaBarra->linha(linhaSelecionada(DBGrid5))))
        return;
    // Both grids are read again, the duplicate kept selected.
    const QString selecionado = duplicadoSelecionado_;
    const int linha = linhaSelecionada(DBGrid1);
    preenche(QBusca, [&] { return buscaDuplicados(dm_, opcaoBarras()); });
    duplicadoSelecionado_ = selecionado;
    preenche(QBuscaBarra, [&] { return buscaDetalhes(dm_, opcaoBarras(), selecionado); });
    if (linha >= 0 && linha < QBusca->rowCount())
        DBGrid1->setCurrentIndex(QBusca->index(linha, 0));
}

void TfrmPrincipal::ExcluirSemProdutoClick()
{
    if (excluirSemProduto(dm_, dialogs_))
        BuscarBarrasClick();
}

void TfrmPrincipal::ExcluirSemGtinClick()
{
    if (excluirSemGtin(dm_, dialogs_))
        BuscarBarrasClick();
}

void TfrmPrincipal::Formatar13Click()
{
    if (formatar13(dm_, dialogs_, *status_))
        BuscarBarrasClick();
}

void TfrmPrincipal::CorrigirDuplicadosClick()
{
    if (!corrigirDuplicados(dm_, dialogs_, *status_, opcaoBarras()))
        return;
    // After the fixer the list shows the barcode duplicates.
    if (opcaoBarras() != BuscaBarras::BarraTabela)
        rbBarraProduto->setChecked(true);
    BuscarBarrasClick();
}

BuscaTributacao TfrmPrincipal::opcaoTributacao() const
{
    if (rbSemCfopDentro->isChecked())
        return BuscaTributacao::SemCfopDentro;
    if (rbSemCfopFora->isChecked())
        return BuscaTributacao::SemCfopFora;
    if (rbSemCst->isChecked())
        return BuscaTributacao::SemCst;
    if (rbSemCsosn->isChecked())
        return BuscaTributacao::SemCsosn;
    if (rbDescricaoProduto->isChecked())
        return BuscaTributacao::Descricao;
    return BuscaTributacao::SemTributacao;
}

void TfrmPrincipal::BuscarTributacaoClick()
{
    const BuscaTributacao busca = opcaoTributacao();
    const QString texto = busca == BuscaTributacao::Descricao ? edDescricao->text() : cbSitTrib->currentText();
    preenche(QBusca2, [&] { return buscaTributacao(dm_, busca, texto); });
}

Tributacao TfrmPrincipal::tributacao() const
{
    return {cbTributacao->currentText(), edCfopDentro->text(), edCfopFora->text(), edCst->text(),
            edCsosn->text(),             edSeqAliq->text(),    edAliquota->text()};
}

void TfrmPrincipal::mostraTributacao(const Tributacao& t)
{
    edCfopDentro->setText(t.cfopDentro);
    edCfopFora->setText(t.cfopFora);
    edCst->setText(t.cst);
    edCsosn->setText(t.csosn);
    edSeqAliq->setText(t.seqAliq);
    edAliquota->setText(t.aliquota);
}

void TfrmPrincipal::AplicaPadroes()
{
    if (const auto padroes = padroesTributacao(cbTributacao->currentText(), tributacao()))
        mostraTributacao(*padroes);
}

void TfrmPrincipal::ExecutarTributacaoClick()
{
    if (executarTributacao(dm_, dialogs_, *status_, tributacao(), QBusca2->resultado().linhas))
        BuscarTributacaoClick();
}

void TfrmPrincipal::escolhe(QButtonGroup* grupo, int id)
{
    grupo->button(id)->setChecked(true);
}

void TfrmPrincipal::BuscarLancZeradoClick()
{
    preenche(QBusca3, [&] { return buscaLancamentosZerados(dm_); });
}

void TfrmPrincipal::AtualizarContaCorrenteClick()
{
    if (atualizarContaCorrente(dm_, dialogs_, *status_))
        BuscarLancZeradoClick();
}

void TfrmPrincipal::SetarEstoqueMAClick()
{
    if (setarEstoqueMA(dm_, dialogs_))
        BuscarLancZeradoClick();
}

void TfrmPrincipal::RemoverLancamentoVelkarClick()
{
    if (removerLancamentoVelkar(dm_, dialogs_))
        BuscarLancZeradoClick();
}

void TfrmPrincipal::BuscarPrecoClick()
{
    const auto busca = static_cast<BuscaPreco>(rgPreco->checkedId());
    preenche(QBusca4, [&] { return buscaPreco(dm_, busca); });
}

void TfrmPrincipal::CustoUltimaEntradaClick()
{
    escolhe(rgPreco, int(BuscaPreco::CustoMaiorNF));
    QStringList erros;
    const bool executou = custoUltimaEntrada(dm_, dialogs_, *status_, erros);
    for (const QString& erro : erros)
        memoErros->appendPlainText(erro);
    if (executou)
        BuscarPrecoClick();
}

void TfrmPrincipal::SetarCustoMenos20Click()
{
    escolhe(rgPreco, int(BuscaPreco::CustoMaiorVenda));
    if (setarCustoMenos20(dm_, dialogs_, *status_))
        BuscarPrecoClick();
}

void TfrmPrincipal::DesativarSemPrecoVendaClick()
{
    if (desativarSemPrecoVenda(dm_, dialogs_))
        BuscarPrecoClick();
}

void TfrmPrincipal::LimparPromocaoClick()
{
    if (limparPromocao(dm_, dialogs_))
        BuscarPrecoClick();
}

void TfrmPrincipal::BuscarEstoqueClick()
{
    const auto busca = static_cast<BuscaEstoque>(rgEstoque->checkedId());
    preenche(QBusca5, [&] { return buscaEstoque(dm_, busca); });
}

void TfrmPrincipal::DesativarSemMovimentoClick()
{
    if (desativarSemMovimento(dm_, dialogs_))
        BuscarEstoqueClick();
}

void TfrmPrincipal::ExcluirSemMovimentoClick()
{
    if (excluirSemMovimento(dm_, dialogs_))
        BuscarEstoqueClick();
}

void TfrmPrincipal::DesativarFiscalNegativoClick()
{
    if (desativarFiscalNegativo(dm_, dialogs_))
        BuscarEstoqueClick();
}

void TfrmPrincipal::DesativarMedioNegativoClick()
{
    if (desativarMedioNegativo(dm_, dialogs_))
        BuscarEstoqueClick();
}

void TfrmPrincipal::setSaidaRelatorio(report::Output* saida, const report::Job& job)
{
    saida_ = saida;
    jobRelatorio_ = job;
}

OpcoesReceber TfrmPrincipal::opcoesReceber() const
{
    return {edDataInicial->date(), ckAlimentar->isChecked(), ckSomenteNaoEncontrados->isChecked()};
}

void TfrmPrincipal::mostraRastreio(const std::optional<Rastreio>& rastreio)
{
    if (rastreio)
        QBusca6->setResultado(rastreio->lista);
    atualizaContagens();
}

void TfrmPrincipal::RastreioNotasOrfasClick()
{
    mostraRastreio(rastreioNotasOrfas(dm_, dialogs_, *status_, opcoesReceber(), *saida_, jobRelatorio_));
}

void TfrmPrincipal::ProcurarParcelasClick()
{
    mostraRastreio(procurarParcelas(dm_, dialogs_, *status_, opcoesReceber(), *saida_, jobRelatorio_));
}

void TfrmPrincipal::BuscarGruposClick()
{
    const auto busca = static_cast<BuscaGrupo>(rgGrupo->checkedId());
    preenche(QBusca7, [&] { return buscaGrupos(dm_, busca); });
}

void TfrmPrincipal::SetarGrupoSeVazioClick()
{
    if (!setarGrupoSeVazio(dm_, dialogs_))
        return;
    escolhe(rgGrupo, int(BuscaGrupo::GrupoVazio));
    BuscarGruposClick();
}

void TfrmPrincipal::SetarGrupoTodosClick()
{
    if (!setarGrupoTodos(dm_, dialogs_))
        return;
    escolhe(rgGrupo, int(BuscaGrupo::Grupo));
    BuscarGruposClick();
}

void TfrmPrincipal::SetarFornecedorSeVazioClick()
{
    if (!setarFornecedorSeVazio(dm_, dialogs_))
        return;
    escolhe(rgGrupo, int(BuscaGrupo::FornecedorVazio));
    BuscarGruposClick();
}

void TfrmPrincipal::RemoverGruposClick()
{
    if (!removerGruposAcima1(dm_, dialogs_))
        return;
    escolhe(rgGrupo, int(BuscaGrupo::Grupo));
    BuscarGruposClick();
}

void TfrmPrincipal::Timer1Timer()
{
    dt_up->setDateTime(QDateTime::currentDateTime());
}

}  // namespace catalogfix

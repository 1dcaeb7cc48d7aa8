#include "TfrmPrincipal.h"

#include "TDM.h"
#include "TfrmStatus.h"
#include "cps.h"
#include "dialogs.h"
#include "settings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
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
    for (const char* aba : {"Conta Corrente", "Ajustar Preço", "Estoque", "Contas a Receber", "Grupo e SubGrupo"})
        tb_corrigir->addTab(new QWidget(tb_corrigir), QString::fromUtf8(aba));
    layout->addWidget(tb_corrigir, 1);

    lblBackup = new QLabel(this);
    layout->addWidget(lblBackup);

    status_ = std::make_unique<shared::StatusWindow>(shared::StatusStyle::catalogfix(), this);
    connect(&backup_, &Backup::terminou, this, &TfrmPrincipal::backupTerminou);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmPrincipal::Timer1Timer);
    Timer1->start();
    Timer1Timer();
    resize(1000, 650);
    FormShow();
}

TfrmPrincipal::~TfrmPrincipal() = default;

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

    auto* botoes = new QHBoxLayout;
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
    std::vector<int> codigos;
    for (const firebird::Row& linha : QBusca2->resultado().linhas)
        codigos.push_back(linha.value(QStringLiteral("CODIGO")).toInt());
    if (executarTributacao(dm_, dialogs_, *status_, tributacao(), codigos))
        BuscarTributacaoClick();
}

void TfrmPrincipal::Timer1Timer()
{
    dt_up->setDateTime(QDateTime::currentDateTime());
}

}  // namespace catalogfix

#include "TFrManuRes.h"

#include "TDtm04.h"
#include "centre.h"
#include "conversionerror.h"
#include "dialogs.h"
#include "firebird.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fiscalbay {

using namespace platform;
using namespace shared;

namespace {

QPushButton* botao(QWidget* parent, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(QLatin1String(nome));
    return b;
}

QTableWidget* grade(QWidget* parent, const char* nome, const QStringList& titulos)
{
    auto* g = new QTableWidget(parent);
    g->setObjectName(QLatin1String(nome));
    g->setColumnCount(int(titulos.size()));
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

void maiusculas(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& t) {
        const int pos = edit->cursorPosition();
        edit->setText(t.toUpper());
        edit->setCursorPosition(pos);
    });
}

const QLocale kBrasil(QLocale::Portuguese, QLocale::Brazil);

QString dia(const QVariant& v)
{
    return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

QString dinheiro(const QVariant& v)
{
    return v.isNull() ? QString() : Currency::fromVariant(v).toString(kBrasil, 2, Currency::Rounding::HalfAwayFromZero);
}

struct Coluna {
    const char* campo;
    const char* titulo;
};
const Coluna kPainel[] = {{"DATA_MOV", "Data Mov."}, {"SEQINI", "Seq. Inicial"}, {"SEQFIN", "Seq. Final"},
                          {"NREDUCOES", "Nº Reduções"}, {"VLVENDAB", "Vr. Bruta"}, {"VLTOTGERAL", "Vr. Total"},
                          {"CRO_MOV", "Cro-Mov"}, {"COD_TERMINAL", "Terminal"}};
const Coluna kGradeReducoes[] = {{"DATA_MOV", "Data"}, {"SEQINI", "SeqIni"}, {"SEQFIN", "SeqFin"}, {"NREDUCOES", "N Reduzções"},
                                 {"VLVENDAB", "Total Bruto"}, {"VLTOTGERAL", "Total Geral"}, {"CRO_MOV", "Cro Mov"}};

bool monetario(const QString& campo)
{
    return campo.startsWith(QLatin1Char('V'));
}

QString rotuloTotalizador(int n)
{
    switch (n) {
    case 11: return QStringLiteral("Substituição:");
    case 12: return QStringLiteral("Isento:");
    case 13: return QStringLiteral("Não Incidência:");
    case 14: return QStringLiteral("Cancelado:");
    case 15: return QStringLiteral("Desconto:");
    default: return QStringLiteral("Aliq.:");
    }
}

// The reduction's fields scroll when the screen is lower than they are tall
// (a 1280 x 800 screen), never sideways.
QScrollArea* rolagem(QWidget* painel, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setWidget(painel);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setMinimumWidth(painel->sizeHint().width() + area->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    return area;
}

}  // namespace

TFrManuRes::TFrManuRes(TDtm04& dtm, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent)
    , dtm_(dtm)
    , dialogs_(dialogs)
{
    setObjectName(QStringLiteral("FrManuRes"));
    setWindowTitle(QStringLiteral("Manutenção das Reduções"));
    resize(784, 555);

    auto* paginas = new QTabWidget(this);
    auto* primeira = new QWidget(paginas);
    auto* segunda = new QWidget(paginas);
    paginas->addTab(primeira, QStringLiteral("Reduções"));
    paginas->addTab(segunda, QStringLiteral("Importados"));

    DBGrid2 = grade(primeira, "DBGrid2", {QStringLiteral("N. SERIAL ECF"), QStringLiteral("TERMINAL"), QStringLiteral("COD. TER."),
                                          QStringLiteral("COD. EMP.")});
    BTAdic = botao(primeira, "BTAdic", QStringLiteral("Adicionar terminal ( ECF )"));
    BTALT = botao(primeira, "BTALT", QStringLiteral("Alterar terminal ( ECF )"));
    MaskEdit1 = new QLineEdit(primeira);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setInputMask(QStringLiteral("99/99/9999;_"));
    BTBusca = botao(primeira, "BTBusca", QStringLiteral("Buscar"));
    QStringList titulos;
    for (const Coluna& c : kGradeReducoes)
        titulos << QString::fromUtf8(c.titulo);
    DBGrid4 = grade(primeira, "DBGrid4", titulos);
    buildTerminalGroup(primeira);
    Panel4 = buildPanel();

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(DBGrid2);
    auto* botoesTerminal = new QHBoxLayout;
    botoesTerminal->addWidget(BTAdic);
    botoesTerminal->addWidget(BTALT);
    esquerda->addLayout(botoesTerminal);
    esquerda->addWidget(GroupBox1);
    auto* buscaDia = new QHBoxLayout;
    buscaDia->addWidget(new QLabel(QStringLiteral("Informe o Dia:"), primeira));
    buscaDia->addWidget(MaskEdit1);
    buscaDia->addWidget(BTBusca);
    esquerda->addLayout(buscaDia);
    esquerda->addWidget(DBGrid4, 1);
    auto* l1 = new QHBoxLayout(primeira);
    l1->addLayout(esquerda, 1);
    l1->addWidget(rolagem(Panel4, primeira));

    DBGrid1 = grade(segunda, "DBGrid1", {});
    auto* l2 = new QVBoxLayout(segunda);
    l2->addWidget(DBGrid1, 1);
    auto* botoesBusca = new QHBoxLayout;
    const std::pair<const char*, Busca> buscas[] = {
        {"Busca 60I", Busca::Tipo60I}, {"Busca 60D", Busca::Tipo60D}, {"Busca 60R", Busca::Tipo60R}, {"Tipo75", Busca::Tipo75}};
    for (const auto& [texto, qual] : buscas) {
        auto* b = new QPushButton(QLatin1String(texto), segunda);
        connect(b, &QPushButton::clicked, this, [this, q = qual] { busca(q); });
        botoesBusca->addWidget(b);
    }
    l2->addLayout(botoesBusca);

    BTIncluir = botao(this, "BTIncluir", QStringLiteral("Incluir"));
    BTAlterar = botao(this, "BTAlterar", QStringLiteral("Alterar"));
    BTDeletar = botao(this, "BTDeletar", QStringLiteral("Deletar"));
    BTSair = botao(this, "BTSair", QStringLiteral("Sair"));
    auto* pe = new QHBoxLayout;
    for (QPushButton* b : {BTIncluir, BTAlterar, BTDeletar})
        pe->addWidget(b);
    pe->addStretch();
    pe->addWidget(BTSair);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paginas, 1);
    layout->addLayout(pe);

    connect(BTBusca, &QPushButton::clicked, this, &TFrManuRes::BTBuscaClick);
    connect(DBGrid2, &QTableWidget::itemSelectionChanged, this, &TFrManuRes::BTBuscaClick);
    connect(DBGrid4, &QTableWidget::itemSelectionChanged, this, &TFrManuRes::mostraReducao);
    connect(BTIncluir, &QPushButton::clicked, this, &TFrManuRes::BTIncluirClick);
    connect(BTAlterar, &QPushButton::clicked, this, &TFrManuRes::BTAlterarClick);
    connect(BTDeletar, &QPushButton::clicked, this, &TFrManuRes::BTDeletarClick);
    connect(BTSair, &QPushButton::clicked, this, &QDialog::accept);
    connect(BTOk, &QPushButton::clicked, this, &TFrManuRes::BTOkClick);
    connect(BTCancela, &QPushButton::clicked, this, &TFrManuRes::BTCancelaClick);
    connect(BTCalcular, &QPushButton::clicked, this, &TFrManuRes::VerificaDiferenca);
    connect(BTAdic, &QPushButton::clicked, this, &TFrManuRes::BTAdicClick);
    connect(BTALT, &QPushButton::clicked, this, &TFrManuRes::BTALTClick);
    connect(Edit1, &QLineEdit::editingFinished, this, &TFrManuRes::Edit1Exit);
    connect(btok_, &QPushButton::clicked, this, &TFrManuRes::btok_Click);
    editando(false);
    centreOnScreen(this);
}

void TFrManuRes::buildTerminalGroup(QWidget* page)
{
    GroupBox1 = new QGroupBox(page);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    const auto campo = [this](const char* nome) {
        auto* e = new QLineEdit(GroupBox1);
        e->setObjectName(QLatin1String(nome));
        return e;
    };
    Edit1 = campo("Edit1");
    Edit1->setEchoMode(QLineEdit::Password);
    maiusculas(Edit1);
    Edit2 = campo("Edit2");
    maiusculas(Edit2);
    Edit3 = campo("Edit3");
    Edit4 = campo("Edit4");
    Edit5 = campo("Edit5");
    maiusculas(Edit5);
    btok_ = botao(GroupBox1, "btok_", QStringLiteral("Ok"));
    auto* cancelar = botao(GroupBox1, "BitBtn2", QStringLiteral("Cancelar"));
    connect(cancelar, &QPushButton::clicked, GroupBox1, &QWidget::hide);
    auto* g = new QGridLayout(GroupBox1);
    const std::pair<const char*, QLineEdit*> linhas[] = {{"Senha:", Edit1}, {"N. Serial  ECF:", Edit2}, {"Nome Terminal:", Edit3},
                                                         {"Cod. Terminal:", Edit4}, {"Endereço:", Edit5}};
    int r = 0;
    for (const auto& [rotulo, edit] : linhas) {
        auto* label = new QLabel(QString::fromUtf8(rotulo), GroupBox1);
        label->setBuddy(edit);
        g->addWidget(label, r, 0);
        g->addWidget(edit, r++, 1);
    }
    g->addWidget(btok_, r, 0);
    g->addWidget(cancelar, r, 1);
    GroupBox1->hide();
}

QWidget* TFrManuRes::buildPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel4"));
    auto* g = new QGridLayout(panel);
    int r = 0;
    const auto adiciona = [&](const QString& campo, const QString& rotulo, int coluna) {
        auto* e = new QLineEdit(panel);
        e->setObjectName(campo);
        campos.insert(campo, e);
        g->addWidget(new QLabel(rotulo, panel), r, coluna);
        g->addWidget(e, r, coluna + 1);
        return e;
    };
    for (const Coluna& c : kPainel) {
        adiciona(QLatin1String(c.campo), QString::fromUtf8(c.titulo), 0);
        ++r;
    }
    for (int n = 1; n <= 15; ++n) {
        maiusculas(adiciona(QStringLiteral("T%1").arg(n), rotuloTotalizador(n), 0));
        adiciona(QStringLiteral("V%1").arg(n), QString(), 2);
        ++r;
    }
    Label7 = new QLabel(QStringLiteral("0,00"), panel);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label8 = new QLabel(QStringLiteral("0,00"), panel);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setStyleSheet(QStringLiteral("color: red"));
    g->addWidget(Label7, r, 1);
    g->addWidget(new QLabel(QStringLiteral("Diferença:"), panel), r, 2);
    g->addWidget(Label8, r++, 3);
    BTCalcular = botao(panel, "BTCalcular", QStringLiteral("Calcular"));
    BTOk = botao(panel, "BTOk", QStringLiteral("Ok"));
    BTCancela = botao(panel, "BTCancela", QStringLiteral("Cancelar"));
    g->addWidget(BTCalcular, r, 1);
    g->addWidget(BTOk, r, 2);
    g->addWidget(BTCancela, r, 3);
    return panel;
}

void TFrManuRes::leTerminais()
{
    terminais_ = leTerminaisF(dtm_);
    const QSignalBlocker bloqueio(DBGrid2);
    DBGrid2->setRowCount(0);
    for (const TerminalF& t : terminais_) {
        const int l = DBGrid2->rowCount();
        DBGrid2->insertRow(l);
        const QStringList valores{t.serie, t.nome, QString::number(t.codTerminal), QString::number(t.codEmpresa)};
        for (int c = 0; c < valores.size(); ++c)
            DBGrid2->setItem(l, c, new QTableWidgetItem(valores[c]));
    }
    if (!terminais_.isEmpty())
        DBGrid2->selectRow(0);
}

void TFrManuRes::FormShow()
{
    try {
        leTerminais();
    } catch (const firebird::Error& e) {
        dialogs_.error(e.message());
        return;
    }
    BTBuscaClick();
    MaskEdit1->setFocus();
}

std::optional<TerminalF> TFrManuRes::terminalAtual() const
{
    const int l = DBGrid2->currentRow();
    if (l < 0 || l >= terminais_.size())
        return std::nullopt;
    return terminais_[l];
}

const Campos* TFrManuRes::reducaoAtual() const
{
    const int l = DBGrid4->currentRow();
    return (l >= 0 && l < reducoes_.size()) ? &reducoes_[l] : nullptr;
}

void TFrManuRes::BTBuscaClick()
{
    Label7->setText(QStringLiteral("0,00"));
    Label8->setText(QStringLiteral("0,00"));
    reducoes_.clear();
    const std::optional<TerminalF> t = terminalAtual();
    if (t) {
        const QDate d = QDate::fromString(MaskEdit1->text(), QStringLiteral("dd/MM/yyyy"));
        try {
            reducoes_ = leReducoes(dtm_, *t, d.isValid() ? std::optional<QDate>(d) : std::nullopt);
        } catch (const firebird::Error& e) {
            dialogs_.error(e.message());
        }
    }
    const QSignalBlocker bloqueio(DBGrid4);
    DBGrid4->setRowCount(0);
    for (const Campos& r : reducoes_) {
        const int l = DBGrid4->rowCount();
        DBGrid4->insertRow(l);
        for (int c = 0; c < int(std::size(kGradeReducoes)); ++c) {
            const QString campo = QLatin1String(kGradeReducoes[c].campo);
            const QVariant v = r.value(campo);
            DBGrid4->setItem(l, c, new QTableWidgetItem(campo == QLatin1String("DATA_MOV") ? dia(v) : monetario(campo) ? dinheiro(v) : v.toString()));
        }
    }
    if (!reducoes_.isEmpty())
        DBGrid4->selectRow(0);
    mostraReducao();
}

void TFrManuRes::mostraReducao()
{
    const Campos* r = reducaoAtual();
    for (auto it = campos.begin(); it != campos.end(); ++it) {
        const QVariant v = r ? r->value(it.key()) : QVariant();
        it.value()->setText(it.key() == QLatin1String("DATA_MOV") ? dia(v)
                            : (monetario(it.key()) || it.key() == QLatin1String("VLTOTGERAL")) ? dinheiro(v)
                                                                                                : v.toString().trimmed());
    }
    VerificaDiferenca();
}

// The panel's values as columns; a number that cannot be read raises ConversionError.
Campos TFrManuRes::reducaoDoPainel() const
{
    Campos c;
    for (auto it = campos.constBegin(); it != campos.constEnd(); ++it) {
        const QString texto = it.value()->text().trimmed();
        const QString& campo = it.key();
        if (texto.isEmpty())
            c.insert(campo, QVariant());
        else if (campo == QLatin1String("DATA_MOV"))
            c.insert(campo, QDate::fromString(texto, QStringLiteral("dd/MM/yyyy")));
        else if (campo.startsWith(QLatin1Char('T')))
            c.insert(campo, texto.toUpper());
        else if (monetario(campo) || campo == QLatin1String("VLTOTGERAL"))
            c.insert(campo, Currency::fromText(texto, kBrasil).toString());
        else
            c.insert(campo, texto);
    }
    return c;
}

void TFrManuRes::VerificaDiferenca()
{
    try {
        const SomaReducao s = somaReducao(reducaoDoPainel());
        Label7->setText(textoCurto(s.soma));
        Label8->setText(textoCurto(s.diferenca));
    } catch (const ConversionError&) {
        Label8->setText(QStringLiteral("?"));
    }
}

void TFrManuRes::editando(bool sim)
{
    Panel4->setEnabled(sim);
    BTOk->setEnabled(sim);
    BTCancela->setEnabled(sim);
    DBGrid4->setEnabled(!sim);
    BTAlterar->setEnabled(!sim);
    BTSair->setEnabled(!sim);
}

void TFrManuRes::BTAlterarClick()
{
    const Campos* r = reducaoAtual();
    if (!r)
        return;
    Label8->setText(QStringLiteral("0,00"));
    editada_ = *r;
    incluindo_ = false;
    editando(true);
}

void TFrManuRes::BTIncluirClick()
{
    editada_.reset();
    incluindo_ = true;
    for (QLineEdit* e : campos)
        e->clear();
    if (const std::optional<TerminalF> t = terminalAtual())
        campos.value(QStringLiteral("COD_TERMINAL"))->setText(QString::number(t->codTerminal));
    editando(true);
    campos.value(QStringLiteral("DATA_MOV"))->setFocus();
}

void TFrManuRes::BTOkClick()
{
    VerificaDiferenca();
    const QString diferenca = Label8->text().trimmed();
    if (diferenca != QLatin1String("0") && diferenca != QLatin1String("0,00")) {
        dialogs_.information(QStringLiteral("Receita bruta diverge da soma dos analíticos\rVERIFIQUE os valores com a Redução Z"));
        return;
    }
    Campos r = reducaoDoPainel();
    // A new reduction takes the selected terminal's company and serial.
    const std::optional<TerminalF> t = terminalAtual();
    r.insert(QStringLiteral("NSERIEECF"), editada_ ? editada_->value(QStringLiteral("NSERIEECF")) : QVariant(t ? t->serie : QString()));
    r.insert(QStringLiteral("COD_EMPRESA"), editada_ ? editada_->value(QStringLiteral("COD_EMPRESA")) : QVariant(t ? t->codEmpresa : 1));
    try {
        gravaReducao(dtm_, editada_, r);
    } catch (const firebird::Error& e) {
        dialogs_.error(e.message());
        return;
    }
    editando(false);
    BTBuscaClick();
}

void TFrManuRes::BTCancelaClick()
{
    editando(false);
    mostraReducao();
}

void TFrManuRes::BTDeletarClick()
{
    const Campos* r = reducaoAtual();
    if (!r) {
        dialogs_.information(QStringLiteral("Arquivo vazio, não existe registro a ser excluído!"));
        return;
    }
    if (!dialogs_.confirm(QStringLiteral("Confirma Exclusão ?")))
        return;
    try {
        excluiReducao(dtm_, *r);
    } catch (const firebird::Error& e) {
        dialogs_.error(e.message());
        return;
    }
    BTBuscaClick();
}

void TFrManuRes::BTAdicClick()
{
    novoTerminal_ = true;
    for (QLineEdit* e : {Edit2, Edit3, Edit4, Edit5})
        e->clear();
    Edit1->clear();
    Edit1->show();
    for (QLineEdit* e : {Edit2, Edit3, Edit4})
        e->setEnabled(false);
    btok_->setEnabled(false);
    GroupBox1->show();
    Edit1->setFocus();
}

void TFrManuRes::BTALTClick()
{
    BTAdicClick();
    novoTerminal_ = false;
    if (const std::optional<TerminalF> t = terminalAtual()) {
        Edit2->setText(t->serie);
        Edit3->setText(t->nome);
        Edit4->setText(QString::number(t->codTerminal));
        Edit5->setText(t->endereco);
    }
}

void TFrManuRes::Edit1Exit()
{
    if (GroupBox1->isHidden() || Edit1->isHidden())
        return;
    if (!senhaAceita(Edit1->text())) {
        GroupBox1->hide();
        dialogs_.information(QStringLiteral("Senha não confere, VERIFIQUE!"));
        return;
    }
    for (QLineEdit* e : {Edit2, Edit3, Edit4})
        e->setEnabled(true);
    btok_->setEnabled(true);
    Edit1->hide();
    Edit2->setFocus();
}

void TFrManuRes::btok_Click()
{
    if (Edit2->text().trimmed().isEmpty() || Edit3->text().trimmed().isEmpty() || Edit4->text().trimmed().isEmpty()) {
        dialogs_.information(QStringLiteral("Campo em branco, VERIFIQUE!"));
        return;
    }
    bool numero = false;
    const int codigo = Edit4->text().trimmed().toInt(&numero);
    if (!numero) {
        dialogs_.information(QStringLiteral("valor informado errado, VERIFIQUE!"));
        return;
    }
    try {
        gravaTerminalF(dtm_, novoTerminal_ ? std::nullopt : terminalAtual(),
                       TerminalF{codigo, 1, Edit2->text().trimmed(), Edit3->text().trimmed(), Edit5->text().trimmed()});
        leTerminais();
    } catch (const firebird::Error& e) {
        dialogs_.error(e.message());
        return;
    }
    GroupBox1->hide();
}

void TFrManuRes::busca(Busca qual)
{
    const Campos* r = reducaoAtual();
    if (!r)
        return;
    Resultado resultado;
    try {
        resultado = buscaImportados(dtm_, qual, r->value(QStringLiteral("DATA_MOV")).toDate(),
                                    r->value(QStringLiteral("NSERIEECF")).toString().trimmed());
    } catch (const firebird::Error& e) {
        dialogs_.error(e.message());
        return;
    }
    DBGrid1->clear();
    DBGrid1->setColumnCount(int(resultado.colunas.size()));
    DBGrid1->setHorizontalHeaderLabels(resultado.colunas);
    DBGrid1->setRowCount(int(resultado.linhas.size()));
    for (int l = 0; l < resultado.linhas.size(); ++l)
        for (int c = 0; c < resultado.linhas[l].size(); ++c)
            DBGrid1->setItem(l, c, new QTableWidgetItem(resultado.linhas[l][c].toString()));
}

}  // namespace fiscalbay

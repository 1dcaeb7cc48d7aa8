#include "TfrmPrincipal.h"

#include "TDM.h"
#include "atualizacao.h"
#include "certstore.h"
#include "centre.h"
#include "cps.h"
#include "dialogs.h"
#include "winpath.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace certificado {

using namespace platform;

namespace {

const QString kMultiEmpresa = QStringLiteral("C:\\Program Files\\VEXA\\multiemp.db");

QLineEdit* campoSomenteLeitura(QWidget* parent)
{
    auto* campo = new QLineEdit(parent);
    campo->setReadOnly(true);
    return campo;
}

}  // namespace

TfrmPrincipal::TfrmPrincipal(TDM& dm, Dialogs& dialogs, QWidget* parent) : QWidget(parent), dm_(dm), dialogs_(dialogs)
{
    setFixedSize(864, 501);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    auto* paginas = new QTabWidget(this);
    auto* pagina = new QWidget(paginas);
    paginas->addTab(pagina, QStringLiteral("Atualizar certificado"));

    StringGrid1 = new QTableWidget(1, 5, pagina);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setFocusPolicy(Qt::NoFocus);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(StringGrid1, &QTableWidget::cellClicked, this, &TfrmPrincipal::StringGrid1Click);

    auto* grupo = new QGroupBox(QStringLiteral("Certificado Digital Selecionado"), pagina);
    edtRazaoSocial = campoSomenteLeitura(grupo);
    edtNumSerie = campoSomenteLeitura(grupo);
    DBDataValid_NSERIE = campoSomenteLeitura(grupo);
    Label140 = new QLabel(QStringLiteral("Data de validade"), grupo);
    edtSenha = new QLineEdit(grupo);
    edtSenha->setEchoMode(QLineEdit::Password);
    auto* campos = new QGridLayout(grupo);
    campos->addWidget(new QLabel(QStringLiteral("Razão social"), grupo), 0, 0);
    campos->addWidget(edtRazaoSocial, 1, 0, 1, 3);
    campos->addWidget(new QLabel(QStringLiteral("Número de série"), grupo), 2, 0);
    campos->addWidget(edtNumSerie, 3, 0);
    campos->addWidget(Label140, 2, 1);
    campos->addWidget(DBDataValid_NSERIE, 3, 1);
    campos->addWidget(new QLabel(QStringLiteral("Senha A3 (Opcional) "), grupo), 2, 2);
    campos->addWidget(edtSenha, 3, 2);

    BitBtn1 = new QPushButton(QStringLiteral("ATUALIZAR CERTIFICADO NO VEXA"), pagina);
    BitBtn2 = new QPushButton(QStringLiteral("Sair"), pagina);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmPrincipal::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmPrincipal::BitBtn2Click);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(BitBtn1);
    botoes->addStretch();
    botoes->addWidget(BitBtn2);

    auto* conteudo = new QVBoxLayout(pagina);
    conteudo->addWidget(new QLabel(QStringLiteral("Selecione o certificado que deseja utilizar na lista abaixo:"), pagina));
    conteudo->addWidget(StringGrid1, 1);
    conteudo->addWidget(grupo);
    conteudo->addLayout(botoes);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    painelCnpj = new QLabel(StatusBar1);
    painelCnpj->setFixedWidth(180);
    painelNome = new QLabel(StatusBar1);
    painelNome->setFixedWidth(500);
    StatusBar1->addWidget(painelCnpj);
    StatusBar1->addWidget(painelNome);

    auto* janela = new QVBoxLayout(this);
    janela->setContentsMargins(4, 4, 4, 0);
    janela->addWidget(paginas, 1);
    janela->addWidget(StatusBar1);
    centreOnScreen(this);
}

bool TfrmPrincipal::FormCreate(const QStringList& arguments, const QString& executablePath)
{
    setWindowTitle(QStringLiteral("VEXA Modulo Certificado Digital  v")
                   + shared::VersaoComPontos(shared::GetVersionApp(executablePath)));
    dm_.setCaminhoDados(arguments.value(0));
    if (QFileInfo::exists(winpath::toLocal(kMultiEmpresa)) && dm_.caminhoDados().isEmpty()) {
        dialogs_.error(QStringLiteral("Multiempresa habilitado!\n\nExecute o Modulo Certificado Didital dentro VEXA!"));
        return false;
    }
    if (!dm_.ConexaoVEXA()) {
        dialogs_.error(QStringLiteral("Não foi possível conectar ao Banco de Dados, verifique as configurações de "
                                      "conexão.\n\nO sistema será finalizado!"));
        QCoreApplication::processEvents();
        return false;
    }
    painelCnpj->setText(QStringLiteral("CNPJ: ") + dm_.cnpjEmpresa());
    painelNome->setText(dm_.nomeEmpresa());
    return true;
}

void TfrmPrincipal::concluirShow()
{
    const int larguras[] = {220, 250, 120, 80, 150};
    for (int coluna = 0; coluna < 5; ++coluna)
        StringGrid1->setColumnWidth(coluna, larguras[coluna]);
    StringGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Num.Série"), QStringLiteral("Razão Social"), QStringLiteral("CNPJ"), QStringLiteral("Validade"),
         QStringLiteral("Certificadora")});

    const certstore::Listing lista = certstore::read(certstore::Settings::fromInstallation());
    const QList<QStringList> linhas = linhasDaGrade(lista.certificates);
    StringGrid1->setRowCount(std::max<qsizetype>(1, linhas.size()));
    for (int linha = 0; linha < linhas.size(); ++linha) {
        for (int coluna = 0; coluna < 5; ++coluna)
            StringGrid1->setItem(linha, coluna, new QTableWidgetItem(linhas.at(linha).at(coluna)));
    }
    if (!lista.problems.isEmpty())
        dialogs_.error(lista.problems.join(QLatin1Char('\n')));
}

void TfrmPrincipal::StringGrid1Click()
{
    const int linha = std::max(0, StringGrid1->currentRow());
    const auto celula = [&](int coluna) {
        const QTableWidgetItem* item = StringGrid1->item(linha, coluna);
        return item ? item->text() : QString();
    };
    edtRazaoSocial->setText(celula(1));
    edtNumSerie->setText(celula(0));
    DBDataValid_NSERIE->setText(celula(3));
    cnpjSelecionado_ = celula(2);
    try {
        pintaValidade(vencidoEm(dataDoTexto(DBDataValid_NSERIE->text()), QDateTime::currentDateTime()));
    } catch (const std::runtime_error& e) {
        dialogs_.error(QString::fromStdString(e.what()));
    }
}

void TfrmPrincipal::pintaValidade(bool vencido)
{
    const QColor cor = vencido ? QColor(Qt::red) : QColor(Qt::black);
    QPalette campo = DBDataValid_NSERIE->palette();
    campo.setColor(QPalette::Text, cor);
    DBDataValid_NSERIE->setPalette(campo);
    QPalette rotulo = Label140->palette();
    rotulo.setColor(QPalette::WindowText, cor);
    Label140->setPalette(rotulo);
}

void TfrmPrincipal::BitBtn1Click()
{
    const Selecao selecao{edtRazaoSocial->text(), edtNumSerie->text(), DBDataValid_NSERIE->text(), cnpjSelecionado_,
                          edtSenha->text()};
    if (atualizaCertificado(dm_, dialogs_, selecao, QDateTime::currentDateTime()) == Resultado::Atualizado)
        close();
}

void TfrmPrincipal::BitBtn2Click() { close(); }

}  // namespace certificado

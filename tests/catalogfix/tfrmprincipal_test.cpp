#include "catalogfixtest.h"

#include "TfrmPrincipal.h"
#include "TfrmStatus.h"
#include "grademodel.h"
#include "signalprobe.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <pthread.h>

using namespace catalogfix;
using namespace platform;

namespace {

const QString kCodigo = "VX7Q2026";
const QString kAvisoBackup = "error: ATENÇÃO: FAÇA BACKUP DO BANCO DE DADOS ANTES DE CONTINUAR!";

// A backup program written for the test: records its arguments, one a line,
// and ends with the given exit code.
QString programa(const QString& path, int saida)
{
    writeFile(path, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\nexit %1\n").arg(saida).toUtf8());
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}

// Brazilian Portuguese as the default locale, as the programs set it, for
// the life of the object.
struct LocaleBrasileiro {
    const QLocale antes;
    LocaleBrasileiro() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    ~LocaleBrasileiro() { QLocale::setDefault(antes); }
};

// The texts a grid shows in a row, column after column, as its delegate
// writes them in the grid's locale.
QStringList textosDaLinha(const QTableView& grade, int linha)
{
    const auto* delegado = qobject_cast<QStyledItemDelegate*>(grade.itemDelegate());
    if (!delegado)
        return {};
    const QAbstractItemModel& modelo = *grade.model();
    QStringList vistos;
    for (int coluna = 0; coluna < modelo.columnCount(); ++coluna)
        vistos << delegado->displayText(modelo.data(modelo.index(linha, coluna)), grade.locale());
    return vistos;
}

}  // namespace

class TfrmPrincipalTest : public CatalogfixTest {
protected:
    void SetUp() override
    {
        CatalogfixTest::SetUp();
        installation.setSetting("catalogfix", "CodigoAcesso", kCodigo);
    }

    std::unique_ptr<TfrmPrincipal> form()
    {
        auto f = std::make_unique<TfrmPrincipal>(dm, dialogs, "/nonexistent/catalogfix");
        f->show();
        return f;
    }

    // Types the code into the access box and presses OK.
    void entra(TfrmPrincipal& f, const QString& digitado)
    {
        f.MaskEdit2->clear();
        QTest::keyClicks(f.MaskEdit2, digitado);
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }

    // Waits for the backup program to end.
    void esperaBackup(TfrmPrincipal& f)
    {
        QSignalSpy fim(&f.backup(), &Backup::terminou);
        if (f.backup().rodando()) {
            ASSERT_TRUE(fim.wait(10000));
        }
    }
};

// The programs run with Brazilian Portuguese as the default locale: a grid
// shows the codes and keys of integer columns as their digits (never
// "12.345"), and decimal amounts with a comma, their digits as stored and
// never grouped; a text column as stored, however much it looks like a
// number.
TEST_F(CatalogfixTest, GridsShowIntegerCodesAsTheirDigitsAndDecimalsWithACommaUnderTheBrazilianLocale)
{
    const LocaleBrasileiro brasileiro;
    GradeModel modelo;
    modelo.setResultado(dm.busca("SELECT CAST(12345 AS INTEGER) AS CODIGO, CAST(7891000100001 AS BIGINT) AS NREG, "
                                 "CAST(-1002 AS SMALLINT) AS SALDO, CAST(1234.5 AS DOUBLE PRECISION) AS FATOR, "
                                 "CAST(0.6 AS NUMERIC(15,4)) AS PRECO, CAST(-12345.67 AS NUMERIC(9,2)) AS SALDO2, "
                                 "CAST(NULL AS NUMERIC(15,4)) AS NADA, CAST(7 AS NUMERIC(9,0)) AS INTEIRO, "
                                 "CAST('0.6000' AS VARCHAR(10)) AS TEXTO, CAST('123.456.789-09' AS VARCHAR(14)) AS CPF "
                                 "FROM RDB$DATABASE"));
    QTableView grade;
    grade.setModel(&modelo);
    EXPECT_EQ(textosDaLinha(grade, 0),
              QStringList({"12345", "7891000100001", "-1002", "1234,5", "0,6000", "-12345,67", "", "7", "0.6000", "123.456.789-09"}));
}

TEST_F(TfrmPrincipalTest, ShowsOnlyTheAccessBoxUnderTheVersionCaption)
{
    auto f = form();
    EXPECT_EQ(f->windowTitle(), "VEXA catalogfix - v 1.0.0.0");
    EXPECT_TRUE(f->gb_senha->isVisible());
    EXPECT_FALSE(f->tb_corrigir->isVisible());
    EXPECT_EQ(f->MaskEdit2->echoMode(), QLineEdit::Password);
    QStringList abas;
    for (int i = 0; i < f->tb_corrigir->count(); ++i)
        abas << f->tb_corrigir->tabText(i);
    EXPECT_EQ(abas, QStringList({"Código de Barras", "Tributação", "Conta Corrente", "Ajustar Preço", "Estoque", "Contas a Receber",
                                 "Grupo e SubGrupo"}));
}

TEST_F(TfrmPrincipalTest, AccessGate)
{
    programa(installation.appDir() + "/BackupVEXA", 0);
    struct Case {
        const char* nome;
        QString configurado;
        QString digitado;
        bool abre;
    } cases[] = {
        {"right code", kCodigo, kCodigo, true},
        {"right code typed in lower case", kCodigo, kCodigo.toLower(), true},
        {"wrong code", kCodigo, "VX7Q2025", false},
        {"lower-case code in the settings never matches", kCodigo.toLower(), kCodigo.toLower(), false},
        {"no code configured", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        installation.setSetting("catalogfix", "CodigoAcesso", c.configurado);
        dialogs.shown.clear();
        auto f = form();
        entra(*f, c.digitado);
        EXPECT_EQ(f->MaskEdit2->text(), c.digitado.toUpper());
        EXPECT_EQ(f->tb_corrigir->isVisible(), c.abre);
        EXPECT_EQ(f->gb_senha->isVisible(), !c.abre);
        if (c.abre) {
            EXPECT_EQ(f->tb_corrigir->currentIndex(), 0);
            EXPECT_EQ(dialogs.shown, QStringList({kAvisoBackup}));
            esperaBackup(*f);
        } else {
            EXPECT_EQ(dialogs.shown, QStringList({"warning: Usuário não Autorizado. Verifique!"}));
        }
    }
}

// Past the gate, the window with any tab in front fits a 1280 x 800 screen:
// no button of a tab is cut off.
TEST_F(TfrmPrincipalTest, EveryTabFitsA1280By800Screen)
{
    programa(installation.appDir() + "/BackupVEXA", 0);
    auto f = form();
    entra(*f, kCodigo);
    esperaBackup(*f);
    ASSERT_TRUE(f->tb_corrigir->isVisible());
    for (int aba = 0; aba < f->tb_corrigir->count(); ++aba) {
        SCOPED_TRACE(f->tb_corrigir->tabText(aba).toStdString());
        f->tb_corrigir->setCurrentIndex(aba);
        QCoreApplication::processEvents();
        const QSize minimo = f->minimumSizeHint();
        EXPECT_LE(minimo.width(), 1280);
        EXPECT_LE(minimo.height(), 800);
        EXPECT_LE(f->width(), 1280);
        EXPECT_LE(f->height(), 800);
    }
}

TEST_F(TfrmPrincipalTest, BackupProgramGetsTheDatabaseAsItsOneArgument)
{
    // A database in a folder with blanks: still one argument.
    const QString banco = installation.makeDatabase("catalogo", installation.root() + "/c/VEXA DADOS/VEXA.FDB");
    installation.setConf("DADOS", "Caminho_Dados", "C:\\VEXA DADOS\\VEXA.FDB");
    ASSERT_TRUE(dm.ConexaoVEXA());
    const QString exe = programa(installation.appDir() + "/BackupVEXA", 0);
    auto f = form();
    entra(*f, kCodigo);
    esperaBackup(*f);
    EXPECT_EQ(QString::fromUtf8(readFile(exe + ".args")), banco + "\n");
    EXPECT_EQ(f->lblBackup->text(), "Backup concluído com sucesso.");
    EXPECT_EQ(dialogs.shown, QStringList({kAvisoBackup}));
}

TEST_F(TfrmPrincipalTest, BackupProgramNamedBySettingAndFailing)
{
    const QString exe = programa(installation.dir() + "/scripts/backup-falha.sh", 3);
    installation.setSetting("catalogfix", "ProgramaBackup", exe);
    auto f = form();
    entra(*f, kCodigo);
    esperaBackup(*f);
    EXPECT_EQ(QString::fromUtf8(readFile(exe + ".args")), database + "\n");
    const QString falha = "O backup falhou (código de saída 3). Faça o backup do banco de dados antes de continuar!";
    EXPECT_EQ(f->lblBackup->text(), falha);
    EXPECT_EQ(dialogs.shown, QStringList({kAvisoBackup, "error: " + falha}));
    EXPECT_TRUE(dm.conectado());
    EXPECT_TRUE(f->tb_corrigir->isEnabled());
}

TEST_F(TfrmPrincipalTest, MissingBackupProgramIsToldAtOnce)
{
    auto f = form();
    entra(*f, kCodigo);
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0], kAvisoBackup);
    EXPECT_TRUE(dialogs.shown[1].startsWith("error: O programa de backup não foi encontrado:\n" + installation.appDir() + "/BackupVEXA"))
        << dialogs.shown[1].toStdString();
    EXPECT_EQ(f->lblBackup->text(), "Backup não realizado.");
    EXPECT_FALSE(f->backup().rodando());
    // The database closed for the backup is open again for the repairs.
    EXPECT_TRUE(dm.conectado());
    EXPECT_TRUE(f->tb_corrigir->isEnabled());
}

// What an end asked while the backup box is open does (a logout, kill,
// Ctrl+C): every window closes, the box with them.
class DialogsEncerrados : public ScriptedDialogs {
public:
    void error(const QString& text) override
    {
        ScriptedDialogs::error(text);
        QApplication::closeAllWindows();
    }
};

TEST_F(TfrmPrincipalTest, AnEndWhileTheBackupBoxIsOpenStartsNoBackup)
{
    const QString exe = programa(installation.appDir() + "/BackupVEXA", 0);
    DialogsEncerrados encerrados;
    TfrmPrincipal f(dm, encerrados, "/nonexistent/catalogfix");
    f.show();
    entra(f, kCodigo);
    EXPECT_EQ(encerrados.shown, QStringList({kAvisoBackup}));
    EXPECT_FALSE(f.backup().rodando());
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(exe + ".args"));
    EXPECT_NE(f.lblBackup->text(), "Backup em andamento...");
    // The database was never closed for a backup.
    EXPECT_TRUE(dm.conectado());
}

// The text of the status window while it is shown; empty when it is not.
QString statusMostrado()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* status = qobject_cast<shared::TfrmStatus*>(w); status && status->isVisible())
            return status->lblStatus->text();
    }
    return {};
}

TEST_F(TfrmPrincipalTest, AnEndWhileTheBackupRunsWaitsForItAndSaysSo)
{
    const QString exe = installation.appDir() + "/BackupVEXA";
    writeFile(exe, "#!/bin/sh\nsleep 1\nprintf '%s\\n' \"$1\" > \"$0.args\"\n");
    QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner);
    auto f = form();
    entra(*f, kCodigo);
    ASSERT_TRUE(f->backup().rodando());
    QString visto;
    QTimer::singleShot(300, [&visto] { visto = statusMostrado(); });
    f.reset();
    EXPECT_EQ(visto, QStringLiteral(" Aguardando o fim do backup do banco de dados; o catalogfix fecha quando ele terminar."));
    EXPECT_EQ(QString::fromUtf8(readFile(exe + ".args")), database + "\n") << "the backup ran to its end";
}

// The backup program starts with SIGTERM and SIGINT as any program has them,
// though catalogfix keeps them blocked (and a shell may have left SIGINT
// ignored): a logout or Ctrl+C ends it.
TEST_F(TfrmPrincipalTest, TheBackupProgramTakesTheEndSignalsAsUsual)
{
    sigset_t fim, antes;
    sigemptyset(&fim);
    sigaddset(&fim, SIGTERM);
    sigaddset(&fim, SIGINT);
    pthread_sigmask(SIG_BLOCK, &fim, &antes);
    struct sigaction ignora {}, salvo {};
    ignora.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignora, &salvo);

    const QString sonda = signalprobe::write(installation.dir());
    const QString exe = installation.appDir() + "/BackupVEXA";
    writeFile(exe, QStringLiteral("#!/bin/bash\nexec '%1' \"$0.mascara\"\n").arg(sonda).toUtf8());
    QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner);
    auto f = form();
    entra(*f, kCodigo);
    esperaBackup(*f);
    const signalprobe::Mask mascara = signalprobe::read(exe + ".mascara");

    sigaction(SIGINT, &salvo, nullptr);
    pthread_sigmask(SIG_SETMASK, &antes, nullptr);
    EXPECT_EQ(mascara.blocked & signalprobe::endSignals(), 0ULL) << std::hex << mascara.blocked;
    EXPECT_EQ(mascara.ignored & signalprobe::endSignals(), 0ULL) << std::hex << mascara.ignored;
}

TEST_F(TfrmPrincipalTest, CancelClosesTheWindow)
{
    auto f = form();
    QTest::mouseClick(f->btnCancelar, Qt::LeftButton);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(TfrmPrincipalTest, BarcodeCountLabelCountsTheDuplicatesGrid)
{
    auto f = form();
    f->BuscarBarrasClick();
    EXPECT_EQ(f->lblQtdBarras->text(), "Quantidade: 4");
    // The row of 7891000200017 (three products).
    const QModelIndex linha = f->QBusca->index(2, 0);
    ASSERT_EQ(f->QBusca->data(linha).toString(), "7891000200017");
    f->DBGrid1CellClick(linha);
    EXPECT_EQ(f->QBuscaBarra->rowCount(), 3);
    EXPECT_EQ(f->lblQtdBarras->text(), "Quantidade: 4");

    // Removing the selected product's barcode reads both grids again.
    f->DBGrid5->setCurrentIndex(f->QBuscaBarra->index(2, 0));
    dialogs.confirmAnswers = {true};
    f->LimparSelecionadoClick();
    EXPECT_EQ(valor("SELECT CODIGOBARRA FROM PRODUTO WHERE CODIGO = 103"), "<null>");
    EXPECT_EQ(f->QBuscaBarra->rowCount(), 2);
    EXPECT_EQ(f->lblQtdBarras->text(), "Quantidade: 4");
}

// The products of a shared barcode as the window shows them: prices with a
// decimal comma and their four stored decimals, the barcode (a text column
// of digits) and the code as they are.
TEST_F(TfrmPrincipalTest, BarcodeGridShowsPricesWithACommaAndTheBarcodeAsStored)
{
    const LocaleBrasileiro brasileiro;
    auto f = form();
    f->BuscarBarrasClick();
    f->DBGrid1CellClick(f->QBusca->index(2, 0));
    ASSERT_EQ(f->QBuscaBarra->rowCount(), 3);
    const QStringList vistos = textosDaLinha(*f->DBGrid5, 0);
    const auto coluna = [&](const char* nome) { return vistos.value(f->QBuscaBarra->resultado().colunas.indexOf(nome)); };
    EXPECT_EQ(QStringList({coluna("CODIGO"), coluna("CODIGOBARRA"), coluna("DATACADASTRO"), coluna("PCUSTO"), coluna("PVENDA")}),
              QStringList({"101", "7891000200017", "02/03/2020", "9,5000", "18,9000"}));
    // What the window works with is still the stored value.
    EXPECT_EQ(f->QBuscaBarra->linha(0).value("PVENDA").toString(), "18.9000");
}

TEST_F(TfrmPrincipalTest, TaxationComboBoxesBringInTheDefaults)
{
    auto f = form();
    f->edSeqAliq->setText("07");
    f->cbTributacao->setCurrentText("ICMS");
    EXPECT_EQ(QStringList({f->edCfopDentro->text(), f->edCfopFora->text(), f->edCst->text(), f->edCsosn->text(), f->edSeqAliq->text(),
                           f->edAliquota->text()}),
              QStringList({"5102", "6102", "000", "102", "07", "18"}));
    // The search combo box applies them again over what was typed.
    f->edCfopDentro->setText("5101");
    f->cbSitTrib->setCurrentText("ISENTO");
    EXPECT_EQ(f->edCfopDentro->text(), "5102");

    f->BuscarTributacaoClick();
    EXPECT_EQ(f->QBusca2->rowCount(), 1);
    EXPECT_EQ(f->lblQtdTributacao->text(), "Quantidade: 1");

    // A click in the description edit chooses the description search;
    // Enter there searches.
    f->tb_corrigir->show();
    f->tb_corrigir->setCurrentIndex(1);
    QTest::mouseClick(f->edDescricao, Qt::LeftButton);
    EXPECT_TRUE(f->rbDescricaoProduto->isChecked());
    QTest::keyClicks(f->edDescricao, "caneta");
    QTest::keyClick(f->edDescricao, Qt::Key_Return);
    EXPECT_EQ(f->lblQtdTributacao->text(), "Quantidade: 2");
    // Leaving the option clears the edit.
    f->rbSemCst->setChecked(true);
    EXPECT_EQ(f->edDescricao->text(), "");
    EXPECT_LE(qAbs(f->dt_up->dateTime().secsTo(QDateTime::currentDateTime())), 2);
}

TEST_F(TfrmPrincipalTest, RepairTabsSearchAgainAfterTheirActionsAndCountTheirGrids)
{
    auto f = form();
    f->BuscarLancZeradoClick();
    EXPECT_EQ(f->lblQtdContaCorrente->text(), "Registro(s): 4");

    // The cost loop runs over the latest-entry search and shows it after;
    // the products it left go to "Erros:".
    f->rgPreco->button(int(BuscaPreco::SemVenda))->setChecked(true);
    dialogs.confirmAnswers = {true};
    f->CustoUltimaEntradaClick();
    EXPECT_EQ(f->rgPreco->checkedId(), int(BuscaPreco::CustoMaiorNF));
    EXPECT_EQ(f->lblQtdPreco->text(), "Quantidade: 3");
    EXPECT_EQ(f->memoErros->toPlainText().split('\n').size(), 2);

    f->rgEstoque->button(int(BuscaEstoque::NegativoA))->setChecked(true);
    f->DesativarFiscalNegativoClick();
    EXPECT_EQ(f->lblQtdEstoque->text(), "Quantidade: 1");

    // Each group button chooses the search it shows after.
    f->rgGrupo->button(int(BuscaGrupo::SubGrupo))->setChecked(true);
    dialogs.confirmAnswers = {true};
    f->SetarFornecedorSeVazioClick();
    EXPECT_EQ(f->rgGrupo->checkedId(), int(BuscaGrupo::FornecedorVazio));
    EXPECT_EQ(f->lblQtdGrupo->text(), "Quantidade: 0");

    // The receivables grid shows the rows traced; the report goes out once.
    report::RecordingOutput saida;
    f->setSaidaRelatorio(&saida, jobDeuPorConta(report::Destination::Pdf, installation.root() + "/parcelas.pdf"));
    EXPECT_EQ(f->edDataInicial->date(), QDate(2025, 1, 1));
    f->ckSomenteNaoEncontrados->setChecked(true);
    f->ProcurarParcelasClick();
    EXPECT_EQ(f->lblQtdReceber->text(), "Quantidade: 5");
    ASSERT_EQ(saida.sent.size(), 1);
    EXPECT_TRUE(pdfText(installation.root() + "/parcelas.pdf").contains("NÃO ENCONTRADO:2"));
    EXPECT_EQ(dialogs.shown.filter("confirm:").size(), 2);
}

// Not a test: drives three windows of the family on the demo installation as
// its user would, for tests/scripts/demo_test.sh, and prints what the user
// would see, one "name: value" a line ("caixa:" for each box shown). Started
// with the demo's environment (VEXA_ROOT, VEXA_SETTINGS, FIREBIRD, ...):
//
//   vexa_demo_driver consolidacao DATABASE   fiscalbay's "Importar Dados ECF" for April 2026,
//                                            "Copia Dados PDV >>", then "Relatório de Vendas"
//                                            and "Gerar Sintegra" for April (the report's dates,
//                                            the file's record types)
//   vexa_demo_driver janelas DATABASE        the size of each of fiscalbay's windows
//   vexa_demo_driver certificado DATABASE    each certificate of the list chosen and
//                                            "ATUALIZAR CERTIFICADO NO VEXA" pressed
//   vexa_demo_driver catalogfix              the access code of the settings, the backup, the
//                                            window's size, each tab's searches, "Procurar
//                                            Parcelas" fed, the barcode tab's repairs
#include "fiscalbay/TDtm04.h"
#include "fiscalbay/TFRZerarImportacao.h"
#include "fiscalbay/TFrConsPDV.h"
#include "fiscalbay/TFrManuRes.h"
#include "fiscalbay/TFrProcessTXT.h"
#include "fiscalbay/TFrSintegr.h"
#include "fiscalbay/relatoriovendas.h"
#include "fiscalbay/sintegragenerator.h"
#include "progress.h"
#include "sintegracheck.h"
#include "certificado/TDM.h"
#include "certificado/TfrmPrincipal.h"
#include "catalogfix/TDM.h"
#include "catalogfix/TfrmPrincipal.h"
#include "catalogfix/contasreceber.h"
#include "reportoutput.h"
#include "qttexts.h"
#include "scripteddialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextStream>

namespace {

QTextStream out(stdout);

// The boxes shown since the last call, one line each (line breaks as " / ").
void caixas(platform::ScriptedDialogs& dialogs)
{
    for (QString texto : dialogs.shown)
        out << "caixa: " << texto.replace(QLatin1Char('\r'), QStringLiteral(" / ")).replace(QLatin1Char('\n'), QStringLiteral(" / "))
            << '\n';
    dialogs.shown.clear();
}

// The window's size with everything it holds shown at least at its minimum.
void tamanho(QWidget& janela)
{
    QCoreApplication::processEvents();
    const QSize s = janela.size().expandedTo(janela.minimumSizeHint());
    out << "janela: " << s.width() << 'x' << s.height() << '\n';
}

int janelaConsolidacao(const QString& banco)
{
    platform::ScriptedDialogs dialogs;
    fiscalbay::TDtm04 dtm;
    dtm.DataModuleCreate({banco}, dialogs);
    fiscalbay::TFrConsPDV janela(dtm, dialogs);
    janela.show();
    tamanho(janela);
    janela.MaskEdit1->setText(QStringLiteral("01/04/2026"));
    janela.MaskEdit2->setText(QStringLiteral("30/04/2026"));
    janela.BitBtn4->click();
    caixas(dialogs);

    // "Relatório de Vendas" of April, summed up per day: the days with sales.
    const platform::report::Document relatorio = fiscalbay::relatorioVendas(
        dtm, fiscalbay::TipoRelatorio::Resumido, QDate(2026, 4, 1), QDate(2026, 4, 30), QStringLiteral("LOJA DEMONSTRACAO"));
    QStringList dias;
    for (const QString& texto : relatorio.textStrings())
        if (texto.contains(QStringLiteral("/04/2026")) && !dias.contains(texto.trimmed()))
            dias << texto.trimmed();
    out << "relatorio: " << dias.join(QStringLiteral(" | ")) << '\n';

    // Then "Gerar Sintegra" for April with the record types ticked as the
    // dialog opens (all but the inventory's).
    fiscalbay::PedidoSintegra pedido;
    pedido.dataInicial = QStringLiteral("01/04/2026");
    pedido.dataFinal = QStringLiteral("30/04/2026");
    pedido.registro60 = pedido.registro60D = pedido.registro60I = pedido.registro61 = true;
    platform::NoProgress progresso;
    const fiscalbay::ResultadoSintegra r = fiscalbay::generateSintegra(pedido, dtm, progresso, dialogs);
    caixas(dialogs);
    if (r.estado != fiscalbay::ResultadoSintegra::Estado::Concluido) {
        out << "sintegra: " << r.mensagem << '\n';
        return 0;
    }
    QByteArray arquivo;
    QString motivo;
    if (!fiscalbay::sintegracheck::leArquivo(r.caminho, arquivo, motivo)) {
        out << "sintegra: " << motivo << '\n';
        return 0;
    }
    QStringList tipos;
    for (const QByteArray& linha : arquivo.split('\n'))
        if (const QString tipo = fiscalbay::sintegracheck::tipoDaLinha(QString::fromLatin1(linha)); !tipo.isEmpty() && !tipos.contains(tipo))
            tipos << tipo;
    out << "sintegra: " << tipos.join(QLatin1Char(' ')) << '\n';
    out << "sintegracheck: "
        << fiscalbay::sintegracheck::verifica(arquivo).de(fiscalbay::sintegracheck::Gravidade::Erro).size() << " erro(s)\n";
    return 0;
}

// fiscalbay's windows as they open on the database.
int janelasFiscalbay(const QString& banco)
{
    platform::ScriptedDialogs dialogs;
    fiscalbay::TDtm04 dtm;
    dtm.DataModuleCreate({banco}, dialogs);
    platform::NoProgress progresso;
    fiscalbay::TFrSintegr sintegra(dtm, progresso);
    fiscalbay::TFrManuRes reducoes(dtm, dialogs);
    fiscalbay::TFrProcessTXT txt(dtm, dialogs);
    fiscalbay::TFRZerarImportacao zerar(dtm, dialogs);
    for (QWidget* janela : std::initializer_list<QWidget*>{&sintegra, &reducoes, &txt, &zerar}) {
        janela->show();
        tamanho(*janela);
        janela->hide();
    }
    caixas(dialogs);
    return 0;
}

int janelaCertificado(const QString& banco)
{
    platform::ScriptedDialogs dialogs;
    certificado::TDM dm(dialogs);
    certificado::TfrmPrincipal janela(dm, dialogs);
    if (!janela.FormCreate({banco}, QStringLiteral("/nonexistent/certificado"))) {
        caixas(dialogs);
        return 1;
    }
    janela.concluirShow();
    janela.show();
    tamanho(janela);
    caixas(dialogs);
    // In the list's order; a successful update closes the window, the buttons still answer.
    for (int linha = 0; linha < janela.StringGrid1->rowCount(); ++linha) {
        janela.StringGrid1->setCurrentCell(linha, 0);
        janela.StringGrid1Click();
        out << "certificado: " << janela.edtNumSerie->text() << '|' << janela.edtRazaoSocial->text() << '|'
            << janela.cnpjSelecionado() << '\n';
        dialogs.confirmAnswers = {true};
        janela.BitBtn1->click();
        caixas(dialogs);
    }
    return 0;
}

// The number of rows of a search, as its grid counts them.
void conta(const char* nome, const catalogfix::Resultado& resultado)
{
    out << "busca: " << nome << '=' << resultado.linhas.size() << '\n';
}

int janelaCatalogfix(const QString& executavel)
{
    using namespace catalogfix;
    platform::ScriptedDialogs dialogs;
    TDM dm;
    if (!dm.ConexaoVEXA()) {
        out << "caixa: sem conexão\n";
        return 1;
    }
    TfrmPrincipal janela(dm, dialogs, executavel);
    janela.show();
    janela.MaskEdit2->setText(codigoAcesso());
    QSignalSpy fim(&janela.backup(), &Backup::terminou);
    janela.btnOk->click();
    if (janela.backup().rodando())
        fim.wait(60000);
    out << "backup: " << janela.lblBackup->text() << '\n';
    caixas(dialogs);
    tamanho(janela);

    conta("barras-produto", buscaDuplicados(dm, BuscaBarras::BarraProduto));
    conta("barras-tabela", buscaDuplicados(dm, BuscaBarras::BarraTabela));
    conta("sem-cfop-dentro", buscaTributacao(dm, BuscaTributacao::SemCfopDentro, {}));
    conta("sem-cst", buscaTributacao(dm, BuscaTributacao::SemCst, {}));
    conta("custo-maior-venda", buscaPreco(dm, BuscaPreco::CustoMaiorVenda));
    conta("sem-venda", buscaPreco(dm, BuscaPreco::SemVenda));
    conta("estoque-m-negativo", buscaEstoque(dm, BuscaEstoque::NegativoM));
    conta("estoque-a-negativo", buscaEstoque(dm, BuscaEstoque::NegativoA));
    conta("grupo-vazio", buscaGrupos(dm, BuscaGrupo::GrupoVazio));

    // "Procurar Parcelas" since the start of 2026 with "Alimentar Conta a
    // Receber" ticked: what it inserted and which DAVs it left to check.
    {
        platform::NoProgress status;
        platform::report::RecordingOutput saida;
        dialogs.confirmAnswers = {true};
        const std::optional<Rastreio> r = procurarParcelas(dm, dialogs, status, {QDate(2026, 1, 1), true, false}, saida,
                                                           jobDeuPorConta(platform::report::Destination::Preview));
        if (r) {
            out << "parcelas: inseridas=" << r->inseridos.size() << " faltando=" << r->naoEncontrados << '\n';
            for (const QString& dav : r->conferir)
                out << "parcelas: conferir " << dav << '\n';
        }
    }

    // The barcode tab's repairs, each confirmed.
    for (void (TfrmPrincipal::*reparo)() : {&TfrmPrincipal::Formatar13Click, &TfrmPrincipal::ExcluirSemGtinClick,
                                            &TfrmPrincipal::ExcluirSemProdutoClick, &TfrmPrincipal::CorrigirDuplicadosClick}) {
        dialogs.confirmAnswers = {true, true};
        (janela.*reparo)();
    }
    // "Corrigir..." again with the extra barcodes' search chosen.
    janela.rbBarraTabela->setChecked(true);
    dialogs.confirmAnswers = {true, true};
    janela.CorrigirDuplicadosClick();
    caixas(dialogs);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    platform::BrazilianPortuguese portugues;
    QApplication app(argc, argv);
    portugues.apply(app);
    const QString comando = app.arguments().value(1);
    const QString banco = app.arguments().value(2);
    if (comando == QLatin1String("consolidacao"))
        return janelaConsolidacao(banco);
    if (comando == QLatin1String("janelas"))
        return janelasFiscalbay(banco);
    if (comando == QLatin1String("certificado"))
        return janelaCertificado(banco);
    if (comando == QLatin1String("catalogfix"))
        return janelaCatalogfix(app.applicationFilePath());
    out << "uso: vexa_demo_driver consolidacao|janelas|certificado BANCO | catalogfix\n";
    return 2;
}

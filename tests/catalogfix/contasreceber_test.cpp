#include "catalogfixtest.h"

#include "contasreceber.h"
#include "reportoutput.h"

using namespace catalogfix;
using namespace platform;

namespace {

const QString kPergunta = "confirm: ATENÇÃO: Esta ação não pode ser desfeita, deseja continuar?";

// The text item that ends with `fim` on a page.
std::optional<report::TextItem> terminaCom(const report::Page& page, const QString& fim)
{
    for (const report::TextItem& t : page.texts())
        if (t.text.trimmed().endsWith(fim))
            return t;
    return std::nullopt;
}

}  // namespace

class ContasReceberTest : public CatalogfixTest {
protected:
    OpcoesReceber opcoes(bool alimentar = false, bool somente = false) { return {QDate(2025, 1, 1), alimentar, somente}; }

    std::optional<Rastreio> orfas(const OpcoesReceber& o)
    {
        return rastreioNotasOrfas(dm, dialogs, status, o, saida, jobDeuPorConta(report::Destination::Pdf, pdf()));
    }
    std::optional<Rastreio> parcelas(const OpcoesReceber& o)
    {
        return procurarParcelas(dm, dialogs, status, o, saida, jobDeuPorConta(report::Destination::Pdf, pdf()));
    }
    QString pdf() { return installation.root() + "/deu_por_conta.pdf"; }

    // The receivables inserted here: the RESTANTE rows beyond the fixture's.
    QStringList inseridos()
    {
        return coluna("SELECT CONTLANC || '|' || CODCLI || '|' || NOME || '|' || COALESCE(CODFUNC, -1) || '|' || OPERACAO || '|' "
                      "|| NTITULO || '|' || DATALANC || '|' || DATAVENC || '|' || VALOR || '|' || VALORINICIAL || '|' "
                      "|| COALESCE(CONTREC_QUIT, -1) || '|' || COALESCE(NNOTA, -1) || '|' || COALESCE(NDAV, -1) || '|' "
                      "|| COALESCE(HISTORICO, '<null>') || '|' || COALESCE(BANCO, '<null>') "
                      "FROM CONTREC WHERE CONTLANC > 102 ORDER BY CONTLANC");
    }
    QString generator() { return valor("SELECT GEN_ID(CONTREC_CONTLANC_GEN, 0) FROM RDB$DATABASE"); }

    report::RecordingOutput saida;
};

TEST_F(ContasReceberTest, SettlementTraceReportsFoundAndMissingRemainders)
{
    const std::optional<Rastreio> r = orfas(opcoes());
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->lista.linhas.size(), 5u);
    EXPECT_EQ(r->encontrados, 3);
    EXPECT_EQ(r->naoEncontrados, 2);
    EXPECT_TRUE(r->inseridos.isEmpty());
    EXPECT_TRUE(inseridos().isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << "no question without inserts";
    ASSERT_EQ(saida.sent.size(), 1);
    EXPECT_EQ(saida.sent[0].job.title, "Relacao de Deu por Conta");

    const QString texto = pdfText(pdf());
    const QString hoje = QDate::currentDate().toString("dd/MM/yyyy");
    for (const QString& esperado :
         {QString("RELAÇÃO DE DEU POR CONTA"), "- " + hoje + " -", "Periodo de 01/01/2025 a " + hoje, QString("DataBaixa"),
          QString("VencRest."), QString("[ ENCONTRADO CONTAS RECEBER ]"), QString("[ ENCONTRADO NOTAS PAGAS ]"),
          QString("[ NÃO ENCONTRADO ]"), QString("MARIA DAS GRACAS OLIVEIRA"), QString("1.075,50"), QString("ENCONTRADO....:3"),
          QString("NÃO ENCONTRADO:2")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains("OLIVEIRA SANTOS")) << "names cut at 25 characters";
    EXPECT_FALSE(texto.contains("RITA")) << "settled before the start date";
    EXPECT_FALSE(texto.contains("LUCAS")) << "another operation";

    // Amounts right-aligned in ten columns: they end where the column ends.
    const report::Page& pagina = r->relatorio.pages.first();
    const auto grande = terminaCom(pagina, "1.075,50");
    const auto pequeno = terminaCom(pagina, "30,00");
    ASSERT_TRUE(grande && pequeno);
    EXPECT_NEAR(grande->rect.right(), pequeno->rect.right(), 0.01);
    EXPECT_TRUE(grande->font.bold);
}

TEST_F(ContasReceberTest, InsertsEachMissingRemainderOnceAndKeepsTheGeneratorAbove)
{
    dialogs.confirmAnswers = {true};
    const std::optional<Rastreio> r = orfas(opcoes(true));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(dialogs.shown, QStringList({kPergunta}));
    EXPECT_EQ(r->inseridos, QList<int>({103, 104}));
    EXPECT_EQ(inseridos(), QStringList({"103|12|ANA LUCIA COSTA|2|RESTANTE|RESTANTE|2025-04-01|2025-04-01|1075.5000|1075.5000|3|-1|-1||<null>",
                                        "104|13|PEDRO ALVES|1|RESTANTE|RESTANTE|2025-04-20|2025-04-20|20.0000|20.0000|5|-1|-1||<null>"}));
    EXPECT_EQ(generator(), "104");

    // The second run finds every remainder, the two of PEDRO each in its own
    // receivable, and inserts nothing.
    dialogs.confirmAnswers = {true};
    const std::optional<Rastreio> de_novo = orfas(opcoes(true));
    ASSERT_TRUE(de_novo.has_value());
    EXPECT_EQ(de_novo->encontrados, 5);
    EXPECT_EQ(de_novo->naoEncontrados, 0);
    EXPECT_EQ(inseridos().size(), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTREC WHERE CODCLI = 13"), "2");
}

TEST_F(ContasReceberTest, NoInsertsWithoutYes)
{
    dialogs.confirmAnswers = {false, false};
    EXPECT_FALSE(orfas(opcoes(true)).has_value());
    EXPECT_FALSE(parcelas(opcoes(true)).has_value());
    EXPECT_TRUE(saida.sent.isEmpty());
    EXPECT_TRUE(inseridos().isEmpty());
}

TEST_F(ContasReceberTest, TwoSettlementsOfOneCustomerAndAmountTakeOneReceivableEach)
{
    // VEXA's own receivable of the second settlement names it.
    script("INSERT INTO CONTREC (CONTLANC, CODCLI, NOME, NTITULO, DATALANC, DATAVENC, VALOR, CONTREC_QUIT) "
           "VALUES (110, 13, 'PEDRO ALVES', 'RESTANTE', '2025-03-20', '2025-04-20', 20, 5);"
           "UPDATE CONTREC SET CONTREC_QUIT = 4 WHERE CONTLANC = 101;");
    dialogs.confirmAnswers = {true};
    const std::optional<Rastreio> r = orfas(opcoes(true));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->encontrados, 4);
    EXPECT_EQ(r->naoEncontrados, 1);
    EXPECT_EQ(coluna("SELECT CODCLI FROM CONTREC WHERE CONTLANC > 110"), QStringList({"12"}));
}

TEST_F(ContasReceberTest, OnlyMissingLeavesOutTheFoundAndTheirTotal)
{
    ASSERT_TRUE(orfas(opcoes(false, true)).has_value());
    const QString texto = pdfText(pdf());
    EXPECT_TRUE(texto.contains("ANA LUCIA COSTA"));
    EXPECT_TRUE(texto.contains("NÃO ENCONTRADO:2"));
    EXPECT_FALSE(texto.contains("MARIA"));
    EXPECT_FALSE(texto.contains("[ ENCONTRADO"));
    EXPECT_FALSE(texto.contains("ENCONTRADO....:"));

    // The installment trace still prints every installment.
    ASSERT_TRUE(parcelas(opcoes(false, true)).has_value());
    const QString parcelasTexto = pdfText(pdf());
    for (const char* nome : {"CARLOS EDUARDO FERREIRA L", "BEATRIZ RAMOS", "FABIO NUNES", "GISELE PRADO"})
        EXPECT_TRUE(parcelasTexto.contains(QString::fromUtf8(nome))) << nome;
    EXPECT_FALSE(parcelasTexto.contains("ENCONTRADO....:"));
}

TEST_F(ContasReceberTest, InstallmentTraceFindsAuditPaidNotesAndReceivables)
{
    const std::optional<Rastreio> r = parcelas(opcoes());
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->lista.linhas.size(), 5u) << "cancelled, open and older DAVs left out";
    EXPECT_EQ(r->encontrados, 2) << "an audit match is not counted";
    EXPECT_EQ(r->naoEncontrados, 2);
    const QString texto = pdfText(pdf());
    for (const char* esperado : {"[ ENCONTRADO AUDITORIA ]", "[ ENCONTRADO NOTAS PAGAS ]", "[ ENCONTRADO CONTAS A RECEBER ]",
                                 "[ NÃO ENCONTRADO ]", "10:30:00", "1.250,40", "903-1/1", "ENCONTRADO....:2", "NÃO ENCONTRADO:2"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains("HELIO"));
    EXPECT_FALSE(texto.contains("IRENE"));
    EXPECT_FALSE(texto.contains("JORGE"));
}

TEST_F(ContasReceberTest, EveryInstallmentOfADavIsInsertedOnceOverTwoRuns)
{
    // The settlement trace ran first: its settlement numbers stay with it.
    ASSERT_TRUE(orfas(opcoes()).has_value());
    dialogs.confirmAnswers = {true};
    const std::optional<Rastreio> r = parcelas(opcoes(true));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->inseridos, QList<int>({103, 104}));
    EXPECT_EQ(inseridos(), QStringList({"103|20|CARLOS EDUARDO FERREIRA LIMA|3|RESTANTE|RESTANTE|2025-02-20|2025-02-20|1250.4000|1250.4000|-1|900|900||<null>",
                                        "104|20|CARLOS EDUARDO FERREIRA LIMA|3|RESTANTE|RESTANTE|2025-03-20|2025-03-20|1250.4000|1250.4000|-1|900|900||<null>"}));
    EXPECT_EQ(generator(), "104");

    dialogs.confirmAnswers = {true};
    const std::optional<Rastreio> de_novo = parcelas(opcoes(true));
    ASSERT_TRUE(de_novo.has_value());
    EXPECT_EQ(de_novo->naoEncontrados, 0);
    EXPECT_EQ(de_novo->encontrados, 4);
    EXPECT_EQ(inseridos().size(), 2);
}

TEST_F(ContasReceberTest, FailedInsertIsReportedAndTheTraceGoesOn)
{
    script("CREATE EXCEPTION CLIENTE_BLOQUEADO 'Cliente bloqueado';\n"
           "SET TERM ^ ;\n"
           "CREATE TRIGGER CONTREC_BI_TESTE FOR CONTREC ACTIVE BEFORE INSERT POSITION 1 AS BEGIN\n"
           "  IF (NEW.CODCLI = 12) THEN EXCEPTION CLIENTE_BLOQUEADO;\n"
           "END^\n"
           "SET TERM ; ^\n");
    dialogs.confirmAnswers = {true};
    const std::optional<Rastreio> r = orfas(opcoes(true));
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->falhas.size(), 1);
    EXPECT_TRUE(r->falhas[0].startsWith("Quitação 3: ")) << r->falhas[0].toStdString();
    EXPECT_EQ(coluna("SELECT CODCLI FROM CONTREC WHERE CONTLANC > 102"), QStringList({"13"}));
    // The generator follows the committed keys; the key drawn for the failed
    // insert is a gap.
    EXPECT_EQ(generator(), valor("SELECT MAX(CONTLANC) FROM CONTREC"));
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.shown[1].startsWith("warning: Não foi possível lançar no contas a receber:\nQuitação 3: "));
}

TEST_F(ContasReceberTest, PageBreaksAfterLine63WithTheHeaderRepeated)
{
    // Twenty missing remainders of three lines each: nineteen fill lines 7
    // to 63 of the first page.
    QString linhas = "DELETE FROM CONTREC_QUIT;";
    for (int i = 1; i <= 20; ++i)
        linhas += QStringLiteral("INSERT INTO CONTREC_QUIT (NREG, DATABAIXA, OPERACAO, CODCLI, NOMECLI, VRRESTANTE, DATARESTANTE) "
                                 "VALUES (%1, '2025-05-01', 'D', 50, 'CLIENTE %2', 10, '2025-06-01');")
                      .arg(i)
                      .arg(i, 2, 10, QLatin1Char('0'));
    script(linhas);
    const std::optional<Rastreio> r = orfas(opcoes());
    ASSERT_TRUE(r.has_value());
    const QList<report::Page>& paginas = r->relatorio.pages;
    ASSERT_EQ(paginas.size(), 2);
    const QSizeF celula = report::TextReport(paginaDeuPorConta()).cellSize();
    const double topo = paginaDeuPorConta().page.margins.top();
    const auto linha = [&](const report::TextItem& t) { return qRound((t.rect.top() - topo) / celula.height()) + 1; };
    int ultima = 0;
    for (const report::TextItem& t : paginas[0].texts())
        ultima = qMax(ultima, linha(t));
    EXPECT_EQ(ultima, 63);
    EXPECT_TRUE(paginas[0].findText("CLIENTE 19").has_value());
    EXPECT_FALSE(paginas[0].findText("CLIENTE 20").has_value());
    ASSERT_TRUE(paginas[1].findText("RELAÇÃO DE DEU POR CONTA").has_value());
    const auto vinte = paginas[1].findText("CLIENTE 20");
    ASSERT_TRUE(vinte.has_value());
    EXPECT_EQ(linha(*vinte), 7);
    EXPECT_EQ(linha(*paginas[1].findText("RELAÇÃO DE DEU POR CONTA")), 2);
}

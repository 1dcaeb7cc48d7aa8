#include "catalogfixtest.h"

#include "contasreceber.h"
#include "reportoutput.h"

#include <QProcess>

#include <functional>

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

// The rows of a DAV against its installments, amounts as stored, due dates
// where they tell equal amounts apart.
TEST(DecisaoDavTest, RowsAgainstInstallments)
{
    const auto v = [](const char* texto, const QDate& vencimento = {}) {
        return Lancamento{shared::Currency::fromText(QString::fromLatin1(texto)), vencimento};
    };
    const auto dia = [](int mes) { return QDate(2025, mes, 10); };
    const struct {
        const char* nome;
        std::vector<Lancamento> linhas;
        std::vector<Lancamento> parcelas;
        std::vector<int> esperado;
        bool conferir;
    } casos[] = {
        {"no row: all missing", {}, {v("33.3333"), v("33.3333"), v("33.3333")}, {-1, -1, -1}, false},
        {"three of 33,3333 found as stored", {v("33.3333"), v("33.3333"), v("33.3333")}, {v("33.3333"), v("33.3333"), v("33.3333")},
         {0, 1, 2}, false},
        {"renegotiated amount: as many rows, none missing", {v("100"), v("60")}, {v("100"), v("100")}, {0, 1}, false},
        {"own amount first, then the rows left", {v("20"), v("50")}, {v("50"), v("70")}, {1, 0}, false},
        {"more rows than installments", {v("50"), v("20"), v("30")}, {v("30"), v("50")}, {2, 0}, false},
        {"fewer rows: only equal amounts found", {v("33.3333")}, {v("33.3333"), v("33.3333"), v("33.3333")}, {0, -1, -1}, true},
        {"fewer rows: two decimals are not the amount stored", {v("33.33")}, {v("33.3333"), v("33.3333")}, {-1, -1}, true},
        {"fewer rows: the last due date missing", {v("100", dia(2)), v("100", dia(3))},
         {v("100", dia(2)), v("100", dia(3)), v("100", dia(4))}, {0, 1, -1}, true},
        {"fewer rows: the middle due date missing", {v("100", dia(2)), v("100", dia(4))},
         {v("100", dia(2)), v("100", dia(3)), v("100", dia(4))}, {0, -1, 1}, true},
        {"a row of its due date but another amount is not its own", {v("90", dia(3)), v("100", dia(5))},
         {v("100", dia(3)), v("90", dia(4))}, {1, 0}, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const DecisaoDav d = decideDav(c.linhas, c.parcelas);
        EXPECT_EQ(d.linhaDaParcela, c.esperado);
        EXPECT_EQ(d.conferir, c.conferir);
        EXPECT_EQ(d.linhas, static_cast<int>(c.linhas.size()));
    }
}

// Each DAV decided before any of its installments is inserted: a second run
// inserts nothing, a renegotiated due date or amount inserts nothing, and a
// DAV with fewer rows than installments gets only what no row matches and
// is listed for a person to check.
TEST_F(ContasReceberTest, InstallmentsAreDecidedPerDavAndInsertedOnceOverTwoRuns)
{
    script("INSERT INTO MOV (NUMERO, STATUS, CODC, NOMECLI, CODFUNC, CONDPGTP, DATAMOV) VALUES (950, 'FECHADO', 30, 'TRES PARCELAS', 3, 'A PRAZO', '2025-05-01');"
           "INSERT INTO MOV (NUMERO, STATUS, CODC, NOMECLI, CODFUNC, CONDPGTP, DATAMOV) VALUES (951, 'FECHADO', 31, 'UMA LANCADA', 3, 'A PRAZO', '2025-05-01');"
           "INSERT INTO MOV (NUMERO, STATUS, CODC, NOMECLI, CODFUNC, CONDPGTP, DATAMOV) VALUES (952, 'FECHADO', 32, 'RENEGOCIADA', 3, 'A PRAZO', '2025-05-01');"
           "INSERT INTO MOV (NUMERO, STATUS, CODC, NOMECLI, CODFUNC, CONDPGTP, DATAMOV) VALUES (953, 'FECHADO', 33, 'UMA PAGA', 3, 'A PRAZO', '2025-05-01');"
           "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (20, 950, '2025-06-01', 33.3333);"
           "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (21, 950, '2025-07-01', 33.3333);"
           "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (22, 950, '2025-08-01', 33.3333);"
           "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (23, 951, '2025-06-01', 33.3333);"
           "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (24, 951, '2025-07-01', 33.3333);"
           "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (25, 951, '2025-08-01', 33.3333);"
           "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (26, 952, '2025-06-01', 100);"
           "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (27, 952, '2025-07-01', 100);"
           "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (28, 953, '2025-06-01', 50);"
           "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (29, 953, '2025-07-01', 50);"
           // VEXA's own rows: one installment of 951; both of 952, one due
           // later than agreed, the other partly paid; 953 one paid, one owed.
           "INSERT INTO CONTREC (CONTLANC, CODCLI, NOME, NNOTA, NDAV, NTITULO, DATALANC, DATAVENC, VALOR) VALUES (120, 31, 'UMA LANCADA', 951, 951, '951-1/3', '2025-05-01', '2025-06-01', 33.3333);"
           "INSERT INTO CONTREC (CONTLANC, CODCLI, NOME, NNOTA, NDAV, NTITULO, DATALANC, DATAVENC, VALOR) VALUES (121, 32, 'RENEGOCIADA', 952, 952, '952-1/2', '2025-05-01', '2025-09-15', 100);"
           "INSERT INTO CONTREC (CONTLANC, CODCLI, NOME, NNOTA, NDAV, NTITULO, DATALANC, DATAVENC, VALOR) VALUES (122, 32, 'RENEGOCIADA', 952, 952, '952-2/2', '2025-05-01', '2025-07-01', 60);"
           "INSERT INTO CONTREC (CONTLANC, CODCLI, NOME, NNOTA, NDAV, NTITULO, DATALANC, DATAVENC, VALOR) VALUES (123, 33, 'UMA PAGA', 953, 953, '953-2/2', '2025-05-01', '2025-07-01', 50);"
           "INSERT INTO NOTAS_PG (CONTLANC, CODCLI, NOME, NNOTA, NTITULO, DATALANC, DATAVENC, VALOR) VALUES (302, 33, 'UMA PAGA', 953, '953-1/2', '2025-05-01', '2025-06-01', 50);");
    const auto porDav = [&] {
        QStringList contagem;
        for (int dav : {900, 950, 951, 952, 953})
            contagem << QStringLiteral("%1:%2").arg(dav).arg(valor("SELECT COUNT(*) FROM CONTREC WHERE NNOTA = :D", {{"D", dav}}));
        return contagem;
    };
    const QStringList depois = {"900:2", "950:3", "951:3", "952:2", "953:1"};

    dialogs.confirmAnswers = {true};
    const std::optional<Rastreio> r = parcelas(opcoes(true));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(porDav(), depois);
    EXPECT_EQ(r->conferir, QStringList({"951"}));
    EXPECT_EQ(coluna("SELECT VALOR FROM CONTREC WHERE NNOTA = 950"), QStringList({"33.3333", "33.3333", "33.3333"}));
    EXPECT_EQ(coluna("SELECT DATAVENC FROM CONTREC WHERE NNOTA = 951 AND CONTLANC <> 120 ORDER BY DATAVENC"),
              QStringList({"2025-07-01", "2025-08-01"}));
    const QString texto = pdfText(pdf());
    EXPECT_TRUE(texto.contains("CONFERIR DAV..:951")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("[ CONFERIR: DAV com 1 lançamento(s) para 3 parcela(s) ]")) << texto.toStdString();

    dialogs.confirmAnswers = {true};
    const std::optional<Rastreio> de_novo = parcelas(opcoes(true));
    ASSERT_TRUE(de_novo.has_value());
    EXPECT_EQ(porDav(), depois);
    EXPECT_TRUE(de_novo->inseridos.isEmpty());
    EXPECT_EQ(de_novo->naoEncontrados, 0);
    EXPECT_TRUE(de_novo->conferir.isEmpty());
}

// A remainder of 33,3350 is compared as stored: the second run finds the
// receivable the first inserted, and still finds it by the settlement's
// number once the customer has paid part of it.
TEST_F(ContasReceberTest, SettlementFindsTheReceivableInsertedForIt)
{
    script("INSERT INTO CONTREC_QUIT (NREG, DATABAIXA, OPERACAO, CODCLI, NOMECLI, TOTALNOTAS, VRRESTANTE, DATARESTANTE, CODFUNC) "
           "VALUES (8, '2025-05-10', 'D', 16, 'CLIENTE QUEBRADO', 100, 33.335, '2025-06-10', 1);");
    dialogs.confirmAnswers = {true};
    ASSERT_TRUE(orfas(opcoes(true)).has_value());
    EXPECT_EQ(coluna("SELECT VALOR || '|' || CONTREC_QUIT FROM CONTREC WHERE CODCLI = 16"), QStringList({"33.3350|8"}));

    for (const char* pagamento : {"", "UPDATE CONTREC SET VALOR = 13.335 WHERE CODCLI = 16;"}) {
        SCOPED_TRACE(pagamento);
        if (*pagamento)
            script(pagamento);
        dialogs.confirmAnswers = {true};
        const std::optional<Rastreio> r = orfas(opcoes(true));
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->naoEncontrados, 0);
        EXPECT_TRUE(r->inseridos.isEmpty());
        EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTREC WHERE CODCLI = 16"), "1");
    }
}

// A generator that cannot be set after an insert is reported with the key
// inserted; the trace goes on.
TEST_F(ContasReceberTest, GeneratorNotSetIsReported)
{
    script("SET TERM ^ ;\n"
           "ALTER TRIGGER CONTREC_BI AS BEGIN END^\n"
           "SET TERM ; ^\n"
           "DROP GENERATOR CONTREC_CONTLANC_GEN;\n"
           "INSERT INTO TAB_AUXILIAR (NREG, TITULO, SEQUENCIA, VAL_RETORNO) VALUES (50, 'NUM_CONTREC', 102, '102');\n");
    dialogs.confirmAnswers = {true};
    const std::optional<Rastreio> r = orfas(opcoes(true));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->inseridos, QList<int>({103, 104}));
    ASSERT_EQ(r->falhas.size(), 2);
    EXPECT_TRUE(r->falhas[0].startsWith("Quitação 3: lançado com CONTLANC 103, mas o gerador CONTREC_CONTLANC_GEN não foi ajustado: "))
        << r->falhas[0].toStdString();
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.shown[1].startsWith("warning: Não foi possível lançar no contas a receber:\nQuitação 3: lançado com CONTLANC 103"));
}

namespace {

// Runs a piece of work when the trace shows a given status: another station
// acting in the middle of a trace.
class ProgressoComEstacao : public platform::Progress {
public:
    QString quando;
    std::function<void()> estacao;
    void status(const QString& text) override
    {
        if (text == quando && estacao)
            estacao();
    }
};

}  // namespace

// VEXA inserting a receivable from another process, with a key drawn from
// CONTREC's generator, between two inserts of the trace: the generator
// already stands at the first insert's key, so the keys never meet.
TEST_F(ContasReceberTest, ReceivableOfAnotherStationBetweenTwoInsertsTakesItsOwnKey)
{
    if (testFirebirdServer().isEmpty())
        GTEST_SKIP() << "VEXA_TEST_FB_SERVER not set: the test command starts the server";
    const QString servidor = "127.0.0.1:" + database;
    ASSERT_TRUE(dm.conecta(servidor)) << dm.ultimoErro().toStdString();

    ProgressoComEstacao progresso;
    progresso.quando = "Aguarde, processando dados... 2";  // the second installment of DAV 900
    int saida_isql = -1;
    QString erro_isql;
    progresso.estacao = [&] {
        QProcess isql;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("ISC_USER", "SYSDBA");
        ambiente.insert("ISC_PASSWORD", qEnvironmentVariable("VEXA_TEST_DBA_PASSWORD"));
        isql.setProcessEnvironment(ambiente);
        isql.setProcessChannelMode(QProcess::MergedChannels);
        isql.start("isql-fb", {"-b", "-q", servidor});
        isql.write("INSERT INTO CONTREC (CONTLANC, CODCLI, NOME, NTITULO, VALOR) "
                   "VALUES (GEN_ID(CONTREC_CONTLANC_GEN, 1), 99, 'BALCAO', 'VEXA', 10);\nCOMMIT;\nQUIT;\n");
        isql.closeWriteChannel();
        isql.waitForFinished(60000);
        saida_isql = isql.exitStatus() == QProcess::NormalExit ? isql.exitCode() : -1;
        erro_isql = QString::fromLocal8Bit(isql.readAll());
    };
    dialogs.confirmAnswers = {true};
    const std::optional<Rastreio> r =
        procurarParcelas(dm, dialogs, progresso, opcoes(true), saida, jobDeuPorConta(report::Destination::Pdf, pdf()));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(saida_isql, 0) << erro_isql.toStdString();
    EXPECT_TRUE(r->falhas.isEmpty()) << r->falhas.join('\n').toStdString();
    EXPECT_EQ(r->inseridos, QList<int>({103, 105}));
    EXPECT_EQ(coluna("SELECT CODCLI FROM CONTREC WHERE CONTLANC > 102 ORDER BY CONTLANC"), QStringList({"20", "99", "20"}));
    EXPECT_EQ(generator(), "105");
}

// DAV 960: three installments of 100,00 due 10/02, 10/03 and 10/04/2025, of
// which VEXA has some receivables. Whatever the start date, the DAV's
// installments of every date are weighed against its receivables; only a
// missing one due on or after the start date is reported and inserted, once.
struct CasoDav960 {
    const char* nome;
    QDate inicio;
    std::vector<int> lancados;   // months of the receivables VEXA has
    QStringList inseridos;       // due dates of those inserted
};

class ProcurarParcelasDesde : public ContasReceberTest, public ::testing::WithParamInterface<CasoDav960> {};

TEST_P(ProcurarParcelasDesde, InsertsTheMissingInstallmentOnceWhateverTheStartDate)
{
    const CasoDav960& c = GetParam();
    QString linhas = "DELETE FROM PARCELAS;"
                     "INSERT INTO MOV (NUMERO, STATUS, CODC, NOMECLI, CODFUNC, CONDPGTP, DATAMOV) VALUES (960, 'FECHADO', 40, 'TRES MESES', 3, 'A PRAZO', '2025-01-10');";
    for (int mes : {2, 3, 4})
        linhas += QStringLiteral("INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (%1, 960, '2025-%2-10', 100);").arg(30 + mes).arg(mes, 2, 10, QLatin1Char('0'));
    for (int mes : c.lancados)
        linhas += QStringLiteral("INSERT INTO CONTREC (CONTLANC, CODCLI, NOME, NNOTA, NDAV, NTITULO, DATALANC, DATAVENC, VALOR) "
                                 "VALUES (%1, 40, 'TRES MESES', 960, 960, '960-%2/3', '2025-01-10', '2025-%3-10', 100);")
                      .arg(130 + mes).arg(mes - 1).arg(mes, 2, 10, QLatin1Char('0'));
    script(linhas);
    const auto vencimentos = [&] { return coluna("SELECT DATAVENC FROM CONTREC WHERE NNOTA = 960 AND NTITULO = 'RESTANTE' ORDER BY DATAVENC"); };
    const OpcoesReceber desde{c.inicio, true, false};

    dialogs.confirmAnswers = {true};
    const std::optional<Rastreio> r = parcelas(desde);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(vencimentos(), c.inseridos);
    EXPECT_EQ(r->inseridos.size(), c.inseridos.size());
    EXPECT_EQ(r->naoEncontrados, c.inseridos.size());
    EXPECT_EQ(r->conferir, QStringList({"960"}));

    dialogs.confirmAnswers = {true};
    const std::optional<Rastreio> de_novo = parcelas(desde);
    ASSERT_TRUE(de_novo.has_value());
    EXPECT_TRUE(de_novo->inseridos.isEmpty());
    EXPECT_EQ(de_novo->naoEncontrados, 0);
    EXPECT_EQ(vencimentos(), c.inseridos);
}

INSTANTIATE_TEST_SUITE_P(
    Dav960, ProcurarParcelasDesde,
    ::testing::Values(CasoDav960{"FromAprilTheAprilOneMissing", QDate(2025, 4, 1), {2, 3}, {"2025-04-10"}},
                      CasoDav960{"FromJanuaryTheAprilOneMissing", QDate(2025, 1, 1), {2, 3}, {"2025-04-10"}},
                      CasoDav960{"FromAprilTheMarchOneMissingBeforeTheStart", QDate(2025, 4, 1), {2, 4}, {}},
                      CasoDav960{"FromJanuaryTheMarchOneMissing", QDate(2025, 1, 1), {2, 4}, {"2025-03-10"}}),
    [](const ::testing::TestParamInfo<CasoDav960>& info) { return std::string(info.param.nome); });

#include "catalogfixtest.h"

#include "contasreceber.h"
#include "reportoutput.h"

#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <array>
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
    // "Procurar Parcelas" from 01/01/2025 with "Alimentar", answered Yes.
    std::optional<Rastreio> alimentaParcelas()
    {
        dialogs.confirmAnswers = {true};
        return parcelas({QDate(2025, 1, 1), true, false});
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

// Only a DAV without any row that carries its number gets its installments
// inserted (once over two runs); a DAV with rows gets nothing, whatever
// they are: fewer than its installments, renegotiated, or all of them. An
// installment no row stands for is reported, and its DAV listed for a
// person to check.
TEST_F(ContasReceberTest, OnlyADavWithoutRowsGetsItsInstallmentsInsertedOnce)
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
    const QStringList depois = {"900:2", "950:3", "951:1", "952:2", "953:1"};

    dialogs.confirmAnswers = {true};
    const std::optional<Rastreio> r = parcelas(opcoes(true));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(porDav(), depois);
    EXPECT_EQ(r->inseridos.size(), 5) << "900 and 950 only";
    // 900: 2 and 950: 3 inserted; 951: 2 and 952: 2 without a row of their
    // own; the audit row of 901 is not counted.
    EXPECT_EQ(r->naoEncontrados, 9);
    EXPECT_EQ(r->conferir, QStringList({"951", "952"}));
    EXPECT_EQ(coluna("SELECT VALOR || '|' || DATAVENC || '|' || NDAV FROM CONTREC WHERE NNOTA = 950 ORDER BY DATAVENC"),
              QStringList({"33.3333|2025-06-01|950", "33.3333|2025-07-01|950", "33.3333|2025-08-01|950"}));
    const QString texto = pdfText(pdf());
    EXPECT_TRUE(texto.contains("CONFERIR DAV..:951, 952")) << texto.toStdString();
    EXPECT_EQ(texto.count("[ CONFERIR À MÃO: a DAV tem outros lançamentos (1) ]"), 2) << texto.toStdString();
    EXPECT_EQ(texto.count("[ CONFERIR À MÃO: a DAV tem outros lançamentos (2) ]"), 2) << texto.toStdString();

    // The second run finds the rows the first inserted; the DAVs with rows
    // of their own are reported as before.
    dialogs.confirmAnswers = {true};
    const std::optional<Rastreio> de_novo = parcelas(opcoes(true));
    ASSERT_TRUE(de_novo.has_value());
    EXPECT_EQ(porDav(), depois);
    EXPECT_TRUE(de_novo->inseridos.isEmpty());
    EXPECT_EQ(de_novo->naoEncontrados, 4);
    EXPECT_EQ(de_novo->conferir, QStringList({"951", "952"}));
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

// A DAV whose receivables or paid notes do not plainly stand for each of
// its installments (the same amount and due date): an installment missing,
// renegotiated, merged with another or partly paid look alike, so nothing is
// inserted; each installment without a row of its own is reported with a
// line asking for the DAV to be checked by hand, and the DAV is listed at
// the end. Installments of 100,00 due on the 10th; a second run does the
// same.
struct Lancado {
    const char* tabela;  // "CONTREC" or "NOTAS_PG"
    const char* valor;
    const char* vencimento;
};

struct CasoDav {
    const char* nome;
    int dav;
    std::vector<int> meses;        // of the DAV's installments, in 2025
    std::vector<Lancado> lancados;  // the rows VEXA has that carry the DAV's number
    QDate inicio;
    int naoEncontradas;
    int encontradas;
};

void PrintTo(const CasoDav& c, std::ostream* os)
{
    *os << c.nome;
}

class ProcurarParcelasComLancamentos : public ContasReceberTest, public ::testing::WithParamInterface<CasoDav> {};

TEST_P(ProcurarParcelasComLancamentos, NothingIsInsertedAndTheDavIsReported)
{
    const CasoDav& c = GetParam();
    QString linhas = QStringLiteral("DELETE FROM PARCELAS;"
                                    "INSERT INTO MOV (NUMERO, STATUS, CODC, NOMECLI, CODFUNC, CONDPGTP, DATAMOV) "
                                    "VALUES (%1, 'FECHADO', 40, 'CLIENTE A PRAZO', 3, 'A PRAZO', '2024-12-10');")
                         .arg(c.dav);
    for (int mes : c.meses)
        linhas += QStringLiteral("INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (%1, %2, '2025-%3-10', 100);")
                      .arg(c.dav * 100 + mes)
                      .arg(c.dav)
                      .arg(mes, 2, 10, QLatin1Char('0'));
    int contlanc = 500;
    for (const Lancado& l : c.lancados)
        linhas += QStringLiteral("INSERT INTO %1 (CONTLANC, CODCLI, NOME, NNOTA, NTITULO, DATALANC, DATAVENC, VALOR) "
                                 "VALUES (%2, 40, 'CLIENTE A PRAZO', %3, 'PARCELA', '2024-12-10', '%4', %5);")
                      .arg(QLatin1String(l.tabela))
                      .arg(++contlanc)
                      .arg(c.dav)
                      .arg(QLatin1String(l.vencimento), QLatin1String(l.valor));
    script(linhas);
    const QString lancamentos = valor("SELECT COUNT(*) FROM CONTREC");
    const QString aConferir = QStringLiteral("[ CONFERIR À MÃO: a DAV tem outros lançamentos (%1) ]").arg(c.lancados.size());

    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        dialogs.confirmAnswers = {true};
        const std::optional<Rastreio> r = parcelas({c.inicio, true, false});
        ASSERT_TRUE(r.has_value());
        EXPECT_TRUE(r->inseridos.isEmpty());
        EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTREC"), lancamentos);
        EXPECT_EQ(r->naoEncontrados, c.naoEncontradas);
        EXPECT_EQ(r->encontrados, c.encontradas);
        EXPECT_EQ(r->conferir, QStringList({QString::number(c.dav)}));
        const QString texto = pdfText(pdf());
        EXPECT_EQ(texto.count(aConferir), c.naoEncontradas) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("CONFERIR DAV..:%1").arg(c.dav))) << texto.toStdString();
    }
}

// DAV 970: four installments due 10/01 to 10/04; DAV 960: three, due 10/02
// to 10/04.
INSTANTIATE_TEST_SUITE_P(
    DavComLancamentos, ProcurarParcelasComLancamentos,
    ::testing::Values(
        CasoDav{"JanuaryMissingAndAprilRenegotiatedToMay", 970, {1, 2, 3, 4},
                {{"CONTREC", "100", "2025-02-10"}, {"CONTREC", "100", "2025-03-10"}, {"CONTREC", "100", "2025-05-10"}},
                QDate(2025, 4, 1), 1, 0},
        CasoDav{"JanuaryMissingAndVexasDatesADayOff", 970, {1, 2, 3, 4},
                {{"CONTREC", "100", "2025-02-11"}, {"CONTREC", "100", "2025-03-11"}, {"CONTREC", "100", "2025-05-11"}},
                QDate(2025, 1, 1), 4, 0},
        CasoDav{"MarchRenegotiatedOntoAprilAndPaidFromJanuary", 970, {3, 4}, {{"NOTAS_PG", "100", "2025-04-10"}},
                QDate(2025, 1, 1), 1, 1},
        CasoDav{"MarchRenegotiatedOntoAprilAndPaidFromApril", 970, {3, 4}, {{"NOTAS_PG", "100", "2025-04-10"}},
                QDate(2025, 4, 1), 0, 1},
        CasoDav{"FebruaryPartlyPaidAndAprilMissing", 970, {1, 2, 3, 4},
                {{"CONTREC", "100", "2025-01-10"}, {"CONTREC", "60", "2025-02-10"}, {"CONTREC", "100", "2025-03-10"}},
                QDate(2025, 1, 1), 2, 2},
        CasoDav{"FebruaryPartlyPaidWithItsNoteAndAprilMissing", 970, {1, 2, 3, 4},
                {{"CONTREC", "100", "2025-01-10"}, {"CONTREC", "60", "2025-02-10"}, {"NOTAS_PG", "40", "2025-02-10"},
                 {"CONTREC", "100", "2025-03-10"}},
                QDate(2025, 4, 1), 1, 0},
        CasoDav{"MarchPaidAndStillReceivableAndAprilMissing", 970, {1, 2, 3, 4},
                {{"CONTREC", "100", "2025-01-10"}, {"CONTREC", "100", "2025-02-10"}, {"NOTAS_PG", "100", "2025-03-10"},
                 {"CONTREC", "100", "2025-03-10"}},
                QDate(2025, 1, 1), 1, 3},
        CasoDav{"FebruaryAndMarchMerged", 970, {1, 2, 3, 4},
                {{"CONTREC", "100", "2025-01-10"}, {"CONTREC", "210", "2025-02-10"}, {"CONTREC", "100", "2025-04-10"}},
                QDate(2025, 1, 1), 2, 2},
        CasoDav{"Dav960FromAprilTheAprilOneMissing", 960, {2, 3, 4},
                {{"CONTREC", "100", "2025-02-10"}, {"CONTREC", "100", "2025-03-10"}}, QDate(2025, 4, 1), 1, 0},
        CasoDav{"Dav960FromJanuaryTheAprilOneMissing", 960, {2, 3, 4},
                {{"CONTREC", "100", "2025-02-10"}, {"CONTREC", "100", "2025-03-10"}}, QDate(2025, 1, 1), 1, 2},
        CasoDav{"Dav960FromAprilTheMarchOneMissingBeforeTheStart", 960, {2, 3, 4},
                {{"CONTREC", "100", "2025-02-10"}, {"CONTREC", "100", "2025-04-10"}}, QDate(2025, 4, 1), 0, 1},
        CasoDav{"Dav960FromJanuaryTheMarchOneMissing", 960, {2, 3, 4},
                {{"CONTREC", "100", "2025-02-10"}, {"CONTREC", "100", "2025-04-10"}}, QDate(2025, 1, 1), 1, 2}),
    [](const ::testing::TestParamInfo<CasoDav>& info) { return std::string(info.param.nome); });

// A DAV without any row gets its installments since the start date inserted,
// each carrying the DAV's number and its due date; the next run finds them
// and inserts nothing. The installment before the start date is left alone,
// and the DAV, its rows now leaving it uncovered, is listed to check.
TEST_F(ContasReceberTest, ADavWithoutRowsIsInsertedOnceFromTheStartDate)
{
    script("DELETE FROM PARCELAS;"
           "INSERT INTO MOV (NUMERO, STATUS, CODC, NOMECLI, CODFUNC, CONDPGTP, DATAMOV) VALUES (960, 'FECHADO', 40, 'TRES MESES', 3, 'A PRAZO', '2025-01-10');"
           "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (32, 960, '2025-02-10', 100);"
           "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (33, 960, '2025-03-10', 100);"
           "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (34, 960, '2025-04-10', 100);");
    const OpcoesReceber desde{QDate(2025, 3, 1), true, false};
    const auto inseridas = [&] {
        return coluna("SELECT DATAVENC || '|' || VALOR || '|' || NDAV FROM CONTREC WHERE NNOTA = 960 ORDER BY DATAVENC");
    };
    dialogs.confirmAnswers = {true};
    const std::optional<Rastreio> r = parcelas(desde);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->naoEncontrados, 2);
    EXPECT_TRUE(r->conferir.isEmpty());
    const QStringList esperadas = {"2025-03-10|100.0000|960", "2025-04-10|100.0000|960"};
    EXPECT_EQ(inseridas(), esperadas);

    dialogs.confirmAnswers = {true};
    const std::optional<Rastreio> de_novo = parcelas(desde);
    ASSERT_TRUE(de_novo.has_value());
    EXPECT_TRUE(de_novo->inseridos.isEmpty());
    EXPECT_EQ(de_novo->naoEncontrados, 0);
    EXPECT_EQ(de_novo->encontrados, 2);
    EXPECT_EQ(de_novo->conferir, QStringList({"960"}));
    EXPECT_EQ(inseridas(), esperadas);
}

// The edges of a DAV's rows, DAV 980 with "Alimentar" ticked, two runs: a
// receivable that carries the DAV's number only in ndav (its nnota the
// invoice's) is a row of the DAV; an amount a cent off or with more
// decimals, or one row for two installments alike, covers no more than it
// plainly shows, and nothing is inserted; an audit row alone keeps the DAV
// out; a start date on a due date takes that installment. The second run
// inserts nothing.
struct BordaDav {
    const char* nome;
    const char* linhas;  // the DAV's installments and rows
    QDate inicio;
    int inseridas;  // by the first run
    int naoEncontradas;
    int encontradas;
    QStringList conferir;
};

void PrintTo(const BordaDav& c, std::ostream* os)
{
    *os << c.nome;
}

class ProcurarParcelasNasBordas : public ContasReceberTest, public ::testing::WithParamInterface<BordaDav> {};

TEST_P(ProcurarParcelasNasBordas, InsertsOnlyForADavWithoutRowsAndOnce)
{
    const BordaDav& c = GetParam();
    script(QStringLiteral("DELETE FROM PARCELAS;"
                          "INSERT INTO MOV (NUMERO, STATUS, CODC, NOMECLI, CODFUNC, CONDPGTP, DATAMOV) "
                          "VALUES (980, 'FECHADO', 40, 'CLIENTE A PRAZO', 3, 'A PRAZO', '2025-01-10');")
           + QString::fromUtf8(c.linhas));
    const auto daDav = [&] { return valor("SELECT COUNT(*) FROM CONTREC WHERE NNOTA = 980 OR NDAV = 980").toInt(); };
    const int antes = daDav();
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        dialogs.confirmAnswers = {true};
        const std::optional<Rastreio> r = parcelas({c.inicio, true, false});
        ASSERT_TRUE(r.has_value());
        EXPECT_TRUE(r->falhas.isEmpty()) << r->falhas.join('\n').toStdString();
        EXPECT_EQ(r->inseridos.size(), vez == 1 ? c.inseridas : 0);
        EXPECT_EQ(daDav(), antes + c.inseridas);
        if (vez == 1) {
            EXPECT_EQ(r->naoEncontrados, c.naoEncontradas);
            EXPECT_EQ(r->encontrados, c.encontradas);
            EXPECT_EQ(r->conferir, c.conferir);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bordas, ProcurarParcelasNasBordas,
    ::testing::Values(
        BordaDav{"ReceivableWithTheDavOnlyInNdav",
                 "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (90, 980, '2025-03-10', 100);"
                 "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (91, 980, '2025-04-10', 100);"
                 "INSERT INTO CONTREC (CONTLANC, CODCLI, NOME, NNOTA, NDAV, NTITULO, DATALANC, DATAVENC, VALOR) "
                 "VALUES (600, 40, 'CLIENTE A PRAZO', 55123, 980, 'NF 55123', '2025-01-10', '2025-03-10', 100);",
                 QDate(2025, 1, 1), 0, 1, 1, {"980"}},
        BordaDav{"AmountACentOff",
                 "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (90, 980, '2025-03-10', 100);"
                 "INSERT INTO CONTREC (CONTLANC, CODCLI, NOME, NNOTA, NTITULO, DATALANC, DATAVENC, VALOR) "
                 "VALUES (600, 40, 'CLIENTE A PRAZO', 980, '980-1/1', '2025-01-10', '2025-03-10', 100.01);",
                 QDate(2025, 1, 1), 0, 1, 0, {"980"}},
        BordaDav{"AmountWithMoreDecimals",
                 "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (90, 980, '2025-03-10', 100);"
                 "INSERT INTO CONTREC (CONTLANC, CODCLI, NOME, NNOTA, NTITULO, DATALANC, DATAVENC, VALOR) "
                 "VALUES (600, 40, 'CLIENTE A PRAZO', 980, '980-1/1', '2025-01-10', '2025-03-10', 100.0049);",
                 QDate(2025, 1, 1), 0, 1, 0, {"980"}},
        BordaDav{"TwoInstallmentsAlikeAndOneRow",
                 "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (90, 980, '2025-03-10', 100);"
                 "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (91, 980, '2025-03-10', 100);"
                 "INSERT INTO CONTREC (CONTLANC, CODCLI, NOME, NNOTA, NTITULO, DATALANC, DATAVENC, VALOR) "
                 "VALUES (600, 40, 'CLIENTE A PRAZO', 980, '980-1/2', '2025-01-10', '2025-03-10', 100);",
                 QDate(2025, 1, 1), 0, 1, 1, {"980"}},
        BordaDav{"OnlyAnAuditRow",
                 "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (90, 980, '2025-03-10', 100);"
                 "INSERT INTO AUDITO (NREQ, NNOTA, ORIGEM, NOMECLI, DATA, HORA, VALOR, NTITULO) "
                 "VALUES (50, 980, 'CONTAS A RECEBER', 'CLIENTE A PRAZO', '2025-03-10', '10:30:00', 100, '980-1/1');",
                 QDate(2025, 1, 1), 0, 0, 0, {}},
        BordaDav{"StartDateOnADueDate",
                 "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (89, 980, '2025-02-10', 100);"
                 "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (90, 980, '2025-03-10', 100);"
                 "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (91, 980, '2025-04-10', 100);",
                 QDate(2025, 3, 10), 2, 2, 0, {}}),
    [](const ::testing::TestParamInfo<BordaDav>& info) { return std::string(info.param.nome); });

// A DAV whose MOV row another program holds for longer than the lock
// time-out: its installments are reported as the row in use, and nothing is
// inserted.
TEST_F(ContasReceberTest, ADavHeldByAnotherProgramIsReportedInUseAndNothingInserted)
{
    firebird::Attachment outro;
    outro.open(database);
    firebird::Transaction segura(outro, firebird::kShortWrite);
    segura.exec("UPDATE MOV SET NOMECLI = NOMECLI WHERE NUMERO = 900");

    dialogs.confirmAnswers = {true};
    const std::optional<Rastreio> r = parcelas(opcoes(true));
    segura.rollback();
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->inseridos.isEmpty());
    EXPECT_TRUE(inseridos().isEmpty());
    ASSERT_EQ(r->falhas.size(), 2) << r->falhas.join('\n').toStdString();
    for (const QString& falha : r->falhas)
        EXPECT_TRUE(falha.contains("da DAV 900: Registro em uso por outro usuário (tabela MOV)")) << falha.toStdString();
}

// Whether the process has ended, waiting up to `ms` for it.
bool termina(QProcess& p, int ms)
{
    return p.state() == QProcess::NotRunning || p.waitForFinished(ms);
}

// Two stations (two catalogfix processes, through the test Firebird server)
// running "Procurar Parcelas" with "Alimentar" at once: both read DAV 900
// without rows, and both come to insert its installments while another
// program holds the DAV's row and the counters; once it lets go, one station
// inserts them and the other, with the turn, finds them and inserts nothing,
// telling so.
TEST_F(ContasReceberTest, TwoStationsInsertTheInstallmentsOfADavOnce)
{
    const QString servidor = testFirebirdServer();
    if (servidor.isEmpty())
        GTEST_SKIP() << "VEXA_TEST_FB_SERVER not set: the test command starts the server";
    script("INSERT INTO TAB_AUXILIAR (NREG, TITULO, SEQUENCIA, VAL_RETORNO) VALUES (50, 'NUM_CONTREC', 102, '102');");
    const QString banco = "127.0.0.1:" + database;
    ASSERT_TRUE(dm.conecta(banco)) << dm.ultimoErro().toStdString();

    firebird::Attachment outro;
    outro.open(banco);
    firebird::Transaction segura(outro, firebird::kShortWrite);
    segura.exec("UPDATE MOV SET NOMECLI = NOMECLI WHERE NUMERO = 900");
    segura.exec("UPDATE TAB_AUXILIAR SET SEQUENCIA = SEQUENCIA");

    const QString inicio = installation.root() + "/inicio";
    std::array<QProcess, 2> estacoes;
    for (QProcess& p : estacoes) {
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(CATALOGFIX_PROCURA_PATH), {banco, inicio, "01/01/2025"});
        ASSERT_TRUE(p.waitForStarted());
    }
    writeFile(inicio, QByteArray());
    // Both waiting for a row the other program holds, past their reading of
    // the DAV's rows (or both done).
    const auto esperando = [&] {
        return valor("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                     "AND (MON$SQL_TEXT CONTAINING 'WITH LOCK' OR MON$SQL_TEXT CONTAINING 'TAB_AUXILIAR')").toInt();
    };
    const auto terminaram = [&] {
        return std::all_of(estacoes.begin(), estacoes.end(), [](QProcess& p) { return termina(p, 0); });
    };
    while (esperando() < 2 && !terminaram())
        QThread::msleep(5);
    segura.rollback();

    std::array<QStringList, 2> saidas;
    for (size_t i = 0; i < estacoes.size(); ++i) {
        ASSERT_TRUE(termina(estacoes[i], 120000));
        saidas[i] = QString::fromUtf8(estacoes[i].readAll()).split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(estacoes[i].exitCode(), 0) << saidas[i].join('\n').toStdString();
    }
    EXPECT_EQ(coluna("SELECT DATAVENC || '|' || VALOR FROM CONTREC WHERE NNOTA = 900 ORDER BY DATAVENC"),
              QStringList({"2025-02-20|1250.4000", "2025-03-20|1250.4000"}));
    // One station inserted both, the other none and said why.
    const auto inseriu = [](const QStringList& saida) { return saida.filter(QRegularExpression("^inserido ")).size(); };
    std::array<int, 2> inseridas = {static_cast<int>(inseriu(saidas[0])), static_cast<int>(inseriu(saidas[1]))};
    std::sort(inseridas.begin(), inseridas.end());
    EXPECT_EQ(inseridas, (std::array<int, 2>{0, 2})) << saidas[0].join('\n').toStdString() << "\n--\n"
                                                       << saidas[1].join('\n').toStdString();
    const QStringList& segunda = inseriu(saidas[0]) == 0 ? saidas[0] : saidas[1];
    EXPECT_EQ(segunda.filter("mudou ou ganhou outros lançamentos").size(), 2) << segunda.join('\n').toStdString();
    EXPECT_TRUE(segunda.contains("conferir 900")) << segunda.join('\n').toStdString();
}

// DAV 986 of customer 40, two installments of 100,00 due 10/03 and 10/04,
// and rows that carry its number but are another customer's, or rows of its
// customer under another number. "Alimentar" ticked, two runs. Another
// customer's receivable or paid note (an invoice that shares the DAV's
// number) never makes an installment found nor stops an insert; an audit
// entry of its number under another name, or a row of its customer of an
// installment's amount and due date under another number (the invoice the
// DAV became), holds the whole DAV back: nothing is inserted, each
// installment is reported with what was seen, and the DAV listed to check.
// A DAV that got its installments is found on the second run.
struct CasoNumero {
    const char* nome;
    QString linhas;
    int inseridas;          // by the first run: 2 or 0
    int naoEncontradas;     // of the first run
    int encontradas;        // of the first run
    QStringList conferir;   // of the first run
    QString visto;          // a text of the report
    int vezesVisto;         // how many times it is printed, on each run
};

void PrintTo(const CasoNumero& c, std::ostream* os)
{
    *os << c.nome;
}

// DAV 986 of customer 40, closed, with its installments of 100,00 due 10/03
// and 10/04/2025, and no other installment.
const QString kDav986 = "DELETE FROM PARCELAS;"
                        "INSERT INTO MOV (NUMERO, STATUS, CODC, NOMECLI, CODFUNC, CONDPGTP, DATAMOV) "
                        "VALUES (986, 'FECHADO', 40, 'CLIENTE A PRAZO', 3, 'A PRAZO', '2025-02-10');"
                        "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (90, 986, '2025-03-10', 100);"
                        "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (91, 986, '2025-04-10', 100);";

class ProcurarParcelasDoNumero : public ContasReceberTest, public ::testing::WithParamInterface<CasoNumero> {};

TEST_P(ProcurarParcelasDoNumero, TheRowsOfItsNumberAndOfItsCustomer)
{
    const CasoNumero& c = GetParam();
    script(kDav986 + c.linhas);
    const auto daDav = [&] {
        return coluna("SELECT DATAVENC || '|' || VALOR || '|' || CODCLI FROM CONTREC WHERE NDAV = 986 AND NTITULO = 'RESTANTE' "
                      "ORDER BY DATAVENC");
    };
    const QStringList esperadas = c.inseridas ? QStringList{"2025-03-10|100.0000|40", "2025-04-10|100.0000|40"} : QStringList{};
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        const std::optional<Rastreio> r = alimentaParcelas();
        ASSERT_TRUE(r.has_value());
        EXPECT_TRUE(r->falhas.isEmpty()) << r->falhas.join('\n').toStdString();
        EXPECT_EQ(daDav(), esperadas);
        const QString texto = pdfText(pdf());
        EXPECT_EQ(texto.count(c.visto), c.vezesVisto) << texto.toStdString();
        if (vez == 1 || !c.inseridas) {
            EXPECT_EQ(r->inseridos.size(), vez == 1 ? c.inseridas : 0);
            EXPECT_EQ(r->naoEncontrados, c.naoEncontradas);
            EXPECT_EQ(r->encontrados, c.encontradas);
            EXPECT_EQ(r->conferir, c.conferir);
            EXPECT_EQ(texto.contains("CONFERIR DAV..:986"), !c.conferir.isEmpty()) << texto.toStdString();
        } else {
            // The second run finds what the first inserted.
            EXPECT_TRUE(r->inseridos.isEmpty());
            EXPECT_EQ(r->naoEncontrados, 0);
            EXPECT_EQ(r->encontrados, 2);
            EXPECT_TRUE(r->conferir.isEmpty());
            EXPECT_EQ(texto.count("[ ENCONTRADO CONTAS A RECEBER ]"), 2) << texto.toStdString();
        }
    }
}

// A row that carries DAV 986's number, of customer 41: an invoice of
// `valor` due `vencimento`.
QString doOutro(const char* tabela, int contlanc, const char* vencimento, const char* valor)
{
    return QStringLiteral("INSERT INTO %1 (CONTLANC, CODCLI, NOME, NNOTA, NTITULO, DATALANC, DATAVENC, VALOR) "
                          "VALUES (%2, 41, 'OUTRO CLIENTE', 986, 'NF 986', '2025-02-10', '%3', %4);")
        .arg(QLatin1String(tabela))
        .arg(contlanc)
        .arg(QLatin1String(vencimento), QLatin1String(valor));
}

// Customer 40's invoice 55123, which names no DAV, of 100,00 due
// `vencimento`.
QString fatura(const char* tabela, int contlanc, const char* vencimento)
{
    return QStringLiteral("INSERT INTO %1 (CONTLANC, CODCLI, NOME, NNOTA, NTITULO, DATALANC, DATAVENC, VALOR) "
                          "VALUES (%2, 40, 'CLIENTE A PRAZO', 55123, 'NF 55123', '2025-02-10', '%3', 100);")
        .arg(QLatin1String(tabela))
        .arg(contlanc)
        .arg(QLatin1String(vencimento));
}

const QString kAuditoriaDoOutro = "[ CONFERIR À MÃO: auditoria em nome de OUTRO CLIENTE ]";
const QString kFaturaNoReceber = "[ CONFERIR À MÃO: mesmo valor e vencimento em CONTAS A RECEBER, nota 55123 ]";
const QString kFaturaPaga = "[ CONFERIR À MÃO: mesmo valor e vencimento em NOTAS PAGAS, nota 55123 ]";
const QString kOutraParcela = "[ CONFERIR À MÃO: outra parcela da DAV tem mesmo valor e vencimento ]";
const QString kOutrosLancamentos = "[ CONFERIR À MÃO: a DAV tem outros lançamentos (1) ]";
const QString kDoOutroNoReceber = "[ CONFERIR À MÃO: mesmo valor e vencimento em CONTAS A RECEBER, cliente 41, nota 986 ]";
const QString kDoOutroPaga = "[ CONFERIR À MÃO: mesmo valor e vencimento em NOTAS PAGAS, cliente 41, nota 986 ]";

INSTANTIATE_TEST_SUITE_P(
    Numero, ProcurarParcelasDoNumero,
    ::testing::Values(
        CasoNumero{"AnAuditEntryUnderAnotherNameHoldsItBack",
                   "INSERT INTO AUDITO (NREQ, NNOTA, ORIGEM, NOMECLI, DATA, HORA, VALOR, NTITULO) "
                   "VALUES (60, 986, 'CONTAS A RECEBER', 'OUTRO CLIENTE', '2025-02-10', '09:00:00', 100, 'NF 986');",
                   0, 2, 0, {"986"}, kAuditoriaDoOutro, 2},
        CasoNumero{"AnAuditEntryOfItsCustomerWrittenOtherwiseIsItsOwn",
                   "INSERT INTO AUDITO (NREQ, NNOTA, ORIGEM, NOMECLI, DATA, HORA, VALOR, NTITULO) "
                   "VALUES (60, 986, 'CONTAS A RECEBER', ' cliente a  prazo', '2025-02-10', '09:00:00', 100, '986-1/2');",
                   0, 0, 0, {}, "[ ENCONTRADO AUDITORIA ]", 2},
        // The DAV's customer changed after its rows were booked: rows of its
        // number that look like its installments hold it back, whoever's.
        CasoNumero{"AnotherCustomersReceivablesOfTheSameAmountsAndDatesHoldItBack",
                   doOutro("CONTREC", 601, "2025-03-10", "100") + doOutro("CONTREC", 602, "2025-04-10", "100"), 0, 2, 0, {"986"},
                   kDoOutroNoReceber, 2},
        CasoNumero{"AnotherCustomersPaidNotesOfTheSameAmountsAndDatesHoldItBack",
                   doOutro("NOTAS_PG", 601, "2025-03-10", "100") + doOutro("NOTAS_PG", 602, "2025-04-10", "100"), 0, 2, 0, {"986"},
                   kDoOutroPaga, 2},
        CasoNumero{"AnotherCustomersReceivableOfOneInstallmentHoldsTheWholeDav",
                   doOutro("CONTREC", 601, "2025-04-10", "100") + doOutro("NOTAS_PG", 602, "2025-03-10", "55"), 0, 2, 0, {"986"},
                   kOutraParcela, 1},
        // A name padded with blanks is no cut name: the whole name of an
        // audit entry that begins with it is another's.
        CasoNumero{"AnAuditEntryOfALongerNameThanAPaddedOne",
                   "UPDATE MOV SET NOMECLI = 'CLIENTE DA DAV                               ' WHERE NUMERO = 986;"
                   "INSERT INTO AUDITO (NREQ, NNOTA, ORIGEM, NOMECLI, DATA, HORA, VALOR, NTITULO) "
                   "VALUES (60, 986, 'CONTAS A RECEBER', 'CLIENTE DA DAVI MENDES DE OLIVEIRA E SOUZA JUNIOR', '2025-02-10', "
                   "'09:00:00', 100, 'NF 986');",
                   0, 2, 0, {"986"}, "[ CONFERIR À MÃO: auditoria em nome de CLIENTE DA DAVI MENDES DE ]", 2},
        CasoNumero{"AnotherCustomersRowsOfOtherAmounts",
                   doOutro("CONTREC", 601, "2025-03-10", "55") + doOutro("NOTAS_PG", 602, "2025-02-10", "70"), 2, 2, 0, {},
                   "OUTRO CLIENTE", 0},
        CasoNumero{"AnotherCustomersInvoice55123OfTheSameAmountAndDate",
                   "INSERT INTO CONTREC (CONTLANC, CODCLI, NOME, NNOTA, NTITULO, DATALANC, DATAVENC, VALOR) "
                   "VALUES (601, 41, 'OUTRO CLIENTE', 55123, 'NF 55123', '2025-02-10', '2025-03-10', 100);",
                   2, 2, 0, {}, "55123", 0},
        CasoNumero{"ItsCustomersReceivablesUnderInvoice55123",
                   fatura("CONTREC", 601, "2025-03-10") + fatura("CONTREC", 602, "2025-04-10"), 0, 2, 0, {"986"},
                   kFaturaNoReceber, 2},
        CasoNumero{"ItsCustomersPaidNotesUnderInvoice55123",
                   fatura("NOTAS_PG", 601, "2025-03-10") + fatura("NOTAS_PG", 602, "2025-04-10"), 0, 2, 0, {"986"}, kFaturaPaga,
                   2},
        CasoNumero{"OneInstallmentUnderInvoice55123HoldsTheWholeDav", fatura("CONTREC", 601, "2025-03-10"), 0, 2, 0, {"986"},
                   kOutraParcela, 1},
        CasoNumero{"ItsCustomersInvoiceOfTheSameAmountADayOff", fatura("CONTREC", 601, "2025-03-11"), 2, 2, 0, {}, "55123", 0},
        // Another DAV's installment (its NDAV names it) is that DAV's.
        CasoNumero{"AnotherDavsInstallmentOfTheSameAmountAndDate",
                   "INSERT INTO CONTREC (CONTLANC, CODCLI, NOME, NNOTA, NDAV, NTITULO, DATALANC, DATAVENC, VALOR) "
                   "VALUES (601, 40, 'CLIENTE A PRAZO', 985, 985, '985-1/1', '2025-02-10', '2025-03-10', 100);",
                   2, 2, 0, {}, "985-1/1", 0},
        CasoNumero{"AReceivableOfAnotherCustomerThatNamesTheDavInNdav",
                   "INSERT INTO CONTREC (CONTLANC, CODCLI, NOME, NNOTA, NDAV, NTITULO, DATALANC, DATAVENC, VALOR) "
                   "VALUES (601, 41, 'OUTRO CLIENTE', 55123, 986, 'NF 55123', '2025-02-10', '2025-03-10', 100);",
                   0, 1, 1, {"986"}, kOutrosLancamentos, 1},
        CasoNumero{"AReceivableOfItsNumberWithoutACustomer",
                   "INSERT INTO CONTREC (CONTLANC, NOME, NNOTA, NTITULO, DATALANC, DATAVENC, VALOR) "
                   "VALUES (601, 'SEM CLIENTE', 986, 'NF 986', '2025-02-10', '2025-03-10', 55);",
                   0, 2, 0, {"986"}, kOutrosLancamentos, 2}),
    [](const ::testing::TestParamInfo<CasoNumero>& info) { return std::string(info.param.nome); });

// DAV 986 of customer 40 misses its installments of 100,00 due 10/03 and
// 10/04; DAV 985 (`numero`'s MOV and installments) is written here with
// rows under number 985. Rows another DAV of the customer takes with its
// own installments are that DAV's and hold 986 back no more; a row of the
// customer that no installment of DAV 985 takes, or whose number is another
// customer's DAV, is the invoice 986 may have become.
struct CasoOutraDav {
    const char* nome;
    QString linhas;
    bool retida;            // 986 gets nothing, and is listed to check
    QString visto;          // a text of the report
    int vezesVisto;
};

void PrintTo(const CasoOutraDav& c, std::ostream* os)
{
    *os << c.nome;
}

class ProcurarParcelasComOutraDav : public ContasReceberTest, public ::testing::WithParamInterface<CasoOutraDav> {};

TEST_P(ProcurarParcelasComOutraDav, RowsAnotherDavTakesHoldNoOther)
{
    const CasoOutraDav& c = GetParam();
    script(kDav986 + c.linhas);

    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        const std::optional<Rastreio> r = alimentaParcelas();
        ASSERT_TRUE(r.has_value());
        EXPECT_TRUE(r->falhas.isEmpty()) << r->falhas.join('\n').toStdString();
        const QString texto = pdfText(pdf());
        EXPECT_EQ(texto.count(c.visto), c.vezesVisto) << texto.toStdString();
        EXPECT_EQ(r->conferir.contains("986"), c.retida) << texto.toStdString();
        EXPECT_EQ(r->inseridos.size(), vez == 1 && !c.retida ? 2 : 0);
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTREC WHERE NDAV = 986").toInt(), c.retida ? 0 : 2);
}

// DAV 985 of `cliente`, closed, with `parcelas` of 100,00 due on those
// dates of 2025, and a row of customer 40 under number 985 of 100,00 due
// on each of `linhas`, in `tabela`.
QString outraDav(int cliente, const QStringList& parcelas, const char* tabela, const QStringList& linhas)
{
    QString sql = QStringLiteral("INSERT INTO MOV (NUMERO, STATUS, CODC, NOMECLI, CODFUNC, CONDPGTP, DATAMOV) "
                                 "VALUES (985, 'FECHADO', %1, 'CLIENTE %1', 3, 'A PRAZO', '2025-02-01');")
                      .arg(cliente);
    int nreg = 80;
    for (const QString& data : parcelas)
        sql += QStringLiteral("INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (%1, 985, '2025-%2', 100);").arg(nreg++).arg(data);
    int contlanc = 700;
    for (const QString& data : linhas)
        sql += QStringLiteral("INSERT INTO %1 (CONTLANC, CODCLI, NOME, NNOTA, NTITULO, DATALANC, DATAVENC, VALOR) "
                              "VALUES (%2, 40, 'CLIENTE A PRAZO', 985, '985', '2025-02-01', '2025-%3', 100);")
                   .arg(QLatin1String(tabela))
                   .arg(contlanc++)
                   .arg(data);
    return sql;
}

const QStringList kAsDatas{"03-10", "04-10"};
const QString kNota985Paga = "[ CONFERIR À MÃO: mesmo valor e vencimento em NOTAS PAGAS, nota 985 ]";
const QString kNota985NoReceber = "[ CONFERIR À MÃO: mesmo valor e vencimento em CONTAS A RECEBER, nota 985 ]";

INSTANTIATE_TEST_SUITE_P(
    OutraDav, ProcurarParcelasComOutraDav,
    ::testing::Values(
        CasoOutraDav{"ItsPaidNotesTakenByItsInstallments", outraDav(40, kAsDatas, "NOTAS_PG", kAsDatas), false, kNota985Paga, 0},
        CasoOutraDav{"ItsReceivablesTakenByItsInstallments", outraDav(40, kAsDatas, "CONTREC", kAsDatas), false, kNota985NoReceber,
                     0},
        CasoOutraDav{"APaidNoteItsInstallmentsLeaveOver", outraDav(40, {"03-10"}, "NOTAS_PG", kAsDatas), true, kNota985Paga, 1},
        CasoOutraDav{"TwoPaidNotesOfOneInstallment", outraDav(40, {"04-10"}, "NOTAS_PG", {"04-10", "04-10"}), true, kNota985Paga, 1},
        CasoOutraDav{"RowsUnderTheNumberOfAnotherCustomersDav", outraDav(41, kAsDatas, "NOTAS_PG", kAsDatas), true, kNota985Paga,
                     2}),
    [](const ::testing::TestParamInfo<CasoOutraDav>& info) { return std::string(info.param.nome); });

// DAV 986's installment of 100,00 due 10/04 that "Procurar Parcelas"
// inserted, and customer 40's settlement of 10/04 whose remainder is
// 100,00 (due 10/05): the installment, owed or paid, is never taken as the
// remainder, which is missing and inserted (naming the settlement) and found
// on the next run; VEXA's own remainder is found.
struct CasoRestante {
    const char* nome;
    const char* depoisDaParcela;  // VEXA's rows after the installment was inserted
    int inseridos;                // by the settlement trace's first run
};

void PrintTo(const CasoRestante& c, std::ostream* os)
{
    *os << c.nome;
}

class RastreioComParcelaInserida : public ContasReceberTest, public ::testing::WithParamInterface<CasoRestante> {};

TEST_P(RastreioComParcelaInserida, NeverTakesTheInstallmentAsTheRemainder)
{
    const CasoRestante& c = GetParam();
    script("DELETE FROM PARCELAS;"
           "INSERT INTO MOV (NUMERO, STATUS, CODC, NOMECLI, CODFUNC, CONDPGTP, DATAMOV) "
           "VALUES (986, 'FECHADO', 40, 'CLIENTE A PRAZO', 3, 'A PRAZO', '2025-03-10');"
           "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (90, 986, '2025-04-10', 100);"
           "INSERT INTO CONTREC_QUIT (NREG, DATABAIXA, OPERACAO, CODCLI, NOMECLI, TOTALNOTAS, VRRESTANTE, DATARESTANTE, CODFUNC) "
           "VALUES (9, '2025-04-10', 'D', 40, 'CLIENTE A PRAZO', 300, 100, '2025-05-10', 1);");
    const OpcoesReceber desde{QDate(2025, 4, 1), true, false};
    dialogs.confirmAnswers = {true};
    ASSERT_TRUE(parcelas(desde).has_value());
    ASSERT_EQ(valor("SELECT COUNT(*) FROM CONTREC WHERE NDAV = 986 AND NTITULO = 'RESTANTE'"), "1");
    if (*c.depoisDaParcela)
        script(c.depoisDaParcela);

    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        dialogs.confirmAnswers = {true};
        const std::optional<Rastreio> r = orfas(desde);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->inseridos.size(), vez == 1 ? c.inseridos : 0);
        EXPECT_EQ(r->naoEncontrados, vez == 1 ? c.inseridos : 0);
        EXPECT_EQ(r->encontrados, vez == 1 ? 1 - c.inseridos : 1);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTREC WHERE CONTREC_QUIT = 9 AND DATAVENC = '2025-05-10' AND VALOR = 100"),
                  QString::number(c.inseridos));
        const QString texto = pdfText(pdf());
        EXPECT_EQ(texto.contains("[ ENCONTRADO"), r->encontrados > 0) << texto.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Restante, RastreioComParcelaInserida,
    ::testing::Values(
        CasoRestante{"TheInstallmentOwed", "", 1},
        // Paid: VEXA moves the receivable to the paid notes.
        CasoRestante{"TheInstallmentPaid",
                     "INSERT INTO NOTAS_PG (CONTLANC, CODCLI, NOME, NNOTA, NTITULO, DATALANC, DATAVENC, VALOR) "
                     "SELECT CONTLANC, CODCLI, NOME, NNOTA, NTITULO, DATALANC, DATAVENC, VALOR FROM CONTREC WHERE NDAV = 986;"
                     "DELETE FROM CONTREC WHERE NDAV = 986;",
                     1},
        CasoRestante{"VexasOwnRemainderToo",
                     "INSERT INTO CONTREC (CONTLANC, CODCLI, NOME, NTITULO, OPERACAO, DATALANC, DATAVENC, VALOR, VALORINICIAL) "
                     "VALUES (610, 40, 'CLIENTE A PRAZO', 'RESTANTE', 'RESTANTE', '2025-04-10', '2025-05-10', 100, 100);",
                     0},
        // VEXA's remainder shaped like the installment: it names the
        // settlement, or the number it carries is another customer's DAV.
        CasoRestante{"VexasRemainderThatNamesTheSettlementOnTheInstallmentsDay",
                     "INSERT INTO CONTREC (CONTLANC, CODCLI, NOME, NNOTA, NTITULO, OPERACAO, DATALANC, DATAVENC, VALOR, VALORINICIAL, "
                     "CONTREC_QUIT) VALUES (610, 40, 'CLIENTE A PRAZO', 986, 'RESTANTE', 'RESTANTE', '2025-04-10', '2025-04-10', "
                     "100, 100, 9);",
                     0},
        CasoRestante{"VexasRemainderOfInvoice55SharedByAnotherCustomersDav",
                     "INSERT INTO MOV (NUMERO, STATUS, CODC, NOMECLI, CONDPGTP, DATAMOV) "
                     "VALUES (55, 'FECHADO', 41, 'OUTRO CLIENTE', 'A PRAZO', '2025-03-10');"
                     "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (91, 55, '2025-04-10', 100);"
                     "INSERT INTO CONTREC (CONTLANC, CODCLI, NOME, NNOTA, NTITULO, OPERACAO, DATALANC, DATAVENC, VALOR, VALORINICIAL) "
                     "VALUES (610, 40, 'CLIENTE A PRAZO', 55, 'RESTANTE', 'RESTANTE', '2025-04-10', '2025-04-10', 100, 100);",
                     0},
        CasoRestante{"VexasPaidRemainderOfInvoice55SharedByAnotherCustomersDav",
                     "INSERT INTO MOV (NUMERO, STATUS, CODC, NOMECLI, CONDPGTP, DATAMOV) "
                     "VALUES (55, 'FECHADO', 41, 'OUTRO CLIENTE', 'A PRAZO', '2025-03-10');"
                     "INSERT INTO PARCELAS (NREG, NDAV, DATA, VALOR) VALUES (91, 55, '2025-04-10', 100);"
                     "INSERT INTO NOTAS_PG (CONTLANC, CODCLI, NOME, NNOTA, NTITULO, DATALANC, DATAVENC, VALOR) "
                     "VALUES (610, 40, 'CLIENTE A PRAZO', 55, 'RESTANTE', '2025-04-10', '2025-04-10', 100);",
                     0}),
    [](const ::testing::TestParamInfo<CasoRestante>& info) { return std::string(info.param.nome); });

#include "TFrProcessTXT.h"
#include "fiscalbaytest.h"
#include "importacaotxt.h"
#include "inifile.h"
#include "progress.h"
#include "zerarimportacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace platform;
using namespace fiscalbay;

namespace {

// tests/fixtures/sintegra-txt, March 2026:
//   PDV1_032026.TXT  ECF TXTA0000000000000001: reductions of 02/03 and 03/03
//                    with 60A, 60D and 60I, a 60R and two 75; the types the
//                    import leaves out; the last line (a 75) has no line end
//   pdv2_032026.txt  ECF TXTB0000000000000002 (lower-case extension): 02/03,
//                    a product code and a description holding a quote, a 60R
//                    of a product the first ECF also has
//   ERRADO.TXT       a 60M, then a record 60X
//   ANTIGO.TX_       a file already imported (February)
const QString kFixtures = QStringLiteral(VEXA_FIXTURES_DIR "/sintegra-txt");
const QString kSerieA = QStringLiteral("TXTA0000000000000001");
const QString kSerieB = QStringLiteral("TXTB0000000000000002");

class ImportacaoTXTTest : public FiscalbayTest {
protected:
    QString pasta;

    void SetUp() override
    {
        makeVexa(sintegraWindowsPath());
        makeSintegra();
        start();
        ASSERT_TRUE(dtm.connected(TDtm04::Database::DB_SINT));
        ASSERT_EQ(dtm.connect(TDtm04::Database::DB_TXT, sintegraWindowsPath()), "");
        pasta = inst.root() + "/c/PDV/TXT";
        QDir().mkpath(pasta);
        for (const QString& nome : QDir(kFixtures).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(kFixtures + "/" + nome, pasta + "/" + nome));
        inst.setConf("PDV", "Local_Envio_arq", "C:\\PDV\\TXT");
        dialogs.shown.clear();
    }

    // The files imported; nothing when the walk failed.
    std::optional<int> processa(const QString& nEcf, int inicio = 0)
    {
        inst.setConf("PDV", "N_ECF", nEcf);
        ImportacaoTXT importacao(dtm, dialogs, leConfiguracaoTXT());
        return importacao.processa(pasta, arquivosTXT(pasta, "TXT"), inicio, false);
    }

    int conta(const QString& tabela, const QString& onde = "1 = 1")
    {
        return scalar("Transaction", "select count(*) from " + tabela + " where " + onde).toInt();
    }

    // Every row the import writes, NLANC left out, as text in a fixed order.
    QStringList importado()
    {
        const QStringList consultas = {
            "select COD_TERMINAL, NSERIEECF, NOME_TERMINAL from TERMINALF order by 1",
            "select REGISTRO, NSERIEECF, MODELODOCF, NSERIEMAQ from CONFIMP order by 1, 2",
            "select * from RESUMOD order by NSERIEECF, DATA_MOV",
            "select DATAEMISSAO, NSERIEECF, CODIGOPRODUTO, QUANTIDADE, VALOR, BCI, SIT_TRIB_ALIQ, VALORICMS from TIPO60D order by 1, 2, 3",
            "select DATAEMISSAO, NSERIEECFO, NUMEROORDEM, NUMEROITEM, CODIGOPRODUTO, QUANTIDADE, VALOR from TIPO60I order by 1, 2, 3, 4",
            "select MES_ANO, CODIGOPRODUTO, QUANTIDADE, VALOR from TIPO60R order by 1, 2",
            "select DATAINICIAL, CODIGOPRODUTO, DESCRICAO from TIPO75 order by 1, 2"};
        QStringList linhas;
        firebird::Transaction t = dtm.start("Transaction");
        for (const QString& sql : consultas) {
            firebird::Statement s = t.exec(sql);
            while (s.next()) {
                QStringList valores;
                for (int i = 0; i < s.row().count(); ++i)
                    valores << s.value(i).toString();
                linhas << valores.join('|');
            }
        }
        t.commit();
        return linhas;
    }

    QVariant resumod(const QString& serie, const QString& dia, const QString& coluna)
    {
        return scalar("Transaction", "select " + coluna + " from RESUMOD where NSERIEECF = '" + serie + "' and DATA_MOV = '" + dia + "'");
    }
};

TEST_F(ImportacaoTXTTest, SettingsAreWrittenWithTheirDefaultsWhenEmpty)
{
    inst.setConf("PDV", "Local_Envio_arq", "");
    const ConfiguracaoTXT c = leConfiguracaoTXT();
    EXPECT_EQ(c.pasta, "0");
    EXPECT_EQ(c.nEcf, "0");
    IniFile conf(inst.confIni());
    EXPECT_EQ(conf.readString("PDV", "Local_Envio_arq"), "0");
    EXPECT_EQ(conf.readString("PDV", "Alimentar_Sintegra"), "SIM");
    EXPECT_EQ(conf.readString("PDV", "TERMINAL"), "0");
    EXPECT_EQ(conf.readString("PDV", "N_ECF"), "0");
}

TEST_F(ImportacaoTXTTest, FilesListedWithoutRegardToCaseInNameOrder)
{
    EXPECT_EQ(arquivosTXT(pasta, "TXT"), (QStringList{"ERRADO.TXT", "PDV1_032026.TXT", "pdv2_032026.txt"}));
    EXPECT_EQ(arquivosTXT(pasta, "TX_"), QStringList{"ANTIGO.TX_"});
    EXPECT_EQ(nomeProcessado("pdv2_032026.txt"), "pdv2_032026.tx_");
}

TEST_F(ImportacaoTXTTest, FixtureFilesImportedReadBackAndRenamed)
{
    const int maiorTerminal = scalar("Transaction", "select max(COD_TERMINAL) from TERMINALF").toInt();
    const int descricoes = conta("TIPO75");
    const int linhas60D = conta("TIPO60D"), linhas60I = conta("TIPO60I"), linhas60R = conta("TIPO60R");
    EXPECT_EQ(processa("2"), 2);

    // The malformed file is reported by line and keeps its name; nothing of it is written.
    ASSERT_GE(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.shown[0].startsWith("warning: Arquivo ERRADO.TXT não importado")) << dialogs.shown[0].toStdString();
    EXPECT_TRUE(dialogs.shown[0].contains("ERRADO.TXT, linha 2: tipo de registro desconhecido '60X'"));
    EXPECT_EQ(conta("TERMINALF", "NSERIEECF = 'TXTC0000000000000003'"), 0);
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files),
              (QStringList{"ANTIGO.TX_", "ERRADO.TXT", "PDV1_032026.TX_", "pdv2_032026.tx_"}));

    // New ECFs: the highest terminal + 1, "PDV1", a CONFIMP row of model 2D.
    EXPECT_EQ(scalar("Transaction", "select COD_TERMINAL from TERMINALF where NSERIEECF = '" + kSerieA + "'").toInt(), maiorTerminal + 1);
    EXPECT_EQ(scalar("Transaction", "select COD_TERMINAL from TERMINALF where NSERIEECF = '" + kSerieB + "'").toInt(), maiorTerminal + 2);
    EXPECT_EQ(conta("TERMINALF", "NOME_TERMINAL = 'PDV1'"), 2);
    EXPECT_EQ(scalar("Transaction", "select MODELODOCF || NSERIEMAQ || REGISTRO from CONFIMP where NSERIEECF = '" + kSerieA + "'").toString(),
              "2D" + kSerieA + QString::number(maiorTerminal + 1));

    // The reductions with their implied decimals and 60A slots.
    EXPECT_EQ(resumod(kSerieA, "2026-03-02", "VLVENDAB").toDouble(), 123.45);
    EXPECT_EQ(resumod(kSerieA, "2026-03-02", "VLTOTGERAL").toDouble(), 10123.45);
    EXPECT_EQ(resumod(kSerieA, "2026-03-02", "SEQINI || '-' || SEQFIN || '-' || NREDUCOES || '-' || CRO || '-' || MODELODOCF").toString(),
              "100-102-10-001-2D");
    EXPECT_EQ(resumod(kSerieA, "2026-03-02", "T1").toString().trimmed(), "1800");
    EXPECT_EQ(resumod(kSerieA, "2026-03-02", "V1").toDouble(), 100.0);
    EXPECT_EQ(resumod(kSerieA, "2026-03-02", "T11").toString().trimmed(), "F");
    EXPECT_EQ(resumod(kSerieA, "2026-03-02", "V11").toDouble(), 23.45);
    // A rate met twice on one day keeps its first value; the next slot stays empty.
    EXPECT_EQ(resumod(kSerieA, "2026-03-03", "V1").toDouble(), 30.0);
    EXPECT_TRUE(resumod(kSerieA, "2026-03-03", "V2").isNull());

    EXPECT_EQ(conta("TIPO60D"), linhas60D + 5);
    EXPECT_EQ(conta("TIPO60I"), linhas60I + 5);
    EXPECT_EQ(conta("TIPO75"), descricoes + 3);
    // The last line of the first file had no line end.
    EXPECT_EQ(conta("TIPO75", "CODIGOPRODUTO = '7891000100059'"), 1);
    // Values holding a quote are bound as they are.
    EXPECT_EQ(conta("TIPO60D", "CODIGOPRODUTO = '7891''00010002'"), 1);
    EXPECT_EQ(scalar("Transaction", "select DESCRICAO from TIPO75 where CODIGOPRODUTO = '7891''00010002'").toString().trimmed(),
              QString::fromUtf8("COPO D'ÁGUA 200ML"));
    EXPECT_EQ(scalar("Transaction", "select NSERIEECFO from TIPO60I where NUMEROORDEM = '000500'").toString(), kSerieB);

    // 60R is kept by month and product: the second ECF's row of the same
    // product is left out and said so.
    EXPECT_EQ(conta("TIPO60R"), linhas60R + 2);
    EXPECT_EQ(scalar("Transaction", "select QUANTIDADE from TIPO60R where CODIGOPRODUTO = '7891000100011'").toString(), "0000000002600");
    EXPECT_TRUE(dialogs.shown.last().contains("pdv2_032026.txt, linha 7: 60R de 032026 do produto 7891000100011 já importado com outros valores"))
        << dialogs.shown.join('\n').toStdString();

    // Importing the same files again adds nothing and changes nothing.
    const QStringList antes = importado();
    ImportacaoTXT outra(dtm, dialogs, leConfiguracaoTXT());
    EXPECT_TRUE(outra.Gravar_GDB(pasta + "/PDV1_032026.TX_"));
    EXPECT_TRUE(outra.Gravar_GDB(pasta + "/pdv2_032026.tx_"));
    EXPECT_EQ(importado(), antes);
}

TEST_F(ImportacaoTXTTest, WalkStartsAtTheSelectedFile)
{
    EXPECT_EQ(processa("2", 2), 1);
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files), (QStringList{"ANTIGO.TX_", "ERRADO.TXT", "PDV1_032026.TXT", "pdv2_032026.tx_"}));
    EXPECT_EQ(conta("RESUMOD", "NSERIEECF = '" + kSerieA + "'"), 0);
    EXPECT_EQ(conta("RESUMOD", "NSERIEECF = '" + kSerieB + "'"), 1);
}

TEST_F(ImportacaoTXTTest, EachEcfTakesItsOwnCroMov)
{
    struct Caso {
        const char* nEcf;
        int croA;
        int croB;
    } casos[] = {
        {"5", 5, 6},    // the configured number, then the highest in use + 1
        {"000", 1, 2},  // each 60M's own equipment number
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nEcf);
        exec("TransResumoD", "delete from RESUMOD where NSERIEECF starting with 'TXT'");
        QFile::rename(pasta + "/PDV1_032026.TX_", pasta + "/PDV1_032026.TXT");
        QFile::rename(pasta + "/pdv2_032026.tx_", pasta + "/pdv2_032026.txt");
        EXPECT_EQ(processa(c.nEcf), 2);
        EXPECT_EQ(conta("RESUMOD", QString("NSERIEECF = '%1' and CRO_MOV = %2").arg(kSerieA).arg(c.croA)), 2);
        EXPECT_EQ(conta("RESUMOD", QString("NSERIEECF = '%1' and CRO_MOV = %2").arg(kSerieB).arg(c.croB)), 1);
    }
}

TEST_F(ImportacaoTXTTest, NonNumericEcfNumberImportsNothing)
{
    // A failed walk, not an empty one: the window does not say "Concluído".
    EXPECT_EQ(processa("A1"), std::nullopt);
    EXPECT_EQ(dialogs.shown, QStringList{"error: N_ECF 'A1' da seção PDV do CONF.INI não é numérico, VERIFIQUE!"});
    EXPECT_EQ(arquivosTXT(pasta, "TXT").size(), 3);
}

// The lines a file may not hold: each reported with its file and line, and
// the file left out whole.
TEST(LeituraTXT, MalformedLinesAreReportedWithFileAndLine)
{
    const QString m = QString("60M20260302TXTA00000000000000010012D000100000102000010001000000000001234500000000010123450").leftJustified(126);
    const QString a = QString("60A20260302TXTA00000000000000011800000000010000").leftJustified(126);
    const QString d = QString("60D20260302TXTA00000000000000017891000100011 00000000020000000000000010000000000000010000180000000000001800").leftJustified(126);
    struct Caso {
        const char* nome;
        QStringList linhas;
        QString problema;  // of line 2, or of line 1 when the file has one line
    } casos[] = {
        {"short", {m, a.left(40)}, "registro 60A curto (40 caracteres, esperados ao menos 47)"},
        {"unknown type", {m, "99" + a.mid(2)}, "tipo de registro desconhecido '99A'"},
        {"unknown 60", {m, "60Z" + a.mid(3)}, "tipo de registro desconhecido '60Z'"},
        {"letters in a number", {m, a.left(35) + "0000000A0000" + a.mid(47)}, "registro 60A: valor não numérico: '0000000A0000'"},
        {"letters in a date", {m, a.left(3) + "2026O302" + a.mid(11)}, "registro 60A: data inválida: '2026O302'"},
        {"impossible date", {"60M20260230" + m.mid(11)}, "registro 60M: data inválida: '20260230'"},
        {"blank serial", {m.left(11) + QString(20, ' ') + m.mid(31)}, "registro 60M: número de série em branco"},
        {"60A before any 60M", {a}, "registro 60A antes do primeiro 60M do arquivo"},
        {"60D before any 60M", {d}, "registro 60D antes do primeiro 60M do arquivo"},
        {"60A of a day without a reduction", {m, a.left(3) + "20260303" + a.mid(11)},
         "registro 60A de 03/03/2026 sem redução (60M) do ECF TXTA0000000000000001 nesse dia"},
        {"60D of another ECF", {m, d.left(11) + "TXTB0000000000000002" + d.mid(31)}, ""},
        {"bad month of 60R", {QString("60R132026789100010001100000000026000000000000013000000000000001300001800").leftJustified(126)},
         "registro 60R: mês e ano inválido: '132026'"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const LeituraTXT r = leArquivoTXT(cp1252::encode(c.linhas.join("\r\n")), "X.TXT", false);
        if (c.problema.isEmpty()) {
            EXPECT_TRUE(r.problemas.isEmpty()) << r.problemas.join('\n').toStdString();
            continue;
        }
        EXPECT_EQ(r.problemas, QStringList{QString("X.TXT, linha %1: %2").arg(c.linhas.size()).arg(c.problema)});
    }
    // The types left out by design pass silently, blank lines too.
    QStringList ignoradas;
    for (const char* tipo : {"10", "11", "50", "54", "61", "70", "74", "90"})
        ignoradas << QString(tipo).leftJustified(126, 'X');
    const LeituraTXT r = leArquivoTXT(cp1252::encode((ignoradas << "" << m).join("\r\n")), "X.TXT", false);
    EXPECT_TRUE(r.problemas.isEmpty());
    ASSERT_EQ(r.linhas.size(), 1);
    EXPECT_EQ(r.linhas[0].numero, 10);
}

TEST(LeituraTXT, LineEndsOfEveryKindReadAlike)
{
    const QString m = QString("60M20260302TXTA00000000000000010012D000100000102000010001000000000001234500000000010123450").leftJustified(126);
    const QString a = QString("60A20260302TXTA00000000000000011800000000010000").leftJustified(126);
    const QStringList linhas{QString("10").leftJustified(126, 'X'), m, a, "90"};
    for (const char* fim : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(QByteArray(fim).toHex().toStdString());
        const LeituraTXT r = leArquivoTXT(cp1252::encode(linhas.join(fim) + fim), "X.TXT", false);
        EXPECT_TRUE(r.problemas.isEmpty()) << r.problemas.join('\n').toStdString();
        ASSERT_EQ(r.linhas.size(), 2);
        EXPECT_EQ(r.linhas[0].numero, 2);
        EXPECT_EQ(r.linhas[0].texto, m);
        EXPECT_EQ(r.linhas[1].numero, 3);
        EXPECT_EQ(r.linhas[1].texto, a);
    }
}

TEST(LeituraTXT, ALineLongerThanTheLayoutIsRefusedWhateverItsType)
{
    const QString m = QString("60M20260302TXTA00000000000000010012D000100000102000010001000000000001234500000000010123450").leftJustified(126);
    struct Caso {
        const char* nome;
        QString linha;
        const char* problema;  // of line 2; none: passed over
    } casos[] = {
        {"a header run into the next line", QString("10").leftJustified(126, 'X') + m, "linha de 252 caracteres, o leiaute tem 126"},
        {"a 60M run into a 60A", m + m, "linha de 252 caracteres, o leiaute tem 126"},
        {"one character too many", m + "0", "linha de 127 caracteres, o leiaute tem 126"},
        {"a short header", "10XXXX", nullptr},
        {"a short totals line", "90", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const LeituraTXT r = leArquivoTXT(cp1252::encode(QStringList{m, c.linha}.join("\r\n")), "X.TXT", false);
        if (!c.problema) {
            EXPECT_TRUE(r.problemas.isEmpty()) << r.problemas.join('\n').toStdString();
            EXPECT_EQ(r.linhas.size(), 1);
            continue;
        }
        EXPECT_EQ(r.problemas, QStringList{QString("X.TXT, linha 2: %1").arg(c.problema)});
    }
    // The stock import refuses it too.
    EXPECT_EQ(leArquivoTXT(cp1252::encode(m + m), "X.TXT", true).problemas.size(), 1);
}

TEST(LeituraTXT, ImpliedDecimals)
{
    EXPECT_EQ(comDecimais("0000000000012345", 2), "123.45");
    EXPECT_EQ(comDecimais("000000000000", 2), "0.00");
    EXPECT_EQ(comDecimais("0000000005000", 3), "5.000");
}

TEST_F(ImportacaoTXTTest, DeleteAndReimportGiveTheRowsOfAFirstImport)
{
    apagaPeriodo(dtm, QDate(2026, 3, 1), QDate(2026, 3, 31));  // the base's own rows of March
    processa("2");
    const QStringList primeira = importado();
    const int descricoes = conta("TIPO75");

    const ApagadosPeriodo a = apagaPeriodo(dtm, QDate(2026, 3, 1), QDate(2026, 3, 31));
    EXPECT_EQ(a.reducoes, 3);
    EXPECT_EQ(a.tipo60D, 5);
    EXPECT_EQ(a.tipo60I, 5);
    EXPECT_EQ(a.tipo60R, 2);
    EXPECT_EQ(conta("RESUMOD", "DATA_MOV >= '2026-03-01' and DATA_MOV <= '2026-03-31'"), 0);
    EXPECT_EQ(conta("TIPO75"), descricoes);  // descriptions stay

    ImportacaoTXT outra(dtm, dialogs, leConfiguracaoTXT());
    EXPECT_TRUE(outra.Gravar_GDB(pasta + "/PDV1_032026.TX_"));
    EXPECT_TRUE(outra.Gravar_GDB(pasta + "/pdv2_032026.tx_"));
    EXPECT_EQ(importado(), primeira);
}

TEST_F(ImportacaoTXTTest, DeletionTakesOnlyThePeriodAndWholeMonthsOf60R)
{
    processa("2");
    exec("TransResumoD", "insert into TIPO60R (MES_ANO, CODIGOPRODUTO, QUANTIDADE, VALOR, BCI, SIT_TRIB_ALIQ) values ('022026', '1', '1', '1', '1', 'F')");
    const int cuponsForaDoPeriodo = conta("CUPOM", "DATA < '2026-03-02' or DATA > '2026-03-02'");
    const int itensForaDoPeriodo = conta("CUPOM2 it", "not exists (select 1 from CUPOM cp where cp.CUPOM = it.CUPOM and cp.REGISTRO = it.ORDEM"
                                                      " and cp.COD_TERMINAL = it.COD_TERMINAL and cp.NSERIEECF = it.NSERIEECF"
                                                      " and cp.DATA = '2026-03-02')");
    const int reducoesDoDia = conta("RESUMOD", "DATA_MOV = '2026-03-02'");
    const ApagadosPeriodo a = apagaPeriodo(dtm, QDate(2026, 3, 2), QDate(2026, 3, 2));
    EXPECT_EQ(a.reducoes, reducoesDoDia);
    EXPECT_EQ(conta("RESUMOD", "DATA_MOV = '2026-03-02'"), 0);
    EXPECT_EQ(a.tipo60R, 0);  // March is not wholly inside
    EXPECT_EQ(conta("RESUMOD", "NSERIEECF = '" + kSerieA + "'"), 1);
    EXPECT_EQ(conta("TIPO60D", "DATAEMISSAO = '2026-03-02'"), 0);
    EXPECT_EQ(conta("TIPO60D", "DATAEMISSAO = '2026-03-03'"), 2);
    EXPECT_EQ(conta("TIPO60R", "MES_ANO = '022026'"), 1);
    EXPECT_EQ(conta("TIPO60R", "MES_ANO = '032026'"), 2);
    EXPECT_EQ(conta("CUPOM"), cuponsForaDoPeriodo);
    EXPECT_EQ(conta("CUPOM2"), itensForaDoPeriodo);
}

TEST_F(ImportacaoTXTTest, MonthGeneratedFromImportedDataPassesTheLayoutCheck)
{
    processa("2");
    for (const QString& serie : {kSerieA, kSerieB}) {
        const int cod = scalar("Transaction", "select COD_TERMINAL from TERMINALF where NSERIEECF = '" + serie + "'").toInt();
        exec("TransResumoD", "update or insert into TERMINAL (COD_TERMINAL, NOME_TERMINAL, DESATIVAR) values (:COD, 'PDV1', 'NAO')"
                             " matching (COD_TERMINAL)", {{"COD", cod}});
    }
    PedidoSintegra p;
    p.dataInicial = "01/03/2026";
    p.dataFinal = "31/03/2026";
    p.dataInventario = "28/02/2026";
    p.registro60 = p.registro60D = p.registro60I = true;
    NoProgress progress;
    const ResultadoSintegra r = conferido(generateSintegra(p, dtm, progress, dialogs));
    ASSERT_EQ(r.estado, ResultadoSintegra::Estado::Concluido) << r.mensagem.toStdString();
    const QStringList todas = linhas(r.caminho);
    EXPECT_EQ(doTipo(doTipo(todas, "60M"), "60M20260302" + kSerieA).size(), 1);
    EXPECT_EQ(doTipo(todas, "60D20260302" + kSerieB).size(), 1);
    EXPECT_EQ(doTipo(todas, "60A20260303" + kSerieA).size(), 2);
}

TEST_F(ImportacaoTXTTest, AFileWithCrLineEndsImportsAsOneWithCrLf)
{
    const QByteArray crlf = readFile(pasta + "/PDV1_032026.TXT");
    ASSERT_TRUE(crlf.contains("\r\n"));
    QByteArray cr = crlf;
    cr.replace("\r\n", "\r");
    QStringList importados;
    for (const QByteArray& bytes : {crlf, cr}) {
        apagaPeriodo(dtm, QDate(2026, 3, 1), QDate(2026, 3, 31));
        writeFile(pasta + "/PDV1_032026.TXT", bytes);
        ImportacaoTXT importacao(dtm, dialogs, leConfiguracaoTXT());
        EXPECT_TRUE(importacao.Gravar_GDB(pasta + "/PDV1_032026.TXT"));
        EXPECT_EQ(conta("RESUMOD", "NSERIEECF = '" + kSerieA + "'"), 2);
        EXPECT_EQ(conta("TIPO60I", "NSERIEECFO = '" + kSerieA + "'"), 4);
        importados << importado().join('\n');
    }
    EXPECT_EQ(importados[0], importados[1]);
}

// The window's walk: a failure ends it with the failure, never "Concluído",
// and the window stays with the files still to import.
TEST_F(ImportacaoTXTTest, AFailedWalkEndsWithoutConcluido)
{
    // The database refuses the second ECF's reduction.
    exec("TransResumoD", "create exception E_RECUSADA 'reducao recusada'");
    exec("TransResumoD", "create trigger T_RECUSA for RESUMOD before insert as begin"
                         " if (new.NSERIEECF = '" + kSerieB + "') then exception E_RECUSADA; end");
    struct Caso {
        const char* nEcf;
        const char* erro;
        QStringList restantes;
    } casos[] = {
        {"2", "error: Erro ao importar o arquivo pdv2_032026.txt: ", {"ERRADO.TXT", "pdv2_032026.txt"}},
        {"A1", "error: N_ECF 'A1' da seção PDV do CONF.INI não é numérico, VERIFIQUE!", {"ERRADO.TXT", "PDV1_032026.TXT", "pdv2_032026.txt"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nEcf);
        QFile::rename(pasta + "/PDV1_032026.TX_", pasta + "/PDV1_032026.TXT");
        inst.setConf("PDV", "N_ECF", c.nEcf);
        dialogs.shown.clear();
        TFrProcessTXT janela(dtm, dialogs);
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
        QTest::mouseClick(janela.Button1, Qt::LeftButton);
        ASSERT_FALSE(dialogs.shown.isEmpty());
        EXPECT_TRUE(dialogs.shown.last().startsWith(QString::fromUtf8(c.erro))) << dialogs.shown.join('\n').toStdString();
        EXPECT_FALSE(dialogs.shown.contains(QString::fromUtf8("information: Concluído")));
        EXPECT_TRUE(janela.isVisible());
        QStringList listados;
        for (int i = 0; i < janela.FileListBox1->count(); ++i)
            listados << janela.FileListBox1->item(i)->text();
        EXPECT_EQ(listados, c.restantes);
    }
}

TEST_F(ImportacaoTXTTest, Records74GoToTheInventoryOnTheirOwnDate)
{
    const QString l1 = QString("7420260228" "00000000000001" "0000000005000").leftJustified(126);
    const QString l2 = QString("7420260331" "00000000000001" "0000000012500").leftJustified(126);
    writeFile(pasta + "/ESTOQUE.TXT", cp1252::encode(QStringList{"10" + QString(124, 'X'), l1, l2}.join("\r\n")));
    const auto linhasDe = [&] {
        return scalar("TransVEXA", "select count(*) from ESTOQUE_INI where CODIGO = 1 and GRUPO = 1"
                                   " and ((DATA_INV = '2026-02-28' and ESTOQUE = 5) or (DATA_INV = '2026-03-31' and ESTOQUE = 12.5))"
                                   " and CODIGOBARRA = '00000000000001'").toInt();
    };
    ImportacaoTXT importacao(dtm, dialogs, leConfiguracaoTXT());
    EXPECT_TRUE(importacao.Gravar_ESTOQUE_VEXA(pasta + "/ESTOQUE.TXT"));
    EXPECT_EQ(linhasDe(), 2);
    EXPECT_TRUE(importacao.Gravar_ESTOQUE_VEXA(pasta + "/ESTOQUE.TXT"));
    EXPECT_EQ(linhasDe(), 2);

    writeFile(pasta + "/ESTOQUE2.TXT", cp1252::encode(l1.left(10) + "0000000000ABC1" + l1.mid(24)));
    EXPECT_FALSE(importacao.Gravar_ESTOQUE_VEXA(pasta + "/ESTOQUE2.TXT"));
    EXPECT_TRUE(dialogs.shown.last().contains("ESTOQUE2.TXT, linha 1: registro 74: código do produto não numérico"));
}

}  // namespace

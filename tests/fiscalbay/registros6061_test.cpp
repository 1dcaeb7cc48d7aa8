#include "cp1252.h"
#include "fiscalbaytest.h"
#include "progress.h"
#include "sintegragenerator.h"
#include "sintegrarecords.h"
#include "sintegrasections.h"
#include "terminais.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

using namespace platform;
using namespace shared;
using namespace fiscalbay;

namespace {

const QString kExpectedDir = QStringLiteral(VEXA_FIXTURES_DIR "/../fiscalbay/expected");

// March 2026 of the VEXA fixture with the SINTEGRA database and the two
// terminal databases: the front store (kind VEXA, terminal 1) and a
// FISCAL.FDB (kind ZELVOR, terminal 3), at the paths TERMINAL names.
class Terminais : public ::testing::Test {
protected:
    TestInstallation inst;
    ScriptedDialogs dialogs;
    NoProgress progress;
    TDtm04 dtm;
    QString frente;
    QString fiscal;

    // Where the tests change the databases: VEXA's and the SINTEGRA database.
    static constexpr const char* vexa = "TransUPDATE";
    static constexpr const char* sintegra = "Transaction";

    void SetUp() override
    {
        ASSERT_EQ(dtm.connect(TDtm04::Database::DB_DAT, inst.makeDatabase("vexa", inst.dir() + "/VEXA.FDB")), "");
        ASSERT_EQ(dtm.connect(TDtm04::Database::DB_SINT, inst.makeDatabase("sintegra", inst.dir() + "/SINTEGRA.FDB")), "");
        frente = inst.makeDatabase("terminal-vexa", inst.dir() + "/frente/FRENTE.FDB");
        fiscal = inst.makeDatabase("terminal-zelvor", inst.dir() + "/zelvor/fiscal.fdb");
        exec(vexa, "update TERMINAL set ENDERECO = :ENDERECO where NREG = 1", {{"ENDERECO", frente}});
        exec(vexa, "update TERMINAL set ENDERECO = :ENDERECO where NREG = 3", {{"ENDERECO", fiscal}});
    }

    // March with every record type, the type-60 and type-61 ones included.
    static PedidoSintegra marco()
    {
        PedidoSintegra p;
        p.dataInicial = "01/03/2026";
        p.dataFinal = "31/03/2026";
        p.dataInventario = "28/02/2026";
        p.registro74 = p.registro60 = p.registro60D = p.registro60I = p.registro61 = true;
        return p;
    }

    ResultadoSintegra gera(const PedidoSintegra& p = marco()) { return conferido(generateSintegra(p, dtm, progress, dialogs)); }

    void exec(const char* transaction, const QString& statement, const firebird::Params& values = {})
    {
        execIn(dtm, transaction, statement, values);
    }

    QString arquivoDoMes() const
    {
        return inst.appDir() + "/Sintegra/" + QString::fromUtf8("F032026_Comé_12.345.6780001-95.TXT");
    }

    // The lines of a record type whose field has the value.
    static QStringList com(const QStringList& todas, const QString& tipo, Leiaute leiaute, const char* nome,
                           const QString& valor)
    {
        QStringList r;
        for (const QString& l : doTipo(todas, tipo))
            if (campo(l, leiaute, nome) == valor)
                r << l;
        return r;
    }
};

const char* const kMensagensDoMes[] = {
    "TIPO54 - Nota Fiscal N.[ 000000088 ] sem itens de produto, sem registro 50: itens não gravados",
    "60D - código de produto 'ABC' sem dígitos em 02/03/2026 ECF BE091010100011201234: não gravado",
    "Erro na aliquota na ecf do produto 7890000000048",
    "60D - sem alíquota nem situação tributária do produto 7890000000048 em cupons de 03/03/2026 ECF BE091010100011201234: não gravado",
    "60D - código de produto 'SEM CODIGO' sem dígitos em cupons de 03/03/2026 ECF BE091010100011201234: não gravado",
    "Erro na aliquota 'XY' do cupom 203 item 6",
    "60I - sem alíquota nem situação tributária no cupom 203 item 6 de 03/03/2026 ECF BE091010100011201234: não gravado",
    "60I - código de produto 'SEM CODIGO' sem dígitos em cupom 203 de 03/03/2026 ECF BE091010100011201234: não gravado",
    "60M - CRO_MOV vazio na redução de 05/03/2026 ECF EP031000000000000042: número de ordem gravado como 001",
    "60A - totalizador T3 'XX' da redução de 05/03/2026 ECF EP031000000000000042 não é alíquota nem ISS: não gravado",
    "61R - Verifique codigo=9  '' is not a valid integer value",
    "61R - Verifique codigo=10  '78910A0100103' is not a valid integer value",
    "TIPO70 - transportador sem UF do conhecimento 12: não gravado",
};

// The whole month, under a locale whose decimal separator is a comma.
TEST_F(Terminais, MonthFileWithBothTerminalKindsEqualsTheCheckedInFile)
{
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const ResultadoSintegra r = gera();
    QLocale::setDefault(antes);
    ASSERT_EQ(r.estado, ResultadoSintegra::Estado::Concluido) << r.mensagem.toStdString();

    const QByteArray actual = readFile(r.caminho);
    const QByteArray expected = readFile(kExpectedDir + "/F032026_terminais.TXT");
    if (actual != expected)
        writeFile(QStringLiteral(VEXA_BINARY_DIR "/F032026_terminais.actual.TXT"), actual);
    EXPECT_TRUE(actual == expected)
        << "differs from tests/fiscalbay/expected/F032026_terminais.TXT; written to build/F032026_terminais.actual.TXT";

    QStringList esperadas;
    for (const char* m : kMensagensDoMes)
        esperadas << QString::fromUtf8(m);
    EXPECT_EQ(r.mensagens, esperadas);

    const QStringList todas = linhas(r.caminho);
    for (const QString& l : todas)
        EXPECT_EQ(l.size(), 126) << l.toStdString();
    EXPECT_EQ(r.totais.contagem(60), doTipo(todas, "60").size());
    EXPECT_EQ(r.totais.contagem(61), doTipo(todas, "61").size());
    EXPECT_EQ(r.totais.total(), todas.size());
    // Every product code of 60D, 60I and 61R has its record 75.
    QStringList codigos75;
    for (const QString& l : doTipo(todas, "75"))
        codigos75 << campo(l, kRegistro75, "produto");
    for (const QString& l : doTipo(todas, "60D"))
        EXPECT_TRUE(codigos75.contains(campo(l, kRegistro60D, "produto"))) << l.toStdString();
    for (const QString& l : doTipo(todas, "60I"))
        EXPECT_TRUE(codigos75.contains(campo(l, kRegistro60I, "produto"))) << l.toStdString();
    for (const QString& l : doTipo(todas, "61R"))
        EXPECT_TRUE(codigos75.contains(campo(l, kRegistro61R, "produto").trimmed())) << l.toStdString();
}

// 60M of each reduction of the active terminals, in terminal and day order.
TEST_F(Terminais, MasterRecordColumns)
{
    ASSERT_EQ(gera().estado, ResultadoSintegra::Estado::Concluido);
    struct Caso {
        const char* data;
        const char* serie;
        const char* ordem;    // CRO_MOV
        const char* coos;     // first and last COO, reductions
        const char* reinicio;  // CRO, else CRO_MOV, else 001
        const char* valores;  // gross sale, grand total
    } casos[] = {
        {"20260302", "BE091010100011201234", "001", "000201000202000080", "001", "00000000000056800000000016000000"},
        {"20260303", "BE091010100011201234", "001", "000203000204000081", "001", "00000000000076800000000016007680"},
        {"20260303", "BE091010100011209999", "002", "000301000301000012", "002", "00000000000050000000000009800000"},
        {"20260304", "BE091010100011201234", "001", "000206000206000082", "001", "00000000000038600000000016011540"},
        {"20260305", "EP031000000000000042", "001", "000001000009000003", "001", "00000000000167020000000000500000"},
    };
    const QStringList mestres = doTipo(linhas(arquivoDoMes()), "60M");
    ASSERT_EQ(mestres.size(), 5);  // Caixa 02 is switched off
    for (int i = 0; i < 5; ++i) {
        const Caso& c = casos[i];
        const QString& l = mestres[i];
        EXPECT_EQ(campo(l, kRegistro60M, "data"), c.data);
        EXPECT_EQ(campo(l, kRegistro60M, "serie"), c.serie);
        EXPECT_EQ(campo(l, kRegistro60M, "ordem"), c.ordem) << c.data;
        EXPECT_EQ(campo(l, kRegistro60M, "modelo"), "2D");
        EXPECT_EQ(l.mid(36, 18), c.coos) << c.data;
        EXPECT_EQ(campo(l, kRegistro60M, "reinicio"), c.reinicio) << c.data;
        EXPECT_EQ(l.mid(57, 32), c.valores) << c.data;
        EXPECT_EQ(l.mid(89), QString(37, ' '));
    }
}

// CRO of the reduction wins over CRO_MOV in column 55, when it is a number.
TEST_F(Terminais, RestartCounterFromCroThenCroMov)
{
    exec(sintegra, "update RESUMOD set CRO = '5' where DATA_MOV = '2026-03-03' and NSERIEECF = 'BE091010100011209999'");
    exec(sintegra, "update RESUMOD set CRO = 'X', CRO_MOV = 4 where DATA_MOV = '2026-03-02'");
    const ResultadoSintegra r = gera();
    ASSERT_EQ(r.estado, ResultadoSintegra::Estado::Concluido);
    const QStringList todas = linhas(r.caminho);
    const QStringList dia3 = com(todas, "60M", kRegistro60M, "serie", "BE091010100011209999");
    ASSERT_EQ(dia3.size(), 1);
    EXPECT_EQ(campo(dia3[0], kRegistro60M, "ordem"), "002");
    EXPECT_EQ(campo(dia3[0], kRegistro60M, "reinicio"), "005");
    const QStringList dia2 = com(todas, "60M", kRegistro60M, "data", "20260302");
    ASSERT_EQ(dia2.size(), 1);
    EXPECT_EQ(campo(dia2[0], kRegistro60M, "ordem"), "004");
    EXPECT_EQ(campo(dia2[0], kRegistro60M, "reinicio"), "004");
    EXPECT_TRUE(r.mensagens.contains(
        QString::fromUtf8("60M - CRO 'X' não numérico na redução de 02/03/2026 ECF BE091010100011201234: usado o CRO_MOV")));
}

// A reduction whose unlisted slots hold nothing.
ValoresReducao reducao(const std::vector<std::pair<int, double>>& totalizadores, double vendaBruta)
{
    ValoresReducao r;
    for (const auto& [slot, valor] : totalizadores)
        r.totalizadores[static_cast<size_t>(slot - 1)] = Currency::fromDouble(valor);
    r.vendaBruta = Currency::fromDouble(vendaBruta);
    return r;
}

TEST(Registro60A, DifferenceGoesToSlot1OrSlot11)
{
    struct Caso {
        std::vector<std::pair<int, double>> totalizadores;
        double vendaBruta;
        const char* diferenca;
        const char* slot1;
        const char* slot11;
    } casos[] = {
        {{{1, 100.0}, {11, 50.0}}, 150.02, "-0.0200", "100.0200", "50.0000"},   // a missing cent goes to slot 1
        {{{1, 100.0}, {11, 50.0}}, 160.00, "-10.0000", "110.0000", "50.0000"},  // also a large negative one
        {{{1, 100.0}, {11, 50.0}}, 153.00, "-3.0000", "103.0000", "50.0000"},
        {{{1, 100.0}, {11, 50.0}}, 147.00, "3.0000", "97.0000", "50.0000"},    // up to 3.00 over
        {{{1, 100.0}, {11, 50.0}}, 145.00, "5.0000", "100.0000", "50.0000"},   // more: nothing absorbs it
        {{{11, 50.0}}, 50.02, "-0.0200", "0.0200", "50.0200"},                  // slot 1 empty: slot 11 takes it
        {{{11, 50.0}}, 45.00, "5.0000", "0.0000", "50.0000"},
        {{{1, 100.0}, {11, 50.0}, {14, 9.9}, {15, 0.1}}, 160.00, "0.0000", "100.0000", "50.0000"},  // cancellations and discounts count
    };
    for (const Caso& c : casos) {
        const ValoresReducao r = reducao(c.totalizadores, c.vendaBruta);
        const Currency diferenca = Vericar_Diferenca(r);
        EXPECT_EQ(diferenca.toString(), c.diferenca) << c.vendaBruta;
        EXPECT_EQ(valor60A(r, 1, diferenca).toString(), c.slot1) << c.vendaBruta;
        EXPECT_EQ(valor60A(r, 11, diferenca).toString(), c.slot11) << c.vendaBruta;
        EXPECT_EQ(valor60A(r, 2, diferenca).toString(), "0.0000");
    }
}

TEST(Registro60A, RateSlotCodesInHundredthsWhicheverFormTheSlotHolds)
{
    const std::pair<const char*, std::optional<QString>> casos[] = {
        {"1700", "1700"}, {"0700", "0700"}, {"17", "1700"}, {"7", "0700"},      {"7,5", "0750"},
        {"7.5", "0750"},  {"18.00", "1800"}, {" 12 ", "1200"}, {"ISS", "ISS"}, {"ISS01", "ISS01"},
        {"XX", std::nullopt}, {"", std::nullopt}, {"100", std::nullopt}, {"-5", std::nullopt},
    };
    for (const auto& [slot, codigo] : casos)
        EXPECT_EQ(codigoTotalizador60A(slot), codigo) << slot;
}

// The 60A lines of the file: one per used slot of the reduction's own row.
TEST_F(Terminais, AnalyticalRecordsOfEachReduction)
{
    ASSERT_EQ(gera().estado, ResultadoSintegra::Estado::Concluido);
    const QStringList todas = linhas(arquivoDoMes());
    const auto analiticos = [&](const char* data, const char* serie) {
        QStringList r;
        for (const QString& l : com(todas, "60A", kRegistro60A, "data", data))
            if (campo(l, kRegistro60A, "serie").trimmed() == serie)
                r << campo(l, kRegistro60A, "totalizador") + " " + campo(l, kRegistro60A, "valor");
        return r;
    };
    // Day 3, printer 1234: 2.00 of sales missing from the totalizers, put on slot 1.
    EXPECT_EQ(analiticos("20260303", "BE091010100011201234"),
              (QStringList{"1800 000000002090", "1250 000000001000", "F    000000002000", "I    000000000400",
                           "N    000000000300", "CANC 000000001890", "DESC 000000000000"}));
    // Day 3, printer 9999: its own row only; 6.70 over the gross sale stays.
    EXPECT_EQ(analiticos("20260303", "BE091010100011209999"),
              (QStringList{"1800 000000005670", "F    000000000000", "CANC 000000000000", "DESC 000000000000"}));
    // Caixa 03: percent slots, an "ISS" slot, "XX" and a negative slot left out.
    EXPECT_EQ(analiticos("20260305", "EP031000000000000042"),
              (QStringList{"1700 000000010002", "0750 000000001000", "ISS  000000000300", "F    000000005000",
                           "CANC 000000000000", "DESC 000000000000"}));
}

// 60D and 60I: imported rows where a reduction has them, else its printer's coupons.
TEST_F(Terminais, DailySummaryAndItemsPerSourceRateCodesAndPlaceholders)
{
    ASSERT_EQ(gera().estado, ResultadoSintegra::Estado::Concluido);
    const QStringList todas = linhas(arquivoDoMes());
    const auto resumos = [&](const char* data) {
        QStringList r;
        for (const QString& l : com(todas, "60D", kRegistro60D, "data", data))
            r << QStringList{campo(l, kRegistro60D, "serie").trimmed(), campo(l, kRegistro60D, "produto"),
                             campo(l, kRegistro60D, "quantidade"), campo(l, kRegistro60D, "valor"),
                             campo(l, kRegistro60D, "baseIcms"), campo(l, kRegistro60D, "aliquota"),
                             campo(l, kRegistro60D, "icms")}
                     .join(' ');
        return r;
    };
    EXPECT_EQ(resumos("20260302"),
              (QStringList{
                  // imported: taxed with zero ICMS gets the least amount; "F" keeps zeros and repeats the value as base
                  "BE091010100011201234 07891000100011 0000000002000 0000000000003780 0000000000003780 1800 0000000000001",
                  "BE091010100011201234 07891000100059 0000000002000 0000000000001900 0000000000001900 F    0000000000000",
              }));
    EXPECT_EQ(resumos("20260303"),
              (QStringList{
                  // coupons of printer 1234 only, per barcode and rate code, in barcode order
                  "BE091010100011201234 07890000000017 0000000001000 0000000000000400 0000000000000400 I    0000000000000",
                  "BE091010100011201234 07890000000024 0000000001000 0000000000000300 0000000000000300 N    0000000000000",
                  // 07890000000048: a rate code that is neither a rate nor a situation leaves the line out
                  "BE091010100011201234 07890000000055 0000000000100 0000000000000100 0000000000000100 1800 0000000000001",
                  "BE091010100011201234 07891000100011 0000000001000 0000000000001890 0000000000001890 1800 0000000000340",
                  "BE091010100011201234 07891000100011 0000000001000 0000000000001890 0000000000001890 CANC 0000000000000",
                  "BE091010100011201234 07891000100035 0000000001000 0000000000001000 0000000000001000 1250 0000000000125",
                  "BE091010100011201234 07891000100059 0000000002000 0000000000001900 0000000000001900 F    0000000000000",
                  "BE091010100011209999 07891000100011 0000000003000 0000000000005670 0000000000005670 1800 0000000001021",
              }));
    // Day 4 has imported 60D again: the choice is made for each reduction.
    EXPECT_EQ(resumos("20260304"),
              (QStringList{
                  "BE091010100011201234 07891000100011 0000000002000 0000000000003700 0000000000003700 1800 0000000000666"}));

    const auto itens = [&](const char* data) {
        QStringList r;
        for (const QString& l : com(todas, "60I", kRegistro60I, "data", data))
            r << l.mid(11, 100).trimmed();
        return r;
    };
    EXPECT_EQ(itens("20260302"),
              (QStringList{
                  "BE0910101000112012342D00020100107891000100011000000000200000000000037800000000037801800000000000680",
                  "BE0910101000112012342D0002010020789100010005900000000020000000000001900000000000000F   000000000000",
                  // 100000.00 or more: the least amount
                  "BE0910101000112012342D00020200107891000100042000000000100000000000000010000100000001800000001800000",
              }));
    EXPECT_EQ(itens("20260304"),
              (QStringList{
                  // from the coupon: the printer's serial and model of CONFIMP, the value after the discount
                  "BE0910101000112012342D00020600107891000100011000000000200000000000037000000000037001800000000000666",
              }));
    const QStringList dia3 = itens("20260303");
    ASSERT_EQ(dia3.size(), 8);  // item 6 of coupon 203 ("XY") is left out
    EXPECT_EQ(dia3[2], "BE0910101000112012342D00020300307891000100035000000000100000000000010000000000010001250000000000125");
    EXPECT_EQ(dia3[3], "BE0910101000112012342D0002030040789000000001700000000010000000000000400000000000000I   000000000000");
    EXPECT_EQ(dia3[5], "BE0910101000112012342D00020300807890000000055000000000000000000000001000000000001001800000000000000");
    EXPECT_EQ(dia3[6], "BE0910101000112012342D0002040010789100010001100000000010000000000001890000000001890CANC000000000000");
    EXPECT_EQ(dia3[7], "BE0910101000112099992D00030100107891000100011000000000300000000000056700000000056701800000000001021");
}

TEST_F(Terminais, UnitValueOf60IWithTheSwitchAndAZeroQuantity)
{
    exec(vexa, "update CONFTELA set STATUS = 'SIM' where SIGLA = 'SINT_60I_VR'");
    exec(sintegra,
         "insert into TIPO60I (DATAEMISSAO, NSERIEECFO, MODELO, NUMEROORDEM, NUMEROITEM, CODIGOPRODUTO, QUANTIDADE, VALOR, "
         "BCI, SIT_TRIB_ALIQ, VALORICMS) values ('2026-03-02', 'BE091010100011201234', '2D', '000202', '002', "
         "'07891000100059', '0000000000000', '0000000000500', '000000000000', 'F', '000000000000')");
    const ResultadoSintegra r = gera();
    ASSERT_EQ(r.estado, ResultadoSintegra::Estado::Concluido);
    QStringList valores;
    for (const QString& l : com(linhas(r.caminho), "60I", kRegistro60I, "data", "20260302"))
        valores << campo(l, kRegistro60I, "valor");
    // 37.80 / 2 and 19.00 / 2; 100000.00 or more; quantity zero.
    EXPECT_EQ(valores, (QStringList{"0000000001890", "0000000000950", "0000000000001", "0000000000001"}));
    EXPECT_TRUE(r.mensagens.contains(
        QString::fromUtf8("60I - quantidade zero em 02/03/2026 ECF BE091010100011201234 cupom 000202 item 002: valor unitário gravado como 0,01")));
}

TEST_F(Terminais, Records61OfSeriesDAndOfEachTerminalKind)
{
    ASSERT_EQ(gera().estado, ResultadoSintegra::Estado::Concluido);
    QStringList registros;
    for (const QString& l : doTipo(linhas(arquivoDoMes()), "61")) {
        if (!l.startsWith("61R")) {
            EXPECT_EQ(l.mid(2, 28), QString(28, ' '));
            registros << l.mid(30, 95);
        }
    }
    EXPECT_EQ(registros,
              (QStringList{
                  // series D: "D" and a blank sub-series; no series and no rate
                  "2026030902D    00451300451300000002355600000000234560000000022222000000000100000000000000001800",
                  "2026031002   1 00451400451400000000012500000000000000000000000000000000000125000000000000000000",
                  // front store: authorised NFC-e only (1003 cancelled, 1004 offline)
                  "2026030365001  00100100100200000000071780000000000000000000000000000000000000000000000071780000",
                  "2026030465001  00100500100500000002345500000000000000000000000000000000000000000000002345500000",
                  // FISCAL.FDB: one line per series with the day's figures
                  "2026030565001  00001000050200000000167780000000000000000000000000000000000000000000000167780000",
                  "2026030565002  00001000050200000000167780000000000000000000000000000000000000000000000167780000",
                  "2026030765001  00050500050500000000022250000000000000000000000000000000000000000000000022250000",
              }));
}

TEST_F(Terminais, Records61RSummariseTheMonthAfterEveryRecord61)
{
    const ResultadoSintegra r = gera();
    ASSERT_EQ(r.estado, ResultadoSintegra::Estado::Concluido);
    EXPECT_EQ(doTipo(linhas(r.caminho), "61R"),
              (QStringList{
                  // product and rate in the month, its days added up; the base only for a taxed group
                  "61R032026078910001000110000000126100000000000023832900000000002383291800" + QString(54, ' '),
                  "61R032026078910001000420000000001000000000000000080000000000000008000700" + QString(54, ' '),
                  "61R032026078910001000590000000002000000000000000190000000000000000000000" + QString(54, ' '),
                  // no barcode, and one with letters: the product code
                  "61R032026000000000000090000000001500000000000000099700000000000009971800" + QString(54, ' '),
                  "61R032026000000000000100000000001000000000000000050000000000000005001800" + QString(54, ' '),
              }));
}

// A barcode longer than 14 digits keeps its last 14 digits exactly, in 61R
// and in the record 75 that describes it.
TEST_F(Terminais, Record61RBarcodeOfMoreThanFourteenDigits)
{
    {
        firebird::Attachment terminal;
        terminal.open(frente);
        firebird::Transaction t(terminal, firebird::kShortWrite);
        t.exec("update PRODUTO set CODIGO_BARRA_PRO = '12345678901234567' where COD_PRO = 4");
        t.commit();
    }
    const ResultadoSintegra r = gera();
    ASSERT_EQ(r.estado, ResultadoSintegra::Estado::Concluido) << r.mensagem.toStdString();
    const QStringList todas = linhas(r.caminho);
    EXPECT_EQ(com(todas, "61R", kRegistro61R, "produto", "45678901234567").size(), 1);
    EXPECT_EQ(com(todas, "75", kRegistro75, "produto", "45678901234567").size(), 1);
}

TEST(Registro61R, LineParts)
{
    struct Caso {
        QDate dia;
        const char* codigo;
        const char* quantidade;
        const char* valor;
        const char* base;
        const char* aliquota;
        const char* linha;  // columns 1 to 72
    } casos[] = {
        {QDate(2026, 3, 9), "07891000100011", "3", "23456.78", "23456.78", "18",
         "61R032026078910001000110000000003000000000000234567800000000023456781800"},
        {QDate(2026, 12, 31), "00000000000123", "0.0005", "0.5", "0", "7",
         "61R122026000000000001230000000000000000000000000005000000000000000000700"},
        {QDate(2026, 1, 2), "00000000000001", "-2", "-1.5", "0", "0",
         "61R012026000000000000010000000002000000000000000015000000000000000000000"},
    };
    for (const Caso& c : casos) {
        const QString linha = MontaLinha61R(c.dia, c.codigo, Currency::fromText(c.quantidade), Currency::fromText(c.valor),
                                            Currency::fromText(c.base), Currency::fromText(c.aliquota));
        EXPECT_EQ(linha, QString::fromLatin1(c.linha) + QString(54, ' ')) << c.valor;
    }
    // A part longer than its width moves the rest to the right.
    const QString longa = MontaLinha61R(QDate(2026, 3, 1), "123456789012345", Currency(), Currency(), Currency(), Currency());
    EXPECT_EQ(longa.mid(9, 16), "1234567890123450");
    EXPECT_EQ(longa.size(), 127);
}

TEST(Terminal, KindFromTheFileNameAfterTheLastSeparator)
{
    const std::pair<const char*, bool> casos[] = {
        {"C:\\ZELVOR\\DADOS\\FISCAL.FDB", true}, {"C:\\PDV\\fiscal.fdb", true},
        {"192.168.0.9:C:\\PDV\\Fiscal.Fdb", true}, {"/var/pdv/FISCAL.FDB", true},
        {"servidor:/var/pdv/fiscal.fdb", true},   {"FISCAL.FDB", true},
        {"C:\\FISCAL.FDB\\FRENTE.FDB", false},    {"/tmp/fiscal.fdb/frente.fdb", false},
        {"C:\\VEXAFRENTE\\DADOS\\FRENTE.FDB", false}, {"C:\\PDV\\MEUFISCAL.FDB", false},
    };
    for (const auto& [endereco, zelvor] : casos)
        EXPECT_EQ(terminalZelvor(endereco), zelvor) << endereco;
}

TEST_F(Terminais, UnreachableTerminalDatabaseAbortsAndKeepsThePreviousFile)
{
    const QString anterior = writeFile(arquivoDoMes(), "arquivo anterior\r\n");
    const QString perdido = inst.dir() + "/nao/existe/FRENTE.FDB";
    exec(vexa, "update TERMINAL set ENDERECO = :ENDERECO where NREG = 1", {{"ENDERECO", perdido}});
    const ResultadoSintegra r = gera();
    EXPECT_EQ(r.estado, ResultadoSintegra::Estado::Abortado);
    EXPECT_EQ(dialogs.shown, QStringList{QString::fromUtf8("information: Não foi possível conectar: ") + perdido});
    EXPECT_EQ(readFile(anterior), "arquivo anterior\r\n");
}

TEST_F(Terminais, InactiveAndAddresslessTerminalsAreNotRead)
{
    // Terminal 2 of VEXA is switched off and terminal 4 has no address:
    // neither is opened, so neither can stop the run.
    exec(vexa, "update TERMINAL set ENDERECO = :ENDERECO where NREG = 2", {{"ENDERECO", inst.dir() + "/nao/existe/CAIXA2.FDB"}});
    exec(vexa, "update TERMINAL set ENDERECO = '   ' where NREG = 4");
    EXPECT_EQ(gera().estado, ResultadoSintegra::Estado::Concluido);
    exec(vexa, "update TERMINAL set DESATIVAR = null where NREG = 2");
    EXPECT_EQ(gera().estado, ResultadoSintegra::Estado::Abortado);
}

// An error none of the sections' rules expects stops the run and names the record.
TEST_F(Terminais, UnexpectedErrorsStopTheRunAndNameTheRecord)
{
    const QString anterior = writeFile(arquivoDoMes(), "arquivo anterior\r\n");
    exec(vexa, "update NF_SERIE_D set MODELO = 'X2' where NUMERONOTA = '4514'");
    ResultadoSintegra r = gera();
    EXPECT_EQ(r.estado, ResultadoSintegra::Estado::Abortado);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith("warning: Erro ao gerar o registro TIPO61 - 'X2' is not a valid integer value"))
        << dialogs.shown[0].toStdString();
    EXPECT_EQ(readFile(anterior), "arquivo anterior\r\n");

    exec(vexa, "update NF_SERIE_D set MODELO = '02' where NUMERONOTA = '4514'");
    exec(sintegra, "update TIPO60I set VALOR = '12,50' where NUMEROITEM = '002'");
    dialogs.shown.clear();
    r = gera();
    EXPECT_EQ(r.estado, ResultadoSintegra::Estado::Abortado);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith("warning: Erro ao gerar o registro TIPO60I - ")) << dialogs.shown[0].toStdString();
}

TEST_F(Terminais, NothingOfType60WithoutTheSintegraDatabaseOrTheBox)
{
    PedidoSintegra p = marco();
    p.registro60 = false;
    ResultadoSintegra r = gera(p);
    ASSERT_EQ(r.estado, ResultadoSintegra::Estado::Concluido);
    EXPECT_TRUE(doTipo(linhas(r.caminho), "60").isEmpty());
    EXPECT_EQ(r.totais.contagem(60), 0);

    dtm.disconnect(TDtm04::Database::DB_SINT);
    r = gera();
    ASSERT_EQ(r.estado, ResultadoSintegra::Estado::Concluido);
    EXPECT_TRUE(doTipo(linhas(r.caminho), "60").isEmpty());
    EXPECT_FALSE(doTipo(linhas(r.caminho), "61").isEmpty());
}

}  // namespace

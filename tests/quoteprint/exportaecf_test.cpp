#include "currency.h"
#include "exportaecf.h"
#include "firebird.h"
#include "quoteprintdb.h"
#include "scripteddialogs.h"
#include "reportoutput.h"
#include "shell.h"
#include "TDM.h"
#include "TDM3.h"
#include "TFormPrincipal.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

using namespace platform;
using namespace shared;
using namespace quoteprint;

namespace {

const QString kNoExecutable = QStringLiteral("/nonexistent/quoteprint");
// The first terminal of VEXA's TERMINAL table in the fixture.
const QString kTerminal = QStringLiteral("C:\\VEXAFRENTE\\DADOS\\FRENTE.FDB");
const QString kCaixa = QStringLiteral("C:\\CAIXA\\DADOS\\VEXA.GDB");
const QString kSuccess = QStringLiteral("information: DAV exportada com sucesso!\nExportado para: ") + kTerminal;
const QString kAlreadySent = QStringLiteral("information: Dav já foi enviada, VERIFIQUE!");

Currency money(const char* text) { return Currency::fromText(QString::fromLatin1(text)); }

// A quoteprint installation with a pre-sale terminal where VEXA's TERMINAL
// points and a cash database where CONF.INI's CAMINHOCAIXA points, and test
// attachments to both.
struct EcfRun {
    QuoteprintInstallation inst;
    ScriptedDialogs dialogs;
    std::unique_ptr<TDM> dm;
    TDM3 dm3;
    QString status;
    firebird::Attachment terminal;
    firebird::Attachment caixa;

    EcfRun()
    {
        terminal.open(inst.makeDatabase(QStringLiteral("terminal-prevenda"),
                                        inst.root() + QStringLiteral("/c/VEXAFRENTE/DADOS/FRENTE.FDB")));
        caixa.open(inst.makeDatabase(QStringLiteral("caixa"), inst.root() + QStringLiteral("/c/CAIXA/DADOS/VEXA.GDB")));
        inst.setConf(QStringLiteral("DADOS"), QStringLiteral("CAMINHOCAIXA"), kCaixa);
    }

    EnvioEcf send(const QString& dav)
    {
        if (!dm) {
            dm = std::make_unique<TDM>(dialogs);
            EXPECT_EQ(dm->create({}, kNoExecutable), TDM::Start::Ready);
        }
        return enviarEcf(*dm, dm3, dav, dialogs, [this](const QString& path) { status = path; });
    }

    static QVariant scalarOn(firebird::Attachment& attachment, const QString& sql, const firebird::Params& params)
    {
        try {
            firebird::Transaction transaction(attachment, firebird::kReadOnly);
            firebird::Statement query = transaction.exec(sql, params);
            return query.next() ? query.value(0) : QVariant();
        } catch (const firebird::Error& e) {
            ADD_FAILURE() << e.what();
            return {};
        }
    }
    QVariant onTerminal(const QString& sql, const firebird::Params& params = {}) { return scalarOn(terminal, sql, params); }
    QVariant onCaixa(const QString& sql, const firebird::Params& params = {}) { return scalarOn(caixa, sql, params); }
    void terminalSql(const QString& sql)
    {
        firebird::Transaction transaction(terminal, firebird::kShortWrite);
        transaction.exec(sql);
        transaction.commit();
    }

    // DAV 5003 in VEXA: DAV 5001 again (customer, value, condition, note and
    // items) with the date and time given as SQL over 5001's row.
    void repeatOf5001(const QString& dataMov, const QString& hora)
    {
        inst.sql(QStringLiteral("insert into MOV (NUMERO, CODC, NOMECLI, CODFUNC, DATAMOV, HORA, CONDPGTP, ACRECDESCONT, "
                                "DESCONTO, VALORVENDA, DEUPOCONTA, OBS) select 5003, CODC, NOMECLI, CODFUNC, %1, %2, "
                                "CONDPGTP, ACRECDESCONT, DESCONTO, VALORVENDA, DEUPOCONTA, OBS from MOV where NUMERO = 5001")
                     .arg(dataMov, hora));
        inst.sql(QStringLiteral("insert into MOVPROD (CODLANC, NUMERO, CODP, DESCRICAO, QTDEMOV, VALORUNIT, VALORTOTAL) "
                                "select 59999, 5003, CODP, DESCRICAO, QTDEMOV, VALORUNIT, VALORTOTAL from MOVPROD where "
                                "NUMERO = 5001"));
    }

    qlonglong preSales() { return onTerminal(QStringLiteral("select count(*) from PEDVENDA")).toLongLong(); }
    qlonglong preSaleItems() { return onTerminal(QStringLiteral("select count(*) from PEDVENDA_PROD")).toLongLong(); }
    qlonglong cashHeaders() { return onCaixa(QStringLiteral("select count(*) from MOV")).toLongLong(); }
    qlonglong cashItems() { return onCaixa(QStringLiteral("select count(*) from MOVPROD")).toLongLong(); }
    Currency frontStock(const QString& code)
    {
        return Currency::fromVariant(
            onTerminal(QStringLiteral("select EST_F from PRODUTOS where COD_PROD = :C"), {{QStringLiteral("C"), code}}));
    }
    // A column of a pre-sale header, or of one of its items.
    QVariant header(int nped, const QString& column)
    {
        return onTerminal(QStringLiteral("select %1 from PEDVENDA where NPED = :N").arg(column), {{QStringLiteral("N"), nped}});
    }
    QVariant item(int nped, int nitem, const QString& column)
    {
        return onTerminal(QStringLiteral("select %1 from PEDVENDA_PROD where NPED = :N and NITEM = :I").arg(column),
                          {{QStringLiteral("N"), nped}, {QStringLiteral("I"), nitem}});
    }
};

// ---------------------------------------------------------------- values

TEST(ExportaEcfValues, UnitPriceAndAdjustmentShares)
{
    EXPECT_EQ(unitPrice(money("10.00"), money("3")), money("3.3333"));
    EXPECT_EQ(unitPrice(money("0.00005"), money("1")), money("0.0000"));  // a half goes to the even digit
    EXPECT_EQ(unitPrice(money("83.70"), money("3")), money("27.90"));
    // A discount of 10.00 on 100.00: each item's share is a tenth of its total.
    EXPECT_EQ(adjustmentShare(money("40.00"), money("10.00"), money("100.00")), money("4.00"));
    EXPECT_EQ(adjustmentShare(money("83.70"), money("2.00"), money("341.65")), money("0.49"));
    // A header without value leaves no share instead of failing.
    EXPECT_EQ(adjustmentShare(money("40.00"), money("10.00"), money("0")), Currency());
}

// The shares of an adjustment over the items: each to the cent, the
// remainder of the rounding on the largest item (the first of the largest),
// so that they add up to the adjustment and the items after their shares,
// to the cent as the terminal keeps them, to the sale's value less it.
TEST(ExportaEcfValues, AdjustmentSharesAddUpToTheAdjustmentAndLeaveTheItemsAddingUp)
{
    struct Case {
        const char* name;
        QList<const char*> totals;
        const char* adjustment;
        QList<const char*> shares;
    };
    const Case cases[] = {
        // 37.80 x 15 / 106 is 5.3491 at four places, each alone 15.0001
        {"coupon 15.00 on 106.00", {"37.80", "30.00", "38.20"}, "15.00", {"5.35", "4.25", "5.40"}},
        {"coupon 10.00 on three items of 10.00", {"10.00", "10.00", "10.00"}, "10.00", {"3.34", "3.33", "3.33"}},
        {"discount 1.00 on three items of 10.00", {"10.00", "10.00", "10.00"}, "1.00", {"0.34", "0.33", "0.33"}},
        // each alone 20.0001 at four places: the items 79.8999
        {"coupon 20.00 on 99.90", {"29.88", "36.22", "33.80"}, "20.00", {"5.98", "7.25", "6.77"}},
        {"a coupon of the whole sale", {"4.00", "6.00"}, "10.00", {"4.00", "6.00"}},
        {"an addition of 7.50 on 44.90", {"24.95", "19.95"}, "7.50", {"4.17", "3.33"}},
        {"one item", {"18.90"}, "2.00", {"2.00"}},
        {"no adjustment", {"18.90", "5.49"}, "0", {"0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<Currency> totals;
        Currency saleValue;
        for (const char* total : c.totals) {
            totals << money(total);
            saleValue = saleValue + money(total);
        }
        QList<Currency> expected;
        for (const char* share : c.shares)
            expected << money(share);
        const QList<Currency> shares = adjustmentShares(totals, money(c.adjustment), saleValue);
        EXPECT_EQ(shares, expected);
        Currency sum;
        for (const Currency& share : shares)
            sum = sum + share;
        EXPECT_EQ(sum, money(c.adjustment));
    }
    // A header without value leaves no shares instead of failing.
    EXPECT_EQ(adjustmentShares({money("40.00")}, money("10.00"), Currency()), QList<Currency>({Currency()}));
    EXPECT_TRUE(adjustmentShares({}, money("10.00"), money("10.00")).isEmpty());
}

TEST(ExportaEcfValues, PreSaleTotalByAdjustmentKindAndCondition)
{
    struct Case {
        const char* kind;
        const char* condition;
        std::optional<const char*> total;
    };
    // Sale 100.00, adjustment 10.00, 20.00 paid already.
    const Case cases[] = {
        {"D", "A PRAZO", "70.00"}, {"D", "A VISTA", "90.00"}, {"A", "A PRAZO", "90.00"}, {"A", "A VISTA", "110.00"},
        {"", "A PRAZO", "80.00"},  {" ", "A VISTA", "100.00"}, {"X", "A VISTA", std::nullopt}, {"0", "A PRAZO", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + "/" + c.condition);
        const std::optional<Currency> total = preSaleTotal(QString::fromLatin1(c.kind), QString::fromLatin1(c.condition),
                                                           money("100.00"), money("10.00"), money("20.00"));
        ASSERT_EQ(total.has_value(), c.total.has_value());
        if (total) {
            EXPECT_EQ(*total, money(*c.total));
        }
    }
}

TEST(ExportaEcfValues, PaymentAndOperationCodes)
{
    const std::pair<const char*, QVariant> payments[] = {
        {"A VISTA", 1}, {"A PRAZO", 2}, {"CHEQUE", 3}, {"CARTAO", 4}, {"BOLETO", QVariant()}, {"", QVariant()}};
    for (const auto& [condition, code] : payments)
        EXPECT_EQ(paymentCode(QString::fromLatin1(condition)), code) << condition;
    const std::pair<const char*, int> operations[] = {{"010", 5403}, {"060", 5403}, {"070", 5403},
                                                      {"000", 5102}, {"", 5102},    {"020", 5102}};
    for (const auto& [cst, code] : operations)
        EXPECT_EQ(operationCode(QString::fromLatin1(cst)), code) << cst;
    EXPECT_EQ(terminalCode(5), QStringLiteral("000005"));
    EXPECT_EQ(terminalCode(123456), QStringLiteral("123456"));
}

// ---------------------------------------------------------------- the export

// DAV 5014 (14 items, discount D of 2.00 on 341.65, "A VISTA") under its own
// number, read back from the terminal.
TEST(ExportaEcf, WritesTheClosedPreSaleAndLowersTheFrontStock)
{
    EcfRun run;
    EXPECT_EQ(run.send(QStringLiteral("5014")), EnvioEcf::Sent);
    EXPECT_EQ(run.dialogs.shown, QStringList({QStringLiteral("warning: Nº da DAV ECF 5014"), kSuccess}));
    EXPECT_EQ(run.status, kTerminal);

    EXPECT_EQ(run.header(5014, QStringLiteral("NPREVENDA")), QVariant(5014));
    EXPECT_EQ(run.header(5014, QStringLiteral("TIPO")).toString(), QStringLiteral("REQ"));
    EXPECT_EQ(run.header(5014, QStringLiteral("COD_CLIENTE")), QVariant(1));
    EXPECT_EQ(run.header(5014, QStringLiteral("COD_VENDEDOR")), QVariant(2));  // on the terminal's staff
    EXPECT_EQ(run.header(5014, QStringLiteral("COD_COND_PAG")), QVariant(1));
    EXPECT_EQ(run.header(5014, QStringLiteral("DATA_PED")), QVariant(QDate::currentDate()));
    EXPECT_EQ(run.header(5014, QStringLiteral("DATA_FECH")), QVariant(QDate::currentDate()));
    EXPECT_EQ(Currency::fromVariant(run.header(5014, QStringLiteral("VALOR_TOTAL"))), money("339.65"));
    EXPECT_EQ(Currency::fromVariant(run.header(5014, QStringLiteral("DESCONTO"))), money("2.00"));
    EXPECT_TRUE(run.header(5014, QStringLiteral("ACRESCIMO")).isNull());
    EXPECT_EQ(Currency::fromVariant(run.header(5014, QStringLiteral("TOT_PROD"))), money("341.65"));
    EXPECT_EQ(run.header(5014, QStringLiteral("STATUS_PED")).toString(), QStringLiteral("FECHADA"));
    EXPECT_EQ(run.header(5014, QStringLiteral("OBS_PED")).toString(), QStringLiteral("DAV de 14 itens."));
    EXPECT_EQ(run.header(5014, QStringLiteral("OBS_CXL_RQ")).toString(), QStringLiteral("A VISTA"));
    EXPECT_TRUE(run.header(5014, QStringLiteral("DATA_CANC")).isNull());

    EXPECT_EQ(run.onTerminal(QStringLiteral("select count(*) from PEDVENDA_PROD where NPED = 5014")), QVariant(14LL));
    // Item 3 (entry order): 3 x ARROZ for 83.70.
    EXPECT_EQ(run.item(5014, 3, QStringLiteral("COD_PROD")).toString(), QStringLiteral("000003"));
    EXPECT_EQ(run.item(5014, 3, QStringLiteral("DESCR_PROD_PED")).toString(), QStringLiteral("ARROZ TIPO 1 5KG #03"));
    EXPECT_EQ(Currency::fromVariant(run.item(5014, 3, QStringLiteral("QUANT_PED_ITEM"))), money("3"));
    EXPECT_EQ(Currency::fromVariant(run.item(5014, 3, QStringLiteral("VLUN_PED_ITEM"))), money("27.90"));
    EXPECT_EQ(Currency::fromVariant(run.item(5014, 3, QStringLiteral("VLTOT_PED_NF"))), money("83.70"));
    // The largest item: its share of 2.00 (0.49) takes the remainder of the
    // other shares' rounding to the cent, so that they add up to 2.00.
    EXPECT_EQ(Currency::fromVariant(run.item(5014, 3, QStringLiteral("RATEIO_DESC"))), money("0.51"));
    EXPECT_EQ(Currency::fromVariant(run.onTerminal(QStringLiteral("select sum(RATEIO_DESC) from PEDVENDA_PROD where NPED = 5014"))),
              money("2.00"));
    EXPECT_EQ(Currency::fromVariant(run.onTerminal(
                  QStringLiteral("select sum(VLTOT_PED_ITEM - RATEIO_DESC) from PEDVENDA_PROD where NPED = 5014"))),
              money("339.65"));
    EXPECT_TRUE(run.item(5014, 3, QStringLiteral("RATEIO_ACRESC")).isNull());
    EXPECT_EQ(run.item(5014, 3, QStringLiteral("NUM_FAB_PROD")).toString(), QStringLiteral("7891000100035"));
    EXPECT_EQ(run.item(5014, 3, QStringLiteral("CODIGO_NOP")), QVariant(5102));
    EXPECT_EQ(Currency::fromVariant(run.item(5014, 3, QStringLiteral("PCUST_C"))), money("19.50"));
    EXPECT_EQ(run.item(5014, 3, QStringLiteral("COD_VENDEDOR")), QVariant(2));
    // Item 5: a soft drink under tax substitution.
    EXPECT_EQ(run.item(5014, 5, QStringLiteral("CODIGO_NOP")), QVariant(5403));

    // Product 3 is sold twice (3 and 2 units), product 5 once (2 units).
    EXPECT_EQ(run.frontStock(QStringLiteral("000003")), money("95"));
    EXPECT_EQ(run.frontStock(QStringLiteral("000005")), money("98"));
    EXPECT_EQ(run.cashHeaders(), 0);  // T_DAV_AUXIL is off
}

// Kind "A" and a salesperson the terminal does not know; kind empty with a
// payment on account; a kind the shop does not use; items alphabetically.
TEST(ExportaEcf, HeaderTotalsSalespersonAndItemOrder)
{
    EcfRun run;
    run.inst.sql(QStringLiteral("update MOV set ACRECDESCONT = 'X' where NUMERO = 5040"));
    run.inst.setSwitch(QStringLiteral("RAV_ORD_ALB"), QStringLiteral("SIM"));
    struct Case {
        int dav;
        const char* total;
        int vendedor;
    };
    // 5015: 368.02 + 2.00, "A VISTA"; 5001: 18.90 less 10.00 paid, "A PRAZO";
    // 5040: the sum of its 40 items.
    const Case cases[] = {{5015, "370.02", 1}, {5001, "8.90", 2}, {5040, "812.93", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dav);
        run.dialogs.shown.clear();
        EXPECT_EQ(run.send(QString::number(c.dav)), EnvioEcf::Sent);
        EXPECT_EQ(Currency::fromVariant(run.header(c.dav, QStringLiteral("VALOR_TOTAL"))), money(c.total));
        EXPECT_EQ(run.header(c.dav, QStringLiteral("COD_VENDEDOR")), QVariant(c.vendedor));
    }
    EXPECT_EQ(Currency::fromVariant(run.header(5015, QStringLiteral("ACRESCIMO"))), money("2.00"));
    EXPECT_TRUE(run.header(5015, QStringLiteral("DESCONTO")).isNull());
    EXPECT_TRUE(run.item(5015, 1, QStringLiteral("RATEIO_DESC")).isNull());
    EXPECT_FALSE(run.item(5015, 1, QStringLiteral("RATEIO_ACRESC")).isNull());
    EXPECT_TRUE(run.header(5001, QStringLiteral("DESCONTO")).isNull());
    EXPECT_TRUE(run.header(5001, QStringLiteral("ACRESCIMO")).isNull());
    // Alphabetical: the items follow VEXA's order of their descriptions.
    const QVariant first =
        run.inst.scalar(QStringLiteral("select first 1 DESCRICAO from MOVPROD where NUMERO = 5015 order by DESCRICAO"));
    const QVariant last =
        run.inst.scalar(QStringLiteral("select first 1 DESCRICAO from MOVPROD where NUMERO = 5015 order by DESCRICAO desc"));
    EXPECT_EQ(run.item(5015, 1, QStringLiteral("DESCR_PROD_PED")), first);
    EXPECT_EQ(run.item(5015, 15, QStringLiteral("DESCR_PROD_PED")), last);
    EXPECT_NE(first, run.inst.scalar(QStringLiteral("select DESCRICAO from MOVPROD where CODLANC = 50016")));
}

// With T_DAV_AUXIL the pre-sale follows the terminal's highest number and
// the DAV is copied into the cash database under that number.
TEST(ExportaEcf, CopiesTheDavIntoTheCashDatabaseUnderTheTerminalsNumber)
{
    EcfRun run;
    run.inst.setSwitch(QStringLiteral("T_DAV_AUXIL"), QStringLiteral("SIM"));
    EXPECT_EQ(run.send(QStringLiteral("5015")), EnvioEcf::Sent);
    EXPECT_EQ(run.dialogs.shown, QStringList({QStringLiteral("warning: Nº da DAV ECF 901"), kSuccess}));
    EXPECT_EQ(run.header(901, QStringLiteral("NPREVENDA")), QVariant(901));
    EXPECT_EQ(run.onTerminal(QStringLiteral("select count(*) from PEDVENDA_PROD where NPED = 901")), QVariant(15LL));

    EXPECT_EQ(run.cashHeaders(), 1);
    EXPECT_EQ(run.onCaixa(QStringLiteral("select CODC from MOV where NUMERO = 901")), QVariant(2));
    EXPECT_EQ(run.onCaixa(QStringLiteral("select HORA from MOV where NUMERO = 901")), QVariant(QTime(9, 45)));
    EXPECT_EQ(run.onCaixa(QStringLiteral("select DATAMOV from MOV where NUMERO = 901")), QVariant(QDate(2026, 2, 10)));
    EXPECT_EQ(run.onCaixa(QStringLiteral("select ACRECDESCONT from MOV where NUMERO = 901")), QVariant(QStringLiteral("A")));
    EXPECT_EQ(Currency::fromVariant(run.onCaixa(QStringLiteral("select VALORVENDA from MOV where NUMERO = 901"))),
              money("368.02"));
    EXPECT_EQ(run.onCaixa(QStringLiteral("select OBS from MOV where NUMERO = 901")), QVariant(QStringLiteral("DAV de 15 itens.")));

    EXPECT_EQ(run.onCaixa(QStringLiteral("select count(*) from MOVPROD where NUMERO = 901")), QVariant(15LL));
    // Keys from the cash database's generator, which stood at 700.
    EXPECT_EQ(run.onCaixa(QStringLiteral("select min(CODLANC) from MOVPROD")), QVariant(701));
    EXPECT_EQ(run.onCaixa(QStringLiteral("select max(CODLANC) from MOVPROD")), QVariant(715));
    EXPECT_EQ(run.onCaixa(QStringLiteral("select DESCRICAO from MOVPROD where CODLANC = 703")),
              QVariant(QStringLiteral("ARROZ TIPO 1 5KG #03")));
    EXPECT_EQ(Currency::fromVariant(run.onCaixa(QStringLiteral("select VALORTOTAL from MOVPROD where CODLANC = 703"))),
              money("83.70"));
    EXPECT_EQ(run.onCaixa(QStringLiteral("select CANCELADO from MOVPROD where CODLANC = 703")), QVariant(QStringLiteral(" ")));
}

// An item the terminal refuses (its product is missing there) leaves both
// databases as they were, and once the product is there the export runs.
TEST(ExportaEcf, RefusedItemLeavesBothDatabasesAsTheyWereAndTheRetrySucceeds)
{
    EcfRun run;
    run.inst.setSwitch(QStringLiteral("T_DAV_AUXIL"), QStringLiteral("SIM"));
    run.terminalSql(QStringLiteral("delete from PRODUTOS where COD_PROD = '000011'"));

    EXPECT_EQ(run.send(QStringLiteral("5014")), EnvioEcf::Failed);
    EXPECT_EQ(run.dialogs.shown,
              QStringList({QStringLiteral("warning: Nº da DAV ECF 901"),
                           QStringLiteral("warning: Produto não encontrado no Frente Loja 000011\nOperação será aborada, "
                                          "\nRealize a exportação total dos produto para o Frente\nDAV concluido mais "
                                          "não enviada para ECF")}));
    EXPECT_EQ(run.preSales(), 1);
    EXPECT_EQ(run.preSaleItems(), 1);
    EXPECT_EQ(run.frontStock(QStringLiteral("000001")), money("100"));
    EXPECT_EQ(run.cashHeaders(), 0);
    EXPECT_EQ(run.cashItems(), 0);

    run.terminalSql(QStringLiteral("insert into PRODUTOS (COD_PROD, DESCR_PROD, EST_F) values ('000011', 'FARINHA', 100)"));
    run.dialogs.shown.clear();
    EXPECT_EQ(run.send(QStringLiteral("5014")), EnvioEcf::Sent);
    EXPECT_EQ(run.dialogs.shown, QStringList({QStringLiteral("warning: Nº da DAV ECF 901"), kSuccess}));
    EXPECT_EQ(run.preSaleItems(), 15);
    EXPECT_EQ(run.cashItems(), 14);
    EXPECT_EQ(run.frontStock(QStringLiteral("000011")), money("98"));
}

// A stock row the cashier holds is skipped and named; the pre-sale stays.
TEST(ExportaEcf, LockedStockRowIsReportedAndThePreSaleStays)
{
    EcfRun run;
    firebird::Transaction cashier(run.terminal, firebird::kShortWrite);
    cashier.exec(QStringLiteral("update PRODUTOS set EST_F = EST_F where COD_PROD = '000001'"));

    EXPECT_EQ(run.send(QStringLiteral("5001")), EnvioEcf::Sent);
    ASSERT_EQ(run.dialogs.shown.size(), 3);
    EXPECT_TRUE(run.dialogs.shown.at(1).startsWith(
        QStringLiteral("warning: Estoque do Frente Loja não foi baixado para:\n000001: Registro em uso por outro usuário")))
        << run.dialogs.shown.at(1).toStdString();
    EXPECT_EQ(run.dialogs.shown.at(2), kSuccess);
    cashier.rollback();

    EXPECT_EQ(run.preSales(), 2);
    EXPECT_EQ(run.item(5001, 1, QStringLiteral("COD_PROD")).toString(), QStringLiteral("000001"));
    EXPECT_EQ(run.frontStock(QStringLiteral("000001")), money("100"));
}

// A cash database that cannot be reached: the user is told that the pre-sale
// went to the terminal and the copy did not, and no success is shown.
TEST(ExportaEcf, UnreachableCashDatabaseIsReportedWithoutSuccess)
{
    EcfRun run;
    run.inst.setConf(QStringLiteral("DADOS"), QStringLiteral("CAMINHOCAIXA"), QStringLiteral("C:\\NADA\\VEXA.GDB"));
    run.inst.setSwitch(QStringLiteral("T_DAV_AUXIL"), QStringLiteral("SIM"));

    EXPECT_EQ(run.send(QStringLiteral("5001")), EnvioEcf::SentWithoutCashCopy);
    ASSERT_EQ(run.dialogs.shown.size(), 2);
    EXPECT_TRUE(run.dialogs.shown.at(1).startsWith(QStringLiteral("warning: DAV enviada para o PDV como pré-venda 901 (")
                                                   + kTerminal + QStringLiteral("),\nmas NÃO foi gravada no caixa (C:\\NADA\\VEXA.GDB):\n")))
        << run.dialogs.shown.at(1).toStdString();
    EXPECT_FALSE(run.dialogs.shown.contains(kSuccess));
    EXPECT_EQ(run.header(901, QStringLiteral("NPREVENDA")), QVariant(901));
    EXPECT_EQ(run.frontStock(QStringLiteral("000001")), money("99"));
}

// A DAV sent once is refused the second time, with either numbering; under
// the terminal's numbering also when its cash copy had failed.
TEST(ExportaEcf, SecondExportIsRefused)
{
    struct Case {
        const char* name;
        bool auxil;
        bool firstCopyFails;
        qlonglong cashHeaders;
    };
    const Case cases[] = {
        {"own number", false, false, 0},
        {"terminal's number", true, false, 1},
        {"terminal's number, copy failed", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EcfRun run;
        run.inst.setSwitch(QStringLiteral("T_DAV_AUXIL"), c.auxil ? QStringLiteral("SIM") : QStringLiteral("NAO"));
        if (c.firstCopyFails)
            run.inst.setConf(QStringLiteral("DADOS"), QStringLiteral("CAMINHOCAIXA"), QStringLiteral("C:\\NADA\\VEXA.GDB"));
        EXPECT_NE(run.send(QStringLiteral("5014")), EnvioEcf::Failed);
        run.inst.setConf(QStringLiteral("DADOS"), QStringLiteral("CAMINHOCAIXA"), kCaixa);

        run.dm.reset();  // a new run of the program
        run.dialogs.shown.clear();
        EXPECT_EQ(run.send(QStringLiteral("5014")), EnvioEcf::Failed);
        ASSERT_EQ(run.dialogs.shown.size(), 2);
        EXPECT_EQ(run.dialogs.shown.at(1), kAlreadySent);
        EXPECT_EQ(run.preSales(), 2);
        EXPECT_EQ(run.preSaleItems(), 15);
        EXPECT_EQ(run.cashHeaders(), c.cashHeaders);
        EXPECT_EQ(run.frontStock(QStringLiteral("000003")), money("95"));
    }
}

// Two DAVs alike in all but their time are two sales: the second is sent.
TEST(ExportaEcf, LookAlikeDavIsNotTakenForOneSentBefore)
{
    EcfRun run;
    run.inst.setSwitch(QStringLiteral("T_DAV_AUXIL"), QStringLiteral("SIM"));
    run.repeatOf5001(QStringLiteral("DATAMOV"), QStringLiteral("'10:15:00'"));
    EXPECT_EQ(run.send(QStringLiteral("5001")), EnvioEcf::Sent);
    EXPECT_EQ(run.send(QStringLiteral("5003")), EnvioEcf::Sent);
    EXPECT_EQ(run.preSales(), 3);
    EXPECT_EQ(run.cashHeaders(), 2);
    EXPECT_EQ(run.onCaixa(QStringLiteral("select HORA from MOV where NUMERO = 902")), QVariant(QTime(10, 15)));
}

// A customer's standing order a week after the first (same customer, value,
// note, condition and items) while the cash database cannot be read (not
// reached, or no cash database there): with nothing to tell it from an
// earlier export it is sent, and the user is told that its cash copy was not
// written.
TEST(ExportaEcf, RepeatSaleIsSentWhenTheCashDatabaseCannotBeRead)
{
    struct Case {
        const char* name;
        QString caminhoCaixa;
    };
    for (const Case& c : {Case{"unreachable", QStringLiteral("C:\\NADA\\VEXA.GDB")}, Case{"not a cash database", kTerminal}}) {
        SCOPED_TRACE(c.name);
        EcfRun run;
        run.inst.setSwitch(QStringLiteral("T_DAV_AUXIL"), QStringLiteral("SIM"));
        run.repeatOf5001(QStringLiteral("dateadd(7 day to DATAMOV)"), QStringLiteral("HORA"));
        EXPECT_EQ(run.send(QStringLiteral("5001")), EnvioEcf::Sent);
        EXPECT_EQ(run.cashHeaders(), 1);

        run.inst.setConf(QStringLiteral("DADOS"), QStringLiteral("CAMINHOCAIXA"), c.caminhoCaixa);
        run.dm.reset();  // a new run of the program
        run.dialogs.shown.clear();
        EXPECT_EQ(run.send(QStringLiteral("5003")), EnvioEcf::SentWithoutCashCopy);
        ASSERT_EQ(run.dialogs.shown.size(), 2) << run.dialogs.shown.join('\n').toStdString();
        EXPECT_EQ(run.dialogs.shown.at(0), QStringLiteral("warning: Nº da DAV ECF 902"));
        EXPECT_TRUE(run.dialogs.shown.at(1).startsWith(QStringLiteral("warning: DAV enviada para o PDV como pré-venda 902 (")
                                                       + kTerminal + QStringLiteral("),\nmas NÃO foi gravada no caixa (")
                                                       + c.caminhoCaixa + QStringLiteral("):\n")))
            << run.dialogs.shown.at(1).toStdString();
        EXPECT_EQ(run.preSales(), 3);
        EXPECT_EQ(run.onTerminal(QStringLiteral("select count(*) from PEDVENDA_PROD where NPED = 902")),
                  run.onTerminal(QStringLiteral("select count(*) from PEDVENDA_PROD where NPED = 901")));
        EXPECT_EQ(run.cashHeaders(), 1);
    }
}

// The two switches: only "NAO" in T_DAV_NAO_ECF blocks; only "SIM" in
// T_DAV_AUXIL numbers after the terminal and makes the cash copy.
TEST(ExportaEcf, Switches)
{
    struct Case {
        std::optional<const char*> naoEcf;
        std::optional<const char*> auxil;
        EnvioEcf outcome;
        int preSale;  // 0: none written
        qlonglong cashHeaders;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, EnvioEcf::Sent, 5001, 0},
        {"NAO", "SIM", EnvioEcf::Blocked, 0, 0},
        {"nao", "NAO", EnvioEcf::Sent, 5001, 0},
        {"SIM", "SIM", EnvioEcf::Sent, 901, 1},
        {"", "sim", EnvioEcf::Sent, 5001, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.naoEcf.value_or("(none)")) + "/" + c.auxil.value_or("(none)"));
        EcfRun run;
        if (c.naoEcf)
            run.inst.setSwitch(QStringLiteral("T_DAV_NAO_ECF"), QString::fromLatin1(*c.naoEcf));
        if (c.auxil)
            run.inst.setSwitch(QStringLiteral("T_DAV_AUXIL"), QString::fromLatin1(*c.auxil));
        EXPECT_EQ(run.send(QStringLiteral("5001")), c.outcome);
        EXPECT_EQ(run.preSales(), c.preSale ? 2 : 1);
        if (c.preSale) {
            EXPECT_EQ(run.header(c.preSale, QStringLiteral("COD_CLIENTE")), QVariant(1));
        } else {
            EXPECT_EQ(run.dialogs.shown, QStringList(QStringLiteral("warning: Configuração incompleta para enviar a DAV "
                                                                    "para PAF\nFavor verificar com seu administrador")));
        }
        EXPECT_EQ(run.cashHeaders(), c.cashHeaders);
    }
}

// Refusals before anything is written: each names its reason, and nothing
// reaches either database.
TEST(ExportaEcf, RefusalsWriteNothing)
{
    struct Case {
        const char* name;
        const char* vexaSql;
        const char* dav;
        EnvioEcf outcome;
        QStringList shown;
    };
    const Case cases[] = {
        {"unknown DAV", nullptr, "4999", EnvioEcf::Failed, {QStringLiteral("information: Dav  não encontrada, VERIFIQUE!")}},
        {"no terminal", "update TERMINAL set ENDERECO = '' where NREG = 1", "5001", EnvioEcf::NoTerminal,
         {QStringLiteral("information: Não foi encontrado PDV, verifique!")}},
        {"terminal unreachable", "update TERMINAL set ENDERECO = 'C:\\NADA\\FRENTE.FDB' where NREG = 1", "5001",
         EnvioEcf::Failed,
         {QStringLiteral("warning: Não foi possivel encontrar a base de dados do Fiscal, VERIFIQUE A "
                         "REDE!\nC:\\NADA\\FRENTE.FDB"),
          QStringLiteral("warning: C:\\NADA\\FRENTE.FDB")}},
        {"item of quantity zero", "update MOVPROD set QTDEMOV = 0 where NUMERO = 5001", "5001", EnvioEcf::Failed,
         {QStringLiteral("warning: Item com quantidade zero: 000001 - CAFÉ TORRADO E MOÍDO 500G\nDAV não enviada para "
                         "ECF")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EcfRun run;
        run.inst.setSwitch(QStringLiteral("T_DAV_AUXIL"), QStringLiteral("SIM"));
        if (c.vexaSql)
            run.inst.sql(QString::fromUtf8(c.vexaSql));
        EXPECT_EQ(run.send(QString::fromLatin1(c.dav)), c.outcome);
        EXPECT_EQ(run.dialogs.shown, c.shown);
        EXPECT_EQ(run.preSales(), 1);
        EXPECT_EQ(run.preSaleItems(), 1);
        EXPECT_EQ(run.cashHeaders(), 0);
        EXPECT_EQ(run.frontStock(QStringLiteral("000001")), money("100"));
    }
}

// The form's "Enviar ECF" stays hidden; its slot sends the DAV of the number
// field, shows the terminal's path and ends the program. A refusal before the
// export leaves the form open.
TEST(ExportaEcfForm, HiddenButtonSendsTheDavOfTheFieldAndClosesTheForm)
{
    EcfRun run;
    run.dm = std::make_unique<TDM>(run.dialogs);
    ASSERT_EQ(run.dm->create({}, kNoExecutable), TDM::Start::Ready);
    report::RecordingOutput output;
    RecordingShell shell;
    TFormPrincipal form(*run.dm, run.dialogs, output, shell);
    form.FormShow();
    form.show();
    EXPECT_FALSE(form.BTEnviarECF->isVisible());
    EXPECT_EQ(form.BTEnviarECF->text(), QStringLiteral("Enviar ECF"));

    run.inst.setSwitch(QStringLiteral("T_DAV_NAO_ECF"), QStringLiteral("NAO"));
    form.EditNumeroDav->setText(QStringLiteral("5001"));
    form.BTEnviarECFClick();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(run.preSales(), 1);

    run.inst.setSwitch(QStringLiteral("T_DAV_NAO_ECF"), QStringLiteral("SIM"));
    run.dialogs.shown.clear();
    form.BTEnviarECFClick();
    EXPECT_EQ(run.dialogs.shown, QStringList({QStringLiteral("warning: Nº da DAV ECF 5001"), kSuccess}));
    EXPECT_EQ(form.StatusPanel->text(), kTerminal);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(run.header(5001, QStringLiteral("COD_CLIENTE")), QVariant(1));
}

}  // namespace

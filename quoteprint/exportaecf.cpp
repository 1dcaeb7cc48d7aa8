#include "exportaecf.h"

#include "cps.h"
#include "davdata.h"
#include "dialogs.h"
#include "TDM.h"
#include "TDM3.h"

#include <QDate>
#include <QSet>

#include <algorithm>
#include <optional>

namespace quoteprint {

using namespace platform;
using namespace shared;

namespace {

const QString kAlreadySent = QStringLiteral("Dav já foi enviada, VERIFIQUE!");

firebird::Param param(const char* name, const QVariant& value) { return {QString::fromLatin1(name), value}; }

// An amount bound as exact decimal text.
QVariant amount(Currency value) { return value.toString(); }

Currency currencyOf(const firebird::Row& row, const char* column)
{
    return Currency::fromVariant(row.value(QString::fromLatin1(column)));
}

// "insert into TABLE (A, B) values (:A, :B)" with the values bound.
void insertRow(firebird::Transaction& transaction, const QString& table, const firebird::Params& values)
{
    QStringList columns;
    QStringList marks;
    for (const firebird::Param& value : values) {
        columns << value.name;
        marks << QLatin1Char(':') + value.name;
    }
    transaction.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, columns.join(QStringLiteral(", ")),
                                                                          marks.join(QStringLiteral(", "))),
                     values);
}

// The same columns copied from a row as they are.
firebird::Params copied(const firebird::Row& row, std::initializer_list<const char*> columns)
{
    firebird::Params values;
    for (const char* column : columns)
        values << param(column, row.value(QString::fromLatin1(column)));
    return values;
}

std::optional<DavRows> readDav(firebird::Transaction& vexa, qlonglong number, bool alphabetical)
{
    const firebird::Param numero = param("NUMERO", number);
    firebird::Statement header = vexa.exec(QStringLiteral("select * from mov where numero = :NUMERO"), {numero});
    if (!header.next())
        return std::nullopt;
    DavRows dav;
    dav.header = header.row();
    firebird::Statement items = vexa.exec(
        QStringLiteral("select * from movprod where numero = :NUMERO order by ") + itemOrderColumn(alphabetical), {numero});
    while (items.next())
        dav.items << items.row();
    return dav;
}

QString adjustmentKind(const firebird::Row& header) { return header.text(QStringLiteral("ACRECDESCONT")); }

// The amount the terminal holds for a value: rounded to the decimals of the
// terminal's column, so that 2,1250 in VEXA matches 2,13 in a two-decimal
// column.
bool sameAmount(const firebird::Row& terminal, int column, Currency vexa)
{
    const int decimals = std::clamp(terminal.decimals(column), 0, 4);
    return Currency::fromVariant(terminal.value(column)) == vexa.rounded(decimals);
}

bool holdsRow(firebird::Transaction& transaction, const QString& sql, const firebird::Params& params)
{
    return transaction.exec(sql, params).next();
}

// What the cash database says of the DAV and of the terminal's pre-sales
// that look like it.
struct CashView {
    bool holdsCopy = false;  // a MOV row carries the DAV's own details
    QSet<int> numbers;       // the look-alike pre-sales that have a copy
};

// Reads the cash database: a copy of the DAV is a MOV row with the DAV's own
// customer, salesperson, date, time and value, which the copy carries
// unchanged (its number is the terminal's). Nothing when the database could
// not be opened or read.
std::optional<CashView> readCash(TDM3& dm3, const firebird::Row& header, const QList<int>& lookAlikes)
{
    if (!dm3.DBcaixa.isOpen())
        return std::nullopt;
    try {
        firebird::Transaction caixa = dm3.start(TDM3::Trans::TransCaixa);
        CashView view;
        view.holdsCopy = holdsRow(
            caixa,
            QStringLiteral("select NUMERO from MOV where CODC is not distinct from :CODC and CODFUNC is not distinct "
                           "from :CODFUNC and DATAMOV is not distinct from :DATAMOV and HORA is not distinct from :HORA "
                           "and VALORVENDA is not distinct from :VALORVENDA"),
            copied(header, {"CODC", "CODFUNC", "DATAMOV", "HORA", "VALORVENDA"}));
        for (int nped : lookAlikes)
            if (holdsRow(caixa, QStringLiteral("select NUMERO from MOV where NUMERO = :NUMERO"), {param("NUMERO", nped)}))
                view.numbers << nped;
        return view;
    } catch (const firebird::Error&) {
        return std::nullopt;
    }
}

// The items of a terminal pre-sale are those of the DAV: same products,
// quantities and totals in the same order.
bool sameItems(firebird::Transaction& fiscal, int nped, const DavRows& dav)
{
    firebird::Statement items = fiscal.exec(
        QStringLiteral("select COD_PROD, QUANT_PED_ITEM, VLTOT_PED_ITEM from PEDVENDA_PROD where NPED = :NPED order by "
                       "NITEM"),
        {param("NPED", nped)});
    for (const firebird::Row& item : dav.items) {
        if (!items.next())
            return false;
        const firebird::Row& held = items.row();
        if (held.text(QStringLiteral("COD_PROD")) != terminalCode(item.value(QStringLiteral("CODP")))
            || !sameAmount(held, 1, currencyOf(item, "QTDEMOV")) || !sameAmount(held, 2, currencyOf(item, "VALORTOTAL")))
            return false;
    }
    return !items.next();
}

// The terminal's pre-sales of the DAV's customer, value, note and
// condition, in number order.
QList<int> lookAlikePreSales(firebird::Transaction& fiscal, const firebird::Row& header)
{
    firebird::Statement candidates = fiscal.exec(
        QStringLiteral("select NPED, TOT_PROD, OBS_PED, OBS_CXL_RQ from PEDVENDA where TIPO = 'REQ' and COD_CLIENTE is "
                       "not distinct from :COD_CLIENTE order by NPED"),
        {param("COD_CLIENTE", header.value(QStringLiteral("CODC")))});
    QList<int> sameHeader;
    while (candidates.next()) {
        const firebird::Row& row = candidates.row();
        if (sameAmount(row, 1, currencyOf(header, "VALORVENDA"))
            && row.value(2).toString() == header.value(QStringLiteral("OBS")).toString()
            && row.value(3).toString() == header.value(QStringLiteral("CONDPGTP")).toString())
            sameHeader << row.value(0).toInt();
    }
    return sameHeader;
}

// With the terminal's own numbering the pre-sale number says nothing about
// the DAV, so an earlier export is recognised by its contents: a copy in the
// cash database, or a look-alike pre-sale with the DAV's items whose cash
// copy is missing (an export whose copy failed). A pre-sale whose number has
// a cash copy belongs to another DAV: the copy would have matched above.
// Without the cash database an earlier export cannot be told from a repeat
// sale (a customer's standing order), and the DAV goes.
bool sentBefore(TDM3& dm3, firebird::Transaction& fiscal, const DavRows& dav, int preSaleNumber, bool auxil)
{
    if (!auxil)
        return holdsRow(fiscal, QStringLiteral("Select NPED from PEDVENDA where NPED = :NPED"),
                        {param("NPED", preSaleNumber)});
    const QList<int> lookAlikes = lookAlikePreSales(fiscal, dav.header);
    const std::optional<CashView> cash = readCash(dm3, dav.header, lookAlikes);
    if (!cash)
        return false;
    if (cash->holdsCopy)
        return true;
    for (int nped : lookAlikes)
        if (!cash->numbers.contains(nped) && sameItems(fiscal, nped, dav))
            return true;
    return false;
}

int nextPreSaleNumber(firebird::Transaction& fiscal)
{
    firebird::Statement last = fiscal.exec(QStringLiteral("select max(nped)  as vnped  from  PEDVENDA"));
    return last.next() ? last.value(0).toInt() + 1 : 1;
}

firebird::Params preSaleHeader(firebird::Transaction& fiscal, const DavRows& dav, int number)
{
    const firebird::Row& header = dav.header;
    const QString kind = adjustmentKind(header);
    const QString condPgtp = header.text(QStringLiteral("CONDPGTP"));
    const Currency desconto = currencyOf(header, "DESCONTO");
    Currency itemsTotal;
    for (const firebird::Row& item : dav.items)
        itemsTotal = itemsTotal + currencyOf(item, "VALORTOTAL");
    // A kind the shop's DAVs do not use still leaves the pre-sale a total:
    // what its items come to.
    const Currency total = preSaleTotal(kind, condPgtp, currencyOf(header, "VALORVENDA"), desconto,
                                        currencyOf(header, "DEUPOCONTA"))
                               .value_or(itemsTotal);
    const QVariant codFunc = header.value(QStringLiteral("CODFUNC"));
    const bool knownSalesperson =
        !codFunc.isNull()
        && holdsRow(fiscal, QStringLiteral("select cod_vendedor from colaborador where cod_vendedor = :COD_VENDEDOR"),
                    {param("COD_VENDEDOR", codFunc)});
    const QDate today = QDate::currentDate();
    return {
        param("NPED", number),
        param("NPREVENDA", number),
        param("TIPO", QStringLiteral("REQ")),
        param("COD_EMPRESA", 1),
        param("COD_CLIENTE", header.value(QStringLiteral("CODC"))),
        param("COD_VENDEDOR", knownSalesperson ? codFunc : QVariant(1)),
        param("COD_COND_PAG", paymentCode(condPgtp)),
        param("DATA_PED", today),
        param("DATA_FECH", today),
        param("VALOR_TOTAL", amount(total)),
        param("DESCONTO", kind == QLatin1String("D") ? amount(desconto) : QVariant()),
        param("ACRESCIMO", kind == QLatin1String("A") ? amount(desconto) : QVariant()),
        param("OBS_PED", header.value(QStringLiteral("OBS"))),
        param("STATUS_PED", QStringLiteral("FECHADA")),
        param("TIPV", QStringLiteral("V")),
        param("TIPOR", QStringLiteral("V")),
        param("OBS_CXL_RQ", header.value(QStringLiteral("CONDPGTP"))),
        param("TOT_PROD", amount(currencyOf(header, "VALORVENDA"))),
        param("ATIVO", 1),
    };
}

// Each item's share of the header's discount or addition, in item order.
QList<Currency> itemShares(const DavRows& dav)
{
    QList<Currency> totals;
    for (const firebird::Row& item : dav.items)
        totals << currencyOf(item, "VALORTOTAL");
    return adjustmentShares(totals, currencyOf(dav.header, "DESCONTO"), currencyOf(dav.header, "VALORVENDA"));
}

firebird::Params preSaleItem(firebird::Transaction& vexa, const DavRows& dav, const firebird::Row& item, Currency itemShare,
                             int number, int nitem)
{
    const firebird::Row& header = dav.header;
    const QString kind = adjustmentKind(header);
    const Currency total = currencyOf(item, "VALORTOTAL");
    const Currency quantity = currencyOf(item, "QTDEMOV");
    const QVariant price = amount(unitPrice(total, quantity));
    const QVariant share = amount(itemShare);
    const QVariant codFunc = header.value(QStringLiteral("CODFUNC"));

    firebird::Statement product = vexa.exec(QStringLiteral("Select * from produto where codigo = :CODIGO"),
                                            {param("CODIGO", item.value(QStringLiteral("CODP")))});
    const bool found = product.next();
    const auto productValue = [&](const char* column) {
        return found ? product.value(QString::fromLatin1(column)) : QVariant();
    };
    const QString barcode = productValue("CODIGOBARRA").toString().trimmed();

    return {
        param("NPED", number),
        param("TIPO", QStringLiteral("REQ")),
        param("GRUPO_PROD", 1),
        param("COD_PROD", terminalCode(item.value(QStringLiteral("CODP")))),
        param("COD_EMPRESA", 1),
        param("COD_GRADE", 1),
        param("NITEM", nitem),
        param("COL_COD_VENDEDOR", codFunc),
        param("COD_VENDEDOR", codFunc),
        param("DESCR_PROD_PED", item.value(QStringLiteral("DESCRICAO"))),
        param("QUANT_PED_ITEM", amount(quantity)),
        param("VLUN_PED_ITEM", price),
        param("VLUN_ORIG", price),
        param("VLUN_PED_NF", price),
        param("VLTOT_PED_ITEM", amount(total)),
        param("VLTOT_PED_NF", amount(total)),
        param("RATEIO_DESC", kind == QLatin1String("D") ? share : QVariant()),
        param("RATEIO_ACRESC", kind == QLatin1String("A") ? share : QVariant()),
        param("NUM_FAB_PROD", found ? QVariant(barcode) : QVariant()),
        param("CODIGO_NOP", operationCode(productValue("CST").toString())),
        param("PCUST_C", productValue("PCUSTO")),
        param("PCUST_MC", productValue("PCUSTO")),
        param("TP_NF_PED", QStringLiteral("2")),
        param("SIT_ATD", QStringLiteral("NF")),
        param("ATIVO", 1),
    };
}

QString missingProductMessage(const QString& code)
{
    return QStringLiteral("Produto não encontrado no Frente Loja ") + code
           + QStringLiteral("\nOperação será aborada, \nRealize a exportação total dos produto para o Frente\n"
                            "DAV concluido mais não enviada para ECF");
}

// The DAV's first item of quantity zero, whose unit price cannot be worked out.
const firebird::Row* itemWithoutQuantity(const DavRows& dav)
{
    for (const firebird::Row& item : dav.items)
        if (currencyOf(item, "QTDEMOV") == Currency())
            return &item;
    return nullptr;
}

// Lowers the terminal's front stock by each item, each update on its own: a
// row the cashier holds is skipped and named, the others go on.
QStringList lowerFrontStock(TDM3& dm3, const DavRows& dav)
{
    QStringList notLowered;
    for (const firebird::Row& item : dav.items) {
        const QString code = terminalCode(item.value(QStringLiteral("CODP")));
        try {
            firebird::Transaction fiscal = dm3.start(TDM3::Trans::TransFiscal);
            fiscal.exec(QStringLiteral("update produtos set Est_F = (Est_F - :quant) where  cod_prod = :codigo"),
                        {param("quant", amount(currencyOf(item, "QTDEMOV"))), param("codigo", code)});
            fiscal.commit();
        } catch (const firebird::Error& e) {
            notLowered << code + QStringLiteral(": ") + e.message();
        }
    }
    return notLowered;
}

}  // namespace

ExportSettings ExportSettings::from(TDM& dm, const QString& davNumber)
{
    ExportSettings settings;
    settings.davNumber = davNumber;
    settings.vexaPath = dm.databasePath();
    settings.caminhoCaixa = dm.iniValue(QStringLiteral("DADOS"), QStringLiteral("CAMINHOCAIXA"));
    settings.auxil = dm.switchOn(QStringLiteral("T_DAV_AUXIL"));
    settings.ordemAlfabetica = dm.switchOn(QStringLiteral("RAV_ORD_ALB"));
    return settings;
}

Currency unitPrice(Currency total, Currency quantity) { return total / quantity; }

Currency adjustmentShare(Currency itemTotal, Currency adjustment, Currency saleValue)
{
    return saleValue == Currency() ? Currency() : itemTotal * adjustment / saleValue;
}

QList<Currency> adjustmentShares(const QList<Currency>& itemTotals, Currency adjustment, Currency saleValue)
{
    QList<Currency> shares(itemTotals.size());
    if (itemTotals.isEmpty() || saleValue == Currency())
        return shares;
    const qsizetype largest = std::max_element(itemTotals.begin(), itemTotals.end()) - itemTotals.begin();
    Currency spread;
    for (qsizetype i = 0; i < itemTotals.size(); ++i) {
        if (i == largest)
            continue;
        shares[i] = adjustmentShare(itemTotals[i], adjustment, saleValue).rounded(2, Currency::Rounding::HalfAwayFromZero);
        spread = spread + shares[i];
    }
    shares[largest] = adjustment - spread;
    return shares;
}

std::optional<Currency> preSaleTotal(const QString& acrecDescont, const QString& condPgtp, Currency valorVenda,
                                     Currency desconto, Currency deuPoConta)
{
    const QString kind = acrecDescont.trimmed();
    Currency total;
    if (kind == QLatin1String("A"))
        total = valorVenda + desconto;
    else if (kind == QLatin1String("D"))
        total = valorVenda - desconto;
    else if (kind.isEmpty())
        total = valorVenda;
    else
        return std::nullopt;
    return condPgtp.trimmed() == QLatin1String("A VISTA") ? total : total - deuPoConta;
}

QVariant paymentCode(const QString& condPgtp)
{
    static const QStringList conditions = {QStringLiteral("A VISTA"), QStringLiteral("A PRAZO"), QStringLiteral("CHEQUE"),
                                           QStringLiteral("CARTAO")};
    const qsizetype index = conditions.indexOf(condPgtp.trimmed());
    return index < 0 ? QVariant() : QVariant(static_cast<int>(index) + 1);
}

int operationCode(const QString& cst)
{
    static const QStringList substitution = {QStringLiteral("010"), QStringLiteral("060"), QStringLiteral("070")};
    return substitution.contains(cst.trimmed()) ? 5403 : 5102;
}

QString terminalCode(const QVariant& codP) { return FormataNumeroZeros(codP.toDouble(), 6, 0); }

ExportResult ExportaDavParaPAF(TDM3& dm3, const ExportSettings& settings, const QString& caminhoFiscal,
                               Dialogs& dialogs)
{
    ExportResult result;
    try {
        dm3.open(TDM3::Trans::TransFiscal, caminhoFiscal);
    } catch (const firebird::Error&) {
        dialogs.warning(QStringLiteral("Não foi possivel encontrar a base de dados do Fiscal, VERIFIQUE A REDE!\n")
                        + caminhoFiscal);
        dialogs.warning(caminhoFiscal);
        dm3.closeAll();
        return result;
    }
    try {
        dm3.open(TDM3::Trans::TransVEXA, settings.vexaPath);
    } catch (const firebird::Error&) {
        dialogs.message(QStringLiteral("Não foi possivel encontrar a base de dados Vexa, VERIFIQUE A REDE!\n")
                        + settings.vexaPath);
        dm3.closeAll();
        return result;
    }
    if (settings.auxil) {
        // Only to look for an earlier copy of the DAV. A cash database that
        // cannot be opened leaves that look out, and the copy itself tells the
        // user that it was not written.
        try {
            dm3.open(TDM3::Trans::TransCaixa, settings.caminhoCaixa);
        } catch (const firebird::Error&) {
            dm3.DBcaixa.close();
        }
    }

    const qlonglong davNumber = settings.davNumber.trimmed().toLongLong();
    QString failingItem;
    try {
        firebird::Transaction vexa = dm3.start(TDM3::Trans::TransVEXA);
        std::optional<DavRows> dav = readDav(vexa, davNumber, settings.ordemAlfabetica);
        if (!dav) {
            dialogs.information(QStringLiteral("Dav  não encontrada, VERIFIQUE!"));
            return result;
        }
        if (const firebird::Row* item = itemWithoutQuantity(*dav)) {
            dialogs.warning(QStringLiteral("Item com quantidade zero: ") + terminalCode(item->value(QStringLiteral("CODP")))
                            + QStringLiteral(" - ") + item->text(QStringLiteral("DESCRICAO"))
                            + QStringLiteral("\nDAV não enviada para ECF"));
            return result;
        }

        // The header and every item in one transaction: an item the terminal
        // refuses leaves no pre-sale behind, and the DAV can be sent again.
        firebird::Transaction fiscal = dm3.start(TDM3::Trans::TransFiscal);
        const int number = settings.auxil ? nextPreSaleNumber(fiscal) : static_cast<int>(davNumber);
        dialogs.warning(QStringLiteral("Nº da DAV ECF ") + QString::number(number));
        if (sentBefore(dm3, fiscal, *dav, number, settings.auxil)) {
            dialogs.information(kAlreadySent);
            return result;
        }

        insertRow(fiscal, QStringLiteral("PEDVENDA"), preSaleHeader(fiscal, *dav, number));
        const QList<Currency> shares = itemShares(*dav);
        int nitem = 0;
        for (const firebird::Row& item : dav->items) {
            const firebird::Params values = preSaleItem(vexa, *dav, item, shares.at(nitem), number, nitem + 1);
            ++nitem;
            failingItem = terminalCode(item.value(QStringLiteral("CODP")));
            insertRow(fiscal, QStringLiteral("PEDVENDA_PROD"), values);
            failingItem.clear();
        }
        fiscal.commit();
        result.preSaleNumber = number;
        result.dav = std::move(*dav);
    } catch (const firebird::Error& e) {
        // Whatever was written is rolled back with the transaction.
        if (failingItem.isEmpty())
            dialogs.error(e.message());
        else
            dialogs.warning(missingProductMessage(failingItem));
        return result;
    }
    result.sent = true;
    result.stockNotLowered = lowerFrontStock(dm3, result.dav);
    return result;
}

QString GravarDAV_CAIXA(TDM3& dm3, const QString& caminhoCaixa, const DavRows& dav, int preSaleNumber)
{
    try {
        dm3.open(TDM3::Trans::TransCaixa, caminhoCaixa);
        firebird::Transaction caixa = dm3.start(TDM3::Trans::TransCaixa);
        firebird::Params mov = {param("NUMERO", preSaleNumber)};
        mov << copied(dav.header, {"CODC", "DATAMOV", "HORA", "DESCONTO", "DATAFECHAMENTO", "CONDPGTP", "CONTABANC",
                                   "DATAVENC", "DIAS", "QTDEPGTO", "CODFUNC", "DEUPOCONTA"});
        const QVariant kind = dav.header.value(QStringLiteral("ACRECDESCONT"));
        mov << param("ACRECDESCONT", kind.isNull() ? kind : QVariant(kind.toString().trimmed()));
        mov << copied(dav.header, {"VALORVENDA", "COMISSAO", "NOMECLI", "OBS", "OBS1", "VRTOTALDESCMAX"});
        insertRow(caixa, QStringLiteral("MOV"), mov);

        for (const firebird::Row& item : dav.items) {
            firebird::Statement codlanc =
                caixa.exec(QStringLiteral("select gen_id(MOVPROD_CODLANC_GEN, 1) from rdb$database"));
            codlanc.next();
            firebird::Params values = {param("CODLANC", codlanc.value(0)), param("NUMERO", preSaleNumber)};
            values << copied(item, {"CODP", "DESCRICAO", "QTDEMOV", "VALORUNIT", "VALORTOTAL", "NOMECLI", "CODFUNC",
                                    "CODCLI", "CONDPGTO", "CODLOCAL", "CODSETOR", "DATAMOV", "COMISSAO", "DESCMAX"});
            values << param("CANCELADO", QStringLiteral(" "));
            insertRow(caixa, QStringLiteral("MOVPROD"), values);
        }
        caixa.commit();
        return {};
    } catch (const firebird::Error& e) {
        dm3.DBcaixa.close();
        return e.message();
    }
}

EnvioEcf enviarEcf(TDM& dm, TDM3& dm3, const QString& davNumber, Dialogs& dialogs,
                   const std::function<void(const QString&)>& statusPath)
{
    if (dm.VerParamConfTela(QStringLiteral("T_DAV_NAO_ECF")) == QLatin1String("NAO")) {
        dialogs.warning(
            QStringLiteral("Configuração incompleta para enviar a DAV para PAF\nFavor verificar com seu administrador"));
        return EnvioEcf::Blocked;
    }
    QString terminal;
    try {
        firebird::Transaction transaction = dm.start(TDM::Trans::Transaction);
        firebird::Statement first =
            transaction.exec(QStringLiteral("select * from TERMINAL  where terminal <> 'F_VENDA' order by nreg"));
        if (first.next())
            terminal = first.row().text(QStringLiteral("ENDERECO"));
    } catch (const firebird::Error& e) {
        dialogs.error(e.message());
        return EnvioEcf::NoTerminal;
    }
    if (terminal.isEmpty()) {
        dialogs.information(QStringLiteral("Não foi encontrado PDV, verifique!"));
        return EnvioEcf::NoTerminal;
    }
    statusPath(terminal);

    const ExportSettings settings = ExportSettings::from(dm, davNumber);
    const ExportResult result = ExportaDavParaPAF(dm3, settings, terminal, dialogs);
    if (!result.sent) {
        dm3.closeAll();
        return EnvioEcf::Failed;
    }
    if (!result.stockNotLowered.isEmpty())
        dialogs.warning(QStringLiteral("Estoque do Frente Loja não foi baixado para:\n")
                        + result.stockNotLowered.join(QLatin1Char('\n')));
    EnvioEcf outcome = EnvioEcf::Sent;
    if (settings.auxil) {
        const QString failure = GravarDAV_CAIXA(dm3, settings.caminhoCaixa, result.dav, result.preSaleNumber);
        if (!failure.isEmpty()) {
            dialogs.warning(QStringLiteral("DAV enviada para o PDV como pré-venda %1 (%2),\nmas NÃO foi gravada no "
                                           "caixa (%3):\n%4")
                                .arg(result.preSaleNumber)
                                .arg(terminal, settings.caminhoCaixa, failure));
            outcome = EnvioEcf::SentWithoutCashCopy;
        }
    }
    if (outcome == EnvioEcf::Sent)
        dialogs.information(QStringLiteral("DAV exportada com sucesso!\nExportado para: ") + terminal);
    dm3.closeAll();
    return outcome;
}

}  // namespace quoteprint

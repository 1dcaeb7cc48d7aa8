#pragma once
#include "currency.h"
#include "firebird.h"
#include "report.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace platform {
class Dialogs;
}

namespace quoteprint {

// Values as the DAV prints show them: amounts "1.234,50" and dates
// "05/03/2024" in the Brazilian way whatever the machine's locale. An amount
// shows two decimals, a value exactly halfway going away from zero
// ("0,125" shows as "0,13").
QString formatAmount(shared::Currency value);
// A quantity or a unit price with the decimals it holds, two to VEXA's
// four: "0,325" as weighed, "18,90", "2,1234".
QString formatMeasure(shared::Currency value);
QString formatValue(const QVariant& value);
// An amount as formatAmount writes it, read back ("1.234,50"); the empty
// text of a NULL amount is 0.
shared::Currency parseAmount(const QString& text);

// Every column of a row, upper-case names, formatted as above; numbers with
// decimals (NUMERIC or DECIMAL, which the database hands over as exact text
// such as "1234.5000") and doubles as amounts ("1.234,50"), except the
// items' QTDEMOV and VALORUNIT, written by formatMeasure.
platform::report::Row rowOf(const platform::firebird::Row& row);
// The remaining rows of an executed statement.
QList<platform::report::Row> rowsOf(platform::firebird::Statement& statement);

// The MOVPROD column that orders a DAV's items: DESCRICAO when the shop
// lists them alphabetically (RAV_ORD_ALB), else CODLANC, the entry order.
QString itemOrderColumn(bool alphabetical);

// The two totals of the DAV header by the adjustment kind (ACRECDESCONT,
// trimmed, "0" counting as empty) and the sale condition; nothing for an
// unknown kind.
struct HeaderTotals {
    QString vtotalLiq;  // SQL expression over MOV m
    QString vLiq;       // SQL expression over MOVPROD p, summed
};
std::optional<HeaderTotals> headerTotals(const QString& adjustmentKind, const QString& condPgto);
// The DAV header query (one bound value, :NUMERO the DAV number): the totals, the
// customer's columns (outer join unless customerRequired), the
// salesperson's name as NomeFunc and every MOV column.
QString headerSql(const HeaderTotals& totals, bool customerRequired);

// The DAV as the layouts read it: report values (company, header, customer,
// totals) and the datasets "itens", "parcelas" and "pagamentos".
struct DavData {
    platform::report::Data data;
    bool headerFound = false;
    QString entregar;        // MOV.ENTREGAR
    QString codEntregador;   // MOV.COD_ENTREGADOR, "0" when empty
    std::optional<int> itemCount;  // none when the count could not be read
};

// Loads the DAV in a transaction of the main form's connection. Each step
// reports the marker it reaches; a failing block shows "Erro: " + message
// and the load goes on with what it has, as the printed DAV always did.
class DavLoader {
public:
    using Marker = std::function<void(const QString&)>;
    using Switch = std::function<bool(const QString&)>;

    DavLoader(platform::firebird::Transaction& transaction, platform::Dialogs& dialogs, Marker marker, Switch isOn);

    // Header block: adjustment, company, item order, header query.
    void loadHeader(qlonglong dav, DavData& out);
    // Detail block: items, deliverer, installments, payment lines, item count.
    void loadDetail(qlonglong dav, DavData& out);
    void loadDeliverer(DavData& out);
    // EMPRESA's IMP_DESC_DAV and NFE_LOGOMARCA into the values.
    void loadLogoColumns(DavData& out);

private:
    // The company heading, its trade name as NOME and its legal name as
    // NOME_LEGAL: the salesperson's company of MULTIEMP when the shop has
    // several (MULTEMP_DB) and prints trade names (DAV_NOME_FANTASIA), else
    // EMPRESA's row. Every layout and the promissory notes are headed by it.
    platform::report::Row companyFor(const QString& codFunc);
    platform::firebird::Transaction& transaction_;
    platform::Dialogs& dialogs_;
    Marker marker_;
    Switch isOn_;
};

}  // namespace quoteprint

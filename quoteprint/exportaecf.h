#pragma once
#include "currency.h"
#include "firebird.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace platform {
class Dialogs;
}

namespace quoteprint {

class TDM;
class TDM3;

// What the export of a DAV to a cash terminal needs from the program: the
// DAV number of the main form's field, VEXA's database, the cash database of
// CONF.INI and the shop's switches.
struct ExportSettings {
    QString davNumber;     // as typed in the field
    QString vexaPath;      // VEXA's database, as the data module opened it
    QString caminhoCaixa;  // CONF.INI DADOS/CAMINHOCAIXA
    bool auxil = false;    // T_DAV_AUXIL "SIM": next terminal number and the cash copy
    bool ordemAlfabetica = false;  // RAV_ORD_ALB "SIM": items by description

    static ExportSettings from(TDM& dm, const QString& davNumber);
};

// The DAV as VEXA holds it: the MOV row and its MOVPROD rows in print order.
struct DavRows {
    platform::firebird::Row header;
    QList<platform::firebird::Row> items;
};

// The result of the export to the terminal.
struct ExportResult {
    bool sent = false;      // the pre-sale and all its items reached the terminal
    int preSaleNumber = 0;
    DavRows dav;
    // Items whose front stock could not be lowered: "code: reason".
    QStringList stockNotLowered;
};

// --- values of the pre-sale -------------------------------------------------

// The unit price of an item: its total divided by its quantity, four decimals,
// a half to the even digit. The quantity must not be zero.
shared::Currency unitPrice(shared::Currency total, shared::Currency quantity);
// An item's share of the header's discount or addition: the item's total
// times the adjustment divided by the sale's value; 0 when that value is 0.
shared::Currency adjustmentShare(shared::Currency itemTotal, shared::Currency adjustment, shared::Currency saleValue);
// The shares of the header's discount or addition over the items, in item
// order, as the terminal gets them: each item's share rounded to the cent,
// and the remainder of that rounding on the item of the largest total (the
// first of them), so that the shares add up to the adjustment exactly and
// the items after their shares, each to the cent, add up to the sale's
// value less the discount (or plus the addition). All 0 when the sale's
// value is 0.
QList<shared::Currency> adjustmentShares(const QList<shared::Currency>& itemTotals, shared::Currency adjustment,
                                         shared::Currency saleValue);
// VALOR_TOTAL of the pre-sale by the adjustment kind (trimmed): "A" adds the
// adjustment, "D" subtracts it, empty neither; what was paid already comes
// off unless the sale is "A VISTA". Nothing for any other kind.
std::optional<shared::Currency> preSaleTotal(const QString& acrecDescont, const QString& condPgtp,
                                             shared::Currency valorVenda, shared::Currency desconto,
                                             shared::Currency deuPoConta);
// COD_COND_PAG from the sale condition; NULL for an unknown one.
QVariant paymentCode(const QString& condPgtp);
// CODIGO_NOP from the product's CST: 5403 under tax substitution, else 5102.
int operationCode(const QString& cst);
// The six-digit code of a product in the terminal.
QString terminalCode(const QVariant& codP);

// --- operations -------------------------------------------------------------

// Writes the DAV of settings.davNumber into the terminal database at
// caminhoFiscal as one closed pre-sale (header and items in one transaction)
// and lowers the terminal's front stock. Shows its own messages; sent is
// false when nothing was written.
ExportResult ExportaDavParaPAF(TDM3& dm3, const ExportSettings& settings, const QString& caminhoFiscal,
                               platform::Dialogs& dialogs);

// Copies the DAV as MOV/MOVPROD rows numbered preSaleNumber into the cash
// database, in one transaction. Empty text on success, else the reason
// (nothing was written then).
QString GravarDAV_CAIXA(TDM3& dm3, const QString& caminhoCaixa, const DavRows& dav, int preSaleNumber);

// "Enviar ECF": the switch, the terminal from VEXA's TERMINAL table, the
// export, the cash copy and the closing message. statusPath shows the
// terminal's path. Once the export ran (Failed, Sent, SentWithoutCashCopy)
// the program ends; Blocked and NoTerminal leave the form open.
enum class EnvioEcf { Blocked, NoTerminal, Failed, Sent, SentWithoutCashCopy };
EnvioEcf enviarEcf(TDM& dm, TDM3& dm3, const QString& davNumber, platform::Dialogs& dialogs,
                   const std::function<void(const QString&)>& statusPath);

}  // namespace quoteprint

#pragma once
#include "currency.h"

#include <QVariantMap>

namespace shared {

// The amounts of the header (MOV) of a DAV made from an order that another
// system took: its total to pay, after a discount. VEXA, quoteprint's print
// and its export to the cash terminal read VALORVENDA as the products'
// total, DESCONTO with ACRECDESCONT "D" as the discount taken off it, and
// VALORVENDA - DESCONTO as the DAV's total, what the customer owes. So
// VALORVENDA is the order's total with the discount added back, and
// VR_DAV_LIQ the order's total. A discount below 0 is an addition: stored
// as its opposite with ACRECDESCONT "A", which they read as
// VALORVENDA + DESCONTO. An item's own discount stays on the item (its
// VALORTOTAL after it), so the discount here is the order-wide one and the
// order's items add up to VALORVENDA. The four columns by name, the amounts
// as exact text with four decimals.
QVariantMap TotaisDav(Currency totalDoPedido, Currency desconto);

}  // namespace shared

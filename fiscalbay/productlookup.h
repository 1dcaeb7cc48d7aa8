#pragma once
#include "firebird.h"

#include <QString>

namespace fiscalbay {

// Look-ups in VEXA's products used by the record builders, in the caller's
// transaction on VEXA's database. The product code is always a bound value.

// The product's first barcode (table BARRA) as a number; 0 when it has none.
// A barcode that is not a number raises ConversionError.
qint64 BuscaCodBarra(platform::firebird::Transaction& vexa, const QString& codigo);

// One column of the product, as text; empty when there is no such product.
// The column must be one of the product columns the records read
// (DESCRICAO, REF, NBM, ALIQ, ALIQ_ECF, IPI, CODIGOBARRA; any case);
// any other name raises std::invalid_argument.
QString BuscaCampoProduto(platform::firebird::Transaction& vexa, const QString& coluna, const QString& codigo);

}  // namespace fiscalbay

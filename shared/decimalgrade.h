#pragma once
#include <QString>
#include <QVariant>

namespace shared {

// Decimal amounts as the grids show them to a Brazilian: the digits as they
// came, the decimal point written as a comma, no grouping of thousands
// ("0.6000" is "0,6000", "-19.9" is "-19,9", "1234.5" is "1234,5"). Only for
// columns that hold numbers by their type: codes and texts that merely look
// like numbers ("123.456.789-09", a barcode) never come here.
//
// `valor` is the exact decimal text of a NUMERIC or DECIMAL column ("12.50",
// decimals kept), or a double (a FLOAT or DOUBLE column, or a decimal column
// a driver reads as a double) written by its shortest digits, never with an
// exponent. NULL is empty.
QString DecimalBrasileiro(const QVariant& valor);

// A value held as binary floating point (a double or a float).
bool PontoFlutuante(const QVariant& valor);

}  // namespace shared

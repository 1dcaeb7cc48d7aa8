#pragma once
#include "currency.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace quoteprint {

// Amounts and dates written out in Portuguese words, for the promissory
// notes, and the small text cutters of fixed-width printing. The word tables
// are the system's own texts, spelled exactly as the notes have always shown
// them ("TREIS", "MILHAO," ...). Dates follow the Brazilian day/month/year
// order whatever the machine's locale.

// "05 de Março de 2024"; empty for a missing (null) date.
QString DataExtenso(const QDate& date);

// Upper-case words of a money amount with a leading and a trailing blank
// that the caller trims; a single blank for 0 or less. The amount is read
// in whole cents as the notes print it (halfway away from zero), so 0.999
// reads "UM REAL".
QString ValorExtenso(shared::Currency amount);

// Words of one group of three digits ("234"), with the blanks the joining
// in ValorExtenso expects.
QString CentenaExtenso(const QString& digits);

// Removes the first blank of every pair of adjacent blanks until none is left.
QString RemoveEspacosDuplos(const QString& text);

QVariant EscolheValor(bool flag, const QVariant& ifTrue, const QVariant& ifFalse);

// The text centred in width characters with the fill character.
QString Centraliza(const QString& text, int width, QChar fill);

// The left-most count characters.
QString EsquerdaTexto(const QString& text, int count);

}  // namespace quoteprint

#pragma once
#include "firebird.h"

#include <QString>
#include <QVariant>

// The reads and the one write that every program's counters of VEXA's
// TAB_AUXILIAR share. Each program keeps its own counter routines around
// them (their rules differ); all run inside the caller's transaction.
namespace shared {

// A counter or a maximum as a whole number, whatever the column's numeric
// type (a NUMERIC comes as exact text); NULL is 0.
int inteiro(const QVariant& valor);

// The first column of the first row of a statement; null when it has no row.
QVariant primeiroValor(platform::firebird::Transaction& t, const QString& sql,
                       const platform::firebird::Params& valores = {});

// The highest value of a column, 0 for an empty table. Column and table
// names go into the statement's text, so only plain names are taken (raises
// firebird::Error for any other).
int maximo(platform::firebird::Transaction& t, const QString& campo, const QString& tabela);

// SEQUENCIA of the title's row; 0 when there is no row or no value.
int sequencia(platform::firebird::Transaction& t, const QString& titulo);

// Counts the title's counter one up, or creates its row at 1 (NREG one above
// the highest, DESCRICAO "NUMERO DA TAB. " + title, VAL_RETORNO "1", STATUS
// "ADICIONAR"); true when the row was created. The update comes first: it
// takes the row's lock, so another program drawing from the same row waits
// for this draw to commit instead of reading the same value. An update that
// counts no row while the row is there (a concurrent draw committed while it
// read the row) raises a lock conflict, so the draw runs again; so does a row
// that another program created at the same time (the same NREG) and has
// committed. One that it still holds through the whole wait raises a lock
// conflict that waited out ("Registro em uso ..."), which is not run again.
bool incrementaOuCria(platform::firebird::Transaction& t, const QString& titulo);

}  // namespace shared

#pragma once
#include "firebird.h"

#include <QString>
#include <QStringList>

namespace fiscalbay {

class TDtm04;

// Brings the SINTEGRA database (DB_SINT) up to the columns and tables this
// version needs. Each step is one TransRestVEXA, judged after its commit; a
// step that fails (most often because its column or table is already there)
// is rolled back and passed over without a word. True when any step changed
// the database, which then needs the program to be started again; false
// without the SINTEGRA database.
bool restructureSintegra(TDtm04& dtm);

// The steps in their order: single statements, then the scripts of the
// TIPO60I, TIPO60D and TIPO60R tables (table, generator, trigger).
QStringList sintegraRestructureSteps();

// The one change of VEXA's database (DB_DAT, in a TransRest):
// CONFIMP.MAX_DESC_PERC in VEXA's domain T_VL_TODOS. Errors are ignored, as
// for the restructure steps.
void restructureVexa(TDtm04& dtm);

// Runs the statements of a script in the transaction and commits it; false
// (and rolled back) when a statement or the commit fails.
bool runStep(platform::firebird::Transaction& transaction, const QString& script);

}  // namespace fiscalbay

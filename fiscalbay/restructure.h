#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Brings the SINTEGRA database up to the columns and tables this version
// needs. Each step is one transaction, judged after its commit; a step that
// fails (most often because its column or table is already there) is rolled
// back and passed over without a word. True when any step changed the
// database, which then needs the program to be started again.
bool restructureSintegra(QSqlDatabase db);

// The steps in their order: single statements, then the scripts of the
// TIPO60I, TIPO60D and TIPO60R tables (table, generator, trigger).
QStringList sintegraRestructureSteps();

// The one change of VEXA's database: CONFIMP.MAX_DESC_PERC in VEXA's domain
// T_VL_TODOS. Errors are ignored, as for the restructure steps.
void restructureVexa(QSqlDatabase db);

// Runs the statements of a script in one transaction and commits; false (and
// rolled back) when a statement or the commit fails.
bool runStep(QSqlDatabase& db, const QString& script);

#pragma once
#include <QString>

// Test databases made from the SQL scripts of tests/fixtures/<kind>/, run in
// name order. Each kind is built once per test process into a template file;
// every test then gets its own copy.
namespace fixtures {

QString scriptsDir(const QString& kind);

// Builds a database of that kind at path from its scripts; empty text on
// success, else the reason. Used for templates and by the demo set-up.
QString buildDatabase(const QString& kind, const QString& path);

// Copies the kind's template to path (aborting the test run on failure).
void copyDatabase(const QString& kind, const QString& path);

}  // namespace fixtures

#pragma once
#include <QSqlDatabase>
#include <QString>

// Qt connections on Firebird, for the code not yet moved onto the data layer
// of firebird.h. To go once nothing includes it.
namespace firebird {

// Opens the named Qt connection on the database (closing it first when open).
// Returns an empty text on success, otherwise a Portuguese description of why
// the database could not be opened.
QString open(const QString& connectionName, const QString& databaseName);

// Closes and forgets the named connection.
void close(const QString& connectionName);

// Runs a script's statements on a Qt connection, each committing on its own.
// Returns an empty text on success, else the failing statement and the reason.
QString runScript(QSqlDatabase& db, const QString& script);

}  // namespace firebird

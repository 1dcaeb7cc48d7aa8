#pragma once
#include <QSqlDatabase>
#include <QString>

// Firebird databases named the way VEXA names them.
//
// A plain path (or a Windows path, mapped through winpath) opens the file
// embedded, inside this process. "host:path" (also "host/port:path") goes
// through the Firebird server on that host; a Windows path after the host is
// mapped too, since the server here runs on this machine's file system.
//
// Connections use the user SYSDBA with the password of the settings, and the
// UTF8 character set on the wire: Firebird converts VEXA's WIN1252 columns,
// so accented text arrives intact whatever the database's own character set.
namespace firebird {

struct Location {
    QString host;  // empty: embedded
    QString path;
};

Location locate(const QString& databaseName);

// Opens the named Qt connection on the database (closing it first when open).
// Returns an empty text on success, otherwise a Portuguese description of why
// the database could not be opened.
QString open(const QString& connectionName, const QString& databaseName);

// Closes and forgets the named connection.
void close(const QString& connectionName);

// True for a plain table or column name (letters, digits, "_" and "$", not
// starting with a digit): the only kind of name the programs put into a
// statement's text; values are always bound.
bool isPlainName(const QString& name);

// Creates an empty database file (dialect 3, WIN1252 by default); an empty
// text on success, else the reason.
QString createDatabase(const QString& path, const QString& charset = QStringLiteral("WIN1252"));

// Runs a script of statements separated by ';' (SET TERM changes the
// separator, as isql does); comments and COMMIT statements are skipped.
// Each statement commits on its own. Returns an empty text on success, else
// the failing statement and the reason.
QString runScript(QSqlDatabase& db, const QString& script);

// Creates a database at path (replacing any file there) and runs the *.sql
// scripts of a folder in name order; empty text on success, else the reason.
QString buildDatabase(const QString& path, const QString& scriptsDir);

// The statements of a script, as runScript splits them.
QStringList splitScript(const QString& script);

}  // namespace firebird

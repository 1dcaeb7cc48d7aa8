#include "firebird_qt.h"

#include "firebird.h"
#include "settings.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace firebird {

QString open(const QString& connectionName, const QString& databaseName)
{
    close(connectionName);
    const Location where = locate(databaseName);
    if (where.path.isEmpty())
        return QStringLiteral("Caminho do banco de dados não informado.");
    if (where.host.isEmpty() && !QFileInfo::exists(where.path))
        return QStringLiteral("Banco de dados não encontrado: %1").arg(where.path);

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
    db.setHostName(where.host);
    db.setDatabaseName(where.path);
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setPassword(settings::dbaPassword());
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (db.open())
        return {};
    const QString reason = db.lastError().text();
    close(connectionName);
    return QStringLiteral("Não foi possível abrir o banco de dados %1: %2").arg(databaseName, reason);
}

void close(const QString& connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

QString runScript(QSqlDatabase& db, const QString& script)
{
    for (const QString& statement : splitScript(script)) {
        QSqlQuery q(db);
        if (!q.exec(statement))
            return QStringLiteral("%1\n%2").arg(statement, q.lastError().text());
    }
    return {};
}

}  // namespace firebird

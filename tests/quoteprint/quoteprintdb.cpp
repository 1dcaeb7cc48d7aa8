#include "quoteprintdb.h"

#include "firebird.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {
const QString kTest = QStringLiteral("quoteprint-test");
}

QuoteprintInstallation::QuoteprintInstallation()
{
    databaseFile_ = makeDatabase(QStringLiteral("vexa"), root() + QStringLiteral("/c/VEXA/DADOS/VEXA.GDB"));
    setConf(QStringLiteral("DADOS"), QStringLiteral("Caminho_Dados"), windowsPath());
    const QString failure = firebird::open(kTest, databaseFile_);
    if (!failure.isEmpty())
        qFatal("%s", qPrintable(failure));
}

QuoteprintInstallation::~QuoteprintInstallation() { firebird::close(kTest); }

QString QuoteprintInstallation::sql(const QString& statement, const QVariantList& values)
{
    QSqlQuery query(QSqlDatabase::database(kTest));
    query.prepare(statement);
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec() ? QString() : query.lastError().text();
}

QVariant QuoteprintInstallation::scalar(const QString& statement, const QVariantList& values)
{
    QSqlQuery query(QSqlDatabase::database(kTest));
    query.prepare(statement);
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec() && query.next() ? query.value(0) : QVariant();
}

void QuoteprintInstallation::setSwitch(const QString& sigla, const QString& status)
{
    sql(QStringLiteral("update or insert into CONFTELA (SIGLA, STATUS) values (?, ?) matching (SIGLA)"), {sigla, status});
}

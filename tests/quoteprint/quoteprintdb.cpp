#include "quoteprintdb.h"

#include "firebird.h"
#include "firebird_qt.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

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
    if (query.exec())
        return {};
    // A failing statement fails the test, so that it cannot pass on rows it
    // never got; callers that check the result still receive the error.
    ADD_FAILURE() << statement.toStdString() << ": " << query.lastError().text().toStdString();
    return query.lastError().text();
}

QVariant QuoteprintInstallation::scalar(const QString& statement, const QVariantList& values)
{
    QSqlQuery query(QSqlDatabase::database(kTest));
    query.prepare(statement);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        ADD_FAILURE() << statement.toStdString() << ": " << query.lastError().text().toStdString();
        return {};
    }
    return query.next() ? query.value(0) : QVariant();
}

void QuoteprintInstallation::setSwitch(const QString& sigla, const QString& status)
{
    sql(QStringLiteral("update or insert into CONFTELA (SIGLA, STATUS) values (?, ?) matching (SIGLA)"), {sigla, status});
}

#include "quoteprintdb.h"

#include <gtest/gtest.h>

using namespace platform;

QuoteprintInstallation::QuoteprintInstallation()
{
    databaseFile_ = makeDatabase(QStringLiteral("vexa"), root() + QStringLiteral("/c/VEXA/DADOS/VEXA.GDB"));
    setConf(QStringLiteral("DADOS"), QStringLiteral("Caminho_Dados"), windowsPath());
    try {
        test_.open(databaseFile_);
    } catch (const firebird::Error& e) {
        qFatal("%s", e.what());
    }
}

QuoteprintInstallation::~QuoteprintInstallation() = default;

QString QuoteprintInstallation::sql(const QString& statement, const firebird::Params& params)
{
    try {
        firebird::Transaction transaction(test_, firebird::kShortWrite);
        transaction.exec(statement, params);
        transaction.commit();
        return {};
    } catch (const firebird::Error& e) {
        // A failing statement fails the test, so that it cannot pass on rows
        // it never got; callers that check the result still receive the error.
        ADD_FAILURE() << e.what();
        return e.message();
    }
}

QVariant QuoteprintInstallation::scalar(const QString& statement, const firebird::Params& params)
{
    try {
        firebird::Transaction transaction(test_, firebird::kReadOnly);
        firebird::Statement query = transaction.exec(statement, params);
        return query.next() ? query.value(0) : QVariant();
    } catch (const firebird::Error& e) {
        ADD_FAILURE() << e.what();
        return {};
    }
}

void QuoteprintInstallation::setSwitch(const QString& sigla, const QString& status)
{
    sql(QStringLiteral("update or insert into CONFTELA (SIGLA, STATUS) values (:SIGLA, :STATUS) matching (SIGLA)"),
        {{QStringLiteral("SIGLA"), sigla}, {QStringLiteral("STATUS"), status}});
}

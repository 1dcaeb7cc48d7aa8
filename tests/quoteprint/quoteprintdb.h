#pragma once
#include "firebird.h"
#include "testenv.h"

#include <QString>
#include <QVariant>

// A temporary installation with a fresh VEXA database at C:\VEXA\DADOS\VEXA.GDB
// named in CONF.INI, and a test attachment to it for setting rows up.
class QuoteprintInstallation : public TestInstallation {
public:
    QuoteprintInstallation();
    ~QuoteprintInstallation();

    static QString windowsPath() { return QStringLiteral("C:\\VEXA\\DADOS\\VEXA.GDB"); }
    QString databaseFile() const { return databaseFile_; }

    // Runs a statement in a transaction of its own that commits; an empty
    // text or the error.
    QString sql(const QString& statement, const platform::firebird::Params& params = {});
    QVariant scalar(const QString& query, const platform::firebird::Params& params = {});
    void setSwitch(const QString& sigla, const QString& status);
    platform::firebird::Attachment& attachment() { return test_; }

private:
    QString databaseFile_;
    platform::firebird::Attachment test_;
};

#pragma once
#include "testenv.h"

#include <QString>
#include <QVariant>

// A temporary installation with a fresh VEXA database at C:\VEXA\DADOS\VEXA.GDB
// named in CONF.INI, and a test connection to it for setting rows up.
class QuoteprintInstallation : public TestInstallation {
public:
    QuoteprintInstallation();
    ~QuoteprintInstallation();

    static QString windowsPath() { return QStringLiteral("C:\\VEXA\\DADOS\\VEXA.GDB"); }
    QString databaseFile() const { return databaseFile_; }

    // Runs a statement on the test connection; an empty text or the error.
    QString sql(const QString& statement, const QVariantList& values = {});
    QVariant scalar(const QString& query, const QVariantList& values = {});
    void setSwitch(const QString& sigla, const QString& status);

private:
    QString databaseFile_;
};

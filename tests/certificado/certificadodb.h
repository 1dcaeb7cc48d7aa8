#pragma once
#include "firebird.h"
#include "testcertificates.h"
#include "testenv.h"

#include <QString>
#include <QVariant>

// A temporary installation with a fresh VEXA database at
// C:\VEXA\DADOS\VEXA.GDB named in CONF.INI, a folder of A1 certificates named
// in the settings (tokens off unless a test turns them on), and a test
// attachment for setting rows up and reading them back.
class CertificadoInstallation : public TestInstallation {
public:
    CertificadoInstallation();

    static QString windowsPath() { return QStringLiteral("C:\\VEXA\\DADOS\\VEXA.GDB"); }
    QString databaseFile() const { return databaseFile_; }

    void addCertificate(const QString& fileName, const testcertificates::Spec& spec);

    // Runs a statement in a transaction of its own that commits; a failure fails the test.
    void sql(const QString& statement, const platform::firebird::Params& params = {});
    // The first row of a query.
    platform::firebird::Row row(const QString& query);

private:
    QString databaseFile_;
    platform::firebird::Attachment test_;
};

#include "certificadodb.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace platform;

CertificadoInstallation::CertificadoInstallation()
{
    databaseFile_ = makeDatabase(QStringLiteral("vexa"), root() + QStringLiteral("/c/VEXA/DADOS/VEXA.GDB"));
    setConf(QStringLiteral("DADOS"), QStringLiteral("Caminho_Dados"), windowsPath());
    QDir().mkpath(root() + QStringLiteral("/c/VEXA/Certificados"));
    setSetting(QStringLiteral("Certificados"), QStringLiteral("Pasta"), QStringLiteral("C:\\VEXA\\Certificados"));
    setSetting(QStringLiteral("Certificados"), QStringLiteral("ModulosPKCS11"), QStringLiteral("NENHUM"));
    try {
        test_.open(databaseFile_);
    } catch (const firebird::Error& e) {
        qFatal("%s", e.what());
    }
}

void CertificadoInstallation::addCertificate(const QString& fileName, const testcertificates::Spec& spec)
{
    writeFile(root() + QStringLiteral("/c/VEXA/Certificados/") + fileName, testcertificates::pem(spec));
}

void CertificadoInstallation::sql(const QString& statement, const firebird::Params& params)
{
    try {
        firebird::Transaction transaction(test_, firebird::kShortWrite);
        transaction.exec(statement, params);
        transaction.commit();
    } catch (const firebird::Error& e) {
        ADD_FAILURE() << e.what();
    }
}

firebird::Row CertificadoInstallation::row(const QString& query)
{
    try {
        firebird::Transaction transaction(test_, firebird::kReadOnly);
        firebird::Statement statement = transaction.exec(query);
        if (statement.next())
            return statement.row();
        ADD_FAILURE() << "no row: " << query.toStdString();
    } catch (const firebird::Error& e) {
        ADD_FAILURE() << e.what();
    }
    return {};
}

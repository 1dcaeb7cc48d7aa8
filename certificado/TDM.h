#pragma once
#include "firebird.h"

#include <QDate>
#include <QString>

namespace platform {
class Dialogs;
}

namespace certificado {

// The data module of certificado: the connection to VEXA's database, its
// transaction, the INI reader and what the connection read of the company.
class TDM {
public:
    // The named transactions; their parameters are in the data module's table.
    enum class Trans {
        IBTransVEXA,  // the company read and the certificate update
    };

    explicit TDM(platform::Dialogs& dialogs);

    // The value of the key, empty when the file, the section or the key is missing.
    static QString LeIni(const QString& sArqIni, const QString& sSecao, const QString& sVariavel);

    // The database: the first argument, or CONF.INI's Caminho_Dados when
    // that is empty at connection.
    const QString& caminhoDados() const { return caminhoDados_; }
    void setCaminhoDados(const QString& caminho) { caminhoDados_ = caminho; }

    // Connects and reads the company row; false when either failed (a
    // connection failure has shown its own text).
    bool ConexaoVEXA();

    const QString& cnpjEmpresa() const { return cnpjEmpresa_; }
    const QString& nomeEmpresa() const { return nomeEmpresa_; }

    platform::firebird::Transaction start(Trans name);

    // Stores the certificate in every EMPRESA row (the database holds one
    // company) in one transaction; raises firebird::Error with nothing
    // changed.
    void gravaCertificado(const QString& numeroSerie, const QDate& validade, const QString& senha);

private:
    platform::Dialogs& dialogs_;
    platform::firebird::Attachment IBDataVEXA;
    QString caminhoDados_;
    QString cnpjEmpresa_;
    QString nomeEmpresa_;
};

}  // namespace certificado

#pragma once
#include "certstore.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform {
class Dialogs;
}

namespace certificado {

class TDM;

// The validity travels as a date written dd/mm/yyyy, between the grid, the
// checks and DATA_VAL_CERT, whatever the machine's date format.
QString textoDaData(const QDate& data);
// Raises std::runtime_error ("'x' não é uma data válida") for anything else.
QDate dataDoTexto(const QString& texto);

// The grid's rows (serial, holder, CNPJ, validity, issuer) of the
// certificates that carry a company's CNPJ, in the store's order.
QList<QStringList> linhasDaGrade(const QList<platform::certstore::Certificate>& certificados);

// A certificate is expired from the first moment of its validity date on.
bool vencidoEm(const QDate& validade, const QDateTime& agora);

// The company's CNPJ as VEXA stores it (often punctuated, "12.345.678/0001-95")
// and the certificate's (digits) name the same company when their digits
// match; a CNPJ without digits matches nothing.
bool mesmoCnpj(const QString& cadastrado, const QString& doCertificado);

// What the window's fields hold when "ATUALIZAR CERTIFICADO NO VEXA" is pressed.
struct Selecao {
    QString razaoSocial;
    QString numeroSerie;
    QString validade;  // dd/mm/yyyy
    QString cnpj;
    QString senha;     // the A3 PIN; never shown or logged
};

enum class Resultado { SemSelecao, Vencido, CnpjDiferente, DataInvalida, Cancelado, Atualizado, Falhou };

// The checks, the confirmation and the update of EMPRESA, with their boxes.
Resultado atualizaCertificado(TDM& dm, platform::Dialogs& dialogs, const Selecao& selecao, const QDateTime& agora);

}  // namespace certificado

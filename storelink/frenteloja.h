#pragma once
#include "currency.h"

#include <QString>
#include <QVariant>

namespace platform {
class Dialogs;
}

namespace storelink {

class TDMLocal;

// The front store's settings file and the key of its cash-register number.
inline constexpr char kConfFrente[] = "C:\\VEXAFRENTE\\CONF.INI";

// The decimals of a quantity in the front store's pre-sale items (QUANT).
inline constexpr int kCasasQuantidadeFrente = 3;

// A DAV's quantity as the front store's QUANT keeps it: rounded to its
// three places as the database rounds (halfway away from zero).
shared::Currency QuantidadeNaFrente(shared::Currency quantidade);

// Why a pre-sale line of a DAV's quantity cannot come to the item's total
// to the cent: its unit value has four places, and above 100 units none may
// bring the line there (150 for 250.00 is 250.01 or 249.99). Empty when the
// total divided by the quantity (QuantidadeNaFrente) does, or when that
// quantity is 0.
QString RecusaDaLinhaNaFrente(shared::Currency quantidade, shared::Currency total);

// The whole number of a key of an INI file (a Windows path is mapped): 1
// when the file does not exist or the value is 0. An empty, absent or
// non-numeric value raises shared::ConversionError.
int buscaINI(const QString& arquivo, const QString& secao, const QString& chave);

// COD_CLI of a pre-sale: the DAV's customer, 1 when that is 0 or empty.
QVariant clienteDaPreVenda(const QVariant& codC);

// Copies the DAV of that number (MOV and its MOVPROD rows) into the front
// store's database, found as the first row of VEXA's TERMINAL, as a pre-sale
// (ORCAMENTO and ITENS_ORCAMENTO) for the cashier, under the salesperson
// given (created there when missing). Salesperson, header and items commit
// together: a failure leaves the front store as it was. The pre-sale takes
// the number after the front store's highest; a number that a cashier took
// meanwhile is tried again with the next one, a few times, and a row that a
// cashier holds is told as "Registro em uso ...". VEXA's database must
// be open. Shows its own messages; true when the pre-sale was written. The
// front store's connection stays open.
bool Enviar_NFCe(TDMLocal& dm, const QString& dav, const QString& vendedor, platform::Dialogs& dialogs);

// How a send of a DAV to the front store ended.
enum class EnvioPreVenda {
    Enviada,    // the pre-sale was written now
    JaEnviada,  // the front store had a pre-sale of the DAV already: nothing written
    Falhou,     // nothing written, after a message saying why
};

// The send of Enviar_NFCe, which tells a DAV sent before apart and shows no
// message for it.
EnvioPreVenda EnviaPreVenda(TDMLocal& dm, const QString& dav, const QString& vendedor, platform::Dialogs& dialogs);

// Whether the front store (where VEXA's first terminal names it) holds a
// pre-sale of the DAV. Raises Falha ("Erro conexão, VERIFIQUE A REDE!" and
// the path) when it cannot be reached; firebird::Error when it cannot be
// read.
bool PreVendaNaFrente(TDMLocal& dm, int dav);

}  // namespace storelink

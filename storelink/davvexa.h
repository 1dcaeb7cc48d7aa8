#pragma once
#include "firebird.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace storelink {

class TDMLocal;

// What the imports of storelink write into VEXA's database for an order from
// a web system (a shop's order, a restaurant's sale): the customer and the
// DAV. One piece of code for every import.

// A decimal read from a web database, as exact text with four places.
QString decimalWeb(const QVariant& valor);
// The date of a web database's date or date-time; null when it has none.
QVariant dataWeb(const QVariant& valor);

// The customer of a DAV: CLIENTES' code and the name as the DAV carries it
// (its first 45 characters).
struct ClienteDav {
    int codigo = 0;
    QString nome;
};

// The customer whose column (a plain name) holds that value; nothing when
// there is none. Raises firebird::Error.
std::optional<ClienteDav> ClienteOnde(TDMLocal& dm, const QString& coluna, const QString& valor);

// Inserts a customer under the next free CODIGO, in t. The insert names the
// 87 columns of a customer that came from the web; those `valores` gives no
// value are null. Raises firebird::Error.
ClienteDav CadastraCliente(platform::firebird::Transaction& t, QVariantMap valores);

// A DAV to be written: its number, its customer, the header's values (MOV
// columns) and one set of values per item (MOVPROD columns). NUMERO, the
// customer's code and name and CODFUNC 0 go into the header and every item
// by themselves; every other column of the inserts without a value is null.
struct DavNovo {
    int numero = 0;
    ClienteDav cliente;
    QVariantMap cabecalho;
    std::vector<QVariantMap> itens;
};

// How the messages of a failed DAV begin: the header, an item (followed by
// the item's product), the commit; the database's reason follows.
struct MensagensDav {
    QString cabecalho;
    QString item;
    QString commit;
};

// Whether the database refused a key that another station holds or took a
// moment earlier (a lock conflict, or a primary key, unique constraint or
// unique index violation).
bool ChaveEmUso(const platform::firebird::Error& e);
// "Registro em uso ..." for a row of that table that another station holds.
QString RegistroEmUso(const QString& tabela);

// Writes the header and every item in one transaction. Raises Falha with the
// message when any of them fails; nothing of the DAV is written then.
void GravaDav(TDMLocal& dm, const DavNovo& dav, const MensagensDav& mensagens);

}  // namespace storelink

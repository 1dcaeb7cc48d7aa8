#pragma once
#include "clientevexa.h"
#include "firebird.h"
#include "importacaodav.h"

#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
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
// A text of a web database as VEXA's WIN1252 columns hold it
// (shared::TextoWin1252); any other value as it is. A text that changed is
// noted in storelink's log, naming where it came from (`origem`: the order,
// the sale, the product) and the field.
QVariant textoWeb(const QVariant& valor, const QString& origem, const QString& campo);
// Every value of a record read from a web database, or of the columns to
// write, as textoWeb; the field's or the column's name names it.
void textosWeb(QSqlRecord& registro, const QString& origem);
void textosWeb(QVariantMap& valores, const QString& origem);

// The customer of a DAV: CLIENTES' code and the name as the DAV carries it
// (its first 45 characters).
struct ClienteDav {
    int codigo = 0;
    QString nome;
};

// How an import names what it refuses when several customers hold the
// person's document or e-mail: "O pedido 107 não foi importado", "o
// pedido", "no site".
struct RecusaPorEmail {
    QString recusado;
    QString deQuem;
    QString onde;
};

// VEXA's customer of a person (shared::IdentificaCliente, as far as
// `alcance` goes), as committed now; nothing when there is none. Raises
// Falha when several customers hold the document or the e-mail and nothing
// tells which, naming them; firebird::Error.
std::optional<ClienteDav> ClienteDaPessoa(TDMLocal& dm, const shared::PessoaProcurada& pessoa, const RecusaPorEmail& recusa,
                                          shared::Alcance alcance);

// Looks a customer up by what an import knows of it (its document, its
// e-mail, ...): the customer, or nothing. Raises firebird::Error.
using ProcuraCliente = std::function<std::optional<ClienteDav>()>;

// Inserts a customer under the next free CODIGO, in t. Stations creating
// customers take turns (a row of STORELINK_IMPORTACAO, which must exist:
// GaranteTabelaImportacao; t holds it until it ends); with the turn, the customer is looked up again with `procura`, the
// caller's own look-up: one that another station committed meanwhile is the
// customer, and nothing is inserted. After a collision (a program without
// the turn inserting a customer at the same moment) it is looked up once
// more the same way; otherwise a code taken meanwhile is passed over, as
// GravaComChaveLivre does. Its CPF and EMAIL are written as the look-up
// finds them again (shared::DocumentoGravado, shared::EmailComparavel). The
// insert names the 87 columns of a customer that came from the web; those
// `valores` gives no value are null. Raises
// firebird::Error, Falha ("Registro em uso ...", or another unique key of
// CLIENTES that holds the customer's value, named).
ClienteDav CadastraCliente(platform::firebird::Transaction& t, QVariantMap valores, const ProcuraCliente& procura);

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

using shared::RecusaDaQuantidade;

// How the messages of a failed DAV begin: the header, an item (followed by
// the item's product), the commit; the database's reason follows.
struct MensagensDav {
    QString cabecalho;
    QString item;
    QString commit;
};

using shared::ChaveEmUso;
// "Registro em uso ..." for a row of that table that another station holds.
QString RegistroEmUso(const QString& tabela);
// Whether the key a violation named (a constraint or a unique index, as
// firebird::Error::key() gives it) is the key of the table's column alone;
// an unnamed key is taken for it.
bool ChaveDaColuna(platform::firebird::Transaction& t, const QString& tabela, const QString& coluna, const QString& chave);
// The refusal of a row whose value another row of the table holds in a unique
// key (a constraint or an index, by its name) that is not the one the row was
// numbered for.
QString ChaveRepetida(const QString& tabela, const QString& chave);

// Writes a row of the table under the first free value of its key column
// `coluna`: `grava` runs, in t, with the value `proximo` reads (the highest
// plus one). After a collision `gravada` (when given) is asked first whether
// another station wrote the row itself meanwhile, which ends the writing with
// nothing written. Otherwise a value that another station took or holds
// meanwhile is tried again with the next one, up to five times in all, then
// Falha ("Registro em uso ..."); a row that another unique key of the table
// refused is Falha (ChaveRepetida). The value written; 0 when `gravada` ended
// the writing.
int GravaComChaveLivre(platform::firebird::Transaction& t, const QString& tabela, const QString& coluna, const std::function<int()>& proximo,
                       const std::function<void(int)>& grava, const std::function<bool()>& gravada = {});

// An order of a web system that becomes a DAV, as storelink's own table
// STORELINK_IMPORTACAO keys it (shared::OrigemDav): every import of the
// order, at this station or another, meets there.
using shared::OrigemDav;

// Creates STORELINK_IMPORTACAO when it is missing. Raises Falha, saying
// first what storelink needs and that nothing was imported, when the
// database does not let it be created (a user without the right to create
// tables, a rule of the database); firebird::Error when VEXA's database
// cannot be reached or another station's creation holds it.
void GaranteTabelaImportacao(TDMLocal& dm);

// How the import of an order into a DAV went.
struct DavImportado {
    int numero = 0;          // the order's DAV; 0 when none was written (the builder refused the order)
    bool jaExistia = false;  // the order had become that DAV before, here or at another station: nothing written
};

// Builds the DAV of an order (its number is drawn after): finds or creates its
// customer and whatever else it needs; nothing when it refused the order,
// after its own message. May raise Falha.
using MontaDav = std::function<std::optional<DavNovo>()>;

// The order's DAV, written at most once. In one transaction the order is
// claimed first, by a row of STORELINK_IMPORTACAO (GaranteTabelaImportacao):
// a second import of the order waits there for the first and then finds its
// DAV, or finds it at once when it is committed. With the claim held, the
// builder runs, a DAV number is drawn, and the header, every item and the
// claim's DAV number are written and committed together; a failure leaves
// nothing of the DAV and lets the claim go. A claim whose DAV was deleted
// from MOV no longer counts; when the order has another DAV of the builds
// before the table (by its HISTORICO), the claim takes that one instead. The
// DAVs that builds before the table wrote are claimed once per origin and
// store, by its first import at any station, in one pass over MOV by their
// HISTORICO; from then on the claim alone answers (a DAV that such an earlier
// build writes afterwards is not looked for: every station claims its orders
// once the table exists). Another station's claim counts once it is
// committed: one still held through the whole wait (the order's, or that
// pass) leaves nothing written. Raises Falha with the message of the write
// that failed (or when the table is missing); firebird::Error when VEXA's
// database fails ("Registro em uso ..." for a claim held through the wait).
DavImportado ImportaDav(TDMLocal& dm, const OrigemDav& origem, const MontaDav& monta, const MensagensDav& mensagens);

using shared::SeguraPedido;

// Brings a DAV written before up to date with its order, in t and under the
// same number: the header's columns that `dav` gives (its total among them)
// and its customer take its values, and its items replace the DAV's. Only
// while VEXA has not taken the DAV on: its STATUS as `dav` gives it, not
// cancelled, closed at the cash or billed, and nothing of it booked
// (shared::davLancado: installments, payment lines, or receivables, paid
// notes or audit entries that carry its number of the DAV's customer as
// VEXA holds it now, or of the customer `dav` names, since VEXA lets a DAV's
// customer be changed after its rows were booked; an invoice of a third
// customer that shares the number does not count). The DAV's row is locked
// first, then looked at. False when it had, and nothing changed. The caller
// holds the order's claim (SeguraPedido) in t. Its texts fit VEXA's columns
// as a new DAV's do. Raises firebird::Error ("Registro em uso ...") when
// another program holds the DAV's rows, Falha with the message of another
// write that failed.
bool RegravaDav(platform::firebird::Transaction& t, const OrigemDav& origem, DavNovo dav, const MensagensDav& mensagens);

}  // namespace storelink

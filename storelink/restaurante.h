#pragma once
#include <QString>
#include <QVariant>

namespace platform {
class Dialogs;
}

namespace storelink {

class TDMLocal;
class TDMWeb;

// The taxation of a product that the restaurant import creates, by the
// product's CFOP compared as text: "5101" and "5102" taxed at 18%, "5401",
// "5403" and "5405" under tax substitution, any other all null.
struct Tributacao {
    QVariant sitTributaria;
    QVariant cst;
    QVariant aliq;
    QVariant aliqEcf;
    QVariant csosn;
    QVariant sequencia;
};
Tributacao TributacaoPorCfop(const QString& cfop);

// The text a DAV's HISTORICO carries for the restaurant sale it came from,
// by which the DAVs that builds before storelink's claims wrote are found.
QString HistoricoVendaRest(const QString& venda);

// Creates VEXA's group of that restaurant category (its id and name) when
// GRUPO has no row of that code. Shows its own messages.
void CADGRUPO(TDMLocal& dm, TDMWeb& web, const QString& categoria, platform::Dialogs& dialogs);

// Gives the product the barcode when BARRA has none for it; a code that
// another product already holds is not written again, and the message names
// both products. Other failures are rolled back without a message.
void CadastroCodBarra(TDMLocal& dm, int codigo, const QString& barra, platform::Dialogs& dialogs);

// How the import of a restaurant sale went.
struct ResultadoRest {
    int dav = 0;            // the DAV the sale became; 0 when it did not
    bool faturada = false;  // the sale is marked billed in the restaurant system
    bool enviada = false;   // the DAV reached the front store as a pre-sale
};

// Imports the unbilled restaurant sale of that id, read from the first
// store's database, as a closed DAV. A sale without items, with an item whose
// product the restaurant no longer has, or with an item whose quantity the
// front store's three decimals leave 0 or below (which it cannot take), is
// refused before anything is written. Otherwise the DAV is written once
// (ImportaDav: a second import of the sale, here or at another station, finds
// it): the customer found in CLIENTES (by CPF/CNPJ, else e-mail, else the
// name of one without either, in use, when WIN1252 holds that name as it is;
// the restaurant's ids are not VEXA's codes) or created, the products, groups and barcodes VEXA lacks
// created (they stay whatever happens next), one DAV number drawn and the
// header with every item written in one transaction. The DAV then goes to the
// front store, once (its claim held while it is sent); only when the
// pre-sale is there is the sale marked billed, its number written to CONF.INI
// and "Concluído" shown. A failure on the way is shown and leaves the sale
// open, and the next import goes on from the DAV written: first checked
// against the sale as it is then (customer: the DAV's while it still is the
// sale's by CPF/CNPJ, e-mail or name, else found or created as above; total;
// items by product, quantity, unit price and discount: shared::ConteudoDav), and brought up to date under
// its number, customer included, while the front store does not have it and
// VEXA has not taken it on (nothing booked of it: rows of its number of the
// DAV's customer as VEXA holds it, or of the sale's, count), otherwise
// refused with both totals (and both customers, when they differ) named,
// the sale left open; a DAV another program holds is told as in use, once. No box is shown while the sale's claim
// is held. Raises ErroWeb or firebird::Error when the run cannot start (the
// store or VEXA unreachable).
ResultadoRest Import_Pedido_Rest(TDMLocal& dm, TDMWeb& web, const QString& venda, platform::Dialogs& dialogs);

}  // namespace storelink

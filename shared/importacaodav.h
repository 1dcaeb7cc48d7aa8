#pragma once
#include "firebird.h"

#include <QString>
#include <QVariant>

// The imports of orders into DAVs (storelink's web orders and restaurant
// sales, salesdesk's sales-force orders) meet in one table of VEXA's
// database, STORELINK_IMPORTACAO, keyed by the order's origin, store and id,
// with the DAV it became: an order becomes at most one DAV whichever station
// imports it, and however often.
namespace shared {

// How the DAVs that builds before the table wrote name their order.
enum class MarcaAnterior {
    Historico,   // MOV.HISTORICO: the text of the origin and store followed by the order's id
    NdavFvenda,  // MOV.NDAV_FVENDA: the order's id (a whole number)
};

// An order of another system that becomes a DAV, as STORELINK_IMPORTACAO
// keys it (ORIGEM, LOJA, PEDIDO, with the DAV it became).
struct OrigemDav {
    QString origem;     // "PEDIDO WEB", "RESTAURANTE" or "FORCA VENDAS"
    int loja = 0;       // the shop's COD_EMPRESA; 0 for a restaurant sale or a sales-force order
    QString pedido;     // the order's or the sale's id
    // MOV.HISTORICO of its DAV: a text of the origin and store followed by
    // the order's id. The DAVs that builds before the table wrote are found
    // by it, once (ReservaDavsAnteriores), unless `anterior` says otherwise.
    QString historico;
    MarcaAnterior anterior = MarcaAnterior::Historico;
};

// The origin of salesdesk's orders.
inline const QString kOrigemForcaVendas = QStringLiteral("FORCA VENDAS");

// Whether the database refused a key that another station holds or took a
// moment earlier (a lock conflict, or a primary key, unique constraint or
// unique index violation).
bool ChaveEmUso(const platform::firebird::Error& e);

// Why an item cannot go into a DAV: no quantity ("o item 2 - FEIJAO CARIOCA
// 1KG não tem quantidade"), one that is no number ("... tem quantidade
// \"abc\", que não é um número"), or one that is 0 or below once rounded to
// the `casas` decimals of the column that takes it (a DAV's four, the front
// store's three: "... tem quantidade 0,0004"), which neither a DAV nor the
// front store's pre-sale takes; empty when the quantity is above 0.
QString RecusaDaQuantidade(const QString& codigo, const QString& descricao, const QVariant& quantidade, int casas = 4);

// Creates STORELINK_IMPORTACAO when it is missing. When the database does
// not let it be created (a user without the right to create tables, a rule
// of the database), the refusal to show, saying first what the program
// (`programa`) needs and that nothing was imported; empty text otherwise.
// Raises firebird::Error when VEXA's database cannot be reached or another
// station's creation holds it.
QString CriaTabelaImportacao(platform::firebird::Attachment& vexa, const QString& programa);

// Claims, once for the order's origin and store, the DAVs that builds before
// the claims wrote (found as `anterior` says): the lowest DAV of each order,
// where the order has no claim. From then on the claim alone says whether an
// order has its DAV. Raises firebird::Error ("Registro em uso ..." when
// another station's pass holds it through the wait).
void ReservaDavsAnteriores(platform::firebird::Attachment& vexa, const OrigemDav& o);

// Claims the order in t, the transaction that then writes its DAV (t waits
// for a row another station holds; kShortWrite). The DAV the order became
// already, here or at another station, when it has one: nothing claimed. 0
// when the claim is t's: the caller writes the DAV and ConcluiReserva in t,
// and commits; a rollback lets the claim go. Another station's claim counts
// once it is committed; one still held through the whole wait raises
// firebird::Error ("Registro em uso ...").
int ReservaPedido(platform::firebird::Transaction& t, const OrigemDav& o);

// Records the DAV written for the order claimed in t (ReservaPedido).
void ConcluiReserva(platform::firebird::Transaction& t, const OrigemDav& o, int dav);

// Holds the order's claim, with its DAV, in t until t ends, so that what
// follows the DAV (the send of its pre-sale to the front store) is done by
// one station at a time. Raises firebird::Error ("Registro em uso ..." when
// another station holds it through the wait).
void SeguraPedido(platform::firebird::Transaction& t, const OrigemDav& origem, int dav);

}  // namespace shared

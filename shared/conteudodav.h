#pragma once
#include "currency.h"
#include "firebird.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Whether an order or sale that another system took is still what its DAV
// holds: the one answer the restaurant import (a sale imported before, sent
// or brought up to date) and salesdesk (an order listed again, marked again)
// both ask of VEXA's data.
namespace shared {

// What of a DAV has to agree with the order it was written from: its
// customer (CODC), its total to pay (VR_DAV_LIQ; VALORVENDA on a DAV of a
// build that left it empty), and its items by product (CODP), quantity
// (QTDEMOV), unit price (VALORUNIT) and discount (DESCMAX, PER_DESC,
// VAL_DESC), in any order. The customer's name (NOMECLI) is kept for
// messages and not compared.
struct ConteudoDav {
    int cliente = 0;
    QString nomeCliente;
    Currency total;
    QStringList itens;  // one text per item, sorted

    bool mesmoCliente(const ConteudoDav& outro) const { return cliente == outro.cliente; }
    bool confereCom(const ConteudoDav& outro) const
    {
        return mesmoCliente(outro) && total == outro.total && itens == outro.itens;
    }
};

// The content of the rows an import writes for an order: the header's and
// each item's values by column name, as they go into MOV and MOVPROD (a
// column left out is null, as the insert writes it).
ConteudoDav ConteudoDasLinhas(const QVariantMap& cabecalho, const QList<QVariantMap>& itens);

// The same rows given as the parameters of their inserts.
QVariantMap ColunasDosParametros(const platform::firebird::Params& params);

// The DAV as VEXA holds it, read in t; empty (customer 0, no items) when
// there is no such DAV. Raises firebird::Error.
ConteudoDav ConteudoDoDav(platform::firebird::Transaction& t, int dav);

}  // namespace shared

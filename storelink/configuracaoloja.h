#pragma once
#include "TDMLocal.h"
#include "TDMWeb.h"

#include <QString>

namespace storelink {

// The configuration tab's access code: the setting [storelink]
// CodigoAcessoRestrito (nine digits). An unset code opens nothing.
bool AcessoRestritoCorreto(const QString& digitado);

// Writes VEXA's company data (EMPRESA) into the shop's `setting` rows, on the
// open connection, one key after another: a failure stops the rest (those
// written stay). An empty e-mail is not written, so a field never filled
// does not wipe the shop's stored address. Raises firebird::Error, ErroWeb.
void GravaConfiguracaoLoja(TDMLocal& dm, TDMWeb& web, const QString& email);

// The shop's stored e-mail (config_email) on the open connection; empty when
// there is none or it cannot be read.
QString LeEmailLoja(TDMWeb& web);

// The web stock of a product in store 1 (LOJA_ESTOQUE): the store-1 row
// changed, or made when missing; the other stores' rows stay. The stock is
// typed with a decimal comma or point. A code or stock that is not a number
// raises Falha before any change.
void GravaEstoqueWeb(TDMLocal& dm, const QString& codigo, const QString& estoque);

}  // namespace storelink

#pragma once
#include <QString>

namespace shared {

// VEXA's cash terminals (table TERMINAL): each row names in ENDERECO the
// Firebird database that terminal keeps its sales in.

// The active terminals, in the order the database returns them.
QString terminaisAtivos();

// A terminal database of kind ZELVOR: its file name (after the last
// backslash, slash or colon) is FISCAL.FDB. Any other file name is the front
// store's own kind (VEXA), with its VENDAS and ITENS_VENDA.
bool terminalZelvor(const QString& endereco);

}  // namespace shared

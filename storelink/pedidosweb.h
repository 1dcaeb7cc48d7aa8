#pragma once
#include "TDMLocal.h"
#include "TDMWeb.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

namespace platform {
class Dialogs;
}

namespace storelink {

// The order status the list shows, as the shop numbers it.
enum class StatusPedido { AguardandoPagamento = 1, PagamentoConfirmado = 18 };

// Status the shop gives an order once it became a DAV in VEXA.
inline const QString kStatusImportado = QStringLiteral("Importado para o Vexa");

// One row of the order list: the store it was read from (its COD_EMPRESA,
// whatever the order's invoice prefix says) and the texts of the grid's
// columns (shop: 0 to 10; restaurant: 1 to 6, column 0 empty).
struct PedidoListado {
    int loja = 0;
    QStringList colunas;
};

// What a listing found: the orders of every store that could be read, and
// one line for each store that could not ("Loja: motivo").
struct ListaPedidos {
    std::vector<PedidoListado> pedidos;
    QStringList falhas;
};

// A value of the store's database as the grids show it: a date and time as
// dd/MM/yyyy hh:mm:ss, a DECIMAL or FLOAT column (a double from the driver)
// with a decimal comma, anything else (codes, documents, names) as stored.
QString TextoDaGrade(const QVariant& valor);

// A result set as the import tab's grids show it.
struct Tabela {
    QStringList titulos;
    std::vector<QVariantList> linhas;
};

// An order loaded into the import tab, with its items.
struct PedidoCarregado {
    Loja loja;
    Tabela pedido;
    Tabela itens;
};

// Told the store being visited (the listing's store label).
using VisitaLoja = std::function<void(const Loja&)>;

// Connects the store's database and probes it with a read of its orders (in
// the restaurant mode, of its restaurant orders). Raises ErroWeb.
void ConectaLoja(TDMWeb& web, const Loja& loja, bool restaurante);

// The shop orders of that status in every store, store after store. A store
// that cannot be connected or read is named in `falhas` and the later stores
// are still visited. Raises firebird::Error (VEXA's store rows).
ListaPedidos VerifPedido_Ecommerce(TDMLocal& dm, TDMWeb& web, StatusPedido status, const VisitaLoja& visita = {});
// The restaurant system's sales not yet invoiced, in every store.
ListaPedidos VerifPedido_Rest(TDMLocal& dm, TDMWeb& web, const VisitaLoja& visita = {});

// One shop order of that status (no row when its status changed since the
// listing) with its items. Raises Falha (no such store), ErroWeb,
// firebird::Error.
PedidoCarregado BuscarPedEcommerce(TDMLocal& dm, TDMWeb& web, int loja, const QString& pedido, StatusPedido status);
// One restaurant sale of the first store, with its items.
PedidoCarregado BuscarPedRest(TDMLocal& dm, TDMWeb& web, const QString& pedido);
// The items of a shop order on the open store connection. Raises ErroWeb.
Tabela ItensPedido(TDMWeb& web, const QString& pedido);

// How an import run went.
struct ResultadoImportacao {
    int importados = 0;      // orders that became DAVs in this run
    std::vector<int> davs;   // their numbers, in order
    int recusados = 0;       // orders left in the shop as they were
};

// Advances with each order: how many orders the run has, how many are done.
using ProgressoImportacao = std::function<void(int maximo, int posicao)>;

// Imports the order with that id of the checked status from the store (every
// order of that status for "0" or an empty id) as DAVs. Each order goes in
// alone and once (ImportaDav: claimed first, so that a second station
// importing it at the same moment waits and then finds its DAV): its
// customer is found (by CNPJ, CPF or a non-empty e-mail) or created in
// CLIENTES, a DAV number drawn, the header and every item written in one
// transaction; only after that commit is the order marked imported in the
// shop and its number written to CONF.INI. An order that fails is reported
// through the dialogs and left in the shop for another try; a retry of an
// order whose DAV already exists only marks it again. An item of quantity 0
// or below refuses its order before anything of it is written. Raises
// ErroWeb or firebird::Error when the run cannot start (the store or VEXA
// unreachable), Falha when storelink's table of imported orders is missing
// and cannot be created (nothing imported).
ResultadoImportacao Import_Pedido(TDMLocal& dm, TDMWeb& web, const Loja& loja, const QString& pedido, StatusPedido status,
                                  platform::Dialogs& dialogs, const ProgressoImportacao& progresso = {});

// Writes the number of the last imported order into CONF.INI ([ECOMMERCE]
// NPedido).
void Seta_NPedido(const QString& pedido);

// The text VEXA's DAV header carries in HISTORICO for the web order it came
// from, by which the DAVs that builds before storelink's claims wrote are
// found.
QString HistoricoPedidoWeb(int loja, const QString& pedido);

}  // namespace storelink

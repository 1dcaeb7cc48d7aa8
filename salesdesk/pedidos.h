#pragma once
#include "currency.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace salesdesk {

struct ContextoFV;
class TDM;

// One order of the service's list, a row of the order grid.
struct PedidoFV {
    QString id;             // " Pedido": the order's id at the service
    QString codFunc;        // " CodFunc.": the salesperson's VEXA code
    QString codCliente;     // " Cod.Cliente"
    QString razaoSocial;    // " Nome do CLiente"
    QString totalDesconto;  // " Total Desconto", as received
    QString formaPgto;      // " Forma Pgto"
    QString parcelas;       // " Parcelas"
    QString totalPedido;    // " Total Pedido", as received
    QString dataHora;       // " Data do Envio"
    bool marcadoNoServico = false;  // the service says it was imported
    bool noVexa = false;            // a DAV of VEXA carries its id
    // Why the order cannot be read from the reply (its id or its
    // "importado" missing); empty when it can. Such an order is refused.
    QString ilegivel;

    // " Imp": "1" when imported, else empty.
    bool importado() const { return marcadoNoServico || noVexa; }
};

// One item of an order, a row of the item grid.
struct ItemPedido {
    QString pedido;        // "Pedido"
    QString codigo;        // "codigo": the product's VEXA code
    QString descricao;     // "Descriçao"
    QString qtde;          // "Qtde", as received
    QString valor;         // "Valor": the unit price as received
    QString descValor;     // desc_Valor: the item's discount, as received
    shared::Currency percentualDesconto;  // the discount as a percentage
    QString totalLiquido;  // "Total_Liquido", as received: after the discount

    // "Desconto": the percentage as "###0.00" with a comma.
    QString desconto() const;
};

// What the order tab shows: the list of the last fetch, the items of the
// current order and the stamps of the fetch.
struct ListaPedidos {
    QList<PedidoFV> pedidos;
    QList<ItemPedido> itens;
    QString pedidoAtual;   // the order whose items are shown
    QString carimboLido;   // the order stamp as the last fetch read it
    QString novoCarimbo;   // the time of the last fetch, YYYY-MM-DD HH:MM:SS
    QString memoPedido;    // the formatted text of the last list or item reply
    // Whether `pedidos` is the list the service gave for the last fetch:
    // false when its count said nothing waits and the grid kept what it
    // showed.
    bool respostaDaBusca = false;
};

// How a fetch looks back, and its moment.
struct OpcoesBusca {
    bool retroativo = true;  // "Buscar pedidos retroativo "
    int dias = 2;            // CBDiasRetro
    QDateTime agora = QDateTime::currentDateTime();
};

// The order stamp where no fetch ever stored one.
inline const QString carimboInicialPedidos = QStringLiteral("2023.11.01 01:09:54");

// The datasinc of a fetch: the stamp as it is, or, looking back, its date
// `dias` days earlier (a real date, across months and years) at 01:00:00,
// in the stamp's own form and separators. A stamp whose date cannot be read
// goes as it is.
QString DataSincronismo(const QString& carimbo, bool retroativo, int dias);

// A decimal the service sent, with a point or a comma as separator; empty
// or null is 0 (a discount the service left out). Raises
// shared::ConversionError for anything else. The amounts a DAV cannot do
// without (an item's quantity, unit price and total, the order's total) must
// be there: the import refuses the order when one is null or missing.
shared::Currency DecimalRecebido(const QString& texto);

// The discount of an item as a percentage of its gross value, to four
// decimals; 0 when there is no discount or no gross value to divide by.
shared::Currency PercentualDesconto(shared::Currency desconto, shared::Currency valor, shared::Currency qtde);

// The members of each object of a formatted reply (one member per line), a
// list of objects or a lone object: each object's own member lines, without
// those of the objects or arrays nested in it.
QList<QStringList> MembrosDosObjetos(const QStringList& linhas);

// The orders and the items of a formatted reply, each read within its own
// object, whatever the order of its members; a member the object lacks is
// empty (an item without its quantity, unit price or total is then refused
// by the import).
QList<PedidoFV> LerPedidos(const QStringList& linhas);
QList<ItemPedido> LerItens(const QStringList& linhas);

// Whether a DAV of VEXA carries the order's id in NDAV_FVENDA; an empty or
// non-numeric id finds nothing. Raises firebird::Error.
bool PedidoNoVexa(TDM& dm, const QString& id);

// The number of orders waiting at the service (0 without a company id);
// nothing, after a line saying why, when the service did not answer with a
// count (FalhaDaResposta: no reply, an HTTP error, an "erro", a page; or a
// count left out, null or not a number).
std::optional<int> Contar_Pedidos(ContextoFV& c, const QString& empresa);

// "Verificar Pedidos": count, list and the first order's items. A list
// the service did not give (FalhaDaResposta) is told and leaves the grid
// empty; so are the items that did not come. Raises firebird::Error for the
// database's import check.
void Buscar_Pedidos(ContextoFV& c, ListaPedidos& lista, const OpcoesBusca& opcoes);

// The items of one order into the list; empty text when the service
// answered with items, else the reason.
QString Carregar_Itens_Pedido(ContextoFV& c, ListaPedidos& lista, const QString& pedido);

// The items of the order the grid shows (after a fetch, on a click on its
// row), as Carregar_Itens_Pedido; a reply that is not the items asked for
// (FalhaDaResposta) is told on screen and in the log.
void MostraItensDoPedido(ContextoFV& c, ListaPedidos& lista, const QString& pedido);

// What an import did.
struct ResultadoImportacao {
    int importados = 0;
    int remarcados = 0;  // already in VEXA, marked at the service again
    int deOutraEstacao = 0;  // imported by another station meanwhile: nothing written here
    QStringList falhas;  // the ids of the orders that failed
};

// "Importar Pedidos" and the scheduler: every listed order not yet in VEXA
// becomes a DAV and is then marked at the service. An order becomes one DAV
// whichever station imports it: it is claimed in STORELINK_IMPORTACAO
// (origin "FORCA VENDAS") in the transaction that writes its header and
// items, and a station that finds it claimed writes nothing and says so. An
// order is whole or refused, naming it and left unmarked: a reply that does
// not give its id or "importado", an item without its quantity, unit price
// or total, a quantity that is 0 or below at four decimals, a customer code
// that is not in CLIENTES, a code that is not a whole number, a database
// error; the others go on, and the stamp does not pass a refused order. The
// list is fetched again at the end. An order already in VEXA is marked again
// only when the list of the last fetch still has it waiting and it is still
// what its DAV holds (shared::ConteudoDav: customer, each item's product,
// quantity, unit price and discount, total); one that changed, or whose
// items do not come, is left unmarked, with a line naming it and its DAV. An
// empty grid ends the import at once, without a refresh.
ResultadoImportacao Importar_Pedido(ContextoFV& c, ListaPedidos& lista, const OpcoesBusca& opcoes);

}  // namespace salesdesk

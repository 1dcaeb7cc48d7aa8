#pragma once
#include "httpsfake.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

// An item of an order as the sales-force service keeps it; the amounts as
// the service writes them.
struct ItemFake {
    QString codigo;
    QString descricao;
    QString qtde;
    QString valorNominal;
    QString descValor;
    QString totalLiquido;
    // Members sent with this JSON text instead of their value ("null"); an
    // empty text leaves the member out.
    QMap<QByteArray, QByteArray> escritos;
};

// An order of the sales-force service.
struct PedidoFake {
    int id = 0;
    QString codigoUsuario;
    QString codigoCliente;
    QString razaoSocial;
    QString totalDesconto;
    QString formaPgto;
    QString parcelas;
    QString totalPedido;
    QString datahora;  // YYYY-MM-DD HH:MM:SS
    bool importado = false;
    QList<ItemFake> itens;
    QMap<QByteArray, QByteArray> escritos;  // as in ItemFake
};

// The order interface of the sales-force service (its PHP script
// api_pedido.php) on an HttpsFake: the count of orders not imported, the
// list of the orders sent since datasinc, an order's items, and the mark of
// an imported order. The orders live in the fake and the marks change them.
class PedidosFake {
public:
    static inline const QByteArray caminho = "/fvendas/api/api_pedido.php";

    explicit PedidosFake(HttpsFake& fake);

    // Orders of the demo shop: three waiting, one already imported, one
    // with a comma decimal quantity, one with a zero quantity and a
    // discount, one without items.
    static QList<PedidoFake> exemplos();
    // An order of Ana's (customer 1, salesperson 2), sent 1 June 2026 at
    // 09:00, with its total discount, total to pay and items.
    static PedidoFake daAna(int id, const QString& totalDesconto, const QString& totalPedido, const QList<ItemFake>& itens);

    void adiciona(const PedidoFake& pedido);
    void adiciona(const QList<PedidoFake>& pedidos);
    // The order of the same id as the service now has it (changed after an
    // import).
    void substitui(const PedidoFake& pedido);
    // The next request for this order's items gets the reply instead.
    void falhaItens(int pedido, const FakeReply& resposta);
    // The next mark of this order is answered with the reply and not kept.
    void falhaMarca(int pedido, const FakeReply& resposta);
    // Strings go out as PHP's json_encode writes them by default: "/" as
    // "\/" and every character outside ASCII as \uXXXX (a pair of them
    // beyond the BMP).
    void escapaTextos(bool escapa = true);

    bool importado(int pedido) const;
    QList<int> marcas() const;          // every mark the service kept, in order
    QStringList datasSincronismo() const;  // datasinc of every list request

private:
    FakeReply responde(const FakeRequest& request);

    mutable QMutex mutex_;
    QList<PedidoFake> pedidos_;
    QMap<int, FakeReply> falhasItens_;
    QMap<int, FakeReply> falhasMarca_;
    QList<int> marcas_;
    QStringList datas_;
    bool escapa_ = false;
};

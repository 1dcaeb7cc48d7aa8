#pragma once
// salesdesk's TDM.h is named by its folder: quoteprint has one too.
#include "salesdesk/TDM.h"

#include "contextofv.h"
#include "pedidos.h"
#include "pedidosfake.h"
#include "sessao.h"

#include <QDateTime>

#include <gtest/gtest.h>

// The demo shop at the sales-force service: company 12, its orders fetched
// from 1 June 2026.
inline void EmpresaDaLojaNoServico(salesdesk::TDM& dm, salesdesk::Sessao& sessao)
{
    dm.executa("update EMPRESA set FV_IDEMPRESA = '12'");
    sessao.idEmpresa = "12";
    dm.Verif_TabAuxiliar("FV_DTSIC_PEDIDO", "ATUALIZAÇÃO PEDIDO FV", "2026-06-01 00:00:00", "ADICIONAR");
}

// The "Importar Pedidos" run for an order the service now holds: fetch, then
// import; the DAV number written for it ("" when none was).
inline QString ImportaPedidoFV(salesdesk::ContextoFV c, PedidosFake& servico, const PedidoFake& pedido)
{
    servico.adiciona(pedido);
    salesdesk::ListaPedidos lista;
    const salesdesk::OpcoesBusca opcoes{true, 2, QDateTime::fromString("2026-06-02 08:00:00", "yyyy-MM-dd HH:mm:ss")};
    salesdesk::Buscar_Pedidos(c, lista, opcoes);
    const salesdesk::ResultadoImportacao r = salesdesk::Importar_Pedido(c, lista, opcoes);
    EXPECT_EQ(r.importados, 1) << r.falhas.join(' ').toStdString();
    const QList<platform::firebird::Row> dav =
        c.dm.executa("select NUMERO from MOV where NDAV_FVENDA = :PEDIDO", {{"PEDIDO", pedido.id}});
    return dav.isEmpty() ? QString() : dav.first().value(0).toString();
}

// Both programs have a TDM.h: each is named by its folder before the
// salesdesk fixture includes its own.
#include "impressaodav.h"
#include "salesdesk/TDM.h"

#include "pedidos.h"
#include "pedidosfake.h"
#include "salesdesktest.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The demo shop as the demo installation runs it: salesdesk imports the
// orders of company 12 into VEXA's database, which CONF.INI names for
// quoteprint.
class PedidoImpressoTest : public SalesdeskTest {
protected:
    void SetUp() override
    {
        SalesdeskTest::SetUp();
        dm->executa("update EMPRESA set FV_IDEMPRESA = '12'");
        sessao.idEmpresa = "12";
        dm->Verif_TabAuxiliar("FV_DTSIC_PEDIDO", "ATUALIZAÇÃO PEDIDO FV", "2026-06-01 00:00:00", "ADICIONAR");
        installation.setConf("DADOS", "Caminho_Dados", "C:\\VEXA\\DADOS\\VEXA.FDB");
    }

    // The "Importar Pedidos" run: fetch, then import; the DAV number written
    // for the order.
    QString importa(const PedidoFake& pedido)
    {
        servico.adiciona(pedido);
        salesdesk::ContextoFV c = contexto();
        salesdesk::ListaPedidos lista;
        const salesdesk::OpcoesBusca opcoes{true, 2, QDateTime::fromString("2026-06-02 08:00:00", "yyyy-MM-dd HH:mm:ss")};
        salesdesk::Buscar_Pedidos(c, lista, opcoes);
        const salesdesk::ResultadoImportacao r = salesdesk::Importar_Pedido(c, lista, opcoes);
        EXPECT_EQ(r.importados, 1) << tela.join('\n').toStdString();
        return valor("select NUMERO from MOV where NDAV_FVENDA = :PEDIDO", {{"PEDIDO", pedido.id}});
    }

    PedidosFake servico{fake};
};

TEST_F(PedidoImpressoTest, AnImportedOrderPrintsAsItsDavWithCustomerItemsAndTotals)
{
    const PedidoFake pedido = PedidosFake::exemplos().first();
    ASSERT_FALSE(pedido.itens.isEmpty());
    const QString dav = importa(pedido);
    ASSERT_GT(dav.toInt(), 0) << dav.toStdString();

    const QString texto = ImprimeDavEmPdf(installation.dir(), dav);
    ASSERT_FALSE(texto.isEmpty());
    EXPECT_TRUE(texto.contains(QStringLiteral("DAV Nº ") + dav)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(pedido.razaoSocial)) << texto.toStdString();
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    EXPECT_TRUE(texto.contains(QStringLiteral("Total da DAV: ") + brasil.toString(pedido.totalPedido.toDouble(), 'f', 2)))
        << texto.toStdString();
    // Each item on one line: its description, then its total at the end.
    for (const ItemFake& item : pedido.itens) {
        const QString total = brasil.toString(item.totalLiquido.toDouble(), 'f', 2);
        const QRegularExpression linha(QRegularExpression::escape(item.descricao) + QStringLiteral(".*\\s")
                                           + QRegularExpression::escape(total) + QStringLiteral("\\s*$"),
                                       QRegularExpression::MultilineOption);
        EXPECT_TRUE(linha.match(texto).hasMatch()) << item.descricao.toStdString() << " " << total.toStdString() << "\n"
                                                   << texto.toStdString();
    }
}

}  // namespace

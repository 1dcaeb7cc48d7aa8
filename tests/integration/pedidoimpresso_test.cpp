// Both programs have a TDM.h: each is named by its folder before the
// salesdesk fixture includes its own.
#include "impressaodav.h"
#include "pedidofv.h"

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
        EmpresaDaLojaNoServico(*dm, sessao);
        installation.setConf("DADOS", "Caminho_Dados", "C:\\VEXA\\DADOS\\VEXA.FDB");
    }

    QString importa(const PedidoFake& pedido) { return ImportaPedidoFV(contexto(), servico, pedido); }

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

#include "vexabase.h"

#include "produtoenvio.h"

using namespace storelink;

namespace {

using ProdutoNoEnvio = VexaBase;

// A product's amounts as the send tab shows them: VEXA's own number text
// (decimal comma, no trailing zeros) and the e-commerce price as "###0.00".
TEST_F(ProdutoNoEnvio, ShowsAmountsAsVexaDoes)
{
    struct Caso {
        QVariant valor;  // stored into PVENDA and PVENDA_ECOMMECE
        const char* numero;
        const char* doisDecimais;
    };
    const Caso casos[] = {
        {QStringLiteral("18.9"), "18,9", "18,90"},
        {20, "20", "20,00"},
        {QStringLiteral("100.01"), "100,01", "100,01"},
        {QStringLiteral("0.125"), "0,125", "0,13"},
        {QStringLiteral("1234.5678"), "1234,5678", "1234,57"},
        {QStringLiteral("-2.005"), "-2,005", "-2,01"},
        {QVariant(), "", "0,00"},
    };
    TDMLocal dm;
    dm.conecta(banco);
    for (const Caso& c : casos) {
        sql(QStringLiteral("update PRODUTO set PVENDA = :V, PVENDA_ECOMMECE = :V2 where CODIGO = 1"),
            {{QStringLiteral("V"), c.valor}, {QStringLiteral("V2"), c.valor}});
        const std::optional<ProdutoEnvio> p = LeProdutoEnvio(dm, QStringLiteral("1"));
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->pvenda, QLatin1String(c.numero)) << c.valor.toString().toStdString();
        EXPECT_EQ(p->pvendaEcommerce, QLatin1String(c.doisDecimais)) << c.valor.toString().toStdString();
    }
}

}  // namespace

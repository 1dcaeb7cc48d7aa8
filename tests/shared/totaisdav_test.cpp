#include "totaisdav.h"

#include <gtest/gtest.h>

using shared::Currency;
using shared::TotaisDav;

namespace {

Currency quantia(const char* texto) { return Currency::fromText(QString::fromLatin1(texto)); }

// An order's total to pay and its discount, as the DAV's header holds them:
// read as VEXA reads a DAV (VALORVENDA - DESCONTO with "D", + with "A"), the
// total is the order's own.
TEST(TotaisDav, TheProductsTotalIsTheOrdersTotalWithItsDiscountAddedBack)
{
    const struct {
        const char* total;
        const char* desconto;
        const char* valorVenda;
        const char* descontoGravado;
        const char* tipo;
    } casos[] = {
        {"91", "15", "106.0000", "15.0000", "D"},        // a web order with a coupon
        {"106.60", "5.00", "111.6000", "5.0000", "D"},   // a sales-force order with a discount
        {"57.80", "0", "57.8000", "0.0000", "D"},        // no discount
        {"0", "1.00", "1.0000", "1.0000", "D"},          // a discount that leaves nothing to pay
        {"18", "-8", "10.0000", "8.0000", "A"},          // shipping on a web order: an addition
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.total);
        const QVariantMap colunas = TotaisDav(quantia(c.total), quantia(c.desconto));
        EXPECT_EQ(colunas.keys(), QStringList({"ACRECDESCONT", "DESCONTO", "VALORVENDA", "VR_DAV_LIQ"}));
        EXPECT_EQ(colunas.value("VALORVENDA").toString(), QString::fromLatin1(c.valorVenda));
        EXPECT_EQ(colunas.value("DESCONTO").toString(), QString::fromLatin1(c.descontoGravado));
        EXPECT_EQ(colunas.value("ACRECDESCONT").toString(), QString::fromLatin1(c.tipo));
        EXPECT_EQ(colunas.value("VR_DAV_LIQ").toString(), quantia(c.total).toString());
        // read as VEXA reads it: less a discount, plus an addition
        const Currency valorVenda = Currency::fromVariant(colunas.value("VALORVENDA"));
        const Currency ajuste = Currency::fromVariant(colunas.value("DESCONTO"));
        EXPECT_EQ(colunas.value("ACRECDESCONT") == "A" ? valorVenda + ajuste : valorVenda - ajuste, quantia(c.total));
    }
}

}  // namespace

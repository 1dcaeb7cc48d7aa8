#include "totaisdav.h"

#include <gtest/gtest.h>

using shared::Currency;
using shared::TotaisDav;

namespace {

Currency quantia(const char* texto) { return Currency::fromText(QString::fromLatin1(texto)); }

// An order's total to pay and its discount, as the DAV's header holds them:
// read as VEXA reads a DAV (VALORVENDA - DESCONTO with "D"), the total is
// the order's own.
TEST(TotaisDav, TheProductsTotalIsTheOrdersTotalWithItsDiscountAddedBack)
{
    const struct {
        const char* total;
        const char* desconto;
        const char* valorVenda;
    } casos[] = {
        {"91", "15", "106.0000"},        // a web order with a coupon
        {"106.60", "5.00", "111.6000"},  // a sales-force order with a discount
        {"57.80", "0", "57.8000"},       // no discount
        {"0", "1.00", "1.0000"},         // a discount that leaves nothing to pay
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.total);
        const QVariantMap colunas = TotaisDav(quantia(c.total), quantia(c.desconto));
        EXPECT_EQ(colunas.keys(), QStringList({"ACRECDESCONT", "DESCONTO", "VALORVENDA", "VR_DAV_LIQ"}));
        EXPECT_EQ(colunas.value("VALORVENDA").toString(), QString::fromLatin1(c.valorVenda));
        EXPECT_EQ(colunas.value("DESCONTO").toString(), quantia(c.desconto).toString());
        EXPECT_EQ(colunas.value("ACRECDESCONT").toString(), "D");
        EXPECT_EQ(colunas.value("VR_DAV_LIQ").toString(), quantia(c.total).toString());
        EXPECT_EQ(Currency::fromVariant(colunas.value("VALORVENDA")) - Currency::fromVariant(colunas.value("DESCONTO")),
                  quantia(c.total));
    }
}

}  // namespace

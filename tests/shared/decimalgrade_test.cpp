#include "decimalgrade.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace shared;

namespace {

struct Caso {
    const char* nome;
    QVariant valor;
    const char* visto;
};

}  // namespace

// The digits as they came, with a comma: decimals kept as given, no
// thousands grouped, the sign kept; doubles by their shortest digits and
// never an exponent, whatever the default locale says.
TEST(DecimalBrasileiro, WritesTheDigitsAsTheyCameWithADecimalComma)
{
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const Caso casos[] = {
        {"four decimals kept", QStringLiteral("0.6000"), "0,6000"},
        {"one decimal", QStringLiteral("19.9"), "19,9"},
        {"two decimals", QStringLiteral("50.78"), "50,78"},
        {"negative text", QStringLiteral("-0.13"), "-0,13"},
        {"no grouping of thousands", QStringLiteral("12345678901.2345"), "12345678901,2345"},
        {"whole text", QStringLiteral("7"), "7"},
        {"double, shortest digits", 19.9, "19,9"},
        {"double that a decimal sum would not show exactly", 0.1 + 0.2, "0,30000000000000004"},
        {"negative double", -1234.5, "-1234,5"},
        {"whole double", 91.0, "91"},
        {"large double, no exponent", 1e20, "100000000000000000000"},
        {"small double, no exponent", 0.00015, "0,00015"},
        {"float", QVariant(18.5f), "18,5"},
        {"NULL", QVariant(), ""},
        {"NULL double", QVariant(QMetaType::fromType<double>()), ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(DecimalBrasileiro(c.valor), QString::fromUtf8(c.visto));
    }
    QLocale::setDefault(antes);
}

TEST(DecimalBrasileiro, OnlyDoublesAndFloatsAreFloatingPoint)
{
    EXPECT_TRUE(PontoFlutuante(19.9));
    EXPECT_TRUE(PontoFlutuante(QVariant(1.5f)));
    EXPECT_FALSE(PontoFlutuante(QStringLiteral("19.9")));
    EXPECT_FALSE(PontoFlutuante(12));
    EXPECT_FALSE(PontoFlutuante(qlonglong(7891000100001)));
    EXPECT_FALSE(PontoFlutuante(QVariant()));
}

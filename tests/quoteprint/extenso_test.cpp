#include "extenso.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace shared;
using namespace quoteprint;

namespace {

Currency money(const char* text) { return Currency::fromText(QString::fromLatin1(text)); }

struct AmountCase {
    const char* amount;  // decimal text
    const char* words;   // after trimming, as the notes print them
};

void PrintTo(const AmountCase& c, std::ostream* os) { *os << c.amount; }

class ValorExtensoTable : public ::testing::TestWithParam<AmountCase> {};

TEST_P(ValorExtensoTable, WritesTheAmountInWords)
{
    const AmountCase c = GetParam();
    EXPECT_EQ(ValorExtenso(money(c.amount)).trimmed(), QString::fromUtf8(c.words)) << c.amount;
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, ValorExtensoTable,
    ::testing::Values(
        AmountCase{"1.00", "UM REAL"},
        AmountCase{"3.00", "TREIS REAIS"},
        AmountCase{"2.50", "DOIS REAIS E CINQUENTA CENTAVOS"},
        AmountCase{"0.01", "UM CENTAVO"},
        AmountCase{"0.99", "NOVENTA E NOVE CENTAVOS"},
        AmountCase{"1.01", "UM REAL E UM CENTAVO"},
        AmountCase{"11.00", "ONZE REAIS"},
        AmountCase{"10.00", "DEZ REAIS"},
        AmountCase{"19.19", "DEZENOVE REAIS E DEZENOVE CENTAVOS"},
        AmountCase{"100.00", "CEM REAIS"},
        AmountCase{"101.00", "CENTO E UM REAIS"},
        AmountCase{"110.00", "CENTO E DEZ REAIS"},
        AmountCase{"115.00", "CENTO E QUINZE REAIS"},
        AmountCase{"999.00", "NOVECENTOS E NOVENTA E NOVE REAIS"},
        AmountCase{"1000.00", "UM MIL, REAIS"},
        AmountCase{"1234.50", "UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA CENTAVOS"},
        AmountCase{"1234567.89",
                   "UM MILHAO, DUZENTOS E TRINTA E QUATRO MIL, QUINHENTOS E SESSENTA E SETE REAIS E "
                   "OITENTA E NOVE CENTAVOS"},
        AmountCase{"1000000.00", "UM MILHAO, REAIS"},
        AmountCase{"2000000.00", "DOIS MILHÕES, REAIS"},
        AmountCase{"1000000000.00", "UM BILHAO, REAIS"},
        AmountCase{"3000000000.00", "TREIS BILHÕES, REAIS"},
        AmountCase{"1000000000000.00", "UM TRILHÃO, REAIS"},
        AmountCase{"2000000000000.00", "DOIS TRILHOES, REAIS"},
        AmountCase{"0.999", "UM REAL"},
        // Cents halfway go up, as the note prints the amount beside the words.
        AmountCase{"0.125", "TREZE CENTAVOS"},
        AmountCase{"2.005", "DOIS REAIS E UM CENTAVO"},
        AmountCase{"0.004", ""},
        AmountCase{"922337203685477.58",
                   "NOVECENTOS E VINTE E DOIS TRILHOES, TREZENTOS E TRINTA E SETE BILHÕES, DUZENTOS E TREIS "
                   "MILHÕES, SEISCENTOS E OITENTA E CINCO MIL, QUATROCENTOS E SETENTA E SETE REAIS E "
                   "CINQUENTA E OITO CENTAVOS"}));

TEST(ValorExtenso, ZeroAndNegativeGiveOneBlank)
{
    EXPECT_EQ(ValorExtenso(Currency()), QStringLiteral(" "));
    EXPECT_EQ(ValorExtenso(money("-12.5")), QStringLiteral(" "));
}

TEST(ValorExtenso, KeepsTheBlanksAroundForTheCaller)
{
    EXPECT_EQ(ValorExtenso(money("2.5")), QStringLiteral(" DOIS REAIS E CINQUENTA CENTAVOS"));
    EXPECT_EQ(ValorExtenso(Currency::fromWhole(1000)), QStringLiteral(" UM MIL, REAIS "));
}

TEST(CentenaExtenso, GroupsOfThreeDigits)
{
    EXPECT_EQ(CentenaExtenso(QStringLiteral("000")), QStringLiteral(" "));
    EXPECT_EQ(CentenaExtenso(QStringLiteral("100")), QStringLiteral("CEM "));
    EXPECT_EQ(CentenaExtenso(QStringLiteral("002")), QStringLiteral(" DOIS "));
    EXPECT_EQ(CentenaExtenso(QStringLiteral("015")), QStringLiteral(" QUINZE "));
    EXPECT_EQ(CentenaExtenso(QStringLiteral("234")), QStringLiteral("DUZENTOS E  TRINTA E  QUATRO "));
    EXPECT_EQ(CentenaExtenso(QStringLiteral("300")), QStringLiteral("TREZENTOS   "));
}

TEST(DataExtenso, DayMonthNameYearWhateverTheLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(DataExtenso(QDate(2024, 3, 5)), QStringLiteral("05 de Março de 2024"));
    EXPECT_EQ(DataExtenso(QDate(2023, 12, 31)), QStringLiteral("31 de Dezembro de 2023"));
    EXPECT_EQ(DataExtenso(QDate(2025, 1, 10)), QStringLiteral("10 de Janeiro de 2025"));
    EXPECT_EQ(DataExtenso(QDate()), QString());  // an installment without a date
    QLocale::setDefault(saved);
}

TEST(RemoveEspacosDuplos, CollapsesEveryRunOfBlanks)
{
    EXPECT_EQ(RemoveEspacosDuplos(QStringLiteral("  a    b c  ")), QStringLiteral(" a b c "));
    EXPECT_EQ(RemoveEspacosDuplos(QString()), QString());
}

TEST(EscolheValor, ChoosesByTheFlag)
{
    EXPECT_EQ(EscolheValor(true, 1, QStringLiteral("x")).toInt(), 1);
    EXPECT_EQ(EscolheValor(false, 1, QStringLiteral("x")).toString(), QStringLiteral("x"));
}

TEST(Centraliza, CentresAndCutsToTheWidth)
{
    EXPECT_EQ(Centraliza(QStringLiteral("ab"), 6, QLatin1Char('*')), QStringLiteral("**ab**"));
    EXPECT_EQ(Centraliza(QStringLiteral("abc"), 6, QLatin1Char('-')), QStringLiteral("-abc--"));
    EXPECT_EQ(Centraliza(QStringLiteral("abcdefgh"), 4, QLatin1Char(' ')), QStringLiteral("abcd"));
    EXPECT_EQ(EsquerdaTexto(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
    EXPECT_EQ(EsquerdaTexto(QStringLiteral("ab"), 5), QStringLiteral("ab"));
    EXPECT_EQ(EsquerdaTexto(QStringLiteral("ab"), 0), QString());
}

}  // namespace

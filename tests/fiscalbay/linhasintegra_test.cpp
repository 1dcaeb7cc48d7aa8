#include "conversionerror.h"
#include "currency.h"
#include "fiscalbaytest.h"
#include "LinhaSintegra.h"
#include "sintegrafile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace shared;
using namespace fiscalbay;

namespace {

Currency money(const char* text) { return Currency::fromText(QString::fromLatin1(text)); }

TEST(LinhaSintegra, StartsBlankAndOverlaysInPlace)
{
    LinhaSintegra linha;
    EXPECT_EQ(linha.text(), QString(126, QLatin1Char(' ')));

    linha.MontaLinha(1, QStringLiteral("90"));
    linha.MontaLinha(126, QStringLiteral("1"));
    EXPECT_EQ(linha.text(), QStringLiteral("90") + QString(123, QLatin1Char(' ')) + QStringLiteral("1"));

    linha.MontaLinha(2, QStringLiteral("xyz"));  // a later field overwrites where it overlaps
    EXPECT_EQ(linha.text().left(5), QStringLiteral("9xyz "));

    linha.limpaLinha();
    EXPECT_EQ(linha.text(), QString(126, QLatin1Char(' ')));
}

TEST(LinhaSintegra, TextPastColumn126IsDropped)
{
    LinhaSintegra linha;
    linha.MontaLinha(120, QStringLiteral("ABCDEFGHIJKLMN"));
    EXPECT_EQ(linha.text().size(), 126);
    EXPECT_EQ(linha.text().mid(119), QStringLiteral("ABCDEFG"));
    EXPECT_EQ(linha.text().left(119), QString(119, QLatin1Char(' ')));
}

TEST(LinePrimitives, StrZeroPadsAndNeverCuts)
{
    EXPECT_EQ(StrZero(7, 3), QStringLiteral("007"));
    EXPECT_EQ(StrZero(12345, 3), QStringLiteral("12345"));
    EXPECT_EQ(StrZero(-5, 4), QStringLiteral("00-5"));
    EXPECT_EQ(StrZero(0, 0), QStringLiteral("0"));
}

// TZero writes whole hundredths, TZero3dec whole thousandths; both round
// halfway to even and pad like StrZero.
struct AmountCase {
    QString (*format)(Currency, int);
    const char* amount;
    int width;
    const char* expected;
};

class AmountFormats : public ::testing::TestWithParam<AmountCase> {};

TEST_P(AmountFormats, WholeUnitsHalfwayToEven)
{
    const AmountCase& c = GetParam();
    EXPECT_EQ(c.format(money(c.amount), c.width), QString::fromLatin1(c.expected)) << c.amount;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AmountFormats,
    ::testing::Values(AmountCase{TZero, "12.5", 6, "001250"}, AmountCase{TZero, "0", 13, "0000000000000"},
                      AmountCase{TZero, "0.015", 4, "0002"}, AmountCase{TZero, "0.025", 4, "0002"},
                      AmountCase{TZero, "0.035", 4, "0004"}, AmountCase{TZero, "0.0251", 4, "0003"},
                      AmountCase{TZero, "-1.5", 6, "00-150"}, AmountCase{TZero, "-0.025", 5, "000-2"},
                      AmountCase{TZero, "-0.035", 5, "000-4"}, AmountCase{TZero, "25000000", 16, "0000002500000000"},
                      AmountCase{TZero, "123456789.99", 4, "12345678999"},
                      AmountCase{TZero3dec, "2.5", 13, "0000000002500"}, AmountCase{TZero3dec, "0.0015", 4, "0002"},
                      AmountCase{TZero3dec, "0.0025", 4, "0002"}, AmountCase{TZero3dec, "0.0035", 4, "0004"},
                      AmountCase{TZero3dec, "-1.5", 6, "0-1500"}, AmountCase{TZero3dec, "2147483.647", 10, "2147483647"},
                      AmountCase{TZero3dec, "-2147483.648", 11, "-2147483648"}));

TEST(LinePrimitives, TZero3decRaisesAbove32Bits)
{
    EXPECT_THROW(TZero3dec(money("2500000"), 13), ConversionError);
    EXPECT_THROW(TZero3dec(money("2147483.648"), 13), ConversionError);
}

TEST(LinePrimitives, RetiraPontuacaoAndSpace)
{
    EXPECT_EQ(RetiraPontuacao(QStringLiteral("17,00")), QStringLiteral("1700"));
    EXPECT_EQ(RetiraPontuacao(QStringLiteral("98.76-5/4(3)")), QStringLiteral("9876543"));
    EXPECT_EQ(RetiraPontuacao(QStringLiteral("a b:c")), QStringLiteral("a b:c"));
    EXPECT_EQ(Space(3), QStringLiteral("   "));
    EXPECT_EQ(Space(0), QString());
    EXPECT_EQ(Space(-2), QString());
}

TEST(Currency, ConversionsRoundHalfwayToEvenWithoutBinaryDrift)
{
    EXPECT_EQ(Currency::fromText(QStringLiteral("0.00005")).raw(), 0);
    EXPECT_EQ(Currency::fromText(QStringLiteral("0.00015")).raw(), 2);
    EXPECT_EQ(Currency::fromText(QStringLiteral("0.000050000000000000000001")).raw(), 1);
    EXPECT_EQ(Currency::fromText(QStringLiteral("-0,00015")).raw(), -2);
    EXPECT_EQ(Currency::fromText(QStringLiteral(" 17,5 ")).raw(), 175000);
    // Doubles are taken by their shortest decimal text.
    EXPECT_EQ(Currency::fromDouble(0.015).units(2), 2);
    EXPECT_EQ(Currency::fromDouble(1.005).raw(), 10050);
    EXPECT_EQ(Currency::fromVariant(QVariant()).raw(), 0);
    EXPECT_EQ(Currency::fromVariant(QVariant(QStringLiteral("3.3330"))).raw(), 33330);
    EXPECT_EQ(Currency::fromVariant(QVariant(qint64(12))).raw(), 120000);
    for (const char* bad : {"", "abc", "1.2.3", "1e5", "--1"})
        EXPECT_THROW(Currency::fromText(QString::fromLatin1(bad)), ConversionError) << bad;
}

TEST(Currency, ProductRoundsToFourDecimals)
{
    EXPECT_EQ((money("10.5") * money("3.333")).toString(), QStringLiteral("34.9965"));
    EXPECT_EQ((money("10.5") * money("3.333")).rounded(2).toString(), QStringLiteral("35.0000"));
    EXPECT_EQ((money("0.0001") * money("0.5")).raw(), 0);   // 0.00005 halfway to even
    EXPECT_EQ((money("0.0003") * money("0.5")).raw(), 2);   // 0.00015 halfway to even
    EXPECT_EQ((money("-2") * money("1.25")).toString(), QStringLiteral("-2.5000"));
}

// A month's file that cannot be created says what to check, in Portuguese.
TEST(ArquivoSintegraTest, AFileThatCannotBeCreatedSaysWhatToCheck)
{
    QTemporaryDir dir;
    ArquivoSintegra arquivo(dir.filePath(QStringLiteral("sem-pasta/F032026.TXT")));
    try {
        arquivo.abre();
        ADD_FAILURE() << "the file was created";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).contains(QStringLiteral("Verifique se a pasta Sintegra permite gravação")))
            << e.what();
    }
}

}  // namespace

#include "conversionerror.h"
#include "currency.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace shared;

namespace {

Currency money(const char* text) { return Currency::fromText(QString::fromLatin1(text)); }

const QLocale& brazil()
{
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

struct RoundingCase {
    const char* value;
    int decimals;
    qint64 halfEven;
    qint64 awayFromZero;
};

void PrintTo(const RoundingCase& c, std::ostream* os) { *os << c.value << " to " << c.decimals; }

class CurrencyRounding : public ::testing::TestWithParam<RoundingCase> {};

// Only an exact tie tells the two ways apart; anything off the middle goes
// to the nearer neighbour in both.
TEST_P(CurrencyRounding, UnitsAndRoundedValueBothWays)
{
    const RoundingCase c = GetParam();
    const Currency value = money(c.value);
    EXPECT_EQ(value.units(c.decimals), c.halfEven);
    EXPECT_EQ(value.units(c.decimals, Currency::Rounding::HalfEven), c.halfEven);
    EXPECT_EQ(value.units(c.decimals, Currency::Rounding::HalfAwayFromZero), c.awayFromZero);

    qint64 scale = 1;
    for (int i = c.decimals; i < 4; ++i)
        scale *= 10;
    EXPECT_EQ(value.rounded(c.decimals, Currency::Rounding::HalfAwayFromZero).raw(), c.awayFromZero * scale);
    EXPECT_EQ(value.rounded(c.decimals).raw(), c.halfEven * scale);
}

INSTANTIATE_TEST_SUITE_P(
    Ties, CurrencyRounding,
    ::testing::Values(RoundingCase{"0.025", 2, 2, 3}, RoundingCase{"0.035", 2, 4, 4},
                      RoundingCase{"0.125", 2, 12, 13}, RoundingCase{"-0.025", 2, -2, -3},
                      RoundingCase{"-0.035", 2, -4, -4}, RoundingCase{"-0.5", 0, 0, -1},
                      RoundingCase{"2.5", 0, 2, 3}, RoundingCase{"0.0245", 2, 2, 2},
                      RoundingCase{"0.0251", 2, 3, 3}, RoundingCase{"-0.0249", 2, -2, -2},
                      RoundingCase{"1.2345", 4, 12345, 12345}, RoundingCase{"0.999", 2, 100, 100}));

struct FormatCase {
    const char* value;
    int decimals;
    const char* text;  // Brazilian form, halfway away from zero
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.value << " to " << c.decimals; }

class CurrencyLocaleText : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CurrencyLocaleText, WritesGroupedDigitsWithTheLocalesSeparators)
{
    const FormatCase c = GetParam();
    EXPECT_EQ(money(c.value).toString(brazil(), c.decimals, Currency::Rounding::HalfAwayFromZero),
              QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Brazil, CurrencyLocaleText,
    ::testing::Values(FormatCase{"1234.5", 2, "1.234,50"}, FormatCase{"0", 2, "0,00"},
                      FormatCase{"0.5", 2, "0,50"}, FormatCase{"999.999", 2, "1.000,00"},
                      FormatCase{"1234567.125", 2, "1.234.567,13"}, FormatCase{"1.005", 2, "1,01"},
                      FormatCase{"-1234.565", 2, "-1.234,57"}, FormatCase{"-0.001", 2, "0,00"},
                      FormatCase{"12.3456", 3, "12,346"}, FormatCase{"12.3456", 4, "12,3456"},
                      FormatCase{"1234.5", 0, "1.235"}, FormatCase{"922337203685477.5807", 2, "922.337.203.685.477,58"}));

TEST(CurrencyLocaleText, OtherLocalesUseTheirOwnSeparators)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(money("1234.5").toString(us, 2, Currency::Rounding::HalfAwayFromZero), QStringLiteral("1,234.50"));
    EXPECT_EQ(Currency::fromText(QStringLiteral("1,234.50"), us), money("1234.5"));
}

// The locale's own text reads back to its value, and that value writes the
// same text again.
TEST(CurrencyLocaleText, ReadsTheTextItWrites)
{
    const struct {
        const char* text;
        int decimals;
        qint64 raw;
    } cases[] = {{"1.234,50", 2, 12345000}, {"0,01", 2, 100}, {"-1.234.567,13", 2, -12345671300}, {"12", 0, 120000},
                 {"1.000.000", 0, 10000000000}};
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const Currency value = Currency::fromText(text, brazil());
        EXPECT_EQ(value.raw(), c.raw) << c.text;
        EXPECT_EQ(value.toString(brazil(), c.decimals, Currency::Rounding::HalfAwayFromZero), text);
    }
    EXPECT_EQ(Currency::fromText(QStringLiteral(" 0,125 "), brazil()).raw(), 1250);
    for (const char* bad : {"", "abc", "1,2,3", "R$ 1,00"})
        EXPECT_THROW(Currency::fromText(QString::fromLatin1(bad), brazil()), ConversionError) << bad;
}

}  // namespace

#include "conversionerror.h"
#include "filltext.h"

#include <gtest/gtest.h>

using namespace shared;

namespace {

TEST(FillText, FillsUpToTheWidthAndNeverCuts)
{
    EXPECT_EQ(PreencheEsquerda(QStringLiteral("abc"), QStringLiteral("6"), QStringLiteral("0")), QStringLiteral("000abc"));
    EXPECT_EQ(PreencheEsquerda(QStringLiteral("abc"), QStringLiteral("2"), QStringLiteral("0")), QStringLiteral("abc"));
    EXPECT_EQ(PreencheEsquerda(QStringLiteral("abc"), 3, QStringLiteral("0")), QStringLiteral("abc"));
    EXPECT_EQ(PreencheEsquerda(QStringLiteral("7"), 13, QStringLiteral("0")), QStringLiteral("0000000000007"));
    EXPECT_EQ(PreencheDireita(QStringLiteral("abc"), QStringLiteral("6"), QStringLiteral(" ")), QStringLiteral("abc   "));
    EXPECT_EQ(PreencheDireita(QStringLiteral("abcdef"), 2, QStringLiteral(" ")), QStringLiteral("abcdef"));
    // A longer fill text is repeated as many times as characters are missing.
    EXPECT_EQ(PreencheEsquerda(QStringLiteral("a"), 3, QStringLiteral("xy")), QStringLiteral("xyxya"));
}

TEST(FillText, WidthThatIsNotANumberRaises)
{
    EXPECT_THROW(PreencheEsquerda(QStringLiteral("abc"), QStringLiteral("seis"), QStringLiteral("0")), ConversionError);
    EXPECT_THROW(PreencheDireita(QStringLiteral("abc"), QString(), QStringLiteral("0")), ConversionError);
}

TEST(ConversionError, WholeNumbersFromText)
{
    EXPECT_EQ(textToInt(QStringLiteral(" 123 ")), 123);
    EXPECT_EQ(textToInt(QStringLiteral("-7")), -7);
    EXPECT_EQ(textToInt64(QStringLiteral("7891234567895")), 7891234567895LL);
    for (const char* bad : {"", "12a", "1.5", "2147483648"})
        EXPECT_THROW(textToInt(QString::fromLatin1(bad)), ConversionError) << bad;
}

}  // namespace

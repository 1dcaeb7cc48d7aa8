#pragma once
#include <QLocale>
#include <QString>
#include <QVariant>

namespace shared {

// Money and quantity values: a 64-bit count of ten-thousandths. Every
// conversion rounds to the nearest unit, a value exactly halfway going to the
// even neighbour; no binary floating point takes part in the arithmetic.
class Currency {
public:
    // Where a value exactly halfway between two neighbours goes: to the even
    // one (every conversion into a Currency), or away from zero (amounts as
    // the printed documents show them: 0.125 shows as "0,13").
    enum class Rounding { HalfEven, HalfAwayFromZero };

    constexpr Currency() = default;

    static constexpr Currency fromRaw(qint64 tenThousandths) { return Currency(tenThousandths); }
    static Currency fromWhole(qint64 units);
    // Decimal text with "." or "," as separator ("-12.5", "0,015").
    // Raises ConversionError for anything else or a value out of range.
    static Currency fromText(const QString& text);
    // Text as the locale writes numbers ("1.234,50" in Brazil): its group
    // separators are dropped and its decimal point read as the separator.
    static Currency fromText(const QString& text, const QLocale& locale);
    // A double read from the database: taken by its shortest decimal text,
    // so 0.015 stored as a double is 0.015 and not 0.01499999...
    static Currency fromDouble(double value);
    // A database value: null is 0; integers, decimal texts and doubles as above.
    static Currency fromVariant(const QVariant& value);

    constexpr qint64 raw() const { return raw_; }

    // The whole number of units of 10^-decimals (0..4), halfway to even
    // unless told otherwise: units(2) of 0.025 is 2, of 0.035 is 4; away from
    // zero both go up (3 and 4), and -0.025 gives -3.
    qint64 units(int decimals, Rounding rounding = Rounding::HalfEven) const;
    // The value rounded to that many decimals.
    Currency rounded(int decimals, Rounding rounding = Rounding::HalfEven) const;

    Currency operator+(Currency other) const { return Currency(raw_ + other.raw_); }
    Currency operator-(Currency other) const { return Currency(raw_ - other.raw_); }
    // Product rounded back to four decimals, halfway to even.
    Currency operator*(Currency other) const;
    // Quotient rounded to four decimals, halfway to even. A zero divisor
    // raises ConversionError.
    Currency operator/(Currency other) const;

    friend constexpr auto operator<=>(Currency, Currency) = default;

    // Plain decimal text with four decimals, for messages and tests.
    QString toString() const;
    // The value rounded to `decimals` (0..4) and written as the locale writes
    // numbers, digits grouped: "1.234,50" in Brazil. A negative value that
    // rounds to zero is written without its sign.
    QString toString(const QLocale& locale, int decimals, Rounding rounding) const;

private:
    constexpr explicit Currency(qint64 raw) : raw_(raw) {}
    qint64 raw_ = 0;
};

}  // namespace shared

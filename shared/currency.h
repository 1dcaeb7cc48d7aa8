#pragma once
#include <QString>
#include <QVariant>

// Money and quantity values as the fiscal file wants them: a 64-bit count of
// ten-thousandths. Every conversion rounds to the nearest unit, a value
// exactly halfway going to the even neighbour; no binary floating point
// takes part in the arithmetic.
class Currency {
public:
    constexpr Currency() = default;

    static constexpr Currency fromRaw(qint64 tenThousandths) { return Currency(tenThousandths); }
    static Currency fromWhole(qint64 units);
    // Decimal text with "." or "," as separator ("-12.5", "0,015").
    // Raises ConversionError for anything else or a value out of range.
    static Currency fromText(const QString& text);
    // A double read from the database: taken by its shortest decimal text,
    // so 0.015 stored as a double is 0.015 and not 0.01499999...
    static Currency fromDouble(double value);
    // A database value: null is 0; integers, decimal texts and doubles as above.
    static Currency fromVariant(const QVariant& value);

    constexpr qint64 raw() const { return raw_; }

    // The whole number of units of 10^-decimals (0..4), halfway to even:
    // units(2) of 0.025 is 2, of 0.035 is 4.
    qint64 units(int decimals) const;
    // The value rounded to that many decimals.
    Currency rounded(int decimals) const;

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

private:
    constexpr explicit Currency(qint64 raw) : raw_(raw) {}
    qint64 raw_ = 0;
};

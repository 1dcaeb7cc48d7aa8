#include "currency.h"

#include "conversionerror.h"

#include <QLocale>

#include <limits>

namespace shared {

namespace {

constexpr qint64 kScale = 10000;

// n / d rounded to the nearest integer (d > 0); a value exactly halfway goes
// as `rounding` says.
__int128 divideRounded(__int128 n, __int128 d, Currency::Rounding rounding)
{
    __int128 q = n / d;
    __int128 r = n % d;
    if (r < 0) {  // make the remainder non-negative (floor division)
        q -= 1;
        r += d;
    }
    const __int128 twice = 2 * r;
    // On a tie q is the lower neighbour: it goes up when that is the even
    // one's direction, or when up is away from zero (q >= 0).
    const bool tieGoesUp = rounding == Currency::Rounding::HalfEven ? q % 2 != 0 : q >= 0;
    if (twice > d || (twice == d && tieGoesUp))
        q += 1;
    return q;
}

__int128 divideHalfEven(__int128 n, __int128 d) { return divideRounded(n, d, Currency::Rounding::HalfEven); }

qint64 checked(__int128 value, const QString& source)
{
    if (value > std::numeric_limits<qint64>::max() || value < std::numeric_limits<qint64>::min())
        throw ConversionError(QStringLiteral("'%1' is not a valid currency value").arg(source));
    return static_cast<qint64>(value);
}

qint64 powerOfTen(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

}  // namespace

Currency Currency::fromWhole(qint64 units)
{
    return Currency(checked(static_cast<__int128>(units) * kScale, QString::number(units)));
}

Currency Currency::fromText(const QString& text)
{
    const QString t = text.trimmed();
    const auto invalid = [&] { return ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(text)); };
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    __int128 whole = 0;
    __int128 fraction = 0;  // digits after the separator, as a whole number
    __int128 fractionScale = 1;
    bool anyDigit = false;
    bool afterSeparator = false;
    bool sticky = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            anyDigit = true;
            const int digit = c.unicode() - '0';
            if (afterSeparator) {
                if (fractionScale < powerOfTen(18)) {
                    fraction = fraction * 10 + digit;
                    fractionScale *= 10;
                } else if (digit != 0) {
                    sticky = true;  // far digits only matter for an exact halfway
                }
            } else {
                whole = whole * 10 + digit;
                if (whole > std::numeric_limits<qint64>::max())
                    throw invalid();
            }
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !afterSeparator) {
            afterSeparator = true;
        } else {
            throw invalid();
        }
    }
    if (!anyDigit)
        throw invalid();
    if (sticky) {  // one more digit above zero tips an exact halfway upwards
        fraction = fraction * 10 + 1;
        fractionScale *= 10;
    }
    __int128 raw = whole * kScale + divideHalfEven(fraction * kScale, fractionScale);
    return Currency(checked(negative ? -raw : raw, text));
}

Currency Currency::fromText(const QString& text, const QLocale& locale)
{
    QString plain = text;
    plain.remove(locale.groupSeparator());
    plain.replace(locale.decimalPoint(), QStringLiteral("."));
    return fromText(plain);
}

Currency Currency::fromDouble(double value)
{
    return fromText(QString::number(value, 'f', QLocale::FloatingPointShortest));
}

Currency Currency::fromVariant(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
        return fromWhole(value.toLongLong());
    default:
        return fromText(value.toString());
    }
}

qint64 Currency::units(int decimals, Rounding rounding) const
{
    return static_cast<qint64>(divideRounded(raw_, powerOfTen(4 - decimals), rounding));
}

Currency Currency::rounded(int decimals, Rounding rounding) const
{
    return Currency(units(decimals, rounding) * powerOfTen(4 - decimals));
}

Currency Currency::operator*(Currency other) const
{
    const __int128 product = static_cast<__int128>(raw_) * other.raw_;
    return Currency(checked(divideHalfEven(product, kScale), toString() + QLatin1Char('*') + other.toString()));
}

Currency Currency::operator/(Currency other) const
{
    if (other.raw_ == 0)
        throw ConversionError(QStringLiteral("Divisão por zero: %1 / %2").arg(toString(), other.toString()));
    const __int128 scaled = static_cast<__int128>(raw_) * kScale;
    __int128 n = scaled;
    __int128 d = other.raw_;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return Currency(checked(divideHalfEven(n, d), toString() + QLatin1Char('/') + other.toString()));
}

QString Currency::toString() const
{
    const qint64 magnitude = raw_ < 0 ? -raw_ : raw_;
    return QStringLiteral("%1%2.%3")
        .arg(raw_ < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / kScale)
        .arg(magnitude % kScale, 4, 10, QLatin1Char('0'));
}

QString Currency::toString(const QLocale& locale, int decimals, Rounding rounding) const
{
    const qint64 count = units(decimals, rounding);
    const qint64 magnitude = count < 0 ? -count : count;
    const qint64 scale = powerOfTen(decimals);
    QString text = locale.toString(magnitude / scale);
    if (decimals > 0)
        text += locale.decimalPoint() + QStringLiteral("%1").arg(magnitude % scale, decimals, 10, QLatin1Char('0'));
    return count < 0 ? locale.negativeSign() + text : text;
}

}  // namespace shared

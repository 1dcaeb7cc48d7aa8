#include "convert.h"

#include <QLocale>

namespace fiscalbay {

namespace {

QString quoted(const QString& text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

}  // namespace

int StrToInt(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(quoted(text) + QStringLiteral(" is not a valid integer value: invalid input value"));
    return value;
}

double StrToFloat(const QString& text)
{
    bool ok = false;
    const double value = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(text.trimmed(), &ok);
    if (!ok)
        throw EConvertError(quoted(text) + QStringLiteral(" is not invalid float value"));
    return value;
}

QDate StrToDate(const QString& text)
{
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
        throw EConvertError(quoted(text) + QStringLiteral(" is not a valid date"));
    return date;
}

}  // namespace fiscalbay

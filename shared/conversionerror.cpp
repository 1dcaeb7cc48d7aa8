#include "conversionerror.h"

#include <limits>

namespace shared {

ConversionError::ConversionError(const QString& message) : std::runtime_error(message.toStdString()) {}

namespace {

qint64 parseWhole(const QString& text, qint64 low, qint64 high)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    if (!ok || value < low || value > high)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

}  // namespace

qint32 textToInt(const QString& text)
{
    return static_cast<qint32>(parseWhole(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

qint64 textToInt64(const QString& text)
{
    return parseWhole(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

}  // namespace shared

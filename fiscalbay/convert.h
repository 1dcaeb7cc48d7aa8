#pragma once
#include <QDate>
#include <QString>

#include "conversionerror.h"

namespace fiscalbay {

// Conversions of typed text into numbers and dates. A text that does not
// convert raises EConvertError; its message carries the phrases that the
// unhandled-error handler turns into a Portuguese hint ("invalid input value",
// "is not invalid float", "valid date").
class EConvertError : public shared::ConversionError {
public:
    explicit EConvertError(const QString& message) : shared::ConversionError(message) {}
    QString message() const { return QString::fromStdString(what()); }
};

int StrToInt(const QString& text);
double StrToFloat(const QString& text);   // decimal comma, as typed in Brazil
QDate StrToDate(const QString& text);     // dd/mm/yyyy

}  // namespace fiscalbay

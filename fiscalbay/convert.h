#pragma once
#include <QDate>
#include <QString>

#include <stdexcept>

// Conversions of typed text into numbers and dates. A text that does not
// convert raises EConvertError; its message carries the phrases that the
// unhandled-error handler turns into a Portuguese hint ("invalid input value",
// "is not invalid float", "valid date").
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

int StrToInt(const QString& text);
double StrToFloat(const QString& text);   // decimal comma, as typed in Brazil
QDate StrToDate(const QString& text);     // dd/mm/yyyy

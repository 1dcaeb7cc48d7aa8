#pragma once
#include <QString>

#include <stdexcept>

namespace shared {

// A text that should have held a number (or a date) and did not. The message
// follows the wording the program-wide error handler recognises.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& message);
};

// Whole numbers read from text: blanks around the digits are allowed, an
// optional sign, nothing else. Raise ConversionError otherwise (also when the
// value does not fit).
qint32 textToInt(const QString& text);
qint64 textToInt64(const QString& text);

}  // namespace shared

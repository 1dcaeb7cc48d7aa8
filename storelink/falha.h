#pragma once
#include <QString>

#include <stdexcept>

namespace storelink {

// A failure of an operation's own checks (not the database's: those are
// firebird::Error); its text is Portuguese and is what the user or the error
// log sees.
class Falha : public std::runtime_error {
public:
    explicit Falha(const QString& texto) : std::runtime_error(texto.toStdString()) {}
    QString texto() const { return QString::fromStdString(what()); }
};

}  // namespace storelink

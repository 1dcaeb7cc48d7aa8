#pragma once
#include <QString>

#include <stdexcept>

// A failure that ends an operation; its text is Portuguese and is what the
// user or the error log sees.
class Falha : public std::runtime_error {
public:
    explicit Falha(const QString& texto) : std::runtime_error(texto.toStdString()) {}
    QString texto() const { return QString::fromStdString(what()); }
};

#pragma once
#include "currency.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// A row of the work table Tipo75: a product code that the file mentions and
// what record 75 needs to describe it.
struct LinhaTipo75 {
    int grupo = 1;
    QString codigo;  // 14 characters
    QString descricao;
    QString ref;
    std::optional<Currency> ipi;
    std::optional<Currency> aliq;
};

// The work table Tipo75 in a folder (the Dados folder beside the program).
class Tipo75 {
public:
    Tipo75();
    ~Tipo75();

    // Closes the table, points it at the folder, empties it and opens it.
    // Raises std::runtime_error on failure.
    void prepara(const QString& pasta);
    bool aberta() const;
    // Whether a row has this code (compared without regard to case).
    bool contem(const QString& codigo);
    void inclui(const LinhaTipo75& linha);
    qint64 quantidade();
    // Every row in ascending order of code.
    void percorre(const std::function<void(const LinhaTipo75&)>& fazer);
    void fecha();

private:
    struct Dados;
    std::unique_ptr<Dados> d_;
};

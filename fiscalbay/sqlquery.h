#pragma once
#include "firebird.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// A statement of fiscalbay: prepared once on a transaction (its columns
// described once) and run with values bound by name as often as needed.
// Every run is shown first to the statement observer, when one is set.
// Failures raise firebird::Error.
class Consulta {
public:
    Consulta(firebird::Transaction& transaction, const QString& sql);

    // Runs with the values; a select is then positioned before its first row.
    firebird::Statement& run(const firebird::Params& params = {});
    // Runs and reads the first row, if any; the cursor is closed after it.
    std::optional<firebird::Row> primeiraLinha(const firebird::Params& params = {});
    // The first column of the first row; null when there is no row.
    QVariant primeiroValor(const firebird::Params& params = {});

    firebird::Statement& statement() { return statement_; }

private:
    firebird::Transaction& transaction_;
    firebird::Statement statement_;
};

// Prepares and runs a one-off statement; read its rows from the result.
firebird::Statement runQuery(firebird::Transaction& transaction, const QString& sql, const firebird::Params& params = {});

// Sees every statement that Consulta and runQuery run (its transaction, text
// and values) before it runs; none by default. The benchmark uses it to
// replay a generation's reading without the generation.
using ObservadorSql =
    std::function<void(const firebird::Transaction& transaction, const QString& sql, const firebird::Params& params)>;
void observaSql(ObservadorSql observador);

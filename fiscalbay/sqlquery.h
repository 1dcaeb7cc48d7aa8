#pragma once
#include "firebird.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace fiscalbay {

// A statement of fiscalbay: prepared once on a transaction (its columns
// described once) and run with values bound by name as often as needed.
// Every run is shown first to the statement observer, when one is set.
// Failures raise firebird::Error.
class Consulta {
public:
    Consulta(platform::firebird::Transaction& transaction, const QString& sql);

    // Runs with the values; a select is then positioned before its first row.
    platform::firebird::Statement& run(const platform::firebird::Params& params = {});
    // Runs and reads the first row, if any; the cursor is closed after it.
    std::optional<platform::firebird::Row> primeiraLinha(const platform::firebird::Params& params = {});
    // The first column of the first row; null when there is no row.
    QVariant primeiroValor(const platform::firebird::Params& params = {});

    platform::firebird::Statement& statement() { return statement_; }

private:
    platform::firebird::Transaction& transaction_;
    platform::firebird::Statement statement_;
};

// Prepares and runs a one-off statement; read its rows from the result.
platform::firebird::Statement runQuery(platform::firebird::Transaction& transaction, const QString& sql, const platform::firebird::Params& params = {});

// Sees every statement that Consulta and runQuery run (its transaction, text
// and values) before it runs; none by default. The benchmark uses it to
// replay a generation's reading without the generation.
using ObservadorSql =
    std::function<void(const platform::firebird::Transaction& transaction, const QString& sql, const platform::firebird::Params& params)>;
void observaSql(ObservadorSql observador);

}  // namespace fiscalbay

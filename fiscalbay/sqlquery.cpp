#include "sqlquery.h"

namespace fiscalbay {

using namespace platform;

namespace {

ObservadorSql& observador()
{
    static ObservadorSql o;
    return o;
}

void observa(const firebird::Transaction& transaction, const QString& sql, const firebird::Params& params)
{
    if (observador())
        observador()(transaction, sql, params);
}

}  // namespace

Consulta::Consulta(firebird::Transaction& transaction, const QString& sql)
    : transaction_(transaction), statement_(transaction, sql)
{
}

firebird::Statement& Consulta::run(const firebird::Params& params)
{
    observa(transaction_, statement_.sql(), params);
    return statement_.execute(params);
}

std::optional<firebird::Row> Consulta::primeiraLinha(const firebird::Params& params)
{
    firebird::Statement& s = run(params);
    std::optional<firebird::Row> linha;
    if (s.next())
        linha = s.row();
    s.close();
    return linha;
}

QVariant Consulta::primeiroValor(const firebird::Params& params)
{
    const std::optional<firebird::Row> linha = primeiraLinha(params);
    return linha ? linha->value(0) : QVariant();
}

firebird::Statement runQuery(firebird::Transaction& transaction, const QString& sql, const firebird::Params& params)
{
    firebird::Statement statement(transaction, sql);
    observa(transaction, sql, params);
    statement.execute(params);
    return statement;
}

void observaSql(ObservadorSql o)
{
    observador() = std::move(o);
}

}  // namespace fiscalbay

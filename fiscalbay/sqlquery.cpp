#include "sqlquery.h"

#include <QSqlError>

namespace {

EDatabaseError failure(const QSqlQuery& query, const QString& sql)
{
    return EDatabaseError(QStringLiteral("Erro no banco de dados: %1\n%2").arg(query.lastError().text(), sql.simplified()));
}

void prepare(QSqlQuery& query, const QString& sql)
{
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query.prepare(sql))
        throw failure(query, sql);
}

ObservadorSql& observador()
{
    static ObservadorSql o;
    return o;
}

void execute(const QSqlDatabase& db, QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    if (observador())
        observador()(db, sql, values);
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(static_cast<int>(i), values[i]);
    if (!query.exec())
        throw failure(query, sql);
}

const QSqlRecord& preenche(const QSqlQuery& query, QSqlRecord& molde)
{
    if (molde.isEmpty())
        molde = query.record();
    for (int i = 0; i < molde.count(); ++i)
        molde.setValue(i, query.value(i));
    return molde;
}

}  // namespace

const QSqlRecord& Linhas::atual()
{
    return preenche(query_, molde_);
}

const QSqlRecord& Statement::linha()
{
    return preenche(query_, molde_);
}

Statement::Statement(const QSqlDatabase& db, const QString& sql) : db_(db), query_(db), sql_(sql)
{
    prepare(query_, sql);
}

QSqlQuery& Statement::run(const QVariantList& values)
{
    execute(db_, query_, sql_, values);
    return query_;
}

QSqlQuery runQuery(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery query(db);
    prepare(query, sql);
    execute(db, query, sql, values);
    return query;
}

void observaSql(ObservadorSql o)
{
    observador() = std::move(o);
}

#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

#include <functional>

#include "TDtm04.h"

// Prepares a statement once (decimal columns arrive as exact text) and runs it
// with bound values as many times as needed; failures raise EDatabaseError.
class Statement {
public:
    Statement(const QSqlDatabase& db, const QString& sql);
    // Runs with the values bound to the "?" marks in order; the query is
    // positioned before the first row.
    QSqlQuery& run(const QVariantList& values = {});
    QSqlQuery& query() { return query_; }
    // The current row with its column names (see Linhas).
    const QSqlRecord& linha();

private:
    QSqlDatabase db_;
    QSqlQuery query_;
    QString sql_;
    QSqlRecord molde_;
};

// The rows of a query as records. The Firebird driver looks the column
// types up in the database each time a query's record is asked for, so the
// column layout is read once and only the values are filled in per row.
class Linhas {
public:
    explicit Linhas(QSqlQuery& query) : query_(query) {}
    bool next() { return query_.next(); }
    const QSqlRecord& atual();

private:
    QSqlQuery& query_;
    QSqlRecord molde_;
};

// One-off reading statement (forward only, decimals as exact text), unlike
// execSql whose rows are read back and forth.
QSqlQuery runQuery(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// Sees every statement that Statement and runQuery run (its database, text
// and values) before it runs; none by default. The benchmark uses it to
// replay a generation's reading without the generation.
using ObservadorSql = std::function<void(const QSqlDatabase& db, const QString& sql, const QVariantList& values)>;
void observaSql(ObservadorSql observador);

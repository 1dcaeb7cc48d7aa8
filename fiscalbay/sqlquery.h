#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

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

private:
    QSqlQuery query_;
    QString sql_;
};

// One-off reading statement (forward only, decimals as exact text), unlike
// execSql whose rows are read back and forth.
QSqlQuery runQuery(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

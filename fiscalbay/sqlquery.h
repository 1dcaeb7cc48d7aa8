#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <stdexcept>

// A database statement that failed; the message carries the driver's text.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Prepares a statement once (decimal columns arrive as exact text) and runs it
// with bound values as many times as needed; failures raise DatabaseError.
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

// One-off: prepares, runs and returns the query.
QSqlQuery runQuery(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

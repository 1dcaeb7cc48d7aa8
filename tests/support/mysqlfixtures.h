#pragma once
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Throw-away databases on the MariaDB server that the test command started
// (VEXA_TEST_MYSQL_HOST and friends), made from the SQL scripts of
// tests/fixtures/<kind>/ run in name order: a shop's database is the kind
// "loja". Tests that need one skip when no server runs:
//
//   if (!TestMySqlDatabase::disponivel())
//       GTEST_SKIP() << TestMySqlDatabase::semServidor();
//   TestMySqlDatabase loja(QStringLiteral("loja"));
class TestMySqlDatabase {
public:
    static bool disponivel();
    static const char* semServidor();

    // Creates a database of its own (a name no other test process uses)
    // from the kind's scripts; a failure fails the test.
    explicit TestMySqlDatabase(const QString& kind);
    // Drops the database.
    ~TestMySqlDatabase();
    TestMySqlDatabase(const TestMySqlDatabase&) = delete;
    TestMySqlDatabase& operator=(const TestMySqlDatabase&) = delete;

    QString nome() const { return nome_; }
    static QString host();
    static int porta();
    static QString usuario();
    static QString senha();

    // Runs SQL text (one or more statements ended by ";") in the database
    // with the MariaDB client; a failure fails the test and returns false.
    bool sql(const QString& texto) const;
    // The rows of a select, each row's columns as text joined by "|" (NULL
    // as "NULL"), read on a connection of the test's own.
    QStringList linhas(const QString& select, const QVariantMap& valores = {}) const;
    // The first column of the first row of a select; invalid for no row.
    QVariant valor(const QString& select, const QVariantMap& valores = {}) const;

private:
    std::optional<QSqlQuery> consulta(const QString& select, const QVariantMap& valores) const;
    QString nome_;
    QString conexao_;
};

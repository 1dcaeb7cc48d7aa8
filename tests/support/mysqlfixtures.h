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
//
// A test that changes a server's global settings makes its databases on a
// server of its own (tests/storelink/mariadbproprio.h), given as Servidor.
class TestMySqlDatabase {
public:
    // Where a server is reached, and as whom.
    struct Servidor {
        QString host;
        int porta = 0;
        QString usuario;
        QString senha;
    };

    static bool disponivel();
    static const char* semServidor();
    // The server the test command started, shared by every test.
    static Servidor compartilhado();

    // Creates a database of its own (a name no other test process uses)
    // from the kind's scripts on that server; a failure fails the test.
    explicit TestMySqlDatabase(const QString& kind, Servidor servidor = compartilhado());
    // Drops the database.
    ~TestMySqlDatabase();
    TestMySqlDatabase(const TestMySqlDatabase&) = delete;
    TestMySqlDatabase& operator=(const TestMySqlDatabase&) = delete;

    QString nome() const { return nome_; }
    const Servidor& servidor() const { return servidor_; }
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
    Servidor servidor_;
    QString nome_;
    QString conexao_;
};

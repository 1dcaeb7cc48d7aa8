#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

// Firebird databases named the way VEXA names them, reached through Firebird's
// own client library.
//
// A plain path (or a Windows path, mapped through winpath) opens the file
// embedded, inside this process. "host:path" (also "host/port:path") goes
// through the Firebird server on that host; a Windows path after the host is
// mapped too, since the server here runs on this machine's file system.
//
// Attachments use the user SYSDBA with the password of the settings, and the
// UTF8 character set on the wire: Firebird converts VEXA's WIN1252 columns,
// so accented text arrives intact. Columns of CHARACTER SET NONE (databases
// created without a default character set) are not converted by Firebird:
// their text is written and read here as WIN1252, as the rest of VEXA's text.
//
// The pieces:
//   Attachment   one open database
//   Transaction  started with explicit parameters; rolled back when it goes
//                away uncommitted
//   Statement    prepared once, its columns described once, run as often as
//                needed with values bound by name (":NAME" marks)
//   Row          the current row: values by position or by column name
//   Error        the one error type; lock conflicts are told apart
//
// Values come back as: SMALLINT/INTEGER -> int; BIGINT -> qlonglong;
// NUMERIC/DECIMAL with decimals -> QString with the exact digits ("12.5000",
// read it with toDouble() or as currency text, never toInt()); FLOAT/DOUBLE
// -> double; DATE -> QDate; TIME -> QTime; TIMESTAMP -> QDateTime on the
// local clock with the stored date and time (a time the local clock skips, a
// daylight-saving night, comes with the same date and time in UTC: date()
// and time() are always what was stored); text and text blobs -> QString
// (CHAR keeps its blanks); binary blobs and OCTETS -> QByteArray; BOOLEAN ->
// bool; NULL -> a null QVariant.
//
// Values bound go by their fields: a QDate, QDateTime or QTime is stored as
// its own date and time, never shifted by the local time zone; one without a
// date (an invalid QDate, a null QDateTime) or an invalid QTime is NULL, and
// a NOT NULL column refuses it with an error that names the column. A number
// beyond what an exact column holds (SMALLINT, INTEGER, BIGINT, NUMERIC and
// DECIMAL at their scale) is refused with an error that names the mark.
namespace platform::firebird {

struct Location {
    QString host;  // empty: embedded
    QString path;
};

Location locate(const QString& databaseName);

// True for a plain table or column name (letters, digits, "_" and "$", not
// starting with a digit): the only kind of name the programs put into a
// statement's text; values are always bound.
bool isPlainName(const QString& name);

// Anything the database refused: a connection, a statement, a commit.
class Error : public std::runtime_error {
public:
    enum class Kind {
        Other,
        LockConflict,  // a row another transaction holds, or changed meanwhile
        Connection,    // the database could not be opened or was lost
        KeyViolation,  // a primary or unique key that another row has already
    };
    Error(Kind kind, const QString& message, const QString& statement = {}, bool waitedOut = false, const QString& key = {});

    Kind kind() const { return kind_; }
    bool isLockConflict() const { return kind_ == Kind::LockConflict; }
    bool isKeyViolation() const { return kind_ == Kind::KeyViolation; }
    // A lock conflict after the whole lock time-out was waited for, by a
    // statement or by the fetch of a select "with lock": the row is still
    // held. Otherwise a conflict met with a wait means the holder committed
    // meanwhile and the row is free now.
    bool isLockTimeout() const { return waitedOut_; }
    // Portuguese text for the user.
    QString message() const { return message_; }
    QString statement() const { return statement_; }
    // The constraint or unique index a key violation named (as the database
    // spells it); empty for any other error.
    QString key() const { return key_; }

private:
    Kind kind_;
    QString message_;
    QString statement_;
    bool waitedOut_ = false;
    QString key_;
};

// The conflict of a statement whose row another transaction changed
// meanwhile (not a wait that ran out): the message names the statement's
// table, and a short write may run its whole work again.
Error lockConflict(const QString& statement);

// How a transaction runs. Every transaction of these programs is
// read_committed with rec_version: it sees what others committed, and reading
// never waits for a writer. What is chosen per transaction:
struct TransactionOptions {
    bool readOnly = false;
    // Seconds an update waits for a row that another transaction holds; 0 is
    // nowait (fails at once). Never unlimited.
    int lockTimeout = 0;

    friend bool operator==(const TransactionOptions&, const TransactionOptions&) = default;
};

// The parameter sets the data modules choose from.
// read_committed, rec_version, nowait: the set VEXA's own modules name.
inline constexpr TransactionOptions kReadCommittedNoWait{false, 0};
// Only reads: read-only transactions hold back no garbage collection, so one
// may stay open while a program runs all day.
inline constexpr TransactionOptions kReadOnly{true, 0};
// Short writes beside a live ERP (counters, headers, items): waits a few
// seconds for a row another program holds, then reports the conflict.
inline constexpr TransactionOptions kShortWrite{false, 5};

class Attachment;
class Statement;

// A value bound to a ":NAME" mark of a statement. Names match without regard
// to case; every mark needs a value and every value a mark.
struct Param {
    QString name;
    QVariant value;
};
using Params = QList<Param>;

// One row of a statement's result.
class Row {
public:
    int count() const { return static_cast<int>(values_.size()); }
    QString name(int i) const;
    // Digits after the point of a NUMERIC or DECIMAL column (whose values
    // come as exact text); 0 for every other column.
    int decimals(int i) const;
    bool contains(const QString& column) const;
    // A column that does not exist raises Error.
    QVariant value(int i) const;
    QVariant value(const QString& column) const;
    // The same for a name written in the code ("NDOC"): no text is built
    // for the look-up when the name is given in upper case.
    QVariant value(QLatin1StringView column) const;
    // Text of a column, trimmed of blanks at both ends ("" for NULL).
    QString text(const QString& column) const;

private:
    friend class Statement;
    struct Columns;
    std::shared_ptr<const Columns> columns_;
    std::vector<QVariant> values_;
};

// A statement prepared on a transaction. The text keeps its ":NAME" marks;
// "?" marks are refused (one way of binding). Statements that define
// procedures or triggers (CREATE, ALTER, RECREATE, EXECUTE BLOCK) are taken
// as they are and bind nothing.
class Statement {
public:
    Statement(class Transaction& transaction, const QString& sql);
    ~Statement();
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Runs the statement with the values (closing a cursor still open from
    // the last run); a select is then positioned before its first row.
    Statement& execute(const Params& params = {});
    // Moves to the next row; false after the last (the cursor is then closed).
    bool next();
    const Row& row() const;
    QVariant value(int i) const { return row().value(i); }
    QVariant value(const QString& column) const { return row().value(column); }
    // Rows changed by the last insert, update or delete.
    qint64 rowsAffected() const;
    // Closes the cursor of a select that was not read to the end.
    void close();
    const QString& sql() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A transaction on one attachment; several may run on one attachment at
// once. It starts when constructed, with the parameters given, and is rolled
// back when it goes away uncommitted.
class Transaction {
public:
    Transaction(Attachment& attachment, const TransactionOptions& options);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    // Commits and goes on with the same transaction: open cursors stay open.
    void commitRetaining();
    void rollback();
    bool isActive() const { return handle_ != 0; }
    const TransactionOptions& options() const { return options_; }
    Attachment& attachment() const { return attachment_; }

    // Prepares and runs one statement; read its rows from the result.
    Statement exec(const QString& sql, const Params& params = {});

private:
    friend class Attachment;
    friend class Statement;
    void forget();
    Attachment& attachment_;
    TransactionOptions options_;
    unsigned int handle_ = 0;
};

// One open database.
class Attachment {
public:
    Attachment() = default;
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    // Opens the database (closing whatever was open). Raises Error (Kind
    // Connection) with a Portuguese reason.
    void open(const QString& databaseName);
    // Rolls back the transactions still running on it, then closes it.
    void close();
    // False once closed, and once the connection was lost (the server went
    // away or restarted: any call that met the broken connection raised Error
    // of Kind Connection, "Conexão com o banco de dados perdida"); the
    // program opens it again.
    bool isOpen() const { return handle_ != 0 && !lost_; }
    // Asks the server whether the attachment still works (one round trip):
    // a connection lost since the last call (a server restarted meanwhile)
    // is found here and marked, before any work meets it. Never raises.
    bool ping();
    // The name as it was given (as VEXA spells it).
    const QString& databaseName() const { return name_; }

private:
    friend class Transaction;
    friend class Statement;
    // Raises the error of a failed call, marking the attachment lost when the
    // failure was the connection's.
    [[noreturn]] void raise(const std::intptr_t* status, const QString& sql = {});
    unsigned int handle_ = 0;
    bool lost_ = false;
    QString lostReason_;
    QString name_;
    std::vector<Transaction*> transactions_;
};

// Firebird refuses an insert with a key violation both when another
// transaction has committed a row of that key and when one that it has not
// committed outlasts the lock time-out (isLockTimeout() is false then): a key
// violation alone does not say that another program's work is done. A
// transaction started after the refusal tells the two apart: `read`, a
// select of the committed row, runs in a new one on the attachment and the
// first column of its first row is returned (select a column that is never
// null). When it finds no row the key is still held, and the table is in
// use: raises the lock conflict of the refused statement (`refused`, the key
// violation) as a wait that ran out, "Registro em uso por outro usuário
// (tabela ...)", which runShort does not run again.
QVariant committedKeyRow(Attachment& attachment, const Error& refused, const QString& read, const Params& params = {});

// Runs work in a short transaction of its own and commits it once. A lock
// conflict rolls the whole work back and tries again after a short pause of a
// few milliseconds, drawn at random and growing with each try (so programs
// that met each other do not meet again in step): at least `tries` times in
// all and, for a transaction that waits, for as long as its lock time-out;
// then the conflict is raised. A wait that ran out is raised at once: waiting
// again would only keep the user waiting longer for the same holder. Work
// must be safe to run again: it starts from scratch in every try.
template <class Work>
auto runShort(Attachment& attachment, const TransactionOptions& options, int tries, Work&& work)
    -> decltype(work(std::declval<Transaction&>()));

// Creates an empty database file (dialect 3, WIN1252 by default). Raises Error.
void createDatabase(const QString& path, const QString& charset = QStringLiteral("WIN1252"));

// The statements of a script: separated by ';' (SET TERM changes the
// separator, as isql does); comments and COMMIT statements are dropped.
QStringList splitScript(const QString& script);

// Runs a script's statements, each in a transaction of its own that commits
// after it. Raises Error naming the failing statement.
void runScript(Attachment& attachment, const QString& script);

// Creates a database at path (replacing any file there) and runs the *.sql
// scripts of a folder in name order. Raises Error.
void buildDatabase(const QString& path, const QString& scriptsDir);

namespace detail {
// Sleeps a few milliseconds before the try after `attempt`: drawn at random,
// growing with the attempt.
void pauseBeforeRetry(int attempt);
}

template <class Work>
auto runShort(Attachment& attachment, const TransactionOptions& options, int tries, Work&& work)
    -> decltype(work(std::declval<Transaction&>()))
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.lockTimeout);
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction transaction(attachment, options);
            if constexpr (std::is_void_v<decltype(work(transaction))>) {
                work(transaction);
                transaction.commit();
                return;
            } else {
                auto result = work(transaction);
                transaction.commit();
                return result;
            }
        } catch (const Error& e) {
            if (!e.isLockConflict() || e.isLockTimeout())
                throw;
            if (attempt >= tries && std::chrono::steady_clock::now() >= deadline)
                throw;
        }
        detail::pauseBeforeRetry(attempt);
    }
}

}  // namespace platform::firebird

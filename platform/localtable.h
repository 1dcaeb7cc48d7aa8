#pragma once
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The embedded file tables of the programs and of the shop's terminals
// (the work table Tipo75, a terminal's cupom, cupom2, ConfImp, Aliq, ResumoD).
//
// Storage: a table is one SQLite file "<folder>/<name>.dat" (opened through
// Qt's QSQLITE driver). The table name may be given with or without ".dat",
// and an existing file is found without regard to case, so "ConfImp",
// "confimp" and "CONFIMP.DAT" are the same table. Inside the file the rows
// live in table "vexa_rows" and the layout in "vexa_fields" and
// "vexa_indexes", so field sizes, types and case-insensitive indexes survive
// a reopen. A Windows folder ("C:\...") is mapped through winpath.
// Case-insensitive unique indexes compare texts in the file as the table
// orders and finds them, by Unicode case folding ("É" equals "é"), through the
// collation VEXA_NOCASE that every connection of the table registers; files
// whose indexes used SQLite's ASCII-only NOCASE get them remade at open.
//
// Use is cursor-like: open, move with first/next until eof, find by the
// values of the current index, append or edit, set values and post. Rows are
// ordered by the current index (named index or a list of fields), with
// case-insensitive comparison of text where the index says so; without an
// index they come in the primary index's order, else in the order appended.
// A post is written at once (no transaction to commit; see beginBulk for
// filling a table with many rows). Moving or finding
// while a row is being appended or edited posts it first. Every operation
// reports failure through its return value and error(), never by throwing.
namespace localtable {

enum class FieldType { AutoInc, Integer, String, Memo, Currency, Float, Date, Time, DateTime, Boolean };

struct Field {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;  // characters of a String field; longer texts are cut to it
};

struct Index {
    QString name;
    QStringList fields;
    bool primary = false;
    bool unique = false;
    bool caseInsensitive = false;
};

struct Layout {
    std::vector<Field> fields;
    std::vector<Index> indexes;
};

}  // namespace localtable

class LocalTable {
public:
    LocalTable();
    LocalTable(const QString& folder, const QString& tableName);
    ~LocalTable();
    LocalTable(const LocalTable&) = delete;
    LocalTable& operator=(const LocalTable&) = delete;

    // Where the table is; only while it is closed.
    void setFolder(const QString& folder);
    void setTableName(const QString& tableName);
    QString folder() const { return folder_; }
    QString tableName() const { return name_; }
    QString filePath() const;  // the file the table is (or would be) kept in

    bool exists() const;
    QString error() const { return error_; }

    // Structure, on a closed table. create fails when the table exists
    // (its folder is made when missing); restructure keeps the rows, copying
    // the fields whose names stay (texts cut to their new size) and leaving
    // new fields empty.
    bool create(const localtable::Layout& layout);
    bool restructure(const localtable::Layout& layout);
    // Removes every row; on an open or a closed table.
    bool empty();

    bool open();
    void close();  // a row being appended or edited is dropped
    bool isOpen() const { return db_.isValid() && db_.isOpen(); }
    const localtable::Layout& layout() const { return layout_; }

    // Order of the rows: a named index ("" for the default order; names
    // compare without case) or a list of fields separated by ";"
    // ("Cupom;ordem", text compared with case). Kept across close and open;
    // on an open table the first row becomes current.
    bool setIndexName(const QString& indexName);
    bool setIndexFieldNames(const QString& fieldNames);
    // Re-reads the rows, to see what other tables objects wrote in the same file.
    bool refresh();

    // Keeps only the rows whose key lies between low and high (both
    // included; fewer values than index fields compare on those fields).
    bool setRange(const QVariantList& low, const QVariantList& high);
    bool cancelRange();

    bool first();
    bool next();
    bool eof() const { return eof_; }
    int recordCount() const { return int(order_.size()); }

    // Makes current the first row whose leading index fields equal values;
    // false when there is none (current row unchanged, error() empty) or on
    // an error (error() says which).
    bool findKey(const QVariantList& values);

    // The current row (or the one being appended or edited). Values come back
    // typed: qint64 for AutoInc and Integer, double for Currency and Float,
    // QDate, QTime, QDateTime, bool, QString; null as an invalid QVariant.
    int fieldCount() const { return int(layout_.fields.size()); }
    QString fieldName(int position) const;
    int fieldPosition(const QString& name) const;  // -1 when unknown; names compare without case
    QVariant value(int position) const;
    QVariant value(const QString& name) const;
    bool isNull(const QString& name) const;
    // The value as text: numbers with a decimal comma and no thousands
    // separator, dates dd/mm/yyyy, times hh:mm:ss, booleans True/False,
    // null as "".
    QString text(int position) const;
    QString text(const QString& name) const;

    bool append();
    bool edit();
    // By position (fieldPosition), for rows written many at a time.
    bool setValue(int position, const QVariant& value);
    bool setValue(const QString& name, const QVariant& value);
    bool post();
    void cancel();
    bool isEditing() const { return state_ != State::Browse; }

    // Bulk writing: from beginBulk until endBulk (or close) the posts go to
    // the file in one transaction, and a row posted out of order takes its
    // place in the order when the table is next moved or searched, not at
    // each post nor at endBulk. Meant for filling a table with many rows at once.
    bool beginBulk();
    bool endBulk();

private:
    enum class State { Browse, Append, Edit };
    struct Entry {
        qint64 rowid;
        QVariantList key;
    };

    bool fail(const QString& message);
    bool failSql(const QString& what, const QString& reason);
    bool requireOpen();
    bool requireClosed(const QString& what);
    bool checkBrowse();
    QString resolvedFile() const;
    bool connect(const QString& path);
    sqlite3* nativeConnection() const;
    bool registerCollation();
    void upgradeIndexes();
    void disconnect();
    bool readLayout();
    bool writeLayout(const localtable::Layout& layout);
    bool createStorage(const localtable::Layout& layout, const QString& rowsTable);
    bool chooseIndex(const QString& indexName, const QString& fieldNames);
    bool applyIndex();
    bool loadOrder();
    QVariantList keyOf(const std::vector<QVariant>& row) const;
    QVariantList keyOfValues(const QVariantList& values) const;
    int compareKeys(const QVariantList& a, const QVariantList& b) const;
    bool before(const Entry& a, const Entry& b) const;
    bool inRange(const QVariantList& key) const;
    bool loadCurrent();
    void setPosition(qsizetype position);
    void sortPending();
    QSqlQuery& prepared(const QString& sql);
    sqlite3_stmt* preparedWrite(const QString& sql);
    void finalizeWrites();
    const QString& writeSql(bool append, bool withAutoInc);
    void forgetWriteSql();

    QString folder_;
    QString name_;
    QString error_;
    QString connection_;
    QSqlDatabase db_;
    localtable::Layout layout_;

    QString indexName_;
    QString indexFieldNames_;
    std::vector<int> indexFields_;  // positions of the current index's fields
    bool indexCaseInsensitive_ = false;
    bool ranged_ = false;
    QVariantList rangeLow_;
    QVariantList rangeHigh_;

    std::vector<Entry> order_;
    bool unsorted_ = false;  // rows posted in bulk wait at the end of order_
    bool bulk_ = false;
    QHash<QString, QSqlQuery> statements_;  // prepared once per connection
    QHash<QString, sqlite3_stmt*> writes_;   // post's statements, prepared once per connection
    QString writeSql_[2][2];                // post's statements: [append][with the autoincrement field]
    qsizetype position_ = -1;
    bool eof_ = true;
    std::vector<QVariant> current_;  // storage form of the current row
    State state_ = State::Browse;
    std::vector<QVariant> buffer_;   // the row being appended or edited
    qint64 editedRowid_ = 0;
};

}  // namespace platform

#include "localtable.h"

#include "winpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform {

using localtable::Field;
using localtable::FieldType;
using localtable::Index;
using localtable::Layout;

namespace {

const QString rowsTable = QStringLiteral("vexa_rows");

struct TypeName {
    FieldType type;
    const char* name;
    const char* sqlType;
};

const TypeName typeNames[] = {
    {FieldType::AutoInc, "AUTOINC", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {FieldType::Integer, "INTEGER", "INTEGER"},
    {FieldType::String, "STRING", "TEXT"},
    {FieldType::Memo, "MEMO", "TEXT"},
    {FieldType::Currency, "CURRENCY", "REAL"},
    {FieldType::Float, "FLOAT", "REAL"},
    {FieldType::Date, "DATE", "TEXT"},
    {FieldType::Time, "TIME", "TEXT"},
    {FieldType::DateTime, "DATETIME", "TEXT"},
    {FieldType::Boolean, "BOOLEAN", "INTEGER"},
};

const TypeName& typeName(FieldType type)
{
    for (const TypeName& t : typeNames)
        if (t.type == type)
            return t;
    return typeNames[2];
}

bool typeFromName(const QString& name, FieldType* type)
{
    for (const TypeName& t : typeNames)
        if (name == QLatin1String(t.name)) {
            *type = t.type;
            return true;
        }
    return false;
}

QString quoted(const QString& identifier)
{
    QString q = identifier;
    return QLatin1Char('"') + q.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

int findField(const Layout& layout, const QString& name)
{
    for (size_t i = 0; i < layout.fields.size(); ++i)
        if (layout.fields[i].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool isText(FieldType type)
{
    return type == FieldType::String || type == FieldType::Memo;
}

bool isWhole(FieldType type)
{
    return type == FieldType::AutoInc || type == FieldType::Integer || type == FieldType::Boolean;
}

bool isReal(FieldType type)
{
    return type == FieldType::Currency || type == FieldType::Float;
}

const QString dateFormat = QStringLiteral("yyyy-MM-dd");
const QString timeFormat = QStringLiteral("HH:mm:ss.zzz");
const QString dateTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

QDate parseDate(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    const QDate local = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
    return local.isValid() ? local : QDate::fromString(s.left(10), Qt::ISODate);
}

QTime parseTime(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QTime)
        return v.toTime();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().time();
    const QString s = v.toString().trimmed();
    for (const QString& format : {timeFormat, QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm")}) {
        const QTime t = QTime::fromString(s, format);
        if (t.isValid())
            return t;
    }
    return {};
}

QDateTime parseDateTime(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString s = v.toString().trimmed();
    for (const QString& format : {dateTimeFormat, QStringLiteral("dd/MM/yyyy HH:mm:ss"), QStringLiteral("dd/MM/yyyy")}) {
        const QDateTime t = QDateTime::fromString(s, format);
        if (t.isValid())
            return t;
    }
    return QDateTime::fromString(s, Qt::ISODate);
}

// A number given as a number or as text with a point or a comma.
bool parseNumber(const QVariant& v, double* number)
{
    bool ok = false;
    if (v.metaType().id() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        if (!s.contains(QLatin1Char('.')))
            s.replace(QLatin1Char(','), QLatin1Char('.'));
        *number = s.toDouble(&ok);
    } else {
        *number = v.toDouble(&ok);
    }
    return ok && std::isfinite(*number);
}

// The value as the file keeps it: qint64, double or QString; an invalid
// QVariant for null (and for an empty text given to a non-text field).
bool toStorage(const Field& field, const QVariant& value, QVariant* stored)
{
    *stored = QVariant();
    if (!value.isValid() || value.isNull())
        return true;
    if (!isText(field.type) && value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty())
        return true;
    switch (field.type) {
    case FieldType::String:
    case FieldType::Memo: {
        const QString text = value.toString();
        *stored = field.size > 0 ? text.left(field.size) : text;
        return true;
    }
    case FieldType::AutoInc:
    case FieldType::Integer: {
        double number = 0;
        if (!parseNumber(value, &number) || number != std::floor(number))
            return false;
        *stored = qint64(number);
        return true;
    }
    case FieldType::Boolean:
        *stored = qint64(value.toBool() ? 1 : 0);
        return true;
    case FieldType::Currency:
    case FieldType::Float: {
        double number = 0;
        if (!parseNumber(value, &number))
            return false;
        *stored = field.type == FieldType::Currency ? double(std::llround(number * 10000.0)) / 10000.0 : number;
        return true;
    }
    case FieldType::Date: {
        const QDate d = parseDate(value);
        *stored = d.toString(dateFormat);
        return d.isValid();
    }
    case FieldType::Time: {
        const QTime t = parseTime(value);
        *stored = t.toString(timeFormat);
        return t.isValid();
    }
    case FieldType::DateTime: {
        const QDateTime t = parseDateTime(value);
        *stored = t.toString(dateTimeFormat);
        return t.isValid();
    }
    }
    return false;
}

// Binds a value in storage form (qint64, double, QString or null) as
// Qt's SQLite driver would: a null text is a null. A text is bound in place,
// so the value must outlive the statement's step.
void bindStored(sqlite3_stmt* statement, int column, const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
        sqlite3_bind_int64(statement, column, value.toLongLong());
        return;
    case QMetaType::Double:
        sqlite3_bind_double(statement, column, value.toDouble());
        return;
    case QMetaType::QString: {
        const QString& text = *static_cast<const QString*>(value.constData());
        if (text.isNull())
            sqlite3_bind_null(statement, column);
        else
            sqlite3_bind_text16(statement, column, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_STATIC);
        return;
    }
    default:
        sqlite3_bind_null(statement, column);
        return;
    }
}

// The stored value normalised (SQLite hands numbers back as it stored them).
QVariant normalised(const Field& field, const QVariant& raw)
{
    if (!raw.isValid() || raw.isNull())
        return {};
    if (isWhole(field.type))
        return raw.toLongLong();
    if (isReal(field.type))
        return raw.toDouble();
    return raw.toString();
}

QVariant fromStorage(const Field& field, const QVariant& stored)
{
    if (!stored.isValid())
        return {};
    switch (field.type) {
    case FieldType::Boolean:
        return stored.toLongLong() != 0;
    case FieldType::Date:
        return QDate::fromString(stored.toString(), dateFormat);
    case FieldType::Time:
        return QTime::fromString(stored.toString(), timeFormat);
    case FieldType::DateTime:
        return QDateTime::fromString(stored.toString(), dateTimeFormat);
    default:
        return stored;
    }
}

QString textOf(const Field& field, const QVariant& value)
{
    if (!value.isValid())
        return {};
    switch (field.type) {
    case FieldType::Currency:
    case FieldType::Float:
        return QString::number(value.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    case FieldType::Date:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::Time:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case FieldType::DateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

// Texts compare as the indexes order them: without regard to case, by
// Unicode case folding ("É" equals "é"), where the index says so. The file's
// unique indexes compare with the same function (caseFoldedCollation).
int compareText(QStringView a, QStringView b, bool caseInsensitive)
{
    return a.compare(b, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

// The collation of the case-insensitive unique indexes. SQLite's own NOCASE
// folds only A to Z, so the file would take "É" beside "é" while the table
// finds and orders them as one.
const char* const caseFoldedCollation = "VEXA_NOCASE";

int compareCaseFolded(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    // Native UTF-16 at even addresses (SQLITE_UTF16_ALIGNED); lengths in bytes.
    const int c = compareText(QStringView(static_cast<const char16_t*>(a), lengthA / 2),
                              QStringView(static_cast<const char16_t*>(b), lengthB / 2), true);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compareStored(const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    if (a.metaType().id() == QMetaType::QString)
        return compareText(a.toString(), b.toString(), caseInsensitive);
    const double x = a.toDouble();
    const double y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

QString validate(const Layout& layout)
{
    if (layout.fields.empty())
        return QStringLiteral("Estrutura sem campos.");
    int autoIncs = 0;
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        const Field& f = layout.fields[i];
        if (f.name.trimmed().isEmpty())
            return QStringLiteral("Campo sem nome na estrutura.");
        if (findField(layout, f.name) != int(i))
            return QStringLiteral("Campo repetido na estrutura: %1").arg(f.name);
        autoIncs += f.type == FieldType::AutoInc ? 1 : 0;
    }
    if (autoIncs > 1)
        return QStringLiteral("A estrutura tem mais de um campo autoincremento.");
    int primaries = 0;
    for (const Index& index : layout.indexes) {
        primaries += index.primary ? 1 : 0;
        if (index.fields.isEmpty())
            return QStringLiteral("Índice sem campos: %1").arg(index.name);
        for (const QString& f : index.fields)
            if (findField(layout, f) < 0)
                return QStringLiteral("Índice %1 com campo inexistente: %2").arg(index.name, f);
    }
    if (primaries > 1)
        return QStringLiteral("A estrutura tem mais de um índice primário.");
    return {};
}

// The statement that makes the unique index of the layout's index at
// position (which must be unique or primary) on table.
QString uniqueIndexSql(const Layout& layout, size_t position, const QString& table)
{
    const Index& index = layout.indexes[position];
    QStringList parts;
    for (const QString& name : index.fields) {
        const Field& f = layout.fields[findField(layout, name)];
        parts << quoted(f.name.trimmed())
                + (index.caseInsensitive && isText(f.type) ? QStringLiteral(" COLLATE ") + QLatin1String(caseFoldedCollation)
                                                           : QString());
    }
    return QStringLiteral("CREATE UNIQUE INDEX vexa_unique_%1 ON %2 (%3)")
        .arg(position)
        .arg(quoted(table), parts.join(QStringLiteral(", ")));
}

}  // namespace

LocalTable::LocalTable() = default;

LocalTable::LocalTable(const QString& folder, const QString& tableName)
{
    setFolder(folder);
    setTableName(tableName);
}

LocalTable::~LocalTable()
{
    close();
}

void LocalTable::setFolder(const QString& folder)
{
    if (!isOpen())
        folder_ = folder;
}

void LocalTable::setTableName(const QString& tableName)
{
    if (!isOpen())
        name_ = tableName;
}

// "<folder>/<name>.dat", with the folder mapped from Windows when it is a
// Windows path.
QString LocalTable::filePath() const
{
    QString base = name_.trimmed();
    if (base.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive))
        base.chop(4);
    return QDir(winpath::toLocal(folder_.trimmed())).filePath(base + QStringLiteral(".dat"));
}

// The existing file of the table, matched without regard to case; else filePath().
QString LocalTable::resolvedFile() const
{
    const QFileInfo wanted(filePath());
    const QDir dir = wanted.dir();
    if (dir.exists()) {
        const QStringList entries = dir.entryList(QDir::Files);
        for (const QString& e : entries)
            if (e.compare(wanted.fileName(), Qt::CaseInsensitive) == 0)
                return dir.filePath(e);
    }
    return wanted.filePath();
}

bool LocalTable::exists() const
{
    return !name_.trimmed().isEmpty() && QFileInfo(resolvedFile()).isFile();
}

bool LocalTable::fail(const QString& message)
{
    error_ = message;
    return false;
}

bool LocalTable::failSql(const QString& what, const QString& reason)
{
    return fail(QStringLiteral("%1 (%2): %3").arg(what, filePath(), reason));
}

bool LocalTable::requireOpen()
{
    error_.clear();
    return isOpen() || fail(QStringLiteral("A tabela %1 não está aberta.").arg(name_));
}

bool LocalTable::requireClosed(const QString& what)
{
    error_.clear();
    if (isOpen())
        return fail(QStringLiteral("Feche a tabela %1 antes de %2.").arg(name_, what));
    if (name_.trimmed().isEmpty())
        return fail(QStringLiteral("Nome da tabela não informado."));
    return true;
}

// Moving away from a row being appended or edited posts it first.
bool LocalTable::checkBrowse()
{
    return state_ == State::Browse || post();
}

bool LocalTable::connect(const QString& path)
{
    static std::atomic<int> counter{0};
    connection_ = QStringLiteral("localtable-%1").arg(++counter);
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db_.setDatabaseName(path);
    // A table another program holds is waited for a moment, as the file
    // tables' session retried its locks (15 times, 100 ms apart).
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1500"));
    QString reason;
    if (!db_.open()) {
        reason = db_.lastError().text();
    } else if (!registerCollation()) {
        reason = QStringLiteral("não foi possível registrar a comparação %1").arg(QLatin1String(caseFoldedCollation));
    } else {
        // Writes reach the file at each post but are not forced to the disk
        // one by one, as the file tables never did: a post stays a matter of
        // microseconds, and a program that stops loses nothing it posted.
        QSqlQuery(db_).exec(QStringLiteral("PRAGMA synchronous = OFF"));
        return true;
    }
    disconnect();
    return failSql(QStringLiteral("Não foi possível abrir a tabela"), reason);
}

// SQLite's own handle of the open connection; null when there is none.
sqlite3* LocalTable::nativeConnection() const
{
    const QVariant handle = db_.isValid() ? db_.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// Gives the connection the comparison of the case-insensitive indexes, which
// every statement touching them needs.
bool LocalTable::registerCollation()
{
    sqlite3* connection = nativeConnection();
    return connection
        && sqlite3_create_collation_v2(connection, caseFoldedCollation, SQLITE_UTF16_ALIGNED, nullptr, compareCaseFolded,
                                       nullptr)
               == SQLITE_OK;
}

// Files written before the unique indexes compared with caseFoldedCollation
// have them on SQLite's NOCASE: they are made again as the layout makes them
// now. When that cannot be done (the file is read-only or held by another
// program, or it already holds rows that differ only in the case of accented
// letters) the file keeps its indexes and opens as before; a later open
// tries again.
void LocalTable::upgradeIndexes()
{
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'vexa_rows'")))
        return;
    QHash<QString, QString> stored;
    while (q.next())
        stored.insert(q.value(0).toString(), q.value(1).toString());
    q.finish();
    QStringList statements;
    for (size_t i = 0; i < layout_.indexes.size(); ++i) {
        const Index& index = layout_.indexes[i];
        const QString name = QStringLiteral("vexa_unique_%1").arg(i);
        if (!(index.unique || index.primary) || !stored.contains(name))
            continue;
        const QString current = uniqueIndexSql(layout_, i, rowsTable);
        if (stored.value(name) != current)
            statements << QStringLiteral("DROP INDEX %1").arg(name) << current;
    }
    if (statements.isEmpty())
        return;
    bool done = db_.transaction();
    for (const QString& statement : statements)
        done = done && q.exec(statement);
    done = done && db_.commit();
    if (!done) {
        qWarning("localtable: %s keeps its old indexes: %s", qUtf8Printable(filePath()),
                 qUtf8Printable(q.lastError().isValid() ? q.lastError().text() : db_.lastError().text()));
        db_.rollback();
    }
}

void LocalTable::disconnect()
{
    if (connection_.isEmpty())
        return;
    statements_.clear();
    forgetWriteSql();
    bulk_ = false;
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
    connection_.clear();
}

bool LocalTable::readLayout()
{
    Layout layout;
    QSqlQuery fields(db_);
    if (!fields.exec(QStringLiteral("SELECT name, type, size FROM vexa_fields ORDER BY position")))
        return failSql(QStringLiteral("Arquivo não é uma tabela válida"), fields.lastError().text());
    while (fields.next()) {
        Field f{fields.value(0).toString(), FieldType::String, fields.value(2).toInt()};
        if (!typeFromName(fields.value(1).toString(), &f.type))
            return failSql(QStringLiteral("Tipo de campo desconhecido"), fields.value(1).toString());
        layout.fields.push_back(f);
    }
    QSqlQuery indexes(db_);
    if (!indexes.exec(QStringLiteral("SELECT name, fields, is_primary, is_unique, case_insensitive FROM vexa_indexes ORDER BY position")))
        return failSql(QStringLiteral("Arquivo não é uma tabela válida"), indexes.lastError().text());
    while (indexes.next())
        layout.indexes.push_back({indexes.value(0).toString(), indexes.value(1).toString().split(QLatin1Char(';')),
                                  indexes.value(2).toBool(), indexes.value(3).toBool(), indexes.value(4).toBool()});
    const QString problem = validate(layout);
    if (!problem.isEmpty())
        return failSql(QStringLiteral("Arquivo não é uma tabela válida"), problem);
    layout_ = layout;
    forgetWriteSql();
    return true;
}

bool LocalTable::writeLayout(const Layout& layout)
{
    QSqlQuery q(db_);
    const QStringList statements = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS vexa_fields (position INTEGER, name TEXT, type TEXT, size INTEGER)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS vexa_indexes (position INTEGER, name TEXT, fields TEXT, "
                       "is_primary INTEGER, is_unique INTEGER, case_insensitive INTEGER)"),
        QStringLiteral("DELETE FROM vexa_fields"),
        QStringLiteral("DELETE FROM vexa_indexes"),
    };
    for (const QString& statement : statements)
        if (!q.exec(statement))
            return failSql(QStringLiteral("Não foi possível gravar a estrutura"), q.lastError().text());
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        const Field& f = layout.fields[i];
        q.prepare(QStringLiteral("INSERT INTO vexa_fields (position, name, type, size) VALUES (?, ?, ?, ?)"));
        q.addBindValue(qint64(i));
        q.addBindValue(f.name.trimmed());
        q.addBindValue(QString::fromLatin1(typeName(f.type).name));
        q.addBindValue(f.size);
        if (!q.exec())
            return failSql(QStringLiteral("Não foi possível gravar a estrutura"), q.lastError().text());
    }
    for (size_t i = 0; i < layout.indexes.size(); ++i) {
        const Index& index = layout.indexes[i];
        q.prepare(QStringLiteral("INSERT INTO vexa_indexes (position, name, fields, is_primary, is_unique, case_insensitive) "
                                 "VALUES (?, ?, ?, ?, ?, ?)"));
        q.addBindValue(qint64(i));
        q.addBindValue(index.name);
        q.addBindValue(index.fields.join(QLatin1Char(';')));
        q.addBindValue(index.primary ? 1 : 0);
        q.addBindValue(index.unique || index.primary ? 1 : 0);
        q.addBindValue(index.caseInsensitive ? 1 : 0);
        if (!q.exec())
            return failSql(QStringLiteral("Não foi possível gravar a estrutura"), q.lastError().text());
    }
    return true;
}

// The rows' table of a layout with its unique indexes (the other indexes
// only order rows, which the table does in memory).
bool LocalTable::createStorage(const Layout& layout, const QString& table)
{
    QStringList columns;
    for (const Field& f : layout.fields)
        columns << quoted(f.name.trimmed()) + QLatin1Char(' ') + QString::fromLatin1(typeName(f.type).sqlType);
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table), columns.join(QStringLiteral(", ")))))
        return failSql(QStringLiteral("Não foi possível criar a tabela"), q.lastError().text());
    for (size_t i = 0; i < layout.indexes.size(); ++i) {
        const Index& index = layout.indexes[i];
        if ((index.unique || index.primary) && !q.exec(uniqueIndexSql(layout, i, table)))
            return failSql(QStringLiteral("Não foi possível criar o índice %1").arg(index.name), q.lastError().text());
    }
    return true;
}

bool LocalTable::create(const Layout& layout)
{
    if (!requireClosed(QStringLiteral("criá-la")))
        return false;
    const QString problem = validate(layout);
    if (!problem.isEmpty())
        return fail(problem);
    if (exists())
        return fail(QStringLiteral("A tabela já existe: %1").arg(resolvedFile()));
    const QString path = filePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(QStringLiteral("Não foi possível criar a pasta da tabela: %1").arg(QFileInfo(path).absolutePath()));
    if (!connect(path))
        return false;
    bool done = db_.transaction() || failSql(QStringLiteral("Não foi possível criar a tabela"), db_.lastError().text());
    done = done && createStorage(layout, rowsTable) && writeLayout(layout);
    done = done && (db_.commit() || failSql(QStringLiteral("Não foi possível criar a tabela"), db_.lastError().text()));
    if (!done)
        db_.rollback();
    disconnect();
    if (!done)
        QFile::remove(path);
    return done;
}

bool LocalTable::restructure(const Layout& layout)
{
    if (!requireClosed(QStringLiteral("reestruturá-la")))
        return false;
    const QString problem = validate(layout);
    if (!problem.isEmpty())
        return fail(problem);
    if (!exists())
        return fail(QStringLiteral("Tabela não encontrada: %1").arg(filePath()));
    if (!connect(resolvedFile()))
        return false;
    bool done = readLayout()
        && (db_.transaction() || failSql(QStringLiteral("Não foi possível reestruturar a tabela"), db_.lastError().text()));
    const Layout old = layout_;
    layout_ = Layout();
    if (done) {
        QSqlQuery q(db_);
        QStringList oldIndexes;
        done = q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'vexa_rows' AND sql IS NOT NULL"));
        while (done && q.next())
            oldIndexes << q.value(0).toString();
        for (const QString& index : oldIndexes)
            done = done && q.exec(QStringLiteral("DROP INDEX %1").arg(quoted(index)));
        done = done && q.exec(QStringLiteral("ALTER TABLE vexa_rows RENAME TO vexa_rows_old"));
        if (!done)
            failSql(QStringLiteral("Não foi possível reestruturar a tabela"), q.lastError().text());
        done = done && createStorage(layout, rowsTable);
        // The fields that stay are copied, converted to their new type.
        QStringList targets;
        QStringList sources;
        for (const Field& f : layout.fields) {
            const int from = findField(old, f.name);
            if (from < 0)
                continue;
            const QString column = quoted(old.fields[from].name);
            targets << quoted(f.name.trimmed());
            if (isText(f.type))
                sources << (f.size > 0 ? QStringLiteral("substr(CAST(%1 AS TEXT), 1, %2)").arg(column).arg(f.size)
                                       : QStringLiteral("CAST(%1 AS TEXT)").arg(column));
            else if (isWhole(f.type))
                sources << QStringLiteral("CAST(%1 AS INTEGER)").arg(column);
            else if (f.type == FieldType::Currency)
                sources << QStringLiteral("round(CAST(%1 AS REAL), 4)").arg(column);
            else if (f.type == FieldType::Float)
                sources << QStringLiteral("CAST(%1 AS REAL)").arg(column);
            else
                sources << column;
        }
        if (done && !targets.isEmpty()
            && !q.exec(QStringLiteral("INSERT INTO vexa_rows (%1) SELECT %2 FROM vexa_rows_old ORDER BY rowid")
                           .arg(targets.join(QStringLiteral(", ")), sources.join(QStringLiteral(", ")))))
            done = failSql(QStringLiteral("Não foi possível copiar os registros"), q.lastError().text());
        if (done && !q.exec(QStringLiteral("DROP TABLE vexa_rows_old")))
            done = failSql(QStringLiteral("Não foi possível reestruturar a tabela"), q.lastError().text());
        done = done && writeLayout(layout);
        if (done && !db_.commit())
            done = failSql(QStringLiteral("Não foi possível reestruturar a tabela"), db_.lastError().text());
        if (!done)
            db_.rollback();
    }
    disconnect();
    return done;
}

bool LocalTable::empty()
{
    error_.clear();
    cancel();
    const bool wasOpen = isOpen();
    if (!wasOpen) {
        if (!exists())
            return fail(QStringLiteral("Tabela não encontrada: %1").arg(filePath()));
        if (!connect(resolvedFile()))
            return false;
    }
    QSqlQuery q(db_);
    const bool done = q.exec(QStringLiteral("DELETE FROM vexa_rows"))
        || failSql(QStringLiteral("Não foi possível esvaziar a tabela"), q.lastError().text());
    q.finish();
    if (!wasOpen) {
        disconnect();
        return done;
    }
    order_.clear();
    unsorted_ = false;
    position_ = -1;
    eof_ = true;
    current_.clear();
    return done;
}

bool LocalTable::open()
{
    error_.clear();
    if (isOpen())
        return true;
    if (name_.trimmed().isEmpty())
        return fail(QStringLiteral("Nome da tabela não informado."));
    if (!exists())
        return fail(QStringLiteral("Tabela não encontrada: %1").arg(filePath()));
    if (!connect(resolvedFile()))
        return false;
    if (readLayout()) {
        upgradeIndexes();
        if (applyIndex())
            return true;
    }
    const QString reason = error_;
    close();
    return fail(reason);
}

void LocalTable::close()
{
    cancel();
    endBulk();
    disconnect();
    order_.clear();
    unsorted_ = false;
    position_ = -1;
    eof_ = true;
    current_.clear();
    ranged_ = false;
    rangeLow_.clear();
    rangeHigh_.clear();
}

bool LocalTable::setIndexName(const QString& indexName)
{
    return chooseIndex(indexName, QString());
}

bool LocalTable::setIndexFieldNames(const QString& fieldNames)
{
    return chooseIndex(QString(), fieldNames);
}

// An order the open table cannot follow leaves the one in use.
bool LocalTable::chooseIndex(const QString& indexName, const QString& fieldNames)
{
    const QString oldName = indexName_;
    const QString oldFields = indexFieldNames_;
    indexName_ = indexName;
    indexFieldNames_ = fieldNames;
    error_.clear();
    if (!isOpen() || applyIndex())
        return true;
    indexName_ = oldName;
    indexFieldNames_ = oldFields;
    return false;
}

// Resolves the chosen order against the layout and reads the rows in it.
bool LocalTable::applyIndex()
{
    QStringList fields;
    bool caseInsensitive = false;
    if (!indexFieldNames_.trimmed().isEmpty()) {
        fields = indexFieldNames_.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    } else {
        const Index* chosen = nullptr;
        for (const Index& index : layout_.indexes)
            if (indexName_.trimmed().isEmpty() ? index.primary : index.name.compare(indexName_.trimmed(), Qt::CaseInsensitive) == 0)
                chosen = &index;
        if (!chosen && !indexName_.trimmed().isEmpty())
            return fail(QStringLiteral("Índice não encontrado na tabela %1: %2").arg(name_, indexName_));
        if (chosen) {
            fields = chosen->fields;
            caseInsensitive = chosen->caseInsensitive;
        }
    }
    std::vector<int> positions;
    for (const QString& name : fields) {
        const int position = findField(layout_, name);
        if (position < 0)
            return fail(QStringLiteral("Campo não encontrado na tabela %1: %2").arg(name_, name));
        positions.push_back(position);
    }
    if (!checkBrowse())
        return false;
    indexFields_ = positions;
    indexCaseInsensitive_ = caseInsensitive;
    ranged_ = false;
    return loadOrder() && first();
}

bool LocalTable::refresh()
{
    return requireOpen() && checkBrowse() && loadOrder() && first();
}

bool LocalTable::loadOrder()
{
    QStringList columns{QStringLiteral("rowid")};
    for (const int position : indexFields_)
        columns << quoted(layout_.fields[position].name);
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1 FROM vexa_rows").arg(columns.join(QStringLiteral(", ")))))
        return failSql(QStringLiteral("Não foi possível ler a tabela"), q.lastError().text());
    order_.clear();
    while (q.next()) {
        Entry entry{q.value(0).toLongLong(), {}};
        for (size_t i = 0; i < indexFields_.size(); ++i)
            entry.key << normalised(layout_.fields[indexFields_[i]], q.value(int(i) + 1));
        if (inRange(entry.key))
            order_.push_back(std::move(entry));
    }
    std::sort(order_.begin(), order_.end(), [this](const Entry& a, const Entry& b) { return before(a, b); });
    unsorted_ = false;
    position_ = -1;
    eof_ = order_.empty();
    current_.clear();
    return true;
}

// Compares on the fields both keys have, so a shorter key matches every
// longer key that begins with it.
int LocalTable::compareKeys(const QVariantList& a, const QVariantList& b) const
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int c = compareStored(a[i], b[i], indexCaseInsensitive_);
        if (c != 0)
            return c;
    }
    return 0;
}

// Rows with equal keys keep the order in which they were appended.
bool LocalTable::before(const Entry& a, const Entry& b) const
{
    const int c = compareKeys(a.key, b.key);
    return c != 0 ? c < 0 : a.rowid < b.rowid;
}

bool LocalTable::inRange(const QVariantList& key) const
{
    return !ranged_ || (compareKeys(key, rangeLow_) >= 0 && compareKeys(key, rangeHigh_) <= 0);
}

QVariantList LocalTable::keyOf(const std::vector<QVariant>& row) const
{
    QVariantList key;
    for (const int position : indexFields_)
        key << row[position];
    return key;
}

// Values given for the index fields, in the form the file keeps; a value that
// does not fit its field's type makes the key empty.
QVariantList LocalTable::keyOfValues(const QVariantList& values) const
{
    QVariantList key;
    for (qsizetype i = 0; i < values.size() && i < qsizetype(indexFields_.size()); ++i) {
        QVariant stored;
        if (!toStorage(layout_.fields[indexFields_[i]], values[i], &stored))
            return {};
        key << stored;
    }
    return key;
}

bool LocalTable::setRange(const QVariantList& low, const QVariantList& high)
{
    if (!requireOpen() || !checkBrowse())
        return false;
    const QVariantList lowKey = keyOfValues(low);
    const QVariantList highKey = keyOfValues(high);
    if (indexFields_.empty() || lowKey.isEmpty() || highKey.isEmpty() || lowKey.size() != low.size() || highKey.size() != high.size())
        return fail(QStringLiteral("Faixa inválida para o índice da tabela %1.").arg(name_));
    ranged_ = false;
    if (!loadOrder())
        return false;
    rangeLow_ = lowKey;
    rangeHigh_ = highKey;
    ranged_ = true;
    order_.erase(std::remove_if(order_.begin(), order_.end(), [this](const Entry& e) { return !inRange(e.key); }), order_.end());
    return first();
}

bool LocalTable::cancelRange()
{
    if (!requireOpen() || !checkBrowse())
        return false;
    ranged_ = false;
    return loadOrder() && first();
}

bool LocalTable::loadCurrent()
{
    current_.clear();
    if (position_ < 0 || position_ >= qsizetype(order_.size()))
        return true;
    QStringList columns;
    for (const Field& f : layout_.fields)
        columns << quoted(f.name);
    QSqlQuery& q = prepared(QStringLiteral("SELECT %1 FROM vexa_rows WHERE rowid = ?").arg(columns.join(QStringLiteral(", "))));
    q.addBindValue(order_[position_].rowid);
    if (!q.exec())
        return failSql(QStringLiteral("Não foi possível ler o registro"), q.lastError().text());
    if (!q.next())
        return failSql(QStringLiteral("Registro não encontrado"), QString::number(order_[position_].rowid));
    for (size_t i = 0; i < layout_.fields.size(); ++i)
        current_.push_back(normalised(layout_.fields[i], q.value(int(i))));
    q.finish();
    return true;
}

void LocalTable::setPosition(qsizetype position)
{
    position_ = position;
    eof_ = false;
}

bool LocalTable::first()
{
    if (!requireOpen() || !checkBrowse())
        return false;
    sortPending();
    if (order_.empty()) {
        position_ = -1;
        eof_ = true;
        current_.clear();
        return true;
    }
    setPosition(0);
    return loadCurrent();
}

bool LocalTable::next()
{
    if (!requireOpen() || !checkBrowse())
        return false;
    sortPending();
    if (position_ + 1 >= qsizetype(order_.size())) {
        eof_ = true;
        return true;
    }
    setPosition(position_ + 1);
    return loadCurrent();
}

bool LocalTable::findKey(const QVariantList& values)
{
    if (!requireOpen() || !checkBrowse())
        return false;
    if (values.isEmpty() || values.size() > qsizetype(indexFields_.size()))
        return fail(QStringLiteral("Busca com %1 valores no índice da tabela %2.").arg(values.size()).arg(name_));
    const QVariantList key = keyOfValues(values);
    if (key.size() != values.size())
        return false;  // a value that no row of this type can hold
    sortPending();
    const auto found = std::lower_bound(order_.begin(), order_.end(), key,
                                        [this](const Entry& e, const QVariantList& k) { return compareKeys(e.key, k) < 0; });
    if (found == order_.end() || compareKeys(found->key, key) != 0)
        return false;
    setPosition(found - order_.begin());
    return loadCurrent();
}

QString LocalTable::fieldName(int position) const
{
    return position >= 0 && position < fieldCount() ? layout_.fields[position].name : QString();
}

int LocalTable::fieldPosition(const QString& name) const
{
    return findField(layout_, name);
}

QVariant LocalTable::value(int position) const
{
    const std::vector<QVariant>& row = state_ == State::Browse ? current_ : buffer_;
    if (position < 0 || position >= int(row.size()))
        return {};
    return fromStorage(layout_.fields[position], row[position]);
}

QVariant LocalTable::value(const QString& name) const
{
    return value(fieldPosition(name));
}

bool LocalTable::isNull(const QString& name) const
{
    return !value(name).isValid();
}

QString LocalTable::text(int position) const
{
    return position < 0 || position >= fieldCount() ? QString() : textOf(layout_.fields[position], value(position));
}

QString LocalTable::text(const QString& name) const
{
    return text(fieldPosition(name));
}

bool LocalTable::append()
{
    if (!requireOpen() || !checkBrowse())
        return false;
    buffer_.assign(layout_.fields.size(), QVariant());
    state_ = State::Append;
    return true;
}

bool LocalTable::edit()
{
    if (!requireOpen())
        return false;
    if (state_ == State::Edit)
        return true;
    if (!checkBrowse())
        return false;
    if (position_ < 0 || current_.empty())
        return fail(QStringLiteral("Não há registro atual para editar na tabela %1.").arg(name_));
    buffer_ = current_;
    editedRowid_ = order_[position_].rowid;
    state_ = State::Edit;
    return true;
}

bool LocalTable::setValue(const QString& name, const QVariant& value)
{
    const int position = fieldPosition(name);
    if (position < 0 && isOpen() && state_ != State::Browse)
        return fail(QStringLiteral("Campo não encontrado na tabela %1: %2").arg(name_, name));
    return setValue(position, value);
}

bool LocalTable::setValue(int position, const QVariant& value)
{
    if (!requireOpen())
        return false;
    if (state_ == State::Browse)
        return fail(QStringLiteral("A tabela %1 não está em inclusão ou edição.").arg(name_));
    if (position < 0 || position >= fieldCount())
        return fail(QStringLiteral("Campo não encontrado na tabela %1: posição %2").arg(name_).arg(position));
    QVariant stored;
    if (!toStorage(layout_.fields[position], value, &stored))
        return fail(QStringLiteral("Valor inválido para o campo %1: %2").arg(layout_.fields[position].name, value.toString()));
    buffer_[position] = stored;
    return true;
}

// The statement that writes the row: an insert (with or without the
// autoincrement field) or an update; each form built once per connection.
const QString& LocalTable::writeSql(bool append, bool withAutoInc)
{
    QString& sql = writeSql_[append ? 1 : 0][withAutoInc ? 1 : 0];
    if (!sql.isEmpty())
        return sql;
    QStringList columns;
    for (const Field& f : layout_.fields) {
        if (f.type != FieldType::AutoInc || withAutoInc)
            columns << quoted(f.name);
    }
    if (append) {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        sql = columns.isEmpty() ? QStringLiteral("INSERT INTO vexa_rows DEFAULT VALUES")
                                : QStringLiteral("INSERT INTO vexa_rows (%1) VALUES (%2)")
                                      .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    } else {
        QStringList sets;
        for (const QString& c : columns)
            sets << c + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE vexa_rows SET %1 WHERE rowid = ?").arg(sets.join(QStringLiteral(", ")));
    }
    return sql;
}

void LocalTable::forgetWriteSql()
{
    finalizeWrites();
    for (auto& forms : writeSql_) {
        for (QString& sql : forms)
            sql.clear();
    }
}

bool LocalTable::post()
{
    if (!requireOpen())
        return false;
    if (state_ == State::Browse)
        return true;
    int autoInc = -1;
    bool withAutoInc = true;
    QVariantList values;
    for (size_t i = 0; i < layout_.fields.size(); ++i) {
        if (layout_.fields[i].type == FieldType::AutoInc) {
            autoInc = int(i);
            if (!buffer_[i].isValid()) {
                withAutoInc = false;
                continue;
            }
        }
        values << buffer_[i];
    }
    if (state_ == State::Edit)
        values << editedRowid_;
    sqlite3_stmt* statement = preparedWrite(writeSql(state_ == State::Append, withAutoInc));
    if (!statement)
        return failSql(QStringLiteral("Não foi possível gravar o registro"), QString::fromUtf8(sqlite3_errmsg(nativeConnection())));
    for (qsizetype i = 0; i < values.size(); ++i)
        bindStored(statement, int(i) + 1, values[i]);
    const bool written = sqlite3_step(statement) == SQLITE_DONE;
    const QString reason = written ? QString() : QString::fromUtf8(sqlite3_errmsg(nativeConnection()));
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);  // the texts bound are values' own, gone after this post
    if (!written)
        return failSql(QStringLiteral("Não foi possível gravar o registro"), reason);
    qint64 rowid = state_ == State::Append ? sqlite3_last_insert_rowid(nativeConnection()) : editedRowid_;
    if (autoInc >= 0) {
        if (!buffer_[autoInc].isValid())
            buffer_[autoInc] = rowid;
        rowid = buffer_[autoInc].toLongLong();
    }
    const bool wasEdit = state_ == State::Edit;
    const qint64 oldRowid = editedRowid_;
    state_ = State::Browse;
    // The row takes its place in the current order.
    if (wasEdit)
        order_.erase(std::remove_if(order_.begin(), order_.end(), [oldRowid](const Entry& e) { return e.rowid == oldRowid; }),
                     order_.end());
    Entry entry{rowid, keyOf(buffer_)};
    if (!inRange(entry.key)) {
        buffer_.clear();
        return first();
    }
    // The row posted is the current one, as it was written.
    current_ = std::move(buffer_);
    buffer_.clear();
    if (bulk_) {
        unsorted_ = unsorted_ || (!order_.empty() && before(entry, order_.back()));
        order_.push_back(std::move(entry));
        setPosition(qsizetype(order_.size()) - 1);
        return true;
    }
    sortPending();
    const auto place = std::upper_bound(order_.begin(), order_.end(), entry,
                                        [this](const Entry& a, const Entry& b) { return before(a, b); });
    const auto inserted = order_.insert(place, std::move(entry));
    setPosition(inserted - order_.begin());
    return true;
}

bool LocalTable::beginBulk()
{
    if (!requireOpen() || !checkBrowse())
        return false;
    if (bulk_)
        return true;
    if (!db_.transaction())
        return failSql(QStringLiteral("Não foi possível iniciar a gravação em bloco"), db_.lastError().text());
    bulk_ = true;
    return true;
}

bool LocalTable::endBulk()
{
    if (!bulk_)
        return true;
    if (!checkBrowse())
        return false;
    bulk_ = false;
    // The rows posted out of order take their places at the next move or search.
    if (!db_.commit())
        return failSql(QStringLiteral("Não foi possível concluir a gravação em bloco"), db_.lastError().text());
    return true;
}

// Puts the rows posted in bulk in their places; the current row stays current.
void LocalTable::sortPending()
{
    if (!unsorted_)
        return;
    const bool positioned = position_ >= 0 && position_ < qsizetype(order_.size());
    const qint64 rowid = positioned ? order_[position_].rowid : 0;
    std::sort(order_.begin(), order_.end(), [this](const Entry& a, const Entry& b) { return before(a, b); });
    unsorted_ = false;
    if (positioned) {
        const auto at = std::find_if(order_.begin(), order_.end(), [rowid](const Entry& e) { return e.rowid == rowid; });
        position_ = at - order_.begin();
    }
}

QSqlQuery& LocalTable::prepared(const QString& sql)
{
    auto found = statements_.find(sql);
    if (found == statements_.end()) {
        QSqlQuery q(db_);
        q.setForwardOnly(true);
        q.prepare(sql);
        found = statements_.insert(sql, q);
    }
    return *found;
}

// Posts bind their values straight to SQLite: Qt's binding names a
// placeholder for every value, which costs a bulk fill more than the insert.
sqlite3_stmt* LocalTable::preparedWrite(const QString& sql)
{
    auto found = writes_.find(sql);
    if (found != writes_.end())
        return *found;
    sqlite3* connection = nativeConnection();
    sqlite3_stmt* statement = nullptr;
    if (!connection
        || sqlite3_prepare_v2(connection, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    writes_.insert(sql, statement);
    return statement;
}

void LocalTable::finalizeWrites()
{
    for (sqlite3_stmt* statement : std::as_const(writes_))
        sqlite3_finalize(statement);
    writes_.clear();
}

void LocalTable::cancel()
{
    state_ = State::Browse;
    buffer_.clear();
}

}  // namespace platform

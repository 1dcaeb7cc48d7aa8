#include "firebird.h"

#include "cp1252.h"
#include "settings.h"
#include "winpath.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <ibase.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <thread>
#include <type_traits>

namespace platform {

static_assert(std::is_same_v<FB_API_HANDLE, unsigned int>, "handles are kept as unsigned int");
static_assert(std::is_same_v<ISC_STATUS, std::intptr_t>, "status vectors are passed as intptr_t");

namespace firebird {

// ---------------------------------------------------------------- names

Location locate(const QString& databaseName)
{
    const QString name = databaseName.trimmed();
    if (winpath::isWindowsPath(name) || name.startsWith(QLatin1Char('/')))
        return {QString(), winpath::toLocal(name)};
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    if (colon > 0)
        return {name.left(colon), winpath::toLocal(name.mid(colon + 1))};
    return {QString(), name};
}

bool isPlainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return plain.match(name).hasMatch();
}

// ---------------------------------------------------------------- errors

Error::Error(Kind kind, const QString& message, const QString& statement, bool waitedOut, const QString& key)
    : std::runtime_error((statement.isEmpty() ? message : message + QLatin1Char('\n') + statement.simplified()).toStdString()),
      kind_(kind),
      message_(message),
      statement_(statement),
      waitedOut_(waitedOut),
      key_(key)
{
}

namespace {

QString statusText(const ISC_STATUS* status)
{
    QString text;
    char buf[1024];
    const ISC_STATUS* p = status;
    while (fb_interpret(buf, sizeof buf, &p) > 0) {
        if (!text.isEmpty())
            text += QLatin1String(" - ");
        text += QString::fromUtf8(buf);
    }
    return text;
}

// The arguments that follow an error code in a status vector; nullptr when
// the vector does not carry the code.
const ISC_STATUS* argumentsOf(const ISC_STATUS* status, ISC_STATUS code)
{
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        const ISC_STATUS type = *p++;
        if (type == isc_arg_cstring) {
            p += 2;
            continue;
        }
        if (type == isc_arg_gds && *p == code)
            return p + 1;
        ++p;
    }
    return nullptr;
}

// The number of the transaction that holds the row of a conflict, as the
// status names it; 0 when it names none.
qint64 holderOf(const ISC_STATUS* status)
{
    const ISC_STATUS* a = argumentsOf(status, isc_concurrent_transaction);
    if (a && a[0] == isc_arg_number)
        return a[1];
    if (a && a[0] == isc_arg_string)  // Firebird 3 sends the number as text
        return QByteArray(reinterpret_cast<const char*>(a[1])).toLongLong();
    return 0;
}

// Whether the status carries any of the error codes.
bool hasCode(const ISC_STATUS* status, std::initializer_list<ISC_STATUS> wanted)
{
    return std::any_of(wanted.begin(), wanted.end(), [&](ISC_STATUS code) { return argumentsOf(status, code) != nullptr; });
}

// The server went away (stopped, restarted, the network broke) or shut the
// attachment down: nothing more can run on it.
bool isConnectionLoss(const ISC_STATUS* status)
{
    return hasCode(status, {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection, isc_conn_lost,
                            isc_bad_db_handle, isc_shutdown, isc_att_shutdown});
}

bool isKeyViolation(const ISC_STATUS* status)
{
    return hasCode(status, {isc_unique_key_violation, isc_no_dup});
}

// The constraint (primary or unique key) or the unique index a key violation
// names: the first argument of either code.
QString violatedKey(const ISC_STATUS* status)
{
    for (ISC_STATUS code : {isc_unique_key_violation, isc_no_dup}) {
        const ISC_STATUS* a = argumentsOf(status, code);
        if (a && a[0] == isc_arg_string)
            return QString::fromUtf8(reinterpret_cast<const char*>(a[1]));
    }
    return {};
}

// The column a NOT NULL rule named when it refused a NULL ("TABELA.COLUNA");
// empty for any other error.
QString nullRefusedBy(const ISC_STATUS* status)
{
    const ISC_STATUS* a = argumentsOf(status, isc_not_valid);
    if (!a || a[0] != isc_arg_string || a[2] != isc_arg_string
        || QByteArray(reinterpret_cast<const char*>(a[3])) != "*** null ***")
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(a[1])).remove(QLatin1Char('"'));
}

// A row that the statement waited for and whose holder deleted it and
// committed: Firebird 3 says so only in words, "cannot update erased record",
// for an update and for a delete alike.
bool isErasedMeanwhile(const ISC_STATUS* status)
{
    const ISC_STATUS* a = argumentsOf(status, isc_random);
    return a && a[0] == isc_arg_string
           && QByteArray(reinterpret_cast<const char*>(a[1])) == QByteArrayLiteral("cannot update erased record");
}

bool isConflict(const ISC_STATUS* status)
{
    return hasCode(status, {isc_lock_conflict, isc_update_conflict, isc_deadlock, isc_lock_timeout, isc_concurrent_transaction})
           || isErasedMeanwhile(status);
}

// The table a statement writes to (or locks), to name it in a conflict.
QString tableOf(const QString& sql)
{
    static const QRegularExpression target(
        QStringLiteral("^\\s*(?:update\\s+or\\s+insert\\s+into|insert\\s+into|update|delete\\s+from|merge\\s+into)\\s+\"?([A-Za-z0-9_$]+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression from(QStringLiteral("\\bfrom\\s+\"?([A-Za-z0-9_$]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m = target.match(sql);
    if (!m.hasMatch())
        m = from.match(sql);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

Error conflict(const QString& sql, bool waitedOut)
{
    const QString table = tableOf(sql);
    const QString what = table.isEmpty() ? QStringLiteral("banco de dados") : QStringLiteral("tabela ") + table;
    return Error(Error::Kind::LockConflict,
                 QStringLiteral("Registro em uso por outro usuário (%1). Aguarde alguns instantes e tente novamente.").arg(what),
                 sql, waitedOut);
}

QString lostMessage(const QString& reason)
{
    return QStringLiteral("Conexão com o banco de dados perdida (o servidor parou ou foi reiniciado). %1").arg(reason).trimmed();
}

[[noreturn]] void fail(const ISC_STATUS* status, const QString& sql = {})
{
    if (isConnectionLoss(status))
        throw Error(Error::Kind::Connection, lostMessage(statusText(status)), sql);
    if (isConflict(status))
        throw conflict(sql, false);
    if (isKeyViolation(status))
        throw Error(Error::Kind::KeyViolation, QStringLiteral("Erro no banco de dados: registro repetido. %1").arg(statusText(status)), sql,
                    false, violatedKey(status));
    const QString column = nullRefusedBy(status);
    if (!column.isEmpty())
        throw Error(Error::Kind::Other,
                    QStringLiteral("Erro no banco de dados: a coluna %1 não aceita valor vazio. %2").arg(column, statusText(status)), sql);
    throw Error(Error::Kind::Other, QStringLiteral("Erro no banco de dados: %1").arg(statusText(status)), sql);
}

bool failed(const ISC_STATUS* status)
{
    return status[0] == 1 && status[1] != 0;
}

QByteArray clumplet(char tag, const QByteArray& value)
{
    QByteArray b;
    b += tag;
    b += static_cast<char>(value.size());
    b += value;
    return b;
}

QByteArray transactionParameters(const TransactionOptions& o)
{
    QByteArray tpb;
    tpb += static_cast<char>(isc_tpb_version3);
    tpb += static_cast<char>(o.readOnly ? isc_tpb_read : isc_tpb_write);
    tpb += static_cast<char>(isc_tpb_read_committed);
    tpb += static_cast<char>(isc_tpb_rec_version);
    if (o.lockTimeout > 0) {
        tpb += static_cast<char>(isc_tpb_wait);
        const qint32 seconds = o.lockTimeout;
        QByteArray value(4, '\0');
        for (int i = 0; i < 4; ++i)
            value[i] = static_cast<char>((seconds >> (8 * i)) & 0xff);
        tpb += clumplet(static_cast<char>(isc_tpb_lock_timeout), value);
    } else {
        tpb += static_cast<char>(isc_tpb_nowait);
    }
    return tpb;
}

}  // namespace

Error lockConflict(const QString& statement)
{
    return conflict(statement, false);
}

QVariant committedKeyRow(Attachment& attachment, const Error& refused, const QString& read, const Params& params)
{
    Transaction now(attachment, kReadOnly);
    QVariant value;
    bool found = false;
    {
        Statement s = now.exec(read, params);
        found = s.next();
        if (found)
            value = s.value(0);
    }
    now.commit();
    if (!found)
        throw conflict(refused.statement(), true);
    return value;
}

namespace detail {
void pauseBeforeRetry(int attempt)
{
    // 2-4 ms after the first try, doubling up to 50-100 ms.
    const int ceiling = std::min(2 << std::clamp(attempt, 1, 6), 100);
    const int pause = QRandomGenerator::global()->bounded(ceiling / 2, ceiling + 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
}
}  // namespace detail

// ---------------------------------------------------------------- attachment

Attachment::~Attachment()
{
    close();
}

void Attachment::open(const QString& databaseName)
{
    const bool wasLost = lost_;
    close();
    const Location where = locate(databaseName);
    if (where.path.isEmpty())
        throw Error(Error::Kind::Connection, QStringLiteral("Caminho do banco de dados não informado."));
    if (where.host.isEmpty() && !QFileInfo::exists(where.path))
        throw Error(Error::Kind::Connection, QStringLiteral("Banco de dados não encontrado: %1").arg(where.path));

    QByteArray dpb;
    dpb += static_cast<char>(isc_dpb_version1);
    dpb += clumplet(static_cast<char>(isc_dpb_user_name), QByteArrayLiteral("SYSDBA"));
    dpb += clumplet(static_cast<char>(isc_dpb_password), settings::dbaPassword().toUtf8());
    dpb += clumplet(static_cast<char>(isc_dpb_lc_ctype), QByteArrayLiteral("UTF8"));
    const QByteArray target = (where.host.isEmpty() ? where.path : where.host + QLatin1Char(':') + where.path).toUtf8();

    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    if (isc_attach_database(status, 0, target.constData(), &handle, static_cast<short>(dpb.size()), dpb.constData())) {
        const QString reason = QStringLiteral("Não foi possível abrir o banco de dados %1: %2").arg(databaseName, statusText(status));
        if (!wasLost)
            throw Error(Error::Kind::Connection, reason);
        // Still lost: so says the next try too, while the server is away.
        lost_ = true;
        lostReason_ = reason;
        throw Error(Error::Kind::Connection, lostMessage(reason));
    }
    handle_ = handle;
    name_ = databaseName;
}

void Attachment::close()
{
    while (!transactions_.empty())
        transactions_.back()->rollback();
    lost_ = false;
    lostReason_.clear();
    if (handle_ == 0)
        return;
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = handle_;
    isc_detach_database(status, &handle);
    handle_ = 0;
}

bool Attachment::ping()
{
    if (!isOpen())
        return false;
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = handle_;
    if (fb_ping(status, &handle) == 0)
        return true;
    lost_ = true;
    lostReason_ = statusText(status);
    return false;
}

void Attachment::raise(const std::intptr_t* status, const QString& sql)
{
    if (isConnectionLoss(status)) {
        lost_ = true;
        lostReason_ = statusText(status);
    }
    fail(status, sql);
}

// ---------------------------------------------------------------- transaction

Transaction::Transaction(Attachment& attachment, const TransactionOptions& options)
    : attachment_(attachment), options_(options)
{
    if (attachment.lost_)
        throw Error(Error::Kind::Connection, lostMessage(attachment.lostReason_));
    if (!attachment.isOpen())
        throw Error(Error::Kind::Connection, QStringLiteral("Banco de dados não conectado."));
    const QByteArray tpb = transactionParameters(options);
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = attachment.handle_;
    isc_tr_handle tr = 0;
    if (isc_start_transaction(status, &tr, 1, &db, static_cast<unsigned short>(tpb.size()), tpb.constData()))
        attachment.raise(status);
    handle_ = tr;
    attachment.transactions_.push_back(this);
}

Transaction::~Transaction()
{
    rollback();
}

void Transaction::forget()
{
    handle_ = 0;
    std::erase(attachment_.transactions_, this);
}

void Transaction::commit()
{
    if (!isActive())
        throw Error(Error::Kind::Other, QStringLiteral("Erro no banco de dados: transação encerrada."));
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = handle_;
    if (isc_commit_transaction(status, &tr))
        attachment_.raise(status);
    forget();
}

void Transaction::commitRetaining()
{
    if (!isActive())
        throw Error(Error::Kind::Other, QStringLiteral("Erro no banco de dados: transação encerrada."));
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = handle_;
    if (isc_commit_retaining(status, &tr))
        attachment_.raise(status);
}

void Transaction::rollback()
{
    if (!isActive())
        return;
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = handle_;
    isc_rollback_transaction(status, &tr);
    forget();
}

Statement Transaction::exec(const QString& sql, const Params& params)
{
    Statement statement(*this, sql);
    statement.execute(params);
    return statement;
}

// ---------------------------------------------------------------- rows

struct Row::Columns {
    QStringList names;
    QList<int> decimals;
    QHash<QString, int> index;  // upper-case name -> first column of that name
    QStringList upperNames;
};

QString Row::name(int i) const
{
    return columns_ && i >= 0 && i < columns_->names.size() ? columns_->names[i] : QString();
}

int Row::decimals(int i) const
{
    return columns_ && i >= 0 && i < columns_->decimals.size() ? columns_->decimals[i] : 0;
}

bool Row::contains(const QString& column) const
{
    return columns_ && columns_->index.contains(column.toUpper());
}

QVariant Row::value(int i) const
{
    if (i < 0 || i >= count())
        throw Error(Error::Kind::Other, QStringLiteral("Erro no banco de dados: coluna %1 fora do resultado.").arg(i));
    return values_[static_cast<size_t>(i)];
}

QVariant Row::value(const QString& column) const
{
    // Names come mostly in upper case already: looked up as given first.
    auto it = columns_ ? columns_->index.constFind(column) : QHash<QString, int>::const_iterator();
    if (columns_ && it == columns_->index.constEnd())
        it = columns_->index.constFind(column.toUpper());
    if (!columns_ || it == columns_->index.constEnd())
        throw Error(Error::Kind::Other, QStringLiteral("Erro no banco de dados: a coluna %1 não existe no resultado.").arg(column));
    return values_[static_cast<size_t>(*it)];
}

QVariant Row::value(QLatin1StringView column) const
{
    if (columns_) {
        const qsizetype i = columns_->upperNames.indexOf(column);
        if (i >= 0)
            return values_[static_cast<size_t>(i)];
    }
    return value(QString(column));
}

QString Row::text(const QString& column) const
{
    return value(column).toString().trimmed();
}

// ---------------------------------------------------------------- statements

namespace {

constexpr int kUtf8 = 4;
constexpr int kOctets = 1;
constexpr int kNone = 0;

struct Sqlda {
    XSQLDA* p = nullptr;
    explicit Sqlda(int n) { resize(n); }
    ~Sqlda() { std::free(p); }
    Sqlda(const Sqlda&) = delete;
    Sqlda& operator=(const Sqlda&) = delete;
    void resize(int n)
    {
        std::free(p);
        const int count = n < 1 ? 1 : n;
        p = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(count)));
        p->version = SQLDA_VERSION1;
        p->sqln = static_cast<short>(count);
    }
};

// What the server described for an input mark: binding a value changes the
// XSQLVAR's own fields, so the column's are kept apart.
struct Described {
    int type = 0;  // without the null bit
    short subtype = 0;
    short scale = 0;
    short length = 0;
};

// Buffers of one XSQLVAR: data and null indicator.
struct Slot {
    QByteArray data;
    short indicator = 0;
    Described column;
};

const QDate kBaseDate(1858, 11, 17);

qint64 power10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

QString scaledText(qint64 value, int scale)
{
    if (scale >= 0)
        return QString::number(value * power10(scale));
    const int decimals = -scale;
    const bool negative = value < 0;
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    QString digits = QString::number(magnitude).rightJustified(decimals + 1, QLatin1Char('0'));
    digits.insert(digits.size() - decimals, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

// A count of 10^scale units, wide enough for any value a program binds, so
// that one beyond the column is seen before it is narrowed.
using Wide = __int128;
// Stands for every magnitude beyond 10^30 units: out of any column's range.
constexpr Wide kBeyond = Wide(1) << 110;

// Exact decimal text ("-12.5", "3", "0.125") to a count of 10^scale units,
// rounding half away from zero beyond the scale.
std::optional<Wide> parseScaled(const QString& text, int scale)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?\\s*$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    const int decimals = -scale;
    const QString whole = m.captured(2);
    QString fraction = m.captured(3);
    const bool roundUp = fraction.size() > decimals && fraction[decimals] >= QLatin1Char('5');
    fraction = fraction.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    QString digits = whole + fraction;
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    Wide v = 0;
    if (digits.size() > 30) {
        v = kBeyond;
    } else {
        for (const QChar c : std::as_const(digits))
            v = v * 10 + c.digitValue();
    }
    if (roundUp)
        ++v;
    return m.captured(1) == QLatin1String("-") ? -v : v;
}

// A value as a count of 10^scale units; none when it is not a number.
std::optional<Wide> scaledValue(const QVariant& value, int scale)
{
    const Wide unit = power10(-scale);
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = std::round(value.toDouble() * static_cast<double>(unit));
        if (!std::isfinite(v))
            return std::nullopt;
        if (std::fabs(v) >= 1e30)
            return v < 0 ? -kBeyond : kBeyond;
        return static_cast<Wide>(v);
    }
    case QMetaType::Bool:
        return value.toBool() ? unit : 0;
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
        return parseScaled(value.toString(), scale);
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return static_cast<Wide>(value.toULongLong()) * unit;
    default: {
        bool ok = false;
        const qint64 v = value.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return static_cast<Wide>(v) * unit;
    }
    }
}

// Whether a count of units fits the column's storage.
bool fits(Wide v, int type)
{
    switch (type) {
    case SQL_SHORT:
        return v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max();
    case SQL_LONG:
        return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
    default:
        return v >= std::numeric_limits<qint64>::min() && v <= std::numeric_limits<qint64>::max();
    }
}

qint64 readInt(const XSQLVAR& v)
{
    switch (v.sqltype & ~1) {
    case SQL_SHORT: {
        qint16 x;
        std::memcpy(&x, v.sqldata, sizeof x);
        return x;
    }
    case SQL_LONG: {
        qint32 x;
        std::memcpy(&x, v.sqldata, sizeof x);
        return x;
    }
    default: {
        qint64 x;
        std::memcpy(&x, v.sqldata, sizeof x);
        return x;
    }
    }
}

QString decodeText(const char* bytes, int size, int charset)
{
    if (charset == kNone)
        return cp1252::decode(QByteArray(bytes, size));
    return QString::fromUtf8(bytes, size);
}

QDate toDate(ISC_DATE d)
{
    return kBaseDate.addDays(d);
}

// The stored date and time on the local clock; a time the clock skips (a
// daylight-saving night) keeps its fields in UTC instead of being moved.
QDateTime toDateTime(const QDate& date, const QTime& time)
{
    const QDateTime local(date, time);
    if (local.isValid() && local.date() == date && local.time() == time)
        return local;
    return QDateTime(date, time, Qt::UTC);
}

QTime toTime(ISC_TIME t)
{
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10));
}

ISC_DATE fromDate(const QDate& d)
{
    return static_cast<ISC_DATE>(kBaseDate.daysTo(d));
}

ISC_TIME fromTime(const QTime& t)
{
    return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10;
}

enum class Translation { Named, Verbatim };

// Statements whose text may hold procedure language (":var") go as written.
Translation translationOf(const QString& sql)
{
    static const QRegularExpression verbatim(QStringLiteral("^\\s*(create|alter|recreate|execute\\s+block|set\\s+term)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    return verbatim.match(sql).hasMatch() ? Translation::Verbatim : Translation::Named;
}

// The text with each ":NAME" mark made a "?" mark, and the names in order.
struct Marks {
    QString sql;
    QStringList names;
    bool positional = false;  // a "?" was written
};

Marks translate(const QString& sql)
{
    Marks out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    const auto isNameStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    const auto isNamePart = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.sql += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n : end;
            out.sql += sql.mid(i, stop - i);
            i = stop;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out.sql += sql.mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNamePart(sql[j]))
                ++j;
            out.names << sql.mid(i + 1, j - i - 1).toUpper();
            out.sql += QLatin1Char('?');
            i = j;
        } else {
            if (c == QLatin1Char('?'))
                out.positional = true;
            out.sql += c;
            ++i;
        }
    }
    return out;
}

}  // namespace

struct Statement::Impl {
    Transaction* transaction = nullptr;
    QString sql;
    QStringList names;  // the ":NAME" of each input position
    isc_stmt_handle handle = 0;
    int type = 0;
    Sqlda in{1};
    Sqlda out{1};
    std::vector<Slot> inSlots;
    std::vector<Slot> outSlots;
    Row row;
    bool cursorOpen = false;
    bool pendingSingleton = false;  // execute2 left one row in the buffers
    bool haveRow = false;

    isc_db_handle db() const { return transaction->attachment().handle_; }
    isc_tr_handle* tr() const { return &transaction->handle_; }

    void prepare();
    void describeOutput();
    void bind(const Params& params);
    void bindValue(XSQLVAR& var, Slot& slot, const QVariant& value);
    void run();
    void readRow();
    QVariant readValue(const XSQLVAR& var) const;
    QByteArray readBlob(const XSQLVAR& var) const;
    ISC_QUAD writeBlob(const QByteArray& bytes);
    void closeCursor();
    // waitedMs: how long the failing call ran, when it may have waited for a lock.
    [[noreturn]] void failWith(const ISC_STATUS* status, qint64 waitedMs = -1) const;
    bool stillRunning(qint64 holder) const;
};

// Firebird reports a conflict met after a wait the same way whether the wait
// ran out or the holder committed meanwhile; what tells them apart is how long
// the statement waited (the lock manager counts the time-out in whole seconds
// and may give up up to a second early) and whether the holder still runs.
void Statement::Impl::failWith(const ISC_STATUS* status, qint64 waitedMs) const
{
    const int timeout = transaction->options().lockTimeout;
    if (isConflict(status) && timeout > 0 && waitedMs >= 0) {
        const bool waitedLong = waitedMs >= (timeout - 1) * 1000 - 250;
        throw conflict(sql, waitedLong && stillRunning(holderOf(status)));
    }
    transaction->attachment().raise(status, sql);
}

// Whether the transaction that held the row still runs: a holder that
// committed after a long wait (a slow commit on a busy machine) let the row
// go, and the statement may run again. Asked in a transaction of its own, so
// the monitoring tables are read as they are now. Unknown: taken as running.
bool Statement::Impl::stillRunning(qint64 holder) const
{
    if (holder <= 0)
        return true;
    try {
        Transaction look(transaction->attachment(), kReadOnly);
        Statement running(look, QStringLiteral("select 1 from MON$TRANSACTIONS where MON$TRANSACTION_ID = :ID"));
        return running.execute({{QStringLiteral("ID"), holder}}).next();
    } catch (const Error&) {
        return true;
    }
}

void Statement::Impl::prepare()
{
    const Translation translation = translationOf(sql);
    QString text = sql;
    if (translation == Translation::Named) {
        Marks marks = translate(sql);
        if (marks.positional)
            throw Error(Error::Kind::Other,
                        QStringLiteral("Erro no banco de dados: parâmetro sem nome (use :NOME)."), sql);
        text = marks.sql;
        names = marks.names;
    }
    const QByteArray utf8 = text.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle dbh = db();
    if (isc_dsql_allocate_statement(status, &dbh, &handle))
        failWith(status);
    if (isc_dsql_prepare(status, tr(), &handle, 0, utf8.constData(), SQL_DIALECT_V6, out.p))
        failWith(status);

    const char items[] = {isc_info_sql_stmt_type};
    char buffer[16] = {};
    if (isc_dsql_sql_info(status, &handle, sizeof items, items, sizeof buffer, buffer))
        failWith(status);
    if (buffer[0] == isc_info_sql_stmt_type) {
        const short len = static_cast<short>(isc_vax_integer(buffer + 1, 2));
        type = static_cast<int>(isc_vax_integer(buffer + 3, len));
    }
    describeOutput();

    if (isc_dsql_describe_bind(status, &handle, SQLDA_VERSION1, in.p))
        failWith(status);
    if (in.p->sqld > in.p->sqln) {
        in.resize(in.p->sqld);
        if (isc_dsql_describe_bind(status, &handle, SQLDA_VERSION1, in.p))
            failWith(status);
    }
    if (in.p->sqld != names.size())
        throw Error(Error::Kind::Other, QStringLiteral("Erro no banco de dados: parâmetros do comando não conferem."), sql);
    inSlots.resize(static_cast<size_t>(in.p->sqld));
    for (int i = 0; i < in.p->sqld; ++i) {
        const XSQLVAR& var = in.p->sqlvar[i];
        inSlots[static_cast<size_t>(i)].column = {var.sqltype & ~1, var.sqlsubtype, var.sqlscale, var.sqllen};
    }
}

void Statement::Impl::describeOutput()
{
    ISC_STATUS_ARRAY status{};
    if (out.p->sqld > out.p->sqln) {
        out.resize(out.p->sqld);
        if (isc_dsql_describe(status, &handle, SQLDA_VERSION1, out.p))
            failWith(status);
    }
    const int n = out.p->sqld;
    outSlots.resize(static_cast<size_t>(n));
    auto columns = std::make_shared<Row::Columns>();
    for (int i = 0; i < n; ++i) {
        XSQLVAR& var = out.p->sqlvar[i];
        Slot& slot = outSlots[static_cast<size_t>(i)];
        const int size = (var.sqltype & ~1) == SQL_VARYING ? var.sqllen + 2 : var.sqllen;
        slot.data = QByteArray(size + 8, '\0');
        var.sqldata = slot.data.data();
        var.sqlind = &slot.indicator;
        var.sqltype |= 1;  // always ask for the null indicator
        const QString name = QString::fromUtf8(var.aliasname, var.aliasname_length);
        columns->names << name;
        const int type = var.sqltype & ~1;
        const bool scaled = (type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64) && var.sqlscale < 0;
        columns->decimals << (scaled ? -var.sqlscale : 0);
        columns->index.insert(name.toUpper(), columns->index.value(name.toUpper(), i));
        columns->upperNames << name.toUpper();
    }
    row.columns_ = std::move(columns);
    row.values_.assign(static_cast<size_t>(n), QVariant());
}

void Statement::Impl::bind(const Params& params)
{
    QList<bool> used(params.size(), false);
    for (int i = 0; i < names.size(); ++i) {
        qsizetype found = -1;
        for (qsizetype p = 0; p < params.size(); ++p) {
            if (params[p].name.compare(names[i], Qt::CaseInsensitive) == 0) {
                found = p;
                break;
            }
        }
        if (found < 0)
            throw Error(Error::Kind::Other, QStringLiteral("Erro no banco de dados: falta o valor de :%1.").arg(names[i]), sql);
        used[found] = true;
        bindValue(in.p->sqlvar[i], inSlots[static_cast<size_t>(i)], params[found].value);
    }
    for (qsizetype p = 0; p < params.size(); ++p) {
        if (!used[p])
            throw Error(Error::Kind::Other,
                        QStringLiteral("Erro no banco de dados: o comando não tem o parâmetro :%1.").arg(params[p].name), sql);
    }
}

namespace {

// NULL, and what stands for a missing date or time: an invalid QDate or
// QTime, a QDateTime without a valid date.
bool isNullValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return !v.toDate().isValid();
    case QMetaType::QTime:
        return !v.toTime().isValid();
    case QMetaType::QDateTime:
        return !v.toDateTime().date().isValid();
    default:
        return !v.isValid() || v.isNull() || v.typeId() == QMetaType::Nullptr;
    }
}

// The date of a QDate or QDateTime, as its fields say.
QDate dateOf(const QVariant& v)
{
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

// The time of a QTime or QDateTime, as its fields say; midnight for a QDate.
QTime timeOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    return v.typeId() == QMetaType::QTime ? v.toTime() : QTime(0, 0);
}

}  // namespace

void Statement::Impl::bindValue(XSQLVAR& var, Slot& slot, const QVariant& value)
{
    const int base = slot.column.type;
    const int scale = slot.column.scale;
    const int charset = slot.column.subtype & 0xff;
    var.sqlind = &slot.indicator;
    const auto put = [&](int type, const void* bytes, int size) {
        slot.data = QByteArray(static_cast<const char*>(bytes), size);
        var.sqltype = static_cast<short>(type | 1);
        var.sqllen = static_cast<short>(size);
        var.sqldata = slot.data.data();
        slot.indicator = 0;
    };
    const auto putText = [&](const QByteArray& bytes, int charset) {
        if (bytes.size() > std::numeric_limits<short>::max())
            throw Error(Error::Kind::Other, QStringLiteral("Erro no banco de dados: texto longo demais."), sql);
        put(SQL_TEXT, bytes.constData(), static_cast<int>(bytes.size()));
        var.sqlsubtype = static_cast<short>(charset);
    };
    const auto refused = [&](const char* why) -> Error {
        return Error(Error::Kind::Other,
                     QStringLiteral("Erro no banco de dados: %1 para :%2 (%3).")
                         .arg(QString::fromUtf8(why), names.value(static_cast<int>(&var - in.p->sqlvar)), value.toString()),
                     sql);
    };
    const auto bad = [&] { return refused("valor inválido"); };

    if (isNullValue(value)) {
        const int type = base == SQL_NULL ? SQL_TEXT : base;
        slot.data = QByteArray(std::max<int>(slot.column.length + 2, 8), '\0');
        var.sqldata = slot.data.data();
        var.sqltype = static_cast<short>(type | 1);
        var.sqlsubtype = slot.column.subtype;
        var.sqlscale = slot.column.scale;
        var.sqllen = base == SQL_NULL ? 0 : slot.column.length;
        slot.indicator = -1;
        return;
    }

    switch (base) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        const std::optional<Wide> units = scaledValue(value, scale);
        if (!units)
            throw bad();
        if (!fits(*units, base))
            throw refused("valor fora do limite da coluna");
        const qint64 scaled = static_cast<qint64>(*units);
        put(SQL_INT64, &scaled, sizeof scaled);
        var.sqlscale = static_cast<short>(scale);
        return;
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok)
            throw bad();
        put(SQL_DOUBLE, &v, sizeof v);
        return;
    }
    case SQL_TYPE_DATE:
        if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
            const ISC_DATE d = fromDate(dateOf(value));
            put(SQL_TYPE_DATE, &d, sizeof d);
        } else {
            putText(value.toString().toUtf8(), kNone);
        }
        return;
    case SQL_TYPE_TIME:
        if (value.typeId() == QMetaType::QTime || value.typeId() == QMetaType::QDateTime) {
            const ISC_TIME t = fromTime(timeOf(value));
            put(SQL_TYPE_TIME, &t, sizeof t);
        } else {
            putText(value.toString().toUtf8(), kNone);
        }
        return;
    case SQL_TIMESTAMP:
        if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
            ISC_TIMESTAMP ts{fromDate(dateOf(value)), fromTime(timeOf(value))};
            put(SQL_TIMESTAMP, &ts, sizeof ts);
        } else {
            putText(value.toString().toUtf8(), kNone);
        }
        return;
    case SQL_BOOLEAN: {
        const FB_BOOLEAN b = value.toBool() ? FB_TRUE : FB_FALSE;
        put(SQL_BOOLEAN, &b, sizeof b);
        return;
    }
    case SQL_BLOB: {
        // A text blob of CHARACTER SET NONE (its set is in the scale) is
        // not converted by the server.
        const bool none = slot.column.subtype == 1 && (slot.column.scale & 0xff) == kNone;
        const QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                 : none                                   ? cp1252::encode(value.toString())
                                                                          : value.toString().toUtf8();
        const ISC_QUAD id = writeBlob(bytes);
        put(SQL_BLOB, &id, sizeof id);
        return;
    }
    default: {  // text, and anything the server converts from text
        const bool textColumn = base == SQL_TEXT || base == SQL_VARYING;
        if (value.typeId() == QMetaType::QByteArray && textColumn && charset == kOctets) {
            putText(value.toByteArray(), kOctets);
            return;
        }
        const QString text = value.typeId() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate) : value.toString();
        if (textColumn && charset == kNone)
            putText(cp1252::encode(text), kNone);
        else
            putText(text.toUtf8(), kUtf8);
        return;
    }
    }
}

ISC_QUAD Statement::Impl::writeBlob(const QByteArray& bytes)
{
    ISC_STATUS_ARRAY status{};
    isc_db_handle dbh = db();
    isc_blob_handle blob = 0;
    ISC_QUAD id{};
    if (isc_create_blob2(status, &dbh, tr(), &blob, &id, 0, nullptr))
        failWith(status);
    for (qsizetype at = 0; at < bytes.size(); at += 32768) {
        const QByteArray part = bytes.mid(at, 32768);
        if (isc_put_segment(status, &blob, static_cast<unsigned short>(part.size()), part.constData())) {
            ISC_STATUS_ARRAY ignored{};
            isc_cancel_blob(ignored, &blob);
            failWith(status);
        }
    }
    if (isc_close_blob(status, &blob))
        failWith(status);
    return id;
}

QByteArray Statement::Impl::readBlob(const XSQLVAR& var) const
{
    ISC_STATUS_ARRAY status{};
    isc_db_handle dbh = db();
    isc_blob_handle blob = 0;
    ISC_QUAD id;
    std::memcpy(&id, var.sqldata, sizeof id);
    if (isc_open_blob2(status, &dbh, tr(), &blob, &id, 0, nullptr))
        failWith(status);
    QByteArray bytes;
    char buffer[32768];
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS rc = isc_get_segment(status, &blob, &got, sizeof buffer, buffer);
        if (rc != 0 && rc != isc_segment)
            break;
        bytes.append(buffer, got);
    }
    const bool broken = status[1] != 0 && status[1] != isc_segstr_eof && status[1] != isc_segment;
    ISC_STATUS_ARRAY closing{};
    isc_close_blob(closing, &blob);
    if (broken)
        failWith(status);
    return bytes;
}

QVariant Statement::Impl::readValue(const XSQLVAR& var) const
{
    if (*var.sqlind < 0)
        return QVariant();
    const int charset = var.sqlsubtype & 0xff;
    switch (var.sqltype & ~1) {
    case SQL_TEXT: {
        if (charset == kOctets)
            return QByteArray(var.sqldata, var.sqllen);
        QString text = decodeText(var.sqldata, var.sqllen, charset);
        if (charset == kUtf8)
            text.truncate(var.sqllen / 4);  // the blanks that pad bytes, not characters
        return text;
    }
    case SQL_VARYING: {
        const int size = static_cast<int>(isc_vax_integer(var.sqldata, 2));
        if (charset == kOctets)
            return QByteArray(var.sqldata + 2, size);
        return decodeText(var.sqldata + 2, size, charset);
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        const qint64 v = readInt(var);
        if (var.sqlscale < 0)
            return scaledText(v, var.sqlscale);
        if ((var.sqltype & ~1) == SQL_INT64)
            return QVariant::fromValue<qlonglong>(v);
        return QVariant(static_cast<int>(v));
    }
    case SQL_FLOAT: {
        float f;
        std::memcpy(&f, var.sqldata, sizeof f);
        return static_cast<double>(f);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double d;
        std::memcpy(&d, var.sqldata, sizeof d);
        return d;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, var.sqldata, sizeof d);
        return toDate(d);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, var.sqldata, sizeof t);
        return toTime(t);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, var.sqldata, sizeof ts);
        return toDateTime(toDate(ts.timestamp_date), toTime(ts.timestamp_time));
    }
    case SQL_BOOLEAN:
        return *reinterpret_cast<const FB_BOOLEAN*>(var.sqldata) != FB_FALSE;
    case SQL_BLOB: {
        const QByteArray bytes = readBlob(var);
        if (var.sqlsubtype != 1)
            return bytes;
        return (var.sqlscale & 0xff) == kNone ? cp1252::decode(bytes) : QString::fromUtf8(bytes);
    }
    default:
        return QVariant();
    }
}

void Statement::Impl::readRow()
{
    for (int i = 0; i < out.p->sqld; ++i)
        row.values_[static_cast<size_t>(i)] = readValue(out.p->sqlvar[i]);
    haveRow = true;
}

void Statement::Impl::closeCursor()
{
    if (!cursorOpen)
        return;
    ISC_STATUS_ARRAY status{};
    isc_dsql_free_statement(status, &handle, DSQL_close);
    cursorOpen = false;
}

Statement::Statement(Transaction& transaction, const QString& sql) : d(std::make_unique<Impl>())
{
    d->transaction = &transaction;
    d->sql = sql;
    if (!transaction.isActive())
        throw Error(Error::Kind::Other, QStringLiteral("Erro no banco de dados: transação encerrada."), sql);
    try {
        d->prepare();
    } catch (...) {
        ISC_STATUS_ARRAY status{};
        if (d->handle)
            isc_dsql_free_statement(status, &d->handle, DSQL_drop);
        throw;
    }
}

Statement::~Statement()
{
    if (!d || !d->handle)
        return;
    ISC_STATUS_ARRAY status{};
    isc_dsql_free_statement(status, &d->handle, DSQL_drop);
}

Statement::Statement(Statement&&) noexcept = default;
Statement& Statement::operator=(Statement&&) noexcept = default;

Statement& Statement::execute(const Params& params)
{
    d->closeCursor();
    d->pendingSingleton = false;
    d->haveRow = false;
    if (!d->transaction->isActive())
        throw Error(Error::Kind::Other, QStringLiteral("Erro no banco de dados: transação encerrada."), d->sql);
    d->bind(params);
    // A statement that waited for a row whose holder then committed failed
    // without an effect; the row is free now, so it runs again on the row as
    // committed, as a transaction that waits expects. Another program may
    // take the row first: the statement runs again after a short random
    // pause, for as long as the lock time-out, and only then the conflict is
    // reported (as a wait that ran out).
    const int timeout = d->transaction->options().lockTimeout;
    QElapsedTimer waiting;
    waiting.start();
    for (int run = 1;; ++run) {
        try {
            d->run();
            return *this;
        } catch (const Error& e) {
            if (!e.isLockConflict() || e.isLockTimeout() || timeout == 0)
                throw;
            if (waiting.elapsed() >= timeout * 1000LL)
                throw conflict(d->sql, true);
        }
        detail::pauseBeforeRetry(run);
    }
}

void Statement::Impl::run()
{
    QElapsedTimer started;
    started.start();
    ISC_STATUS_ARRAY status{};
    XSQLDA* input = names.isEmpty() ? nullptr : in.p;
    if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
        if (isc_dsql_execute(status, tr(), &handle, SQLDA_VERSION1, input))
            failWith(status, started.elapsed());
        cursorOpen = true;
    } else if (out.p->sqld > 0) {
        if (isc_dsql_execute2(status, tr(), &handle, SQLDA_VERSION1, input, out.p))
            failWith(status, started.elapsed());
        pendingSingleton = true;
    } else {
        if (isc_dsql_execute(status, tr(), &handle, SQLDA_VERSION1, input))
            failWith(status, started.elapsed());
    }
}

bool Statement::next()
{
    if (d->pendingSingleton) {
        d->pendingSingleton = false;
        d->readRow();
        return true;
    }
    d->haveRow = false;
    if (!d->cursorOpen)
        return false;
    // A select "with lock" takes each row's lock as it fetches it, and waits
    // there for a row another transaction holds: a wait that ran out is told
    // apart here as it is when a statement runs.
    QElapsedTimer fetching;
    fetching.start();
    ISC_STATUS_ARRAY status{};
    const ISC_STATUS rc = isc_dsql_fetch(status, &d->handle, SQLDA_VERSION1, d->out.p);
    if (rc == 100) {
        d->closeCursor();
        return false;
    }
    if (rc != 0 || failed(status)) {
        const qint64 waited = fetching.elapsed();
        d->closeCursor();
        d->failWith(status, waited);
    }
    d->readRow();
    return true;
}

const Row& Statement::row() const
{
    if (!d->haveRow)
        throw Error(Error::Kind::Other, QStringLiteral("Erro no banco de dados: nenhuma linha lida."), d->sql);
    return d->row;
}

qint64 Statement::rowsAffected() const
{
    const char items[] = {isc_info_sql_records};
    char buffer[64] = {};
    ISC_STATUS_ARRAY status{};
    if (isc_dsql_sql_info(status, &d->handle, sizeof items, items, sizeof buffer, buffer))
        d->failWith(status);
    if (buffer[0] != isc_info_sql_records)
        return 0;
    qint64 total = 0;
    const char* p = buffer + 3;
    while (*p != isc_info_end && p < buffer + sizeof buffer - 7) {
        const char item = *p++;
        const short len = static_cast<short>(isc_vax_integer(p, 2));
        p += 2;
        const qint64 count = isc_vax_integer(p, len);
        p += len;
        if (item == isc_info_req_insert_count || item == isc_info_req_update_count || item == isc_info_req_delete_count)
            total += count;
    }
    return total;
}

void Statement::close()
{
    d->closeCursor();
    d->pendingSingleton = false;
}

const QString& Statement::sql() const
{
    return d->sql;
}

// ---------------------------------------------------------------- scripts

namespace {

QString quoted(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

}  // namespace

void createDatabase(const QString& path, const QString& charset)
{
    static const QRegularExpression charsetName(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!charsetName.match(charset).hasMatch())
        throw Error(Error::Kind::Other, QStringLiteral("Conjunto de caracteres inválido: %1").arg(charset));
    const QByteArray sql = QStringLiteral("CREATE DATABASE %1 USER 'SYSDBA' PASSWORD %2 PAGE_SIZE 8192 DEFAULT CHARACTER SET %3")
                               .arg(quoted(path), quoted(settings::dbaPassword()), charset)
                               .toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), SQL_DIALECT_V6, nullptr))
        throw Error(Error::Kind::Connection,
                    QStringLiteral("Não foi possível criar o banco de dados %1: %2").arg(path, statusText(status)));
    isc_detach_database(status, &db);
}

QStringList splitScript(const QString& script)
{
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto finish = [&](const QString& body) {
        const QString s = body.trimmed();
        if (s.isEmpty())
            return;
        const QRegularExpressionMatch m = setTerm.match(s);
        if (m.hasMatch()) {
            terminator = m.captured(1);
            return;
        }
        if (s.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0
            || s.compare(QLatin1String("COMMIT WORK"), Qt::CaseInsensitive) == 0)
            return;
        statements << s;
    };

    qsizetype i = 0;
    const qsizetype n = script.size();
    while (i < n) {
        const QChar c = script[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {  // quoted text, '' inside
            qsizetype j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current += script.mid(i, j - i + 1);
            i = j + 1;
        } else if (script.mid(i, 2) == QLatin1String("--")) {
            while (i < n && script[i] != QLatin1Char('\n'))
                ++i;
        } else if (script.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (script.mid(i, terminator.size()) == terminator) {
            finish(current);
            current.clear();
            i += terminator.size();
        } else {
            current += c;
            ++i;
        }
    }
    finish(current);
    return statements;
}

void runScript(Attachment& attachment, const QString& script)
{
    for (const QString& statement : splitScript(script)) {
        try {
            Transaction t(attachment, kReadCommittedNoWait);
            t.exec(statement);
            t.commit();
        } catch (const Error& e) {
            throw Error(e.kind(), e.message(), statement);
        }
    }
}

void buildDatabase(const QString& path, const QString& scriptsDir)
{
    QFile::remove(path);
    createDatabase(path);
    Attachment db;
    db.open(path);
    const QDir dir(scriptsDir);
    for (const QString& file : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            throw Error(Error::Kind::Other, QStringLiteral("Não foi possível ler ") + f.fileName());
        try {
            runScript(db, QString::fromUtf8(f.readAll()));
        } catch (const Error& e) {
            throw Error(e.kind(), file + QStringLiteral(": ") + e.message(), e.statement());
        }
    }
}

}  // namespace firebird

}  // namespace platform

#include "TDtm04.h"

#include "dialogs.h"
#include "firebird.h"
#include "firebird_qt.h"
#include "inifile.h"
#include "winpath.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>
#include <stdexcept>

namespace {

const QString kDADOS = QStringLiteral("DADOS");

struct TransactionOf {
    const char* name;
    TDtm04::Database database;
};

const TransactionOf kTransactions[] = {
    {"TransVEXA", TDtm04::Database::DB_DAT},     {"TransUPDATE", TDtm04::Database::DB_DAT},
    {"TransRest", TDtm04::Database::DB_DAT},     {"Trans_EstINI", TDtm04::Database::DB_DAT},
    {"Transaction", TDtm04::Database::DB_SINT},  {"TransConfImp", TDtm04::Database::DB_SINT},
    {"TransResumoD", TDtm04::Database::DB_SINT}, {"TransAnalitico", TDtm04::Database::DB_SINT},
    {"TransRestVEXA", TDtm04::Database::DB_SINT}, {"TransFiscal", TDtm04::Database::DBFiscal},
};

QString nextPrefix()
{
    static std::atomic<int> count{0};
    return QStringLiteral("fiscalbay-%1/").arg(++count);
}

}  // namespace

QSqlQuery execSql(QSqlDatabase db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q(db);
    bool ok = q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    ok = ok && q.exec();
    if (!ok)
        throw EDatabaseError(QStringLiteral("Erro no banco de dados: %1\n%2").arg(q.lastError().text(), sql));
    return q;
}

void inTransaction(QSqlDatabase db, const std::function<void()>& work)
{
    if (!db.transaction())
        throw EDatabaseError(QStringLiteral("Erro no banco de dados: %1").arg(db.lastError().text()));
    try {
        work();
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        const QString reason = db.lastError().text();
        db.rollback();
        throw EDatabaseError(QStringLiteral("Erro no banco de dados: %1").arg(reason));
    }
}

std::optional<QString> sintegraDatabaseName(const QString& caminhoSintegra)
{
    if (caminhoSintegra.trimmed().isEmpty())
        return std::nullopt;
    if (!caminhoSintegra.startsWith(QLatin1String("127")))
        return caminhoSintegra;
    // "127.0.0.1:" and the file: the file must be on this machine.
    const QString file = caminhoSintegra.mid(10, 100).trimmed();
    if (file.isEmpty() || !QFileInfo::exists(winpath::toLocal(file)))
        return std::nullopt;
    return caminhoSintegra;
}

TDtm04::TDtm04() : prefix_(nextPrefix()) {}

TDtm04::~TDtm04()
{
    for (Database d : {Database::DB_DAT, Database::DB_SINT, Database::DBFiscal})
        disconnect(d);
}

void TDtm04::DataModuleCreate(const QStringList& arguments, Dialogs& dialogs)
{
    QString path = arguments.value(0);
    disconnect(Database::DB_DAT);
    disconnect(Database::DB_SINT);

    IniFile conf(winpath::confIni());
    if (!conf.writeString(kDADOS, QStringLiteral("Caminho_Sintegra"), QStringLiteral("DESATIVADO")))
        dialogs.warning(QStringLiteral("Não foi possível gravar o arquivo %1, VERIFIQUE!").arg(conf.path()));
    if (path.isEmpty())
        path = conf.readString(kDADOS, QStringLiteral("Caminho_Dados"));

    if (!connect(Database::DB_DAT, path).isEmpty()) {
        dialogs.information(QStringLiteral("Erro ao conectar no banco de dados VEXA.GDB,VERIFIQUE!"));
        return;
    }

    QString caminho;
    try {
        QSqlQuery empresa = execSql(transaction(QStringLiteral("TransVEXA")), QString::fromLatin1(dtm04sql::TQEmpresa));
        if (empresa.next())
            caminho = empresa.record().value(QStringLiteral("CAMINHO_SINTEGRA")).toString();
    } catch (const EDatabaseError& e) {
        dialogs.error(QString::fromStdString(e.what()));
        return;
    }
    const std::optional<QString> sintegra = sintegraDatabaseName(caminho);
    if (!sintegra)
        return;
    if (!connect(Database::DB_SINT, *sintegra).isEmpty())
        dialogs.information(QStringLiteral("Erro ao conectar no banco do SINTEGRA.GDB,VERIFIQUE!"));
}

QString TDtm04::databaseName(Database database) const
{
    return names_.value(database);
}

bool TDtm04::connected(Database database) const
{
    return QSqlDatabase::database(connectionName(defaultTransaction(database)), false).isOpen();
}

QString TDtm04::connect(Database database, const QString& name)
{
    disconnect(database);
    names_[database] = name;
    return firebird::open(connectionName(defaultTransaction(database)), name);
}

void TDtm04::disconnect(Database database)
{
    for (const TransactionOf& t : kTransactions) {
        const QString name = QString::fromLatin1(t.name);
        if (t.database == database && name != defaultTransaction(database) && clones_.removeAll(connectionName(name)))
            firebird::close(connectionName(name));
    }
    firebird::close(connectionName(defaultTransaction(database)));
}

QSqlDatabase TDtm04::transaction(const QString& name)
{
    const Database database = databaseOf(name);
    const QString main = connectionName(defaultTransaction(database));
    if (name == defaultTransaction(database) || !connected(database))
        return QSqlDatabase::database(main, false);
    const QString own = connectionName(name);
    if (!clones_.contains(own)) {
        QSqlDatabase clone = QSqlDatabase::cloneDatabase(main, own);
        clone.open();
        clones_ << own;
    }
    return QSqlDatabase::database(own, false);
}

QString TDtm04::connectionName(const QString& transaction) const
{
    return prefix_ + transaction;
}

TDtm04::Database TDtm04::databaseOf(const QString& transaction)
{
    for (const TransactionOf& t : kTransactions)
        if (transaction == QLatin1String(t.name))
            return t.database;
    throw std::logic_error("unknown transaction " + transaction.toStdString());
}

QString TDtm04::defaultTransaction(Database database)
{
    switch (database) {
    case Database::DB_DAT:
        return QStringLiteral("TransVEXA");
    case Database::DB_SINT:
        return QStringLiteral("Transaction");
    case Database::DBFiscal:
        break;
    }
    return QStringLiteral("TransFiscal");
}

#include "TDtm04.h"

#include "dialogs.h"
#include "inifile.h"
#include "winpath.h"

#include <QFileInfo>

#include <stdexcept>

namespace fiscalbay {

using namespace platform;

namespace {

const QString kDADOS = QStringLiteral("DADOS");

struct NamedTransaction {
    const char* name;
    TDtm04::Database database;
    firebird::TransactionOptions options;
};

// The module's transactions. Those VEXA's module names with read_committed,
// rec_version, nowait run so: a row another program holds makes the work
// fail at once with the lock-conflict message. The others keep the
// defaults of the original module, chosen here by what they do:
// - TransResumoD (daily reductions), Trans_EstINI (the inventory's rows):
//   they write beside a live ERP, so they wait a few seconds for a held row.
// - TransRest, TransRestVEXA: the restructure's DDL; it waits likewise.
// - TransAnalitico: only reads (the analytical sums and look-ups).
// TransTXT, the import of one terminal TXT file (written whole or not at
// all), is nowait like the form's own transaction: a row held elsewhere fails
// the file at once and leaves it to be imported again.
const NamedTransaction kTransactions[] = {
    {"TransVEXA", TDtm04::Database::DB_DAT, firebird::kReadCommittedNoWait},
    {"TransUPDATE", TDtm04::Database::DB_DAT, firebird::kReadCommittedNoWait},
    {"TransRest", TDtm04::Database::DB_DAT, firebird::kShortWrite},
    {"Trans_EstINI", TDtm04::Database::DB_DAT, firebird::kShortWrite},
    {"Transaction", TDtm04::Database::DB_SINT, firebird::kReadCommittedNoWait},
    {"TransConfImp", TDtm04::Database::DB_SINT, firebird::kReadCommittedNoWait},
    {"TransResumoD", TDtm04::Database::DB_SINT, firebird::kShortWrite},
    {"TransAnalitico", TDtm04::Database::DB_SINT, firebird::kReadCommittedNoWait},
    {"TransRestVEXA", TDtm04::Database::DB_SINT, firebird::kShortWrite},
    {"TransFiscal", TDtm04::Database::DBFiscal, firebird::kReadCommittedNoWait},
    {"TransTXT", TDtm04::Database::DB_TXT, firebird::kReadCommittedNoWait},
};

const NamedTransaction& transactionNamed(const QString& name)
{
    for (const NamedTransaction& t : kTransactions)
        if (name == QLatin1String(t.name))
            return t;
    throw std::logic_error("unknown transaction " + name.toStdString());
}

}  // namespace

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
        firebird::Transaction vexa = start(QStringLiteral("TransVEXA"));
        firebird::Statement empresa = vexa.exec(QString::fromLatin1(dtm04sql::TQEmpresa));
        if (empresa.next())
            caminho = empresa.value(QStringLiteral("CAMINHO_SINTEGRA")).toString();
        vexa.commit();
    } catch (const firebird::Error& e) {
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
    return attachment(database).isOpen();
}

QString TDtm04::connect(Database database, const QString& name)
{
    disconnect(database);
    names_[database] = name;
    try {
        attachment(database).open(name);
    } catch (const firebird::Error& e) {
        return e.message();
    }
    return QString();
}

void TDtm04::disconnect(Database database)
{
    attachment(database).close();
}

firebird::Transaction TDtm04::start(const QString& name)
{
    const NamedTransaction& t = transactionNamed(name);
    return firebird::Transaction(attachment(t.database), t.options);
}

firebird::Attachment& TDtm04::attachment(Database database)
{
    return const_cast<firebird::Attachment&>(std::as_const(*this).attachment(database));
}

const firebird::Attachment& TDtm04::attachment(Database database) const
{
    switch (database) {
    case Database::DB_DAT:
        return dat_;
    case Database::DB_SINT:
        return sint_;
    case Database::DB_TXT:
        return txt_;
    case Database::DBFiscal:
        break;
    }
    return fiscal_;
}

}  // namespace fiscalbay

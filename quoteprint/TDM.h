#pragma once
#include "firebird.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class Dialogs;
}

namespace quoteprint {

// What VEXA passed on the command line: the DAV number, then the database.
struct Arguments {
    QString davNumber;
    QString databasePath;
    bool hasDavNumber = false;
    bool hasDatabasePath = false;

    static Arguments parse(const QStringList& arguments);  // without the program name
};

// Where the DAV number and the database come from: the arguments first, then
// C:\Windows\CONF.INI (DADOS/Caminho_Dados and DAV/NDAV). The data module and
// the main form use the same answer, also when Caminho_Dados is empty.
struct DavSource {
    QString davNumber;
    QString databasePath;
};
DavSource resolveDavSource(const Arguments& arguments);

// The multi-company marker "multiemp.db" in VEXA's program folder.
bool isMultiCompanyInstallation();
QString multiCompanyMessage();

// The data module of quoteprint: the ERP connection DB_DAT, the main form's
// own connection DB_VEXA, the named transactions on them, the CONFTELA
// switches, the error log arquivo.log, the TAB_AUXILIAR routines and the
// progress marker that every error-log line carries.
class TDM : public QObject {
    Q_OBJECT
public:
    enum class Start { Ready, Exit, ConnectionFailed };

    // The named transactions; each has its connection and its parameters in
    // the data module's table, so no caller picks parameters itself.
    enum class Trans {
        Transaction,      // DB_DAT's default: switches, company, look-ups
        TransTQuery,      // the counter queries: TAB_AUXILIAR writes
        TransInsCampo,    // one DDL statement of the schema check
        TransactionVEXA,  // the main form's connection: the DAV print
    };

    explicit TDM(platform::Dialogs& dialogs, QObject* parent = nullptr);
    ~TDM() override;

    // Starts a named transaction. Raises firebird::Error when its connection
    // is closed or the database refuses.
    platform::firebird::Transaction start(Trans name);
    // Runs work in a named transaction that commits once; a lock conflict
    // runs the work again a few times before it is raised.
    template <class Work>
    auto run(Trans name, Work&& work);

    // The main form's own connection to the database; false when it could
    // not be opened (the form tells the user).
    bool connectVexa(const QString& databaseName);
    void disconnectVexa() { DB_VEXA.close(); }

    // The data module's creation: arguments, multi-company guard, CONF.INI
    // keys, connection, display formats, version and schema check.
    Start create(const QStringList& arguments, const QString& executablePath);

    const Arguments& arguments() const { return arguments_; }
    const QString& databasePath() const { return databasePath_; }
    // CONF.INI values kept in memory (section/key -> value as kept).
    QString iniValue(const QString& section, const QString& key) const;

    QString marker() const { return marker_; }
    void setMarker(const QString& marker);

    // STATUS of the CONFTELA row of the switch; empty when missing or unreadable.
    QString VerParamConfTela(const QString& sigla);
    bool switchOn(const QString& sigla) { return VerParamConfTela(sigla) == QLatin1String("SIM"); }

    // Appends one line to arquivo.log beside the executable.
    void LogError(const QString& message);

    // "ADICIONAR" stores value under the title; "BUSCAR" returns the stored
    // value (today's date when empty).
    QString Verif_TabAuxiliar(const QString& titulo, const QString& descricao, const QString& status,
                              const QString& valor);
    // The stored value of the title, "0" when missing or empty.
    QString Verif_Versao(const QString& titulo);
    bool AtualizaVersao(const QString& version);
    // Runs one DDL statement in its own transaction; the error text, empty on success.
    QString Inserir_Campo(const QString& statement);
    int ddlCount() const { return ddlCount_; }

    // Display formats of the product query's fields, from EMPRESA.
    void mascaras();
    QMap<QString, QString> displayFormats() const { return displayFormats_; }
    // The company row (TBEmpresa) read by mascaras; no columns when it
    // could not be read.
    const platform::firebird::Row& company() const { return company_; }

    int executableVersion() const { return executableVersion_; }

    // The schema check run at the end of creation.
    void restructure();

signals:
    void markerChanged(const QString& marker);

private:
    static const platform::firebird::TransactionOptions& optionsOf(Trans name);
    platform::firebird::Attachment& attachmentOf(Trans name);
    // The first row of a read in the default transaction; nothing when there
    // is none. Raises firebird::Error.
    std::optional<platform::firebird::Row> firstRow(const QString& sql, const platform::firebird::Params& params = {});
    // VAL_RETORNO of the title ("" when missing); nothing when the read failed
    // (the error is logged).
    std::optional<QString> storedValue(const QString& titulo);
    bool columnExists(const QString& table, const QString& column);
    void readConfIni();
    QString companyQuery();

    platform::firebird::Attachment DB_DAT;
    // The main form's connection has an attachment of its own, as VEXA's
    // form has a connection of its own: it is opened when the form shows and
    // a failure there is the form's to report.
    platform::firebird::Attachment DB_VEXA;
    platform::Dialogs& dialogs_;
    Arguments arguments_;
    QString databasePath_;
    QMap<QString, QString> ini_;
    QString marker_;
    QMap<QString, QString> displayFormats_;
    platform::firebird::Row company_;
    int executableVersion_ = 0;
    int ddlCount_ = 0;
};

template <class Work>
auto TDM::run(Trans name, Work&& work)
{
    constexpr int kTries = 3;
    return platform::firebird::runShort(attachmentOf(name), optionsOf(name), kTries, std::forward<Work>(work));
}

}  // namespace quoteprint

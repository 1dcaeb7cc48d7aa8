#pragma once
#include <QMap>
#include <QObject>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

class Dialogs;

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

// The data module of quoteprint: the ERP connection DB_DAT, the CONFTELA
// switches, the error log arquivo.log, the TAB_AUXILIAR routines and the
// progress marker that every error-log line carries.
class TDM : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kConnection = "DB_DAT";

    enum class Start { Ready, Exit, ConnectionFailed };

    explicit TDM(Dialogs& dialogs, QObject* parent = nullptr);
    ~TDM() override;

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
    // The company row (TBEmpresa) read by mascaras.
    const QSqlRecord& company() const { return company_; }

    int executableVersion() const { return executableVersion_; }

    // The schema check run at the end of creation.
    void restructure();

signals:
    void markerChanged(const QString& marker);

private:
    void readConfIni();
    QString companyQuery();

    Dialogs& dialogs_;
    Arguments arguments_;
    QString databasePath_;
    QMap<QString, QString> ini_;
    QString marker_;
    QMap<QString, QString> displayFormats_;
    QSqlRecord company_;
    int executableVersion_ = 0;
    int ddlCount_ = 0;
};

#include "TDM.h"

#include "cp1252.h"
#include "cps.h"
#include "dialogs.h"
#include "inifile.h"
#include "logfile.h"
#include "winpath.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace quoteprint {

using namespace platform;
using namespace shared;

namespace {

const QString kVersionTitle = QStringLiteral("VERSAO_QUOTEPRINT");
constexpr int kSchemaVersion = 1032;

// A CONF.INI key the data module reads at creation. The default is written
// back when the key reads empty; keep3 keeps only the first three characters.
struct IniKey {
    const char* section;
    const char* key;
    std::function<QString(const QString& databasePath)> fallback;
    bool keep3 = false;
};

std::function<QString(const QString&)> fixed(const char* value)
{
    return [value](const QString&) { return QString::fromUtf8(value); };
}

// In the order they are read and written.
const std::vector<IniKey>& iniKeys()
{
    static const std::vector<IniKey> keys = {
        {"DADOS", "Caminho_Impressora", nullptr},
        {"DADOS", "CAMINHO_DAV_ZELVOR", [](const QString& databasePath) { return databasePath; }},
        {"DADOS", "CAMINHOCAIXA", fixed("0.0.0.0:\\CAMINHO\\DADOS\\VEXA.GDB")},
        {"PREVENDA", "IMP_COLUNA_DESCONTO", fixed("NAO")},
        {"PREVENDA", "CAMINHOPREVENDA", fixed("C:\\VEXA PDV\\DADOS\\")},
        {"PREVENDA", "TRAVAR_DAVOP_3", fixed("NAO"), true},
        {"PREVENDA", "PesqCLienteOrcamen", fixed("NAO")},
        {"PREVENDA", "Imp_e_EnviarECF", fixed("SIM")},
        {"PREVENDA", "RESTANTE", fixed("SIM"), true},
        {"PREVENDA", "OBS", fixed("NAO"), true},
        {"PREVENDA", "INDICEDESC", fixed("0,05")},
        {"PREVENDA", "PARCELAS", fixed("NAO"), true},
        {"PREVENDA", "TRAVARCLIBLOQ", fixed("NAO"), true},
        {"PREVENDA", "Verif_Estoque", fixed("NAO"), true},
        {"PREVENDA", "Verif_Estoque_MEDIO", fixed("NAO"), true},
        {"OUTROS", "Restante_data_Dia", nullptr},
        {"OUTROS", "Caminho_Atualizacao", nullptr},
        {"ATUALIZACAO", "VERSAO", nullptr},
        {"ATUALIZACAO", "TAMANHO", nullptr},
        {"OUTROS", "USAR_DATALANC", fixed("NAO"), true},
        {"CAIXA", "TipoCaixa", fixed("NFCE")},
        {"CAIXA", "ProdCommicao", nullptr},
    };
    return keys;
}

QString iniId(const QString& section, const QString& key) { return section.toUpper() + QLatin1Char('/') + key.toUpper(); }

// The named transactions of the data module: their connection and parameters.
struct NamedTransaction {
    TDM::Trans name;
    bool onVexa;  // on the main form's connection DB_VEXA, else on DB_DAT
    firebird::TransactionOptions options;
};

const NamedTransaction kTransactions[] = {
    // DB_DAT's default transaction: read committed, record versions, no wait.
    {TDM::Trans::Transaction, false, firebird::kReadCommittedNoWait},
    // VEXA names no parameters for these two. Both write beside a live ERP
    // (the TAB_AUXILIAR rows, a column of MOV), so they wait a few seconds
    // for what another program holds instead of failing at once.
    {TDM::Trans::TransTQuery, false, firebird::kShortWrite},
    {TDM::Trans::TransInsCampo, false, firebird::kShortWrite},
    // The main form's transaction has the same parameters as DB_DAT's.
    {TDM::Trans::TransactionVEXA, true, firebird::kReadCommittedNoWait},
};

const NamedTransaction& entryOf(TDM::Trans name)
{
    return *std::find_if(std::begin(kTransactions), std::end(kTransactions),
                         [name](const NamedTransaction& t) { return t.name == name; });
}

// The text an error leaves in arquivo.log: the message and the statement.
QString logText(const firebird::Error& e) { return QString::fromUtf8(e.what()); }

// A count of decimal places as EMPRESA holds it: a SMALLINT in VEXA, read
// through its number so that a NUMERIC ("2.0000") or text column reads the
// same. NULL, empty or a missing column is 0; anything but a count from 0 to
// 18 is none (-1).
int decimalPlaces(const QVariant& value)
{
    const double number = value.toDouble();
    return number >= 0 && number <= 18 && number == static_cast<int>(number) ? static_cast<int>(number) : -1;
}

QString formatForDecimals(int decimals, const QString& current)
{
    switch (decimals) {
    case 0:
    case 2:
        return QStringLiteral("##0.00");
    case 3:
        return QStringLiteral("##0.000");
    case 4:
        return QStringLiteral("##0.0000");
    default:
        return current;
    }
}

}  // namespace

Arguments Arguments::parse(const QStringList& arguments)
{
    Arguments result;
    result.hasDavNumber = arguments.size() >= 1;
    result.hasDatabasePath = arguments.size() >= 2;
    if (result.hasDavNumber)
        result.davNumber = arguments.at(0);
    if (result.hasDatabasePath)
        result.databasePath = arguments.at(1);
    return result;
}

DavSource resolveDavSource(const Arguments& arguments)
{
    const IniFile conf(winpath::confIni());
    DavSource source;
    source.databasePath = arguments.hasDatabasePath
                              ? arguments.databasePath
                              : conf.readString(QStringLiteral("DADOS"), QStringLiteral("Caminho_Dados"));
    source.davNumber = arguments.hasDavNumber ? arguments.davNumber
                                              : conf.readString(QStringLiteral("DAV"), QStringLiteral("NDAV"));
    return source;
}

bool isMultiCompanyInstallation()
{
    return QFileInfo::exists(winpath::toLocal(QStringLiteral("C:\\Program Files\\VEXA\\multiemp.db")));
}

QString multiCompanyMessage()
{
    return QStringLiteral("Multiempresa habilitado!\n\nExecute o quoteprint dentro do VEXA!");
}

TDM::TDM(Dialogs& dialogs, QObject* parent) : QObject(parent), dialogs_(dialogs) {}

TDM::~TDM() = default;

const firebird::TransactionOptions& TDM::optionsOf(Trans name) { return entryOf(name).options; }

firebird::Attachment& TDM::attachmentOf(Trans name) { return entryOf(name).onVexa ? DB_VEXA : DB_DAT; }

firebird::Transaction TDM::start(Trans name) { return firebird::Transaction(attachmentOf(name), optionsOf(name)); }

bool TDM::connectVexa(const QString& databaseName)
{
    try {
        DB_VEXA.open(databaseName);
        return true;
    } catch (const firebird::Error&) {
        return false;  // the form shows its connection message
    }
}

std::optional<firebird::Row> TDM::firstRow(const QString& sql, const firebird::Params& params)
{
    firebird::Transaction transaction = start(Trans::Transaction);
    firebird::Statement statement = transaction.exec(sql, params);
    if (!statement.next())
        return std::nullopt;
    return statement.row();
}

TDM::Start TDM::create(const QStringList& arguments, const QString& executablePath)
{
    arguments_ = Arguments::parse(arguments);
    if (isMultiCompanyInstallation() && !arguments_.hasDatabasePath) {
        dialogs_.warning(multiCompanyMessage());
        return Start::Exit;
    }
    databasePath_ = resolveDavSource(arguments_).databasePath;
    readConfIni();

    try {
        DB_DAT.open(databasePath_);
    } catch (const firebird::Error&) {
        dialogs_.error(QStringLiteral("Erro de conexão BD: ") + databasePath_ + QStringLiteral(", VERIFIQUE!"));
        return Start::ConnectionFailed;
    }
    mascaras();
    executableVersion_ = GetVersionApp(executablePath).toInt();
    restructure();
    return Start::Ready;
}

void TDM::readConfIni()
{
    IniFile conf(winpath::confIni());
    const QString caminhoDados = conf.readString(QStringLiteral("DADOS"), QStringLiteral("Caminho_Dados"));
    ini_.insert(iniId(QStringLiteral("DADOS"), QStringLiteral("Caminho_Dados")), caminhoDados);
    if (caminhoDados.isEmpty())
        return;
    for (const IniKey& key : iniKeys()) {
        const QString section = QString::fromLatin1(key.section);
        const QString name = QString::fromLatin1(key.key);
        QString value = conf.readString(section, name);
        if (value.isEmpty() && key.fallback) {
            conf.writeString(section, name, key.fallback(databasePath_));
            value = conf.readString(section, name);
        }
        ini_.insert(iniId(section, name), key.keep3 ? value.left(3) : value);
    }
}

QString TDM::iniValue(const QString& section, const QString& key) const
{
    return ini_.value(iniId(section, key));
}

void TDM::setMarker(const QString& marker)
{
    marker_ = marker;
    emit markerChanged(marker_);
}

QString TDM::VerParamConfTela(const QString& sigla)
{
    try {
        const std::optional<firebird::Row> row =
            firstRow(QStringLiteral("Select STATUS from conftela where sigla = :SIGLA"), {{QStringLiteral("SIGLA"), sigla}});
        return row ? row->value(0).toString() : QString();
    } catch (const firebird::Error& e) {
        LogError(logText(e));
        return {};
    }
}

void TDM::LogError(const QString& message)
{
    if (marker_.trimmed().isEmpty())
        setMarker(QStringLiteral("quoteprint"));
    const QDateTime now = QDateTime::currentDateTime();
    const QString line = QStringLiteral("ERRO: ") + marker_ + QLatin1Char('-') + message + QStringLiteral(" Dia: ")
                         + now.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" Hora: ")
                         + now.toString(QStringLiteral("HH:mm")) + QStringLiteral(" quoteprint");
    appendToLog(winpath::inAppDir(QStringLiteral("arquivo.log")), line + QStringLiteral("\r\n"));
}

std::optional<QString> TDM::storedValue(const QString& titulo)
{
    try {
        const std::optional<firebird::Row> row =
            firstRow(QStringLiteral("select VAL_RETORNO from TAB_AUXILIAR where titulo = :TITULO"),
                     {{QStringLiteral("TITULO"), titulo}});
        return row ? row->value(0).toString() : QString();
    } catch (const firebird::Error& e) {
        LogError(logText(e));
        return std::nullopt;
    }
}

QString TDM::Verif_TabAuxiliar(const QString& titulo, const QString& descricao, const QString& status,
                               const QString& valor)
{
    if (status == QLatin1String("BUSCAR")) {
        const std::optional<QString> value = storedValue(titulo);
        if (!value)
            return {};
        return value->isEmpty() ? QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) : *value;
    }
    if (status != QLatin1String("ADICIONAR"))
        return {};

    try {
        run(Trans::TransTQuery, [&](firebird::Transaction& transaction) {
            firebird::Statement last = transaction.exec(QStringLiteral("select max(nreg) as vNreg from TAB_AUXILIAR"));
            // max() reads NULL on an empty table: the first NREG is then 1.
            const int nextNreg = last.next() ? last.value(0).toInt() + 1 : 1;
            const firebird::Param title{QStringLiteral("TITULO"), titulo};
            const firebird::Param value{QStringLiteral("VAL_RETORNO"), valor};
            const bool exists =
                transaction.exec(QStringLiteral("select * from TAB_AUXILIAR where titulo = :TITULO"), {title}).next();
            if (exists)
                transaction.exec(QStringLiteral("update TAB_AUXILIAR set VAL_RETORNO=:VAL_RETORNO WHERE TITULO = :TITULO"),
                                 {value, title});
            else
                transaction.exec(QStringLiteral("insert into TAB_AUXILIAR(NREG,TITULO,DESCRICAO,VAL_RETORNO,STATUS) "
                                                "values (:NREG,:TITULO, :DESCRICAO,:VAL_RETORNO,:STATUS)"),
                                 {{QStringLiteral("NREG"), nextNreg},
                                  title,
                                  {QStringLiteral("DESCRICAO"), descricao},
                                  value,
                                  {QStringLiteral("STATUS"), status}});
        });
        return valor;
    } catch (const firebird::Error& e) {
        LogError(logText(e));
        dialogs_.error(QStringLiteral("Erro ao gravar ") + titulo + QStringLiteral(": ") + e.message());
        return {};
    }
}

QString TDM::Verif_Versao(const QString& titulo)
{
    const QString value = storedValue(titulo).value_or(QString());
    return value.isEmpty() ? QStringLiteral("0") : value;
}

bool TDM::AtualizaVersao(const QString& version)
{
    const QString digits = SomenteNumeros(version);
    return !Verif_TabAuxiliar(kVersionTitle, QStringLiteral("VERSAO DO VEXA"), QStringLiteral("ADICIONAR"), digits)
                .isEmpty();
}

QString TDM::Inserir_Campo(const QString& statement)
{
    ++ddlCount_;
    try {
        firebird::Transaction transaction = start(Trans::TransInsCampo);
        transaction.exec(statement);
        transaction.commit();
        return {};
    } catch (const firebird::Error& e) {
        return logText(e);
    }
}

bool TDM::columnExists(const QString& table, const QString& column)
{
    try {
        return firstRow(QStringLiteral("select 1 from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :TABELA and "
                                       "RDB$FIELD_NAME = :CAMPO"),
                        {{QStringLiteral("TABELA"), table}, {QStringLiteral("CAMPO"), column}})
            .has_value();
    } catch (const firebird::Error& e) {
        LogError(logText(e));
        return false;
    }
}

void TDM::restructure()
{
    const QString stored = Verif_Versao(kVersionTitle);
    const QString storedDigits = SomenteNumeros(stored);
    if (storedDigits.isEmpty()) {
        dialogs_.error(QStringLiteral("Versão gravada em TAB_AUXILIAR (") + kVersionTitle
                       + QStringLiteral(") inválida: ") + stored + QStringLiteral(", VERIFIQUE!"));
        return;
    }
    const int storedVersion = storedDigits.toInt();
    if (storedVersion >= executableVersion_ || storedVersion >= kSchemaVersion)
        return;
    const QString failure = Inserir_Campo(QStringLiteral("ALTER TABLE MOV ADD DTHS_ABERTURA TIMESTAMP"));
    if (failure.isEmpty() || columnExists(QStringLiteral("MOV"), QStringLiteral("DTHS_ABERTURA")))
        AtualizaVersao(QString::number(kSchemaVersion));
    else
        LogError(failure);
}

QString TDM::companyQuery()
{
    return switchOn(QStringLiteral("DAV_NOME_FANTASIA")) ? QStringLiteral("select (nomefantasia)nome, e.* from empresa e")
                                                         : QStringLiteral("select * from empresa");
}

void TDM::mascaras()
{
    try {
        const std::optional<firebird::Row> row = firstRow(companyQuery());
        if (!row) {
            LogError(QStringLiteral("EMPRESA sem registro"));
            return;
        }
        company_ = *row;
    } catch (const firebird::Error& e) {
        LogError(logText(e));
        return;
    }
    const auto apply = [this](const char* column, std::initializer_list<const char*> fields) {
        const QString name = QString::fromLatin1(column);
        const int decimals = decimalPlaces(company_.contains(name) ? company_.value(name) : QVariant());
        for (const char* field : fields) {
            const QString fieldName = QString::fromLatin1(field);
            displayFormats_.insert(fieldName, formatForDecimals(decimals, displayFormats_.value(fieldName)));
        }
    };
    apply("CASAS_DEC_ESTMEDIO", {"ESTMEDIO"});
    apply("CASAS_DEC_EST1", {"EST1"});
    apply("CASAS_DEC_PCUSTO", {"PCUSTO"});
    apply("QTDECASASDECIMAIS", {"PVENDA"});
    apply("CASAS_DEC_PESOBRUTO", {"PESOBRUTO", "PESO"});
}

}  // namespace quoteprint

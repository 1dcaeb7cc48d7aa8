#include "udm.h"

#include "cps.h"
#include "dialogs.h"
#include "firebird.h"
#include "firebird_qt.h"
#include "inifile.h"
#include "cp1252.h"
#include "winpath.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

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

QSqlDatabase dbDat() { return QSqlDatabase::database(QString::fromLatin1(TDM::kConnection), false); }

// Runs a statement with bound values; the error text, empty on success.
QString exec(QSqlQuery& query, const QString& sql, const QVariantList& values = {})
{
    if (!query.prepare(sql))
        return query.lastError().text();
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec() ? QString() : query.lastError().text();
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

bool columnExists(const QString& table, const QString& column)
{
    QSqlQuery query(dbDat());
    return exec(query,
                QStringLiteral("select 1 from RDB$RELATION_FIELDS where RDB$RELATION_NAME = ? and "
                               "RDB$FIELD_NAME = ?"),
                {table, column})
               .isEmpty()
           && query.next();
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

TDM::~TDM() { firebird::close(QString::fromLatin1(kConnection)); }

TDM::Start TDM::create(const QStringList& arguments, const QString& executablePath)
{
    arguments_ = Arguments::parse(arguments);
    if (isMultiCompanyInstallation() && !arguments_.hasDatabasePath) {
        dialogs_.warning(multiCompanyMessage());
        return Start::Exit;
    }
    databasePath_ = resolveDavSource(arguments_).databasePath;
    readConfIni();

    const QString failure = firebird::open(QString::fromLatin1(kConnection), databasePath_);
    if (!failure.isEmpty()) {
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
    QSqlQuery query(dbDat());
    const QString failure = exec(query, QStringLiteral("Select STATUS from conftela where sigla = ?"), {sigla});
    if (!failure.isEmpty()) {
        LogError(failure);
        return {};
    }
    return query.next() ? query.value(0).toString() : QString();
}

void TDM::LogError(const QString& message)
{
    if (marker_.trimmed().isEmpty())
        setMarker(QStringLiteral("quoteprint"));
    const QDateTime now = QDateTime::currentDateTime();
    const QString line = QStringLiteral("ERRO: ") + marker_ + QLatin1Char('-') + message + QStringLiteral(" Dia: ")
                         + now.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" Hora: ")
                         + now.toString(QStringLiteral("HH:mm")) + QStringLiteral(" quoteprint");
    QFile log(winpath::inAppDir(QStringLiteral("arquivo.log")));
    if (log.open(QIODevice::Append))
        log.write(cp1252::encode(line + QStringLiteral("\r\n")));
}

QString TDM::Verif_TabAuxiliar(const QString& titulo, const QString& descricao, const QString& status,
                               const QString& valor)
{
    QSqlDatabase db = dbDat();
    QSqlQuery query(db);
    if (status == QLatin1String("BUSCAR")) {
        const QString failure =
            exec(query, QStringLiteral("select VAL_RETORNO from TAB_AUXILIAR where titulo = ?"), {titulo});
        if (!failure.isEmpty()) {
            LogError(failure);
            return {};
        }
        const QString value = query.next() ? query.value(0).toString() : QString();
        return value.isEmpty() ? QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) : value;
    }
    if (status != QLatin1String("ADICIONAR"))
        return {};

    db.transaction();
    QString failure = exec(query, QStringLiteral("select max(nreg) as vNreg from TAB_AUXILIAR"));
    const int nextNreg = failure.isEmpty() && query.next() ? query.value(0).toInt() + 1 : 1;
    bool exists = false;
    if (failure.isEmpty()) {
        failure = exec(query, QStringLiteral("select * from TAB_AUXILIAR where titulo = ?"), {titulo});
        exists = failure.isEmpty() && query.next();
    }
    if (failure.isEmpty())
        failure = exists ? exec(query, QStringLiteral("update TAB_AUXILIAR set VAL_RETORNO = ? WHERE TITULO = ?"),
                                {valor, titulo})
                         : exec(query,
                                QStringLiteral("insert into TAB_AUXILIAR(NREG,TITULO,DESCRICAO,VAL_RETORNO,STATUS) "
                                               "values (?, ?, ?, ?, ?)"),
                                {nextNreg, titulo, descricao, valor, status});
    query.finish();
    if (failure.isEmpty() && db.commit())
        return valor;
    if (failure.isEmpty())
        failure = db.lastError().text();
    db.rollback();
    LogError(failure);
    dialogs_.error(QStringLiteral("Erro ao gravar ") + titulo + QStringLiteral(": ") + failure);
    return {};
}

QString TDM::Verif_Versao(const QString& titulo)
{
    QSqlQuery query(dbDat());
    const QString failure =
        exec(query, QStringLiteral("select VAL_RETORNO from TAB_AUXILIAR where titulo = ?"), {titulo});
    if (!failure.isEmpty()) {
        LogError(failure);
        return QStringLiteral("0");
    }
    const QString value = query.next() ? query.value(0).toString() : QString();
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
    QSqlDatabase db = dbDat();
    db.transaction();
    QSqlQuery query(db);
    QString failure = query.exec(statement) ? QString() : query.lastError().text();
    query.finish();
    if (failure.isEmpty() && !db.commit())
        failure = db.lastError().text();
    if (!failure.isEmpty())
        db.rollback();
    return failure;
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
    QSqlQuery query(dbDat());
    const QString failure = exec(query, companyQuery());
    if (!failure.isEmpty() || !query.next()) {
        LogError(failure.isEmpty() ? QStringLiteral("EMPRESA sem registro") : failure);
        return;
    }
    company_ = query.record();
    const auto apply = [this](const char* column, std::initializer_list<const char*> fields) {
        const int decimals = company_.value(QString::fromLatin1(column)).toInt();
        for (const char* field : fields) {
            const QString name = QString::fromLatin1(field);
            displayFormats_.insert(name, formatForDecimals(decimals, displayFormats_.value(name)));
        }
    };
    apply("CASAS_DEC_ESTMEDIO", {"ESTMEDIO"});
    apply("CASAS_DEC_EST1", {"EST1"});
    apply("CASAS_DEC_PCUSTO", {"PCUSTO"});
    apply("QTDECASASDECIMAIS", {"PVENDA"});
    apply("CASAS_DEC_PESOBRUTO", {"PESOBRUTO", "PESO"});
}

#include "TDMWeb.h"

#include "TDMLocal.h"
#include "dialogs.h"
#include "settings.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <utility>

namespace storelink {

using namespace platform;

BancoWeb BancoDaLoja(const Loja& loja)
{
    BancoWeb b;
    b.host = loja.host.trimmed();
    bool ok = false;
    const int porta = settings::value(QStringLiteral("storelink"), QStringLiteral("PortaMySql")).trimmed().toInt(&ok);
    b.porta = ok && porta > 0 ? porta : 3306;
    b.banco = loja.dbase;
    b.usuario = loja.usuario;
    b.senha = loja.senha;
    b.loja = QString::number(loja.codEmpresa) + QLatin1Char('-') + loja.nome.trimmed();
    const int espera = settings::value(QStringLiteral("storelink"), QStringLiteral("EsperaMySql")).trimmed().toInt(&ok);
    b.esperaS = ok && espera > 0 ? espera : 30;
    return b;
}

namespace {

QString textoErro(const QSqlError& e)
{
    const QString texto = e.text().trimmed();
    return texto.isEmpty() ? QStringLiteral("erro desconhecido do banco da loja") : texto;
}

// The client's codes for a connection that is gone: the read or write
// time-out ran out, or the server (or the network) dropped it. CR_SERVER_LOST
// and CR_SERVER_GONE_ERROR; which of the two says nothing of the cause.
bool conexaoPerdida(const QSqlError& e)
{
    const QString codigo = e.nativeErrorCode();
    return codigo == QLatin1String("2013") || codigo == QLatin1String("2006");
}

// The server's own codes for a statement it gave up waiting for: a row
// another session held past the server's lock wait (1205,
// ER_LOCK_WAIT_TIMEOUT), or the statement past the server's time limit
// (MariaDB's max_statement_time, 1969; MySQL's max_execution_time, 3024).
// The connection stays, but the store did not answer.
bool servidorDesistiu(const QSqlError& e)
{
    const QString codigo = e.nativeErrorCode();
    return codigo == QLatin1String("1205") || codigo == QLatin1String("1969") || codigo == QLatin1String("3024");
}

// The longest wait for a server to take a connection and greet it.
int esperaConexaoS(const BancoWeb& banco)
{
    return std::min(10, banco.esperaS);
}

// A connection to the store's database under that name, opened with the
// waits of BancoWeb; false when it did not open (the reason in lastError()).
QSqlDatabase abre(const QString& nome, const BancoWeb& banco)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome);
    if (!db.isValid())
        throw ErroWeb(QStringLiteral("o acesso a bancos MySQL (QMYSQL) não está instalado"));
    db.setHostName(banco.host);
    db.setPort(banco.porta);
    db.setDatabaseName(banco.banco);
    db.setUserName(banco.usuario);
    db.setPassword(banco.senha);
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%2")
                             .arg(esperaConexaoS(banco))
                             .arg(banco.esperaS));
    db.open();
    return db;
}

}  // namespace

TDMWeb::Sessao TDMWeb::sessaoNoServidor(QSqlDatabase db, qint64 id)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Not prepared: MySQL prepares no SHOW STATUS.
    if (!q.exec(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Uptime'")) || !q.next())
        return {};
    const qint64 inicio = QDeadlineTimer::current().deadline() - q.value(1).toLongLong() * 1000;
    if (!q.prepare(QStringLiteral("select ID, USER, HOST from information_schema.PROCESSLIST where ID = :ID")))
        return {};
    q.bindValue(QStringLiteral(":ID"), id);
    if (!q.exec() || !q.next())
        return {};
    return {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), inicio};
}

// The client has given the statement up, the server has not: it would still
// run once the server comes to it (a lock freed, a slow disk), after the
// user was told it failed. The session is ended from a connection of its own,
// which rolls its transaction back, but only while it is still this
// connection's: the same server start (a restarted server gives its ids out
// again, to the shop's own site or another station) and the same user and
// host (with its port) in the process list. A server that cannot be reached
// for this has nothing running either.
void TDMWeb::encerraSessao()
{
    const Sessao sessao = std::exchange(sessao_, Sessao{});
    if (sessao.id <= 0)
        return;
    const QString nome = nome_ + QStringLiteral("-encerra");
    {
        QSqlDatabase db = abre(nome, banco_);
        const Sessao agora = db.isOpen() ? sessaoNoServidor(db, sessao.id) : Sessao{};
        // The server's uptime has whole seconds, read at two moments.
        const bool mesmoInicio = std::abs(agora.inicioServidorMs - sessao.inicioServidorMs) <= 2000;
        if (agora.id == sessao.id && mesmoInicio && agora.usuario == sessao.usuario && agora.host == sessao.host) {
            QSqlQuery kill(db);
            if (kill.prepare(QStringLiteral("KILL :ID"))) {
                kill.bindValue(QStringLiteral(":ID"), sessao.id);
                kill.exec();
            }
        }
    }
    QSqlDatabase::removeDatabase(nome);
}

ErroWeb TDMWeb::erro(const QSqlError& e, qint64 esperouMs, int esperaS)
{
    if (servidorDesistiu(e))
        return ErroWeb(QStringLiteral("O servidor da loja %1 (%2) desistiu de esperar e a operação foi interrompida: %3")
                           .arg(banco_.loja, banco_.host, textoErro(e)),
                       true);
    if (!conexaoPerdida(e))
        return ErroWeb(textoErro(e));
    perdida_ = true;
    if (esperouMs >= qint64(esperaS) * 1000) {
        encerraSessao();
        return ErroWeb(QStringLiteral("O servidor da loja %1 (%2) não respondeu em %3 segundos e a operação foi interrompida: %4")
                           .arg(banco_.loja, banco_.host)
                           .arg(esperaS)
                           .arg(textoErro(e)),
                       true);
    }
    sessao_ = {};  // the server ended it
    return ErroWeb(QStringLiteral("A conexão com o servidor da loja %1 (%2) caiu e a operação foi interrompida: %3")
                       .arg(banco_.loja, banco_.host, textoErro(e)));
}

TDMWeb::TDMWeb()
{
    static std::atomic<int> contador{0};
    nome_ = QStringLiteral("storelink-web-%1").arg(++contador);
}

TDMWeb::~TDMWeb()
{
    desconecta();
}

bool TDMWeb::conectado() const
{
    return !perdida_ && QSqlDatabase::contains(nome_) && QSqlDatabase::database(nome_, false).isOpen();
}

void TDMWeb::desconecta()
{
    if (!QSqlDatabase::contains(nome_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(nome_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(nome_);
}

void TDMWeb::conecta(const BancoWeb& banco)
{
    desconecta();
    banco_ = banco;
    sessao_ = {};
    perdida_ = false;
    QElapsedTimer desde;
    desde.start();
    QSqlDatabase db = abre(nome_, banco);
    if (!db.isOpen()) {
        const QSqlError motivo = db.lastError();
        if (conexaoPerdida(motivo))
            throw erro(motivo, desde.elapsed(), esperaConexaoS(banco));
        throw ErroWeb(QStringLiteral("Não foi possível conectar ao banco da loja %1 (%2): %3").arg(banco_.loja, banco_.host, textoErro(motivo)));
    }
    sessao_ = sessaoNoServidor(db, valor(QStringLiteral("select CONNECTION_ID()")).toLongLong());
    // Texts go and come as UTF-8, whatever the shop's server defaults to.
    executa(QStringLiteral("SET NAMES utf8mb4"));
}

bool TDMWeb::Conexao_MySql(const std::optional<Loja>& loja, const QString& argumento1, Dialogs& dialogs)
{
    try {
        if (!loja)
            throw ErroWeb(QStringLiteral("nenhuma loja escolhida"));
        conecta(BancoDaLoja(*loja));
    } catch (const ErroWeb& e) {
        dialogs.error(QStringLiteral("Erro na conexão com o site, VERIFIQUE! ") + e.texto());
        return false;
    }
    try {
        sondaPedidos(argumento1 == QLatin1String("restaurante"));
        return true;
    } catch (const ErroWeb&) {
        return false;  // a store whose orders cannot be read: no message, as the listing expects
    }
}

void TDMWeb::sondaPedidos(bool restaurante)
{
    if (restaurante) {
        executa(QStringLiteral("select MAX(id) as id from `pedidos` where status = 1"));
    } else {
        executa(QStringLiteral("select invoice_prefix, order_status_id, order_id, customer_id, firstname, lastname, "
                               "email, cnpj, cpf, payment_city, total, date_added from `order` where order_status_id = 1"));
    }
}

QSqlDatabase TDMWeb::db() const
{
    if (!conectado())
        throw ErroWeb(QStringLiteral("sem conexão com o banco da loja %1").arg(banco_.loja).trimmed());
    return QSqlDatabase::database(nome_, false);
}

QSqlQuery TDMWeb::executa(const QString& sql, const QVariantMap& valores)
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    QElapsedTimer desde;
    desde.start();
    if (!q.prepare(sql))
        throw erro(q.lastError(), desde.elapsed());
    for (auto it = valores.begin(); it != valores.end(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    desde.start();
    if (!q.exec())
        throw erro(q.lastError(), desde.elapsed());
    return q;
}

QVariant TDMWeb::valor(const QString& sql, const QVariantMap& valores)
{
    QSqlQuery q = executa(sql, valores);
    return q.next() ? q.value(0) : QVariant();
}

TDMWeb::Transacao::Transacao(TDMWeb& dm) : dm_(dm), db_(dm.db())
{
    QElapsedTimer desde;
    desde.start();
    if (!db_.transaction())
        throw dm_.erro(db_.lastError(), desde.elapsed());
}

TDMWeb::Transacao::~Transacao()
{
    if (aberta_)
        db_.rollback();
}

void TDMWeb::Transacao::commit()
{
    QElapsedTimer desde;
    desde.start();
    if (!db_.commit())
        throw dm_.erro(db_.lastError(), desde.elapsed());
    aberta_ = false;
}

QStringList TDMWeb::tabelasSemTransacao(const QStringList& tabelas)
{
    QStringList result;
    QSqlQuery q = executa(QStringLiteral("select table_name, engine from information_schema.tables "
                                         "where table_schema = database() order by table_name"));
    while (q.next()) {
        const QString tabela = q.value(0).toString();
        if (tabelas.contains(tabela, Qt::CaseInsensitive) && q.value(1).toString().compare(QLatin1String("InnoDB"), Qt::CaseInsensitive) != 0)
            result << tabela;
    }
    return result;
}

}  // namespace storelink

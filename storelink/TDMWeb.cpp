#include "TDMWeb.h"

#include "TDMLocal.h"
#include "dialogs.h"
#include "settings.h"

#include <QSqlError>

#include <atomic>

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
    return b;
}

namespace {

QString textoErro(const QSqlError& e)
{
    const QString texto = e.text().trimmed();
    return texto.isEmpty() ? QStringLiteral("erro desconhecido do banco da loja") : texto;
}

}  // namespace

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
    return QSqlDatabase::contains(nome_) && QSqlDatabase::database(nome_, false).isOpen();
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
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome_);
    if (!db.isValid())
        throw ErroWeb(QStringLiteral("o acesso a bancos MySQL (QMYSQL) não está instalado"));
    db.setHostName(banco.host);
    db.setPort(banco.porta);
    db.setDatabaseName(banco.banco);
    db.setUserName(banco.usuario);
    db.setPassword(banco.senha);
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"));
    if (!db.open())
        throw ErroWeb(textoErro(db.lastError()));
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
        throw ErroWeb(QStringLiteral("sem conexão com o banco da loja"));
    return QSqlDatabase::database(nome_, false);
}

QSqlQuery TDMWeb::executa(const QString& sql, const QVariantMap& valores)
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw ErroWeb(textoErro(q.lastError()));
    for (auto it = valores.begin(); it != valores.end(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        throw ErroWeb(textoErro(q.lastError()));
    return q;
}

QVariant TDMWeb::valor(const QString& sql, const QVariantMap& valores)
{
    QSqlQuery q = executa(sql, valores);
    return q.next() ? q.value(0) : QVariant();
}

TDMWeb::Transacao::Transacao(TDMWeb& dm) : db_(dm.db())
{
    if (!db_.transaction())
        throw ErroWeb(textoErro(db_.lastError()));
}

TDMWeb::Transacao::~Transacao()
{
    if (aberta_)
        db_.rollback();
}

void TDMWeb::Transacao::commit()
{
    if (!db_.commit())
        throw ErroWeb(textoErro(db_.lastError()));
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

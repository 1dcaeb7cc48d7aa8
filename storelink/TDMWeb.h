#pragma once
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

namespace platform {
class Dialogs;
}

namespace storelink {

struct Loja;

// Where one web system's MySQL database is: from its LOJAS row; the port is
// the setting [storelink] PortaMySql, 3306 when it is not set. A server that
// stops answering is given up after esperaS seconds without a byte (the
// setting [storelink] EsperaMySql, 30 when it is not set), as the HTTP and
// FTP clients give up a silent server.
struct BancoWeb {
    QString host;
    int porta = 3306;
    QString banco;
    QString usuario;
    QString senha;
    QString loja;      // the store as the messages name it: code and name
    int esperaS = 30;  // longest wait for the server's next bytes
};

BancoWeb BancoDaLoja(const Loja& loja);

// A failure of the web database: its text is the driver's message.
class ErroWeb : public std::runtime_error {
public:
    explicit ErroWeb(const QString& texto, bool semResposta = false) : std::runtime_error(texto.toStdString()), semResposta_(semResposta) {}
    QString texto() const { return QString::fromStdString(what()); }
    // The server gave no answer for the whole wait (EsperaMySql): a table
    // another session holds, or a server gone silent; or the server itself
    // gave up waiting (its lock wait or its statement time limit ran out).
    bool semResposta() const { return semResposta_; }

private:
    bool semResposta_;
};

// The web side of storelink: the connection to one web system's MySQL
// database (FDConnection). The store connection routine opens it from a
// LOJAS row; it stays open until an operation or the window closes it.
class TDMWeb {
public:
    TDMWeb();
    ~TDMWeb();
    TDMWeb(const TDMWeb&) = delete;
    TDMWeb& operator=(const TDMWeb&) = delete;

    QString nomeConexao() const { return nome_; }
    // Open and usable: false after desconecta, a failed conecta, or a
    // connection the server dropped or left silent (see erro), so that a
    // caller that finds it closed opens it again.
    bool conectado() const;
    void desconecta();

    // Closes the connection and opens it on that database (which replaces
    // the previous one). Raises ErroWeb, whose text names the store.
    void conecta(const BancoWeb& banco);
    // Connects to the store's database and probes it with a read of its
    // orders: the shop's `order` table, or the restaurant's `pedidos` when
    // argument 1 is "restaurante". A failed connection (or no store) is
    // shown as "Erro na conexão com o site, VERIFIQUE! " and the reason, and
    // gives false; a failed probe gives false without a message, the
    // connection left open.
    bool Conexao_MySql(const std::optional<Loja>& loja, const QString& argumento1, platform::Dialogs& dialogs);

    // The probe of a store's connection: a read of its orders (the
    // restaurant's `pedidos` in restaurant mode). Raises ErroWeb.
    void sondaPedidos(bool restaurante);

    // The database the connection was last opened on.
    const BancoWeb& banco() const { return banco_; }

    // Runs one statement with its values bound by name (`:NAME` marks, keys
    // without the colon) on the open connection, in whatever transaction is
    // open there; a select's rows are read from the returned query. Raises
    // ErroWeb.
    QSqlQuery executa(const QString& sql, const QVariantMap& valores = {});
    // The first column of the first row of a select; an invalid value when
    // there is no row.
    QVariant valor(const QString& sql, const QVariantMap& valores = {});

    // Writes that commit together on the open connection; rolled back unless
    // committed. Only tables that hold transactions (InnoDB) are rolled back.
    class Transacao {
    public:
        explicit Transacao(TDMWeb& dm);
        ~Transacao();
        Transacao(const Transacao&) = delete;
        Transacao& operator=(const Transacao&) = delete;
        void commit();

    private:
        TDMWeb& dm_;
        QSqlDatabase db_;
        bool aberta_ = true;
    };

    // The tables among those named that cannot hold a transaction (a MyISAM
    // shop), in the open database.
    QStringList tabelasSemTransacao(const QStringList& tabelas);

private:
    // The connection's session on the server: its id, user and host as the
    // server's process list shows them, and when that server started, on
    // this process's monotonic clock (QDeadlineTimer::current, ms).
    struct Sessao {
        qint64 id = 0;
        QString usuario;
        QString host;
        qint64 inicioServidorMs = 0;
    };

    // The session `id` of the server that db is open on; id 0 when the
    // server does not list it or cannot be asked.
    static Sessao sessaoNoServidor(QSqlDatabase db, qint64 id);

    QSqlDatabase db() const;
    // The driver's error as raised, for a call that waited esperouMs of the
    // esperaS allowed. A connection that went silent for the whole wait, or
    // away, is named by its store and marked lost (conectado() says false);
    // only a statement that waited the whole wait is ended on the server.
    ErroWeb erro(const QSqlError& e, qint64 esperouMs, int esperaS);
    ErroWeb erro(const QSqlError& e, qint64 esperouMs) { return erro(e, esperouMs, banco_.esperaS); }
    void encerraSessao();
    QString nome_;
    BancoWeb banco_;
    Sessao sessao_;
    bool perdida_ = false;  // the connection dropped or went silent: a new one is needed
};

}  // namespace storelink

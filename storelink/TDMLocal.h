#pragma once
#include "firebird.h"

#include <QString>

#include <optional>
#include <vector>

namespace storelink {

// One web system served by storelink: a row of VEXA's LOJAS.
struct Loja {
    int codEmpresa = 0;
    QString nome;
    QString host;
    QString dbase;    // its MySQL database, user and password
    QString usuario;
    QString senha;
    QString ftpHost;
    int ftpPorta = 21;
    QString ftpUsuario;
    QString ftpSenha;
    QString ftpCaminhoImg;
};

// The result of drawing a DAV number: the number, or why there is none.
struct NumeroDAV {
    int numero = 0;
    QString erro;
};

// What a statement run by TDMLocal::executa left behind: the rows of a select
// (all read before its transaction committed) and the rows that an insert,
// update or delete changed.
struct Resultado {
    std::vector<platform::firebird::Row> linhas;
    qint64 afetadas = 0;

    bool vazio() const { return linhas.empty(); }
    const platform::firebird::Row& primeira() const { return linhas.front(); }
};

// VEXA's side of storelink: the attachment to VEXA's database (IBDatabase)
// and the reads and writes that several operations share. Database failures
// are raised as firebird::Error.
//
// How writes end (every storelink operation relies on it):
// - executa() runs one statement in a transaction of its own that commits as
//   soon as the statement has run (a select: once its rows are read).
// - transacao() gives a transaction for writes that belong together; it ends
//   with its commit() or, when it goes away without one (an error on the
//   way), with a rollback.
// - A counter drawn from TAB_AUXILIAR is committed at once, in its own short
//   transaction, so the counter row is never held locked against VEXA and the
//   other programs, and a number once handed out is never handed out again.
class TDMLocal {
public:
    TDMLocal() = default;
    TDMLocal(const TDMLocal&) = delete;
    TDMLocal& operator=(const TDMLocal&) = delete;

    // Opens VEXA's database (a plain, Windows or host:path name); nothing
    // happens when it is already open on that database and still answers.
    void conecta(const QString& banco);
    void desconecta();
    bool conectado() const { return ibDatabase_.isOpen(); }
    // Open on that database and answering the server (one round trip): a
    // connection lost meanwhile (the server restarted) is found here, so the
    // caller opens it again before its work.
    bool conectadoA(const QString& banco);
    QString banco() const { return ibDatabase_.databaseName(); }
    // VEXA's database, for the routines that storelink shares with the other
    // programs.
    platform::firebird::Attachment& vexa() { return ibDatabase_; }

    // Runs one statement with its values in a transaction of its own that
    // commits at once: a select in a read-only one, anything else in a short
    // write.
    Resultado executa(const QString& sql, const platform::firebird::Params& valores = {});
    // Writes that commit together; rolled back unless committed.
    platform::firebird::Transaction transacao();

    // "SIM" when the CONFTELA switch is "SIM", otherwise "NAO" (no row too).
    QString Verificar_ConfTela(const QString& sigla);

    // Next value of the TAB_AUXILIAR counter, committed at once; a missing
    // row is created at 1. 0 when it could not be drawn (the reason in
    // ultimoErro()).
    int GERAR_SEQUENCIA(const QString& titulo);
    // Highest value of the column plus one (1 for an empty table).
    int Verificar_Reg(const QString& campo, const QString& tabela);
    // Stores the value into SEQUENCIA and VAL_RETORNO of the title's row;
    // false when that failed (the reason in ultimoErro()).
    bool ATUALIZAR_SEQUENCIA(const QString& titulo, const QString& valor);
    // Highest MOV.NUMERO plus one (1 when MOV is empty).
    int BuscaUltima_DAVVEXA();
    // The DAV number of one imported order, never one MOV holds.
    NumeroDAV alocaNumeroDAV();

    // VAL_RETORNO of the stamp row DT_ECOMMERCE_PROD (the time of the last
    // product upload to the store API, "dd.mm.yyyy hh:nn:ss"). A missing row
    // is created holding `inicial`, which is then returned.
    QString LeDataEcommerce(const QString& inicial);
    // Stores the stamp of the last product upload.
    void GravaDataEcommerce(const QString& valor);

    // The web stock of a product in a store (LOJA_ESTOQUE) as exact decimal
    // text; "0" when there is no row.
    QString BuscaEstoqueLoja(int codloja, int codigo);

    // The stores with a web host, in store order, or the one store given.
    std::vector<Loja> lojas(std::optional<int> codEmpresa = std::nullopt);
    // The first row of all of LOJAS in store order, with a host or without
    // (a shop that publishes through the store API has no MySQL host).
    std::optional<Loja> primeiraLoja();

    QString ultimoErro() const { return ultimoErro_; }

    // The front store's database (DB_FRENTE): a cash terminal's own database,
    // reached with the same account as VEXA's. Opening closes what was open.
    void conectaFrente(const QString& banco);
    void desconectaFrente();
    bool frenteConectada() const { return dbFrente_.isOpen(); }
    // Reads and writes in the front store's database that commit together;
    // rolled back unless committed.
    platform::firebird::Transaction transacaoFrente();

private:
    platform::firebird::Attachment ibDatabase_;
    platform::firebird::Attachment dbFrente_;
    QString ultimoErro_;
};

}  // namespace storelink

#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

// One web system served by storelink: a row of VEXA's LOJAS.
struct Loja {
    int codEmpresa = 0;
    QString nome;
    QString host;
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

// VEXA's side of storelink: the connection to VEXA's database (IBDatabase)
// and the reads and writes that several operations share.
//
// How writes end (every storelink operation relies on it):
// - A statement run outside a Transacao commits by itself as soon as it has
//   run.
// - A Transacao groups statements; it ends with its commit() or, when it goes
//   away without one (an error on the way), with a rollback.
// - A counter drawn from TAB_AUXILIAR is committed at once, in its own short
//   transaction, so the counter row is never held locked against VEXA and the
//   other programs, and a number once handed out is never handed out again.
class TDMLocal {
public:
    TDMLocal();
    ~TDMLocal();
    TDMLocal(const TDMLocal&) = delete;
    TDMLocal& operator=(const TDMLocal&) = delete;

    // Opens VEXA's database (a plain, Windows or host:path name); nothing
    // happens when it is already open on that database. Throws Falha.
    void conecta(const QString& banco);
    void desconecta();
    bool conectado() const;
    QString banco() const { return banco_; }
    QSqlDatabase db() const;

    // Runs a statement with bound values; throws Falha when it fails.
    QSqlQuery executa(const QString& sql, const QVariantMap& valores = {});

    // "SIM" when the CONFTELA switch is "SIM", otherwise "NAO" (no row too).
    QString Verificar_ConfTela(const QString& sigla);

    // Next value of the TAB_AUXILIAR counter, committed at once; a missing
    // row is created at 1. 0 when anything fails (the reason in ultimoErro()).
    int GERAR_SEQUENCIA(const QString& titulo);
    // Highest value of the column plus one (1 for an empty table). Throws Falha.
    int Verificar_Reg(const QString& campo, const QString& tabela);
    // Stores the value into SEQUENCIA and VAL_RETORNO of the title's row;
    // false when that failed.
    bool ATUALIZAR_SEQUENCIA(const QString& titulo, const QString& valor);
    // Highest MOV.NUMERO plus one (1 when MOV is empty). Throws Falha.
    int BuscaUltima_DAVVEXA();
    // The DAV number of one imported order, guarded by NUM_VERIF.
    NumeroDAV alocaNumeroDAV();

    // The stores with a web host, in store order, or the one store given.
    std::vector<Loja> lojas(std::optional<int> codEmpresa = std::nullopt);

    QString ultimoErro() const { return ultimoErro_; }

private:
    int sequencia(const QString& titulo);
    QString nome_;
    QString banco_;
    QString ultimoErro_;
};

// A group of statements on one connection that commit together; rolled back
// when it goes away uncommitted.
class Transacao {
public:
    explicit Transacao(QSqlDatabase db);
    ~Transacao();
    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;
    void commit();  // throws Falha

private:
    QSqlDatabase db_;
    bool aberta_ = false;
};

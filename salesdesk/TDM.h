#pragma once
#include "firebird.h"

#include <QList>
#include <QString>

#include <utility>

namespace platform {
class Progress;
}

namespace salesdesk {

class Sessao;

// salesdesk's data module: the connection to VEXA's database with its named
// transactions, the log file, the named values of TAB_AUXILIAR and the status
// window.
//
// Nothing here keeps a transaction open between operations: salesdesk runs
// all day beside VEXA, and a snapshot left open would hold back the
// database's garbage collection.
class TDM {
public:
    // The data module's transactions. Code outside the data module names one
    // of these and never chooses transaction parameters itself.
    enum class Transacao {
        IBTransaction,    // the default one: reads and small writes
        TransUpdate,      // single updates and inserts
        TransFunc,        // salespeople
        IBTransSelecNew,  // DAV headers
        TransTabAux,      // TAB_AUXILIAR counters
        TransSCript,      // generator scripts
    };

    // The parameters each transaction starts with.
    static const platform::firebird::TransactionOptions& parametros(Transacao nome);

    // The status window is created after the data module; until it is
    // given, Status shows nothing.
    explicit TDM(Sessao& sessao, platform::Progress* status = nullptr);
    void definirStatus(platform::Progress* status) { status_ = status; }
    ~TDM() = default;
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // Connects to the database named by the argument, else by CONF.INI
    // [DADOS] Caminho_Dados. Empty text when connected, else the message to
    // show before the program ends.
    QString DataModuleCreate(const QString& argumento);

    // Connects again when the connection was closed; raises firebird::Error
    // when it cannot.
    void Conectar_Banco();
    bool conectado() const { return IBDatabaseVexa_.isOpen(); }
    // Closes the connection (Conectar_Banco opens it again).
    void desconectar() { IBDatabaseVexa_.close(); }
    // VEXA's database, for the routines salesdesk shares with the other
    // programs.
    platform::firebird::Attachment& vexa() { return IBDatabaseVexa_; }

    // Runs one statement, with its ":NAME" values, in a transaction of its own
    // that commits as soon as the statement is done, and returns the rows it
    // read. Raises firebird::Error.
    QList<platform::firebird::Row> executa(const QString& sql, const platform::firebird::Params& params = {},
                                 Transacao nome = Transacao::IBTransaction);

    // Runs work(firebird::Transaction&) in a transaction of its own, started
    // with the parameters of `nome`, and commits it once; a lock conflict
    // runs the whole work again, up to `tentativas` times in all, and is then
    // raised. Raises firebird::Error.
    template <class Work>
    auto emTransacao(Transacao nome, Work&& work, int tentativas = 1)
    {
        return platform::firebird::runShort(IBDatabaseVexa_, parametros(nome), tentativas, std::forward<Work>(work));
    }

    // Appends "date time : msg" to Logs/fvenda.log beside the executable,
    // creating the folder when missing; never fails.
    static void doSaveLog(const QString& msg);
    static QString arquivoLog();

    // "ADICIONAR" stores val_retorno under the title (creating the row) and
    // returns empty text; "BUSCAR" returns the title's value, "0" when empty
    // or missing, creating a missing row. Never throws: an error becomes the
    // line "Verif_TabAuxiliar " + its text.
    QString Verif_TabAuxiliar(const QString& titulo, const QString& descricao, const QString& val_retorno,
                              const QString& status);

    // The highest value of the column plus one (1 for an empty table).
    // Raises firebird::Error.
    int Verificar_Reg(const QString& campo, const QString& tabela);

    // Shows the text in the status window; an empty text hides it.
    void Status(const QString& texto);

    // The counters of TAB_AUXILIAR that VEXA, storelink and salesdesk share.
    // Every draw runs in a short transaction of its own (TransTabAux) that
    // counts the row up first, so that programs drawing from the same row
    // take turns, and commits once; a conflict is tried again a few times,
    // then reported.

    // Counts the title one up and returns the new value. A missing title is
    // created at 1, and then NUM_CONTREC and the receivables generator are
    // set to the highest CONTREC.CONTLANC. NUM_MOVPROD never hands out a key
    // at or below the highest MOVPROD.CODLANC. 0 when the draw failed (the
    // reason is in ultimoErro()).
    int GERAR_SEQUENCIA(const QString& titulo);
    // Stores valor into SEQUENCIA and VAL_RETORNO of the title; errors are
    // ignored.
    void ATUALIZAR_SEQUENCIA(const QString& titulo, const QString& valor);
    // Sets the generator of a table (MOV, MOVPROD, ES, AUDITO, PARCELAS,
    // FORPGTO, CONTREC) to the table's highest key, plus one when inc is
    // "S", and returns that value; an error of the generator statement is
    // ignored. Any other table: 0. Raises firebird::Error when the highest
    // key cannot be read.
    int SETAR_GENERATOR(const QString& tabela, const QString& inc);
    // The highest MOV.NUMERO, 0 for an empty MOV. Raises firebird::Error.
    int ULTIMAVENDA_MOV();
    // A DAV number, drawn as storelink draws it (shared::SorteiaNumeroDav:
    // never one MOV holds); NUM_VERIF is set to the number minus 2. Never 0: raises
    // firebird::Error when no number could be drawn.
    int alocaNumeroDAV();
    QString ultimoErro() const { return ultimoErro_; }

private:
    void Adicionar_TabAuxiliar(const QString& titulo, const QString& descricao, const QString& val_retorno,
                               const QString& status);
    // Sets resultado as soon as the value is read, so that a failure of the
    // insert that follows leaves the value read.
    void Buscar_TabAuxiliar(const QString& titulo, const QString& descricao, const QString& val_retorno,
                            const QString& status, QString& resultado);

    // One draw of a counter; `criado` tells whether its row was made now.
    int sorteio(const QString& titulo, bool& criado);
    // What a counter whose row was just made sets besides.
    void contadorCriado();

    Sessao& sessao_;
    QString ultimoErro_;
    platform::Progress* status_;
    QString caminho_;
    platform::firebird::Attachment IBDatabaseVexa_;
};

}  // namespace salesdesk

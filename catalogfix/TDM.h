#pragma once
#include "firebird.h"

#include <QString>

#include <functional>
#include <vector>

namespace catalogfix {

// Where Caminho_Dados points: the server ("" for this machine, the file then
// opened embedded) and the database as the server names it.
struct CaminhoDados {
    QString server;
    QString database;

    // The name the data layer opens: "server:database", or the plain path.
    QString databaseName() const;
};

// Splits Caminho_Dados at the colons that separate a server from the path:
// "127.0.0.1:C:\VEXA\DADOS\VEXA.GDB" is the server 127.0.0.1 with the path
// C:\VEXA\DADOS\VEXA.GDB (the drive colon lies behind the scan and stays). A
// path that starts with a drive ("C:\..." or "C:/...") is a local path.
CaminhoDados separaCaminhoDados(const QString& caminhoDados);

// The rows a search read, all of them, with their columns' names.
struct Resultado {
    QStringList colunas;
    std::vector<platform::firebird::Row> linhas;
};

// The data module of catalogfix: the attachment to VEXA's database
// (IBDataVEXA), its named transactions, the searches and the counters of
// TAB_AUXILIAR.
class TDM {
public:
    enum class Trans {
        IBTransVEXA,  // the repair actions
        Busca,        // the searches behind the grids
        Contador,     // the counter draws of TAB_AUXILIAR
    };

    TDM() = default;
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // Opens the database that CONF.INI's Caminho_Dados names and runs the
    // probe read of EMPRESA; false when either failed (the reason in
    // ultimoErro()).
    bool ConexaoVEXA();
    // Opens a database by the name the data layer takes and probes it.
    bool conecta(const QString& databaseName);
    bool conectado() const { return IBDataVEXA.isOpen(); }
    void desconecta() { IBDataVEXA.close(); }
    // The name the database was opened by.
    const QString& nomeBanco() const { return IBDataVEXA.databaseName(); }
    // True for a database file opened inside this process: no other program
    // (a backup among them) can open it until it is closed.
    bool embutido() const;
    const QString& ultimoErro() const { return ultimoErro_; }
    // The open database as this machine names it ("host:path" or the local
    // file): what the backup program is given.
    QString caminhoBanco() const;

    // The key's text of an INI file, empty when missing.
    static QString LeIni(const QString& arquivo, const QString& secao, const QString& chave);

    // Starts a named transaction (raises firebird::Error).
    platform::firebird::Transaction start(Trans name);
    // Runs work in a named transaction and commits it once. A row whose
    // holder committed while the work waited for it runs the whole work
    // again, a few times (firebird::runShort); a wait that ran out is raised
    // at once.
    void curta(Trans name, const std::function<void(platform::firebird::Transaction&)>& trabalho);
    // Reads every row of a search in a transaction of its own.
    Resultado busca(const QString& sql, const platform::firebird::Params& params = {});

    // The title's next counter value, drawn in one short transaction that
    // commits at once; never 0: a draw that fails (CONTREC's generator not
    // set when a new counter brings NUM_CONTREC to it among the reasons)
    // raises firebird::Error.
    int GERAR_SEQUENCIA(const QString& titulo);
    // Highest value of the column in the table plus one (1 for an empty table).
    int Verificar_Reg(const QString& campo, const QString& tabela);
    // Sets CONTREC's generator to the highest CONTLANC (plus one for "S")
    // and returns that value; other tables are left alone (0). A generator
    // that cannot be set raises firebird::Error.
    int SETAR_GENERATOR(const QString& tabela, const QString& incrementa);
    // Sets SEQUENCIA and VAL_RETORNO of the title and commits.
    void ATUALIZAR_SEQUENCIA(const QString& titulo, const QString& valor);

private:
    platform::firebird::Attachment IBDataVEXA;
    QString ultimoErro_;
};

}  // namespace catalogfix

#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <utility>

class Progress;
class Sessao;

using Parametros = QList<std::pair<QString, QVariant>>;  // ":NOME", value

// salesdesk's data module: the connection to VEXA's database, the log file,
// the named values of TAB_AUXILIAR and the status window.
//
// The connection commits each statement by itself, as the data module's
// auto-committing transactions do.
class TDM {
public:
    static inline const QString conexao = QStringLiteral("salesdesk_IBDatabaseVexa");

    // The status window is created after the data module; until it is
    // given, Status shows nothing.
    explicit TDM(Sessao& sessao, Progress* status = nullptr);
    void definirStatus(Progress* status) { status_ = status; }
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // Connects to the database named by the argument, else by CONF.INI
    // [DADOS] Caminho_Dados. Empty text when connected, else the message to
    // show before the program ends.
    QString DataModuleCreate(const QString& argumento);

    // Connects again when the connection was closed; empty text or the reason.
    QString Conectar_Banco();
    bool conectado() const;
    QSqlDatabase banco() const;

    // Runs a statement with its bound values; throws std::runtime_error with
    // the database's message when it fails.
    QSqlQuery executa(const QString& sql, const Parametros& parametros = {}) const;

    // Appends "date time : msg" to Logs/fvenda.log beside the executable,
    // creating the folder when missing; never fails.
    static void doSaveLog(const QString& msg);
    static QString arquivoLog();

    // "ADICIONAR" stores val_retorno under the title (creating the row) and
    // returns empty text; "BUSCAR" returns the title's value, "0" when empty
    // or missing, creating a missing row. Never throws.
    QString Verif_TabAuxiliar(const QString& titulo, const QString& descricao, const QString& val_retorno,
                              const QString& status);

    // The highest value of the column plus one (1 for an empty table).
    int Verificar_Reg(const QString& campo, const QString& tabela) const;

    // Shows the text in the status window; an empty text hides it.
    void Status(const QString& texto);

private:
    void Adicionar_TabAuxiliar(const QString& titulo, const QString& descricao, const QString& val_retorno,
                               const QString& status);
    // Sets resultado as soon as the value is read, so that a failure of the
    // insert that follows leaves the value read.
    void Buscar_TabAuxiliar(const QString& titulo, const QString& descricao, const QString& val_retorno,
                            const QString& status, QString& resultado);

    Sessao& sessao_;
    Progress* status_;
    QString caminho_;
};

#include "TDM.h"

#include "cp1252.h"
#include "inifile.h"
#include "logfile.h"
#include "progress.h"
#include "sessao.h"
#include "winpath.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <iterator>

namespace salesdesk {

using namespace platform;

namespace {

struct TransacaoNomeada {
    TDM::Transacao nome;
    firebird::TransactionOptions parametros;
};

// IBTransaction, TransUpdate and TransFunc: read committed, record versions,
// no wait, as VEXA's own modules start them; each statement through them
// commits as soon as it is done.
// IBTransSelecNew, TransTabAux and TransSCript are started with no particular
// parameters and committed by the routine that uses them, after the few
// statements of one step. They write rows that VEXA and the other programs
// may hold for a moment (the counters, a DAV's header), so they wait a few
// seconds for such a row before reporting the conflict.
constexpr TransacaoNomeada transacoes[] = {
    {TDM::Transacao::IBTransaction, firebird::kReadCommittedNoWait},
    {TDM::Transacao::TransUpdate, firebird::kReadCommittedNoWait},
    {TDM::Transacao::TransFunc, firebird::kReadCommittedNoWait},
    {TDM::Transacao::IBTransSelecNew, firebird::kShortWrite},
    {TDM::Transacao::TransTabAux, firebird::kShortWrite},
    {TDM::Transacao::TransSCript, firebird::kShortWrite},
};

constexpr bool umaLinhaPorTransacao()
{
    for (std::size_t i = 0; i < std::size(transacoes); ++i)
        if (static_cast<std::size_t>(transacoes[i].nome) != i)
            return false;
    return std::size(transacoes) == static_cast<std::size_t>(TDM::Transacao::TransSCript) + 1;
}
static_assert(umaLinhaPorTransacao(), "one row per transaction of TDM, in the order of TDM::Transacao");

// Every row a statement read (none for other statements).
QList<firebird::Row> linhas(firebird::Statement& statement)
{
    QList<firebird::Row> lidas;
    while (statement.next())
        lidas << statement.row();
    return lidas;
}

}  // namespace

const firebird::TransactionOptions& TDM::parametros(Transacao nome)
{
    return transacoes[static_cast<std::size_t>(nome)].parametros;
}

TDM::TDM(Sessao& sessao, Progress* status) : sessao_(sessao), status_(status)
{
    sessao_.cacheIdForPgto.clear();
}

QString TDM::DataModuleCreate(const QString& argumento)
{
    caminho_ = argumento;
    if (caminho_.isEmpty())
        caminho_ = IniFile(winpath::confIni()).readString(QStringLiteral("DADOS"), QStringLiteral("Caminho_Dados"));
    try {
        IBDatabaseVexa_.open(caminho_);
    } catch (const firebird::Error& e) {
        return QStringLiteral("Erro de conexão com banco de dados! ") + e.message();
    }
    return {};
}

void TDM::Conectar_Banco()
{
    if (!conectado())
        IBDatabaseVexa_.open(caminho_);
}

QList<firebird::Row> TDM::executa(const QString& sql, const firebird::Params& params, Transacao nome)
{
    return emTransacao(nome, [&](firebird::Transaction& transacao) {
        firebird::Statement statement = transacao.exec(sql, params);
        return linhas(statement);
    });
}

QString TDM::arquivoLog()
{
    return QDir(winpath::inAppDir(QStringLiteral("Logs"))).filePath(QStringLiteral("fvenda.log"));
}

void TDM::doSaveLog(const QString& msg)
{
    appendToLog(arquivoLog(), agora() + QStringLiteral(" : ") + msg + QStringLiteral("\r\n"));
}

QString TDM::Verif_TabAuxiliar(const QString& titulo, const QString& descricao, const QString& val_retorno,
                               const QString& status)
{
    QString resultado;
    try {
        if (status == QLatin1String("ADICIONAR"))
            Adicionar_TabAuxiliar(titulo, descricao, val_retorno, status);
        else if (status == QLatin1String("BUSCAR"))
            Buscar_TabAuxiliar(titulo, descricao, val_retorno, status, resultado);
    } catch (const firebird::Error& e) {
        sessao_.erro(QStringLiteral("Verif_TabAuxiliar ") + e.message());
    }
    return resultado;
}

void TDM::Adicionar_TabAuxiliar(const QString& titulo, const QString& descricao, const QString& val_retorno,
                                const QString& status)
{
    sessao_.mostra(agora() + QStringLiteral(" Entrou no Verif_TabAuxiliar"));
    const firebird::Params porTitulo{{QStringLiteral("TITULO"), titulo}};
    if (!executa(QStringLiteral("select NREG from TAB_AUXILIAR where TITULO = :TITULO"), porTitulo).isEmpty())
        executa(QStringLiteral("update TAB_AUXILIAR set VAL_RETORNO = :VAL_RETORNO where TITULO = :TITULO"),
                porTitulo + firebird::Params{{QStringLiteral("VAL_RETORNO"), val_retorno}});
    else
        executa(QStringLiteral("insert into TAB_AUXILIAR (TITULO, DESCRICAO, VAL_RETORNO, STATUS) "
                               "values (:TITULO, :DESCRICAO, :VAL_RETORNO, :STATUS)"),
                porTitulo + firebird::Params{{QStringLiteral("DESCRICAO"), descricao},
                                             {QStringLiteral("VAL_RETORNO"), val_retorno},
                                             {QStringLiteral("STATUS"), status}});
}

void TDM::Buscar_TabAuxiliar(const QString& titulo, const QString& descricao, const QString& val_retorno,
                             const QString& status, QString& resultado)
{
    const firebird::Params porTitulo{{QStringLiteral("TITULO"), titulo}};
    const QList<firebird::Row> busca =
        executa(QStringLiteral("select VAL_RETORNO from TAB_AUXILIAR where TITULO = :TITULO"), porTitulo);
    const QString valor = busca.isEmpty() ? QString() : busca.first().value(0).toString();
    resultado = valor.isEmpty() ? QStringLiteral("0") : valor;
    if (busca.isEmpty()) {
        const int nreg = Verificar_Reg(QStringLiteral("NREG"), QStringLiteral("TAB_AUXILIAR"));
        executa(QStringLiteral("insert into TAB_AUXILIAR (NREG, TITULO, DESCRICAO, VAL_RETORNO, STATUS) "
                               "values (:NREG, :TITULO, :DESCRICAO, :VAL_RETORNO, :STATUS)"),
                porTitulo + firebird::Params{{QStringLiteral("NREG"), nreg},
                                             {QStringLiteral("DESCRICAO"), descricao},
                                             {QStringLiteral("VAL_RETORNO"), val_retorno},
                                             {QStringLiteral("STATUS"), status}});
    }
    sessao_.logSeHabilitado(QStringLiteral("Entrou Verif_TabAuxiliar"));
}

int TDM::Verificar_Reg(const QString& campo, const QString& tabela)
{
    // Column and table are the program's own names; anything else is refused
    // rather than put into the statement.
    if (!firebird::isPlainName(campo) || !firebird::isPlainName(tabela))
        throw firebird::Error(firebird::Error::Kind::Other, QStringLiteral("Verificar_Reg: nome inválido"));
    const QList<firebird::Row> maximo = executa(QStringLiteral("select MAX(%1) from %2").arg(campo, tabela));
    return (maximo.isEmpty() ? 0 : maximo.first().value(0).toInt()) + 1;
}

void TDM::Status(const QString& texto)
{
    if (status_)
        status_->status(texto);
}

}  // namespace salesdesk

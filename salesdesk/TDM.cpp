#include "TDM.h"

#include "cp1252.h"
#include "inifile.h"
#include "logfile.h"
#include "progress.h"
#include "numerodav.h"
#include "sessao.h"
#include "tabauxiliar.h"
#include "winpath.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <cstddef>
#include <iterator>

namespace salesdesk {

using namespace platform;
using namespace shared;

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

// Tries of a whole counter draw that met a conflict; a row held through the
// whole wait of TransTabAux is reported without another try.
constexpr int tentativasContador = 5;

const QString NUM_VERIF = QStringLiteral("NUM_VERIF");
const QString NUM_CONTREC = QStringLiteral("NUM_CONTREC");

const QString ultimaVenda = QStringLiteral("SELECT max(numero)Numero FROM mov");

// The generators SETAR_GENERATOR sets: the table's highest key and the
// generator that follows it.
struct Gerador {
    const char* tabela;
    const char* maximo;
    const char* nome;
};
constexpr Gerador geradores[] = {
    {"MOV", "Select max(NUMERO) as vnreg from MOV", "MOV_NUMERO_GEN"},
    {"MOVPROD", "Select max(CODLANC) as vnreg from MOVPROD", "movprod_codlanc_gen"},
    {"ES", "Select max(CONTREG) as vnreg from ES", "es_contreg_gen"},
    {"AUDITO", "Select max(NREQ) as vnreg from AUDITO", "AUDITO_NREQ_GEN"},
    {"PARCELAS", "Select max(nreg) as vnreg from  parcelas", "parcelas_nreg_gen"},
    {"FORPGTO", "Select max(nreg) as vnreg from  forpgto", "forpgto_nreg_gen"},
    {"CONTREC", "Select max(CONTLANC) as vnreg from  CONTREC", "CONTREC_CONTLANC_gen"},
};

// Counters that number the rows of a table: a drawn value at or below the
// table's highest key (a counter created anew, or one left behind) becomes
// that key plus one.
struct ContadorDeChave {
    const char* titulo;
    const char* maximo;
};
constexpr ContadorDeChave contadoresDeChave[] = {
    {"NUM_MOVPROD", "Select max(CODLANC) as vnreg from MOVPROD"},
};

void defineSequencia(firebird::Transaction& t, const QString& titulo, int valor)
{
    t.exec(QStringLiteral("update TAB_AUXILIAR set SEQUENCIA=:SEQUENCIA WHERE TITULO = :TITULO"),
           {{QStringLiteral("SEQUENCIA"), valor}, {QStringLiteral("TITULO"), titulo}});
}

// Counts the title one up, or creates its row at 1, and returns the new
// value.
int incrementa(firebird::Transaction& t, const QString& titulo, bool& criado)
{
    criado = incrementaOuCria(t, titulo);
    return sequencia(t, titulo);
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
    // A connection lost since the last work (the server restarted) is
    // found by asking the server, and opened again.
    if (!IBDatabaseVexa_.ping())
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

int TDM::sorteio(const QString& titulo, bool& criado)
{
    return emTransacao(
        Transacao::TransTabAux,
        [&](firebird::Transaction& t) {
            int valor = incrementa(t, titulo, criado);
            for (const ContadorDeChave& c : contadoresDeChave) {
                if (titulo != QLatin1String(c.titulo))
                    continue;
                const int maior = inteiro(primeiroValor(t, QLatin1String(c.maximo)));
                if (valor <= maior) {
                    valor = maior + 1;
                    defineSequencia(t, titulo, valor);
                }
            }
            if (valor <= 0)
                throw firebird::Error(firebird::Error::Kind::Other,
                                      QStringLiteral("O contador %1 da TAB_AUXILIAR não tem valor.").arg(titulo));
            return valor;
        },
        tentativasContador);
}

void TDM::contadorCriado()
{
    try {
        ATUALIZAR_SEQUENCIA(NUM_CONTREC, QString::number(SETAR_GENERATOR(QStringLiteral("CONTREC"), QStringLiteral("N"))));
    } catch (const firebird::Error& e) {
        ultimoErro_ = e.message();
        sessao_.erro(QStringLiteral(" Except: ") + e.message());
    }
}

int TDM::GERAR_SEQUENCIA(const QString& titulo)
{
    try {
        bool criado = false;
        const int valor = sorteio(titulo, criado);
        if (criado)
            contadorCriado();
        return valor;
    } catch (const firebird::Error& e) {
        ultimoErro_ = e.message();
        return 0;
    }
}

void TDM::ATUALIZAR_SEQUENCIA(const QString& titulo, const QString& valor)
{
    try {
        executa(QStringLiteral("update TAB_AUXILIAR set SEQUENCIA=:SEQUENCIA,VAL_RETORNO=:VAL_RETORNO WHERE TITULO = :TITULO"),
                {{QStringLiteral("SEQUENCIA"), valor}, {QStringLiteral("VAL_RETORNO"), valor}, {QStringLiteral("TITULO"), titulo}},
                Transacao::TransTabAux);
    } catch (const firebird::Error&) {
        // As VEXA does: a counter that cannot be stored now is stored by the
        // next draw that creates it.
    }
}

int TDM::SETAR_GENERATOR(const QString& tabela, const QString& inc)
{
    for (const Gerador& g : geradores) {
        if (tabela != QLatin1String(g.tabela))
            continue;
        const QList<firebird::Row> maximo = executa(QLatin1String(g.maximo), {}, Transacao::TransSCript);
        const int valor = (maximo.isEmpty() ? 0 : inteiro(maximo.first().value(0))) + (inc == QLatin1String("S") ? 1 : 0);
        // GEN_ID by the difference sets the generator to the value with the
        // value bound, as SET GENERATOR would.
        const QString nome = QLatin1String(g.nome);
        try {
            executa(QStringLiteral("select GEN_ID(%1, :VALOR - GEN_ID(%1, 0)) from RDB$DATABASE").arg(nome),
                    {{QStringLiteral("VALOR"), static_cast<qlonglong>(valor)}}, Transacao::TransSCript);
        } catch (const firebird::Error&) {
            // A generator the database lacks is left as it is.
        }
        return valor;
    }
    return 0;
}

int TDM::ULTIMAVENDA_MOV()
{
    const QList<firebird::Row> maior = executa(ultimaVenda);
    return maior.isEmpty() ? 0 : inteiro(maior.first().value(0));
}

int TDM::alocaNumeroDAV()
{
    bool criado = false;
    const int dav = emTransacao(
        Transacao::TransTabAux,
        [&](firebird::Transaction& t) {
            const NumeroDavSorteado dav = SorteiaNumeroDav(t);
            criado = dav.criado;
            defineSequencia(t, NUM_VERIF, dav.numero - 2);
            return dav.numero;
        },
        tentativasContador);
    if (criado)
        contadorCriado();
    return dav;
}

}  // namespace salesdesk

#include "TDMLocal.h"

#include "numerodav.h"
#include "tabauxiliar.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <utility>

namespace storelink {

using namespace platform;
using namespace shared;

namespace {

using firebird::Params;
using firebird::Transaction;

// The transactions on VEXA's database and their parameters. Every one is
// read committed with rec_version; none holds a lock for longer than a draw
// or a group of writes, since VEXA and the other programs write the same rows.
//
// Statements that commit by themselves (IBQueryExe, IBQueryExeAux1, QUpdate,
// SQLQuerySelect, QRLoja): a select reads in a read-only transaction, which
// holds nothing back; any other statement is a short write.
constexpr firebird::TransactionOptions kLeitura = firebird::kReadOnly;
constexpr firebird::TransactionOptions kEscrita = firebird::kShortWrite;
// Writes that an operation groups (a DAV header with its items): short write.
constexpr firebird::TransactionOptions kGrupo = firebird::kShortWrite;
// The front store's database: a pre-sale, or a copied sale with its items
// and products, short write (the cash terminals write the same tables and
// the cashier works on them meanwhile).
constexpr firebird::TransactionOptions kFrente = firebird::kShortWrite;
// The counters of TAB_AUXILIAR (TQQuery, QTab_Auxiliar and QSelect_ID of
// TransBusca): one short write per draw, committed at once, so the counter
// row is held only while the number is drawn; it waits a few seconds for a
// row that another program holds.
constexpr firebird::TransactionOptions kContador = firebird::kShortWrite;
// Tries of a whole draw that met a conflict (the data layer already runs a
// statement again at once when the row it waited for was let go; a row held
// through the whole wait is reported without another try).
constexpr int kTentativasContador = 5;

const QString NUM_DAV = QStringLiteral("NUM_DAV");
const QString NUM_VERIF = QStringLiteral("NUM_VERIF");

bool ehLeitura(const QString& sql)
{
    static const QRegularExpression select(QStringLiteral("^\\s*select\\b"), QRegularExpression::CaseInsensitiveOption);
    return select.match(sql).hasMatch();
}

// Highest value of the column plus one (only plain names are taken).
int maximoMaisUm(Transaction& t, const QString& campo, const QString& tabela)
{
    return maximo(t, campo, tabela) + 1;
}

// Counts the title's counter one up, or creates its row at 1, and returns the
// new value.
int incrementa(Transaction& t, const QString& titulo)
{
    incrementaOuCria(t, titulo);
    return sequencia(t, titulo);
}

// A counter that yields nothing usable (its SEQUENCIA is NULL, or not
// above 0) hands out no number.
int exigeNumero(int numero, const QString& titulo)
{
    if (numero <= 0)
        throw firebird::Error(firebird::Error::Kind::Other,
                              QStringLiteral("O contador %1 da TAB_AUXILIAR não tem valor.").arg(titulo));
    return numero;
}

// Runs a draw in a short transaction of its own that commits once.
template <class Work>
int sorteio(firebird::Attachment& banco, Work&& work)
{
    return firebird::runShort(banco, kContador, kTentativasContador, std::forward<Work>(work));
}

}  // namespace

void TDMLocal::conecta(const QString& banco)
{
    if (conectadoA(banco))
        return;
    ibDatabase_.open(banco);
}

bool TDMLocal::conectadoA(const QString& banco)
{
    return banco == this->banco() && ibDatabase_.ping();
}

void TDMLocal::desconecta()
{
    ibDatabase_.close();
}

Resultado TDMLocal::executa(const QString& sql, const Params& valores)
{
    const bool leitura = ehLeitura(sql);
    Transaction t(ibDatabase_, leitura ? kLeitura : kEscrita);
    Resultado r;
    {
        firebird::Statement s = t.exec(sql, valores);
        if (leitura) {
            while (s.next())
                r.linhas.push_back(s.row());
        } else {
            r.afetadas = s.rowsAffected();
        }
    }
    t.commit();
    return r;
}

firebird::Transaction TDMLocal::transacao()
{
    return Transaction(ibDatabase_, kGrupo);
}

void TDMLocal::conectaFrente(const QString& banco)
{
    dbFrente_.close();
    dbFrente_.open(banco);
}

void TDMLocal::desconectaFrente()
{
    dbFrente_.close();
}

firebird::Transaction TDMLocal::transacaoFrente()
{
    return Transaction(dbFrente_, kFrente);
}

QString TDMLocal::Verificar_ConfTela(const QString& sigla)
{
    const Resultado r = executa(QStringLiteral("Select * from conftela where sigla = :SIGLA"), {{QStringLiteral("SIGLA"), sigla}});
    return !r.vazio() && r.primeira().text(QStringLiteral("STATUS")) == QLatin1String("SIM") ? QStringLiteral("SIM")
                                                                                             : QStringLiteral("NAO");
}

// Drawn by the rules written by alocaNumeroDAV.
int TDMLocal::GERAR_SEQUENCIA(const QString& titulo)
{
    try {
        return sorteio(ibDatabase_, [&](Transaction& t) { return exigeNumero(incrementa(t, titulo), titulo); });
    } catch (const firebird::Error& e) {
        ultimoErro_ = e.message();
        return 0;
    }
}

int TDMLocal::Verificar_Reg(const QString& campo, const QString& tabela)
{
    Transaction t(ibDatabase_, kLeitura);
    const int valor = maximoMaisUm(t, campo, tabela);
    t.commit();
    return valor;
}

bool TDMLocal::ATUALIZAR_SEQUENCIA(const QString& titulo, const QString& valor)
{
    try {
        executa(QStringLiteral("update TAB_AUXILIAR set SEQUENCIA=:SEQUENCIA,VAL_RETORNO=:VAL_RETORNO WHERE TITULO = :TITULO"),
                {{QStringLiteral("SEQUENCIA"), valor}, {QStringLiteral("VAL_RETORNO"), valor}, {QStringLiteral("TITULO"), titulo}});
        return true;
    } catch (const firebird::Error& e) {
        ultimoErro_ = e.message();
        return false;
    }
}

int TDMLocal::BuscaUltima_DAVVEXA()
{
    return Verificar_Reg(QStringLiteral("NUMERO"), QStringLiteral("MOV"));
}

// How a DAV number is drawn. VEXA, salesdesk and catalogfix draw from the same
// rows; storelink and salesdesk by the same routine (SorteiaNumeroDav):
// - one short transaction for the whole draw, committed once;
// - the increment of NUM_DAV comes first, so its row lock makes concurrent
//   draws take turns;
// - a number at or below MOV's highest is never handed out: the DAV takes
//   the next number after MOV's highest, and NUM_DAV follows it, whatever
//   NUM_DAV and the guard NUM_VERIF hold. A missing guard is created at 1
//   and a guard of 0 raised to 1, for VEXA, which reads it;
// - a conflict is tried again a few times, then reported; a row held through
//   the whole wait (a few seconds) is reported at once: the window never
//   waits without limit;
// - never a DAV number of 0: a failed draw gives the reason instead.
NumeroDAV TDMLocal::alocaNumeroDAV()
{
    try {
        const int numero = sorteio(ibDatabase_, [&](Transaction& t) {
            const int dav = SorteiaNumeroDav(t).numero;
            if (sequencia(t, NUM_VERIF) == 0)
                incrementa(t, NUM_VERIF);
            return exigeNumero(dav, NUM_DAV);
        });
        return {numero, {}};
    } catch (const firebird::Error& e) {
        return {0, QStringLiteral("Não foi possível gerar o número do DAV (%1).").arg(e.message())};
    }
}

namespace {
const QString DT_ECOMMERCE_PROD = QStringLiteral("DT_ECOMMERCE_PROD");
}

QString TDMLocal::LeDataEcommerce(const QString& inicial)
{
    // A short write of its own: the row is created at most once, and a second
    // program creating it at the same time makes this one try again and read it.
    return firebird::runShort(ibDatabase_, kContador, kTentativasContador, [&](Transaction& t) {
        firebird::Statement s = t.exec(QStringLiteral("SELECT VAL_RETORNO FROM TAB_AUXILIAR WHERE TITULO='DT_ECOMMERCE_PROD' "));
        if (s.next())
            return s.row().text(QStringLiteral("VAL_RETORNO"));
        t.exec(QStringLiteral("insert into TAB_AUXILIAR (NREG,TITULO,DESCRICAO,VAL_RETORNO,STATUS) "
                              "values (:NREG,:TITULO,:DESCRICAO,:VAL_RETORNO,:STATUS)"),
               {{QStringLiteral("NREG"), maximoMaisUm(t, QStringLiteral("NREG"), QStringLiteral("TAB_AUXILIAR"))},
                {QStringLiteral("TITULO"), DT_ECOMMERCE_PROD},
                {QStringLiteral("DESCRICAO"), QStringLiteral("DATA DO ÚLTIMO ENVIO DE PRODUTOS À LOJA VIRTUAL")},
                {QStringLiteral("VAL_RETORNO"), inicial},
                {QStringLiteral("STATUS"), QStringLiteral("ADICIONAR")}});
        return inicial;
    });
}

void TDMLocal::GravaDataEcommerce(const QString& valor)
{
    executa(QStringLiteral("UPDATE TAB_AUXILIAR SET VAL_RETORNO=:VAL_RETORNO WHERE TITULO='DT_ECOMMERCE_PROD' "),
            {{QStringLiteral("VAL_RETORNO"), valor}});
}

QString TDMLocal::BuscaEstoqueLoja(int codloja, int codigo)
{
    const Resultado r = executa(QStringLiteral("select codloja, codprod, estoque from LOJA_ESTOQUE where codprod  = :CODPROD and "
                                               "codloja = :codloja "),
                                {{QStringLiteral("CODPROD"), codigo}, {QStringLiteral("codloja"), codloja}});
    const QVariant estoque = r.vazio() ? QVariant() : r.primeira().value(QStringLiteral("ESTOQUE"));
    return estoque.isNull() ? QStringLiteral("0") : estoque.toString();
}

namespace {

Loja lojaDaLinha(const firebird::Row& linha)
{
    Loja l;
    l.codEmpresa = linha.value(QStringLiteral("COD_EMPRESA")).toInt();
    l.nome = linha.text(QStringLiteral("NOME"));
    l.host = linha.text(QStringLiteral("HOST"));
    l.dbase = linha.text(QStringLiteral("DBASE"));
    l.usuario = linha.text(QStringLiteral("USUARIO"));
    l.senha = linha.value(QStringLiteral("SENHA")).toString();
    l.ftpHost = linha.text(QStringLiteral("FTP_HOST"));
    const QVariant porta = linha.value(QStringLiteral("FTP_PORTA"));
    l.ftpPorta = porta.isNull() ? 21 : porta.toInt();
    l.ftpUsuario = linha.text(QStringLiteral("FTP_USUARIO"));
    l.ftpSenha = linha.value(QStringLiteral("FTP_SENHA")).toString();
    l.ftpCaminhoImg = linha.text(QStringLiteral("FTP_CAMINHO_IMG"));
    return l;
}

}  // namespace

std::vector<Loja> TDMLocal::lojas(std::optional<int> codEmpresa)
{
    const Resultado r = codEmpresa
        ? executa(QStringLiteral("select * from lojas where cod_empresa = :COD"), {{QStringLiteral("COD"), *codEmpresa}})
        : executa(QStringLiteral("select * from lojas WHERE host is not null order by cod_empresa"));
    std::vector<Loja> result;
    for (const firebird::Row& linha : r.linhas)
        result.push_back(lojaDaLinha(linha));
    return result;
}

std::optional<Loja> TDMLocal::primeiraLoja()
{
    const Resultado r = executa(QStringLiteral("select first 1 * from lojas order by cod_empresa"));
    return r.vazio() ? std::nullopt : std::optional<Loja>(lojaDaLinha(r.primeira()));
}

}  // namespace storelink

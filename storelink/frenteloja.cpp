#include "frenteloja.h"

#include "conversionerror.h"
#include "currency.h"
#include "davvexa.h"
#include "falha.h"
#include "dialogs.h"
#include "guardedapplication.h"
#include "inifile.h"
#include "TDMLocal.h"
#include "winpath.h"

#include <QFileInfo>


#include <optional>

namespace storelink {

using namespace platform;
using namespace shared;

namespace {

using firebird::Params;
using firebird::Row;
using firebird::Transaction;

// The DAV as VEXA holds it: its header and its items by description.
struct DavVexa {
    Row cabecalho;
    std::vector<Row> itens;
};

// The DAV of that number; nothing when the number is not a number or MOV has
// no such row.
std::optional<DavVexa> leDav(TDMLocal& dm, const QString& dav)
{
    bool ok = false;
    const int numero = dav.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    const Params valores{{QStringLiteral("NUMERO"), numero}};
    Resultado cabecalho = dm.executa(QStringLiteral("select * from MOV where numero = :NUMERO"), valores);
    if (cabecalho.vazio())
        return std::nullopt;
    Resultado itens = dm.executa(QStringLiteral("select * from MOVPROD where numero = :NUMERO order by descricao"), valores);
    return DavVexa{cabecalho.primeira(), std::move(itens.linhas)};
}

// Where the front store's database is: ENDERECO of the first terminal row
// (empty when there is none).
QString enderecoDoFrente(TDMLocal& dm)
{
    const Resultado terminal = dm.executa(QStringLiteral("select * from terminal"));
    return terminal.vazio() ? QString() : terminal.primeira().text(QStringLiteral("ENDERECO"));
}

// The box of a front store that cannot be reached.
QString erroConexaoFrente(const QString& endereco)
{
    return QStringLiteral("Erro conexão, VERIFIQUE A REDE!\n") + endereco;
}

bool jaEnviada(Transaction& frente, const QVariant& dav)
{
    return frente.exec(QStringLiteral("select CODIGO from ORCAMENTO where SEQUENCIA_DAV = :DAV"), {{QStringLiteral("DAV"), dav}})
        .next();
}

bool temVendedor(Transaction& frente, int codigo)
{
    return frente.exec(QStringLiteral("select COD_VEND from VENDEDOR where COD_VEND = :COD_VEND"), {{QStringLiteral("COD_VEND"), codigo}})
        .next();
}

// The salesperson, created when missing. One that a cashier created at the
// same moment is taken as it is once committed; one that a cashier still
// holds is "Registro em uso".
void garanteVendedor(Transaction& frente, const QString& vendedor)
{
    const int codigo = textToInt(vendedor);
    if (temVendedor(frente, codigo))
        return;
    try {
        frente.exec(QStringLiteral("insert into VENDEDOR(COD_VEND,NOME_VEND,ATIVO_VEND) values (:COD_VEND,:NOME_VEND,:ATIVO_VEND)"),
                    {{QStringLiteral("COD_VEND"), codigo}, {QStringLiteral("NOME_VEND"), QStringLiteral("FUNC")},
                     {QStringLiteral("ATIVO_VEND"), QStringLiteral("S")}});
    } catch (const firebird::Error& e) {
        if (!ChaveEmUso(e))
            throw;
        firebird::committedKeyRow(frente.attachment(), e, QStringLiteral("select COD_VEND from VENDEDOR where COD_VEND = :COD_VEND"),
                                  {{QStringLiteral("COD_VEND"), codigo}});
    }
}

int proximoOrcamento(Transaction& frente)
{
    firebird::Statement s = frente.exec(QStringLiteral("Select max(codigo) as vnOrc from ORCAMENTO"));
    return (s.next() ? s.value(0).toInt() : 0) + 1;
}

void gravaCabecalho(Transaction& frente, int codigo, const Row& cabecalho, int caixa)
{
    frente.exec(QStringLiteral("insert into ORCAMENTO(CODIGO,SEQUENCIA_DAV,COD_EMP,DATA,COD_CLI,COD_TPV,COD_VEND,TOTAL,STATUS,COO,"
                               "COO_VENDA, COD_CAI,CCF_VENDA,CHAVE) values (:CODIGO,:SEQUENCIA_DAV,:COD_EMP,:DATA,:COD_CLI,:COD_TPV,"
                               ":COD_VEND,:TOTAL,:STATUS,:COO,:COO_VENDA,:COD_CAI,:CCF_VENDA,:CHAVE)"),
                {{QStringLiteral("CODIGO"), codigo},
                 {QStringLiteral("SEQUENCIA_DAV"), cabecalho.value(QStringLiteral("NUMERO"))},
                 {QStringLiteral("COD_EMP"), 1},
                 {QStringLiteral("DATA"), cabecalho.value(QStringLiteral("DATAMOV"))},
                 {QStringLiteral("COD_CLI"), clienteDaPreVenda(cabecalho.value(QStringLiteral("CODC")))},
                 {QStringLiteral("COD_TPV"), 1},
                 {QStringLiteral("COD_VEND"), 1},
                 {QStringLiteral("TOTAL"), cabecalho.value(QStringLiteral("VALORVENDA"))},
                 {QStringLiteral("STATUS"), 0},
                 {QStringLiteral("COO"), 0},
                 {QStringLiteral("COO_VENDA"), 1},
                 {QStringLiteral("COD_CAI"), caixa},
                 {QStringLiteral("CCF_VENDA"), 0},
                 {QStringLiteral("CHAVE"), 0}});
}

void gravaItem(Transaction& frente, int codigo, int ordem, const Row& item)
{
    // The quantity as the front store keeps it, and the unit value to four
    // places worked out from it, so that the line adds up to the item's
    // total; a line that cannot is refused. A quantity of 0 raises
    // ConversionError.
    const Currency qtdeDav = Currency::fromVariant(item.value(QStringLiteral("QTDEMOV")));
    const Currency total = Currency::fromVariant(item.value(QStringLiteral("VALORTOTAL")));
    if (const QString recusa = RecusaDaLinhaNaFrente(qtdeDav, total); !recusa.isEmpty())
        throw Falha(QStringLiteral("Na frente de loja, %1. Divida o item em linhas menores ou acerte o seu total na DAV.").arg(recusa));
    const Currency quantidade = QuantidadeNaFrente(qtdeDav);
    const Currency valor = total / quantidade;
    frente.exec(QStringLiteral("insert into ITENS_ORCAMENTO(CODIGO,ORDEM,COD_PRO,DESCONTO,COD_EMP,QUANT,VALOR ,PRODUTO_PROMOCAO,"
                               "CANCELADO) values (:CODIGO,:ORDEM,:COD_PRO,:DESCONTO,:COD_EMP,:QUANT,:VALOR ,:PRODUTO_PROMOCAO,"
                               ":CANCELADO)"),
                {{QStringLiteral("CODIGO"), codigo},
                 {QStringLiteral("ORDEM"), ordem},
                 {QStringLiteral("COD_PRO"), item.value(QStringLiteral("CODP"))},
                 {QStringLiteral("DESCONTO"), 0},
                 {QStringLiteral("COD_EMP"), 1},
                 {QStringLiteral("QUANT"), quantidade.toString()},
                 {QStringLiteral("VALOR"), valor.toString()},
                 {QStringLiteral("PRODUTO_PROMOCAO"), QStringLiteral("N")},
                 {QStringLiteral("CANCELADO"), 0}});
}

// The pre-sale header under the next free number; its number. A number that
// a cashier took (or holds) meanwhile is passed over.
int gravaCabecalhoLivre(Transaction& frente, const Row& cabecalho, int caixa)
{
    return GravaComChaveLivre(frente, QStringLiteral("ORCAMENTO"), QStringLiteral("CODIGO"), [&] { return proximoOrcamento(frente); },
                              [&](int codigo) { gravaCabecalho(frente, codigo, cabecalho, caixa); });
}

// Why an item could not be written: its product code and the reason.
struct FalhaItem {
    QString codigo;
    QString motivo;
};

}  // namespace

Currency QuantidadeNaFrente(Currency quantidade)
{
    return quantidade.rounded(kCasasQuantidadeFrente, Currency::Rounding::HalfAwayFromZero);
}

QString RecusaDaLinhaNaFrente(Currency quantidade, Currency total)
{
    const Currency naFrente = QuantidadeNaFrente(quantidade);
    if (naFrente == Currency())
        return {};
    // the line worked out exactly: three places times four are seven
    qint64 linha = 0;
    const bool cabe = !__builtin_mul_overflow(naFrente.raw() / 10, (total / naFrente).raw(), &linha);
    const qint64 meioCentavo = linha < 0 ? -50000 : 50000;
    if (cabe && (linha + meioCentavo) / 100000 == total.units(2, Currency::Rounding::HalfAwayFromZero))
        return {};
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return QStringLiteral("a quantidade %1 vezes um valor unitário de quatro casas não dá o total %2")
        .arg(naFrente.toString(brasil, kCasasQuantidadeFrente, Currency::Rounding::HalfAwayFromZero),
             total.toString(brasil, 2, Currency::Rounding::HalfAwayFromZero));
}

int buscaINI(const QString& arquivo, const QString& secao, const QString& chave)
{
    const QString caminho = winpath::toLocal(arquivo);
    if (!QFileInfo::exists(caminho))
        return 1;
    const int valor = textToInt(IniFile(caminho).readString(secao, chave));
    return valor == 0 ? 1 : valor;
}

QVariant clienteDaPreVenda(const QVariant& codC)
{
    return codC.isNull() || codC.toString().trimmed().isEmpty() || codC.toInt() == 0 ? QVariant(1) : codC;
}

bool Enviar_NFCe(TDMLocal& dm, const QString& dav, const QString& vendedor, Dialogs& dialogs)
{
    const EnvioPreVenda envio = EnviaPreVenda(dm, dav, vendedor, dialogs);
    if (envio == EnvioPreVenda::JaEnviada)
        dialogs.warning(QStringLiteral("Dav já enviada, VERIFIQUE!"));
    return envio == EnvioPreVenda::Enviada;
}

EnvioPreVenda EnviaPreVenda(TDMLocal& dm, const QString& dav, const QString& vendedor, Dialogs& dialogs)
{
    std::optional<FalhaItem> falha;
    try {
        const QString endereco = enderecoDoFrente(dm);
        try {
            dm.conectaFrente(endereco);
        } catch (const firebird::Error&) {
            dialogs.message(erroConexaoFrente(endereco));
            return EnvioPreVenda::Falhou;
        }

        const std::optional<DavVexa> davVexa = leDav(dm, dav);
        if (!davVexa) {
            dialogs.warning(QStringLiteral("DAV %1 não encontrada, VERIFIQUE!").arg(dav.trimmed()));
            return EnvioPreVenda::Falhou;
        }

        Transaction frente = dm.transacaoFrente();
        if (jaEnviada(frente, davVexa->cabecalho.value(QStringLiteral("NUMERO"))))
            return EnvioPreVenda::JaEnviada;
        const int caixa = buscaINI(QString::fromLatin1(kConfFrente), QStringLiteral("ConfiguracaoLocal"), QStringLiteral("Caixa"));
        garanteVendedor(frente, vendedor);
        const int codigo = gravaCabecalhoLivre(frente, davVexa->cabecalho, caixa);
        int ordem = 0;
        for (const Row& item : davVexa->itens) {
            try {
                gravaItem(frente, codigo, ++ordem, item);
            } catch (const std::exception& e) {
                falha = FalhaItem{item.text(QStringLiteral("CODP")), errorMessage(e)};
                throw;
            }
        }
        frente.commit();
        return EnvioPreVenda::Enviada;
    } catch (const std::exception& e) {
        // A transaction that went away uncommitted left the front store as it was.
        if (falha)
            dialogs.error(QStringLiteral("Erro Código: ") + falha->codigo + QLatin1Char('\n') + falha->motivo);
        else
            dialogs.error(QStringLiteral("Erro: ") + errorMessage(e));
        return EnvioPreVenda::Falhou;
    }
}

bool PreVendaNaFrente(TDMLocal& dm, int dav)
{
    const QString endereco = enderecoDoFrente(dm);
    try {
        dm.conectaFrente(endereco);
    } catch (const firebird::Error&) {
        throw Falha(erroConexaoFrente(endereco));
    }
    Transaction frente = dm.transacaoFrente();
    return jaEnviada(frente, dav);
}

}  // namespace storelink

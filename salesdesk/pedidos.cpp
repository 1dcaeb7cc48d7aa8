#include "pedidos.h"

#include "clientefv.h"
#include "conteudodav.h"
#include "contextofv.h"
#include "conversionerror.h"
#include "cps.h"
#include "exportacao.h"
#include "firebird.h"
#include "importacaodav.h"
#include "jsontexto.h"
#include "sessao.h"
#include "TDM.h"
#include "totaisdav.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace salesdesk {

using namespace platform;
using namespace shared;

namespace {

const QString tituloCarimbo = QStringLiteral("FV_DTSIC_PEDIDO");
const QString descricaoCarimbo = QStringLiteral("ATUALIZAÇÃO PEDIDO FV");
const QString formatoCarimbo = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString scriptPedidos = QStringLiteral("api_pedido.php");

// An order that cannot become a DAV, with the reason to report.
class PedidoRecusado : public std::runtime_error {
public:
    explicit PedidoRecusado(const QString& motivo) : std::runtime_error(motivo.toStdString()) {}
};

void status(ContextoFV& c, const QString& texto)
{
    if (!c.sessao.automatico)
        c.dm.Status(texto);
}

// A step's line: on screen as `tela`, in the log as `log` when ticked.
void marca(ContextoFV& c, const QString& tela, const QString& log)
{
    c.sessao.mostra(tela);
    c.sessao.logSeHabilitado(log);
}

QString primeiros(const QString& texto, int n)
{
    return texto.left(n);
}

QString decimalSql(Currency valor)
{
    return valor.toString();
}

// An amount the DAV cannot do without (an item's quantity, unit price and
// total, the order's total): null, missing or not a decimal refuses the
// order. `onde` names the order, and the item where there is one.
Currency quantiaObrigatoria(const QString& texto, const QString& onde, const QString& nome)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t == QLatin1String("null"))
        throw PedidoRecusado(QStringLiteral("%1: sem %2 (null ou ausente na resposta).").arg(onde, nome));
    try {
        return Currency::fromText(t);
    } catch (const ConversionError&) {
        throw PedidoRecusado(QStringLiteral("%1: %2 com valor inválido (%3).").arg(onde, nome, t));
    }
}

QString nomePedido(const PedidoFV& p)
{
    return QStringLiteral("Pedido %1").arg(p.id);
}

QString nomeItem(const PedidoFV& p, const ItemPedido& i)
{
    return QStringLiteral("Pedido %1, item %2").arg(p.id, i.codigo);
}

// A customer's or salesperson's code as the service sent it: a whole number,
// with or without decimals of zero ("12", "12.0"). Anything else refuses the
// order.
int codigoRecebido(const PedidoFV& p, const QString& texto, const QString& nome)
{
    static const QRegularExpression inteiro(QStringLiteral("^([+-]?\\d+)(?:[.,]0*)?$"));
    const QRegularExpressionMatch m = inteiro.match(texto.trimmed());
    if (m.hasMatch()) {
        try {
            return textToInt(m.captured(1));
        } catch (const ConversionError&) {
        }
    }
    throw PedidoRecusado(QStringLiteral("%1: %2 \"%3\" não é um número inteiro.").arg(nomePedido(p), nome, texto));
}

int codigoCliente(const PedidoFV& p)
{
    return codigoRecebido(p, p.codCliente, QStringLiteral("código do cliente"));
}

int codigoFuncionario(const PedidoFV& p)
{
    return codigoRecebido(p, p.codFunc, QStringLiteral("código do vendedor"));
}

// The service's mark of an imported order. True when the service took it.
bool marcaNoServico(ContextoFV& c, const QString& id)
{
    c.cliente.enviaAPI(c.cliente.enderecoPHP(scriptPedidos, {{QStringLiteral("funcao"), QStringLiteral("get_pedido")},
                                                             {QStringLiteral("pedido"), id}}),
                       QString(), QStringLiteral("GET"));
    const QString falha = FalhaDaResposta(c.cliente.ultimaTroca(), FormaResposta::Confirmacao);
    if (!falha.isEmpty()) {
        c.sessao.erro(QStringLiteral(" Except: Pedido %1 não marcado como importado no servidor: %2").arg(id, falha));
        return false;
    }
    return true;
}

const QString insereMov = QStringLiteral(
    "insert into MOV (ACRECDESCONT, COD_CAIXA, COD_EMPRESA, CODC, CODFUNC, COMISSAO, CONDPGTP, CONTABANC, DATACOND, "
    "DATAMOV, DATAVENC, DESCONTO, DEUPOCONTA, DIAS, ENTREGAR, FORMAPGTO, HORA, LOTE, NOMECLI, NUMERO, OBS, OBS1, PESO, "
    "PORC_DESC, QTDEPGTO, STATUS, VALORVENDA, VRTOTALDESCMAX,PERC_COMISSAO,ENV_CONTREC, "
    "VERSAO_DAV,VR_PAGO,VR_TROCO,VR_DAV_LIQ,IP_MAQUINA,NOME_MAQUINA,CODUSU_LIBE,NOMEOUSU_LIBE,FV_PEDIDO,NDAV_FVENDA) "
    "values (:ACRECDESCONT, :COD_CAIXA, :COD_EMPRESA, :CODC, :CODFUNC, :COMISSAO, :CONDPGTP, :CONTABANC, "
    ":DATACOND,:DATAMOV, :DATAVENC, :DESCONTO, :DEUPOCONTA, :DIAS, :ENTREGAR, :FORMAPGTO, :HORA, :LOTE, :NOMECLI, "
    ":NUMERO, :OBS, :OBS1, :PESO, :PORC_DESC, :QTDEPGTO, :STATUS, :VALORVENDA, :VRTOTALDESCMAX,:PERC_COMISSAO,"
    ":ENV_CONTREC, :VERSAO_DAV,:VR_PAGO,:VR_TROCO,:VR_DAV_LIQ,:IP_MAQUINA,:NOME_MAQUINA,:CODUSU_LIBE,"
    ":NOMEOUSU_LIBE,:FV_PEDIDO,:NDAV_FVENDA)");

const QString insereMovprod = QStringLiteral(
    "insert into MOVPROD (CODLANC,CONFIRMA, CFOPPRODUTO, CODCLI, CODFUNC, CODLOCAL, CODP, CODSETOR, COMISSAO, CONDPGTO, "
    "CONFCAIXA, DATAMOV, DESCMAX, DESCRICAO, NOMECLI, NOMEFUNC,  NUMERO, PCUSTO, PCUSTO_CONTAB, PER_DESC, QTDEMOV, "
    "SOMADESCONTO, SOMATOTAL, VAL_DESC, VALORTOTAL, VALORUNIT,VAL_COMISSAO,NSERIE_PROD,PROD_LB,IP_MAQUINA,NOME_MAQUINA) "
    "values (:CODLANC,:CONFIRMA,:CFOPPRODUTO, :CODCLI, :CODFUNC, :CODLOCAL, :CODP, :CODSETOR, :COMISSAO, :CONDPGTO, "
    ":CONFCAIXA, :DATAMOV, :DESCMAX, :DESCRICAO, :NOMECLI, :NOMEFUNC, :NUMERO, :PCUSTO, :PCUSTO_CONTAB, :PER_DESC, "
    ":QTDEMOV, :SOMADESCONTO, :SOMATOTAL, :VAL_DESC, :VALORTOTAL, :VALORUNIT,:VAL_COMISSAO,:NSERIE_PROD,:PROD_LB,"
    ":IP_MAQUINA,:NOME_MAQUINA)");

QString emReais(Currency valor)
{
    return valor.toString(QLocale(QLocale::Portuguese, QLocale::Brazil), 2, Currency::Rounding::HalfAwayFromZero);
}

// The DAV's amounts from the items it writes. Each item carries its own
// discount, so the products' total is what the items come to after theirs;
// the header's discount is only the order-wide one: what the reply's
// total_desconto holds beyond the items' own (the service counts them in
// it; one that leaves them out states no order-wide discount), or, below 0,
// an addition. total_pedido, what the customer pays, must be the products'
// total less that discount: an order whose total differs from its items is
// refused.
QVariantMap totaisDoPedido(const PedidoFV& p, const QList<ItemPedido>& itens)
{
    Currency produtos;
    Currency descontosDosItens;
    for (const ItemPedido& i : itens) {
        produtos = produtos + quantiaObrigatoria(i.totalLiquido, nomeItem(p, i), QStringLiteral("total"));
        descontosDosItens = descontosDosItens + DecimalRecebido(i.descValor);
    }
    const Currency descontoInformado = DecimalRecebido(p.totalDesconto);
    const Currency descontoDoPedido = descontoInformado < Currency()
                                          ? descontoInformado
                                          : std::max(Currency(), descontoInformado - descontosDosItens);
    // total_pedido is what the customer pays: every discount is already off it
    const Currency total = quantiaObrigatoria(p.totalPedido, nomePedido(p), QStringLiteral("total do pedido"));
    if (total != produtos - descontoDoPedido)
        throw PedidoRecusado(QStringLiteral("Pedido %1: o total do pedido (%2) difere do que somam os itens com seus descontos "
                                            "(%3) menos o desconto do pedido (%4); não importado.")
                                 .arg(p.id, emReais(total), emReais(produtos), emReais(descontoDoPedido)));
    return TotaisDav(total, descontoDoPedido);
}

firebird::Params cabecalho(const PedidoFV& p, const QList<ItemPedido>& itens, int dav, int id, const QDateTime& momento)
{
    const QString zero = QStringLiteral("0");
    const QVariantMap totais = totaisDoPedido(p, itens);
    const auto totalDav = [&](const QString& coluna) { return firebird::Param{coluna, totais.value(coluna)}; };
    return {totalDav(QStringLiteral("ACRECDESCONT")),
            {QStringLiteral("COD_CAIXA"), 0},
            {QStringLiteral("COD_EMPRESA"), zero},
            {QStringLiteral("CODC"), codigoCliente(p)},
            {QStringLiteral("CODFUNC"), codigoFuncionario(p)},
            {QStringLiteral("COMISSAO"), 0},
            {QStringLiteral("CONDPGTP"), QStringLiteral("ROMANEIO")},
            {QStringLiteral("CONTABANC"), 0},
            {QStringLiteral("DATACOND"), momento.date()},
            {QStringLiteral("DATAMOV"), momento.date()},
            {QStringLiteral("DATAVENC"), momento.date()},
            totalDav(QStringLiteral("DESCONTO")),
            {QStringLiteral("DEUPOCONTA"), 0},
            {QStringLiteral("DIAS"), 0},
            {QStringLiteral("ENTREGAR"), QString()},
            {QStringLiteral("FORMAPGTO"), QString()},
            {QStringLiteral("HORA"), QTime(momento.time().hour(), momento.time().minute(), momento.time().second())},
            {QStringLiteral("LOTE"), zero},
            {QStringLiteral("NOMECLI"), primeiros(p.razaoSocial, 45)},
            {QStringLiteral("NUMERO"), dav},
            {QStringLiteral("OBS"), QStringLiteral("FormaPGTO: ") + p.formaPgto},
            {QStringLiteral("OBS1"), QStringLiteral("Parcelas: ") + p.parcelas},
            {QStringLiteral("PESO"), 0},
            {QStringLiteral("PORC_DESC"), 0},
            {QStringLiteral("QTDEPGTO"), zero},
            {QStringLiteral("STATUS"), QStringLiteral("ABERTO")},
            totalDav(QStringLiteral("VALORVENDA")),
            {QStringLiteral("VRTOTALDESCMAX"), 0},
            {QStringLiteral("PERC_COMISSAO"), zero},
            {QStringLiteral("ENV_CONTREC"), QString()},
            {QStringLiteral("VERSAO_DAV"), QString()},
            {QStringLiteral("VR_PAGO"), 0},
            {QStringLiteral("VR_TROCO"), 0},
            totalDav(QStringLiteral("VR_DAV_LIQ")),
            {QStringLiteral("IP_MAQUINA"), QString()},
            {QStringLiteral("NOME_MAQUINA"), QString()},
            {QStringLiteral("CODUSU_LIBE"), zero},
            {QStringLiteral("NOMEOUSU_LIBE"), zero},
            {QStringLiteral("FV_PEDIDO"), id},
            {QStringLiteral("NDAV_FVENDA"), id}};
}

firebird::Params item(const PedidoFV& p, const ItemPedido& i, int codlanc, int dav, const QDate& dia)
{
    const QString zero = QStringLiteral("0");
    // The discount's percentage goes to DESCMAX when the item came with its
    // unit value.
    const Currency descmax = i.valor.isEmpty() ? Currency() : i.percentualDesconto;
    const QString onde = nomeItem(p, i);
    const auto quantia = [&](const QString& texto, const char* nome) {
        return decimalSql(quantiaObrigatoria(texto, onde, QString::fromUtf8(nome)));
    };
    return {{QStringLiteral("CODLANC"), codlanc},
            {QStringLiteral("CONFIRMA"), QVariant()},
            {QStringLiteral("CFOPPRODUTO"), QStringLiteral("5102")},
            {QStringLiteral("CODCLI"), codigoCliente(p)},
            {QStringLiteral("CODFUNC"), codigoFuncionario(p)},
            {QStringLiteral("CODLOCAL"), zero},
            {QStringLiteral("CODP"), i.codigo},
            {QStringLiteral("CODSETOR"), zero},
            {QStringLiteral("COMISSAO"), 0},
            {QStringLiteral("CONDPGTO"), QStringLiteral("ROMANEIO")},
            {QStringLiteral("CONFCAIXA"), QString()},
            {QStringLiteral("DATAMOV"), dia},
            {QStringLiteral("DESCMAX"), decimalSql(descmax)},
            {QStringLiteral("DESCRICAO"), primeiros(i.descricao, 60)},
            {QStringLiteral("NOMECLI"), primeiros(p.razaoSocial, 40)},
            {QStringLiteral("NOMEFUNC"), QString()},
            {QStringLiteral("NUMERO"), dav},
            {QStringLiteral("PCUSTO"), 0},
            {QStringLiteral("PCUSTO_CONTAB"), 0},
            {QStringLiteral("PER_DESC"), 0},
            {QStringLiteral("QTDEMOV"), quantia(i.qtde, "quantidade")},
            {QStringLiteral("SOMADESCONTO"), 0},
            {QStringLiteral("SOMATOTAL"), 0},
            // As VEXA's DAVs carry an item's own discount: its value in
            // VAL_DESC, and the item's total (Total_liquido) after it.
            {QStringLiteral("VAL_DESC"), decimalSql(DecimalRecebido(i.descValor))},
            {QStringLiteral("VALORTOTAL"), quantia(i.totalLiquido, "total")},
            {QStringLiteral("VALORUNIT"), quantia(i.valor, "valor unitário")},
            {QStringLiteral("VAL_COMISSAO"), 0},
            {QStringLiteral("NSERIE_PROD"), QString()},
            {QStringLiteral("PROD_LB"), QString()},
            {QStringLiteral("IP_MAQUINA"), QString()},
            {QStringLiteral("NOME_MAQUINA"), QString()}};
}

// A text of the order as VEXA's columns hold it (TextoWin1252); a change is
// shown and logged, naming the order and the field.
void ajustaTexto(ContextoFV& c, const PedidoFV& p, const QString& campo, QString& texto)
{
    bool alterado = false;
    texto = TextoWin1252(texto, &alterado);
    if (!alterado)
        return;
    const QString linha =
        QStringLiteral("Pedido %1: %2 com caractere que o VEXA não grava, gravado como \"%3\"").arg(p.id, campo, texto);
    c.sessao.mostra(linha);
    TDM::doSaveLog(linha);
}

// The texts the DAV takes from the order and its items.
void ajustaTextos(ContextoFV& c, PedidoFV& p, QList<ItemPedido>& itens)
{
    ajustaTexto(c, p, QStringLiteral("nome do cliente"), p.razaoSocial);
    ajustaTexto(c, p, QStringLiteral("forma de pagamento"), p.formaPgto);
    ajustaTexto(c, p, QStringLiteral("parcelas"), p.parcelas);
    for (ItemPedido& i : itens)
        ajustaTexto(c, p, QStringLiteral("descrição do item ") + i.codigo, i.descricao);
}

// The order as STORELINK_IMPORTACAO keys it; the DAVs written before the
// table carry its id in NDAV_FVENDA.
OrigemDav origemDoPedido(int id)
{
    return {kOrigemForcaVendas, 0, QString::number(id), QString(), MarcaAnterior::NdavFvenda};
}

// The customer of the order, who must be in CLIENTES.
void exigeCliente(ContextoFV& c, const PedidoFV& p)
{
    const int codigo = codigoCliente(p);
    if (c.dm.executa(QStringLiteral("select CODIGO from CLIENTES where CODIGO = :CODIGO"), {{QStringLiteral("CODIGO"), codigo}})
            .isEmpty())
        throw PedidoRecusado(QStringLiteral("Pedido %1: o cliente %2 não está cadastrado no VEXA; não importado.").arg(p.id).arg(codigo));
}

// Every item's quantity by the rule of every DAV: above 0 at its four
// decimals.
void exigeQuantidades(const PedidoFV& p, const QList<ItemPedido>& itens)
{
    for (const ItemPedido& i : itens)
        if (const QString recusa = RecusaDaQuantidade(i.codigo, i.descricao, QString(i.qtde.trimmed()).replace(u',', u'.'));
            !recusa.isEmpty())
            throw PedidoRecusado(QStringLiteral("Pedido %1: %2; não importado.").arg(p.id, recusa));
}

// How an order's import went: the DAV written, or the one it had already
// become, here or at another station (nothing written then).
struct DavDoPedido {
    int numero = 0;
    bool jaExistia = false;
};

// One order into a DAV: its items from the service and every check first;
// then, in one transaction, the order's claim (STORELINK_IMPORTACAO), the DAV
// number and the item keys, header and items. An order another station
// claimed meanwhile writes nothing. Raises PedidoRecusado or
// firebird::Error; nothing is written then.
DavDoPedido gravaPedido(ContextoFV& c, ListaPedidos& lista, const PedidoFV& recebido, const QDateTime& momento)
{
    bool numerico = false;
    const int id = recebido.id.toInt(&numerico);
    if (!numerico)
        throw PedidoRecusado(QStringLiteral("Pedido %1: número de pedido inválido.").arg(recebido.id));
    const QString motivo = Carregar_Itens_Pedido(c, lista, recebido.id);
    if (!motivo.isEmpty())
        throw PedidoRecusado(motivo);
    PedidoFV p = recebido;
    QList<ItemPedido> itens = lista.itens;
    // Every amount is read before a number is drawn: the items' own first,
    // then the order's total against them.
    for (const ItemPedido& i : itens)
        item(p, i, 0, 0, momento.date());
    exigeQuantidades(p, itens);
    cabecalho(p, itens, 0, id, momento);
    exigeCliente(c, p);
    ajustaTextos(c, p, itens);

    const OrigemDav origem = origemDoPedido(id);
    if (const QString recusa = CriaTabelaImportacao(c.dm.vexa(), QStringLiteral("salesdesk")); !recusa.isEmpty())
        throw PedidoRecusado(recusa);
    ReservaDavsAnteriores(c.dm.vexa(), origem);
    DavDoPedido feito;
    c.dm.emTransacao(TDM::Transacao::IBTransSelecNew, [&](firebird::Transaction& t) {
        feito = {};
        if (const int existente = ReservaPedido(t, origem)) {
            feito = {existente, true};
            return;
        }
        const int dav = c.dm.alocaNumeroDAV();
        QList<int> chaves;
        for (qsizetype n = 0; n < itens.size(); ++n) {
            const int chave = c.dm.GERAR_SEQUENCIA(QStringLiteral("NUM_MOVPROD"));
            if (chave == 0)
                throw firebird::Error(firebird::Error::Kind::Other,
                                      QStringLiteral("Não foi possível gerar o número do item (%1).").arg(c.dm.ultimoErro()));
            chaves << chave;
        }

        status(c, QStringLiteral("Aguarde gravando dados MOV"));
        c.sessao.mostra(QStringLiteral("DAV: %1 Pedido: %2").arg(dav).arg(p.id));
        TDM::doSaveLog(QStringLiteral("- DAV: %1 Pedido: %2").arg(dav).arg(p.id));
        t.exec(insereMov, cabecalho(p, itens, dav, id, momento));
        for (qsizetype n = 0; n < itens.size(); ++n) {
            c.sessao.mostra(QStringLiteral("Item codigo: ") + itens[n].codigo);
            TDM::doSaveLog(QStringLiteral("Item codigo:  ") + itens[n].codigo);
            status(c, QStringLiteral("Aguarde - gravando dados MOVPROD: ") + itens[n].codigo);
            t.exec(insereMovprod, item(p, itens[n], chaves[n], dav, momento.date()));
        }
        ConcluiReserva(t, origem, dav);
        feito = {dav, false};
    });
    status(c, QString());
    return feito;
}

// The DAV that carries the order's id; nothing when there is none.
std::optional<int> davDoPedido(TDM& dm, const QString& id)
{
    bool numerico = false;
    const int numero = id.trimmed().toInt(&numerico);
    if (!numerico)
        return std::nullopt;
    const QList<firebird::Row> r = dm.executa(
        QStringLiteral("select first 1 NUMERO from MOV where NDAV_FVENDA = :PEDIDO order by NUMERO"), {{QStringLiteral("PEDIDO"), numero}});
    if (r.isEmpty())
        return std::nullopt;
    return r.first().value(QStringLiteral("NUMERO")).toInt();
}

// Whether the order as the service lists it now, with its items, is the one
// its DAV holds (ConteudoDav: customer, items, total to pay), the order's
// side made by the routines that write the DAV's rows. One that changed at
// the service after its import is not marked over its DAV. Raises
// PedidoRecusado, naming the order and its DAV, when its items or amounts
// cannot be had (items that do not come, a total that differs from its
// items); firebird::Error.
bool mesmoPedido(ContextoFV& c, ListaPedidos& lista, const PedidoFV& p, int dav, const QDateTime& momento)
{
    ConteudoDav doPedido;
    try {
        const QString motivo = Carregar_Itens_Pedido(c, lista, p.id);
        if (!motivo.isEmpty())
            throw PedidoRecusado(motivo);
        QList<QVariantMap> itens;
        for (const ItemPedido& i : lista.itens)
            itens << ColunasDosParametros(item(p, i, 0, dav, momento.date()));
        doPedido = ConteudoDasLinhas(ColunasDosParametros(cabecalho(p, lista.itens, dav, p.id.toInt(), momento)), itens);
    } catch (const PedidoRecusado& e) {
        throw PedidoRecusado(QStringLiteral("Pedido %1 já importado no DAV %2, mas o serviço o lista de novo e ele não pôde ser "
                                            "conferido: %3 Ele não foi marcado como importado.")
                                 .arg(p.id)
                                 .arg(dav)
                                 .arg(QString::fromUtf8(e.what())));
    }
    ConteudoDav doDav;
    c.dm.emTransacao(TDM::Transacao::IBTransSelecNew, [&](firebird::Transaction& t) { doDav = ConteudoDoDav(t, dav); });
    return doDav.confereCom(doPedido);
}

}  // namespace

QString ItemPedido::desconto() const
{
    return DuasCasas(percentualDesconto.toString()).replace(u'.', u',');
}

QString DataSincronismo(const QString& carimbo, bool retroativo, int dias)
{
    if (!retroativo)
        return carimbo;
    static const QRegularExpression data(QStringLiteral("^(\\d{4})(\\D)(\\d{2})(\\D)(\\d{2})"));
    const QRegularExpressionMatch m = data.match(carimbo);
    if (!m.hasMatch())
        return carimbo;
    QDate dia(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(5).toInt());
    if (!dia.isValid())
        return carimbo;
    dia = dia.addDays(-dias);
    const auto doisDigitos = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("%1").arg(dia.year(), 4, 10, QLatin1Char('0')) + m.captured(2) + doisDigitos(dia.month()) +
           m.captured(4) + doisDigitos(dia.day()) + QStringLiteral(" 01:00:00");
}

Currency DecimalRecebido(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t == QLatin1String("null"))
        return {};
    return Currency::fromText(t);
}

Currency PercentualDesconto(Currency desconto, Currency valor, Currency qtde)
{
    const Currency bruto = valor * qtde;
    if (desconto <= Currency() || bruto == Currency())
        return {};
    return (desconto * Currency::fromWhole(100) / bruto).rounded(4);
}

QList<QStringList> MembrosDosObjetos(const QStringList& linhas)
{
    QList<QStringList> objetos;
    // The members of a list's objects are one level deeper than those of a
    // lone object.
    const bool lista = !linhas.isEmpty() && linhas.first().trimmed().startsWith(u'[');
    const int nivelDosMembros = lista ? 2 : 1;
    int nivel = 0;
    for (const QString& linha : linhas) {
        const QString aparada = linha.trimmed();
        if (aparada.startsWith(u'}') || aparada.startsWith(u']'))
            --nivel;
        else if (nivel == nivelDosMembros && !aparada.isEmpty())
            objetos.last() << linha;  // a nested object's or array's key line is a member too, read by no one
        if (aparada.endsWith(u'{') || aparada.endsWith(u'[')) {
            if (nivel == nivelDosMembros - 1 && aparada.endsWith(u'{'))
                objetos << QStringList();
            ++nivel;
        }
    }
    return objetos;
}

namespace {

// The value of a member among an object's own lines; nothing when the
// object has no such member.
std::optional<QString> membro(const QStringList& linhas, const QString& chave)
{
    for (const QString& linha : linhas)
        if (LinhaTemChave(linha, chave))
            return Valor_Linha_Json(linha);
    return std::nullopt;
}

}  // namespace

QList<PedidoFV> LerPedidos(const QStringList& linhas)
{
    QList<PedidoFV> pedidos;
    const std::pair<const char*, QString PedidoFV::*> campos[] = {
        {"id", &PedidoFV::id},
        {"codigo_usuario", &PedidoFV::codFunc},
        {"codigo_cliente", &PedidoFV::codCliente},
        {"razao_social", &PedidoFV::razaoSocial},
        {"total_pedido", &PedidoFV::totalPedido},
        {"total_desconto", &PedidoFV::totalDesconto},
        {"DescForpgto", &PedidoFV::formaPgto},
        {"DescParcela", &PedidoFV::parcelas},
        {"datahora", &PedidoFV::dataHora},
    };
    for (const QStringList& objeto : MembrosDosObjetos(linhas)) {
        PedidoFV atual;
        for (const auto& [chave, campo] : campos)
            atual.*campo = membro(objeto, QLatin1String(chave)).value_or(QString());
        const std::optional<QString> importado = membro(objeto, QStringLiteral("importado"));
        atual.marcadoNoServico = importado == QLatin1String("1");
        QStringList faltam;
        if (!membro(objeto, QStringLiteral("id")) || atual.id.trimmed().isEmpty())
            faltam << QStringLiteral("id");
        if (!importado)
            faltam << QStringLiteral("importado");
        if (!faltam.isEmpty())
            atual.ilegivel = QStringLiteral("Pedido %1 (%2ª posição da lista): a resposta não traz %3; não importado.")
                                 .arg(atual.id.trimmed().isEmpty() ? QStringLiteral("sem id") : atual.id)
                                 .arg(pedidos.size() + 1)
                                 .arg(faltam.join(QStringLiteral(" nem ")));
        pedidos << atual;
    }
    return pedidos;
}

QList<ItemPedido> LerItens(const QStringList& linhas)
{
    QList<ItemPedido> itens;
    for (const QStringList& objeto : MembrosDosObjetos(linhas)) {
        const auto valor = [&](const char* chave) { return membro(objeto, QLatin1String(chave)).value_or(QString()); };
        ItemPedido atual;
        atual.pedido = valor("Pedido");
        atual.codigo = valor("Codigo");
        atual.descricao = valor("Descricao");
        atual.qtde = valor("qtde");
        atual.valor = valor("valor_nominal");
        atual.descValor = valor("desc_Valor");
        atual.percentualDesconto =
            PercentualDesconto(DecimalRecebido(atual.descValor), DecimalRecebido(atual.valor), DecimalRecebido(atual.qtde));
        atual.totalLiquido = valor("Total_liquido");
        itens << atual;
    }
    return itens;
}

bool PedidoNoVexa(TDM& dm, const QString& id)
{
    bool numerico = false;
    const int numero = id.trimmed().toInt(&numerico);
    if (!numerico)
        return false;
    return !dm.executa(QStringLiteral("select first 1 NUMERO from MOV where NDAV_FVENDA = :PEDIDO"),
                       {{QStringLiteral("PEDIDO"), numero}})
                .isEmpty();
}

std::optional<int> Contar_Pedidos(ContextoFV& c, const QString& empresa)
{
    c.sessao.mostra(QStringLiteral("Verifica se tem pedido ID da Empresa =") + empresa);
    if (empresa.isEmpty())
        return 0;
    // The count waits as long as the other requests of the service do.
    const QString resposta = c.cliente.GetInfor(c.cliente.enderecoPHP(scriptPedidos, {{QStringLiteral("funcao"), QStringLiteral("get_VerifPedido")},
                                                                                 {QStringLiteral("empresa"), empresa}}),
                                          ClienteFV::kEsperaRequisicao);
    const auto semContagem = [&](const QString& falha) {
        c.sessao.erro(QStringLiteral(" Except: Contagem de pedidos não recebida: %1. A lista não foi atualizada; tente novamente.").arg(falha));
        return std::nullopt;
    };
    if (const QString falha = FalhaDaResposta(c.cliente.ultimaTroca(), FormaResposta::Lista); !falha.isEmpty())
        return semContagem(falha);
    // An empty list counts none; a count the service left out, or gave as
    // null or not a number, is no count: the shop is not told that nothing
    // waits.
    const QList<QStringList> objetos = MembrosDosObjetos(FormataJson(resposta).split(QStringLiteral("\r\n")));
    if (objetos.isEmpty())
        return 0;
    const QString v = membro(objetos.first(), QStringLiteral("contped")).value_or(QString()).remove(u'"').trimmed();
    bool numero = false;
    const int n = v.toInt(&numero);
    if (!numero || n < 0)
        return semContagem(QStringLiteral("o serviço respondeu sem o número de pedidos (contped %1)")
                               .arg(v.isEmpty() ? QStringLiteral("ausente") : v));
    if (n == 0)
        return 0;
    c.sessao.mostra(QStringLiteral("Conta Pedidos não importados = %1").arg(n));
    return n;
}

void Buscar_Pedidos(ContextoFV& c, ListaPedidos& lista, const OpcoesBusca& opcoes)
{
    marca(c, agora() + QStringLiteral(" ** Verificando Pedidos **"), QStringLiteral("Verificando Pedidos"));
    const std::optional<int> esperando = Contar_Pedidos(c, c.sessao.idEmpresa);
    if (!esperando) {
        lista.respostaDaBusca = false;
        return;
    }
    if (*esperando == 0) {
        marca(c, agora() + QStringLiteral(" ** Sem Pedido **"), QStringLiteral(" ** Sem Pedido **"));
        lista.respostaDaBusca = false;
        return;
    }
    status(c, QStringLiteral("Buscando Pedidos, aguarde"));
    lista.respostaDaBusca = true;
    lista.pedidos.clear();
    lista.itens.clear();
    c.sessao.logSeHabilitado(QStringLiteral(" ** Buscando Pedidos - Posição codigo 221 **"));
    lista.memoPedido.clear();
    c.sessao.bufferResposta.clear();

    QString ultimo = c.dm.Verif_TabAuxiliar(tituloCarimbo, descricaoCarimbo, lista.carimboLido, QStringLiteral("BUSCAR"));
    lista.carimboLido = ultimo;
    lista.novoCarimbo = opcoes.agora.toString(formatoCarimbo);
    if (ultimo == QLatin1String("0") || ultimo.isEmpty())
        ultimo = carimboInicialPedidos;
    const QString datasinc = DataSincronismo(ultimo, opcoes.retroativo, opcoes.dias);

    c.sessao.logSeHabilitado(QStringLiteral("Enviou get na url"));
    c.cliente.enviaAPI(c.cliente.enderecoPHP(scriptPedidos, {{QStringLiteral("funcao"), QStringLiteral("get_pedido")},
                                                             {QStringLiteral("codemp"), c.sessao.idEmpresa},
                                                             {QStringLiteral("datasinc"), datasinc}}),
                       QString(), QStringLiteral("GET"));
    lista.memoPedido = c.sessao.bufferResposta.join(QStringLiteral("\r\n"));
    if (const QString falha = FalhaDaResposta(c.cliente.ultimaTroca(), FormaResposta::Lista); !falha.isEmpty()) {
        // no order is read from a reply that is not the list: the grid
        // stays empty and the import has nothing to do
        c.sessao.erro(QStringLiteral(" Except: Lista de pedidos não recebida: %1. A lista não foi atualizada; tente novamente.").arg(falha));
        lista.respostaDaBusca = false;
        c.dm.Status(QString());
        return;
    }
    lista.pedidos = LerPedidos(c.sessao.bufferResposta);
    for (PedidoFV& p : lista.pedidos)
        p.noVexa = !p.marcadoNoServico && PedidoNoVexa(c.dm, p.id);

    lista.pedidoAtual = lista.pedidos.isEmpty() ? QString() : lista.pedidos.first().id;
    MostraItensDoPedido(c, lista, lista.pedidoAtual);
    c.dm.Status(QString());
    marca(c, QStringLiteral("Finalizou Buscando Pedidos - Posição codigo 2098 **"),
          QStringLiteral(" ** Finalizou Buscando Pedidos - Posição codigo 2098 **"));
}

QString Carregar_Itens_Pedido(ContextoFV& c, ListaPedidos& lista, const QString& pedido)
{
    lista.itens.clear();
    c.sessao.bufferResposta.clear();
    if (pedido.isEmpty())
        return QStringLiteral("Nenhum pedido escolhido.");
    c.cliente.enviaAPI(c.cliente.enderecoPHP(scriptPedidos, {{QStringLiteral("funcao"), QStringLiteral("get_ped_item")},
                                                             {QStringLiteral("pedido"), pedido}}),
                       QString(), QStringLiteral("GET"));
    lista.memoPedido = c.sessao.bufferResposta.join(QStringLiteral("\r\n"));
    const QString falha = FalhaDaResposta(c.cliente.ultimaTroca(), FormaResposta::Lista);
    if (!falha.isEmpty())
        return QStringLiteral("Itens do pedido %1 não recebidos: %2").arg(pedido, falha);
    try {
        lista.itens = LerItens(c.sessao.bufferResposta);
    } catch (const ConversionError& e) {
        return QStringLiteral("Itens do pedido %1 com valor inválido: %2").arg(pedido, QString::fromUtf8(e.what()));
    }
    if (lista.itens.isEmpty())
        return QStringLiteral("Pedido %1 sem itens: não importado.").arg(pedido);
    return {};
}

void MostraItensDoPedido(ContextoFV& c, ListaPedidos& lista, const QString& pedido)
{
    const QString motivo = Carregar_Itens_Pedido(c, lista, pedido);
    if (!pedido.isEmpty() && !FalhaDaResposta(c.cliente.ultimaTroca(), FormaResposta::Lista).isEmpty())
        c.sessao.erro(QStringLiteral(" Except: ") + motivo);
}

ResultadoImportacao Importar_Pedido(ContextoFV& c, ListaPedidos& lista, const OpcoesBusca& opcoes)
{
    ResultadoImportacao r;
    status(c, QStringLiteral("Importando Pedido..."));
    // The stamp may not pass the oldest order that failed, so that the next
    // fetch brings it again.
    std::optional<QDateTime> falhaMaisAntiga;
    bool carimboLivre = true;
    const auto falhou = [&](const PedidoFV& p, const QString& motivo) {
        c.sessao.erro(QStringLiteral(" Except: ") + motivo);
        r.falhas << p.id;
        const QDateTime enviado = QDateTime::fromString(p.dataHora, formatoCarimbo);
        if (!enviado.isValid())
            carimboLivre = false;
        else if (!falhaMaisAntiga || enviado < *falhaMaisAntiga)
            falhaMaisAntiga = enviado;
    };

    // An order that had its DAV already, on screen and in the log.
    const auto registra = [&](const QString& linha) {
        c.sessao.mostra(linha);
        TDM::doSaveLog(linha);
    };

    const QList<PedidoFV> pedidos = lista.pedidos;
    // An empty grid, or an empty row, ends the import without a refresh.
    const auto semAtualizar = [&] {
        c.dm.Status(QString());
        return r;
    };
    if (pedidos.isEmpty())
        return semAtualizar();
    for (const PedidoFV& p : pedidos) {
        // an order of the reply without its id is refused like any other
        // that cannot be read: the orders after it go on
        if (!p.ilegivel.isEmpty()) {
            falhou(p, p.ilegivel);
            continue;
        }
        if (p.id.isEmpty())
            return semAtualizar();
        status(c, QStringLiteral("Montando DAV ") + p.id);
        if (p.marcadoNoServico)
            continue;
        try {
            if (const std::optional<int> dav = davDoPedido(c.dm, p.id)) {
                // Written before, and the list the service gave for this
                // fetch still has it waiting: its mark was lost, or it
                // changed at the service after its import. A grid kept
                // from an earlier fetch says nothing about the marks.
                if (!lista.respostaDaBusca)
                    continue;
                if (!mesmoPedido(c, lista, p, *dav, opcoes.agora))
                    falhou(p, QStringLiteral("Pedido %1 já importado no DAV %2, mas o serviço o lista de novo com outro cliente, "
                                             "outros itens ou outro total: confira o pedido e o DAV. Ele não foi marcado como "
                                             "importado.")
                                  .arg(p.id)
                                  .arg(*dav));
                else if (marcaNoServico(c, p.id)) {
                    ++r.remarcados;
                    registra(QStringLiteral("Pedido %1 já estava no DAV %2: nada gravado, marcado de novo como importado no serviço.")
                                 .arg(p.id)
                                 .arg(*dav));
                }
                else
                    falhou(p, QStringLiteral("Pedido %1 já importado, marca não confirmada.").arg(p.id));
                continue;
            }
            const DavDoPedido dav = gravaPedido(c, lista, p, opcoes.agora);
            if (dav.jaExistia) {
                // another station imported it meanwhile, and marks it
                registra(QStringLiteral("Pedido %1 já importado por outra estação no DAV %2: nada gravado.").arg(p.id).arg(dav.numero));
                ++r.deOutraEstacao;
                continue;
            }
            ++r.importados;
            if (!marcaNoServico(c, p.id))
                falhou(p, QStringLiteral("Pedido %1 importado, marca não confirmada.").arg(p.id));
        } catch (const firebird::Error& e) {
            status(c, QString());
            falhou(p, QStringLiteral("Pedido %1: ").arg(p.id) + e.message());
        } catch (const std::exception& e) {
            status(c, QString());
            falhou(p, QString::fromUtf8(e.what()));
        }
    }

    if (r.importados + r.remarcados > 0 && carimboLivre) {
        QString carimbo = lista.novoCarimbo;
        if (falhaMaisAntiga && falhaMaisAntiga->toString(formatoCarimbo) < carimbo)
            carimbo = falhaMaisAntiga->toString(formatoCarimbo);
        c.dm.Verif_TabAuxiliar(tituloCarimbo, descricaoCarimbo, carimbo, QStringLiteral("ADICIONAR"));
    }
    Buscar_Pedidos(c, lista, opcoes);
    c.dm.Status(QString());
    return r;
}

}  // namespace salesdesk

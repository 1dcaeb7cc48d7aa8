#include "pedidos.h"

#include "clientefv.h"
#include "contextofv.h"
#include "conversionerror.h"
#include "cps.h"
#include "exportacao.h"
#include "firebird.h"
#include "jsontexto.h"
#include "sessao.h"
#include "TDM.h"
#include "totaisdav.h"

#include <QRegularExpression>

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

// Why a reply brought nothing to read, or empty text when it did.
QString falhaDaResposta(const TrocaAPI& troca)
{
    if (!troca.erro.isEmpty())
        return troca.erro;
    if (!troca.aceito())
        return QStringLiteral("HTTP %1 %2").arg(troca.status).arg(troca.statusText);
    if (troca.formatado.isEmpty())
        return troca.conteudo.trimmed().isEmpty() ? QStringLiteral("resposta vazia") : QStringLiteral("resposta não é JSON");
    return {};
}

// The service's mark of an imported order. True when the service took it.
bool marcaNoServico(ContextoFV& c, const QString& id)
{
    c.cliente.enviaAPI(c.cliente.enderecoPHP(scriptPedidos, {{QStringLiteral("funcao"), QStringLiteral("get_pedido")},
                                                             {QStringLiteral("pedido"), id}}),
                       QString(), QStringLiteral("GET"));
    const QString falha = falhaDaResposta(c.cliente.ultimaTroca());
    if (!c.cliente.ultimaTroca().aceito()) {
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

firebird::Params cabecalho(const PedidoFV& p, int dav, int id, const QDateTime& momento)
{
    const QString zero = QStringLiteral("0");
    // total_pedido is what the customer pays: the discount is already off it
    const QVariantMap totais = TotaisDav(quantiaObrigatoria(p.totalPedido, nomePedido(p), QStringLiteral("total do pedido")),
                                         DecimalRecebido(p.totalDesconto));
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
    // The discount goes to DESCMAX when the item came with its unit value.
    const Currency descmax = i.valor.isEmpty() ? Currency() : i.percentualDesconto;
    const QString onde = nomeItem(p, i);
    const auto quantia = [&](const QString& texto, const char* nome) {
        return decimalSql(quantiaObrigatoria(texto, onde, QString::fromUtf8(nome)));
    };
    // Total_liquido has the item's discount off; the DAV's item carries its
    // value before it, as the header's products' total does.
    const Currency bruto = quantiaObrigatoria(i.totalLiquido, onde, QStringLiteral("total")) + DecimalRecebido(i.descValor);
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
            {QStringLiteral("VAL_DESC"), 0},
            {QStringLiteral("VALORTOTAL"), decimalSql(bruto)},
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

// One order into a DAV: its items from the service, the DAV number and the
// item keys each drawn on their own, then header and items in one
// transaction. Raises PedidoRecusado or firebird::Error; nothing is written
// then.
void gravaPedido(ContextoFV& c, ListaPedidos& lista, const PedidoFV& recebido, const QDateTime& momento)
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
    // Every amount is read before a number is drawn.
    cabecalho(p, 0, id, momento);
    for (const ItemPedido& i : itens)
        item(p, i, 0, 0, momento.date());
    ajustaTextos(c, p, itens);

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
    c.dm.emTransacao(TDM::Transacao::IBTransSelecNew, [&](firebird::Transaction& t) {
        t.exec(insereMov, cabecalho(p, dav, id, momento));
        for (qsizetype n = 0; n < itens.size(); ++n) {
            c.sessao.mostra(QStringLiteral("Item codigo: ") + itens[n].codigo);
            TDM::doSaveLog(QStringLiteral("Item codigo:  ") + itens[n].codigo);
            status(c, QStringLiteral("Aguarde - gravando dados MOVPROD: ") + itens[n].codigo);
            t.exec(insereMovprod, item(p, itens[n], chaves[n], dav, momento.date()));
        }
    });
    status(c, QString());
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

QList<PedidoFV> LerPedidos(const QStringList& linhas)
{
    QList<PedidoFV> pedidos;
    PedidoFV atual;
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
    for (const QString& linha : linhas) {
        for (const auto& [chave, campo] : campos)
            if (LinhaTemChave(linha, QLatin1String(chave)))
                atual.*campo = Valor_Linha_Json(linha);
        if (LinhaTemChave(linha, QStringLiteral("importado"))) {
            atual.marcadoNoServico = Valor_Linha_Json(linha) == QLatin1String("1");
            pedidos << atual;
            atual = PedidoFV{};
        }
    }
    return pedidos;
}

QList<ItemPedido> LerItens(const QStringList& linhas)
{
    QList<ItemPedido> itens;
    ItemPedido atual;
    Currency qtde;
    Currency valor;
    for (const QString& linha : linhas) {
        const auto tem = [&](const char* chave) { return LinhaTemChave(linha, QLatin1String(chave)); };
        if (tem("Pedido"))
            atual.pedido = Valor_Linha_Json(linha);
        if (tem("Codigo"))
            atual.codigo = Valor_Linha_Json(linha);
        if (tem("Descricao"))
            atual.descricao = Valor_Linha_Json(linha);
        if (tem("qtde")) {
            atual.qtde = Valor_Linha_Json(linha);
            qtde = DecimalRecebido(atual.qtde);
        }
        if (tem("valor_nominal")) {
            atual.valor = Valor_Linha_Json(linha);
            valor = DecimalRecebido(atual.valor);
        }
        if (tem("desc_Valor")) {
            atual.descValor = Valor_Linha_Json(linha);
            atual.percentualDesconto = PercentualDesconto(DecimalRecebido(atual.descValor), valor, qtde);
        }
        if (tem("Total_liquido")) {
            atual.totalLiquido = Valor_Linha_Json(linha);
            itens << atual;
            atual = ItemPedido{};
            qtde = valor = Currency();
        }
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

int Contar_Pedidos(ContextoFV& c, const QString& empresa)
{
    c.sessao.mostra(QStringLiteral("Verifica se tem pedido ID da Empresa =") + empresa);
    QString v;
    if (!empresa.isEmpty()) {
        QString resposta = c.cliente.GetInfor(c.cliente.enderecoPHP(
            scriptPedidos, {{QStringLiteral("funcao"), QStringLiteral("get_VerifPedido")}, {QStringLiteral("empresa"), empresa}}));
        resposta = resposta.remove(u'[').remove(u']').trimmed();
        v = PegaValorJson(resposta, QStringLiteral("contped")).remove(u'"').trimmed();
    }
    // A count the service could not give (null, missing, not a number) is
    // taken as none waiting.
    bool numero = false;
    const int n = v.toInt(&numero);
    if (!numero || n <= 0)
        return 0;
    c.sessao.mostra(QStringLiteral("Conta Pedidos não importados = %1").arg(n));
    return n;
}

void Buscar_Pedidos(ContextoFV& c, ListaPedidos& lista, const OpcoesBusca& opcoes)
{
    marca(c, agora() + QStringLiteral(" ** Verificando Pedidos **"), QStringLiteral("Verificando Pedidos"));
    if (Contar_Pedidos(c, c.sessao.idEmpresa) == 0) {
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
    lista.pedidos = LerPedidos(c.sessao.bufferResposta);
    for (PedidoFV& p : lista.pedidos)
        p.noVexa = !p.marcadoNoServico && PedidoNoVexa(c.dm, p.id);

    lista.pedidoAtual = lista.pedidos.isEmpty() ? QString() : lista.pedidos.first().id;
    Carregar_Itens_Pedido(c, lista, lista.pedidoAtual);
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
    const QString falha = falhaDaResposta(c.cliente.ultimaTroca());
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

    const QList<PedidoFV> pedidos = lista.pedidos;
    // An empty grid, or an empty row, ends the import without a refresh.
    const auto semAtualizar = [&] {
        c.dm.Status(QString());
        return r;
    };
    if (pedidos.isEmpty())
        return semAtualizar();
    for (const PedidoFV& p : pedidos) {
        if (p.id.isEmpty())
            return semAtualizar();
        status(c, QStringLiteral("Montando DAV ") + p.id);
        if (p.marcadoNoServico)
            continue;
        try {
            if (PedidoNoVexa(c.dm, p.id)) {
                // Written before, and the list the service gave for this
                // fetch still has it waiting: its mark was lost. A grid kept
                // from an earlier fetch says nothing about the marks.
                if (!lista.respostaDaBusca)
                    continue;
                if (marcaNoServico(c, p.id))
                    ++r.remarcados;
                else
                    falhou(p, QStringLiteral("Pedido %1 já importado, marca não confirmada.").arg(p.id));
                continue;
            }
            gravaPedido(c, lista, p, opcoes.agora);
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

#include "restaurante.h"

#include "caixasadiadas.h"
#include "clientevexa.h"
#include "conteudodav.h"
#include "conversionerror.h"
#include "currency.h"
#include "cps.h"
#include "davvexa.h"
#include "dialogs.h"
#include "falha.h"
#include "frenteloja.h"
#include "pedidosweb.h"
#include "tabauxiliar.h"
#include "totaisdav.h"
#include "TDMLocal.h"
#include "TDMWeb.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>
#include <vector>

namespace storelink {

using namespace platform;
using namespace shared;

namespace {

using firebird::Transaction;

// One item of the sale, with the restaurant's id of its product.
struct ItemVenda {
    QString codigo;  // the product's code: VEXA's product code
    QVariant produtoId;
    bool temProduto = true;  // the restaurant still has the item's product
    QString descricao;
    QVariant qtde;
    QVariant valor;
    QVariant total;
};

// The sale as the import tab loads it.
struct Venda {
    QString nvenda;
    QVariant data;
    QVariant codcli;
    QVariant total;
};

std::optional<Venda> leVenda(TDMWeb& web, const QString& venda)
{
    QSqlQuery q = web.executa(QStringLiteral("select (id)NVenda,(date)Data,(customer_id)CodCli,(customer_name)Nome,Total,status "
                                             "from tec_sales where id = :pedido and NF_NUMERO IS NULL"),
                              {{QStringLiteral("pedido"), venda}});
    if (!q.next())
        return std::nullopt;
    return Venda{q.value(QStringLiteral("NVenda")).toString(), dataWeb(q.value(QStringLiteral("Data"))),
                 q.value(QStringLiteral("CodCli")), q.value(QStringLiteral("Total"))};
}

// Every item of the sale, those whose product the restaurant no longer has
// among them.
std::vector<ItemVenda> leItens(TDMWeb& web, const QString& venda)
{
    QSqlQuery q = web.executa(
        QStringLiteral("select (p.code)codigo,(i.sale_id)Pedido,(p.name)Descricao,(i.quantity)Qtde,(i.unit_price)Valor,"
                       "(i.subtotal)Total,(i.product_id)product_id,(p.id)produto from tec_sale_items i left join tec_products p "
                       "on p.id= i.product_id where i.sale_id =:pedido order by i.id"),
        {{QStringLiteral("pedido"), venda}});
    std::vector<ItemVenda> itens;
    while (q.next())
        itens.push_back({q.value(QStringLiteral("codigo")).toString().trimmed(), q.value(QStringLiteral("product_id")),
                         !q.value(QStringLiteral("produto")).isNull(), q.value(QStringLiteral("Descricao")).toString(),
                         q.value(QStringLiteral("Qtde")), q.value(QStringLiteral("Valor")), q.value(QStringLiteral("Total"))});
    return itens;
}

// Why the sale cannot be imported whole: no items, as a web order without
// products; an item whose product the restaurant no longer has, or one the
// front store cannot take (a quantity that its decimals leave 0 or below: its
// unit value is the total divided by the quantity). Empty when it can.
QString recusaDosItens(const QString& venda, const std::vector<ItemVenda>& itens)
{
    if (itens.empty())
        return QStringLiteral("A venda %1 não tem produtos e não foi importada para DAV.").arg(venda);
    QStringList semProduto;
    for (const ItemVenda& item : itens) {
        if (!item.temProduto)
            semProduto << item.produtoId.toString();
    }
    if (!semProduto.isEmpty())
        return QStringLiteral("A venda %1 não foi importada: o(s) produto(s) %2 de seus itens não estão cadastrados no restaurante.")
            .arg(venda, semProduto.join(QStringLiteral(", ")));
    for (const ItemVenda& item : itens) {
        if (const QString recusa = RecusaDaQuantidade(item.codigo, item.descricao, item.qtde, kCasasQuantidadeFrente);
            !recusa.isEmpty())
            return QStringLiteral("A venda %1 não foi importada: %2, que a frente de loja não aceita.").arg(venda, recusa);
        if (const QString recusa = RecusaDaLinhaNaFrente(Currency::fromVariant(item.qtde), Currency::fromVariant(decimalWeb(item.total)));
            !recusa.isEmpty())
            return QStringLiteral("A venda %1 não foi importada: no item %2 - %3, %4 na frente de loja.").arg(venda, item.codigo, item.descricao, recusa);
    }
    return {};
}

// --- customer ----------------------------------------------------------------

// A restaurant customer as the import reads it.
struct ClienteRest {
    QSqlRecord registro;  // its texts as VEXA's columns hold them
    QString nome;         // its name trimmed and upper-cased, as VEXA's NOME takes it before fitting it to WIN1252
    QString venda;        // the sale it is read for
    QString documento;    // its cf1 and e-mail as the restaurant has them, before fitting them to WIN1252
    QString email;
};

// Where a customer's texts came from, for the log.
QString origemDoCliente(const QSqlRecord& c)
{
    return QStringLiteral("Cliente %1 do restaurante").arg(c.value(QStringLiteral("id")).toString());
}

std::optional<ClienteDav> clienteDe(TDMLocal& dm, const QString& sql, const firebird::Params& valores)
{
    const Resultado r = dm.executa(sql, valores);
    if (r.vazio())
        return std::nullopt;
    return ClienteDav{r.primeira().value(QStringLiteral("CODIGO")).toInt(), r.primeira().text(QStringLiteral("NOME")).left(45)};
}

// The restaurant customer as VEXA's customers are told to be a person: by
// its CPF/CNPJ, else by its e-mail (shared::IdentificaCliente); `preferido`
// the customer an earlier import of the sale gave it.
PessoaProcurada pessoaDo(const ClienteRest& c, int preferido = 0)
{
    return {c.documento, c.email, {}, preferido};
}

// Whether the customer has neither a document (a cf1 without digits, or
// with zeros only, is none) nor an e-mail, such as the walk-in customer: it
// is told by its name among VEXA's customers with neither.
bool semDocumentoNemEmail(const ClienteRest& c)
{
    return DigitosDoDocumento(c.documento).isEmpty() && EmailComparavel(c.email).isEmpty();
}

// The condition on CLIENTES of such a customer of the name :NOME.
QString peloNome()
{
    return QStringLiteral("NOME = :NOME and %1 and trim(coalesce(EMAIL, '')) = ''").arg(kClienteSemDocumento);
}

// The customer's name as VEXA's NOME holds it; `incerto` when WIN1252 had a
// character of it replaced by "?": "ANA ?" may be several people. Control
// characters and line breaks that became blanks leave it certain.
struct NomeCliente {
    QString valor;
    bool incerto = false;
};

NomeCliente nomeDo(const ClienteRest& c)
{
    const QString valor = TextoWin1252(c.nome);
    return {valor, valor.count(QLatin1Char('?')) > c.nome.count(QLatin1Char('?'))};
}

// VEXA's customer of a restaurant customer: the person's (ClienteDaPessoa
// as far as `alcance` goes, which refuses the sale when several customers
// hold its document or e-mail), or, with neither document nor e-mail, the
// first by code of its name among those in use (not blocked, not
// deactivated, in any letters) without either, so that each of the walk-in
// customer's sales does not make another customer; an uncertain name is
// nobody's, and such a customer is created.
std::optional<ClienteDav> clienteExistente(TDMLocal& dm, const ClienteRest& c, Alcance alcance, int preferido)
{
    if (!semDocumentoNemEmail(c))
        return ClienteDaPessoa(dm, pessoaDo(c, preferido),
                               {QStringLiteral("A venda %1 não foi importada").arg(c.venda), QStringLiteral("a venda"), QStringLiteral("no restaurante")},
                               alcance);
    const NomeCliente nome = nomeDo(c);
    if (nome.incerto)
        return std::nullopt;
    return clienteDe(dm, QStringLiteral("select CODIGO, NOME from CLIENTES where %1 and %2 order by CODIGO").arg(peloNome(), kClienteEmUso),
                     {{QStringLiteral("NOME"), nome.valor}});
}

// VEXA's customer `codigo` (a DAV's) while it still is the restaurant
// customer's: one of the name (an uncertain one, or one blocked since,
// among them) of a customer with neither document nor e-mail. Nothing when
// it is someone else.
std::optional<ClienteDav> oMesmoPeloNome(TDMLocal& dm, const ClienteRest& c, int codigo)
{
    return clienteDe(dm, QStringLiteral("select CODIGO, NOME from CLIENTES where CODIGO = :CODIGO and ") + peloNome(),
                     {{QStringLiteral("CODIGO"), codigo}, {QStringLiteral("NOME"), nomeDo(c).valor}});
}

ClienteDav criaCliente(TDMLocal& dm, const ClienteRest& c, int preferido)
{
    const auto v = [&](const char* nome) { return c.registro.value(QLatin1String(nome)).toString(); };
    QVariantMap valores;
    valores[QStringLiteral("NOME")] = c.nome;
    valores[QStringLiteral("ENDERECO")] = v("endereco").toUpper();
    valores[QStringLiteral("BAIRRO")] = v("bairro").trimmed().toUpper().left(20);
    valores[QStringLiteral("CIDADE")] = v("cidade").toUpper();
    valores[QStringLiteral("CODCIDADE")] = v("codigocidade");
    valores[QStringLiteral("ESTADO")] = v("estado");
    valores[QStringLiteral("CEP")] = v("cep");
    valores[QStringLiteral("TELEFONE")] = v("phone");
    valores[QStringLiteral("CPF")] = v("cf1");
    valores[QStringLiteral("NUM_END")] = v("numero");
    valores[QStringLiteral("EMAIL")] = v("email");
    valores[QStringLiteral("CODLOCAL")] = 1;
    valores[QStringLiteral("BLOQUEAR")] = QStringLiteral("NORMAL");
    valores[QStringLiteral("DATACADASTRO")] = QDate::currentDate();
    valores[QStringLiteral("CLONE")] = QStringLiteral("1");
    textosWeb(valores, origemDoCliente(c.registro));  // upper case may give a letter WIN1252 lacks (µ)
    Transaction t = dm.transacao();
    // with the turn, every customer: one another station committed
    // meanwhile, or one holding the document in another writing
    const ClienteDav novo = CadastraCliente(t, valores, [&] { return clienteExistente(dm, c, Alcance::Todas, preferido); });
    t.commit();
    return novo;
}

// The customer of the sale's DAV: the DAV's own (`doDav`, of a DAV written
// before) while it still is the restaurant customer's, else the one found or
// created; nothing (after a message) when the restaurant does not know it or
// it could not be created.
std::optional<ClienteDav> clienteDaVenda(TDMLocal& dm, TDMWeb& web, const Venda& venda, Dialogs& dialogs,
                                         std::optional<int> doDav = std::nullopt)
{
    QSqlQuery q = web.executa(QStringLiteral("SELECT * FROM tec_customers WHERE id = :id "), {{QStringLiteral("id"), venda.codcli}});
    if (!q.next()) {
        dialogs.message(QStringLiteral("ERRO. Cliente do Pedido não cadastrado no Site!"));
        return std::nullopt;
    }
    ClienteRest c{q.record(), q.value(QStringLiteral("name")).toString().trimmed().toUpper(), venda.nvenda,
                  q.value(QStringLiteral("cf1")).toString(), q.value(QStringLiteral("email")).toString()};
    textosWeb(c.registro, origemDoCliente(c.registro));
    if (doDav && semDocumentoNemEmail(c)) {
        if (std::optional<ClienteDav> oMesmo = oMesmoPeloNome(dm, c, *doDav))
            return oMesmo;
    }
    if (std::optional<ClienteDav> achado = clienteExistente(dm, c, Alcance::Grafias, doDav.value_or(0)))
        return achado;
    try {
        return criaCliente(dm, c, doDav.value_or(0));
    } catch (const firebird::Error& e) {
        dialogs.error(QStringLiteral("Erro no CADASTRO do Cliente! ") + e.message());
        return std::nullopt;
    }
}

// --- products ----------------------------------------------------------------

QVariant decimalOuNulo(const QVariant& v)
{
    return v.isNull() ? QVariant() : QVariant(decimalWeb(v));
}

// The 13-digit barcode of a product code.
QString codigoDeBarras(int codigo)
{
    return FormataNumeroZeros(codigo, 13, 0);
}

void insereProduto(TDMLocal& dm, int codigo, const QSqlRecord& p)
{
    const auto v = [&](const char* nome) { return p.value(QLatin1String(nome)); };
    const Tributacao trib = TributacaoPorCfop(v("cfop").toString());
    Transaction t = dm.transacao();
    t.exec(QStringLiteral(
               "insert into PRODUTO (NUMERO,CODIGO,CODIGOBARRA,DESCRICAO,GRUPO,PVENDA,PCUSTO,EST1,DESC_COMPLEM,REF,NBM,CEST,"
               "CFOP_DENTROUF,CFOP_FORAUF,DESATIVA, SITTRIBUTARIA,CST,ALIQ,ALIQ_ECF,CSOSN,SEQUENCIA,CODFOR,SUBGRUPO,DATACADASTRO,"
               "DATAATUALIZACAO,CLONE)  values (:NUMERO,:CODIGO,:CODIGOBARRA,:DESCRICAO,:GRUPO,:PVENDA,:PCUSTO,:EST1,:DESC_COMPLEM,"
               ":REF,:NBM,:CEST,:CFOP_DENTROUF,:CFOP_FORAUF,:DESATIVA, :SITTRIBUTARIA,:CST,:ALIQ,:ALIQ_ECF,:CSOSN,:SEQUENCIA,"
               ":CODFOR,:SUBGRUPO,:DATACADASTRO,current_timestamp,:CLONE)"),
           {{QStringLiteral("NUMERO"), maximo(t, QStringLiteral("NUMERO"), QStringLiteral("PRODUTO")) + 1},
            {QStringLiteral("CODIGO"), codigo},
            {QStringLiteral("CODIGOBARRA"), codigoDeBarras(codigo)},
            {QStringLiteral("DESCRICAO"), v("name").toString().left(65)},
            {QStringLiteral("GRUPO"), v("CATEGORY_id")},
            {QStringLiteral("PVENDA"), decimalOuNulo(v("price"))},
            {QStringLiteral("PCUSTO"), decimalOuNulo(v("cost"))},
            {QStringLiteral("EST1"), decimalOuNulo(v("quantity"))},
            {QStringLiteral("DESC_COMPLEM"), v("details")},
            {QStringLiteral("REF"), v("unit")},
            {QStringLiteral("NBM"), SomenteNumeros(v("ncm").toString())},
            {QStringLiteral("CEST"), SomenteNumeros(v("cest").toString())},
            {QStringLiteral("CFOP_DENTROUF"), v("cfop")},
            {QStringLiteral("CFOP_FORAUF"), v("cfop2")},
            {QStringLiteral("DESATIVA"), QStringLiteral("NAO")},
            {QStringLiteral("SITTRIBUTARIA"), trib.sitTributaria},
            {QStringLiteral("CST"), trib.cst},
            {QStringLiteral("ALIQ"), trib.aliq},
            {QStringLiteral("ALIQ_ECF"), trib.aliqEcf},
            {QStringLiteral("CSOSN"), trib.csosn},
            {QStringLiteral("SEQUENCIA"), trib.sequencia},
            {QStringLiteral("CODFOR"), 1},
            {QStringLiteral("SUBGRUPO"), 1},
            {QStringLiteral("DATACADASTRO"), QDate::currentDate()},
            {QStringLiteral("CLONE"), QStringLiteral("1")}});
    t.commit();
}

// Creates the item's product when VEXA lacks it, from the restaurant's
// record of the item's product id, then its group. Shows its own messages.
void cadastraProduto(TDMLocal& dm, TDMWeb& web, int codigo, const ItemVenda& item, Dialogs& dialogs)
{
    if (!dm.executa(QStringLiteral("select CODIGO from PRODUTO where codigo = :codigo"), {{QStringLiteral("codigo"), codigo}}).vazio())
        return;
    QSqlQuery q = web.executa(QStringLiteral("SELECT * FROM tec_products WHERE id = :id "), {{QStringLiteral("id"), item.produtoId}});
    if (!q.next())
        return;  // the item's join found it: it went away since
    QSqlRecord p = q.record();
    textosWeb(p, QStringLiteral("Produto %1 do restaurante").arg(codigo));
    try {
        insereProduto(dm, codigo, p);
    } catch (const firebird::Error& e) {
        dialogs.error(QStringLiteral("Erro no CADASTRO do PRODUTO! ") + e.message());
    }
    CADGRUPO(dm, web, p.value(QStringLiteral("CATEGORY_id")).toString(), dialogs);
}

// Products, groups and barcodes of the sale's items that VEXA lacks.
void cadastraProdutos(TDMLocal& dm, TDMWeb& web, const std::vector<ItemVenda>& itens, Dialogs& dialogs)
{
    for (const ItemVenda& item : itens) {
        int codigo = 0;
        try {
            codigo = textToInt(item.codigo);
        } catch (const ConversionError& e) {
            dialogs.error(QStringLiteral("Erro no CADASTRO do PRODUTO! ") + QString::fromUtf8(e.what()));
            continue;
        }
        cadastraProduto(dm, web, codigo, item, dialogs);
        CadastroCodBarra(dm, codigo, codigoDeBarras(codigo), dialogs);
    }
}

// Gives the product the barcode when BARRA has none for it and no other
// product holds the code; that other product when one does (nothing
// written). Raises firebird::Error.
QVariant gravaCodBarra(TDMLocal& dm, int codigo, const QString& barra)
{
    Transaction t = dm.transacao();
    if (t.exec(QStringLiteral("select codpro from barra where codpro = :codigo"), {{QStringLiteral("codigo"), codigo}}).next())
        return {};
    const QVariant dono = primeiroValor(
        t,
        QStringLiteral("select CODPRO from BARRA where CODBARRA = :BARRA1 and CODPRO <> :CODIGO1 union "
                       "select CODIGO from PRODUTO where CODIGOBARRA = :BARRA2 and CODIGO <> :CODIGO2"),
        {{QStringLiteral("BARRA1"), barra}, {QStringLiteral("CODIGO1"), codigo}, {QStringLiteral("BARRA2"), barra},
         {QStringLiteral("CODIGO2"), codigo}});
    if (!dono.isNull())
        return dono;
    t.exec(QStringLiteral("insert into barra(NREG,GRUPO,CODPRO,CODBARRA)  values (:NREG,:GRUPO,:CODPRO,:CODBARRA)"),
           {{QStringLiteral("NREG"), maximo(t, QStringLiteral("NREG"), QStringLiteral("BARRA")) + 1},
            {QStringLiteral("GRUPO"), 1},
            {QStringLiteral("CODPRO"), codigo},
            {QStringLiteral("CODBARRA"), barra}});
    t.commit();
    return {};
}

// --- the DAV -----------------------------------------------------------------

OrigemDav origemDaVenda(const QString& venda)
{
    return {QStringLiteral("RESTAURANTE"), 0, venda, HistoricoVendaRest(venda)};
}

// The closed DAV of the sale; its number comes when it is written. Raises
// Falha (an item whose code is no number).
DavNovo davDaVenda(const ClienteDav& cliente, const Venda& venda, const std::vector<ItemVenda>& itens)
{
    DavNovo dav{0, cliente, {}, {}};
    dav.cabecalho = {{QStringLiteral("DATAMOV"), venda.data},
                     {QStringLiteral("DATACOND"), venda.data},
                     {QStringLiteral("CONDPGTP"), QStringLiteral("VENDA")},
                     {QStringLiteral("OBS1"), QStringLiteral("Compra sem Cupom de desconto")},
                     {QStringLiteral("STATUS"), QStringLiteral("FECHADO")},
                     {QStringLiteral("COD_EMPRESA"), 1},
                     {QStringLiteral("HISTORICO"), HistoricoVendaRest(venda.nvenda)}};
    dav.cabecalho.insert(TotaisDav(Currency::fromVariant(venda.total), Currency()));
    for (const ItemVenda& item : itens) {
        int codigo = 0;
        try {
            codigo = textToInt(item.codigo);
        } catch (const ConversionError& e) {
            throw Falha(QStringLiteral("Erro inserir produto na DAV! Produto %1 - %2: %3").arg(item.codigo, item.descricao, QString::fromUtf8(e.what())));
        }
        dav.itens.push_back({{QStringLiteral("CODP"), codigo},
                             {QStringLiteral("QTDEMOV"), decimalWeb(item.qtde)},
                             {QStringLiteral("VALORUNIT"), decimalWeb(item.valor)},
                             {QStringLiteral("VALORTOTAL"), decimalWeb(item.total)},
                             {QStringLiteral("SOMATOTAL"), decimalWeb(item.total)},
                             {QStringLiteral("DESCRICAO"), item.descricao.left(60)},
                             {QStringLiteral("DATAMOV"), venda.data}});
    }
    return dav;
}

const MensagensDav kMensagensDav{QStringLiteral("Erro no CADASTRO DAV! "), QStringLiteral("Erro inserir produto na DAV! "),
                                 QStringLiteral("Erro commit nos itens das DAV´s...Rolback! ")};

// The sale's DAV, written once: its customer found or created, the products,
// groups and barcodes VEXA lacks created, the header with every item. 0
// after a message when it was not written. The builder's boxes are shown
// once the claim's transaction has ended: no station waits on a box.
DavImportado davDaVendaUmaVez(TDMLocal& dm, TDMWeb& web, const Venda& venda, const std::vector<ItemVenda>& itens, Dialogs& dialogs)
{
    return DepoisDaTransacao(dialogs, [&](Dialogs& caixas) {
        return ImportaDav(dm, origemDaVenda(venda.nvenda), [&]() -> std::optional<DavNovo> {
            const std::optional<ClienteDav> cliente = clienteDaVenda(dm, web, venda, caixas);
            if (!cliente)
                return std::nullopt;
            cadastraProdutos(dm, web, itens, caixas);
            return davDaVenda(*cliente, venda, itens);
        },
                          kMensagensDav);
    });
}

// The DAV goes to the front store once: the sale's claim is held while it is
// sent, so a second station sending it waits, then finds the pre-sale there.
// True when the front store has the pre-sale (now or from before). Its boxes
// are shown once the claim is let go.
bool enviaUmaVez(TDMLocal& dm, const QString& venda, int dav, Dialogs& dialogs)
{
    return DepoisDaTransacao(dialogs, [&](Dialogs& caixas) {
        Transaction vez = dm.transacao();
        SeguraPedido(vez, origemDaVenda(venda), dav);
        const EnvioPreVenda envio = EnviaPreVenda(dm, QString::number(dav), QStringLiteral("1"), caixas);
        vez.commit();
        return envio != EnvioPreVenda::Falhou;
    });
}

// The sale as its DAV's rows carry it (ConteudoDav): the header with its
// customer, as the DAV is written, and the items.
ConteudoDav conteudoDaVenda(const DavNovo& daVenda)
{
    QVariantMap cabecalho = daVenda.cabecalho;
    cabecalho.insert(QStringLiteral("CODC"), daVenda.cliente.codigo);
    cabecalho.insert(QStringLiteral("NOMECLI"), daVenda.cliente.nome);
    return ConteudoDasLinhas(cabecalho, QList<QVariantMap>(daVenda.itens.begin(), daVenda.itens.end()));
}

QString emReais(Currency valor)
{
    return valor.toString(QLocale(QLocale::Portuguese, QLocale::Brazil), 2, Currency::Rounding::HalfAwayFromZero);
}

// What the sale or its DAV is, for the message that refuses the sale: its
// total, and its customer when the two have different ones.
QString descricaoDe(const ConteudoDav& c, bool comCliente)
{
    if (!comCliente)
        return QStringLiteral("soma %1").arg(emReais(c.total));
    return QStringLiteral("é do cliente %1 - %2 e soma %3").arg(c.cliente).arg(c.nomeCliente, emReais(c.total));
}

QString abertaSemPreVenda(const QString& venda, int dav)
{
    return QStringLiteral("A venda %1 continua aberta: o DAV %2 não chegou à frente de loja.").arg(venda).arg(dav);
}

// Brings the DAV up to date with the sale (its customer among the rest),
// holding the sale's claim, while the front store has no pre-sale of it and
// VEXA has not taken it on: the products VEXA lacks created first (an item
// added since may be of one), then the header and items, which commit whole
// or not at all. Empty when
// the DAV agrees with the sale now (brought up to date here, or at another
// station meanwhile); otherwise why the sale stays open. Raises Falha (the
// front store unreachable, a write that failed), firebird::Error.
QString atualizaDav(TDMLocal& dm, TDMWeb& web, const Venda& venda, const std::vector<ItemVenda>& itens, DavNovo daVenda,
                    Dialogs& caixas)
{
    Transaction t = dm.transacao();
    SeguraPedido(t, origemDaVenda(venda.nvenda), daVenda.numero);
    const ConteudoDav doDav = ConteudoDoDav(t, daVenda.numero);
    const ConteudoDav daVendaAgora = conteudoDaVenda(daVenda);
    if (doDav.confereCom(daVendaAgora))
        return {};
    const bool outroCliente = !doDav.mesmoCliente(daVendaAgora);
    const QString diferenca = QStringLiteral("A venda %1 continua aberta: ela %2, e o DAV %3, que foi gravado antes de ela mudar, %4.")
                                  .arg(venda.nvenda, descricaoDe(daVendaAgora, outroCliente))
                                  .arg(daVenda.numero)
                                  .arg(descricaoDe(doDav, outroCliente));
    if (PreVendaNaFrente(dm, daVenda.numero))
        return diferenca + QStringLiteral(" O DAV já está na frente de loja e não foi alterado: confira a venda e o DAV.");
    cadastraProdutos(dm, web, itens, caixas);
    if (!RegravaDav(t, origemDaVenda(venda.nvenda), daVenda, kMensagensDav))
        return diferenca + QStringLiteral(" O DAV já foi fechado, faturado ou cancelado no VEXA e não foi alterado: confira a venda e o DAV.");
    t.commit();
    return {};
}

// The DAV an earlier import of the sale wrote, against the sale as it is now
// (the waiter may have changed it since, its customer too: the DAV's
// customer while it still is the sale's, else the one a first import finds
// or creates, so that no import makes the sale's customer again): true when
// they agree, as they were or once the DAV is brought up to date; false,
// after a message, when the DAV can no longer change, or the sale's customer
// cannot be had, and the sale stays open. Boxes come once the claim is let
// go.
bool davConfere(TDMLocal& dm, TDMWeb& web, const Venda& venda, const std::vector<ItemVenda>& itens, int dav, Dialogs& dialogs)
{
    ConteudoDav doDav;
    {
        Transaction leitura = dm.transacao();
        doDav = ConteudoDoDav(leitura, dav);
    }
    const std::optional<ClienteDav> cliente = clienteDaVenda(dm, web, venda, dialogs, doDav.cliente);
    if (!cliente)
        return false;
    DavNovo daVenda = davDaVenda(*cliente, venda, itens);
    daVenda.numero = dav;
    if (doDav.confereCom(conteudoDaVenda(daVenda)))
        return true;
    QString recusa;
    try {
        recusa = DepoisDaTransacao(dialogs, [&](Dialogs& caixas) { return atualizaDav(dm, web, venda, itens, daVenda, caixas); });
    } catch (const Falha& e) {
        dialogs.message(e.texto());
        recusa = abertaSemPreVenda(venda.nvenda, dav);
    }
    if (recusa.isEmpty())
        return true;
    dialogs.error(recusa);
    return false;
}

// The sale leaves the restaurant's list: its nf_numero holds its own id.
bool marcaFaturada(TDMWeb& web, const QString& venda, int dav, Dialogs& dialogs)
{
    try {
        web.executa(QStringLiteral("update `tec_sales` set nf_numero = :PEDIDO where id = :id"),
                    {{QStringLiteral("PEDIDO"), venda}, {QStringLiteral("id"), venda}});
        return true;
    } catch (const ErroWeb& e) {
        dialogs.error(QStringLiteral("A venda %1 foi importada no DAV %2, mas não foi possível marcá-la como faturada no "
                                     "sistema do restaurante: %3")
                          .arg(venda)
                          .arg(dav)
                          .arg(e.texto()));
        return false;
    }
}

}  // namespace

Tributacao TributacaoPorCfop(const QString& cfop)
{
    if (cfop == QLatin1String("5102") || cfop == QLatin1String("5101"))
        return {QStringLiteral("ICMS"), QStringLiteral("000"), QStringLiteral("18"), QStringLiteral("18"), QStringLiteral("102"),
                QStringLiteral("01")};
    if (cfop == QLatin1String("5403") || cfop == QLatin1String("5405") || cfop == QLatin1String("5401"))
        return {QStringLiteral("SUBTRIBUTARIA"), QStringLiteral("060"), QStringLiteral("0"), QStringLiteral("0"),
                QStringLiteral("500"), QStringLiteral("")};
    return {};
}

QString HistoricoVendaRest(const QString& venda)
{
    return QStringLiteral("VENDA RESTAURANTE Nº %1").arg(venda);
}

void CADGRUPO(TDMLocal& dm, TDMWeb& web, const QString& categoria, Dialogs& dialogs)
{
    try {
        if (!dm.executa(QStringLiteral("select CODIGO from GRUPO where codigo = :codigo"), {{QStringLiteral("codigo"), categoria}}).vazio())
            return;
        QSqlQuery q = web.executa(QStringLiteral("SELECT * FROM tec_categories WHERE id = :id "), {{QStringLiteral("id"), categoria}});
        const QVariant nome = q.next() ? textoWeb(q.value(QStringLiteral("name")), QStringLiteral("Grupo %1 do restaurante").arg(categoria),
                                                  QStringLiteral("name"))
                                       : QVariant();
        Transaction t = dm.transacao();
        t.exec(QStringLiteral("insert into GRUPO(CODIGO,DESCRICAO)  values (:CODIGO,:DESCRICAO)"),
               {{QStringLiteral("CODIGO"), categoria}, {QStringLiteral("DESCRICAO"), nome}});
        t.commit();
    } catch (const firebird::Error& e) {
        dialogs.error(QStringLiteral("Erro no CADASTRO do GRUPO! ") + e.message());
    } catch (const ErroWeb& e) {
        dialogs.error(QStringLiteral("Erro no CADASTRO do GRUPO! ") + e.texto());
    }
}

void CadastroCodBarra(TDMLocal& dm, int codigo, const QString& barra, Dialogs& dialogs)
{
    QVariant dono;
    try {
        dono = gravaCodBarra(dm, codigo, barra);
    } catch (const firebird::Error&) {
        // A barcode that could not be written is rolled back without a
        // message: the product itself is in place, and the next import of
        // one of its sales tries again.
        return;
    }
    if (!dono.isNull())
        dialogs.warning(QStringLiteral("O código de barras %1 do produto %2 já pertence ao produto %3 e não foi gravado de novo.")
                            .arg(barra)
                            .arg(codigo)
                            .arg(dono.toString()));
}

ResultadoRest Import_Pedido_Rest(TDMLocal& dm, TDMWeb& web, const QString& venda, Dialogs& dialogs)
{
    ResultadoRest r;
    const std::vector<Loja> lojas = dm.lojas();
    if (lojas.empty())
        throw Falha(QStringLiteral("Nenhuma loja com HOST configurado no VEXA."));
    ConectaLoja(web, lojas.front(), true);

    const std::optional<Venda> lida = leVenda(web, venda.trimmed());
    if (!lida) {
        dialogs.message(QStringLiteral("Nenhum Pedido para importar!"));
        return r;
    }
    const std::vector<ItemVenda> itens = leItens(web, lida->nvenda);
    if (const QString recusa = recusaDosItens(lida->nvenda, itens); !recusa.isEmpty()) {
        dialogs.error(recusa);
        return r;
    }
    try {
        const DavImportado dav = davDaVendaUmaVez(dm, web, *lida, itens, dialogs);
        r.dav = dav.numero;
        if (r.dav == 0)
            return r;
        if (dav.jaExistia && !davConfere(dm, web, *lida, itens, r.dav, dialogs))
            return r;
        r.enviada = enviaUmaVez(dm, lida->nvenda, r.dav, dialogs);
    } catch (const Falha& e) {
        dialogs.error(e.texto());
        return r;
    } catch (const firebird::Error& e) {
        dialogs.error(e.message());
        return r;
    }
    // Billed only once the cashier can call the DAV up: a sale whose pre-sale
    // did not go stays on the list, and the next import sends its DAV.
    if (!r.enviada) {
        dialogs.error(abertaSemPreVenda(lida->nvenda, r.dav));
        return r;
    }
    r.faturada = marcaFaturada(web, lida->nvenda, r.dav, dialogs);
    if (!r.faturada)
        return r;
    Seta_NPedido(lida->nvenda);
    dialogs.message(QStringLiteral("Concluído"));
    return r;
}

}  // namespace storelink

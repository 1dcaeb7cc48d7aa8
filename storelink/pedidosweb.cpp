#include "pedidosweb.h"

#include "clientevexa.h"
#include "cps.h"
#include "currency.h"
#include "davvexa.h"
#include "decimalgrade.h"
#include "dialogs.h"
#include "falha.h"
#include "inifile.h"
#include "totaisdav.h"
#include "winpath.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace storelink {

using namespace platform;
using namespace shared;

namespace {

using firebird::Params;
using firebird::Transaction;

const QString kColunasPedido = QStringLiteral(
    "invoice_prefix,order_status_id,order_id, customer_id, firstname, lastname, email, cnpj, cpf, payment_city, total, date_added");
// The grid's columns 0 to 10, in the order of the list.
const QStringList kGradePedido{QStringLiteral("invoice_prefix"), QStringLiteral("order_id"), QStringLiteral("customer_id"),
                               QStringLiteral("firstname"), QStringLiteral("lastname"), QStringLiteral("email"),
                               QStringLiteral("cnpj"), QStringLiteral("cpf"), QStringLiteral("payment_city"),
                               QStringLiteral("total"), QStringLiteral("date_added")};
const QString kVendasRest = QStringLiteral(
    "select (id)NVenda,(date)Data,(customer_id)CodCli,(customer_name)Nome,Total,status from tec_sales");
const QStringList kGradeRest{QStringLiteral("NVenda"), QStringLiteral("Data"), QStringLiteral("CodCli"),
                             QStringLiteral("Nome"), QStringLiteral("Total"), QStringLiteral("status")};

QString selectPedidos(StatusPedido status)
{
    return QStringLiteral("select %1 from `order` where order_status_id = %2").arg(kColunasPedido).arg(int(status));
}

Tabela leTabela(QSqlQuery q)
{
    Tabela t;
    const QSqlRecord campos = q.record();
    for (int i = 0; i < campos.count(); ++i)
        t.titulos << campos.fieldName(i);
    while (q.next()) {
        QVariantList linha;
        for (int i = 0; i < campos.count(); ++i)
            linha << q.value(i);
        t.linhas.push_back(linha);
    }
    return t;
}

// Visits every store with a web host; a store that fails is named and the
// next one visited.
ListaPedidos visitaLojas(TDMLocal& dm, TDMWeb& web, bool restaurante, const VisitaLoja& visita,
                         const std::function<void(const Loja&, ListaPedidos&)>& le)
{
    ListaPedidos lista;
    for (const Loja& loja : dm.lojas()) {
        if (visita)
            visita(loja);
        try {
            ConectaLoja(web, loja, restaurante);
            le(loja, lista);
        } catch (const ErroWeb& e) {
            lista.falhas << QStringLiteral("%1: %2").arg(loja.nome, e.texto());
        }
    }
    return lista;
}

Loja lojaDeCodigo(TDMLocal& dm, int codigo)
{
    const std::vector<Loja> lojas = dm.lojas(codigo);
    if (lojas.empty())
        throw Falha(QStringLiteral("A loja %1 não está cadastrada no VEXA.").arg(codigo));
    return lojas.front();
}

// IBGE code of the one city whose name holds `cidade`; null for none or
// several.
QVariant codigoCidade(Transaction& t, const QString& cidade)
{
    firebird::Statement s = t.exec(QStringLiteral("select IBGE_CODIGO_CIDADE from CIDADES where NOMECIDADE like :CIDADE"),
                                   {{QStringLiteral("CIDADE"), QLatin1Char('%') + cidade + QLatin1Char('%')}});
    if (!s.next())
        return {};
    const QVariant codigo = s.value(0);
    if (s.next() || codigo.toString().trimmed().isEmpty())
        return {};
    return codigo;
}

// One order of the shop and what the import does with it.
class ImportacaoPedido {
public:
    ImportacaoPedido(TDMLocal& dm, TDMWeb& web, const Loja& loja, const QSqlRecord& pedido, int statusImportado)
        : dm_(dm), web_(web), loja_(loja), pedido_(pedido), id_(pedido.value(QStringLiteral("order_id")).toString()),
          statusImportado_(statusImportado)
    {
        // Of the order's own texts VEXA stores only the payment method (the
        // DAV's OBS), noted when it changes. The documents and the e-mail
        // the customer is looked up by are taken as the shop sends them (the
        // look-up fits them to WIN1252, and one that does not fit identifies
        // nobody). Its other texts (the comment, names and addresses the
        // customer's record gives) are not stored and not noted.
        const QString pagamento = QStringLiteral("payment_method");
        pedido_.setValue(pagamento, textoWeb(pedido_.value(pagamento), origem().historico, pagamento));
    }

    // The DAV the order became (now, or before at this station or another);
    // Falha when it did not (nothing of it was written to MOV or MOVPROD, the
    // order stays as it was in the shop).
    int importa(Dialogs& dialogs)
    {
        const int dav = ImportaDav(dm_, origem(), [this]() -> std::optional<DavNovo> {
                            const Tabela itens = ItensPedido(web_, id_);
                            if (itens.linhas.empty())
                                throw Falha(QStringLiteral("O pedido %1 não tem produtos e não foi importado para DAV.").arg(id_));
                            recusaQuantidades(itens);
                            return davDoPedido(clienteDoPedido(), itens);
                        },
                        {QStringLiteral("Erro ao criar a DAV! "),
                         QStringLiteral("Impossível continuar...Aconteceu um erro Na hora Inserir um do(s) Produto(s) da DAV! "),
                         QStringLiteral("Impossível continuar...Commit nos itens das DAV´s...Rolback! ")})
                            .numero;
        marcaImportado(dav, dialogs);
        return dav;
    }

private:
    QVariant campo(const char* nome) const { return pedido_.value(QLatin1String(nome)); }
    OrigemDav origem() const
    {
        return {QStringLiteral("PEDIDO WEB"), loja_.codEmpresa, id_, HistoricoPedidoWeb(loja_.codEmpresa, id_)};
    }

    // Refuses the order, before its customer is looked up, when an item's
    // quantity is 0 or below.
    void recusaQuantidades(const Tabela& itens) const
    {
        const auto coluna = [&](const char* nome) { return itens.titulos.indexOf(QLatin1String(nome)); };
        for (const QVariantList& item : itens.linhas) {
            const QString recusa = RecusaDaQuantidade(item.value(coluna("product_id")).toString(), item.value(coluna("name")).toString(),
                                                      item.value(coluna("quantity")));
            if (!recusa.isEmpty())
                throw Falha(QStringLiteral("O pedido %1 não foi importado: %2.").arg(id_, recusa));
        }
    }

    // How the order is refused when several customers hold its e-mail.
    RecusaPorEmail recusa() const
    {
        return {QStringLiteral("O pedido %1 não foi importado").arg(id_), QStringLiteral("o pedido"), QStringLiteral("no site")};
    }

    // The CPF and CNPJ of the shop account that placed the order, read once.
    QStringList documentosDaConta()
    {
        if (!documentosDaConta_) {
            QSqlQuery q = web_.executa(QStringLiteral("select cpf, cnpj from customer where customer_id = :ID"),
                                       {{QStringLiteral("ID"), campo("customer_id")}});
            documentosDaConta_ = q.next() ? QStringList{q.value(0).toString(), q.value(1).toString()} : QStringList();
        }
        return *documentosDaConta_;
    }

    // The person as the order names it: by its CNPJ before its CPF (the one
    // that is a document); with neither, by its e-mail.
    PessoaProcurada pessoaDoPedido()
    {
        const QString cnpj = campo("cnpj").toString();
        const bool temCnpj = !ChaveDe({cnpj, {}, {}, 0}).digitos.isEmpty();
        return {temCnpj ? cnpj : campo("cpf").toString(), campo("email").toString(), [this] { return documentosDaConta(); }};
    }

    // Whether the shop's record of the customer is a company's: without cpf
    // and rg.
    static bool deEmpresa(const QSqlRecord& c)
    {
        return c.value(QStringLiteral("cpf")).toString().isEmpty() && c.value(QStringLiteral("rg")).toString().isEmpty();
    }

    // The person under the values a new customer would be stored with, as
    // the shop's record `c` holds them (the shop's record may differ from its
    // order: a CPF beside the order's CNPJ, an rg that keeps a company's
    // record off its CNPJ, the account's e-mail other than the order's): by
    // its document, else by its e-mail.
    PessoaProcurada pessoaComoGravada(const QSqlRecord& c)
    {
        return {c.value(QLatin1String(deEmpresa(c) ? "cnpj" : "cpf")).toString(), c.value(QStringLiteral("email")).toString(),
                [this] { return documentosDaConta(); }};
    }

    // The order's customer in VEXA.
    std::optional<ClienteDav> procuraCliente(Alcance alcance) { return ClienteDaPessoa(dm_, pessoaDoPedido(), recusa(), alcance); }

    // A customer found nowhere is created from the shop's record.
    ClienteDav clienteDoPedido()
    {
        const std::optional<ClienteDav> achado = procuraCliente(Alcance::Grafias);
        return achado ? *achado : criaCliente();
    }

    ClienteDav criaCliente()
    {
        QSqlQuery q = web_.executa(
            QStringLiteral(
                "SELECT cli.customer_id, cli.firstname, cli.lastname, cli.email, cli.telephone, cli.cpf, cli.cnpj, cli.rg, "
                "cli.razao_social, cli.inscricao_estadual, cli.data_nascimento, cli.sexo, cli.address_id, cli.date_added, "
                "`end`.address_id, `end`.customer_id, `end`.apelido, `end`.numero, `end`.address_2, `end`.complemento, "
                "`end`.city, `end`.postcode, `end`.address_1, pedido.payment_zone, zone.`code` FROM customer AS cli, "
                "address AS `end`, `order` AS pedido, zone WHERE cli.customer_id = :IDCLIENTE AND cli.customer_id = "
                "`end`.customer_id AND pedido.customer_id = cli.customer_id AND zone.zone_id = `end`.zone_id"),
            {{QStringLiteral("IDCLIENTE"), campo("customer_id")}});
        if (!q.next())
            throw Falha(QStringLiteral("ERRO. Cliente do Pedido não cadastrado no Site!"));
        // one person, one customer: the one stored so before is used, with no
        // turn taken; a look-up the order's own already made is not repeated
        const PessoaProcurada gravada = pessoaComoGravada(q.record());
        QSqlRecord c = q.record();
        textosWeb(c, origem().historico);
        const auto v = [&](const char* nome) { return c.value(QLatin1String(nome)).toString(); };

        QVariantMap valores;
        valores[QStringLiteral("NOME")] = v("firstname").toUpper() + QLatin1Char(' ') + v("lastname").toUpper();
        valores[QStringLiteral("ENDERECO")] = v("address_1").toUpper();
        valores[QStringLiteral("BAIRRO")] = v("address_2").trimmed().toUpper().left(20);
        valores[QStringLiteral("CIDADE")] = v("city").toUpper();
        valores[QStringLiteral("ESTADO")] = v("code");
        valores[QStringLiteral("CEP")] = v("postcode");
        valores[QStringLiteral("TELEFONE")] = v("telephone");
        const bool empresa = deEmpresa(c);
        valores[QStringLiteral("CPF")] = empresa ? v("cnpj") : v("cpf");
        valores[QStringLiteral("RG")] = empresa ? v("inscricao_estadual") : v("rg");
        if (empresa)
            valores[QStringLiteral("OBS")] = v("razao_social").toUpper();
        valores[QStringLiteral("APELIDO")] = v("apelido").toUpper();
        valores[QStringLiteral("DATANAS")] = dataWeb(c.value(QStringLiteral("data_nascimento")));
        valores[QStringLiteral("CODLOCAL")] = 1;
        valores[QStringLiteral("BLOQUEAR")] = QStringLiteral("NORMAL");
        valores[QStringLiteral("DATACADASTRO")] = dataWeb(c.value(QStringLiteral("date_added")));
        valores[QStringLiteral("REFCOMERCIAL1")] = v("complemento");
        valores[QStringLiteral("REFCOMERCIAL2")] = QStringLiteral("CIDADE: ") + v("city");
        valores[QStringLiteral("EMAIL")] = v("email");
        valores[QStringLiteral("NUM_END")] = v("numero");
        valores[QStringLiteral("CLONE")] = QStringLiteral("1");
        textosWeb(valores, origem().historico);  // upper case may give a letter WIN1252 lacks (µ)
        const bool outraProcura = !MesmaProcura(pessoaDoPedido(), gravada);
        const auto procuraGravada = [&](Alcance alcance) -> std::optional<ClienteDav> {
            return outraProcura ? ClienteDaPessoa(dm_, gravada, recusa(), alcance) : std::nullopt;
        };
        try {
            if (const std::optional<ClienteDav> gravado = procuraGravada(Alcance::Grafias))
                return *gravado;
            Transaction t = dm_.transacao();
            valores[QStringLiteral("CODCIDADE")] = codigoCidade(t, valores.value(QStringLiteral("CIDADE")).toString());
            // with the turn, every customer: one another station committed
            // meanwhile, or one holding the document in another writing
            const ClienteDav novo = CadastraCliente(t, valores, [&] {
                const std::optional<ClienteDav> achado = procuraCliente(Alcance::Todas);
                return achado ? achado : procuraGravada(Alcance::Todas);
            });
            t.commit();
            return novo;
        } catch (const firebird::Error& e) {
            throw Falha(QStringLiteral("Impossível continuar... Aconteceu um erro no CADASTRO do Cliente! ") + e.message());
        }
    }

    // The title of the order's coupon (empty without a coupon). Its value
    // is in the order's total, as its shipping is.
    QString tituloCupom()
    {
        QSqlQuery q = web_.executa(QStringLiteral("select title from order_total where order_id = :PEDIDO and code = 'coupon'"),
                                   {{QStringLiteral("PEDIDO"), id_}});
        return q.next() ? q.value(0).toString() : QString();
    }

    // The order's header and items; its number comes when it is written.
    DavNovo davDoPedido(const ClienteDav& cliente, const Tabela& itens)
    {
        const QString cupom = tituloCupom();
        const QVariant dia = dataWeb(campo("date_added"));
        DavNovo dav{0, cliente, {}, {}};
        dav.cabecalho = {{QStringLiteral("DATAMOV"), dia},
                         {QStringLiteral("DATACOND"), dia},
                         {QStringLiteral("CONDPGTP"), QStringLiteral("ROMANEIO")},
                         {QStringLiteral("OBS"), campo("payment_method").toString()},
                         {QStringLiteral("OBS1"), cupom.isEmpty() ? QStringLiteral("Compra sem Cupom de desconto")
                                                                  : QStringLiteral("Comprou com o Cupom: ") + cupom},
                         {QStringLiteral("STATUS"), QStringLiteral("ABERTO")},
                         {QStringLiteral("COD_EMPRESA"), 1},
                         {QStringLiteral("HISTORICO"), origem().historico}};
        const auto coluna = [&](const char* nome) { return itens.titulos.indexOf(QLatin1String(nome)); };
        // The products' total is the items' sum; the order's total has the
        // coupon off it and its shipping on it, so what lies between the two
        // is the DAV's discount (or, when the shipping is the larger, its
        // addition).
        Currency produtos;
        for (const QVariantList& item : itens.linhas)
            produtos = produtos + Currency::fromVariant(item.value(coluna("total")));
        const Currency total = Currency::fromVariant(campo("total"));
        dav.cabecalho.insert(TotaisDav(total, produtos - total));
        for (const QVariantList& item : itens.linhas)
            dav.itens.push_back({{QStringLiteral("CODP"), item.value(coluna("product_id")).toInt()},
                                 {QStringLiteral("QTDEMOV"), decimalWeb(item.value(coluna("quantity")))},
                                 {QStringLiteral("VALORUNIT"), decimalWeb(item.value(coluna("price")))},
                                 {QStringLiteral("VALORTOTAL"), decimalWeb(item.value(coluna("total")))},
                                 {QStringLiteral("SOMATOTAL"), decimalWeb(item.value(coluna("total")))},
                                 {QStringLiteral("DESCRICAO"), item.value(coluna("name")).toString().left(60)}});
        return dav;
    }

    // The DAV exists: a failure here is reported on its own, and a retry
    // finds the DAV instead of making another.
    void marcaImportado(int dav, Dialogs& dialogs)
    {
        try {
            web_.executa(QStringLiteral("update `order` set order_status_id = :ID where order_id = :PEDIDO"),
                         {{QStringLiteral("ID"), statusImportado_}, {QStringLiteral("PEDIDO"), id_}});
        } catch (const ErroWeb& e) {
            dialogs.error(QStringLiteral("O pedido %1 foi importado no DAV %2, mas não foi possível marcá-lo como importado no site: %3")
                              .arg(id_)
                              .arg(dav)
                              .arg(e.texto()));
        }
        Seta_NPedido(id_);
    }

    TDMLocal& dm_;
    TDMWeb& web_;
    const Loja& loja_;
    QSqlRecord pedido_;
    QString id_;
    int statusImportado_;
    std::optional<QStringList> documentosDaConta_;
};

// The shop's status "Importado para o Vexa", created when missing.
int statusImportado(TDMWeb& web)
{
    const QString ler = QStringLiteral("select order_status_id from order_status where name = :NOME");
    const QVariantMap nome{{QStringLiteral("NOME"), kStatusImportado}};
    QVariant id = web.valor(ler, nome);
    if (!id.isValid()) {
        web.executa(QStringLiteral("insert into order_status (language_id, name) values (2, :NOME)"), nome);
        id = web.valor(ler, nome);
    }
    return id.toInt();
}

}  // namespace

QString TextoDaGrade(const QVariant& valor)
{
    if (valor.typeId() == QMetaType::QDateTime)
        return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (shared::PontoFlutuante(valor))
        return shared::DecimalBrasileiro(valor);
    return valor.toString();
}

QString HistoricoPedidoWeb(int loja, const QString& pedido)
{
    return QStringLiteral("PEDIDO WEB LOJA %1 Nº %2").arg(loja).arg(pedido);
}

void ConectaLoja(TDMWeb& web, const Loja& loja, bool restaurante)
{
    web.conecta(BancoDaLoja(loja));
    web.sondaPedidos(restaurante);
}

ListaPedidos VerifPedido_Ecommerce(TDMLocal& dm, TDMWeb& web, StatusPedido status, const VisitaLoja& visita)
{
    return visitaLojas(dm, web, false, visita, [&](const Loja& loja, ListaPedidos& lista) {
        QSqlQuery q = web.executa(selectPedidos(status));
        while (q.next()) {
            PedidoListado p{loja.codEmpresa, {}};
            for (const QString& c : kGradePedido)
                p.colunas << TextoDaGrade(q.value(c));
            lista.pedidos.push_back(p);
        }
    });
}

ListaPedidos VerifPedido_Rest(TDMLocal& dm, TDMWeb& web, const VisitaLoja& visita)
{
    return visitaLojas(dm, web, true, visita, [&](const Loja& loja, ListaPedidos& lista) {
        QSqlQuery q = web.executa(kVendasRest + QStringLiteral(" WHERE NF_NUMERO IS NULL"));
        while (q.next()) {
            PedidoListado p{loja.codEmpresa, {QString()}};
            for (const QString& c : kGradeRest)
                p.colunas << TextoDaGrade(q.value(c));
            lista.pedidos.push_back(p);
        }
    });
}

Tabela ItensPedido(TDMWeb& web, const QString& pedido)
{
    return leTabela(web.executa(QStringLiteral("select * from order_product where order_id = :PEDIDO"), {{QStringLiteral("PEDIDO"), pedido}}));
}

PedidoCarregado BuscarPedEcommerce(TDMLocal& dm, TDMWeb& web, int loja, const QString& pedido, StatusPedido status)
{
    PedidoCarregado r;
    r.loja = lojaDeCodigo(dm, loja);
    ConectaLoja(web, r.loja, false);
    r.pedido = leTabela(web.executa(selectPedidos(status) + QStringLiteral(" and order_id = :PEDIDO"), {{QStringLiteral("PEDIDO"), pedido}}));
    if (!r.pedido.linhas.empty())
        r.itens = ItensPedido(web, pedido);
    return r;
}

PedidoCarregado BuscarPedRest(TDMLocal& dm, TDMWeb& web, const QString& pedido)
{
    const std::vector<Loja> lojas = dm.lojas();
    if (lojas.empty())
        throw Falha(QStringLiteral("Nenhuma loja com HOST configurado no VEXA."));
    PedidoCarregado r;
    r.loja = lojas.front();
    ConectaLoja(web, r.loja, true);
    const QVariantMap id{{QStringLiteral("pedido"), pedido}};
    r.pedido = leTabela(web.executa(kVendasRest + QStringLiteral(" where id = :pedido"), id));
    if (!r.pedido.linhas.empty())
        r.itens = leTabela(web.executa(
            QStringLiteral("select (i.sale_id)Pedido,(p.code)codigo,(p.name)Descricao,(i.quantity)Qtde,(i.unit_price)Valor,"
                           "(i.subtotal)Total from tec_sale_items i inner join tec_products p on p.id= i.product_id "
                           "where i.sale_id =:pedido order by i.id"),
            id));
    return r;
}

ResultadoImportacao Import_Pedido(TDMLocal& dm, TDMWeb& web, const Loja& loja, const QString& pedido, StatusPedido status,
                                  Dialogs& dialogs, const ProgressoImportacao& progresso)
{
    ResultadoImportacao r;
    ConectaLoja(web, loja, false);
    const int importado = statusImportado(web);
    const bool todos = pedido.trimmed().isEmpty() || pedido.trimmed() == QLatin1String("0");
    QSqlQuery q = todos ? web.executa(QStringLiteral("select * from `order` where order_status_id = %1").arg(int(status)))
                        : web.executa(QStringLiteral("select * from `order` where order_id = :PEDIDO and order_status_id = %1").arg(int(status)),
                                      {{QStringLiteral("PEDIDO"), pedido.trimmed()}});
    std::vector<QSqlRecord> pedidos;
    while (q.next())
        pedidos.push_back(q.record());
    if (pedidos.empty()) {
        dialogs.message(QStringLiteral("Nenhum Pedido para importar!"));
        return r;
    }
    GaranteTabelaImportacao(dm);
    for (size_t i = 0; i < pedidos.size(); ++i) {
        try {
            r.davs.push_back(ImportacaoPedido(dm, web, loja, pedidos[i], importado).importa(dialogs));
            ++r.importados;
        } catch (const Falha& e) {
            ++r.recusados;
            dialogs.error(e.texto());
        } catch (const firebird::Error& e) {
            ++r.recusados;
            dialogs.error(e.message());
        } catch (const ErroWeb& e) {
            ++r.recusados;
            dialogs.error(QStringLiteral("Erro na conexão com o site, VERIFIQUE! ") + e.texto());
        }
        if (progresso)
            progresso(int(pedidos.size()), int(i + 1));
    }
    return r;
}

void Seta_NPedido(const QString& pedido)
{
    IniFile(winpath::confIni()).writeString(QStringLiteral("ECOMMERCE"), QStringLiteral("NPedido"), pedido);
}

}  // namespace storelink

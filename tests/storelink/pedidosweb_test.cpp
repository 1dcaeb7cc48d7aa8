#include "cp1252.h"
#include "davvexa.h"
#include "falha.h"
#include "logerros.h"
#include "inifile.h"
#include "pedidosweb.h"
#include "restaurante.h"
#include "TFormPrincipal.h"
#include "scripteddialogs.h"
#include "vexabase.h"

#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

using namespace storelink;

namespace {

// Store 1 on a shop database of the test's own, with the orders of the
// fixture; a second store (10) made on demand.
class PedidosWebTest : public LojaMySqlBase {
protected:
    void SetUp() override
    {
        LojaMySqlBase::SetUp();
        if (IsSkipped())
            return;
        dm.conecta(banco);
    }

    TestMySqlDatabase& loja10()
    {
        if (!outra) {
            outra.emplace(QStringLiteral("loja"));
            apontaLojaParaMySql(10, *outra);
        }
        return *outra;
    }

    Loja lojaDe(int codigo) { return olho.lojas(codigo).at(0); }

    ResultadoImportacao importa(const QString& pedido, StatusPedido status = StatusPedido::AguardandoPagamento, int codLoja = 1)
    {
        return Import_Pedido(dm, web, lojaDe(codLoja), pedido, status, caixas);
    }

    int numDav() { return valor(QStringLiteral("select SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_DAV'")).toInt(); }
    int clientes() { return valor(QStringLiteral("select count(*) from CLIENTES")).toInt(); }
    static QVariant statusNaLoja(const TestMySqlDatabase& banco, int pedido)
    {
        return banco.valor(QStringLiteral("select s.name from `order` o left join order_status s on s.order_status_id = o.order_status_id "
                                          "where o.order_id = :P"),
                           {{QStringLiteral("P"), pedido}});
    }
    // The DAV that an order of a store became; 0 for none.
    int davDoPedido(int codLoja, int pedido)
    {
        return valor(QStringLiteral("select NUMERO from MOV where HISTORICO = :H"), {{QStringLiteral("H"), HistoricoPedidoWeb(codLoja, QString::number(pedido))}})
            .toInt();
    }
    QString mov(int dav, const QString& colunas)
    {
        const Resultado r = olho.executa(QStringLiteral("select %1 from MOV where NUMERO = :N").arg(colunas), {{QStringLiteral("N"), dav}});
        return r.vazio() ? QString() : linha(r.primeira());
    }
    QStringList itens(int dav)
    {
        QStringList result;
        for (const auto& l : olho.executa(QStringLiteral("select CODP, QTDEMOV, VALORUNIT, VALORTOTAL, SOMATOTAL, DESCRICAO, CODCLI, CODFUNC, NOMECLI, "
                                                         "DATAMOV from MOVPROD where NUMERO = :N order by CODLANC"),
                                          {{QStringLiteral("N"), dav}})
                                  .linhas)
            result << linha(l);
        return result;
    }
    QString cliente(const QString& cpf, const QString& colunas)
    {
        const Resultado r = olho.executa(QStringLiteral("select %1 from CLIENTES where CPF = :C").arg(colunas), {{QStringLiteral("C"), cpf}});
        return r.vazio() ? QString() : linha(r.primeira());
    }
    static QString linha(const platform::firebird::Row& r)
    {
        QStringList partes;
        for (int i = 0; i < r.count(); ++i) {
            const QVariant v = r.value(i);
            partes << (v.isNull() ? QStringLiteral("NULL") : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString());
        }
        return partes.join(QLatin1Char('|'));
    }

    // Commits t, another station's (or rolls it back), once a statement here
    // that begins with `inicio` waits on a lock (or after 10 s); whether one
    // waited.
    std::future<bool> comitaQuandoEsperar(platform::firebird::Transaction& t, const QString& inicio, bool comita = true)
    {
        return std::async(std::launch::async, [this, &t, inicio, comita] {
            TDMLocal monitor;
            monitor.conecta(banco);
            bool esperou = false;
            for (int i = 0; i < 1000 && !esperou; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                esperou = !monitor.executa(QStringLiteral("select 1 from MON$STATEMENTS where MON$STATE = 1 and MON$SQL_TEXT starting with :INICIO"),
                                           {{QStringLiteral("INICIO"), inicio}})
                               .vazio();
            }
            if (comita)
                t.commit();
            else
                t.rollback();
            return esperou;
        });
    }

    // Order 102 imported alone onto one customer of CNPJ 12.345.678/0001-95,
    // the one of that code, and marked in the shop.
    void umClienteBrunoNoDav(const ResultadoImportacao& r, int codigo)
    {
        EXPECT_TRUE(caixas.shown.isEmpty()) << caixas.shown.join('\n').toStdString();
        ASSERT_EQ(r.importados, 1);
        EXPECT_EQ(valor(QStringLiteral("select count(*) from CLIENTES where CPF = '12.345.678/0001-95'")).toInt(), 1);
        EXPECT_EQ(mov(r.davs.at(0), QStringLiteral("CODC, NOMECLI")), QStringLiteral("%1|BRUNO LIMA").arg(codigo));
        EXPECT_EQ(statusNaLoja(*loja, 102), QVariant(kStatusImportado));
    }

    std::optional<TestMySqlDatabase> outra;
    TDMLocal dm;
    TDMWeb web;
    platform::ScriptedDialogs caixas;
};

// A key in use is told by the kind the database layer gave its error, not
// by the words of the server's text.
TEST(ChaveEmUsoTest, FollowsTheKindOfTheDatabaseError)
{
    using platform::firebird::Error;
    const struct {
        Error::Kind kind;
        bool emUso;
    } casos[] = {{Error::Kind::LockConflict, true}, {Error::Kind::KeyViolation, true}, {Error::Kind::Other, false}, {Error::Kind::Connection, false}};
    for (const auto& caso : casos)
        EXPECT_EQ(ChaveEmUso(Error(caso.kind, QStringLiteral("Erro no banco de dados: registro repetido."))), caso.emUso)
            << static_cast<int>(caso.kind);
}

TEST_F(PedidosWebTest, ListsTheOrdersOfTheCheckedStatusStoreAfterStoreEachWithItsStoresNumber)
{
    loja10().sql(QStringLiteral("delete from `order` where order_id not in (101, 108);"));
    QStringList visitadas;
    const ListaPedidos aguardando =
        VerifPedido_Ecommerce(dm, web, StatusPedido::AguardandoPagamento, [&](const Loja& l) { visitadas << l.nome; });
    EXPECT_EQ(visitadas, (QStringList{QStringLiteral("Loja 1"), QStringLiteral("Loja 10")}));
    EXPECT_TRUE(aguardando.falhas.isEmpty()) << aguardando.falhas.join('\n').toStdString();
    QStringList lidos;
    for (const PedidoListado& p : aguardando.pedidos)
        lidos << QStringLiteral("%1:%2").arg(p.loja).arg(p.colunas.value(1));
    // store 10's orders carry the invoice prefix "1-" as well: the row says where they came from
    EXPECT_EQ(lidos, (QStringList{"1:101", "1:102", "1:104", "1:105", "1:106", "1:107", "10:101"}));
    EXPECT_EQ(aguardando.pedidos.front().colunas,
              (QStringList{"1-", "101", "7", "Ana", "Souza", "ana@exemplo.com.br", "", "123.456.789-09", "Campinas", "57,8", "01/03/2024 10:15:00"}));

    const ListaPedidos pagos = VerifPedido_Ecommerce(dm, web, StatusPedido::PagamentoConfirmado);
    lidos.clear();
    for (const PedidoListado& p : pagos.pedidos)
        lidos << QStringLiteral("%1:%2").arg(p.loja).arg(p.colunas.value(1));
    EXPECT_EQ(lidos, (QStringList{"1:103", "1:108", "10:108"}));
}

TEST_F(PedidosWebTest, AStoreThatCannotBeReadIsNamedAndTheLaterStoresAreStillVisited)
{
    loja10();
    sql(QStringLiteral("insert into LOJAS (COD_EMPRESA, NOME, HOST, DBASE, USUARIO, SENHA) values (5, 'Loja Fechada', :H, 'nao_existe', :U, :S)"),
        {{QStringLiteral("H"), TestMySqlDatabase::host()}, {QStringLiteral("U"), TestMySqlDatabase::usuario()}, {QStringLiteral("S"), TestMySqlDatabase::senha()}});
    const ListaPedidos lista = VerifPedido_Ecommerce(dm, web, StatusPedido::PagamentoConfirmado);
    ASSERT_EQ(lista.falhas.size(), 1);
    EXPECT_TRUE(lista.falhas.front().startsWith(QStringLiteral("Loja Fechada: "))) << lista.falhas.front().toStdString();
    ASSERT_EQ(lista.pedidos.size(), 4u);
    EXPECT_EQ(lista.pedidos.back().loja, 10);
}

TEST_F(PedidosWebTest, LoadsTheChosenOrderOfItsStoreWithItsItemsOnlyWhileItHasTheCheckedStatus)
{
    loja10().sql(QStringLiteral("update order_product set quantity = 9 where order_id = 104;"));
    const PedidoCarregado p = BuscarPedEcommerce(dm, web, 10, QStringLiteral("104"), StatusPedido::AguardandoPagamento);
    EXPECT_EQ(p.loja.codEmpresa, 10);
    ASSERT_EQ(p.pedido.linhas.size(), 1u);
    EXPECT_EQ(p.pedido.linhas[0].value(p.pedido.titulos.indexOf("order_id")).toInt(), 104);
    ASSERT_EQ(p.itens.linhas.size(), 3u);
    EXPECT_EQ(p.itens.linhas[0].value(p.itens.titulos.indexOf("quantity")).toInt(), 9);  // store 10's, not store 1's

    EXPECT_TRUE(BuscarPedEcommerce(dm, web, 10, QStringLiteral("104"), StatusPedido::PagamentoConfirmado).pedido.linhas.empty());
    EXPECT_THROW(BuscarPedEcommerce(dm, web, 3, QStringLiteral("104"), StatusPedido::AguardandoPagamento), Falha);
}

// What each order of the fixture becomes.
struct CasoImportacao {
    int pedido;
    StatusPedido status;
    const char* cliente;   // CODC|NOMECLI of the header
    int novosClientes;
    // the values of the header that come from the order: VALORVENDA is the
    // products' total, the coupon's discount added back to the order's total,
    // which VR_DAV_LIQ holds
    const char* cabecalho;
    int itens;
};

TEST_F(PedidosWebTest, EachOrderBecomesADavWithItsCustomerAndItemsAndIsMarkedImported)
{
    const CasoImportacao casos[] = {
        {101, StatusPedido::AguardandoPagamento, "1|ANA BEATRIZ CONCEIÇÃO", 0,
         "2024-03-01|2024-03-01|ROMANEIO|NULL|0|57.8000|Cartão de Crédito|0.0000|D|Compra sem Cupom de desconto|ABERTO|1|57.8000", 2},
        {102, StatusPedido::AguardandoPagamento, "5|BRUNO LIMA", 1,
         "2024-03-02|2024-03-02|ROMANEIO|NULL|0|18.9000|Cartão de Crédito|0.0000|D|Compra sem Cupom de desconto|ABERTO|1|18.9000", 1},
        {104, StatusPedido::AguardandoPagamento, "6|MARIANA ALVES DE OLIVEIRA FIGUEIREDO ALBUQUER", 1,
         "2024-03-03|2024-03-03|ROMANEIO|NULL|0|106.0000|Boleto Bancário|15.0000|D|Comprou com o Cupom: Natal|ABERTO|1|91.0000", 3},
        {107, StatusPedido::AguardandoPagamento, "1|ANA BEATRIZ CONCEIÇÃO", 0,
         "2024-03-06|2024-03-06|ROMANEIO|NULL|0|10.0000|Cartão de Crédito|0.0000|D|Compra sem Cupom de desconto|ABERTO|1|10.0000", 1},
        {108, StatusPedido::PagamentoConfirmado, "7|PAULO REIS", 1,
         "2024-03-07|2024-03-07|ROMANEIO|NULL|0|16.0000|Cartão de Crédito|0.0000|D|Compra sem Cupom de desconto|ABERTO|1|16.0000", 1},
    };
    ASSERT_FALSE(loja->valor(QStringLiteral("select 1 from order_status where name = 'Importado para o Vexa'")).isValid());
    for (const CasoImportacao& caso : casos) {
        SCOPED_TRACE(caso.pedido);
        caixas.shown.clear();
        const int antes = clientes();
        const int contador = numDav();
        const ResultadoImportacao r = importa(QString::number(caso.pedido), caso.status);
        EXPECT_TRUE(caixas.shown.isEmpty()) << caixas.shown.join('\n').toStdString();
        ASSERT_EQ(r.importados, 1);
        const int dav = r.davs.at(0);
        EXPECT_EQ(dav, contador + 1);
        EXPECT_EQ(davDoPedido(1, caso.pedido), dav);
        EXPECT_EQ(clientes(), antes + caso.novosClientes);
        EXPECT_EQ(mov(dav, QStringLiteral("CODC, NOMECLI")), QString::fromUtf8(caso.cliente));
        EXPECT_EQ(mov(dav, QStringLiteral("DATAMOV, DATACOND, CONDPGTP, DATAVENC, CODFUNC, VALORVENDA, OBS, DESCONTO, ACRECDESCONT, OBS1, "
                                          "STATUS, COD_EMPRESA, VR_DAV_LIQ")),
                  QString::fromUtf8(caso.cabecalho));
        const QStringList linhas = itens(dav);
        EXPECT_EQ(linhas.size(), caso.itens);
        for (const QString& l : linhas)
            EXPECT_TRUE(l.endsWith(QStringLiteral("|0|") + QString::fromUtf8(caso.cliente).section('|', 1) + QStringLiteral("|NULL"))) << l.toStdString();
        EXPECT_EQ(statusNaLoja(*loja, caso.pedido), QVariant(kStatusImportado));
        EXPECT_EQ(platform::IniFile(inst.confIni()).readString("ECOMMERCE", "NPedido"), QString::number(caso.pedido));
    }
    // the status row was made once, in the shop's language
    EXPECT_EQ(loja->linhas(QStringLiteral("select language_id from order_status where name = 'Importado para o Vexa'")), QStringList{"2"});

    // the items of the order with the coupon, in the shop's order; a long name cut to 60
    EXPECT_EQ(itens(davDoPedido(1, 104)),
              (QStringList{"1|2.0000|18.9000|37.8000|37.8000|ARROZ TIPO 1 5KG|6|0|MARIANA ALVES DE OLIVEIRA FIGUEIREDO ALBUQUER|NULL",
                           "2|3.0000|10.0000|30.0000|30.0000|FEIJAO CARIOCA 1KG|6|0|MARIANA ALVES DE OLIVEIRA FIGUEIREDO ALBUQUER|NULL",
                           "5|2.0000|19.1000|38.2000|38.2000|CAFE TORRADO E MOIDO TRADICIONAL EMBALAGEM A VACUO PACOTE 50|6|0|"
                           "MARIANA ALVES DE OLIVEIRA FIGUEIREDO ALBUQUER|NULL"}));
}

// An order whose total has lines besides its products and its coupon (the
// shipping): the DAV's products' total is its items' sum and the rest of the
// way to the order's total is its discount ("D") or its addition ("A"), so
// that the DAV's total is still the order's own.
TEST_F(PedidosWebTest, AnOrderWithShippingHasItsItemsAsProductsTotalAndTheRestAsDiscountOrAddition)
{
    const struct {
        int pedido;
        int modelo;  // the fixture's order whose customer, items and coupon it has
        const char* frete;
        const char* total;
        const char* cabecalho;  // VALORVENDA|DESCONTO|ACRECDESCONT|VR_DAV_LIQ
    } casos[] = {
        {130, 104, "10.0000", "101.0000", "106.0000|5.0000|D|101.0000"},  // coupon 15.00 less shipping 10.00
        {131, 107, "8.0000", "18.0000", "10.0000|8.0000|A|18.0000"},      // shipping and no coupon
        {132, 104, "15.0000", "106.0000", "106.0000|0.0000|D|106.0000"},  // shipping as large as the coupon
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.pedido);
        ASSERT_TRUE(loja->sql(QStringLiteral("create temporary table modelo as select * from `order` where order_id = %2;"
                                             "update modelo set order_id = %1, total = %4; insert into `order` select * from modelo;"
                                             "insert into order_product (order_id, product_id, name, model, quantity, price, total) "
                                             "select %1, product_id, name, model, quantity, price, total from order_product where order_id = %2;"
                                             "insert into order_total (order_id, code, title, value, sort_order) "
                                             "select %1, code, title, value, sort_order from order_total where order_id = %2 and code = 'coupon';"
                                             "insert into order_total (order_id, code, title, value, sort_order) values (%1, 'shipping', 'Frete', %3, 2);")
                                  .arg(caso.pedido)
                                  .arg(caso.modelo)
                                  .arg(QString::fromLatin1(caso.frete), QString::fromLatin1(caso.total))));
        const ResultadoImportacao r = importa(QString::number(caso.pedido));
        ASSERT_EQ(r.importados, 1) << caixas.shown.join('\n').toStdString();
        EXPECT_EQ(mov(r.davs.at(0), QStringLiteral("VALORVENDA, DESCONTO, ACRECDESCONT, VR_DAV_LIQ")), QString::fromLatin1(caso.cabecalho));
    }
}

TEST_F(PedidosWebTest, NewCustomersTakeTheShopsRecordAndACompanyItsCnpjStateRegistrationAndName)
{
    importa(QStringLiteral("0"));
    importa(QStringLiteral("108"), StatusPedido::PagamentoConfirmado);
    const QString colunas = QStringLiteral(
        "CODIGO, NOME, ENDERECO, BAIRRO, CIDADE, CODCIDADE, ESTADO, CEP, TELEFONE, CPF, RG, OBS, APELIDO, DATANAS, CODLOCAL, BLOQUEAR, "
        "DATACADASTRO, REFCOMERCIAL1, REFCOMERCIAL2, EMAIL, NUM_END, CLONE");
    EXPECT_EQ(cliente(QStringLiteral("12.345.678/0001-95"), colunas),
              QStringLiteral("5|BRUNO LIMA|AVENIDA ANA COSTA|GONZAGA|SÃO PAULO|3550308|SP|11060-002|(13) 3222-1000|12.345.678/0001-95|"
                             "633.123.456.789|LIMA COMÉRCIO DE ALIMENTOS LTDA|LOJA|NULL|1|NORMAL|2024-01-15|Sala 3|CIDADE: São Paulo|"
                             "bruno@exemplo.com.br|1200|1"));
    EXPECT_EQ(cliente(QStringLiteral("321.654.987-00"), colunas),
              QStringLiteral("6|MARIANA ALVES DE OLIVEIRA FIGUEIREDO ALBUQUERQUE|RUA SETE DE SETEMBRO|JARDIM DAS ACÁCIAS E|GUARULHOS|3518800|SP|"
                             "07011-020|(11) 2408-5566|321.654.987-00|45.678.901-2|NULL|MARI|1990-11-30|1|NORMAL|2024-02-10|Fundos|"
                             "CIDADE: Guarulhos|mariana@exemplo.com.br|77|1"));
    // "São" names two of VEXA's cities: no city code
    EXPECT_EQ(cliente(QStringLiteral("741.852.963-00"), QStringLiteral("CIDADE, CODCIDADE")), QStringLiteral("SÃO|NULL"));
    // the customer is found by the CPF the next time, not made again
    const int antes = clientes();
    loja->sql(QStringLiteral("update `order` set order_status_id = 1 where order_id = 104;"));
    sql(QStringLiteral("delete from MOVPROD where NUMERO = :N"), {{QStringLiteral("N"), davDoPedido(1, 104)}});
    sql(QStringLiteral("delete from MOV where NUMERO = :N"), {{QStringLiteral("N"), davDoPedido(1, 104)}});
    EXPECT_EQ(importa(QStringLiteral("104")).importados, 1);
    EXPECT_EQ(clientes(), antes);
}

// An order without CPF, CNPJ and e-mail, of a shop account without them
// either, matches none of VEXA's customers that have no e-mail (customer 3,
// and the blocked customer 4): its customer is made from the shop's record,
// again on every import, as nothing tells the person.
TEST_F(PedidosWebTest, AnOrderWithoutCpfCnpjOrEmailIsPutOnNoOtherCustomer)
{
    for (const char* email : {"", "   "}) {
        SCOPED_TRACE(std::string("e-mail '") + email + "'");
        loja->sql(QStringLiteral("update `order` set email = '%1', order_status_id = 1 where order_id = 107;"
                                 "update customer set email = '%1' where customer_id = 12;")
                      .arg(QLatin1String(email)));
        sql(QStringLiteral("delete from MOVPROD where NUMERO in (select NUMERO from MOV where HISTORICO = :H)"),
            {{QStringLiteral("H"), HistoricoPedidoWeb(1, QStringLiteral("107"))}});
        sql(QStringLiteral("delete from MOV where HISTORICO = :H"), {{QStringLiteral("H"), HistoricoPedidoWeb(1, QStringLiteral("107"))}});
        const int novo = valor(QStringLiteral("select max(CODIGO) from CLIENTES")).toInt() + 1;
        caixas.shown.clear();

        const ResultadoImportacao r = importa(QStringLiteral("107"));

        EXPECT_TRUE(caixas.shown.isEmpty()) << caixas.shown.join('\n').toStdString();
        ASSERT_EQ(r.importados, 1);
        EXPECT_EQ(mov(r.davs.at(0), QStringLiteral("CODC, NOMECLI")), QStringLiteral("%1|CLIENTE SEM DOCUMENTO").arg(novo));
    }
}

// Texts of the shop with characters VEXA's WIN1252 columns lack: an emoji in
// the customer's name and in a product's, a Polish city, and a µ that upper
// case turns into a Greek letter (the city is looked up upper-cased too). The order is imported once, the texts
// stored with the plain letter or "?", and the log names the order and each
// field that changed; the order's comment, which VEXA does not store, is not
// noted for its line break.
TEST_F(PedidosWebTest, CharactersVexaCannotStoreAreReplacedAndTheOrderImported)
{
    ASSERT_TRUE(loja->sql(QStringLiteral("update customer set firstname = 'Mariana \U0001F600', lastname = 'Łódź' where customer_id = 9;"
                                         "update address set city = 'Łódź µ', address_1 = 'Travessa µ' where address_id = 9;"
                                         "update `order` set payment_method = 'Pix \u26A1', comment = 'Entregar\\r\\nà tarde' "
                                         "where order_id = 104;"
                                         "update order_product set name = 'CAFÉ \u2615 TORRADO' where order_id = 104 and product_id = 5;")));
    const ResultadoImportacao r = importa(QStringLiteral("104"));
    EXPECT_TRUE(caixas.shown.isEmpty()) << caixas.shown.join('\n').toStdString();
    ASSERT_EQ(r.importados, 1);
    const int dav = r.davs.at(0);

    EXPECT_EQ(cliente(QStringLiteral("321.654.987-00"), QStringLiteral("NOME, ENDERECO, CIDADE, CODCIDADE, REFCOMERCIAL2")),
              QStringLiteral("MARIANA ? ?ÓDZ|TRAVESSA ?|?ÓDZ ?|NULL|CIDADE: ?ódz µ"));
    EXPECT_EQ(mov(dav, QStringLiteral("NOMECLI, OBS")), QStringLiteral("MARIANA ? ?ÓDZ|Pix ?"));
    const QStringList linhas = itens(dav);
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[2].section('|', 5, 5), QStringLiteral("CAFÉ ? TORRADO"));
    EXPECT_EQ(statusNaLoja(*loja, 104), QVariant(kStatusImportado));
    // imported and marked once: the order has left the awaiting list
    EXPECT_EQ(importa(QStringLiteral("104")).importados, 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from MOV where HISTORICO = :H"), {{QStringLiteral("H"), HistoricoPedidoWeb(1, "104")}}).toInt(), 1);

    const QString log = platform::cp1252::decode(readFile(CaminhoLogErros()));
    const QString pedido = HistoricoPedidoWeb(1, QStringLiteral("104"));
    for (const QString& campo : {QStringLiteral(": firstname "), QStringLiteral(": lastname "), QStringLiteral(": city "),
                                 QStringLiteral(": ENDERECO "), QStringLiteral(": CIDADE "), QStringLiteral(": payment_method "), QStringLiteral(", produto 5: DESCRICAO ")})
        EXPECT_EQ(log.count(pedido + campo), 1) << campo.toStdString() << "\n" << log.toStdString();
    EXPECT_EQ(log.count(pedido + QStringLiteral(": comment ")), 0) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("não grava")), 7) << log.toStdString();
}

TEST_F(PedidosWebTest, AnItemThatFailsLeavesNoHeaderNoItemsAndTheOrderUnmarked)
{
    sql(QStringLiteral("alter table MOVPROD add constraint CK_TESTE_CODP check (CODP <> 5)"));
    const int movprod = valor(QStringLiteral("select count(*) from MOVPROD")).toInt();
    const ResultadoImportacao r = importa(QStringLiteral("104"));
    EXPECT_EQ(r.importados, 0);
    EXPECT_EQ(r.recusados, 1);
    ASSERT_EQ(caixas.shown.size(), 1);
    EXPECT_TRUE(caixas.shown[0].startsWith(
        QStringLiteral("error: Impossível continuar...Aconteceu um erro Na hora Inserir um do(s) Produto(s) da DAV! ")))
        << caixas.shown[0].toStdString();
    EXPECT_EQ(davDoPedido(1, 104), 0);
    EXPECT_FALSE(valor(QStringLiteral("select 1 from MOV where NUMERO = :N"), {{QStringLiteral("N"), numDav()}}).isValid());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from MOVPROD")).toInt(), movprod);
    EXPECT_EQ(statusNaLoja(*loja, 104), QVariant(QStringLiteral("Aguardando Pagamento")));

    // mended, the next try imports it
    sql(QStringLiteral("alter table MOVPROD drop constraint CK_TESTE_CODP"));
    caixas.shown.clear();
    EXPECT_EQ(importa(QStringLiteral("104")).importados, 1) << caixas.shown.join('\n').toStdString();
    EXPECT_EQ(itens(davDoPedido(1, 104)).size(), 3);
}

// Orders refused before a DAV number is drawn: the counter, the customers
// and the order in the shop stay as they were.
TEST_F(PedidosWebTest, OrdersWithoutACustomerInTheShopOrWithoutItemsAreRefusedBeforeTheNumberIsDrawn)
{
    const struct {
        const char* pedido;
        const char* mensagem;
    } casos[] = {
        {"105", "error: ERRO. Cliente do Pedido não cadastrado no Site!"},
        {"106", "error: O pedido 106 não tem produtos e não foi importado para DAV."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.pedido);
        caixas.shown.clear();
        const int contador = numDav();
        const int antes = clientes();
        const ResultadoImportacao r = importa(QString::fromLatin1(caso.pedido));
        EXPECT_EQ(r.importados, 0);
        EXPECT_EQ(caixas.shown, QStringList{QString::fromUtf8(caso.mensagem)});
        EXPECT_EQ(numDav(), contador);
        EXPECT_EQ(clientes(), antes);
        EXPECT_EQ(statusNaLoja(*loja, QString::fromLatin1(caso.pedido).toInt()), QVariant(QStringLiteral("Aguardando Pagamento")));
    }
}

TEST_F(PedidosWebTest, TheOrderOfStore10IsImportedAndMarkedInStore10)
{
    TestMySqlDatabase& dez = loja10();
    const ResultadoImportacao r = importa(QStringLiteral("101"), StatusPedido::AguardandoPagamento, 10);
    ASSERT_EQ(r.importados, 1) << caixas.shown.join('\n').toStdString();
    EXPECT_EQ(davDoPedido(10, 101), r.davs[0]);
    EXPECT_EQ(davDoPedido(1, 101), 0);
    EXPECT_EQ(statusNaLoja(dez, 101), QVariant(kStatusImportado));
    EXPECT_EQ(statusNaLoja(*loja, 101), QVariant(QStringLiteral("Aguardando Pagamento")));
}

TEST_F(PedidosWebTest, ImportingAllTheAwaitingOrdersGivesEachItsOwnDavNumber)
{
    const int contador = numDav();
    const ResultadoImportacao r = importa(QStringLiteral("0"));
    EXPECT_EQ(r.importados, 4);  // 101, 102, 104, 107; 105 and 106 refused
    EXPECT_EQ(r.recusados, 2);
    EXPECT_EQ(r.davs, (std::vector<int>{contador + 1, contador + 2, contador + 3, contador + 4}));
    caixas.shown.clear();
    EXPECT_EQ(importa(QStringLiteral("101")).importados, 0);
    EXPECT_EQ(caixas.shown, QStringList{QStringLiteral("message: Nenhum Pedido para importar!")});
}

TEST_F(PedidosWebTest, AnOrderThatCouldNotBeMarkedIsReportedAndATryAgainMakesNoSecondDav)
{
    loja->sql(QStringLiteral("CREATE TRIGGER nao_marca BEFORE UPDATE ON `order` FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'pedido travado';"));
    const ResultadoImportacao r = importa(QStringLiteral("101"));
    ASSERT_EQ(r.importados, 1);
    ASSERT_EQ(caixas.shown.size(), 1);
    EXPECT_TRUE(caixas.shown[0].startsWith(QStringLiteral("error: O pedido 101 foi importado no DAV %1, mas não foi possível marcá-lo").arg(r.davs[0])))
        << caixas.shown[0].toStdString();
    EXPECT_TRUE(caixas.shown[0].contains(QStringLiteral("pedido travado"))) << caixas.shown[0].toStdString();
    EXPECT_EQ(statusNaLoja(*loja, 101), QVariant(QStringLiteral("Aguardando Pagamento")));

    loja->sql(QStringLiteral("DROP TRIGGER nao_marca;"));
    const int contador = numDav();
    caixas.shown.clear();
    const ResultadoImportacao denovo = importa(QStringLiteral("101"));
    EXPECT_TRUE(caixas.shown.isEmpty()) << caixas.shown.join('\n').toStdString();
    EXPECT_EQ(denovo.davs, r.davs);
    EXPECT_EQ(numDav(), contador);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from MOV where HISTORICO = :H"), {{QStringLiteral("H"), HistoricoPedidoWeb(1, "101")}}).toInt(), 1);
    EXPECT_EQ(statusNaLoja(*loja, 101), QVariant(kStatusImportado));
}

// Another station creating a customer at the same moment takes the code this
// one read as the next: the new customer gets the one after.
TEST_F(PedidosWebTest, ACustomerCodeAnotherStationTakesMeanwhileIsPassedOver)
{
    GaranteTabelaImportacao(dm);
    const int proximo = valor(QStringLiteral("select max(CODIGO) from CLIENTES")).toInt() + 1;
    TDMLocal outra;
    outra.conecta(banco);
    platform::firebird::Transaction dela = outra.transacao();
    dela.exec(QStringLiteral("insert into CLIENTES (CODIGO, NOME) values (:C, 'DA OUTRA ESTACAO')"), {{QStringLiteral("C"), proximo}});
    auto commit = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        dela.commit();
    });

    platform::firebird::Transaction t = dm.transacao();
    const ClienteDav novo = CadastraCliente(t, {{QStringLiteral("NOME"), QStringLiteral("NOVO")}}, [] { return std::optional<ClienteDav>(); });
    t.commit();
    commit.get();

    EXPECT_EQ(novo.codigo, proximo + 1);
    EXPECT_EQ(valor(QStringLiteral("select NOME from CLIENTES where CODIGO = :C"), {{QStringLiteral("C"), proximo + 1}}), QVariant(QStringLiteral("NOVO")));
}

// Another station commits the customer of CNPJ 12.345.678/0001-95, under the
// code this one reads as the next, while order 102 (that customer's) is
// imported: the insert here waits on the other station's row and collides,
// the customer is looked up again and found, and the DAV goes on it. One
// customer, not two.
TEST_F(PedidosWebTest, ACustomerAnotherStationCommitsMeanwhileIsFoundAgainNotMadeTwice)
{
    const QString cnpj = QStringLiteral("12.345.678/0001-95");
    const int proximo = valor(QStringLiteral("select max(CODIGO) from CLIENTES")).toInt() + 1;
    TDMLocal outra;
    outra.conecta(banco);
    platform::firebird::Transaction dela = outra.transacao();
    dela.exec(QStringLiteral("insert into CLIENTES (CODIGO, NOME, CPF, EMAIL) values (:C, 'BRUNO LIMA', :CPF, 'bruno@exemplo.com.br')"),
              {{QStringLiteral("C"), proximo}, {QStringLiteral("CPF"), cnpj}});
    // the other station commits once this one's insert waits on its row
    auto commit = comitaQuandoEsperar(dela, QStringLiteral("insert into CLIENTES"));

    const ResultadoImportacao r = importa(QStringLiteral("102"));

    EXPECT_TRUE(commit.get()) << "the import never waited on the other station's customer";
    umClienteBrunoNoDav(r, proximo);
}

// Another station of storelink is creating the customer of CNPJ
// 12.345.678/0001-95 (its turn taken, its customer not yet committed) when
// order 102 comes in here: this import waits for its turn, then finds that
// customer. Without the turn a look-up that ran before the other's commit
// and a code read after it would make a second customer.
TEST_F(PedidosWebTest, ACustomerAnotherStationIsCreatingIsWaitedForAndUsed)
{
    GaranteTabelaImportacao(dm);
    const QString cnpj = QStringLiteral("12.345.678/0001-95");
    TDMLocal outra;
    outra.conecta(banco);
    platform::firebird::Transaction dela = outra.transacao();
    const ClienteDav dessa = CadastraCliente(dela, {{QStringLiteral("NOME"), QStringLiteral("BRUNO LIMA")}, {QStringLiteral("CPF"), cnpj}},
                                             [] { return std::optional<ClienteDav>(); });
    auto commit = comitaQuandoEsperar(dela, QStringLiteral("update or insert into STORELINK_IMPORTACAO"));

    const ResultadoImportacao r = importa(QStringLiteral("102"));

    EXPECT_TRUE(commit.get()) << "the import never waited for the other station's turn";
    umClienteBrunoNoDav(r, dessa.codigo);
}

// The turn holds for the look-up under the values a customer is stored with
// too: another station is creating Bruno's customer under the CPF his shop
// record holds beside the CNPJ that order 102 carries. This import waits for
// the turn, then finds that customer: one customer.
TEST_F(PedidosWebTest, ACustomerAnotherStationIsCreatingUnderItsStoredCpfIsWaitedForAndUsed)
{
    GaranteTabelaImportacao(dm);
    ASSERT_TRUE(loja->sql(QStringLiteral("update customer set cpf = '111.222.333-96' where customer_id = 8;")));
    TDMLocal outra;
    outra.conecta(banco);
    platform::firebird::Transaction dela = outra.transacao();
    const ClienteDav dessa = CadastraCliente(
        dela, {{QStringLiteral("NOME"), QStringLiteral("BRUNO LIMA")}, {QStringLiteral("CPF"), QStringLiteral("111.222.333-96")}},
        [] { return std::optional<ClienteDav>(); });
    auto commit = comitaQuandoEsperar(dela, QStringLiteral("update or insert into STORELINK_IMPORTACAO"));

    const ResultadoImportacao r = importa(QStringLiteral("102"));

    EXPECT_TRUE(commit.get()) << "the import never waited for the other station's turn";
    EXPECT_TRUE(caixas.shown.isEmpty()) << caixas.shown.join('\n').toStdString();
    ASSERT_EQ(r.importados, 1);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from CLIENTES where CPF = '111.222.333-96'")).toInt(), 1);
    EXPECT_EQ(mov(r.davs.at(0), QStringLiteral("CODC")), QString::number(dessa.codigo));
}

// Another station holds the turn to create customers through the whole
// wait, both while it creates the turn's row and once the row is there:
// order 102, whose customer is new, is not imported; the message says the
// table is in use, and nothing of the customer or the DAV is written.
TEST_F(PedidosWebTest, ACustomerTurnHeldThroughTheWaitLeavesTheOrderInTheShop)
{
    GaranteTabelaImportacao(dm);
    const auto cadastraNovo = [](platform::firebird::Transaction& t, const QString& nome) {
        CadastraCliente(t, {{QStringLiteral("NOME"), nome}}, [] { return std::optional<ClienteDav>(); });
    };
    TDMLocal outra;
    outra.conecta(banco);
    for (const char* caso : {"row being created", "row already there"}) {
        SCOPED_TRACE(caso);
        platform::firebird::Transaction dela = outra.transacao();
        cadastraNovo(dela, QStringLiteral("OUTRO NOVO"));
        const int antes = clientes();
        const int contador = numDav();
        caixas.shown.clear();

        const ResultadoImportacao r = importa(QStringLiteral("102"));
        dela.commit();

        EXPECT_EQ(r.importados, 0);
        EXPECT_EQ(caixas.shown, QStringList{QStringLiteral("error: Impossível continuar... Aconteceu um erro no CADASTRO do Cliente! ") +
                                            RegistroEmUso(QStringLiteral("STORELINK_IMPORTACAO"))});
        EXPECT_EQ(clientes(), antes + 1);  // the other station's
        EXPECT_EQ(numDav(), contador);
        EXPECT_EQ(davDoPedido(1, 102), 0);
        EXPECT_EQ(statusNaLoja(*loja, 102), QVariant(QStringLiteral("Aguardando Pagamento")));
    }
}

// A customer that another unique key of CLIENTES refuses (here the phone,
// which a customer of another document has already) is told as that, not as
// a code in use, and the order stays in the shop with nothing written.
TEST_F(PedidosWebTest, ACustomerAnotherUniqueKeyRefusesIsToldAsThat)
{
    const char* chaves[] = {"create unique index UQ_TESTE_TELEFONE on CLIENTES (TELEFONE)",
                            "alter table CLIENTES add constraint UQ_TESTE_TELEFONE unique (TELEFONE)"};
    for (const char* chave : chaves) {
        SCOPED_TRACE(chave);
        sql(QString::fromLatin1(chave));
        sql(QStringLiteral("insert into CLIENTES (CODIGO, NOME, CPF, TELEFONE) values (90, 'OUTRO', '999.999.999-99', '(13) 3222-1000')"));
        const int antes = clientes();
        const int contador = numDav();
        caixas.shown.clear();

        const ResultadoImportacao r = importa(QStringLiteral("102"));

        EXPECT_EQ(r.importados, 0);
        EXPECT_EQ(caixas.shown, QStringList{QStringLiteral("error: O registro não foi gravado: outro registro da tabela CLIENTES já tem o "
                                                           "mesmo valor na chave única UQ_TESTE_TELEFONE.")});
        EXPECT_EQ(clientes(), antes);
        EXPECT_EQ(numDav(), contador);
        EXPECT_EQ(davDoPedido(1, 102), 0);
        EXPECT_EQ(statusNaLoja(*loja, 102), QVariant(QStringLiteral("Aguardando Pagamento")));
        sql(QStringLiteral("delete from CLIENTES where CODIGO = 90"));
        sql(QString::fromLatin1(chave).startsWith(QLatin1String("create")) ? QStringLiteral("drop index UQ_TESTE_TELEFONE")
                                                                           : QStringLiteral("alter table CLIENTES drop constraint UQ_TESTE_TELEFONE"));
    }
}

// An item of quantity 0 or below, without a quantity or with one that is no
// number (the shop's column as text) refuses its order before anything is
// written (order 104: rice, beans and coffee; a new customer), naming the
// item and the value; a quantity of 1 imports (here read as text).
TEST_F(PedidosWebTest, AnItemOfQuantity0OrBelowOrNoNumberRefusesTheOrderNamingIt)
{
    const struct {
        const char* arroz;  // SQL values
        const char* feijao;
        const char* recusa;  // nullptr: imported
        bool comoTexto = false;  // the shop keeps quantities as text
    } casos[] = {
        {"0", "-3", "error: O pedido 104 não foi importado: o item 1 - ARROZ TIPO 1 5KG tem quantidade 0."},
        {"2", "-3", "error: O pedido 104 não foi importado: o item 2 - FEIJAO CARIOCA 1KG tem quantidade -3."},
        {"'abc'", "3", "error: O pedido 104 não foi importado: o item 1 - ARROZ TIPO 1 5KG tem quantidade \"abc\", que não é um número.",
         true},
        {"''", "3", "error: O pedido 104 não foi importado: o item 1 - ARROZ TIPO 1 5KG tem quantidade \"\", que não é um número.", true},
        {"NULL", "3", "error: O pedido 104 não foi importado: o item 1 - ARROZ TIPO 1 5KG não tem quantidade.", true},
        {"1", "3", nullptr},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(testing::Message() << caso.arroz << " / " << caso.feijao);
        if (caso.comoTexto) {
            ASSERT_TRUE(loja->sql(QStringLiteral("alter table order_product modify quantity varchar(20) null")));
        }
        ASSERT_TRUE(loja->sql(QStringLiteral("update order_product set quantity = %1 where order_id = 104 and product_id = 1;"
                                             "update order_product set quantity = %2 where order_id = 104 and product_id = 2;")
                                  .arg(QString::fromLatin1(caso.arroz), QString::fromLatin1(caso.feijao))));
        const int antes = clientes();
        const int contador = numDav();
        const int movprod = valor(QStringLiteral("select count(*) from MOVPROD")).toInt();
        caixas.shown.clear();

        const ResultadoImportacao r = importa(QStringLiteral("104"));

        if (caso.recusa) {
            EXPECT_EQ(r.importados, 0);
            EXPECT_EQ(caixas.shown, QStringList{QString::fromUtf8(caso.recusa)});
            EXPECT_EQ(clientes(), antes);
            EXPECT_EQ(numDav(), contador);
            EXPECT_EQ(valor(QStringLiteral("select count(*) from MOVPROD")).toInt(), movprod);
            EXPECT_EQ(davDoPedido(1, 104), 0);
            EXPECT_EQ(statusNaLoja(*loja, 104), QVariant(QStringLiteral("Aguardando Pagamento")));
        } else {
            EXPECT_TRUE(caixas.shown.isEmpty()) << caixas.shown.join('\n').toStdString();
            ASSERT_EQ(r.importados, 1);
            const QStringList linhas = itens(r.davs.at(0));
            ASSERT_EQ(linhas.size(), 3);
            EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("1|1.0000|18.9000|"))) << linhas[0].toStdString();
            EXPECT_EQ(statusNaLoja(*loja, 104), QVariant(kStatusImportado));
        }
    }
}

// "Importar Todos" with an order whose item's quantity is no number: that
// order is refused naming it, and the run goes on with the others.
TEST_F(PedidosWebTest, ImportarTodosRefusesAnOrderWhoseQuantityIsNoNumberAndGoesOn)
{
    ASSERT_TRUE(loja->sql(QStringLiteral("alter table order_product modify quantity varchar(20) null;"
                                         "update order_product set quantity = 'abc' where order_id = 101 and product_id = 1;")));

    const ResultadoImportacao r = importa(QStringLiteral("0"));

    EXPECT_EQ(r.importados, 3);  // 102, 104, 107; 101, 105 and 106 refused
    EXPECT_EQ(r.recusados, 3);
    EXPECT_EQ(caixas.shown.count(QStringLiteral("error: O pedido 101 não foi importado: o item 1 - ARROZ TIPO 1 5KG tem quantidade "
                                                 "\"abc\", que não é um número.")),
              1)
        << caixas.shown.join('\n').toStdString();
    EXPECT_EQ(davDoPedido(1, 101), 0);
    EXPECT_EQ(statusNaLoja(*loja, 101), QVariant(QStringLiteral("Aguardando Pagamento")));
    for (int pedido : {102, 104, 107}) {
        EXPECT_NE(davDoPedido(1, pedido), 0) << pedido;
        EXPECT_EQ(statusNaLoja(*loja, pedido), QVariant(kStatusImportado)) << pedido;
    }
}

// Where storelink's table of imported orders cannot be created (here a rule
// of the database against new tables), the run says first what storelink
// needs and that nothing was imported; the orders stay in the shop.
TEST_F(PedidosWebTest, WithoutTheTableOfImportedOrdersNothingIsImportedAndTheNeedIsSaid)
{
    sql(QStringLiteral("create exception TESTE_SEM_TABELAS 'Este banco não aceita tabelas novas'"));
    sql(QStringLiteral("create trigger TESTE_NAO_CRIA before create table as begin exception TESTE_SEM_TABELAS; end"));
    dm.desconecta();  // an attachment takes the database's triggers when it opens
    dm.conecta(banco);
    const int antes = clientes();
    const int contador = numDav();
    const int davs = valor(QStringLiteral("select count(*) from MOV")).toInt();

    for (const char* pedido : {"102", "0"}) {
        SCOPED_TRACE(pedido);
        const QString erro = textoDoErro<Falha>([&] { importa(QString::fromLatin1(pedido)); });

        EXPECT_TRUE(erro.startsWith(QStringLiteral("O storelink precisa da tabela STORELINK_IMPORTACAO no banco de dados do VEXA"))) << erro.toStdString();
        EXPECT_TRUE(erro.contains(QStringLiteral("Nada foi importado: o pedido continua onde estava"))) << erro.toStdString();
        EXPECT_TRUE(erro.contains(QStringLiteral("Este banco não aceita tabelas novas"))) << erro.toStdString();
        EXPECT_TRUE(caixas.shown.isEmpty()) << caixas.shown.join('\n').toStdString();
    }
    EXPECT_EQ(clientes(), antes);
    EXPECT_EQ(numDav(), contador);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from MOV")).toInt(), davs);
    for (int pedido : {101, 102, 104})
        EXPECT_EQ(statusNaLoja(*loja, pedido), QVariant(QStringLiteral("Aguardando Pagamento"))) << pedido;

    // the owner allows it: the next import creates the table and imports
    sql(QStringLiteral("drop trigger TESTE_NAO_CRIA"));
    dm.desconecta();
    dm.conecta(banco);
    EXPECT_EQ(importa(QStringLiteral("102")).importados, 1) << caixas.shown.join('\n').toStdString();
}

// DAVs that builds before storelink's claims wrote (known by their HISTORICO
// only) are claimed once, by the first import of their store: an order that
// has one (the lowest of two, for an order imported twice back then) is only
// marked; a DAV of another store's order is left to that store. From then on
// the claim alone answers: a DAV such an earlier build writes afterwards is
// not looked for in MOV.
TEST_F(PedidosWebTest, DavsOfEarlierBuildsAreClaimedOnceAndThenTheClaimAloneAnswers)
{
    const auto davAntigo = [&](int numero, const QString& historico) {
        sql(QStringLiteral("insert into MOV (NUMERO, HISTORICO, STATUS, CODC) values (:N, :H, 'ABERTO', 1)"),
            {{QStringLiteral("N"), numero}, {QStringLiteral("H"), historico}});
    };
    ASSERT_FALSE(valor(QStringLiteral("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'STORELINK_IMPORTACAO'")).isValid());
    davAntigo(901, HistoricoPedidoWeb(1, QStringLiteral("101")));
    davAntigo(902, HistoricoPedidoWeb(1, QStringLiteral("104")));
    davAntigo(903, HistoricoPedidoWeb(1, QStringLiteral("104")));
    davAntigo(904, HistoricoPedidoWeb(10, QStringLiteral("102")));
    const int contador = numDav();

    const ResultadoImportacao r = importa(QStringLiteral("0"));

    EXPECT_EQ(r.importados, 4);  // 101, 102, 104, 107; 105 and 106 refused
    ASSERT_EQ(r.davs.size(), 4u);
    EXPECT_EQ(r.davs[0], 901);
    EXPECT_EQ(r.davs[1], contador + 1);  // 102 of store 1: store 10's DAV is not its
    EXPECT_EQ(r.davs[2], 902);
    EXPECT_EQ(r.davs[3], contador + 2);
    for (int pedido : {101, 102, 104, 107})
        EXPECT_EQ(statusNaLoja(*loja, pedido), QVariant(kStatusImportado)) << pedido;
    EXPECT_EQ(olho.executa(QStringLiteral("select ORIGEM, LOJA, PEDIDO, DAV from STORELINK_IMPORTACAO order by ORIGEM, LOJA, PEDIDO")).linhas.size(),
              6u);  // the four orders, the row that says store 1's earlier DAVs are claimed, and the stations' turn to create customers

    // an earlier build's DAV of order 108 written now is not found: 108 gets its own
    davAntigo(905, HistoricoPedidoWeb(1, QStringLiteral("108")));
    const ResultadoImportacao depois = importa(QStringLiteral("108"), StatusPedido::PagamentoConfirmado);
    ASSERT_EQ(depois.davs.size(), 1u);
    EXPECT_EQ(depois.davs[0], contador + 3);

    // store 10's first import claims its own
    loja10();
    const ResultadoImportacao dez = importa(QStringLiteral("102"), StatusPedido::AguardandoPagamento, 10);
    EXPECT_EQ(dez.davs, std::vector<int>{904});
}

// Another station's one-time pass over the DAVs of earlier builds still runs
// through this station's whole wait (its row saying they are claimed is held
// uncommitted, its claims not written yet), as a pass over a large MOV does.
// Order 101, whose DAV 901 an earlier build wrote, is not imported here:
// "Registro em uso", nothing written, the order stays in the shop. Once the
// other station commits its pass, or gives it up, the next import finds DAV
// 901 and only marks the order: one DAV.
TEST_F(PedidosWebTest, AnotherStationsPassOverEarlierDavsHeldThroughTheWaitWritesNothing)
{
    GaranteTabelaImportacao(dm);
    const QString historico = HistoricoPedidoWeb(1, QStringLiteral("101"));
    sql(QStringLiteral("insert into MOV (NUMERO, HISTORICO, STATUS, CODC) values (901, :H, 'ABERTO', 1)"), {{QStringLiteral("H"), historico}});
    TDMLocal outra;
    outra.conecta(banco);
    for (const bool passaAteOFim : {true, false}) {
        SCOPED_TRACE(passaAteOFim ? "the other station's pass ends" : "the other station gives its pass up");
        sql(QStringLiteral("delete from STORELINK_IMPORTACAO where ORIGEM in ('HISTORICO', 'PEDIDO WEB')"));
        loja->sql(QStringLiteral("update `order` set order_status_id = 1 where order_id = 101;"));
        platform::firebird::Transaction dela = outra.transacao();
        dela.exec(QStringLiteral("insert into STORELINK_IMPORTACAO (ORIGEM, LOJA, PEDIDO) values ('HISTORICO', 1, 'PEDIDO WEB')"));
        const int contador = numDav();
        const int davs = valor(QStringLiteral("select count(*) from MOV")).toInt();
        caixas.shown.clear();

        const ResultadoImportacao r = importa(QStringLiteral("101"));

        EXPECT_EQ(r.importados, 0);
        EXPECT_EQ(caixas.shown, QStringList{QStringLiteral("error: ") + RegistroEmUso(QStringLiteral("STORELINK_IMPORTACAO"))});
        EXPECT_EQ(numDav(), contador);
        EXPECT_EQ(valor(QStringLiteral("select count(*) from MOV")).toInt(), davs);
        EXPECT_EQ(statusNaLoja(*loja, 101), QVariant(QStringLiteral("Aguardando Pagamento")));

        if (passaAteOFim) {
            dela.exec(QStringLiteral("insert into STORELINK_IMPORTACAO (ORIGEM, LOJA, PEDIDO, DAV) values ('PEDIDO WEB', 1, '101', 901)"));
            dela.commit();
        } else {
            dela.rollback();
        }
        caixas.shown.clear();
        EXPECT_EQ(importa(QStringLiteral("101")).davs, std::vector<int>{901});
        EXPECT_TRUE(caixas.shown.isEmpty()) << caixas.shown.join('\n').toStdString();
        EXPECT_EQ(numDav(), contador);
        EXPECT_EQ(valor(QStringLiteral("select count(*) from MOV where HISTORICO = :H"), {{QStringLiteral("H"), historico}}).toInt(), 1);
        EXPECT_EQ(statusNaLoja(*loja, 101), QVariant(kStatusImportado));
    }
}

// Order 108 was imported twice by an earlier build (DAVs 902 and 903), and
// the one-time pass claimed 902. When 902 is deleted from VEXA, the next
// import finds 903, as the earlier builds found an order's DAV, and takes it
// for the claim: no DAV is written. With both deleted the order gets a new
// one: the DAVs of order 108 of store 10, of restaurant sale 108 and of
// order 1080 (905 to 907) are other orders'.
TEST_F(PedidosWebTest, AClaimedEarlierDavDeletedGivesWayToTheOrdersOtherEarlierDav)
{
    const struct {
        const char* apagados;
        int dav;  // the order's DAV afterwards; 0 for a new one
    } casos[] = {{"902", 903}, {"902, 903", 0}};
    const QString historico = HistoricoPedidoWeb(1, QStringLiteral("108"));
    GaranteTabelaImportacao(dm);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.apagados);
        sql(QStringLiteral("delete from STORELINK_IMPORTACAO"));
        sql(QStringLiteral("delete from MOV where HISTORICO = :H"), {{QStringLiteral("H"), historico}});
        for (const auto& [numero, dele] : {std::pair{902, historico}, {903, historico}, {905, HistoricoPedidoWeb(10, QStringLiteral("108"))},
                                           {906, HistoricoVendaRest(QStringLiteral("108"))}, {907, HistoricoPedidoWeb(1, QStringLiteral("1080"))}})
            sql(QStringLiteral("update or insert into MOV (NUMERO, HISTORICO, STATUS, CODC) values (:N, :H, 'ABERTO', 1) matching (NUMERO)"),
                {{QStringLiteral("N"), numero}, {QStringLiteral("H"), dele}});
        loja->sql(QStringLiteral("update `order` set order_status_id = 18 where order_id = 108;"));
        ASSERT_EQ(importa(QStringLiteral("108"), StatusPedido::PagamentoConfirmado).davs, std::vector<int>{902});
        loja->sql(QStringLiteral("update `order` set order_status_id = 18 where order_id = 108;"));
        sql(QStringLiteral("delete from MOV where NUMERO in (%1)").arg(QLatin1String(caso.apagados)));
        const int contador = numDav();
        const int esperado = caso.dav ? caso.dav : contador + 1;
        caixas.shown.clear();

        const ResultadoImportacao r = importa(QStringLiteral("108"), StatusPedido::PagamentoConfirmado);

        EXPECT_TRUE(caixas.shown.isEmpty()) << caixas.shown.join('\n').toStdString();
        EXPECT_EQ(r.davs, std::vector<int>{esperado});
        EXPECT_EQ(numDav(), caso.dav ? contador : contador + 1);
        EXPECT_EQ(valor(QStringLiteral("select list(NUMERO) from MOV where HISTORICO = :H"), {{QStringLiteral("H"), historico}}).toString(),
                  QString::number(esperado));
        EXPECT_EQ(valor(QStringLiteral("select DAV from STORELINK_IMPORTACAO where ORIGEM = 'PEDIDO WEB' and LOJA = 1 and PEDIDO = '108'")).toInt(),
                  esperado);
        EXPECT_EQ(statusNaLoja(*loja, 108), QVariant(kStatusImportado));
    }
}

// One person of the shop, one customer in VEXA, whatever key the order
// carries beside the shop's record: the customer is looked up again under
// the values it would be stored with (its document, else its e-mail, as
// stored). A second order of the same shop customer (a copy of the first,
// order 120) is imported onto the customer the first made, at once: with
// another station holding the turn to create customers, which a customer
// that exists never takes.
struct UmaPessoa {
    const char* nome;
    const char* naLoja;  // what the shop holds different from the fixture
    int pedido;
    const char* documento;  // CPF as stored
};

class UmaPessoaTest : public PedidosWebTest, public ::testing::WithParamInterface<UmaPessoa> {};

TEST_P(UmaPessoaTest, TwoOrdersOfOneShopCustomerMakeOneCustomer)
{
    const UmaPessoa& caso = GetParam();
    ASSERT_TRUE(loja->sql(QString::fromUtf8(caso.naLoja) +
                          QStringLiteral("update `order` set order_status_id = 18 where order_id <> %1;"
                                         "create temporary table modelo as select * from `order` where order_id = %1;"
                                         "update modelo set order_id = 120; insert into `order` select * from modelo;"
                                         "insert into order_product (order_id, product_id, name, model, quantity, price, total) "
                                         "select 120, product_id, name, model, quantity, price, total from order_product where order_id = %1;")
                              .arg(caso.pedido)));
    const int antes = clientes();
    const ResultadoImportacao primeiro = importa(QString::number(caso.pedido));
    ASSERT_EQ(primeiro.importados, 1) << caixas.shown.join('\n').toStdString();
    ASSERT_EQ(clientes(), antes + 1);
    const QString cliente = mov(primeiro.davs.at(0), QStringLiteral("CODC"));
    EXPECT_EQ(valor(QStringLiteral("select CPF from CLIENTES where CODIGO = :C"), {{QStringLiteral("C"), cliente}}).toString(),
              QString::fromUtf8(caso.documento));

    TDMLocal outra;
    outra.conecta(banco);
    platform::firebird::Transaction dela = outra.transacao();
    CadastraCliente(dela, {{QStringLiteral("NOME"), QStringLiteral("OUTRO NOVO")}}, [] { return std::optional<ClienteDav>(); });
    const ResultadoImportacao segundo = importa(QStringLiteral("120"));
    dela.rollback();

    EXPECT_TRUE(caixas.shown.isEmpty()) << caixas.shown.join('\n').toStdString();
    ASSERT_EQ(segundo.importados, 1);
    EXPECT_EQ(mov(segundo.davs.at(0), QStringLiteral("CODC")), cliente);
    EXPECT_EQ(clientes(), antes + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, UmaPessoaTest,
    ::testing::Values(
        // Bruno's record also holds a CPF: stored under it, the order carries the CNPJ
        UmaPessoa{"ACpfBesideTheOrdersCnpj", "update customer set cpf = '111.222.333-96' where customer_id = 8;", 102, "111.222.333-96"},
        // an rg typed into the company's record: stored as a person, without document
        UmaPessoa{"ACompanyRecordWithAnRg", "update customer set rg = '12.345.678-0' where customer_id = 8;", 102, ""},
        // no document; the order's e-mail is not the account's, which is stored
        UmaPessoa{"AnOrderEmailOtherThanTheAccounts",
                  "update customer set email = 'sem.documento@exemplo.com.br' where customer_id = 12;"
                  "update `order` set email = 'compras@exemplo.com.br' where order_id = 107;",
                  107, ""},
        // the company stored under the order's own CNPJ: found by the order's look-up
        UmaPessoa{"ACompanyStoredUnderTheOrdersCnpj", "", 102, "12.345.678/0001-95"}),
    [](const ::testing::TestParamInfo<UmaPessoa>& info) { return std::string(info.param.nome); });

// A CPF or CNPJ is compared by its digits: the order's and VEXA's written
// with or without the usual punctuation are the same customer, and no new
// one is made.
TEST_F(PedidosWebTest, ADocumentWrittenAnotherWayIsTheSameCustomer)
{
    struct Caso {
        const char* nome;
        int pedido;
        const char* naLoja;  // the order's document
        const char* noVexa;  // VEXA's customer's, the fixture's when empty
        int cliente;
    };
    const Caso casos[] = {
        {"a CPF without punctuation", 101, "update `order` set cpf = '12345678909' where order_id = 101", "", 1},
        {"VEXA's CPF without punctuation", 101, "", "update CLIENTES set CPF = '12345678909' where CODIGO = 1", 1},
        {"a CNPJ without punctuation", 102, "update `order` set cnpj = '23456789000195' where order_id = 102", "", 2},
        {"VEXA's CNPJ without punctuation", 102, "update `order` set cnpj = '23.456.789/0001-95' where order_id = 102",
         "update CLIENTES set CPF = '23456789000195' where CODIGO = 2", 2},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caixas.shown.clear();
        if (valor(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'STORELINK_IMPORTACAO'")).toInt() > 0)
            sql(QStringLiteral("delete from STORELINK_IMPORTACAO where PEDIDO = :P"), {{QStringLiteral("P"), QString::number(caso.pedido)}});
        ASSERT_TRUE(loja->sql(QStringLiteral("update `order` set order_status_id = 1 where order_id = %1;").arg(caso.pedido)
                              + QString::fromUtf8(caso.naLoja)));
        if (*caso.noVexa)
            sql(QString::fromUtf8(caso.noVexa));
        const int antes = clientes();

        const ResultadoImportacao r = importa(QString::number(caso.pedido));

        ASSERT_EQ(r.importados, 1) << caixas.shown.join('\n').toStdString();
        EXPECT_EQ(mov(r.davs.at(0), QStringLiteral("CODC")), QString::number(caso.cliente));
        EXPECT_EQ(clientes(), antes);
    }
}

// Two orders of one person (the order and a copy of it, 120) go to one
// customer, however the shop and VEXA write the CPF or CNPJ (blanks, tabs
// and no-break spaces anywhere, any punctuation, leading zeros lost) or the
// e-mail: VEXA's customer when it holds the document's digits, else the one
// the first order makes, stored so that the second finds it. A document
// without digits, or with zeros only, is none: the e-mail tells the person.
struct MesmaPessoa {
    const char* nome;
    int pedido;
    const char* naLoja;     // the order's and its account's document or e-mail
    const char* noVexa;     // VEXA's customer's, nothing when empty
    int cliente;            // the DAVs' customer; 0: one made by the first order
    const char* gravado = "";  // the made customer's CPF|EMAIL
};

void PrintTo(const MesmaPessoa& c, std::ostream* os) { *os << c.nome; }

class MesmaPessoaTest : public PedidosWebTest, public ::testing::WithParamInterface<MesmaPessoa> {};

TEST_P(MesmaPessoaTest, TwoOrdersGoToOneCustomer)
{
    const MesmaPessoa& caso = GetParam();
    ASSERT_TRUE(loja->sql(QString::fromUtf8(caso.naLoja) +
                          QStringLiteral("update `order` set order_status_id = 18 where order_id <> %1;"
                                         "create temporary table modelo as select * from `order` where order_id = %1;"
                                         "update modelo set order_id = 120; insert into `order` select * from modelo;"
                                         "insert into order_product (order_id, product_id, name, model, quantity, price, total) "
                                         "select 120, product_id, name, model, quantity, price, total from order_product where order_id = %1;")
                              .arg(caso.pedido)));
    for (const QString& comando : QString::fromUtf8(caso.noVexa).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        sql(comando);
    const int antes = clientes();

    const ResultadoImportacao primeiro = importa(QString::number(caso.pedido));
    const ResultadoImportacao segundo = importa(QStringLiteral("120"));

    EXPECT_TRUE(caixas.shown.isEmpty()) << caixas.shown.join('\n').toStdString();
    ASSERT_EQ(primeiro.importados, 1);
    ASSERT_EQ(segundo.importados, 1);
    const QString cliente = mov(primeiro.davs.at(0), QStringLiteral("CODC"));
    EXPECT_EQ(mov(segundo.davs.at(0), QStringLiteral("CODC")), cliente);
    if (caso.cliente) {
        EXPECT_EQ(cliente, QString::number(caso.cliente));
        EXPECT_EQ(clientes(), antes);
    } else {
        EXPECT_EQ(clientes(), antes + 1);
        EXPECT_GT(cliente.toInt(), 4);
        EXPECT_EQ(linha(olho.executa(QStringLiteral("select CPF, EMAIL from CLIENTES where CODIGO = :C"), {{QStringLiteral("C"), cliente}})
                            .primeira()),
                  QString::fromUtf8(caso.gravado));
    }
}

const char* const kCnpjDoBruno = "update `order` set cnpj = %1 where order_id = 102; update customer set cnpj = %1 where customer_id = 8;";

std::string comCnpj(const char* cnpj)
{
    return QString::fromLatin1(kCnpjDoBruno).arg(QString::fromUtf8(cnpj)).toStdString();
}

const std::string kCnpjComBrancoAntes = comCnpj("' 12.345.678/0001-95'");
const std::string kCnpjComNbspDepois = comCnpj("concat('12.345.678/0001-95', _utf8mb4 x'C2A0')");
const std::string kCnpjComTab = comCnpj("concat('12.345.678', char(9), '/0001-95')");
const std::string kCnpjSemPontuacao = comCnpj("'12345678000195'");
const std::string kCnpjDaPadaria = comCnpj("'23.456.789/0001-95'");
const std::string kCnpjDoZero = comCnpj("'00.012.345/6789-09'");

INSTANTIATE_TEST_SUITE_P(
    Casos, MesmaPessoaTest,
    ::testing::Values(
        // the shop's writing: the customer made is stored as the next order finds it
        MesmaPessoa{"ACnpjWithALeadingBlank", 102, kCnpjComBrancoAntes.c_str(), "", 0, "12.345.678/0001-95|bruno@exemplo.com.br"},
        MesmaPessoa{"ACnpjWithANoBreakSpaceAfter", 102, kCnpjComNbspDepois.c_str(), "", 0, "12.345.678/0001-95|bruno@exemplo.com.br"},
        MesmaPessoa{"ACnpjWithATabInside", 102, kCnpjComTab.c_str(), "", 0, "12.345.678/0001-95|bruno@exemplo.com.br"},
        MesmaPessoa{"ACnpjWithoutPunctuation", 102, kCnpjSemPontuacao.c_str(), "", 0, "12.345.678/0001-95|bruno@exemplo.com.br"},
        MesmaPessoa{"AnEmailWithBlanksAndCapitals", 107,
                    "update `order` set email = ' Novo.Cliente@Exemplo.com.br ' where order_id = 107;"
                    "update customer set email = concat(' Novo.Cliente@Exemplo.com.br', char(9)) where customer_id = 12;",
                    "", 0, "|Novo.Cliente@Exemplo.com.br"},
        // the e-mail is matched character by character: "_" and "%" are no
        // wildcards (Ana's customer 1 holds ana.conceicao@exemplo.com.br)
        MesmaPessoa{"AnEmailWithAnUnderscoreForADot", 107,
                    "update `order` set email = 'ana_conceicao@exemplo.com.br' where order_id = 107;"
                    "update customer set email = 'ana_conceicao@exemplo.com.br' where customer_id = 12;",
                    "", 0, "|ana_conceicao@exemplo.com.br"},
        MesmaPessoa{"AnEmailWithPatternCharacters", 107,
                    "update `order` set email = 'ana%[c]|(o)*+?{1}^-\\\\''@exemplo.com.br' where order_id = 107;"
                    "update customer set email = 'ana%[c]|(o)*+?{1}^-\\\\''@exemplo.com.br' where customer_id = 12;",
                    "update CLIENTES set EMAIL = 'ana%c@exemplo.com.br' where CODIGO = 3", 0, "|ana%[c]|(o)*+?{1}^-\\'@exemplo.com.br"},
        // VEXA's writing of Ana's CPF (customer 1), the order's 123.456.789-09
        MesmaPessoa{"VexasCpfWithoutItsDots", 101, "", "update CLIENTES set CPF = '123456789-09' where CODIGO = 1", 1},
        MesmaPessoa{"VexasCpfWithBlanks", 101, "", "update CLIENTES set CPF = '123 456 789 09' where CODIGO = 1", 1},
        MesmaPessoa{"VexasCpfAllDots", 101, "", "update CLIENTES set CPF = '123.456.789.09' where CODIGO = 1", 1},
        MesmaPessoa{"VexasCpfWithABlankBefore", 101, "", "update CLIENTES set CPF = ' 123.456.789-09' where CODIGO = 1", 1},
        MesmaPessoa{"VexasCpfWithATabAndANoBreakSpace", 101, "",
                    "update CLIENTES set CPF = '123.456' || ascii_char(9) || '.789-09' || _win1252 x'A0' where CODIGO = 1", 1},
        MesmaPessoa{"VexasCnpjWithADotForTheSlash", 102, kCnpjDaPadaria.c_str(),
                    "update CLIENTES set CPF = '23.456.789.0001-95' where CODIGO = 2", 2},
        // a CPF that lost its leading zero, on either side
        MesmaPessoa{"VexasCpfLostItsLeadingZero", 101,
                    "update `order` set cpf = '012.345.678-90' where order_id = 101; update customer set cpf = '012.345.678-90' where customer_id = 7;",
                    "update CLIENTES set CPF = '1234567890' where CODIGO = 1", 1},
        MesmaPessoa{"TheOrdersCpfLostItsLeadingZero", 101,
                    "update `order` set cpf = '1234567890' where order_id = 101; update customer set cpf = '1234567890' where customer_id = 7;",
                    "update CLIENTES set CPF = '012.345.678-90' where CODIGO = 1", 1},
        // a CPF and a CNPJ whose digits without leading zeros agree are two
        // people: Ana's CPF is no company's CNPJ, Bruno's CNPJ no one's CPF
        MesmaPessoa{"ACpfIsNotACnpjEndingAlike", 101, "",
                    "update CLIENTES set CPF = '' where CODIGO = 1; update CLIENTES set CPF = '00.012.345/6789-09' where CODIGO = 2", 0,
                    "123.456.789-09|ana@exemplo.com.br"},
        MesmaPessoa{"ACnpjIsNotACpfEndingAlike", 102, kCnpjDoZero.c_str(), "update CLIENTES set CPF = '12345678909' where CODIGO = 1", 0,
                    "00.012.345/6789-09|bruno@exemplo.com.br"},
        // no digits, or zeros only, is no document: the e-mail tells the person
        MesmaPessoa{"ACpfWithoutDigits", 107, "update `order` set cpf = '-' where order_id = 107; update customer set cpf = '-' where customer_id = 12;",
                    "", 1},
        MesmaPessoa{"ACnpjWithoutDigitsBesideTheCpf", 101, "update `order` set cnpj = 'ISENTO' where order_id = 101;", "", 1},
        // a placeholder is nobody's: customer 3 holds 000.000.000-00
        MesmaPessoa{"APlaceholderCpf", 101,
                    "update `order` set cpf = '00000000000' where order_id = 101; update customer set cpf = '00000000000' where customer_id = 7;",
                    "update CLIENTES set CPF = '000.000.000-00' where CODIGO = 3", 0, "00000000000|ana@exemplo.com.br"}),
    [](const ::testing::TestParamInfo<MesmaPessoa>& info) { return std::string(info.param.nome); });

// Two customers of VEXA hold the order's CPF in its usual writings, both in
// use: nothing tells which is the order's, and it is refused naming both,
// with nothing written.
TEST_F(PedidosWebTest, ACpfTwoCustomersHoldIsRefusedNamingThem)
{
    sql(QStringLiteral("update CLIENTES set CPF = '12345678909' where CODIGO = 3"));
    const int antes = clientes();

    const ResultadoImportacao r = importa(QStringLiteral("101"));

    EXPECT_EQ(r.importados, 0);
    EXPECT_EQ(caixas.shown, QStringList{QStringLiteral("error: O pedido 101 não foi importado: o CPF ou CNPJ 123.456.789-09 é de mais de um "
                                                       "cliente do VEXA (códigos 1, 3), e não há como saber de qual deles é o pedido. Deixe o "
                                                       "CPF ou o CNPJ em um só desses clientes.")});
    EXPECT_EQ(clientes(), antes);
    EXPECT_EQ(davDoPedido(1, 101), 0);
    EXPECT_EQ(statusNaLoja(*loja, 101), QVariant(QStringLiteral("Aguardando Pagamento")));
}

// Customer 3 was stored from 李@exemplo.com.br, which WIN1252 holds as
// ?@exemplo.com.br. An order of 王@exemplo.com.br, which WIN1252 would hold
// the same, is no order of customer 3: its e-mail identifies nobody, and it
// makes a customer of its own.
TEST_F(PedidosWebTest, AnEmailWin1252ChangedIdentifiesNobody)
{
    sql(QStringLiteral("update CLIENTES set EMAIL = '?@exemplo.com.br' where CODIGO = 3"));
    ASSERT_TRUE(loja->sql(QStringLiteral("update `order` set email = '王@exemplo.com.br' where order_id = 107;"
                                         "update customer set email = '王@exemplo.com.br' where customer_id = 12;")));
    const int antes = clientes();

    const ResultadoImportacao r = importa(QStringLiteral("107"));

    ASSERT_EQ(r.importados, 1) << caixas.shown.join('\n').toStdString();
    EXPECT_NE(mov(r.davs.at(0), QStringLiteral("CODC")), QStringLiteral("3"));
    EXPECT_EQ(clientes(), antes + 1);
}

// Paulo is in VEXA by his e-mail only (customer 3 is given it); his order
// with a CPF (108) makes a customer under the CPF, with the same e-mail. His
// next order, without a CPF, is his shop account's: of the two customers
// that hold the e-mail, the one its CPF names.
TEST_F(PedidosWebTest, AnEmailTwoCustomersHoldGoesToTheOneTheShopAccountsCpfNames)
{
    sql(QStringLiteral("update CLIENTES set EMAIL = 'paulo@exemplo.com.br' where CODIGO = 3"));
    const ResultadoImportacao comCpf = importa(QStringLiteral("108"), StatusPedido::PagamentoConfirmado);
    ASSERT_EQ(comCpf.importados, 1) << caixas.shown.join('\n').toStdString();
    const QString novo = mov(comCpf.davs.at(0), QStringLiteral("CODC"));
    ASSERT_NE(novo, QStringLiteral("3"));
    ASSERT_EQ(valor(QStringLiteral("select EMAIL from CLIENTES where CODIGO = :C"), {{QStringLiteral("C"), novo}}).toString(),
              QStringLiteral("paulo@exemplo.com.br"));
    ASSERT_TRUE(loja->sql(QStringLiteral("create temporary table modelo as select * from `order` where order_id = 108;"
                                         "update modelo set order_id = 121, cpf = '', order_status_id = 18; insert into `order` select * from modelo;"
                                         "insert into order_product (order_id, product_id, name, model, quantity, price, total) "
                                         "select 121, product_id, name, model, quantity, price, total from order_product where order_id = 108;")));
    const int antes = clientes();

    const ResultadoImportacao semCpf = importa(QStringLiteral("121"), StatusPedido::PagamentoConfirmado);

    ASSERT_EQ(semCpf.importados, 1) << caixas.shown.join('\n').toStdString();
    EXPECT_EQ(mov(semCpf.davs.at(0), QStringLiteral("CODC")), novo);
    EXPECT_EQ(clientes(), antes);
}

// An order without CPF and CNPJ (107) is put on the customer of its e-mail
// whatever the case of the e-mail and the blanks around it, in the order
// and in the shop's record alike. An e-mail that two of VEXA's customers
// hold does not say which of them placed the order: it is refused naming
// both, with nothing written, and stays in the shop.
struct UmEmail {
    const char* nome;
    const char* naLoja;  // what the shop holds different from the fixture
    const char* noVexa;  // what VEXA holds different from the fixture
    int cliente;         // the DAV's customer; 0 when the order is refused
    const char* recusados = "1, 3";  // the customers a refusal names
};

class UmEmailTest : public PedidosWebTest, public ::testing::WithParamInterface<UmEmail> {};

TEST_P(UmEmailTest, AnOrderWithoutDocumentIsPutOnTheOneCustomerOfItsEmail)
{
    const UmEmail& caso = GetParam();
    if (*caso.naLoja) {
        ASSERT_TRUE(loja->sql(QString::fromUtf8(caso.naLoja)));
    }
    for (const QString& comando : QString::fromUtf8(caso.noVexa).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        sql(comando);
    const int antes = clientes();
    const int contador = numDav();

    const ResultadoImportacao r = importa(QStringLiteral("107"));

    EXPECT_EQ(clientes(), antes);
    if (caso.cliente) {
        EXPECT_TRUE(caixas.shown.isEmpty()) << caixas.shown.join('\n').toStdString();
        ASSERT_EQ(r.importados, 1);
        EXPECT_EQ(mov(r.davs.at(0), QStringLiteral("CODC")), QString::number(caso.cliente));
        EXPECT_EQ(statusNaLoja(*loja, 107), QVariant(kStatusImportado));
    } else {
        EXPECT_EQ(r.importados, 0);
        EXPECT_EQ(caixas.shown,
                  QStringList{QStringLiteral("error: O pedido 107 não foi importado: o e-mail ana.conceicao@exemplo.com.br é de mais de um "
                                             "cliente do VEXA (códigos %1), e não há como saber de qual deles é o pedido. Deixe o e-mail "
                                             "em um só desses clientes, ou informe o CPF ou o CNPJ do cliente no site.")
                                  .arg(QString::fromUtf8(caso.recusados))});
        EXPECT_EQ(numDav(), contador);
        EXPECT_EQ(davDoPedido(1, 107), 0);
        EXPECT_EQ(statusNaLoja(*loja, 107), QVariant(QStringLiteral("Aguardando Pagamento")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, UmEmailTest,
    ::testing::Values(
        UmEmail{"TheOrdersEmailInAnotherCaseWithBlanks",
                "update `order` set email = ' ANA.Conceicao@EXEMPLO.com.br  ' where order_id = 107;"
                "update customer set email = '' where customer_id = 12;",
                "", 1},
        UmEmail{"TheAccountsEmailInAnotherCaseWithBlanks",
                "update customer set email = '  Ana.Conceicao@Exemplo.COM.BR' where customer_id = 12;"
                "update `order` set email = 'compras@exemplo.com.br' where order_id = 107;",
                "", 1},
        UmEmail{"AnEmailOfTwoCustomers", "", "update CLIENTES set EMAIL = 'Ana.Conceicao@exemplo.com.br ' where CODIGO = 3", 0},
        // whitespace of any kind, around and inside, on either side
        UmEmail{"TheOrdersEmailWithATabAndANoBreakSpace",
                "update `order` set email = concat(char(9), 'ana.conceicao@exemplo.com.br', _utf8mb4 x'C2A0') where order_id = 107;", "", 1},
        UmEmail{"VexasEmailWithABlankInsideATabAndANoBreakSpace", "",
                "update CLIENTES set EMAIL = 'ana.conceicao @exemplo.com.br' || ascii_char(9) || _win1252 x'A0' where CODIGO = 1", 1},
        // of two holders, the only one in use
        UmEmail{"TheOtherHolderIsDeactivatedAndBlocked", "", "update CLIENTES set EMAIL = 'ana.conceicao@exemplo.com.br' where CODIGO = 4", 1},
        UmEmail{"BothHoldersDeactivatedOrBlocked", "",
                "update CLIENTES set EMAIL = 'ana.conceicao@exemplo.com.br' where CODIGO = 4;"
                "update CLIENTES set BLOQUEAR = 'BLOQUEADO' where CODIGO = 1",
                0, "1, 4"},
        // of two holders, the one the shop account's CPF names (written another way), before the one in use
        UmEmail{"TheShopAccountsCpfNamesOneOfTheHolders", "update customer set cpf = '12345678909' where customer_id = 12;",
                "update CLIENTES set EMAIL = 'ana.conceicao@exemplo.com.br' where CODIGO = 3", 1},
        UmEmail{"TheShopAccountsCpfNamesTheBlockedHolder", "update customer set cpf = '111.444.777-35' where customer_id = 12;",
                "update CLIENTES set EMAIL = 'ana.conceicao@exemplo.com.br' where CODIGO = 4", 4}),
    [](const ::testing::TestParamInfo<UmEmail>& info) { return std::string(info.param.nome); });

// Another station importing order 101 (or another) of store 1 at the same
// moment, on an attachment of its own in a thread of its own: its claim on the order is
// held while its builder runs, for `segura`; it then writes its DAV, or gives
// the order up.
class OutraEstacao : public PedidosWebTest {
protected:
    std::future<DavImportado> outraImporta(std::chrono::milliseconds segura, bool desiste, const QString& pedido = QStringLiteral("101"))
    {
        auto comecou = std::make_shared<std::promise<void>>();
        std::future<void> reservou = comecou->get_future();
        std::future<DavImportado> feito = std::async(std::launch::async, [this, segura, desiste, comecou, pedido] {
            bool avisou = false;
            try {
                TDMLocal estacao;
                estacao.conecta(banco);
                const OrigemDav origem{QStringLiteral("PEDIDO WEB"), 1, pedido, HistoricoPedidoWeb(1, pedido)};
                return ImportaDav(estacao, origem,
                                  [&]() -> std::optional<DavNovo> {
                                      comecou->set_value();
                                      avisou = true;
                                      std::this_thread::sleep_for(segura);
                                      if (desiste)
                                          return std::nullopt;
                                      return DavNovo{0, ClienteDav{1, QStringLiteral("ANA BEATRIZ CONCEIÇÃO")},
                                                     {{QStringLiteral("HISTORICO"), origem.historico}, {QStringLiteral("STATUS"), QStringLiteral("ABERTO")}},
                                                     {}};
                                  },
                                  {QStringLiteral("cabeçalho: "), QStringLiteral("item: "), QStringLiteral("commit: ")});
            } catch (...) {
                if (!avisou)
                    comecou->set_exception(std::current_exception());
                throw;
            }
        });
        reservou.get();
        return feito;
    }

    int davsDo101() { return valor(QStringLiteral("select count(*) from MOV where HISTORICO = :H"), {{QStringLiteral("H"), HistoricoPedidoWeb(1, "101")}}).toInt(); }
};

TEST_F(OutraEstacao, AnOrderTheOtherStationIsImportingIsWaitedForAndOnlyMarked)
{
    std::future<DavImportado> outra = outraImporta(std::chrono::milliseconds(500), false);

    const ResultadoImportacao r = importa(QStringLiteral("101"));

    const DavImportado dela = outra.get();
    EXPECT_FALSE(dela.jaExistia);
    EXPECT_TRUE(caixas.shown.isEmpty()) << caixas.shown.join('\n').toStdString();
    EXPECT_EQ(r.davs, std::vector<int>{dela.numero});
    EXPECT_EQ(davsDo101(), 1);
    EXPECT_EQ(statusNaLoja(*loja, 101), QVariant(kStatusImportado));
}

TEST_F(OutraEstacao, AnOrderTheOtherStationGivesUpIsImportedHere)
{
    std::future<DavImportado> outra = outraImporta(std::chrono::milliseconds(500), true);

    const ResultadoImportacao r = importa(QStringLiteral("101"));

    EXPECT_EQ(outra.get().numero, 0);
    EXPECT_TRUE(caixas.shown.isEmpty()) << caixas.shown.join('\n').toStdString();
    ASSERT_EQ(r.davs.size(), 1u);
    EXPECT_EQ(davDoPedido(1, 101), r.davs[0]);
    EXPECT_EQ(itens(r.davs[0]).size(), 2);
}

TEST_F(OutraEstacao, AnOrderHeldThroughTheWaitIsRegistroEmUsoAndStaysForTheNextTry)
{
    std::future<DavImportado> outra = outraImporta(std::chrono::milliseconds(7000), false);  // beyond the 5 s wait

    const ResultadoImportacao r = importa(QStringLiteral("101"));

    EXPECT_EQ(r.importados, 0);
    EXPECT_EQ(r.recusados, 1);
    EXPECT_EQ(caixas.shown, QStringList{QStringLiteral("error: Registro em uso por outro usuário (tabela STORELINK_IMPORTACAO). Aguarde alguns "
                                                       "instantes e tente novamente.")});
    EXPECT_EQ(statusNaLoja(*loja, 101), QVariant(QStringLiteral("Aguardando Pagamento")));

    // the other station's DAV is found by the next try, which only marks the order
    const DavImportado dela = outra.get();
    caixas.shown.clear();
    EXPECT_EQ(importa(QStringLiteral("101")).davs, std::vector<int>{dela.numero});
    EXPECT_EQ(davsDo101(), 1);
    EXPECT_EQ(statusNaLoja(*loja, 101), QVariant(kStatusImportado));
}

// Order 108's claim names DAV 902 of an earlier build, deleted from VEXA
// since, and another station meets that claim at the same moment as this
// import: it points the claim at the order's other earlier DAV 903, or,
// without one, writes the order's new DAV under a claim of its own. Once it
// commits, this import takes that DAV and draws no number; when it rolls
// back or gives up, this import does the same work itself. One DAV, no box.
TEST_F(OutraEstacao, AClaimWhoseDavWasDeletedIsTakenOverOnceWhenTwoStationsMeetIt)
{
    enum class Outra { ApontaE903Comita, ApontaE903Desfaz, GravaDavNovo, Desiste };
    const struct {
        const char* nome;
        Outra outra;
    } casos[] = {{"re-pointed to 903, committed", Outra::ApontaE903Comita},
                 {"re-pointed to 903, rolled back", Outra::ApontaE903Desfaz},
                 {"no other DAV: a new DAV committed", Outra::GravaDavNovo},
                 {"no other DAV: given up", Outra::Desiste}};
    const QString historico = HistoricoPedidoWeb(1, QStringLiteral("108"));
    const QString claim = QStringLiteral("select DAV from STORELINK_IMPORTACAO where ORIGEM = 'PEDIDO WEB' and LOJA = 1 and PEDIDO = '108'");
    GaranteTabelaImportacao(dm);
    TDMLocal outra;
    outra.conecta(banco);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const bool com903 = caso.outra == Outra::ApontaE903Comita || caso.outra == Outra::ApontaE903Desfaz;
        sql(QStringLiteral("delete from STORELINK_IMPORTACAO"));
        sql(QStringLiteral("delete from MOV where HISTORICO = :H"), {{QStringLiteral("H"), historico}});
        for (int numero : {902, 903})
            sql(QStringLiteral("insert into MOV (NUMERO, HISTORICO, STATUS, CODC) values (:N, :H, 'ABERTO', 1)"),
                {{QStringLiteral("N"), numero}, {QStringLiteral("H"), historico}});
        loja->sql(QStringLiteral("update `order` set order_status_id = 18 where order_id = 108;"));
        ASSERT_EQ(importa(QStringLiteral("108"), StatusPedido::PagamentoConfirmado).davs, std::vector<int>{902});
        loja->sql(QStringLiteral("update `order` set order_status_id = 18 where order_id = 108;"));
        sql(QStringLiteral("delete from MOV where NUMERO in (%1)").arg(com903 ? QStringLiteral("902") : QStringLiteral("902, 903")));
        const int contador = numDav();
        caixas.shown.clear();

        const auto importa108 = [&] { return importa(QStringLiteral("108"), StatusPedido::PagamentoConfirmado); };
        ResultadoImportacao r;
        int esperado = 903;
        if (com903) {
            platform::firebird::Transaction dela = outra.transacao();
            dela.exec(QStringLiteral("update STORELINK_IMPORTACAO set DAV = 903 where ORIGEM = 'PEDIDO WEB' and LOJA = 1 and PEDIDO = '108'"));
            std::future<bool> fim = comitaQuandoEsperar(dela, QStringLiteral("update STORELINK_IMPORTACAO"), caso.outra == Outra::ApontaE903Comita);
            r = importa108();
            EXPECT_TRUE(fim.get()) << "the import never waited for the other station";
        } else {
            std::future<DavImportado> importacao = outraImporta(std::chrono::milliseconds(500), caso.outra == Outra::Desiste, QStringLiteral("108"));
            r = importa108();
            const DavImportado daOutra = importacao.get();
            esperado = caso.outra == Outra::GravaDavNovo ? daOutra.numero : contador + 1;
        }
        EXPECT_TRUE(caixas.shown.isEmpty()) << caixas.shown.join('\n').toStdString();
        EXPECT_EQ(r.davs, std::vector<int>{esperado});
        EXPECT_EQ(numDav(), com903 ? contador : contador + 1);
        EXPECT_EQ(valor(QStringLiteral("select list(NUMERO) from MOV where HISTORICO = :H"), {{QStringLiteral("H"), historico}}).toString(),
                  QString::number(esperado));
        EXPECT_EQ(valor(claim).toInt(), esperado);
        EXPECT_EQ(statusNaLoja(*loja, 108), QVariant(kStatusImportado));
    }
}

// The receive tab as the shop uses it: list, pick a row, load, import.
TEST_F(PedidosWebTest, TheReceiveTabListsLoadsAndImportsThePickedOrder)
{
    TFormPrincipal janela(web, dm, {QStringLiteral("recebe"), QString(), banco}, caixas);
    janela.FormShow();
    ASSERT_EQ(janela.modo(), QStringLiteral("LOJA"));
    janela.BTVerificarClick();
    ASSERT_EQ(janela.StringGrid1->rowCount(), 7);  // titles and six awaiting orders
    EXPECT_EQ(janela.pedidoSelecionado(), QStringLiteral("101"));
    janela.StringGrid1->setCurrentCell(2, 3);
    janela.StringGrid1Click();
    EXPECT_EQ(janela.lojaSelecionada(), 1);
    EXPECT_EQ(janela.LBPedido->text(), QStringLiteral("102"));

    janela.BTCarregarPedidoClick();
    EXPECT_TRUE(caixas.shown.isEmpty()) << caixas.shown.join('\n').toStdString();
    EXPECT_EQ(janela.DBGridPedido->model()->rowCount(), 1);
    EXPECT_EQ(janela.DBGridItemPedido->model()->rowCount(), 1);
    EXPECT_EQ(janela.LabelPedSelec->text(), QStringLiteral("Pedido: 102"));

    janela.ButtonImpPedClick();
    EXPECT_TRUE(caixas.shown.isEmpty()) << caixas.shown.join('\n').toStdString();
    EXPECT_GT(davDoPedido(1, 102), 0);
    EXPECT_EQ(janela.LabelPedSelec->text(), QStringLiteral("Pedido: 0"));
    janela.ButtonImpPedClick();
    EXPECT_EQ(caixas.shown, QStringList{QStringLiteral("message: Selecione um Pedido abaixo para importar para DAV")});

    // another status blanks the rows until the next listing
    janela.Pgto_ConfirmadoClick();
    EXPECT_EQ(janela.StringGrid1->rowCount(), 7);
    EXPECT_EQ(janela.StringGrid1->item(1, 1), nullptr);
}

// The order as the list and the import tab show it: the store's DECIMAL
// columns with a decimal comma, its dates as dd/MM/yyyy hh:mm:ss, its text
// columns (a CPF, the product's model code, the name) and keys as stored.
TEST_F(PedidosWebTest, TheImportTabShowsTheStoresDecimalsWithACommaAndItsTextsAsStored)
{
    TFormPrincipal janela(web, dm, {QStringLiteral("recebe"), QString(), banco}, caixas);
    janela.FormShow();
    janela.BTVerificarClick();
    int linha105 = 0;
    for (int linha = 1; linha < janela.StringGrid1->rowCount(); ++linha)
        if (janela.StringGrid1->item(linha, 1) && janela.StringGrid1->item(linha, 1)->text() == QStringLiteral("105"))
            linha105 = linha;
    ASSERT_GT(linha105, 0);
    QStringList listada;
    for (int coluna : {7, 9, 10})  // cpf, total, date_added
        listada << janela.StringGrid1->item(linha105, coluna)->text();
    EXPECT_EQ(listada, QStringList({"555.666.777-88", "18,9", "04/03/2024 09:00:00"}));
    janela.StringGrid1->setCurrentCell(linha105, 1);
    janela.StringGrid1Click();
    janela.BTCarregarPedidoClick();
    ASSERT_TRUE(caixas.shown.isEmpty()) << caixas.shown.join('\n').toStdString();

    // The text of each named column in the grid's first row.
    const auto celulas = [](const QTableView& grade, const QStringList& colunas) {
        const auto& modelo = static_cast<const QStandardItemModel&>(*grade.model());
        QStringList vistos;
        for (const QString& nome : colunas) {
            int coluna = 0;
            while (coluna < modelo.columnCount() && modelo.horizontalHeaderItem(coluna)->text() != nome)
                ++coluna;
            vistos << (coluna < modelo.columnCount() ? modelo.item(0, coluna)->text() : QStringLiteral("(no column %1)").arg(nome));
        }
        return vistos;
    };
    EXPECT_EQ(celulas(*janela.DBGridPedido, {"order_id", "cpf", "total", "date_added"}),
              QStringList({"105", "555.666.777-88", "18,9", "04/03/2024 09:00:00"}));
    EXPECT_EQ(celulas(*janela.DBGridItemPedido, {"product_id", "model", "name", "quantity", "price", "total"}),
              QStringList({"1", "1", "ARROZ TIPO 1 5KG", "1", "18,9", "18,9"}));
}


}  // namespace

#include "frentebase.h"

#include "davvexa.h"
#include "pedidosweb.h"
#include "restaurante.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <array>
#include <chrono>
#include <optional>
#include <set>
#include <thread>

using namespace platform;
using namespace storelink;

namespace {

// Two stations (two storelink processes) importing the same orders at the
// same moment, through the test Firebird server: VEXA's database and the
// front store's are reached by host:path, as two stations of a shop reach
// them. Skipped without the test servers.
class DuasEstacoes : public FrenteBase {
protected:
    void SetUp() override
    {
        servidor = testFirebirdServer();
        if (servidor.isEmpty())
            GTEST_SKIP() << "VEXA_TEST_FB_SERVER not set: the test command starts the server";
        if (!TestMySqlDatabase::disponivel())
            GTEST_SKIP() << TestMySqlDatabase::semServidor();
        FrenteBase::SetUp();
        // the server's own user reaches the files; an embedded attachment
        // would keep it from opening them, so the test's own go through it too
        olho.desconecta();
        olhoFrente.desconecta();
        for (const QString& arquivo : {banco, bancoFrente}) {
            QFile::setPermissions(arquivo, QFileDevice::Permissions(0x6666));
            for (QDir pasta = QFileInfo(arquivo).dir(); pasta.absolutePath().startsWith(inst.dir()); pasta.cdUp())
                QFile::setPermissions(pasta.absolutePath(), QFileDevice::Permissions(0x7777));
        }
        olho.conecta(peloServidor(banco));
        olhoFrente.conecta(peloServidor(bancoFrente));
        sql(QStringLiteral("update TERMINAL set ENDERECO = :E where NREG = 1"), {{QStringLiteral("E"), peloServidor(bancoFrente)}});
    }

    QString peloServidor(const QString& arquivo) const { return servidor + QLatin1Char(':') + arquivo; }

    // Both stations run the same import at once (storelink_importa with
    // these arguments); what each printed, line by line.
    std::array<QStringList, 2> importamJuntas(const QStringList& argumentos) { return importamJuntas({argumentos, argumentos}); }

    // Each station runs its own import (storelink_importa with its
    // arguments), both at once.
    std::array<QStringList, 2> importamJuntas(const std::array<QStringList, 2>& argumentos)
    {
        const QString inicio = novoInicio();
        std::array<QProcess, 2> estacoes;
        for (size_t i = 0; i < estacoes.size(); ++i)
            comeca(estacoes[i], inicio, argumentos[i]);
        writeFile(inicio, QByteArray());
        std::array<QStringList, 2> saidas;
        for (size_t i = 0; i < estacoes.size(); ++i)
            saidas[i] = saidaDe(estacoes[i]);
        return saidas;
    }

    // A start file of its own for each round.
    QString novoInicio() { return QDir(inst.dir()).filePath(QStringLiteral("inicio-%1").arg(++rodada)); }

    // Starts a station (storelink_importa with these arguments), which
    // imports once the start file exists.
    void comeca(QProcess& estacao, const QString& inicio, const QStringList& argumentos)
    {
        estacao.setProcessChannelMode(QProcess::MergedChannels);
        estacao.start(QStringLiteral(STORELINK_IMPORTA_PATH), QStringList{peloServidor(banco), inicio} + argumentos);
        EXPECT_TRUE(estacao.waitForStarted());
    }

    // What a station printed, line by line, once it has ended.
    static QStringList saidaDe(QProcess& estacao)
    {
        EXPECT_TRUE(estacao.waitForFinished(180000));
        const QStringList saida = QString::fromUtf8(estacao.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(estacao.exitCode(), 0) << saida.join(QLatin1Char('\n')).toStdString();
        return saida;
    }

    // Whether a statement that begins with `inicio` runs at some attachment
    // (read every 10 ms, for up to a minute).
    bool rodando(const QString& inicio)
    {
        for (int i = 0; i < 6000; ++i) {
            if (valor(QStringLiteral("select 1 from MON$STATEMENTS where MON$STATE = 1 and MON$SQL_TEXT starting with :INICIO"),
                      {{QStringLiteral("INICIO"), inicio}})
                    .isValid())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // The DAVs whose HISTORICO is that text.
    std::vector<int> davsDe(const QString& historico)
    {
        std::vector<int> davs;
        for (const firebird::Row& r : olho.executa(QStringLiteral("select NUMERO from MOV where HISTORICO = :H"), {{QStringLiteral("H"), historico}}).linhas)
            davs.push_back(r.value(0).toInt());
        return davs;
    }

    // Each station reported only DAVs of the set, each at most once, and no
    // box but those allowed.
    // Order 102 of stores 1 and 10, imported at once, one store at each
    // station: its one DAV in each store, nothing else said; none when a
    // store has no DAV or two of it.
    std::optional<std::array<int, 2>> importamO102DasLojas1e10()
    {
        const std::array<QStringList, 2> saidas =
            importamJuntas({QStringList{QStringLiteral("pedidos"), QStringLiteral("1")}, QStringList{QStringLiteral("pedidos"), QStringLiteral("10")}});
        const std::vector<int> davs1 = davsDe(HistoricoPedidoWeb(1, QStringLiteral("102")));
        const std::vector<int> davs10 = davsDe(HistoricoPedidoWeb(10, QStringLiteral("102")));
        if (davs1.size() != 1 || davs10.size() != 1) {
            ADD_FAILURE() << "order 102 has " << davs1.size() << " DAV(s) in store 1 and " << davs10.size() << " in store 10";
            return std::nullopt;
        }
        soEsses(saidas, {davs1[0], davs10[0]}, {});
        return std::array<int, 2>{davs1[0], davs10[0]};
    }

    // Order 102 of stores 1 and 10, imported at once, one store at each
    // station, made one new customer, the one holding CPF, with both DAVs on it.
    void umNovoClienteTemAsDuasDavs(const QString& cpf)
    {
        const int antes = valor(QStringLiteral("select count(*) from CLIENTES")).toInt();
        const std::optional<std::array<int, 2>> davs = importamO102DasLojas1e10();
        ASSERT_TRUE(davs);
        EXPECT_EQ(valor(QStringLiteral("select count(*) from CLIENTES")).toInt(), antes + 1);
        const QVariant cliente = valor(QStringLiteral("select CODIGO from CLIENTES where CPF = :CPF"), {{QStringLiteral("CPF"), cpf}});
        ASSERT_TRUE(cliente.isValid());
        for (int dav : *davs)
            EXPECT_EQ(valor(QStringLiteral("select CODC from MOV where NUMERO = :N"), {{QStringLiteral("N"), dav}}), cliente) << dav;
    }

    static void soEsses(const std::array<QStringList, 2>& saidas, const std::set<int>& davs, const QStringList& permitidas)
    {
        for (const QStringList& saida : saidas) {
            std::set<int> vistos;
            for (const QString& linha : saida) {
                if (linha.startsWith(QLatin1String("DAV "))) {
                    const int dav = linha.mid(4).toInt();
                    EXPECT_TRUE(davs.count(dav)) << linha.toStdString();
                    EXPECT_TRUE(vistos.insert(dav).second) << linha.toStdString();
                } else {
                    EXPECT_TRUE(permitidas.contains(linha)) << saida.join(QLatin1Char('\n')).toStdString();
                }
            }
        }
    }

    QString servidor;
    int rodada = 0;
};

// Ten awaiting orders of one store, imported by both stations at once: ten
// DAVs, each order marked, and every DAV a station reports is its order's.
TEST_F(DuasEstacoes, TenWebOrdersBecomeTenDavs)
{
    TestMySqlDatabase loja(QStringLiteral("loja"));
    apontaLojaParaMySql(1, loja);
    QString copias = QStringLiteral("update `order` set order_status_id = 18 where order_id <> 101;\n"
                                    "create temporary table modelo as select * from `order` where order_id = 101;\n");
    for (int pedido = 201; pedido <= 209; ++pedido)
        copias += QStringLiteral("update modelo set order_id = %1; insert into `order` select * from modelo;\n"
                                 "insert into order_product (order_id, product_id, name, model, quantity, price, total) "
                                 "select %1, product_id, name, model, quantity, price, total from order_product where order_id = 101;\n")
                      .arg(pedido);
    ASSERT_TRUE(loja.sql(copias));
    QStringList pedidos{QStringLiteral("101")};
    for (int pedido = 201; pedido <= 209; ++pedido)
        pedidos << QString::number(pedido);

    const std::array<QStringList, 2> saidas = importamJuntas({QStringLiteral("pedidos"), QStringLiteral("1")});

    std::set<int> davs;
    for (const QString& pedido : pedidos) {
        SCOPED_TRACE(pedido.toStdString());
        const std::vector<int> doPedido = davsDe(HistoricoPedidoWeb(1, pedido));
        ASSERT_EQ(doPedido.size(), 1u);
        davs.insert(doPedido[0]);
        EXPECT_EQ(loja.valor(QStringLiteral("select s.name from `order` o join order_status s on s.order_status_id = o.order_status_id "
                                            "where o.order_id = :P"),
                             {{QStringLiteral("P"), pedido}}),
                  QVariant(kStatusImportado));
    }
    EXPECT_EQ(davs.size(), 10u);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from STORELINK_IMPORTACAO where ORIGEM = 'PEDIDO WEB'")).toInt(), 10);
    soEsses(saidas, davs, {QStringLiteral("caixa message: Nenhum Pedido para importar!")});
}

// One new person's orders in two stores (order 102 of stores 1 and 10, the
// company of CNPJ 12.345.678/0001-95), imported at once, one store at each
// station: one customer, both DAVs on it.
TEST_F(DuasEstacoes, OneNewCustomerForTwoOrdersImportedAtOnce)
{
    const char* soO102 = "update `order` set order_status_id = 18 where order_id <> 102;";
    TestMySqlDatabase loja1(QStringLiteral("loja"));
    TestMySqlDatabase loja10(QStringLiteral("loja"));
    apontaLojaParaMySql(1, loja1);
    apontaLojaParaMySql(10, loja10);
    ASSERT_TRUE(loja1.sql(QString::fromLatin1(soO102)));
    ASSERT_TRUE(loja10.sql(QString::fromLatin1(soO102)));

    const std::optional<std::array<int, 2>> davs = importamO102DasLojas1e10();
    ASSERT_TRUE(davs);
    const QVariant cliente = valor(QStringLiteral("select CODIGO from CLIENTES where CPF = '12.345.678/0001-95'"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from CLIENTES where CPF = '12.345.678/0001-95'")).toInt(), 1);
    for (int dav : *davs)
        EXPECT_EQ(valor(QStringLiteral("select CODC from MOV where NUMERO = :N"), {{QStringLiteral("N"), dav}}), cliente) << dav;
}

// The same, the CNPJ written with a leading blank at one store and with a
// no-break space and without punctuation at the other: one customer, under
// the CNPJ in its usual punctuation, both DAVs on it.
TEST_F(DuasEstacoes, OneNewCustomerForADocumentWrittenTwoOtherWaysImportedAtOnce)
{
    TestMySqlDatabase loja1(QStringLiteral("loja"));
    TestMySqlDatabase loja10(QStringLiteral("loja"));
    apontaLojaParaMySql(1, loja1);
    apontaLojaParaMySql(10, loja10);
    const QString soO102 = QStringLiteral("update `order` set order_status_id = 18 where order_id <> 102;");
    const QString cnpj = QStringLiteral("update `order` set cnpj = %1 where order_id = 102; update customer set cnpj = %1 where customer_id = 8;");
    ASSERT_TRUE(loja1.sql(soO102 + cnpj.arg(QStringLiteral("' 12.345.678/0001-95'"))));
    ASSERT_TRUE(loja10.sql(soO102 + cnpj.arg(QStringLiteral("concat('12345678000195', _utf8mb4 x'C2A0')"))));

    umNovoClienteTemAsDuasDavs(QStringLiteral("12.345.678/0001-95"));
}

// One person's orders in two stores under different keys, imported at once,
// one store at each station: the shop's record of Bruno holds a CPF beside
// his CNPJ, and order 102 of store 1 carries the CNPJ, that of store 10 the
// CPF. One customer, under the CPF, with both DAVs on it.
TEST_F(DuasEstacoes, OneCustomerForOnePersonsOrdersUnderDifferentKeysImportedAtOnce)
{
    TestMySqlDatabase loja1(QStringLiteral("loja"));
    TestMySqlDatabase loja10(QStringLiteral("loja"));
    apontaLojaParaMySql(1, loja1);
    apontaLojaParaMySql(10, loja10);
    const QString soO102 = QStringLiteral("update `order` set order_status_id = 18 where order_id <> 102;"
                                          "update customer set cpf = '111.222.333-96' where customer_id = 8;");
    ASSERT_TRUE(loja1.sql(soO102));
    ASSERT_TRUE(loja10.sql(soO102 + QStringLiteral("update `order` set cnpj = '', cpf = '111.222.333-96' where order_id = 102;")));

    umNovoClienteTemAsDuasDavs(QStringLiteral("111.222.333-96"));
}

// One person's orders in two stores imported at once, one store at each
// station, under keys that meet only by the rules of the look-up: order 102
// of store 1 carries Bruno's CNPJ as digits alone, that of store 10 no
// document, only his e-mail in other letters and blanks. The station that
// creates him stores the account's CNPJ with its punctuation; the other,
// looking again with the customers' turn, finds him by the digits or by the
// e-mail. One customer, with both DAVs on it.
TEST_F(DuasEstacoes, OneCustomerForADocumentWrittenAnotherWayAndAnEmailImportedAtOnce)
{
    TestMySqlDatabase loja1(QStringLiteral("loja"));
    TestMySqlDatabase loja10(QStringLiteral("loja"));
    apontaLojaParaMySql(1, loja1);
    apontaLojaParaMySql(10, loja10);
    const QString soO102 = QStringLiteral("update `order` set order_status_id = 18 where order_id <> 102;");
    ASSERT_TRUE(loja1.sql(soO102 + QStringLiteral("update `order` set cnpj = '12345678000195' where order_id = 102;")));
    ASSERT_TRUE(loja10.sql(soO102 + QStringLiteral("update `order` set cnpj = '', cpf = '', email = concat(' Bruno@Exemplo.com.br', char(9)) "
                                                   "where order_id = 102;")));

    umNovoClienteTemAsDuasDavs(QStringLiteral("12.345.678/0001-95"));
}

// Bruno is in VEXA by his e-mail alone (customer 60). Order 102 of store 1
// carries his CNPJ and makes him a customer under it, with the same e-mail;
// that of store 10 carries no document, only the e-mail in other letters
// and blanks, and his shop account keeps the CNPJ. Imported at once, one
// store at each station: whether store 10's station meets one holder of the
// e-mail or both, neither order is refused and no third customer is made;
// between two holders the account's CNPJ names the new one.
TEST_F(DuasEstacoes, AnEmailTwoCustomersComeToHoldWhileBothStationsImport)
{
    TestMySqlDatabase loja1(QStringLiteral("loja"));
    TestMySqlDatabase loja10(QStringLiteral("loja"));
    apontaLojaParaMySql(1, loja1);
    apontaLojaParaMySql(10, loja10);
    const QString soO102 = QStringLiteral("update `order` set order_status_id = 18 where order_id <> 102;");
    ASSERT_TRUE(loja1.sql(soO102));
    ASSERT_TRUE(loja10.sql(soO102 + QStringLiteral("update `order` set cnpj = '', cpf = '', email = concat('BRUNO@Exemplo.com.br', char(9), ' ') "
                                                   "where order_id = 102;")));
    sql(QStringLiteral("insert into CLIENTES (CODIGO, NOME, CPF, EMAIL) values (60, 'BRUNO', '', 'bruno@exemplo.com.br')"));
    const int antes = valor(QStringLiteral("select count(*) from CLIENTES")).toInt();

    const std::optional<std::array<int, 2>> davs = importamO102DasLojas1e10();
    ASSERT_TRUE(davs);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from CLIENTES")).toInt(), antes + 1);
    const int novo = valor(QStringLiteral("select CODIGO from CLIENTES where CPF = '12.345.678/0001-95'")).toInt();
    EXPECT_EQ(valor(QStringLiteral("select CODC from MOV where NUMERO = :N"), {{QStringLiteral("N"), (*davs)[0]}}).toInt(), novo);
    const int doSegundo = valor(QStringLiteral("select CODC from MOV where NUMERO = :N"), {{QStringLiteral("N"), (*davs)[1]}}).toInt();
    EXPECT_TRUE(doSegundo == 60 || doSegundo == novo) << doSegundo;
}

// DAVs of a build before storelink's claims (orders 101 and 104, known by
// their HISTORICO only), met by both stations at once: they are claimed once
// and the orders only marked; the other orders become one DAV each.
TEST_F(DuasEstacoes, DavsOfAnEarlierBuildAreClaimedOnceWhenBothStationsMeetThem)
{
    TestMySqlDatabase loja(QStringLiteral("loja"));
    apontaLojaParaMySql(1, loja);
    ASSERT_TRUE(loja.sql(QStringLiteral("update `order` set order_status_id = 18 where order_id in (105, 106);")));
    for (const auto& [numero, pedido] : {std::pair{901, "101"}, {902, "104"}})
        sql(QStringLiteral("insert into MOV (NUMERO, HISTORICO, STATUS, CODC) values (:N, :H, 'ABERTO', 1)"),
            {{QStringLiteral("N"), numero}, {QStringLiteral("H"), HistoricoPedidoWeb(1, QString::fromLatin1(pedido))}});

    const std::array<QStringList, 2> saidas = importamJuntas({QStringLiteral("pedidos"), QStringLiteral("1")});

    std::set<int> davs;
    for (const char* pedido : {"101", "102", "104", "107"}) {
        SCOPED_TRACE(pedido);
        const std::vector<int> doPedido = davsDe(HistoricoPedidoWeb(1, QString::fromLatin1(pedido)));
        ASSERT_EQ(doPedido.size(), 1u);
        davs.insert(doPedido[0]);
        EXPECT_EQ(valor(QStringLiteral("select DAV from STORELINK_IMPORTACAO where ORIGEM = 'PEDIDO WEB' and LOJA = 1 and PEDIDO = :P"),
                        {{QStringLiteral("P"), QString::fromLatin1(pedido)}})
                      .toInt(),
                  doPedido[0]);
        EXPECT_EQ(loja.valor(QStringLiteral("select s.name from `order` o join order_status s on s.order_status_id = o.order_status_id "
                                            "where o.order_id = :P"),
                             {{QStringLiteral("P"), QString::fromLatin1(pedido)}}),
                  QVariant(kStatusImportado));
    }
    EXPECT_TRUE(davs.count(901) && davs.count(902));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from STORELINK_IMPORTACAO where ORIGEM = 'HISTORICO'")).toInt(), 1);
    soEsses(saidas, davs, {QStringLiteral("caixa message: Nenhum Pedido para importar!")});
}

// One station's one-time pass over the DAVs of an earlier build outlasts the
// other station's lock wait, as a pass over a very large MOV does (here a
// trigger keeps the pass waiting for a row the test holds). The other
// station, importing order 101 (DAV 901 of the earlier build) meanwhile,
// writes nothing, says "Registro em uso" and leaves the order in the shop;
// once the pass ends, the first station finds DAV 901: one DAV.
TEST_F(DuasEstacoes, APassOverEarlierDavsThatOutlastsTheWaitLetsTheOtherStationWriteNothing)
{
    TestMySqlDatabase loja(QStringLiteral("loja"));
    apontaLojaParaMySql(1, loja);
    ASSERT_TRUE(loja.sql(QStringLiteral("update `order` set order_status_id = 18 where order_id <> 101;")));
    const QString historico = HistoricoPedidoWeb(1, QStringLiteral("101"));
    sql(QStringLiteral("insert into MOV (NUMERO, HISTORICO, STATUS, CODC) values (901, :H, 'ABERTO', 1)"), {{QStringLiteral("H"), historico}});
    GaranteTabelaImportacao(olho);
    sql(QStringLiteral("create table TESTE_PASSAGEM (N integer)"));
    sql(QStringLiteral("insert into TESTE_PASSAGEM (N) values (0)"));
    // each claim of the pass waits until the test lets TESTE_PASSAGEM go,
    // one lock wait after another
    sql(QStringLiteral("create trigger TESTE_PASSAGEM_DEMORA for STORELINK_IMPORTACAO before insert as\n"
                       "begin\n"
                       "  if (new.ORIGEM = 'PEDIDO WEB' and new.DAV is not null) then\n"
                       "    while (1 = 1) do\n"
                       "    begin\n"
                       "      update TESTE_PASSAGEM set N = N + 1;\n"
                       "      leave;\n"
                       "      when any do\n"
                       "      begin\n"
                       "      end\n"
                       "    end\n"
                       "end"));
    TDMLocal teste;
    teste.conecta(peloServidor(banco));
    firebird::Transaction passagem = teste.transacao();
    passagem.exec(QStringLiteral("update TESTE_PASSAGEM set N = N + 1"));
    const int contador = valor(QStringLiteral("select SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_DAV'")).toInt();
    const auto statusDo101 = [&] {
        return loja.valor(QStringLiteral("select s.name from `order` o join order_status s on s.order_status_id = o.order_status_id "
                                         "where o.order_id = 101"));
    };

    const QString inicio = novoInicio();
    QProcess primeira;
    QProcess segunda;
    comeca(primeira, inicio, {QStringLiteral("pedidos"), QStringLiteral("1")});
    writeFile(inicio, QByteArray());
    ASSERT_TRUE(rodando(QStringLiteral("insert into STORELINK_IMPORTACAO (ORIGEM, LOJA, PEDIDO, DAV)"))) << "the first station's pass never ran";
    comeca(segunda, inicio, {QStringLiteral("pedidos"), QStringLiteral("1")});
    const QStringList daSegunda = saidaDe(segunda);

    EXPECT_EQ(daSegunda, QStringList{QStringLiteral("caixa error: ") + RegistroEmUso(QStringLiteral("STORELINK_IMPORTACAO"))});
    EXPECT_EQ(davsDe(historico), std::vector<int>{901});
    EXPECT_EQ(valor(QStringLiteral("select SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_DAV'")).toInt(), contador);
    EXPECT_EQ(statusDo101(), QVariant(QStringLiteral("Aguardando Pagamento")));

    passagem.rollback();
    EXPECT_EQ(saidaDe(primeira), QStringList{QStringLiteral("DAV 901")});
    EXPECT_EQ(davsDe(historico), std::vector<int>{901});
    EXPECT_EQ(valor(QStringLiteral("select SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_DAV'")).toInt(), contador);
    EXPECT_EQ(statusDo101(), QVariant(kStatusImportado));
}

// A restaurant sale imported by both stations at once: one closed DAV, one
// pre-sale for the cashier, the sale billed, the customer made once (also
// the walk-in customer of a name WIN1252 changes, which no look-up by name
// finds: the station that meets the DAV keeps its customer).
TEST_F(DuasEstacoes, ARestaurantSaleBecomesOneDavAndOnePreSale)
{
    TestMySqlDatabase rest(QStringLiteral("restaurante"));
    apontaLojaParaMySql(1, rest);
    ASSERT_TRUE(rest.sql(QStringLiteral("update tec_customers set name = 'Walk-in \U0001F338' where id = 1")));
    const int clientes = valor(QStringLiteral("select count(*) from CLIENTES")).toInt();

    for (const char* venda : {"14", "15", "11"}) {
        SCOPED_TRACE(venda);
        const std::array<QStringList, 2> saidas = importamJuntas({QStringLiteral("venda"), QString::fromLatin1(venda)});

        const std::vector<int> davs = davsDe(HistoricoVendaRest(QString::fromLatin1(venda)));
        ASSERT_EQ(davs.size(), 1u);
        EXPECT_EQ(frente(QStringLiteral("select count(*) from ORCAMENTO where SEQUENCIA_DAV = %1").arg(davs[0])), QStringList{QStringLiteral("1")});
        EXPECT_EQ(rest.valor(QStringLiteral("select NF_NUMERO from tec_sales where id = :ID"), {{QStringLiteral("ID"), venda}}).toString(),
                  QString::fromLatin1(venda));
        soEsses(saidas, {davs[0]}, {QStringLiteral("caixa message: Concluído"), QStringLiteral("caixa message: Nenhum Pedido para importar!")});
    }
    // Marcos Pereira (sale 15) and the walk-in customer (sale 11), each once
    EXPECT_EQ(valor(QStringLiteral("select count(*) from CLIENTES")).toInt(), clientes + 2);
}

// Two sales of one restaurant customer whose cf1 has no digits ("-") and
// who has no e-mail, imported at once, one at each station: she is told by
// her name, and one customer is made, with both DAVs on it.
TEST_F(DuasEstacoes, TwoSalesOfACustomerWithoutDigitsImportedAtOnceMakeOneCustomer)
{
    TestMySqlDatabase rest(QStringLiteral("restaurante"));
    apontaLojaParaMySql(1, rest);
    ASSERT_TRUE(rest.sql(QStringLiteral("update tec_customers set cf1 = '-', email = '' where id = 7;"
                                        "update tec_sales set customer_id = 7 where id in (14, 15);")));
    const int clientes = valor(QStringLiteral("select count(*) from CLIENTES")).toInt();

    importamJuntas({QStringList{QStringLiteral("venda"), QStringLiteral("14")}, QStringList{QStringLiteral("venda"), QStringLiteral("15")}});

    const std::vector<int> davs14 = davsDe(HistoricoVendaRest(QStringLiteral("14")));
    const std::vector<int> davs15 = davsDe(HistoricoVendaRest(QStringLiteral("15")));
    ASSERT_EQ(davs14.size(), 1u);
    ASSERT_EQ(davs15.size(), 1u);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from CLIENTES")).toInt(), clientes + 1);
    EXPECT_EQ(valor(QStringLiteral("select CODC from MOV where NUMERO = :N"), {{QStringLiteral("N"), davs14[0]}}),
              valor(QStringLiteral("select CODC from MOV where NUMERO = :N"), {{QStringLiteral("N"), davs15[0]}}));
}

// Sale 14 became DAV 1003 while the front store was off, and the waiter
// then changed it: an item added (40,00 in all), or the sale put on Marcos
// Pereira, a customer VEXA does not have yet, as well. Both stations import
// it at once: the DAV is brought up to date once, under the same number and
// on the sale's customer (made once), and one pre-sale of it reaches the
// front store.
struct CasoVendaMudou {
    const char* nome;
    const char* mudaVenda;  // on the restaurant's database
    const char* cpfCliente; // the customer of the DAV and the pre-sale afterwards, by CPF
};

void PrintTo(const CasoVendaMudou& c, std::ostream* os) { *os << c.nome; }

class VendaMudouEmDuasEstacoes : public DuasEstacoes, public ::testing::WithParamInterface<CasoVendaMudou> {};

TEST_P(VendaMudouEmDuasEstacoes, IsBilledOnTheDavBroughtUpToDate)
{
    const CasoVendaMudou& c = GetParam();
    TestMySqlDatabase rest(QStringLiteral("restaurante"));
    apontaLojaParaMySql(1, rest);
    sql(QStringLiteral("update TERMINAL set ENDERECO = 'C:\\VEXAFRENTE\\DADOS\\OUTRO.FDB' where NREG = 1"));
    const std::array<QStringList, 2> antes = importamJuntas({QStringLiteral("venda"), QStringLiteral("14")});
    ASSERT_EQ(davsDe(HistoricoVendaRest(QStringLiteral("14"))), std::vector<int>{1003}) << antes[0].join(QLatin1Char('\n')).toStdString();
    sql(QStringLiteral("update TERMINAL set ENDERECO = :E where NREG = 1"), {{QStringLiteral("E"), peloServidor(bancoFrente)}});
    ASSERT_TRUE(rest.sql(QString::fromLatin1(c.mudaVenda)));

    const std::array<QStringList, 2> saidas = importamJuntas({QStringLiteral("venda"), QStringLiteral("14")});

    const QString cpf = QString::fromLatin1(c.cpfCliente);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from CLIENTES where CPF = :C"), {{QStringLiteral("C"), cpf}}).toInt(), 1);
    const QString cliente = valor(QStringLiteral("select CODIGO from CLIENTES where CPF = :C"), {{QStringLiteral("C"), cpf}}).toString();
    EXPECT_EQ(davsDe(HistoricoVendaRest(QStringLiteral("14"))), std::vector<int>{1003});
    EXPECT_EQ(valor(QStringLiteral("select VALORVENDA from MOV where NUMERO = 1003")).toString(), QStringLiteral("40.0000"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from MOVPROD where NUMERO = 1003")).toInt(), 3);
    EXPECT_EQ(valor(QStringLiteral("select list(distinct c) from (select CODC c from MOV where NUMERO = 1003 union all "
                                   "select CODCLI from MOVPROD where NUMERO = 1003)"))
                  .toString(),
              cliente);
    EXPECT_EQ(frente(QStringLiteral("select TOTAL, COD_CLI, (select count(*) from ITENS_ORCAMENTO i where i.CODIGO = o.CODIGO) "
                                    "from ORCAMENTO o where SEQUENCIA_DAV = 1003")),
              QStringList{QStringLiteral("40.00|%1|3").arg(cliente)});
    EXPECT_EQ(rest.valor(QStringLiteral("select NF_NUMERO from tec_sales where id = 14")).toString(), QStringLiteral("14"));
    soEsses(saidas, {1003}, {QStringLiteral("caixa message: Concluído"), QStringLiteral("caixa message: Nenhum Pedido para importar!")});
}

INSTANTIATE_TEST_SUITE_P(
    Casos, VendaMudouEmDuasEstacoes,
    ::testing::Values(CasoVendaMudou{"AnItemAdded",
                                     "insert into tec_sale_items (sale_id, product_id, quantity, unit_price, subtotal) "
                                     "values (14, 6, 10, 2.00, 20.00); update tec_sales set total = 40.00 where id = 14;",
                                     "123.456.789-09"},
                      CasoVendaMudou{"AnItemAddedAndAnotherCustomer",
                                     "insert into tec_sale_items (sale_id, product_id, quantity, unit_price, subtotal) "
                                     "values (14, 6, 10, 2.00, 20.00); update tec_sales set total = 40.00, customer_id = 9 where id = 14;",
                                     "555.666.777-88"}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace

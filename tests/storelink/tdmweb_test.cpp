#include "TDMWeb.h"
#include "mariadbproprio.h"
#include "scripteddialogs.h"
#include "vexabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>

#include <iostream>
#include <optional>

using namespace storelink;

namespace {

// A shop database of the test's own, with store row 1 pointing at it.
class TDMWebTest : public LojaMySqlBase {
protected:
    BancoWeb bancoDaLoja1() { return BancoDaLoja(olho.lojas(1).at(0)); }

    TDMWeb web;
};

TEST_F(TDMWebTest, ConnectsToTheStoreOfALojasRowOnThePortOfTheSettings)
{
    const BancoWeb banco = bancoDaLoja1();
    EXPECT_EQ(banco.porta, TestMySqlDatabase::porta());
    EXPECT_EQ(banco.banco, loja->nome());
    web.conecta(banco);
    ASSERT_TRUE(web.conectado());
    EXPECT_EQ(web.valor(QStringLiteral("select `value` from setting where `key` = :K"), {{QStringLiteral("K"), QStringLiteral("config_email")}}),
              QVariant(QStringLiteral("loja@exemplo.com.br")));
    // Texts come back as they went, accents included.
    web.executa(QStringLiteral("update setting set `value` = :V where `key` = 'config_name'"), {{QStringLiteral("V"), QStringLiteral("Pão & Café")}});
    EXPECT_EQ(loja->valor(QStringLiteral("select `value` from setting where `key` = 'config_name'")), QVariant(QStringLiteral("Pão & Café")));
}

TEST_F(TDMWebTest, PortDefaultsTo3306)
{
    inst.setSetting(QStringLiteral("storelink"), QStringLiteral("PortaMySql"), QString());
    EXPECT_EQ(BancoDaLoja(Loja{}).porta, 3306);
}

TEST_F(TDMWebTest, AFailedConnectionOrStatementRaisesTheDriversMessage)
{
    BancoWeb errado = bancoDaLoja1();
    errado.senha = QStringLiteral("errada");
    try {
        web.conecta(errado);
        ADD_FAILURE() << "connected with a wrong password";
    } catch (const ErroWeb& e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("Access denied"))) << qPrintable(e.texto());
    }
    EXPECT_FALSE(web.conectado());
    EXPECT_THROW(web.executa(QStringLiteral("select 1")), ErroWeb);

    web.conecta(bancoDaLoja1());
    EXPECT_THROW(web.executa(QStringLiteral("select nada from tabela_que_nao_existe")), ErroWeb);
}

// A store server that stops answering is given up after the wait of the
// settings, and the message names the store: a statement stalled behind
// another connection's lock, and a server that takes the connection and never
// greets.
TEST_F(TDMWebTest, ASilentServerIsGivenUpAndItsStoreNamed)
{
    inst.setSetting(QStringLiteral("storelink"), QStringLiteral("EsperaMySql"), QStringLiteral("1"));
    const QString calado = QStringLiteral("O servidor da loja 1-Loja 1 (%1) não respondeu em 1 segundos").arg(TestMySqlDatabase::host());

    TDMWeb outra;
    outra.conecta(bancoDaLoja1());
    {
        TDMWeb::Transacao trava(outra);
        outra.executa(QStringLiteral("select * from category_description for update"));
        web.conecta(bancoDaLoja1());
        const QString texto = textoDoErro<ErroWeb>([&] { web.executa(QStringLiteral("delete from category_description")); });
        EXPECT_TRUE(texto.startsWith(calado)) << texto.toStdString();
        EXPECT_FALSE(web.conectado());
    }
    // A locking read queues behind a statement still waiting for the rows:
    // the one given up was ended.
    EXPECT_EQ(loja->linhas(QStringLiteral("select category_id, name from category_description for update")),
              QStringList{QStringLiteral("1|Categoria antiga")});

    QTcpServer mudo;
    ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost, 0));
    BancoWeb banco = bancoDaLoja1();
    banco.porta = mudo.serverPort();
    const QString texto = textoDoErro<ErroWeb>([&] { web.conecta(banco); });
    EXPECT_TRUE(texto.startsWith(QStringLiteral("O servidor da loja 1-Loja 1 (%1) não respondeu").arg(TestMySqlDatabase::host())))
        << texto.toStdString();
    EXPECT_FALSE(web.conectado());
}

// A connection the server ended (an administrator's KILL, a server that
// went down) fails at once: it is told as a dropped connection of the store,
// not as a silent server, and is marked closed for the caller to open again.
TEST_F(TDMWebTest, ADroppedConnectionIsToldAsSuchAndMarkedClosed)
{
    web.conecta(bancoDaLoja1());
    const qint64 sessao = web.valor(QStringLiteral("select connection_id()")).toLongLong();
    ASSERT_GT(sessao, 0);
    ASSERT_TRUE(loja->sql(QStringLiteral("KILL %1;").arg(sessao)));

    const QString texto = textoDoErro<ErroWeb>([&] { web.executa(QStringLiteral("select 1")); });
    EXPECT_TRUE(texto.startsWith(QStringLiteral("A conexão com o servidor da loja 1-Loja 1 (%1) caiu e a operação foi interrompida: ")
                                     .arg(TestMySqlDatabase::host())))
        << texto.toStdString();
    EXPECT_FALSE(web.conectado());

    web.conecta(bancoDaLoja1());
    EXPECT_TRUE(web.conectado());
    EXPECT_EQ(web.valor(QStringLiteral("select count(*) from category_description")).toInt(), 1);
}

TEST_F(TDMWebTest, ATransactionNotCommittedLeavesTheTablesAsTheyWere)
{
    web.conecta(bancoDaLoja1());
    {
        TDMWeb::Transacao t(web);
        web.executa(QStringLiteral("delete from category_description"));
    }
    EXPECT_EQ(loja->linhas(QStringLiteral("select category_id, name from category_description")), QStringList{QStringLiteral("1|Categoria antiga")});
    {
        TDMWeb::Transacao t(web);
        web.executa(QStringLiteral("delete from category_description"));
        t.commit();
    }
    EXPECT_TRUE(loja->linhas(QStringLiteral("select category_id from category_description")).isEmpty());
}

TEST_F(TDMWebTest, NamesTheTablesThatCannotHoldATransaction)
{
    web.conecta(bancoDaLoja1());
    const QStringList tabelas{QStringLiteral("category"), QStringLiteral("product")};
    EXPECT_TRUE(web.tabelasSemTransacao(tabelas).isEmpty());
    loja->sql(QStringLiteral("ALTER TABLE product ENGINE=MyISAM;"));
    EXPECT_EQ(web.tabelasSemTransacao(tabelas), QStringList{QStringLiteral("product")});
}

TEST_F(TDMWebTest, ConexaoMySqlProbesTheOrdersOfTheShopOrOfTheRestaurant)
{
    platform::ScriptedDialogs dialogs;
    EXPECT_TRUE(web.Conexao_MySql(olho.lojas(1).at(0), QStringLiteral("recebe"), dialogs));
    // A shop has no restaurant orders: false, no message, still connected.
    EXPECT_FALSE(web.Conexao_MySql(olho.lojas(1).at(0), QStringLiteral("restaurante"), dialogs));
    EXPECT_TRUE(web.conectado());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << qPrintable(dialogs.shown.join(QLatin1Char('\n')));

    TestMySqlDatabase restaurante(QStringLiteral("restaurante"));
    apontaLojaParaMySql(2, restaurante);
    EXPECT_TRUE(web.Conexao_MySql(olho.lojas(2).at(0), QStringLiteral("restaurante"), dialogs));
    EXPECT_EQ(web.banco().banco, restaurante.nome());

    sql(QStringLiteral("update LOJAS set SENHA = 'errada' where COD_EMPRESA = 2"));
    EXPECT_FALSE(web.Conexao_MySql(olho.lojas(2).at(0), QStringLiteral("restaurante"), dialogs));
    EXPECT_FALSE(web.Conexao_MySql(std::nullopt, QStringLiteral("recebe"), dialogs));
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.shown[0].startsWith(QStringLiteral("error: Erro na conexão com o site, VERIFIQUE! ")));
    EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("Access denied"))) << qPrintable(dialogs.shown[0]);
    EXPECT_FALSE(dialogs.shown[0].contains(TestMySqlDatabase::senha()));
    EXPECT_EQ(dialogs.shown[1], QStringLiteral("error: Erro na conexão com o site, VERIFIQUE! nenhuma loja escolhida"));
}

// After the store's server restarted, the session id storelink had is given
// out again, here to a client of the test (the shop's own site, another
// station). storelink's next statement must not end that client's session:
// neither when the connection is found dropped at once, nor when it went
// silent for the whole wait (a relay that stopped passing bytes) and the
// session storelink would end is looked up on the restarted server.
struct Reinicio {
    const char* nome;
    bool calado;           // storelink's connection goes through a relay that goes silent
    const char* mensagem;  // the start of storelink's error; %1 the host
};

class RestartedStoreServer : public ComMariaDbPropria<::testing::TestWithParam<Reinicio>> {
protected:
    void TearDown() override
    {
        for (const QString& nome : conexoes) {
            QSqlDatabase::database(nome, false).close();
            QSqlDatabase::removeDatabase(nome);
        }
        ComMariaDbPropria::TearDown();
    }

    // A connection of the test's own to the server; its id in *id.
    QSqlDatabase novaConexao(qint64* id)
    {
        conexoes << QStringLiteral("reinicio-%1").arg(conexoes.size());
        return servidor->conexao(conexoes.back(), id);
    }

    // New connections until one has that server id (the ids after a start
    // count up from the same few); that one, open.
    QSqlDatabase conexaoComId(qint64 id)
    {
        for (int i = 0; i < 200; ++i) {
            qint64 dela = 0;
            QSqlDatabase db = novaConexao(&dela);
            if (dela >= id || dela == 0)
                return db;
            db.close();
        }
        return {};
    }

    QStringList conexoes;
};

TEST_P(RestartedStoreServer, TheClientGivenTheOldIdIsNotKilled)
{
    const Reinicio& c = GetParam();
    // A few connections first, so that the id storelink gets is one the
    // restarted server gives out again.
    for (int i = 0; i < 8; ++i) {
        qint64 id = 0;
        novaConexao(&id).close();
    }
    Retransmissor rele(servidor->porta());
    ASSERT_GT(rele.porta(), 0);
    storelink::BancoWeb banco = servidor->banco(c.calado ? rele.porta() : servidor->porta());
    banco.esperaS = 1;
    TDMWeb web;
    web.conecta(banco);
    const qint64 sessao = web.valor(QStringLiteral("select connection_id()")).toLongLong();

    if (c.calado)
        rele.congela();
    ASSERT_TRUE(servidor->reinicia()) << "the test's own MariaDB server did not start again; " << qPrintable(servidor->porque());
    QSqlDatabase outro = conexaoComId(sessao);
    QSqlQuery q(outro);
    ASSERT_TRUE(q.exec(QStringLiteral("select connection_id()")) && q.next());
    ASSERT_EQ(q.value(0).toLongLong(), sessao);

    const QString texto = textoDoErro<ErroWeb>([&] { web.executa(QStringLiteral("select 1")); });
    EXPECT_TRUE(texto.startsWith(QString::fromUtf8(c.mensagem).arg(banco.host))) << texto.toStdString();
    EXPECT_FALSE(web.conectado());

    EXPECT_TRUE(q.exec(QStringLiteral("select connection_id()")) && q.next()) << qPrintable(q.lastError().text());
    EXPECT_EQ(q.value(0).toLongLong(), sessao);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RestartedStoreServer,
    ::testing::Values(Reinicio{"DroppedAtOnce", false, "A conexão com o servidor da loja 1-Loja 1 (%1) caiu e a operação foi interrompida: "},
                      Reinicio{"SilentForTheWholeWait", true,
                               "O servidor da loja 1-Loja 1 (%1) não respondeu em 1 segundos e a operação foi interrompida: "}),
    [](const ::testing::TestParamInfo<Reinicio>& info) { return std::string(info.param.nome); });

}  // namespace

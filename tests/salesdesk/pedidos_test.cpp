#include "pedidos.h"

#include "jsontexto.h"
#include "pedidosfake.h"
#include "salesdesktest.h"

#include <QDateTime>

#include <algorithm>
#include <set>
#include <thread>

using namespace platform;
using namespace salesdesk;
using namespace shared;

namespace {

const QDateTime agora = QDateTime::fromString("2026-06-02 08:00:00", "yyyy-MM-dd HH:mm:ss");

// Orders waiting at the service of company 12, imported into the demo
// shop's database, whose counters NUM_DAV and NUM_MOVPROD lag behind the
// DAVs and items already there.
class PedidosTest : public SalesdeskTest {
protected:
    void SetUp() override
    {
        SalesdeskTest::SetUp();
        dm->executa("update EMPRESA set FV_IDEMPRESA = '12'");
        sessao.idEmpresa = "12";
        dm->Verif_TabAuxiliar("FV_DTSIC_PEDIDO", "ATUALIZAÇÃO PEDIDO FV", "2026-06-01 00:00:00", "ADICIONAR");
        maiorDav = valor("select max(NUMERO) from MOV").toInt();
        maiorItem = valor("select max(CODLANC) from MOVPROD").toInt();
    }

    int maiorDav = 0;
    int maiorItem = 0;

    ResultadoImportacao importa()
    {
        ContextoFV c = contexto();
        Buscar_Pedidos(c, lista, opcoes);
        return Importar_Pedido(c, lista, opcoes);
    }

    QStringList linhas(const QString& sql)
    {
        QStringList r;
        for (const firebird::Row& linha : dm->executa(sql)) {
            QStringList campos;
            for (int i = 0; i < linha.count(); ++i)
                campos << linha.value(i).toString().trimmed();
            r << campos.join('|');
        }
        return r;
    }

    static PedidoFake pedido(int id, const QString& datahora)
    {
        return {id, "2", "1", "ANA BEATRIZ CONCEIÇÃO", "0.00", "DINHEIRO", "1x", "18.90", datahora, false,
                {{"1", "CAFÉ TORRADO E MOÍDO 500G", "1", "18.90", "0.00", "18.90"}}};
    }

    PedidosFake servico{fake};
    ListaPedidos lista;
    OpcoesBusca opcoes{true, 2, agora};
};

TEST_F(PedidosTest, TheFixtureOrdersBecomeDavsWithTheirItemsAndAreMarkedAtTheService)
{
    servico.adiciona(PedidosFake::exemplos());
    const ResultadoImportacao r = importa();

    EXPECT_EQ(r.importados, 4);
    EXPECT_EQ(r.falhas, QStringList({"505"}));
    EXPECT_EQ(servico.marcas(), QList<int>({501, 502, 503, 504}));
    const auto dav = [&](int n) { return QString::number(maiorDav + n); };
    const auto chave = [&](int n) { return QString::number(maiorItem + n); };
    EXPECT_EQ(linhas("select NUMERO, NDAV_FVENDA, FV_PEDIDO, CODC, CODFUNC, VALORVENDA, VR_DAV_LIQ, DESCONTO, OBS, OBS1, "
                     "STATUS, CONDPGTP from MOV where NDAV_FVENDA is not null order by NUMERO"),
              QStringList({dav(1) + "|501|501|1|2|56.2600|56.2600|0.0000|FormaPGTO: DINHEIRO|Parcelas: 1x|ABERTO|ROMANEIO",
                           dav(2) + "|502|502|2|3|106.6000|106.6000|5.0000|FormaPGTO: BOLETO|Parcelas: 3x|ABERTO|ROMANEIO",
                           dav(3) + "|503|503|1|2|4.8000|4.8000|0.0000|FormaPGTO: PIX|Parcelas: 1x|ABERTO|ROMANEIO",
                           dav(4) + "|504|504|2|3|0.0000|0.0000|1.0000|FormaPGTO: DINHEIRO|Parcelas: 1x|ABERTO|ROMANEIO"}));
    EXPECT_EQ(linhas("select CODLANC, NUMERO, CODP, QTDEMOV, VALORUNIT, VALORTOTAL, DESCMAX, CFOPPRODUTO from MOVPROD "
                     "where NUMERO in (select NUMERO from MOV where NDAV_FVENDA is not null) order by CODLANC"),
              QStringList({chave(1) + '|' + dav(1) + "|1|2.0000|18.9000|37.8000|0.0000|5102",
                           chave(2) + '|' + dav(1) + "|2|3.0000|5.4900|16.4700|0.0000|5102",
                           chave(3) + '|' + dav(1) + "|8|1.0000|1.9900|1.9900|0.0000|5102",
                           chave(4) + '|' + dav(2) + "|3|4.0000|27.9000|106.6000|4.4803|5102",
                           chave(5) + '|' + dav(3) + "|5|0.5000|9.6000|4.8000|0.0000|5102",
                           chave(6) + '|' + dav(4) + "|4|0.0000|8.5000|0.0000|0.0000|5102"}));
    EXPECT_EQ(valor("select SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_DAV'"), dav(4));
    EXPECT_EQ(valor("select SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_VERIF'"), dav(2));
    EXPECT_EQ(valor("select SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_MOVPROD'"), chave(6));
    // The order without items stays inside the next fetch.
    EXPECT_EQ(valor("select VAL_RETORNO from TAB_AUXILIAR where TITULO = 'FV_DTSIC_PEDIDO'"), "2026-06-01 12:00:00");
    EXPECT_FALSE(tela.filter("Pedido 505 sem itens").isEmpty()) << tela.join('\n').toStdString();
    // The list is fetched again: 505 still waits, the others show as imported.
    ASSERT_EQ(lista.pedidos.size(), 6);
    for (const PedidoFV& p : lista.pedidos)
        EXPECT_EQ(p.importado(), p.id != "505") << p.id.toStdString();
}

TEST_F(PedidosTest, TheHeaderAndItemsCutTheTextsAndKeepTheAmountsExact)
{
    const QString nome = QString("CLIENTE DE NOME MUITO COMPRIDO ").repeated(2);
    const QString descricao = QString("PRODUTO DE DESCRICAO BEM LONGA ").repeated(3);
    servico.adiciona(PedidoFake{700, "3", "2", nome, "0,25", "PIX", "1x", "150.75", "2026-06-01 15:00:00", false,
                                {{"4", descricao, "2", "75,50", "0.25", "150.75"}}});
    importa();
    EXPECT_EQ(linhas("select NOMECLI, VALORVENDA, VR_DAV_LIQ, DESCONTO from MOV where NDAV_FVENDA = 700"),
              QStringList({nome.left(45).trimmed() + "|150.7500|150.7500|0.2500"}));
    EXPECT_EQ(linhas("select NOMECLI, DESCRICAO, VALORUNIT, DESCMAX from MOVPROD where NUMERO = "
                     "(select NUMERO from MOV where NDAV_FVENDA = 700)"),
              QStringList({nome.left(40).trimmed() + '|' + descricao.left(60).trimmed() + "|75.5000|0.1656"}));
}

struct FalhaItens {
    const char* nome;
    FakeReply resposta;
};

class FalhaNoSegundoPedido : public PedidosTest, public ::testing::WithParamInterface<FalhaItens> {};

TEST_P(FalhaNoSegundoPedido, LeavesTheFirstAndThirdImportedAndTheSecondUnmarkedAbsentAndInTheNextFetch)
{
    servico.adiciona({pedido(601, "2026-06-01 09:00:00"), pedido(602, "2026-06-01 10:00:00"),
                      pedido(603, "2026-06-01 11:00:00")});
    servico.falhaItens(602, GetParam().resposta);
    const ResultadoImportacao r = importa();

    EXPECT_EQ(r.importados, 2);
    EXPECT_EQ(r.falhas, QStringList({"602"}));
    EXPECT_EQ(linhas("select NDAV_FVENDA from MOV where NDAV_FVENDA is not null order by NUMERO"),
              QStringList({"601", "603"}));
    EXPECT_EQ(valor("select count(*) from MOVPROD where NUMERO in (select NUMERO from MOV where NDAV_FVENDA is not null)"),
              "2");
    EXPECT_EQ(servico.marcas(), QList<int>({601, 603}));
    EXPECT_FALSE(tela.filter(" Except: ").isEmpty());

    // The next fetch brings 602 again.
    lista = {};
    ContextoFV c = contexto();
    Buscar_Pedidos(c, lista, opcoes);
    const bool presente = std::any_of(lista.pedidos.begin(), lista.pedidos.end(), [](const PedidoFV& p) { return p.id == "602"; });
    EXPECT_TRUE(presente);
}

INSTANTIATE_TEST_SUITE_P(
    Respostas, FalhaNoSegundoPedido,
    ::testing::Values(FalhaItens{"erro500", FakeReply::json(R"({"erro":"x"})", 500)},
                      FalhaItens{"recusa404", FakeReply::json(R"({"erro":"x"})", 404)},
                      FalhaItens{"semResposta", FakeReply::dropped()},
                      FalhaItens{"naoJson", FakeReply{200, "<html>erro</html>", "text/html"}},
                      FalhaItens{"vazia", FakeReply::json("[]")}),
    [](const ::testing::TestParamInfo<FalhaItens>& info) { return std::string(info.param.nome); });

TEST_F(PedidosTest, AnOrderWhoseMarkWasLostIsMarkedAgainWithoutASecondDav)
{
    servico.adiciona(pedido(701, "2026-06-01 09:00:00"));
    servico.falhaMarca(701, FakeReply::json(R"({"erro":"x"})", 500));
    importa();
    EXPECT_FALSE(servico.importado(701));
    EXPECT_EQ(valor("select count(*) from MOV where NDAV_FVENDA = 701"), "1");
    // The stamp stops at the unmarked order, which the next fetch brings.
    EXPECT_EQ(valor("select VAL_RETORNO from TAB_AUXILIAR where TITULO = 'FV_DTSIC_PEDIDO'"), "2026-06-01 09:00:00");

    const ResultadoImportacao r = importa();
    EXPECT_EQ(r.remarcados, 1);
    EXPECT_EQ(r.importados, 0);
    EXPECT_TRUE(servico.importado(701));
    EXPECT_EQ(valor("select count(*) from MOV where NDAV_FVENDA = 701"), "1");
    EXPECT_EQ(valor("select VAL_RETORNO from TAB_AUXILIAR where TITULO = 'FV_DTSIC_PEDIDO'"), "2026-06-02 08:00:00");
}

struct Contador {
    const char* nome;
    const char* numDav;   // nullptr: no NUM_DAV row
    int maiorNumero;      // 0: MOV empty
    int dav;
};

class NumeroDavTest : public SalesdeskTest, public ::testing::WithParamInterface<Contador> {};

TEST_P(NumeroDavTest, FollowsTheCounterAndNeverFallsOnAnExistingDav)
{
    const Contador& k = GetParam();
    dm->executa("delete from MOVPROD");
    dm->executa("delete from PARCELAS");
    dm->executa("delete from MOV");
    if (k.maiorNumero > 0)
        dm->executa("insert into MOV (NUMERO) values (:N)", {{"N", k.maiorNumero}});
    if (k.numDav)
        dm->executa("update TAB_AUXILIAR set SEQUENCIA = :S where TITULO = 'NUM_DAV'", {{"S", QString(k.numDav)}});
    else
        dm->executa("delete from TAB_AUXILIAR where TITULO = 'NUM_DAV'");

    EXPECT_EQ(dm->alocaNumeroDAV(), k.dav);
    EXPECT_EQ(valor("select SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_DAV'"), QString::number(k.dav));
    EXPECT_EQ(valor("select SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_VERIF'"), QString::number(k.dav - 2));
}

INSTANTIATE_TEST_SUITE_P(Contadores, NumeroDavTest,
                         ::testing::Values(Contador{"atras", "99", 120, 121}, Contador{"igual", "119", 120, 121},
                                           Contador{"adiante", "130", 120, 131}, Contador{"nulo", nullptr, 120, 121},
                                           Contador{"semMov", nullptr, 0, 1}, Contador{"semValor", "0", 0, 1}),
                         [](const ::testing::TestParamInfo<Contador>& info) { return std::string(info.param.nome); });

TEST_F(SalesdeskTest, AMissingCounterIsCreatedAndSetsTheReceivablesCounterAndGenerator)
{
    dm->executa("delete from TAB_AUXILIAR where TITULO = 'NUM_MOVPROD'");
    const QString maiorContrec = valor("select coalesce(max(CONTLANC), 0) from CONTREC");
    // Item keys go on above the items already there.
    EXPECT_EQ(dm->GERAR_SEQUENCIA("NUM_MOVPROD"), valor("select max(CODLANC) + 1 from MOVPROD").toInt());
    EXPECT_EQ(valor("select SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_CONTREC'"), maiorContrec);
    EXPECT_EQ(valor("select gen_id(CONTREC_CONTLANC_GEN, 0) from RDB$DATABASE"), maiorContrec);
    EXPECT_EQ(dm->GERAR_SEQUENCIA("NUM_TESTE"), 1);
    EXPECT_EQ(dm->GERAR_SEQUENCIA("NUM_TESTE"), 2);
}

TEST_F(SalesdeskTest, TwoProgramsDrawingDavNumbersInTurnNeverCollide)
{
    Sessao outraSessao;
    TDM outro(outraSessao);
    ASSERT_EQ(outro.DataModuleCreate(database), "");
    const int maiorAntes = valor("select max(NUMERO) from MOV").toInt();
    std::vector<int> meus, deles;
    std::thread t([&] {
        for (int i = 0; i < 15; ++i)
            deles.push_back(outro.alocaNumeroDAV());
    });
    for (int i = 0; i < 15; ++i)
        meus.push_back(dm->alocaNumeroDAV());
    t.join();
    std::set<int> todos(meus.begin(), meus.end());
    todos.insert(deles.begin(), deles.end());
    EXPECT_EQ(todos.size(), 30u);
    EXPECT_EQ(todos.count(0), 0u);
    EXPECT_GT(*todos.begin(), maiorAntes);
}

struct Retro {
    const char* carimbo;
    bool retroativo;
    int dias;
    const char* datasinc;
};

class DataSincronismoTest : public ::testing::TestWithParam<Retro> {};

TEST_P(DataSincronismoTest, IsARealDateInTheStampsOwnForm)
{
    EXPECT_EQ(DataSincronismo(GetParam().carimbo, GetParam().retroativo, GetParam().dias), GetParam().datasinc);
}

INSTANTIATE_TEST_SUITE_P(
    Carimbos, DataSincronismoTest,
    ::testing::Values(Retro{"2026-06-10 14:22:05", true, 2, "2026-06-08 01:00:00"},
                      Retro{"2026-03-01 14:22:05", true, 2, "2026-02-27 01:00:00"},
                      Retro{"2026-01-01 00:00:00", true, 1, "2025-12-31 01:00:00"},
                      Retro{"2023.11.01 01:09:54", true, 2, "2023.10.30 01:00:00"},
                      Retro{"2026-06-10 14:22:05", false, 2, "2026-06-10 14:22:05"},
                      Retro{"sem data", true, 2, "sem data"}));

struct Item {
    const char* qtde;
    const char* valor;
    const char* desconto;
    const char* percentual;
};

class DescontoTest : public ::testing::TestWithParam<Item> {};

TEST_P(DescontoTest, IsAPercentageOfTheGrossValueNeverADivisionByZero)
{
    const Item& i = GetParam();
    const QString json = QString(R"([{"Pedido":1,"Codigo":"4","Descricao":"X","qtde":"%1","valor_nominal":"%2",)"
                                 R"("desc_Valor":"%3","Total_liquido":"1"}])")
                             .arg(i.qtde, i.valor, i.desconto);
    const QList<ItemPedido> itens = LerItens(FormataJson(json).split("\r\n"));
    ASSERT_EQ(itens.size(), 1);
    EXPECT_EQ(itens.first().desconto(), i.percentual);
}

INSTANTIATE_TEST_SUITE_P(Itens, DescontoTest,
                         ::testing::Values(Item{"2", "10.00", "5.00", "25,00"}, Item{"2", "10.00", "0", "0,00"},
                                           Item{"2", "10,00", "5,00", "25,00"}, Item{"0,5", "10.00", "1.00", "20,00"},
                                           Item{"0", "10.00", "1.00", "0,00"}, Item{"2", "0", "1.00", "0,00"}));

}  // namespace

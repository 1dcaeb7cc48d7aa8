#include "pedidos.h"

#include "jsontexto.h"
#include "pedidosfake.h"
#include "salesdesktest.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <string_view>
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

    // 504's only item has a quantity of 0, which no DAV takes; 505 has no items.
    EXPECT_EQ(r.importados, 3);
    EXPECT_EQ(r.falhas, QStringList({"504", "505"}));
    EXPECT_EQ(servico.marcas(), QList<int>({501, 502, 503}));
    const auto dav = [&](int n) { return QString::number(maiorDav + n); };
    const auto chave = [&](int n) { return QString::number(maiorItem + n); };
    EXPECT_EQ(linhas("select NUMERO, NDAV_FVENDA, FV_PEDIDO, CODC, CODFUNC, VALORVENDA, VR_DAV_LIQ, DESCONTO, OBS, OBS1, "
                     "STATUS, CONDPGTP from MOV where NDAV_FVENDA is not null order by NUMERO"),
              QStringList({dav(1) + "|501|501|1|2|56.2600|56.2600|0.0000|FormaPGTO: DINHEIRO|Parcelas: 1x|ABERTO|ROMANEIO",
                           dav(2) + "|502|502|2|3|106.6000|106.6000|0.0000|FormaPGTO: BOLETO|Parcelas: 3x|ABERTO|ROMANEIO",
                           dav(3) + "|503|503|1|2|4.8000|4.8000|0.0000|FormaPGTO: PIX|Parcelas: 1x|ABERTO|ROMANEIO"}));
    EXPECT_EQ(linhas("select CODLANC, NUMERO, CODP, QTDEMOV, VALORUNIT, VALORTOTAL, DESCMAX, CFOPPRODUTO from MOVPROD "
                     "where NUMERO in (select NUMERO from MOV where NDAV_FVENDA is not null) order by CODLANC"),
              QStringList({chave(1) + '|' + dav(1) + "|1|2.0000|18.9000|37.8000|0.0000|5102",
                           chave(2) + '|' + dav(1) + "|2|3.0000|5.4900|16.4700|0.0000|5102",
                           chave(3) + '|' + dav(1) + "|8|1.0000|1.9900|1.9900|0.0000|5102",
                           chave(4) + '|' + dav(2) + "|3|4.0000|27.9000|106.6000|4.4803|5102",
                           chave(5) + '|' + dav(3) + "|5|0.5000|9.6000|4.8000|0.0000|5102"}));
    EXPECT_EQ(valor("select SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_DAV'"), dav(3));
    EXPECT_EQ(valor("select SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_VERIF'"), dav(1));
    EXPECT_EQ(valor("select SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_MOVPROD'"), chave(5));
    // The refused orders stay inside the next fetch.
    EXPECT_EQ(valor("select VAL_RETORNO from TAB_AUXILIAR where TITULO = 'FV_DTSIC_PEDIDO'"), "2026-06-01 11:30:00");
    EXPECT_FALSE(tela.filter("Pedido 504: o item 4 - FEIJÃO CARIOCA 1KG tem quantidade 0").isEmpty()) << tela.join('\n').toStdString();
    EXPECT_FALSE(tela.filter("Pedido 505 sem itens").isEmpty()) << tela.join('\n').toStdString();
    // The list is fetched again: 504 and 505 still wait, the others show as imported.
    ASSERT_EQ(lista.pedidos.size(), 6);
    for (const PedidoFV& p : lista.pedidos)
        EXPECT_EQ(p.importado(), p.id != "504" && p.id != "505") << p.id.toStdString();
}

TEST_F(PedidosTest, TheHeaderAndItemsCutTheTextsAndKeepTheAmountsExact)
{
    const QString nome = QString("CLIENTE DE NOME MUITO COMPRIDO ").repeated(2);
    const QString descricao = QString("PRODUTO DE DESCRICAO BEM LONGA ").repeated(3);
    servico.adiciona(PedidoFake{700, "3", "2", nome, "0,25", "PIX", "1x", "150.75", "2026-06-01 15:00:00", false,
                                {{"4", descricao, "2", "75,50", "0.25", "150.75"}}});
    importa();
    EXPECT_EQ(linhas("select NOMECLI, VALORVENDA, VR_DAV_LIQ, DESCONTO from MOV where NDAV_FVENDA = 700"),
              QStringList({nome.left(45).trimmed() + "|150.7500|150.7500|0.0000"}));
    EXPECT_EQ(linhas("select NOMECLI, DESCRICAO, VALORUNIT, DESCMAX, VALORTOTAL from MOVPROD where NUMERO = "
                     "(select NUMERO from MOV where NDAV_FVENDA = 700)"),
              QStringList({nome.left(40).trimmed() + '|' + descricao.left(60).trimmed() + "|75.5000|0.1656|150.7500"}));
}

// Each item carries its own discount as VEXA's DAVs do (VAL_DESC, the
// percentage in DESCMAX, VALORTOTAL after it); the header's products' total
// is what the items come to, and its discount only the order-wide one,
// what total_desconto holds beyond the items' own. An order whose total to
// pay is not that is refused by name: nothing written, no mark.
struct DescontoNoItem {
    const char* nome;
    PedidoFake pedido;
    QStringList mov;    // ACRECDESCONT|VALORVENDA|DESCONTO|VR_DAV_LIQ; empty: refused
    QStringList itens;  // CODP|VALORUNIT|VAL_DESC|DESCMAX|VALORTOTAL
    const char* motivo = "";
};

class DescontoNoItemTest : public PedidosTest, public ::testing::WithParamInterface<DescontoNoItem> {};

TEST_P(DescontoNoItemTest, StaysOnTheItemAndTheTotalsComeFromTheItems)
{
    const DescontoNoItem& k = GetParam();
    servico.adiciona(k.pedido);
    const QString numDav = valor("select SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_DAV'");
    const ResultadoImportacao r = importa();
    const QString id = QString::number(k.pedido.id);
    EXPECT_EQ(linhas("select ACRECDESCONT, VALORVENDA, DESCONTO, VR_DAV_LIQ from MOV where NDAV_FVENDA = " + id), k.mov);
    EXPECT_EQ(linhas("select P.CODP, P.VALORUNIT, P.VAL_DESC, P.DESCMAX, P.VALORTOTAL from MOVPROD P join MOV M on "
                     "M.NUMERO = P.NUMERO where M.NDAV_FVENDA = " + id + " order by P.CODLANC"),
              k.itens);
    EXPECT_EQ(servico.importado(k.pedido.id), !k.mov.isEmpty());
    EXPECT_EQ(r.falhas, k.mov.isEmpty() ? QStringList({id}) : QStringList());
    if (k.mov.isEmpty()) {
        EXPECT_FALSE(tela.filter(QStringLiteral(" Except: ") + QString::fromUtf8(k.motivo)).isEmpty()) << tela.join('\n').toStdString();
        EXPECT_EQ(valor("select SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_DAV'"), numDav);  // no number drawn
    }
}


INSTANTIATE_TEST_SUITE_P(
    Pedidos, DescontoNoItemTest,
    ::testing::Values(
        DescontoNoItem{"descontosDosItens601",
                       PedidosFake::daAna(601, "1.33", "49.83",
                                {{"1", "CAFÉ", "3", "9.99", "1.00", "28.97"},
                                 {"2", "AÇÚCAR", "1", "8.70", "0.33", "8.37"},
                                 {"3", "ARROZ", "1", "12.49", "0.00", "12.49"}}),
                       {"D|49.8300|0.0000|49.8300"},
                       {"1|9.9900|1.0000|3.3367|28.9700", "2|8.7000|0.3300|3.7931|8.3700", "3|12.4900|0.0000|0.0000|12.4900"}},
        DescontoNoItem{"descontoDoPedido602",
                       PedidosFake::daAna(602, "1.00", "29.00",
                                {{"1", "CAFÉ", "1", "10.00", "0", "10.00"},
                                 {"2", "AÇÚCAR", "1", "10.00", "0", "10.00"},
                                 {"3", "ARROZ", "1", "10.00", "0", "10.00"}}),
                       {"D|30.0000|1.0000|29.0000"},
                       {"1|10.0000|0.0000|0.0000|10.0000", "2|10.0000|0.0000|0.0000|10.0000", "3|10.0000|0.0000|0.0000|10.0000"}},
        // total_desconto leaves the item's discount out: no order-wide one
        DescontoNoItem{"descontoDoItemForaDoTotal603", PedidosFake::daAna(603, "0.00", "9.50", {{"4", "FEIJÃO", "1", "10.00", "0.50", "9.50"}}),
                       {"D|9.5000|0.0000|9.5000"},
                       {"4|10.0000|0.5000|5.0000|9.5000"}},
        DescontoNoItem{"descontoDoItemEDoPedido", PedidosFake::daAna(604, "1.50", "18.50", {{"4", "FEIJÃO", "2", "10.00", "0.50", "19.50"}}),
                       {"D|19.5000|1.0000|18.5000"},
                       {"4|10.0000|0.5000|2.5000|19.5000"}},
        DescontoNoItem{"acrescimoDoPedido", PedidosFake::daAna(605, "-2.00", "12.00", {{"4", "FEIJÃO", "1", "10.00", "0", "10.00"}}),
                       {"A|10.0000|2.0000|12.0000"},
                       {"4|10.0000|0.0000|0.0000|10.0000"}},
        // the whole order given away, one item of it already free
        DescontoNoItem{"pedidoTodoDeDesconto", PedidosFake::daAna(608, "10.00", "0.00",
                                {{"4", "FEIJÃO", "1", "10.00", "0", "10.00"},
                                 {"5", "BRINDE", "1", "0.00", "0", "0.00"}}),
                       {"D|10.0000|10.0000|0.0000"},
                       {"4|10.0000|0.0000|0.0000|10.0000", "5|0.0000|0.0000|0.0000|0.0000"}},
        DescontoNoItem{"totalAcimaDosItens", PedidosFake::daAna(606, "0.00", "10.50", {{"4", "FEIJÃO", "1", "10.00", "0", "10.00"}}),
                       {},
                       {},
                       "Pedido 606: o total do pedido (10,50) difere do que somam os itens com seus descontos (10,00) menos o "
                       "desconto do pedido (0,00); não importado."},
        DescontoNoItem{"totalAbaixoDosItens", PedidosFake::daAna(607, "0.50", "9.00", {{"4", "FEIJÃO", "1", "10.00", "0.50", "9.50"}}),
                       {},
                       {},
                       "Pedido 607: o total do pedido (9,00) difere do que somam os itens com seus descontos (9,50) menos o "
                       "desconto do pedido (0,00); não importado."}),
    [](const ::testing::TestParamInfo<DescontoNoItem>& info) { return std::string(info.param.nome); });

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

// An amount a DAV cannot do without that the service sent as null or left
// out (or wrote as no decimal) refuses the whole order: nothing written, no
// number drawn, no mark, a message naming the order and the item; the next
// order goes on.
struct QuantiaFaltando {
    const char* nome;
    bool noItem;  // in the second item, else in the order
    QByteArray membro;
    QByteArray escrito;  // empty: the member is left out
    const char* motivo;
};

class QuantiaFaltandoTest : public PedidosTest, public ::testing::WithParamInterface<QuantiaFaltando> {};

TEST_P(QuantiaFaltandoTest, RefusesTheWholeOrderUnmarked)
{
    const QuantiaFaltando& k = GetParam();
    PedidoFake recusado = pedido(801, "2026-06-01 09:00:00");
    recusado.itens << ItemFake{"4", "FEIJÃO CARIOCA 1KG", "1", "21.50", "0", "21.50"};
    recusado.totalPedido = "40.40";
    (k.noItem ? recusado.itens[1].escritos : recusado.escritos)[k.membro] = k.escrito;
    servico.adiciona({recusado, pedido(802, "2026-06-01 10:00:00")});

    const ResultadoImportacao r = importa();

    EXPECT_EQ(r.falhas, QStringList({"801"}));
    EXPECT_EQ(r.importados, 1);
    EXPECT_EQ(servico.marcas(), QList<int>({802}));
    EXPECT_EQ(valor("select count(*) from MOV where NDAV_FVENDA = 801"), "0");
    EXPECT_EQ(linhas("select P.CODP, P.QTDEMOV, P.VALORTOTAL from MOVPROD P join MOV M on M.NUMERO = P.NUMERO "
                     "where M.NDAV_FVENDA is not null"),
              QStringList({"1|1.0000|18.9000"}));
    // Only the imported order drew numbers.
    EXPECT_EQ(valor("select SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_DAV'"), QString::number(maiorDav + 1));
    EXPECT_EQ(valor("select SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_MOVPROD'"), QString::number(maiorItem + 1));
    EXPECT_FALSE(tela.filter(QStringLiteral(" Except: ") + QString::fromUtf8(k.motivo)).isEmpty())
        << tela.join('\n').toStdString();
    // The stamp stays before the refused order, which the next fetch brings.
    EXPECT_EQ(valor("select VAL_RETORNO from TAB_AUXILIAR where TITULO = 'FV_DTSIC_PEDIDO'"), "2026-06-01 09:00:00");
}

INSTANTIATE_TEST_SUITE_P(
    Quantias, QuantiaFaltandoTest,
    ::testing::Values(
        QuantiaFaltando{"quantidadeNula", true, "qtde", "null", "Pedido 801, item 4: sem quantidade"},
        QuantiaFaltando{"quantidadeAusente", true, "qtde", "", "Pedido 801, item 4: sem quantidade"},
        QuantiaFaltando{"valorNulo", true, "valor_nominal", "null", "Pedido 801, item 4: sem valor unitário"},
        QuantiaFaltando{"valorAusente", true, "valor_nominal", "", "Pedido 801, item 4: sem valor unitário"},
        QuantiaFaltando{"totalNulo", true, "Total_liquido", "null", "Pedido 801, item 4: sem total"},
        QuantiaFaltando{"totalAusente", true, "Total_liquido", "", "Pedido 801, item 4: sem total"},
        QuantiaFaltando{"quantidadeNegativa", true, "qtde", "\"-2\"", "Pedido 801: o item 4 - FEIJÃO CARIOCA 1KG tem quantidade -2;"},
        QuantiaFaltando{"quantidadeZero", true, "qtde", "0", "Pedido 801: o item 4 - FEIJÃO CARIOCA 1KG tem quantidade 0;"},
        QuantiaFaltando{"quantidadeQueArredondaAZero", true, "qtde", "\"0.00004\"",
                        "Pedido 801: o item 4 - FEIJÃO CARIOCA 1KG tem quantidade 0,00004;"},
        QuantiaFaltando{"totalExponencial", true, "Total_liquido", "\"1e3\"",
                        "Pedido 801, item 4: total com valor inválido (1e3)"},
        QuantiaFaltando{"totalDoPedidoNulo", false, "total_pedido", "null", "Pedido 801: sem total do pedido"},
        QuantiaFaltando{"totalDoPedidoAusente", false, "total_pedido", "", "Pedido 801: sem total do pedido"}),
    [](const ::testing::TestParamInfo<QuantiaFaltando>& info) { return std::string(info.param.nome); });

// The customer's and salesperson's codes are read one way for the header
// and the items: a whole number, decimals of zero allowed; anything else
// refuses the order with a message naming it.
struct Codigos {
    const char* nome;
    QByteArray cliente;   // JSON text of codigo_cliente
    QByteArray vendedor;  // JSON text of codigo_usuario
    const char* gravado;  // "CODC|CODFUNC" of the header and each item, or nullptr: refused
    const char* motivo;
};

class CodigosTest : public PedidosTest, public ::testing::WithParamInterface<Codigos> {};

TEST_P(CodigosTest, AreWholeNumbersInTheHeaderAndTheItems)
{
    const Codigos& k = GetParam();
    PedidoFake p = pedido(801, "2026-06-01 09:00:00");
    p.escritos = {{"codigo_cliente", k.cliente}, {"codigo_usuario", k.vendedor}};
    servico.adiciona(p);

    const ResultadoImportacao r = importa();

    if (!k.gravado) {
        EXPECT_EQ(r.falhas, QStringList({"801"}));
        EXPECT_TRUE(servico.marcas().isEmpty());
        EXPECT_EQ(valor("select count(*) from MOV where NDAV_FVENDA = 801"), "0");
        EXPECT_FALSE(tela.filter(QStringLiteral(" Except: ") + QString::fromUtf8(k.motivo)).isEmpty())
            << tela.join('\n').toStdString();
        return;
    }
    EXPECT_TRUE(r.falhas.isEmpty());
    EXPECT_EQ(linhas("select CODC, CODFUNC from MOV where NDAV_FVENDA = 801"), QStringList({k.gravado}));
    EXPECT_EQ(linhas("select CODCLI, CODFUNC from MOVPROD where NUMERO = (select NUMERO from MOV where NDAV_FVENDA = 801)"),
              QStringList({k.gravado}));
}

INSTANTIATE_TEST_SUITE_P(
    Codigos, CodigosTest,
    ::testing::Values(Codigos{"texto", "\"2\"", "\"7\"", "2|7", ""},
                      Codigos{"numero", "2", "7", "2|7", ""},
                      Codigos{"decimaisZero", "\"2.0\"", "\"7,00\"", "2|7", ""},
                      Codigos{"numeroDecimalZero", "2.0", "7.00", "2|7", ""},
                      Codigos{"clienteForaDoVexa", "\"9999\"", "\"7\"", nullptr,
                              "Pedido 801: o cliente 9999 não está cadastrado no VEXA; não importado."},
                      Codigos{"clienteZero", "0", "\"7\"", nullptr, "Pedido 801: o cliente 0 não está cadastrado no VEXA; não importado."},
                      Codigos{"clienteFracionado", "\"12.7\"", "\"7\"", nullptr,
                              "Pedido 801: código do cliente \"12.7\" não é um número inteiro."},
                      Codigos{"vendedorFracionado", "\"12\"", "7.5", nullptr,
                              "Pedido 801: código do vendedor \"7.5\" não é um número inteiro."},
                      Codigos{"clienteNulo", "null", "\"7\"", nullptr,
                              "Pedido 801: código do cliente \"null\" não é um número inteiro."},
                      Codigos{"vendedorVazio", "\"12\"", "\"\"", nullptr, "Pedido 801: código do vendedor"},
                      Codigos{"clienteTexto", "\"ABC\"", "\"7\"", nullptr, "Pedido 801: código do cliente \"ABC\""},
                      Codigos{"clienteGrandeDemais", "\"99999999999\"", "\"7\"", nullptr,
                              "Pedido 801: código do cliente \"99999999999\""}),
    [](const ::testing::TestParamInfo<Codigos>& info) { return std::string(info.param.nome); });

// After a complete import the service counts none waiting and the grid
// keeps its list: the later ticks neither mark those orders again nor move
// the stamp.
TEST_F(PedidosTest, ImportedOrdersAreMarkedOnceAcrossTicks)
{
    servico.adiciona({pedido(801, "2026-06-01 09:00:00"), pedido(802, "2026-06-01 10:00:00")});
    for (int tick = 0; tick < 3; ++tick) {
        SCOPED_TRACE(tick);
        opcoes.agora = agora.addSecs(300 * tick);
        importa();
        EXPECT_EQ(servico.marcas(), QList<int>({801, 802}));
        EXPECT_EQ(valor("select VAL_RETORNO from TAB_AUXILIAR where TITULO = 'FV_DTSIC_PEDIDO'"), "2026-06-02 08:00:00");
        EXPECT_EQ(lista.pedidos.size(), 2);
    }
    EXPECT_EQ(linhas("select NDAV_FVENDA from MOV where NDAV_FVENDA is not null order by NUMERO"),
              QStringList({"801", "802"}));
}

// An import with nothing fetched yet ends at once: no request at all.
TEST_F(PedidosTest, AnEmptyGridEndsTheImportWithoutARefresh)
{
    servico.adiciona(pedido(801, "2026-06-01 09:00:00"));
    ContextoFV c = contexto();
    const ResultadoImportacao r = Importar_Pedido(c, lista, opcoes);
    EXPECT_EQ(r.importados, 0);
    EXPECT_TRUE(fake.requestsTo(PedidosFake::caminho).isEmpty());
    EXPECT_TRUE(lista.pedidos.isEmpty());
    EXPECT_EQ(valor("select count(*) from MOV where NDAV_FVENDA = 801"), "0");
}

// A service that escapes every letter outside ASCII and every "/": names,
// descriptions and payment texts are stored decoded, and the width cuts
// count letters, not escapes.
TEST_F(PedidosTest, EscapedTextsAreStoredDecoded)
{
    const QString nome = QStringLiteral("JOSÉ DA CONCEIÇÃO / AÇÚCAR \"BOM\" E CAFÉ DO SERTÃO LTDA");
    const QString descricao = QStringLiteral("CABO 1/2\" AÇO INOXIDÁVEL TRANÇADO Ø 12MM - ROLO 50M / PEÇA ÚNICA");
    servico.escapaTextos();
    servico.adiciona(PedidoFake{801, "2", "1", nome, "0.00", "CARTÃO/PIX", "2x", "18.90", "2026-06-01 09:00:00", false,
                                {{"1", descricao, "1", "18.90", "0.00", "18.90"}}});

    ContextoFV c = contexto();
    Buscar_Pedidos(c, lista, opcoes);
    // The first order's items, as the service wrote them.
    ASSERT_TRUE(lista.memoPedido.contains(R"(CABO 1\/2\" A\u00c7O INOXID\u00c1VEL TRAN\u00c7ADO \u00d8 12MM)"))
        << lista.memoPedido.toStdString();
    ASSERT_EQ(lista.pedidos.size(), 1);
    EXPECT_EQ(lista.pedidos.first().razaoSocial, nome);
    Importar_Pedido(c, lista, opcoes);

    EXPECT_EQ(linhas("select NOMECLI, OBS from MOV where NDAV_FVENDA = 801"),
              QStringList({nome.left(45).trimmed() + "|FormaPGTO: CARTÃO/PIX"}));
    EXPECT_EQ(linhas("select NOMECLI, DESCRICAO from MOVPROD where NUMERO = (select NUMERO from MOV where NDAV_FVENDA = 801)"),
              QStringList({nome.left(40).trimmed() + '|' + descricao.left(60).trimmed()}));
}

// Characters WIN1252 lacks, as a PHP service escapes them (an emoji as a
// pair of escapes, a lone surrogate as one), and control characters (a NUL,
// a BEL, a line break): each order is imported and marked once, its texts
// stored with the plain letter, "?" or a blank, and the log names the order
// and the field that changed.
TEST_F(PedidosTest, CharactersVexaCannotStoreAreReplacedAndTheOrderImported)
{
    using namespace std::string_view_literals;  // "sv": a text with a NUL in it
    struct Caso { int id; std::u16string_view nome, gravado, item, itemGravado; };
    const Caso casos[] = {
        {901, u"MERCADO \xD83D\xDE00 FELIZ", u"MERCADO ? FELIZ", u"CAFÉ TORRADO", u"CAFÉ TORRADO"},
        {902, u"ŁÓDŹ IMPORTADORA", u"?ÓDZ IMPORTADORA", u"PÃO \xD83C\xDF5E ŻYTNI", u"PÃO ? ZYTNI"},
        {903, u"ANA \xD800 SILVA", u"ANA ? SILVA", u"AÇÚCAR", u"AÇÚCAR"},
        {904, u"JOSÉ", u"JOSÉ", u"FEIJÃO", u"FEIJÃO"},
        {905, u"ANA\x0000SILVA"sv, u"ANA SILVA", u"ARROZ\r\nTIPO\x0007" u"1", u"ARROZ TIPO 1"},
    };
    const auto texto = [](std::u16string_view t) { return QString::fromUtf16(t.data(), t.size()); };
    servico.escapaTextos();
    for (const Caso& k : casos)
        servico.adiciona(PedidoFake{k.id, "2", "1", texto(k.nome), "0.00", "PIX", "1x", "18.90", "2026-06-01 09:00:00", false,
                                    {{"1", texto(k.item), "1", "18.90", "0.00", "18.90"}}});

    const ResultadoImportacao r = importa();
    EXPECT_EQ(r.importados, 5);
    EXPECT_EQ(r.falhas, QStringList());
    opcoes.agora = agora.addSecs(300);
    importa();
    EXPECT_EQ(servico.marcas(), QList<int>({901, 902, 903, 904, 905}));

    const QString log = logFile();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.id);
        const QString gravado = texto(k.gravado);
        const QString itemGravado = texto(k.itemGravado);
        const QString dav = QStringLiteral("(select NUMERO from MOV where NDAV_FVENDA = %1)").arg(k.id);
        EXPECT_EQ(linhas(QStringLiteral("select NOMECLI from MOV where NDAV_FVENDA = %1").arg(k.id)), QStringList({gravado}));
        EXPECT_EQ(linhas("select NOMECLI, DESCRICAO from MOVPROD where NUMERO = " + dav), QStringList({gravado + '|' + itemGravado}));
        const QString linhaNome = QStringLiteral("Pedido %1: nome do cliente").arg(k.id);
        const QString linhaItem = QStringLiteral("Pedido %1: descrição do item 1").arg(k.id);
        EXPECT_EQ(log.count(linhaNome), gravado == texto(k.nome) ? 0 : 1) << log.toStdString();
        EXPECT_EQ(log.count(linhaItem), itemGravado == texto(k.item) ? 0 : 1) << log.toStdString();
    }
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


// Two salesdesk stations (two processes) importing the same orders at the
// same moment through the test Firebird server: every order becomes one DAV
// with its one item, written and marked by one station; the other writes
// nothing and says so. Skipped without the test server.
class DuasEstacoesFV : public PedidosTest {
protected:
    void SetUp() override
    {
        servidor = testFirebirdServer();
        if (servidor.isEmpty())
            GTEST_SKIP() << "VEXA_TEST_FB_SERVER not set: the test command starts the server";
        PedidosTest::SetUp();
        // the server's own user reaches the file; the test's own attachment
        // goes through the server too
        dm.reset();
        QFile::setPermissions(database, QFileDevice::Permissions(0x6666));
        for (QDir pasta = QFileInfo(database).dir(); pasta.absolutePath().startsWith(installation.dir()); pasta.cdUp())
            QFile::setPermissions(pasta.absolutePath(), QFileDevice::Permissions(0x7777));
        dm = std::make_unique<TDM>(sessao, &status);
        ASSERT_EQ(dm->DataModuleCreate(servidor + ':' + database), "");
    }

    // Both stations import at once; what each printed, line by line.
    std::array<QStringList, 2> importamJuntas(int rodada)
    {
        const QString inicio = QDir(installation.dir()).filePath(QStringLiteral("inicio-%1").arg(rodada));
        std::array<QProcess, 2> estacoes;
        for (QProcess& e : estacoes) {
            e.setProcessChannelMode(QProcess::MergedChannels);
            e.start(QStringLiteral(SALESDESK_IMPORTA_PATH), {servidor + ':' + database, inicio, QStringLiteral("12")});
            EXPECT_TRUE(e.waitForStarted());
        }
        writeFile(inicio, QByteArray());
        std::array<QStringList, 2> saidas;
        for (size_t i = 0; i < estacoes.size(); ++i) {
            EXPECT_TRUE(estacoes[i].waitForFinished(180000));
            saidas[i] = QString::fromUtf8(estacoes[i].readAll()).split('\n', Qt::SkipEmptyParts);
            EXPECT_EQ(estacoes[i].exitCode(), 0) << saidas[i].join('\n').toStdString();
        }
        return saidas;
    }

    QString servidor;
};

TEST_F(DuasEstacoesFV, EachOrderBecomesOneDavWrittenByOneStation)
{
    constexpr int kRodadas = 10;
    constexpr int kPedidos = 3;
    int escritosPelaPrimeira = 0;
    int achadosDaOutra = 0;
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        SCOPED_TRACE(rodada);
        const QString datahora = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
        QList<int> ids;
        for (int n = 0; n < kPedidos; ++n) {
            ids << 9000 + rodada * kPedidos + n;
            servico.adiciona(pedido(ids.last(), datahora));
        }
        const std::array<QStringList, 2> saidas = importamJuntas(rodada);
        int importados = 0;
        int deOutra = 0;
        for (const QStringList& saida : saidas) {
            const QStringList fim = saida.filter(QRegularExpression("^importados "));
            ASSERT_EQ(fim.size(), 1) << saida.join('\n').toStdString();
            const QRegularExpressionMatch m = QRegularExpression("^importados (\\d+) outra (\\d+) falhas (.*)$").match(fim.first());
            ASSERT_TRUE(m.hasMatch()) << fim.first().toStdString();
            EXPECT_EQ(m.captured(3), "") << saida.join('\n').toStdString();
            importados += m.captured(1).toInt();
            deOutra += m.captured(2).toInt();
        }
        escritosPelaPrimeira += saidas[0].filter(QRegularExpression("^tela DAV: \\d+ Pedido: ")).size();
        // every order written once; the other station found it claimed,
        // written or already marked
        EXPECT_EQ(importados, kPedidos);
        EXPECT_LE(deOutra, kPedidos);
        achadosDaOutra += deOutra;
        for (const int id : ids) {
            EXPECT_EQ(valor("select count(*) from MOV where NDAV_FVENDA = :ID", {{"ID", id}}), "1") << id;
            EXPECT_EQ(valor("select count(*) from MOVPROD P join MOV M on M.NUMERO = P.NUMERO where M.NDAV_FVENDA = :ID", {{"ID", id}}), "1")
                << id;
            EXPECT_EQ(valor("select c.DAV from STORELINK_IMPORTACAO c join MOV m on m.NUMERO = c.DAV "
                            "where c.ORIGEM = 'FORCA VENDAS' and c.PEDIDO = :ID and m.NDAV_FVENDA = :ID",
                            {{"ID", QString::number(id)}})
                          .toInt()
                          > 0,
                      true)
                << id;
            // marked by the station that wrote it; the other marks it too when
            // it met the DAV before that mark (the same mark again)
            EXPECT_GE(servico.marcas().count(id), 1) << id;
            EXPECT_TRUE(servico.importado(id)) << id;
        }
    }
    std::printf("%d pedidos x 2 estações x %d rodadas: %d DAVs escritos (%d pela primeira estação), %d pedidos achados "
                "já gravados pela outra\n",
                kPedidos, kRodadas, kPedidos * kRodadas, escritosPelaPrimeira, achadosDaOutra);
}

// The orders of a reply are each read within their own object: the order of
// their members, a nested object with members of the same names, a member
// left out.
struct LeituraPedidos {
    const char* nome;
    const char* json;
    const char* lidos;  // "id:importado:ilegivel?" of each order, ';' between orders
};

class LeituraPedidosTest : public ::testing::TestWithParam<LeituraPedidos> {};

TEST_P(LeituraPedidosTest, ReadsEachOrderWithinItsOwnObject)
{
    QStringList lidos;
    for (const PedidoFV& p : LerPedidos(FormataJson(GetParam().json).split("\r\n")))
        lidos << QStringLiteral("%1:%2:%3:%4").arg(p.id, p.codCliente, p.marcadoNoServico ? "1" : "0", p.ilegivel.isEmpty() ? "ok" : "recusado");
    EXPECT_EQ(lidos.join(';'), GetParam().lidos);
}

INSTANTIATE_TEST_SUITE_P(
    Respostas, LeituraPedidosTest,
    ::testing::Values(
        LeituraPedidos{"importadoPorUltimo",
                       R"([{"id":801,"codigo_cliente":"1","importado":0},{"id":802,"codigo_cliente":"2","importado":1}])",
                       "801:1:0:ok;802:2:1:ok"},
        LeituraPedidos{"importadoPrimeiro",
                       R"([{"importado":0,"id":801,"codigo_cliente":"1"},{"importado":0,"id":802,"codigo_cliente":"2"}])",
                       "801:1:0:ok;802:2:0:ok"},
        LeituraPedidos{"semImportado", R"([{"id":801,"codigo_cliente":"1"},{"id":802,"codigo_cliente":"2","importado":0}])",
                       "801:1:0:recusado;802:2:0:ok"},
        LeituraPedidos{"semId", R"([{"codigo_cliente":"1","importado":0},{"id":802,"codigo_cliente":"2","importado":0}])",
                       ":1:0:recusado;802:2:0:ok"},
        LeituraPedidos{"clienteAninhadoComId",
                       R"([{"id":801,"cliente":{"id":77,"codigo_cliente":"9"},"codigo_cliente":"1","importado":0},)"
                       R"({"cliente":{"id":78},"id":802,"codigo_cliente":"2","importado":0}])",
                       "801:1:0:ok;802:2:0:ok"},
        LeituraPedidos{"objetoSozinho", R"({"id":801,"codigo_cliente":"1","importado":0})", "801:1:0:ok"}),
    [](const ::testing::TestParamInfo<LeituraPedidos>& info) { return std::string(info.param.nome); });

// An order of the list whose members cannot be read, ahead of a whole one:
// it is refused by name, the order after it is imported, and the stamp
// stays at the refused order's time.
struct PedidoIlegivel {
    const char* nome;
    const char* membro;  // left out of order 801
    const char* linha;   // the refusal on screen
};

class PedidoIlegivelTest : public PedidosTest, public ::testing::WithParamInterface<PedidoIlegivel> {};

TEST_P(PedidoIlegivelTest, IsRefusedAndTheNextOrderIsImported)
{
    PedidoFake ilegivel = pedido(801, "2026-06-01 09:00:00");
    ilegivel.escritos = {{GetParam().membro, QByteArray()}};
    servico.adiciona({ilegivel, pedido(802, "2026-06-01 10:00:00")});
    const ResultadoImportacao r = importa();
    EXPECT_EQ(r.importados, 1);
    EXPECT_EQ(r.falhas.size(), 1);
    EXPECT_EQ(servico.marcas(), QList<int>({802}));
    EXPECT_EQ(valor("select count(*) from MOV where NDAV_FVENDA = 801"), "0");
    EXPECT_EQ(valor("select count(*) from MOV where NDAV_FVENDA = 802"), "1");
    EXPECT_FALSE(tela.filter(GetParam().linha).isEmpty()) << tela.join('\n').toStdString();
    EXPECT_EQ(valor("select VAL_RETORNO from TAB_AUXILIAR where TITULO = 'FV_DTSIC_PEDIDO'"), "2026-06-01 09:00:00");
}

INSTANTIATE_TEST_SUITE_P(
    Respostas, PedidoIlegivelTest,
    ::testing::Values(PedidoIlegivel{"semId", "id", "Pedido sem id (1ª posição da lista): a resposta não traz id; não importado."},
                      PedidoIlegivel{"semImportado", "importado",
                                     "Pedido 801 (1ª posição da lista): a resposta não traz importado; não importado."}),
    [](const ::testing::TestParamInfo<PedidoIlegivel>& info) { return std::string(info.param.nome); });

// An order listed again after its DAV was written (its mark was lost): the
// same order, customer, items (product, quantity, unit price, discount) and
// total, is marked again; any change at the service leaves it unmarked with
// a line naming it and its DAV, and the DAV as it was.
struct PedidoRelistado {
    const char* nome;
    const char* total;
    const char* cliente;
    QList<ItemFake> itens;
    bool remarcado;
};

class PedidoRelistadoTest : public PedidosTest, public ::testing::WithParamInterface<PedidoRelistado> {};

TEST_P(PedidoRelistadoTest, IsMarkedAgainOnlyWhenItIsTheOrderOfItsDav)
{
    const PedidoRelistado& k = GetParam();
    servico.adiciona(pedido(801, "2026-06-01 09:00:00"));
    servico.falhaMarca(801, FakeReply::json(R"({"erro":"x"})", 500));
    importa();
    const QString dav = valor("select NUMERO from MOV where NDAV_FVENDA = 801");
    const QStringList itensDoDav =
        linhas("select P.CODP, P.QTDEMOV, P.VALORUNIT, P.VALORTOTAL from MOVPROD P join MOV M on M.NUMERO = P.NUMERO where M.NDAV_FVENDA = 801");
    ASSERT_EQ(itensDoDav, QStringList({"1|1.0000|18.9000|18.9000"}));
    PedidoFake mudado = pedido(801, "2026-06-01 09:00:00");
    mudado.totalPedido = k.total;
    mudado.codigoCliente = k.cliente;
    mudado.itens = k.itens;
    servico.substitui(mudado);

    lista = {};
    const ResultadoImportacao r = importa();
    EXPECT_EQ(r.importados, 0);
    EXPECT_EQ(r.remarcados, k.remarcado ? 1 : 0);
    EXPECT_EQ(servico.importado(801), k.remarcado);
    EXPECT_EQ(r.falhas, k.remarcado ? QStringList() : QStringList({"801"}));
    EXPECT_EQ(tela.filter(QStringLiteral("Pedido 801 já importado no DAV %1, mas o serviço o lista de novo").arg(dav)).isEmpty(),
              k.remarcado)
        << tela.join('\n').toStdString();
    EXPECT_EQ(tela.filter(QStringLiteral("Pedido 801 já estava no DAV %1: nada gravado, marcado de novo").arg(dav)).isEmpty(), !k.remarcado)
        << tela.join('\n').toStdString();
    EXPECT_EQ(linhas("select P.CODP, P.QTDEMOV, P.VALORUNIT, P.VALORTOTAL from MOVPROD P join MOV M on M.NUMERO = P.NUMERO where "
                     "M.NDAV_FVENDA = 801"),
              itensDoDav);
    EXPECT_EQ(valor("select count(*) from MOV where NDAV_FVENDA = 801"), "1");
}

const ItemFake cafe{"1", "CAFÉ TORRADO E MOÍDO 500G", "1", "18.90", "0.00", "18.90"};

INSTANTIATE_TEST_SUITE_P(
    Casos, PedidoRelistadoTest,
    ::testing::Values(PedidoRelistado{"oMesmoPedido", "18.90", "1", {cafe}, true},
                      PedidoRelistado{"outroProdutoAoMesmoPreco", "18.90", "1", {{"4", "FEIJÃO CARIOCA 1KG", "1", "18.90", "0.00", "18.90"}}, false},
                      PedidoRelistado{"duasUnidadesAMetade", "18.90", "1", {{"1", "CAFÉ TORRADO E MOÍDO 500G", "2", "9.45", "0.00", "18.90"}}, false},
                      PedidoRelistado{"outroPrecoComDesconto", "18.90", "1", {{"1", "CAFÉ TORRADO E MOÍDO 500G", "1", "23.90", "5.00", "18.90"}}, false},
                      PedidoRelistado{"umItemAMaisNoMesmoTotal", "18.90", "1",
                                      {cafe, {"4", "FEIJÃO CARIOCA 1KG", "1", "0.00", "0.00", "0.00"}}, false},
                      PedidoRelistado{"outroTotal", "40.40", "1", {cafe, {"4", "FEIJÃO CARIOCA 1KG", "1", "21.50", "0", "21.50"}}, false},
                      PedidoRelistado{"outroCliente", "18.90", "2", {cafe}, false},
                      PedidoRelistado{"totalQueDifereDosItens", "18.90", "1",
                                      {{"1", "CAFÉ TORRADO E MOÍDO 500G", "1", "18.90", "0.00", "17.90"}}, false}),
    [](const ::testing::TestParamInfo<PedidoRelistado>& info) { return std::string(info.param.nome); });

// An order listed again whose items do not come is not taken as the order
// of its DAV: it stays unmarked and the line says why.
TEST_F(PedidosTest, AnOrderListedAgainWhoseItemsDoNotComeIsNotMarkedAgain)
{
    servico.adiciona(pedido(801, "2026-06-01 09:00:00"));
    servico.falhaMarca(801, FakeReply::json(R"({"erro":"x"})", 500));
    importa();
    lista = {};
    ContextoFV c = contexto();
    Buscar_Pedidos(c, lista, opcoes);
    servico.falhaItens(801, FakeReply::json(R"({"erro":"token expirado"})", 401));
    const ResultadoImportacao r = Importar_Pedido(c, lista, opcoes);
    EXPECT_EQ(r.remarcados, 0);
    EXPECT_EQ(r.falhas, QStringList({"801"}));
    EXPECT_FALSE(servico.importado(801));
    EXPECT_FALSE(tela.filter("Itens do pedido 801 não recebidos: o serviço respondeu HTTP 401 Unauthorized: token expirado").isEmpty())
        << tela.join('\n').toStdString();
}

// An order listed again unchanged (its mark was lost) is the order of its
// DAV and is marked again, not taken as changed: a discounted one, whose
// DAV keeps the products' total in VALORVENDA, the total to pay in
// VR_DAV_LIQ and the item's own discount on the item; and one whose
// quantity, price and discount have more decimals than the DAV's columns
// keep, compared as it was written.
struct PedidoInalterado {
    const char* nome;
    int id;
    const char* totalDesconto;
    const char* totalPedido;
    ItemFake item;
    const char* consulta;  // what its DAV holds, :ID the order
    const char* gravado;
};

class PedidoInalteradoTest : public PedidosTest, public ::testing::WithParamInterface<PedidoInalterado> {};

TEST_P(PedidoInalteradoTest, ListedAgainIsMarkedAgain)
{
    const PedidoInalterado& k = GetParam();
    PedidoFake p = pedido(k.id, "2026-06-01 09:00:00");
    p.totalDesconto = k.totalDesconto;
    p.totalPedido = k.totalPedido;
    p.itens = {k.item};
    servico.adiciona(p);
    servico.falhaMarca(k.id, FakeReply::json(R"({"erro":"x"})", 500));
    importa();
    ASSERT_EQ(linhas(QString::fromUtf8(k.consulta).replace(":ID", QString::number(k.id))), QStringList({k.gravado}));
    servico.substitui(p);

    lista = {};
    const ResultadoImportacao r = importa();
    EXPECT_EQ(r.remarcados, 1);
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(',').toStdString() << tela.join('\n').toStdString();
    EXPECT_TRUE(servico.importado(k.id));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from MOV where NDAV_FVENDA = %1").arg(k.id)), "1");
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PedidoInalteradoTest,
    ::testing::Values(PedidoInalterado{"comDescontoNoItem", 702, "1.00", "17.90", {"1", "CAFÉ TORRADO E MOÍDO 500G", "1", "18.90", "1.00", "17.90"},
                                       "select VALORVENDA, DESCONTO, VR_DAV_LIQ from MOV where NDAV_FVENDA = :ID", "17.9000|0.0000|17.9000"},
                      PedidoInalterado{"comMaisCasasQueODav", 703, "0.10", "3.60",
                                       {"1", "CAFÉ TORRADO E MOÍDO 500G", "1.234567", "2.999951", "0.10", "3.60"},
                                       "select P.QTDEMOV, P.VALORUNIT, P.VAL_DESC from MOVPROD P join MOV M on M.NUMERO = P.NUMERO "
                                       "where M.NDAV_FVENDA = :ID",
                                       "1.2346|3.0000|0.1000"}),
    [](const ::testing::TestParamInfo<PedidoInalterado>& info) { return std::string(info.param.nome); });

// What the service answers to the count, the list and the items, and what
// salesdesk then shows. Only a reply of the shape asked for is read; any
// other is told with its status and its "erro", and is never " ** Sem
// Pedido **", a row of the grid or an order refused for a missing id. A
// count that comes later than a plain GET waits, but within the wait of
// every other request, is read.
enum class Etapa { Contagem, Lista, Itens };

struct RespostaServico {
    const char* nome;
    Etapa etapa;
    FakeReply resposta;
    const char* linha;  // the line on screen; empty: none
    int pedidosNaLista;
    bool semPedido;     // " ** Sem Pedido **"
};

class RespostaServicoTest : public PedidosTest, public ::testing::WithParamInterface<RespostaServico> {};

TEST_P(RespostaServicoTest, IsReadOnlyWhenItIsWhatWasAsked)
{
    const RespostaServico& k = GetParam();
    servico.adiciona(pedido(801, "2026-06-01 09:00:00"));
    if (k.etapa == Etapa::Itens)
        servico.falhaItens(801, k.resposta);
    else {
        if (k.etapa == Etapa::Lista)
            fake.answerOnce(PedidosFake::caminho, FakeReply::json(R"([{"contped":1}])"));
        fake.answerOnce(PedidosFake::caminho, k.resposta);
    }
    ContextoFV c = contexto();
    Buscar_Pedidos(c, lista, opcoes);
    const QString tudo = tela.join('\n');
    if (*k.linha)
        EXPECT_FALSE(tela.filter(QString::fromUtf8(k.linha)).isEmpty()) << tudo.toStdString();
    else
        EXPECT_TRUE(tela.filter("não recebid").isEmpty()) << tudo.toStdString();
    EXPECT_EQ(tela.filter(" ** Sem Pedido **").isEmpty(), !k.semPedido) << tudo.toStdString();
    EXPECT_EQ(lista.pedidos.size(), k.pedidosNaLista);
    EXPECT_EQ(lista.respostaDaBusca, k.pedidosNaLista > 0);

    const ResultadoImportacao r = Importar_Pedido(c, lista, opcoes);
    EXPECT_TRUE(tela.filter("sem id").isEmpty()) << tela.join('\n').toStdString();
    // an order that was listed is imported: its items come at the import
    EXPECT_EQ(r.importados, k.pedidosNaLista);
    EXPECT_EQ(valor("select count(*) from MOV where NDAV_FVENDA = 801"), k.pedidosNaLista ? "1" : "0");
}

FakeReply contagemDemorada()
{
    FakeReply r = FakeReply::json(R"([{"contped":1}])");
    r.delayMs = 2000;
    return r;
}

const FakeReply paginaDeErro{200, "<br />\n<b>Fatal error</b>:  Uncaught PDOException in /var/www/api_pedido.php:12", "text/html"};

INSTANTIATE_TEST_SUITE_P(
    Respostas, RespostaServicoTest,
    ::testing::Values(
        RespostaServico{"contagemDepoisDeDoisSegundos", Etapa::Contagem, contagemDemorada(), "", 1, false},
        RespostaServico{"contagemZero", Etapa::Contagem, FakeReply::json(R"([{"contped":0}])"), "", 0, true},
        RespostaServico{"contagemListaVazia", Etapa::Contagem, FakeReply::json("[]"), "", 0, true},
        RespostaServico{"contagemEmTexto", Etapa::Contagem, FakeReply::json(R"([{"contped":"1"}])"), "", 1, false},
        RespostaServico{"contagemPaginaDeErro", Etapa::Contagem, paginaDeErro,
                        "Contagem de pedidos não recebida: o serviço respondeu HTTP 200 OK com uma página, não com dados", 0, false},
        RespostaServico{"contagemComErro", Etapa::Contagem, FakeReply::json(R"({"erro":"banco de dados indisponivel"})"),
                        "Contagem de pedidos não recebida: o serviço respondeu HTTP 200 OK: banco de dados indisponivel", 0, false},
        RespostaServico{"contagemNula", Etapa::Contagem, FakeReply::json(R"([{"contped":null}])"),
                        "Contagem de pedidos não recebida: o serviço respondeu sem o número de pedidos (contped null)", 0, false},
        RespostaServico{"contagemAusente", Etapa::Contagem, FakeReply::json(R"([{"total":1}])"),
                        "Contagem de pedidos não recebida: o serviço respondeu sem o número de pedidos (contped ausente)", 0, false},
        RespostaServico{"contagemHttp503", Etapa::Contagem, FakeReply::json(R"({"erro":"x"})", 503),
                        "Contagem de pedidos não recebida: o serviço respondeu HTTP 503", 0, false},
        RespostaServico{"contagemConexaoCaida", Etapa::Contagem, FakeReply::dropped(),
                        "Contagem de pedidos não recebida: o serviço não respondeu", 0, false},
        RespostaServico{"listaToken401", Etapa::Lista, FakeReply::json(R"({"erro":"token expirado"})", 401),
                        "Lista de pedidos não recebida: o serviço respondeu HTTP 401 Unauthorized: token expirado", 0, false},
        RespostaServico{"lista404", Etapa::Lista, FakeReply::json(R"({"erro":"rota inexistente"})", 404),
                        "Lista de pedidos não recebida: o serviço respondeu HTTP 404 Not Found: rota inexistente", 0, false},
        RespostaServico{"listaPaginaHtml", Etapa::Lista, FakeReply{200, "<html><body>Manutenção</body></html>", "text/html"},
                        "Lista de pedidos não recebida: o serviço respondeu HTTP 200 OK com uma página, não com dados", 0, false},
        RespostaServico{"listaComErro", Etapa::Lista, FakeReply::json(R"([{"erro":"banco de dados indisponivel"}])"),
                        "Lista de pedidos não recebida: o serviço respondeu HTTP 200 OK: banco de dados indisponivel", 0, false},
        RespostaServico{"listaDeNumeros", Etapa::Lista, FakeReply::json("[801]"),
                        "Lista de pedidos não recebida: o serviço respondeu HTTP 200 OK com JSON que não é uma lista", 0, false},
        RespostaServico{"listaUmObjeto", Etapa::Lista, FakeReply::json(R"({"mensagem":"nenhum pedido"})"),
                        "Lista de pedidos não recebida: o serviço respondeu HTTP 200 OK com JSON que não é uma lista", 0, false},
        RespostaServico{"contagemUmObjeto", Etapa::Contagem, FakeReply::json(R"({"contped":1})"),
                        "Contagem de pedidos não recebida: o serviço respondeu HTTP 200 OK com JSON que não é uma lista", 0, false},
        RespostaServico{"itensUmObjeto", Etapa::Itens, FakeReply::json(R"({"mensagem":"sem itens"})"),
                        "Itens do pedido 801 não recebidos: o serviço respondeu HTTP 200 OK com JSON que não é uma lista", 1, false},
        RespostaServico{"listaConexaoCaida", Etapa::Lista, FakeReply::dropped(), "Lista de pedidos não recebida: o serviço não respondeu", 0,
                        false},
        RespostaServico{"itensToken401", Etapa::Itens, FakeReply::json(R"({"erro":"token expirado"})", 401),
                        "Itens do pedido 801 não recebidos: o serviço respondeu HTTP 401 Unauthorized: token expirado", 1, false},
        RespostaServico{"itensPaginaDeErro", Etapa::Itens, paginaDeErro,
                        "Itens do pedido 801 não recebidos: o serviço respondeu HTTP 200 OK com uma página, não com dados", 1, false},
        RespostaServico{"itensComErro", Etapa::Itens, FakeReply::json(R"({"erro":"pedido bloqueado"})"),
                        "Itens do pedido 801 não recebidos: o serviço respondeu HTTP 200 OK: pedido bloqueado", 1, false},
        RespostaServico{"itensConexaoCaida", Etapa::Itens, FakeReply::dropped(), "Itens do pedido 801 não recebidos: o serviço não respondeu",
                        1, false}),
    [](const ::testing::TestParamInfo<RespostaServico>& info) { return std::string(info.param.nome); });

}  // namespace

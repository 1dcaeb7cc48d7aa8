#include "exportacao.h"

#include "alteracoes.h"
#include "jsontexto.h"
#include "salesdesktest.h"

#include <QDateTime>
#include <algorithm>
#include <QRegularExpression>

using namespace platform;
using namespace salesdesk;
using namespace shared;

namespace {

const QByteArray clientes45 = "/api/clientes/45";
const QByteArray clientes46 = "/api/clientes/46";
const QByteArray produtos = "/api/produtos/12";
const QByteArray precos = "/api/tabelas_pv/12";
const QByteArray desativacao = "/fvendas/api/api_desatprod.php";
const QByteArray tabelaPreco = "/fvendas/api/api_busca_forpgto.php";
const QByteArray idVendedor = "/fvendas/api/api_busca_idfunc.php";

// The export tab's bars as the run left them.
class PainelGravado : public PainelExportacao {
public:
    QMap<Barra, int> maximos;
    QMap<Barra, int> passos;
    int reinicios = 0;
    int limpezas = 0;
    void maximo(Barra barra, int valor) override { maximos[barra] = valor; }
    void avanca(Barra barra) override { ++passos[barra]; }
    void reinicia(Barra) override { ++reinicios; }
    void mostraEnvio() override {}
    void limpaMemos() override { ++limpezas; }
};

struct Cliente {
    int codigo;
    int local;  // 1: salesperson 2 (id 45); 2: salesperson 3 (id 46)
    QString nome;
    QString dataalt = "2026-06-01 10:00:00";
    QString apelido;
    QString email;
    QString desativar;
};

struct Produto {
    int codigo;
    QString descricao;
    QString desativa = "NAO";
    QString pvenda = "10";
    QString dataatualizacao = "2026-06-01 10:00:00";
};

// An export of a shop whose salespeople (2 and 3) and company (12) the
// service knows, with no customers or products but those a test adds, and
// both stamps at 2026-06-01 00:00:00 with changes in VEXA after them.
class ExportacaoTest : public SalesdeskTest {
protected:
    void SetUp() override
    {
        SalesdeskTest::SetUp();
        installation.setSetting("salesdesk", "DominioEmailEmpresarial", "empresa.exemplo");
        installation.setSetting("salesdesk", "DominioEmailCliente", "semEmail.exemplo");
        cliente = std::make_unique<ClienteFV>(sessao, ConfigFV::lerSettings());
        dm->executa("delete from CLIENTES");
        dm->executa("delete from PRODUTO");
        dm->executa("update EMPRESA set FV_IDEMPRESA = '12'");
        sessao.idEmpresa = "12";
        dm->executa("update FUNCION set ID_SERVER_FV = '45' where CODIGO = 2");
        dm->executa("update FUNCION set ID_SERVER_FV = '46' where CODIGO = 3");
        carimbos("2026-06-01 00:00:00", "2026-06-02 00:00:00");
        fake.answer(tabelaPreco, FakeReply::json(R"([{"descricao":"A VISTA","id":"3"}])"));
        for (const QByteArray& path : {clientes45, clientes46, produtos, precos})
            fake.answer(path, FakeReply::json(R"({"status":"ok"})"));
        fake.answer(desativacao, FakeReply::json("[]"));
        tela.clear();
    }

    void carimbos(const QString& enviado, const QString& alteradoNoVexa)
    {
        for (const auto& [titulo, valor] : {std::pair{"FV_DTSIC_CLIENTE", enviado}, {"DT_ULTVEXA_CLI", alteradoNoVexa},
                                           {"FV_DTSIC_PRODUTO", enviado}, {"DT_ULTVEXA_PROD", alteradoNoVexa}})
            dm->Verif_TabAuxiliar(titulo, "", valor, "ADICIONAR");
    }

    QString carimbo(const QString& titulo)
    {
        return valor("select VAL_RETORNO from TAB_AUXILIAR where TITULO = :T", {{"T", titulo}});
    }

    void insere(const QList<Cliente>& clientes)
    {
        dm->emTransacao(TDM::Transacao::TransUpdate, [&](firebird::Transaction& t) {
            firebird::Statement s(t, "insert into CLIENTES (CODIGO, NOME, APELIDO, EMAIL, DESATIVAR, CODLOCAL, DATAALT) "
                                     "values (:CODIGO, :NOME, :APELIDO, :EMAIL, :DESATIVAR, :CODLOCAL, :DATAALT)");
            for (const Cliente& c : clientes)
                s.execute({{"CODIGO", c.codigo}, {"NOME", c.nome}, {"APELIDO", c.apelido}, {"EMAIL", c.email},
                           {"DESATIVAR", c.desativar}, {"CODLOCAL", c.local}, {"DATAALT", c.dataalt}});
        });
    }

    void insere(const QList<Produto>& lista)
    {
        dm->emTransacao(TDM::Transacao::TransUpdate, [&](firebird::Transaction& t) {
            firebird::Statement s(t, "insert into PRODUTO (CODIGO, DESCRICAO, EST1, PVENDA, DESC_FORCA_VENDA, DESATIVA, "
                                     "DATAATUALIZACAO) values (:CODIGO, :DESCRICAO, 1, :PVENDA, 0, :DESATIVA, :DATA)");
            for (const Produto& p : lista)
                s.execute({{"CODIGO", p.codigo}, {"DESCRICAO", p.descricao}, {"PVENDA", p.pvenda},
                           {"DESATIVA", p.desativa}, {"DATA", p.dataatualizacao}});
        });
    }

    // `quantos` customers of salesperson 2 from code 1000 on.
    void clientesEmMassa(int quantos)
    {
        QList<Cliente> lista;
        for (int i = 0; i < quantos; ++i)
            lista << Cliente{1000 + i, 1, QStringLiteral("CLIENTE %1").arg(i)};
        insere(lista);
    }

    void produtosEmMassa(int quantos)
    {
        QList<Produto> lista;
        for (int i = 0; i < quantos; ++i)
            lista << Produto{1000 + i, QStringLiteral("PRODUTO %1").arg(i)};
        insere(lista);
    }

    bool exporta(const OpcoesExportacao& opcoes = {})
    {
        ContextoFV c = contexto();
        return ExportaServidor(c, opcoes, painel);
    }

    QStringList corpos(const QByteArray& path) const
    {
        QStringList lista;
        for (const FakeRequest& r : fake.requestsTo(path))
            lista << QString::fromUtf8(r.body);
        return lista;
    }

    // The codes in a batch's body, in order.
    static QList<int> codigos(const QString& corpo, const QString& chave)
    {
        QList<int> lista;
        const QString marca = '"' + chave + "\":\"";
        for (qsizetype i = corpo.indexOf(marca); i >= 0; i = corpo.indexOf(marca, i + 1))
            lista << corpo.mid(i + marca.size(), corpo.indexOf('"', i + marca.size()) - i - marca.size()).toInt();
        return lista;
    }

    QStringList linhasDaTela(const QString& inicio) const { return tela.filter(QRegularExpression('^' + QRegularExpression::escape(inicio))); }

    PainelGravado painel;
};

TEST_F(ExportacaoTest, FullExportSendsThePeersWireFormatAndMovesBothStamps)
{
    insere(QList<Cliente>{{501, 1, "x"}, {502, 1, "x"}});
    dm->executa(R"(update CLIENTES set NOME = 'JOSÉ "ZÉ" D''ÁVILA #1/2', APELIDO = '', CPF = '', RG = '', EMAIL = '',
                   ENDERECO = ' RUA: "A"-B* 10 ', BAIRRO = '  ', CIDADE = 'SÃO PAULO', CEP = '', ESTADO = 'SP',
                   NUM_END = '', TELEFONE = '', CELULAR = '', DESATIVAR = NULL, NOMECONTATO = '',
                   OBS = 'linha 1' || ascii_char(10) || 'linha "2"' where CODIGO = 501)");
    dm->executa(R"(update CLIENTES set NOME = 'MERCADO BOA VISTA', APELIDO = 'BOA VISTA', CPF = '12.345.678/0001-90',
                   RG = '123', EMAIL = 'compras@boavista.com', ENDERECO = 'AV. BRASIL', BAIRRO = 'CENTRO',
                   CIDADE = 'CAMPINAS', CEP = '13000-000', ESTADO = 'SP', NUM_END = '5', TELEFONE = '(19) 3333-0000',
                   CELULAR = '(19) 99999-0000', DESATIVAR = 'SIM', NOMECONTATO = 'Sr. Paulo', OBS = ''
                   where CODIGO = 502)");
    insere(QList<Produto>{{601, "x"}, {602, "x", "SIM"}, {603, "x"}});
    dm->executa(R"(update PRODUTO set DESCRICAO = 'PARAFUSO 1/2" *INOX* \ CAIXA', REF = 'AB-12 C', EST1 = 12.5,
                   CODIGOBARRA = '789', FABRICANTE = 'AÇO "FORTE"', LOCAL = ' B3 ', PVENDA = 34.5,
                   DESC_FORCA_VENDA = 0 where CODIGO = 601)");
    dm->executa("update PRODUTO set DESCRICAO = 'PAPEL A4', EST1 = 0 where CODIGO = 602");
    dm->executa("update PRODUTO set DESCRICAO = 'CANETA', EST1 = NULL, PVENDA = 1234.005, DESC_FORCA_VENDA = 2.5, "
                "DESATIVA = NULL where CODIGO = 603");

    ASSERT_TRUE(exporta());

    EXPECT_EQ(corpos(clientes45),
              QStringList({QString::fromUtf8(
                  R"([{"codigo_cliente":"501","nome_fantasia":"JOSE  ZE  D'AVILA _1 2","razao_social":"JOSE  ZE  D'AVILA _1 2",)"
                  R"("cnpj":"00000000000","IE":"00000000","segmento":"OUTROS","endereco":"RUA AB 10","bairro":"---",)"
                  R"("cidade":"SÃO PAULO","cep":"00000000","uf":"SP","numero":"0","telefone":"---","whatsapp":"000000000",)"
                  R"("contador":"1","resp_empresa":"---","email":"501@semEmail.exemplo","observacao":"linha 1\nlinha \"2\"",)"
                  R"("ativo":true},)"
                  R"({"codigo_cliente":"502","nome_fantasia":"MERCADO BOA VISTA","razao_social":"BOA VISTA",)"
                  R"("cnpj":"12.345.678/0001-90","IE":"123","segmento":"OUTROS","email_empresarial":"502@empresa.exemplo",)"
                  R"("endereco":"AV. BRASIL","bairro":"CENTRO","cidade":"CAMPINAS","cep":"13000-000","uf":"SP","numero":"5",)"
                  R"("telefone":"(19) 3333-0000","whatsapp":"(19) 99999-0000","contador":"0","resp_empresa":"Sr. Paulo",)"
                  R"("email":"compras@boavista.com","observacao":"---","ativo":false}])")}));
    EXPECT_TRUE(corpos(clientes46).isEmpty());  // salesperson 3 has no customers
    EXPECT_EQ(corpos(produtos),
              QStringList({QString::fromUtf8(
                  R"([{"codigo_produto":"601","descricao":"PARAFUSO 1/2 INOX - CAIXA","referencia":"ABC",)"
                  R"("marca":"AÇO FORTE","estoque":"12.5","codigobarra":"789","local":"B3","ativo":"1"},)"
                  R"({"codigo_produto":"602","descricao":"PAPEL A4","referencia":"","marca":"","estoque":"0",)"
                  R"("codigobarra":"","local":"","ativo":"0"},)"
                  R"({"codigo_produto":"603","descricao":"CANETA","referencia":"","marca":"","estoque":"",)"
                  R"("codigobarra":"","local":"","ativo":"1"}])")}));
    EXPECT_EQ(corpos(precos), QStringList({R"([{"codigo_produto":"601","id_tipo_pv":3,"valor_nominal":34.50,"desc_valor":0.00},)"
                                           R"({"codigo_produto":"603","id_tipo_pv":3,"valor_nominal":1234.01,"desc_valor":2.50}])"}));
    const QList<FakeRequest> desativadas = fake.requestsTo(desativacao);
    ASSERT_EQ(desativadas.size(), 1);
    EXPECT_EQ(desativadas.first().method, "GET");
    EXPECT_EQ(desativadas.first().query, "funcao=get_desatprod&empresa=12&codproduto=602");
    for (const FakeRequest& r : fake.requests())
        if (r.method == "POST") {
            EXPECT_EQ(r.header("Content-Type"), "application/json");
        }

    EXPECT_EQ(carimbo("FV_DTSIC_CLIENTE"), "2026-06-02 00:00:00");
    EXPECT_EQ(carimbo("FV_DTSIC_PRODUTO"), "2026-06-02 00:00:00");
    EXPECT_EQ(linhasDaTela("Aguarde enviando até... "),
              QStringList({"Aguarde enviando até... 2 clientes", "Aguarde enviando até... 3 produtos",
                           "Aguarde enviando até... 2 preços"}));
    EXPECT_TRUE(tela.last() == "Finalizou envio - Posição codigo 2097 **");
    EXPECT_TRUE(tela.first().endsWith(" ** Envia - Posição codigo 2743 **"));
    EXPECT_EQ(painel.maximos[PainelExportacao::Barra::Clientes], 2);
    EXPECT_EQ(painel.passos[PainelExportacao::Barra::Precos], 2);
    EXPECT_EQ(painel.limpezas, 1);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();

    // Nothing changed since: nothing is sent and the stamps stay.
    fake.clearRequests();
    dm->Verif_TabAuxiliar("DT_ULTVEXA_CLI", "", "2026-06-02 00:00:00", "ADICIONAR");
    ASSERT_TRUE(exporta());
    EXPECT_TRUE(corpos(clientes45).isEmpty());
    EXPECT_TRUE(corpos(produtos).isEmpty());
    EXPECT_EQ(carimbo("FV_DTSIC_CLIENTE"), "2026-06-02 00:00:00");
}

struct LoteCase {
    int quantos;
    QList<int> porLote;
};

class LotesDeClientes : public ExportacaoTest, public ::testing::WithParamInterface<LoteCase> {};

TEST_P(LotesDeClientes, TwoHundredPerBatchInCodeOrderWithTheRunningCount)
{
    clientesEmMassa(GetParam().quantos);
    ASSERT_TRUE(exporta(OpcoesExportacao{true, false}));
    const QStringList lotes = corpos(clientes45);
    ASSERT_EQ(lotes.size(), GetParam().porLote.size());
    QStringList esperadas;
    int proximo = 1000;
    int enviados = 0;
    for (qsizetype i = 0; i < lotes.size(); ++i) {
        const QList<int> codigosDoLote = codigos(lotes[i], "codigo_cliente");
        ASSERT_EQ(codigosDoLote.size(), GetParam().porLote[i]);
        for (int codigo : codigosDoLote)
            EXPECT_EQ(codigo, proximo++);
        enviados += GetParam().porLote[i];
        esperadas << QStringLiteral("Aguarde enviando até... %1 clientes").arg(enviados);
    }
    EXPECT_EQ(linhasDaTela("Aguarde enviando até... "), esperadas);
}

INSTANTIATE_TEST_SUITE_P(Tamanhos, LotesDeClientes,
                         ::testing::Values(LoteCase{1, {1}}, LoteCase{200, {200}}, LoteCase{201, {200, 1}},
                                           LoteCase{450, {200, 200, 50}}));

class LotesDeProdutos : public ExportacaoTest, public ::testing::WithParamInterface<LoteCase> {};

TEST_P(LotesDeProdutos, OneHundredPerBatchAndTheTotalOnEveryLine)
{
    produtosEmMassa(GetParam().quantos);
    ASSERT_TRUE(exporta(OpcoesExportacao{false, true}));
    QList<int> esperados;
    for (int i = 0; i < GetParam().quantos; ++i)
        esperados << 1000 + i;
    for (const QByteArray& path : {produtos, precos}) {
        const QStringList lotes = corpos(path);
        ASSERT_EQ(lotes.size(), GetParam().porLote.size()) << path.constData();
        QList<int> enviados;
        for (qsizetype i = 0; i < lotes.size(); ++i) {
            const QList<int> codigosDoLote = codigos(lotes[i], "codigo_produto");
            ASSERT_EQ(codigosDoLote.size(), GetParam().porLote[i]);
            enviados << codigosDoLote;
        }
        // The products go in code order; the prices' query has no order, so
        // they come as the table keeps its rows: each product once.
        if (path == precos)
            std::sort(enviados.begin(), enviados.end());
        EXPECT_EQ(enviados, esperados) << path.constData();
    }
    const QString total = QString::number(GetParam().quantos);
    QStringList esperadas;
    for (qsizetype i = 0; i < GetParam().porLote.size(); ++i)
        esperadas << "Aguarde enviando até... " + total + " produtos";
    for (qsizetype i = 0; i < GetParam().porLote.size(); ++i)
        esperadas << "Aguarde enviando até... " + total + " preços";
    EXPECT_EQ(linhasDaTela("Aguarde enviando até... "), esperadas);
    EXPECT_EQ(carimbo("FV_DTSIC_PRODUTO"), "2026-06-02 00:00:00");
}

INSTANTIATE_TEST_SUITE_P(Tamanhos, LotesDeProdutos,
                         ::testing::Values(LoteCase{1, {1}}, LoteCase{100, {100}}, LoteCase{101, {100, 1}},
                                           LoteCase{250, {100, 100, 50}}));

struct FalhaCase {
    const char* name;
    QByteArray path;     // the endpoint that fails once
    FakeReply reply;
    const char* carimbo;  // the stamp it holds
};

class FalhaSeguraOCarimbo : public ExportacaoTest, public ::testing::WithParamInterface<FalhaCase> {};

TEST_P(FalhaSeguraOCarimbo, TheStampStaysAndTheNextRunSendsTheSameAgain)
{
    insere(QList<Cliente>{{501, 1, "ANA"}, {502, 1, "BIA"}});
    insere(QList<Produto>{{601, "CAFE"}, {602, "CHA", "SIM"}});
    fake.answerOnce(GetParam().path, GetParam().reply);

    ASSERT_TRUE(exporta());
    const QList<FakeRequest> primeira = fake.requests();
    EXPECT_EQ(carimbo(GetParam().carimbo), "2026-06-01 00:00:00");
    const QString outro = QString(GetParam().carimbo) == "FV_DTSIC_CLIENTE" ? "FV_DTSIC_PRODUTO" : "FV_DTSIC_CLIENTE";
    EXPECT_EQ(carimbo(outro), "2026-06-02 00:00:00");
    EXPECT_FALSE(tela.filter("Except: ").isEmpty() && tela.filter("não confirmada").isEmpty()) << tela.join('\n').toStdString();
    EXPECT_FALSE(tela.filter("a data de atualização foi mantida").isEmpty());

    fake.clearRequests();
    ASSERT_TRUE(exporta());
    EXPECT_EQ(carimbo(GetParam().carimbo), "2026-06-02 00:00:00");
    const QList<FakeRequest> segunda = fake.requestsTo(GetParam().path);
    QList<FakeRequest> falhados;
    for (const FakeRequest& r : primeira)
        if (r.path == GetParam().path)
            falhados << r;
    ASSERT_EQ(segunda.size(), falhados.size());
    for (qsizetype i = 0; i < segunda.size(); ++i) {
        EXPECT_EQ(segunda[i].body, falhados[i].body);
        EXPECT_EQ(segunda[i].query, falhados[i].query);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Falhas, FalhaSeguraOCarimbo,
    ::testing::Values(FalhaCase{"CustomersRefused", clientes45, FakeReply::json(R"({"erro":"cnpj"})", 422), "FV_DTSIC_CLIENTE"},
                      FalhaCase{"CustomersServerError", clientes45, FakeReply{500, "erro", "text/plain"}, "FV_DTSIC_CLIENTE"},
                      FalhaCase{"CustomersDropped", clientes45, FakeReply::dropped(), "FV_DTSIC_CLIENTE"},
                      FalhaCase{"ProductsRefused", produtos, FakeReply::json("{}", 400), "FV_DTSIC_PRODUTO"},
                      FalhaCase{"ProductsServerError", produtos, FakeReply{500, "erro", "text/plain"}, "FV_DTSIC_PRODUTO"},
                      FalhaCase{"ProductsDropped", produtos, FakeReply::dropped(), "FV_DTSIC_PRODUTO"},
                      FalhaCase{"PricesServerError", precos, FakeReply{500, "erro", "text/plain"}, "FV_DTSIC_PRODUTO"},
                      FalhaCase{"DeactivationFailed", desativacao, FakeReply{500, "erro", "text/plain"}, "FV_DTSIC_PRODUTO"},
                      FalhaCase{"DeactivationDropped", desativacao, FakeReply::dropped(), "FV_DTSIC_PRODUTO"},
                      // answered 200, but with an error or a PHP error page: not taken
                      FalhaCase{"CustomersErrorIn200", clientes45, FakeReply::json(R"({"erro":"token expirado"})"), "FV_DTSIC_CLIENTE"},
                      FalhaCase{"ProductsErrorPageIn200", produtos, FakeReply{200, "<b>Fatal error</b>", "text/html"}, "FV_DTSIC_PRODUTO"},
                      FalhaCase{"DeactivationErrorIn200", desativacao, FakeReply::json(R"([{"erro":"produto bloqueado"}])"),
                                "FV_DTSIC_PRODUTO"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportacaoTest, OneFailedBatchOfSeveralHoldsTheStampButTheOthersAreSent)
{
    clientesEmMassa(450);
    fake.answerOnce(clientes45, FakeReply::json("{}"));
    fake.answerOnce(clientes45, FakeReply{500, "erro", "text/plain"});
    ASSERT_TRUE(exporta(OpcoesExportacao{true, false}));
    EXPECT_EQ(corpos(clientes45).size(), 3);
    EXPECT_EQ(carimbo("FV_DTSIC_CLIENTE"), "2026-06-01 00:00:00");
}

TEST_F(ExportacaoTest, WithoutAPriceTableThePricesAreSkippedAndHoldTheProductStamp)
{
    insere(QList<Produto>{{601, "CAFE"}});
    fake.answer(tabelaPreco, FakeReply::json(R"([{"id":0}])"));

    ASSERT_TRUE(exporta(OpcoesExportacao{false, true}));

    EXPECT_EQ(corpos(produtos).size(), 1);
    EXPECT_TRUE(corpos(precos).isEmpty());
    EXPECT_EQ(carimbo("FV_DTSIC_PRODUTO"), "2026-06-01 00:00:00");
    EXPECT_EQ(dialogs.shown, QStringList({"message: Empresa não encontrada no servidor."}));
    EXPECT_TRUE(tela.contains("Preços não enviados: a tabela de preço da empresa não foi encontrada no servidor."));
    EXPECT_TRUE(logFile().contains("Preços não enviados"));

    // Found on the next run (the "not found" was not kept): everything goes.
    fake.clearRequests();
    fake.answer(tabelaPreco, FakeReply::json(R"([{"id":"7"}])"));
    ASSERT_TRUE(exporta(OpcoesExportacao{false, true}));
    EXPECT_EQ(corpos(precos), QStringList({R"([{"codigo_produto":"601","id_tipo_pv":7,"valor_nominal":10.00,"desc_valor":0.00}])"}));
    EXPECT_EQ(carimbo("FV_DTSIC_PRODUTO"), "2026-06-02 00:00:00");
}

TEST_F(ExportacaoTest, APriceErrorIsReportedHoldsTheStampAndTheDeactivationsStillGo)
{
    insere(QList<Produto>{{601, "CAFE"}, {602, "CHA", "SIM"}});
    // A database without the sales-force discount: the price export fails.
    dm->executa("alter table PRODUTO drop DESC_FORCA_VENDA");

    ASSERT_TRUE(exporta(OpcoesExportacao{false, true}));

    EXPECT_EQ(corpos(produtos).size(), 1);
    EXPECT_TRUE(corpos(precos).isEmpty());
    EXPECT_EQ(fake.requestsTo(desativacao).size(), 1);
    const QStringList erro = tela.filter(QRegularExpression("^Enviando Preço... .*DESC_FORCA_VENDA"));
    EXPECT_EQ(erro.size(), 1) << tela.join('\n').toStdString();
    EXPECT_TRUE(logFile().contains("Enviando Preço... "));
    EXPECT_EQ(carimbo("FV_DTSIC_PRODUTO"), "2026-06-01 00:00:00");
}

TEST_F(ExportacaoTest, ASalespersonWithoutIdIsReportedAndHoldsTheCustomerStamp)
{
    dm->executa("update FUNCION set ID_SERVER_FV = NULL where CODIGO = 3");
    fake.answer(idVendedor, FakeReply::json("[]"));
    insere(QList<Cliente>{{501, 1, "ANA"}, {502, 2, "BIA"}, {503, 2, "CAIO"}});

    ASSERT_TRUE(exporta(OpcoesExportacao{true, false}));

    EXPECT_EQ(codigos(corpos(clientes45).value(0), "codigo_cliente"), QList<int>({501}));
    EXPECT_TRUE(corpos(clientes46).isEmpty());
    EXPECT_TRUE(tela.contains("Vendedor 3 sem id no servidor: 2 cliente(s) não enviado(s).")) << tela.join('\n').toStdString();
    EXPECT_EQ(carimbo("FV_DTSIC_CLIENTE"), "2026-06-01 00:00:00");

    // Known to the service by the next run: its customers go and the stamp moves.
    fake.clearRequests();
    fake.answer(idVendedor, FakeReply::json(R"([{"id":"46"}])"));
    ASSERT_TRUE(exporta(OpcoesExportacao{true, false}));
    EXPECT_EQ(codigos(corpos(clientes46).value(0), "codigo_cliente"), QList<int>({502, 503}));
    EXPECT_EQ(carimbo("FV_DTSIC_CLIENTE"), "2026-06-02 00:00:00");
}

TEST_F(ExportacaoTest, ASalespersonWithoutIdAndWithoutChangesHoldsNothing)
{
    dm->executa("update FUNCION set ID_SERVER_FV = NULL where CODIGO = 3");
    fake.answer(idVendedor, FakeReply::json("[]"));
    insere(QList<Cliente>{{501, 1, "ANA"}});
    ASSERT_TRUE(exporta(OpcoesExportacao{true, false}));
    EXPECT_TRUE(tela.filter("sem id no servidor").isEmpty());
    EXPECT_EQ(carimbo("FV_DTSIC_CLIENTE"), "2026-06-02 00:00:00");
}

TEST_F(ExportacaoTest, WithoutInternetTheRunSaysSoAndMovesNothing)
{
    insere(QList<Cliente>{{501, 1, "ANA"}});
    insere(QList<Produto>{{601, "CAFE"}});
    semInternet();
    EXPECT_FALSE(exporta(OpcoesExportacao{true, true, false, true}));
    EXPECT_TRUE(fake.requests().isEmpty());
    EXPECT_TRUE(tela.contains("Sem conexão com a Internet: nada foi enviado."));
    EXPECT_EQ(carimbo("FV_DTSIC_CLIENTE"), "2026-06-01 00:00:00");
    EXPECT_EQ(carimbo("FV_DTSIC_PRODUTO"), "2026-06-01 00:00:00");
    EXPECT_EQ(valor("select count(*) from CLIENTES where DATAALT = '2026-06-01 10:00:00'"), "1");
}

TEST_F(ExportacaoTest, WithoutACompanyIdTheRunStopsAfterTheLookUp)
{
    dm->executa("update EMPRESA set FV_IDEMPRESA = NULL");
    sessao.idEmpresa.clear();
    fake.answer("/api/empresacnpj/12.345.678/0001-95", FakeReply::json(R"({"id":null})"));
    insere(QList<Cliente>{{501, 1, "ANA"}});
    EXPECT_FALSE(exporta());
    EXPECT_EQ(fake.requests().size(), 1);
    EXPECT_EQ(carimbo("FV_DTSIC_CLIENTE"), "2026-06-01 00:00:00");
}

struct LimiteCase {
    const char* name;
    OpcoesExportacao opcoes;
    QByteArray path;
    QList<int> codigos;
};

class CarimboNoLimite : public ExportacaoTest, public ::testing::WithParamInterface<LimiteCase> {};

// A customer changed exactly at the stamp is sent again; a product only when
// the stamp is at 00:00, where a change stamped with its date alone falls.
TEST_P(CarimboNoLimite, CustomersFromTheStampOnProductsAfterIt)
{
    insere(QList<Cliente>{{501, 1, "ANA", "2026-06-01 00:00:00"}, {502, 1, "BIA", "2026-05-31 23:59:59"}});
    insere(QList<Produto>{{601, "CAFE", "NAO", "10", "2026-06-01 00:00:00"}, {602, "CHA", "NAO", "10", "2026-06-01 00:00:01"}});
    ASSERT_TRUE(exporta(GetParam().opcoes));
    const QString chave = GetParam().path == clientes45 ? "codigo_cliente" : "codigo_produto";
    EXPECT_EQ(codigos(corpos(GetParam().path).value(0), chave), GetParam().codigos);
}

INSTANTIATE_TEST_SUITE_P(Carimbos, CarimboNoLimite,
                         ::testing::Values(LimiteCase{"Customers", {true, false}, clientes45, {501}},
                                           LimiteCase{"Products", {false, true}, produtos, {601, 602}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A repair of catalogfix stamps its rows with the date alone and leaves
// VEXA's stamp of its latest change as it was: after an export at 08:00 the
// repaired product, its stock and its price still go, on the next export
// (stamps equal) and on the one after VEXA's own change of 15:00.
TEST_F(ExportacaoTest, ARepairStampedWithTheDateAloneIsExportedAfterAnExportOfTheSameDay)
{
    carimbos("2026-06-02 08:00:00", "2026-06-02 08:00:00");
    insere(QList<Produto>{{601, "CAFE", "NAO", "10", "2026-06-02 07:00:00"}, {602, "CHA", "NAO", "10", "2026-06-01 10:00:00"}});
    insere(QList<Cliente>{{501, 1, "ANA", "2026-06-01 10:00:00"}});
    dm->executa("update PRODUTO set EST1 = 77, DATAATUALIZACAO = '2026-06-02' where CODIGO = 602");
    dm->executa("update CLIENTES set NOME = 'ANA MARIA', DATAALT = '2026-06-02' where CODIGO = 501");

    ASSERT_TRUE(exporta());
    EXPECT_EQ(codigos(corpos(produtos).value(0), "codigo_produto"), QList<int>({602}));
    EXPECT_TRUE(corpos(produtos).value(0).contains("\"estoque\":\"77\"")) << corpos(produtos).value(0).toStdString();
    EXPECT_EQ(codigos(corpos(precos).value(0), "codigo_produto"), QList<int>({602}));
    EXPECT_EQ(codigos(corpos(clientes45).value(0), "codigo_cliente"), QList<int>({501}));
    EXPECT_TRUE(corpos(clientes45).value(0).contains("ANA MARIA"));

    fake.clearRequests();
    dm->executa("update PRODUTO set DATAATUALIZACAO = '2026-06-02 15:00:00' where CODIGO = 601");
    dm->Verif_TabAuxiliar("DT_ULTVEXA_PROD", "", "2026-06-02 15:00:00", "ADICIONAR");
    ASSERT_TRUE(exporta());
    EXPECT_EQ(codigos(corpos(produtos).value(0), "codigo_produto"), QList<int>({601, 602}));
    EXPECT_EQ(carimbo("FV_DTSIC_PRODUTO"), "2026-06-02 15:00:00");

    // a product neither VEXA nor a repair changed since: nothing goes
    fake.clearRequests();
    dm->executa("update PRODUTO set DATAATUALIZACAO = '2026-06-01 10:00:00' where CODIGO = 602");
    ASSERT_TRUE(exporta());
    EXPECT_TRUE(corpos(produtos).isEmpty());
}

// VEXA's stamp of its latest change comes from a station whose clock runs a
// day ahead: the export keeps the server's clock less the margin instead,
// so the customers and products changed after it (a repair stamped with
// today's date) go on the next export.
TEST_F(ExportacaoTest, AVexaStampAheadOfTheServerIsNotKept)
{
    const QDate hoje = QDate::currentDate();
    const QString amanha = hoje.addDays(1).toString("yyyy-MM-dd") + " 15:00:00";
    carimbos(hoje.addDays(-1).toString("yyyy-MM-dd") + " 08:00:00", amanha);
    insere(QList<Produto>{{601, "CAFE", "NAO", "10", amanha}, {602, "CHA", "NAO", "10", "2026-01-01 10:00:00"}});
    insere(QList<Cliente>{{501, 1, "ANA", amanha}, {502, 1, "BIA", "2026-01-01 10:00:00"}});

    ASSERT_TRUE(exporta());
    const QString limite = QDateTime::currentDateTime().addSecs(-kMargemCarimboSegundos).toString("yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(codigos(corpos(produtos).value(0), "codigo_produto"), QList<int>({601}));
    EXPECT_EQ(codigos(corpos(clientes45).value(0), "codigo_cliente"), QList<int>({501}));
    for (const char* titulo : {"FV_DTSIC_PRODUTO", "FV_DTSIC_CLIENTE"})
        EXPECT_LE(carimbo(titulo), limite) << titulo;

    fake.clearRequests();
    dm->executa("update PRODUTO set EST1 = 77, DATAATUALIZACAO = current_date where CODIGO = 602");
    dm->executa("update CLIENTES set NOME = 'BIA LIMA', DATAALT = current_date where CODIGO = 502");
    ASSERT_TRUE(exporta());
    EXPECT_TRUE(codigos(corpos(produtos).value(0), "codigo_produto").contains(602)) << corpos(produtos).value(0).toStdString();
    EXPECT_TRUE(codigos(corpos(clientes45).value(0), "codigo_cliente").contains(502)) << corpos(clientes45).value(0).toStdString();
}

// A product without a sale price goes with its stock, but no price is sent
// for it (the service keeps the one it has): it is named on the screen and
// the stamp moves.
TEST_F(ExportacaoTest, AProductWithoutAPriceSendsNoPrice)
{
    insere(QList<Produto>{{601, "CAFE"}, {602, "CHA"}});
    dm->executa("update PRODUTO set PVENDA = NULL where CODIGO = 602");

    ASSERT_TRUE(exporta(OpcoesExportacao{false, true}));
    EXPECT_EQ(codigos(corpos(produtos).value(0), "codigo_produto"), QList<int>({601, 602}));
    EXPECT_EQ(codigos(corpos(precos).value(0), "codigo_produto"), QList<int>({601}));
    EXPECT_EQ(tela.filter(QString::fromUtf8("Produto 602 sem preço de venda: o preço não foi enviado.")).size(), 1)
        << tela.join('\n').toStdString();
    EXPECT_EQ(carimbo("FV_DTSIC_PRODUTO"), "2026-06-02 00:00:00");
}

TEST_F(ExportacaoTest, FirstExportStartsFromTheDefaultDateAndSeedsVexasStamp)
{
    dm->executa("delete from TAB_AUXILIAR where TITULO = 'FV_DTSIC_CLIENTE'");
    insere(QList<Cliente>{{501, 1, "ANA", "2023-12-01 18:09:54"}, {502, 1, "BIA", "2023-12-01 18:09:53"}});
    // the server's clock less the margin for changes still uncommitted
    const QString antes =
        QDateTime::currentDateTime().addSecs(-kMargemCarimboSegundos - 1).toString("yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(exporta(OpcoesExportacao{true, false}));
    EXPECT_EQ(codigos(corpos(clientes45).value(0), "codigo_cliente"), QList<int>({501}));
    EXPECT_GE(carimbo("FV_DTSIC_CLIENTE"), antes);
    EXPECT_EQ(carimbo("DT_ULTVEXA_CLI"), "01.01.1001 01:00:00");

    // While VEXA leaves its stamp at the seed, the next export copies the
    // seed and every later one sends all customers.
    fake.clearRequests();
    ASSERT_TRUE(exporta(OpcoesExportacao{true, false}));
    EXPECT_TRUE(corpos(clientes45).isEmpty());  // nothing changed since the first one
    EXPECT_EQ(carimbo("FV_DTSIC_CLIENTE"), "01.01.1001 01:00:00");
    fake.clearRequests();
    ASSERT_TRUE(exporta(OpcoesExportacao{true, false}));
    EXPECT_EQ(codigos(corpos(clientes45).value(0), "codigo_cliente"), QList<int>({501, 502}));
}

TEST_F(ExportacaoTest, TodosSendsEverythingEvenWhenNothingChanged)
{
    carimbos("2026-06-02 00:00:00", "2026-06-02 00:00:00");
    insere(QList<Cliente>{{501, 1, "ANA", "2020-01-01 00:00:00"}});
    insere(QList<Produto>{{601, "CAFE", "NAO", "10", "2020-01-01 00:00:00"}, {602, "CHA", "SIM", "10", "2020-01-01 00:00:00"}});

    ASSERT_TRUE(exporta());
    EXPECT_TRUE(corpos(clientes45).isEmpty());
    EXPECT_TRUE(corpos(produtos).isEmpty());

    ASSERT_TRUE(exporta(OpcoesExportacao{true, true, true}));
    EXPECT_EQ(codigos(corpos(clientes45).value(0), "codigo_cliente"), QList<int>({501}));
    EXPECT_EQ(codigos(corpos(produtos).value(0), "codigo_produto"), QList<int>({601}));
    EXPECT_EQ(codigos(corpos(precos).value(0), "codigo_produto"), QList<int>({601}));
}

TEST_F(ExportacaoTest, FirstSynchronisationRestampsAndSendsEveryProduct)
{
    insere(QList<Produto>{{601, "CAFE", "NAO", "10", "2020-01-01 00:00:00"}, {602, "CHA", "SIM", "10", "2020-01-01 00:00:00"}});
    ASSERT_TRUE(exporta(OpcoesExportacao{false, true, true, true}));
    EXPECT_EQ(codigos(corpos(produtos).value(0), "codigo_produto"), QList<int>({601, 602}));
    // The reset marked every product as changed now, so the deactivation goes too.
    EXPECT_EQ(fake.requestsTo(desativacao).size(), 1);
    EXPECT_EQ(valor("select count(*) from PRODUTO where DATAATUALIZACAO < '2026-01-01'"), "0");
}

TEST(TextosDaExportacao, TiraAcentosKeepsTheLength)
{
    EXPECT_EQ(TiraAcentos("Ação #1 $ / \\ * % \" àâãáêéíôõóûúüç ÀÂÃÁÊÉÍÔÕÓÛÚÜÇ ñ"),
              "Acao _1 _           aaaaeeiooouuuc AAAAEEIOOOUUUC ñ");
    EXPECT_EQ(SoLetras("AB-12 c/Ção"), "ABco");
    EXPECT_EQ(TextoJson(QString("a\"b\\c/d") + QChar(1) + "\té"), "\"a\\\"b\\\\c/d\\u0001\\té\"");
}

struct ValorCase {
    QVariant valor;
    const char* duasCasas;
    const char* curto;
};

class ValoresDaExportacao : public ::testing::TestWithParam<ValorCase> {};

TEST_P(ValoresDaExportacao, AmountsWithTwoDecimalsStockInItsShortestForm)
{
    EXPECT_EQ(DuasCasas(GetParam().valor), GetParam().duasCasas);
    EXPECT_EQ(DecimalCurto(GetParam().valor), GetParam().curto);
}

INSTANTIATE_TEST_SUITE_P(Valores, ValoresDaExportacao,
                         ::testing::Values(ValorCase{QString("34.5000"), "34.50", "34.5"}, ValorCase{QString("0.0000"), "0.00", "0"},
                                           ValorCase{QString("1234.0050"), "1234.01", "1234.005"},
                                           ValorCase{QString("-0.0050"), "-0.01", "-0.005"},
                                           ValorCase{QString("12,5"), "12.50", "12.5"}, ValorCase{QVariant(), "0.00", ""},
                                           ValorCase{QString("1000000.0000"), "1000000.00", "1000000"}));

}  // namespace

namespace {

// The demo installation as it is, on its first export: VEXA has stamped its
// latest changes, the service knows the company's CNPJ and both salespeople.
class ExportacaoDemoTest : public SalesdeskTest {
protected:
    QList<int> codigosDoBanco(const QString& sql)
    {
        QList<int> lista;
        for (const firebird::Row& r : dm->executa(sql))
            lista << r.value(0).toInt();
        return lista;
    }

    static QList<int> codigosEnviados(const QList<FakeRequest>& pedidos, const QString& chave)
    {
        QList<int> lista;
        for (const FakeRequest& r : pedidos) {
            const QString corpo = QString::fromUtf8(r.body);
            EXPECT_FALSE(FormataJson(corpo).isEmpty()) << corpo.toStdString();
            const QString marca = '"' + chave + "\":\"";
            for (qsizetype i = corpo.indexOf(marca); i >= 0; i = corpo.indexOf(marca, i + 1))
                lista << corpo.mid(i + marca.size(), corpo.indexOf('"', i + marca.size()) - i - marca.size()).toInt();
        }
        return lista;
    }
};

TEST_F(ExportacaoDemoTest, TheDemoInstallationsFirstExportSendsEverythingChangedSinceTheDefaultDate)
{
    dm->Verif_TabAuxiliar("DT_ULTVEXA_CLI", "ULTIMA ATUALIZAÇÃO DO CLIENTE NO VEXA", "2026-03-01 08:00:00", "ADICIONAR");
    dm->Verif_TabAuxiliar("DT_ULTVEXA_PROD", "ULTIMA ATUALIZAÇÃO DO PRODUTO NO VEXA", "2026-03-01 08:00:00", "ADICIONAR");
    fake.answer("/api/empresacnpj/12.345.678/0001-95", FakeReply::json(R"({"id":12})"));
    fake.answer(tabelaPreco, FakeReply::json(R"([{"id":"3"}])"));
    fake.answerOnce(idVendedor, FakeReply::json(R"([{"id":"45"}])"));
    fake.answerOnce(idVendedor, FakeReply::json(R"([{"id":"46"}])"));
    for (const QByteArray& path : {clientes45, clientes46, produtos, precos})
        fake.answer(path, FakeReply::json(R"({"status":"ok"})"));
    fake.answer(desativacao, FakeReply::json("[]"));
    // the server's clock less the margin for changes still uncommitted
    const QString antes =
        QDateTime::currentDateTime().addSecs(-kMargemCarimboSegundos - 1).toString("yyyy-MM-dd HH:mm:ss");

    ContextoFV c = contexto();
    SemPainel painel;
    ASSERT_TRUE(ExportaServidor(c, OpcoesExportacao{}, painel));

    EXPECT_EQ(sessao.idEmpresa, "12");
    EXPECT_EQ(valor("select list(CODIGO || '=' || ID_SERVER_FV, ' ') from FUNCION where ID_SERVER_FV is not null"),
              "2=45 3=46");
    const QString desde = "where DATAATUALIZACAO > '2023-12-01 18:09:54' ";
    EXPECT_EQ(codigosEnviados(fake.requestsTo(clientes45), "codigo_cliente"),
              codigosDoBanco("select c.CODIGO from CLIENTES c join LOCAL l on l.CODIGO = c.CODLOCAL join SERTOR s on "
                             "s.CODIGO = l.CODSETOR where s.CODFUNC = 2 order by c.CODIGO"));
    EXPECT_EQ(codigosEnviados(fake.requestsTo(clientes46), "codigo_cliente"),
              codigosDoBanco("select c.CODIGO from CLIENTES c join LOCAL l on l.CODIGO = c.CODLOCAL join SERTOR s on "
                             "s.CODIGO = l.CODSETOR where s.CODFUNC = 3 order by c.CODIGO"));
    EXPECT_EQ(codigosEnviados(fake.requestsTo(produtos), "codigo_produto"),
              codigosDoBanco("select CODIGO from PRODUTO " + desde + "order by CODIGO"));
    EXPECT_EQ(codigosEnviados(fake.requestsTo(precos), "codigo_produto"),
              codigosDoBanco("select CODIGO from PRODUTO " + desde +
                             "and (DESATIVA = '' or DESATIVA is null or DESATIVA = 'NAO') order by CODIGO"));
    EXPECT_EQ(fake.requestsTo(desativacao).size(),
              codigosDoBanco("select CODIGO from PRODUTO " + desde + "and DESATIVA = 'SIM'").size());
    EXPECT_GE(valor("select VAL_RETORNO from TAB_AUXILIAR where TITULO = 'FV_DTSIC_CLIENTE'"), antes);
    EXPECT_GE(valor("select VAL_RETORNO from TAB_AUXILIAR where TITULO = 'FV_DTSIC_PRODUTO'"), antes);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();
    EXPECT_TRUE(tela.filter("Except").isEmpty()) << tela.join('\n').toStdString();
}

}  // namespace

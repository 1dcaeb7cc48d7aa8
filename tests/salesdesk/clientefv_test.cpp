#include "salesdesktest.h"

using namespace salesdesk;

namespace {

using ClienteFVTest = SalesdeskTest;

TEST_F(ClienteFVTest, PostCarriesTheJsonAndTheTokenAndKeepsTheReplyAsSent)
{
    fake.answer("/api/clientes", FakeReply::json(R"({"status":"ok","total":10.50,"ids":[3,1]})"));
    sessao.habilitarLog = true;
    const QString json = R"([{"nome":"José","limite":"100.00"}])";

    cliente->enviaAPI(cliente->enderecoREST("/api/clientes?datasinc=2024-01-02 10:00:00"), json, "POST");

    ASSERT_EQ(fake.requests().size(), 1);
    const FakeRequest sent = fake.requests().first();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/api/clientes");
    EXPECT_EQ(sent.query, "datasinc=2024-01-02%2010:00:00");
    EXPECT_EQ(sent.header("Authorization"), "Bearer " + token.toUtf8());
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_EQ(sent.header("Accept"), "application/json, text/plain; q=0.9, text/html;q=0.8,");
    EXPECT_EQ(sent.header("Accept-Charset"), "UTF-8,*;q=0.8");
    EXPECT_EQ(sent.body, json.toUtf8());

    EXPECT_EQ(sessao.bufferResposta,
              QStringList({"{", "  \"status\":\"ok\",", "  \"total\":10.50,", "  \"ids\":", "  [", "    3,", "    1",
                           "  ]", "}"}));
    EXPECT_EQ(cliente->ultimaTroca().conteudo, R"({"status":"ok","total":10.50,"ids":[3,1]})");
    ASSERT_EQ(tela.size(), 2);
    EXPECT_EQ(tela[0], "Sincronizando com servidor remoto, aguarde...");
    EXPECT_TRUE(tela[1].endsWith(" - EnviaAPI"));
    const QString log = logFile();
    EXPECT_TRUE(log.contains(" :  ** Posição codigo 1468 **\r\n")) << log.toStdString();
    EXPECT_TRUE(log.contains(" - EnviaAPI\r\n"));
    EXPECT_FALSE(log.contains(token));
}

TEST_F(ClienteFVTest, GetSendsNoBody)
{
    fake.answer("/api/pedidos", FakeReply::json("[]"));
    cliente->enviaAPI(cliente->enderecoREST("/api/pedidos"), R"({"ignorado":1})", "GET");
    ASSERT_EQ(fake.requests().size(), 1);
    EXPECT_EQ(fake.requests().first().method, "GET");
    EXPECT_TRUE(fake.requests().first().body.isEmpty());
    EXPECT_EQ(sessao.bufferResposta, QStringList({"[", "]"}));
}

TEST_F(ClienteFVTest, FailedRequestLeavesNoReplyAndClearsTheRunFlag)
{
    fake.answer("/api/ok", FakeReply::json(R"({"id":1})"));
    fake.answer("/api/falha", FakeReply{500, "<html>Internal Server Error</html>", "text/html"});
    cliente->enviaAPI(cliente->enderecoREST("/api/ok"), "{}", "POST");
    ASSERT_FALSE(sessao.bufferResposta.isEmpty());
    sessao.executando = true;
    tela.clear();

    cliente->enviaAPI(cliente->enderecoREST("/api/falha"), "{}", "POST");

    EXPECT_TRUE(sessao.bufferResposta.isEmpty());
    EXPECT_TRUE(cliente->ultimaTroca().conteudo.isEmpty());
    EXPECT_FALSE(sessao.executando);
    ASSERT_EQ(tela.size(), 3);
    EXPECT_TRUE(tela[1].startsWith(" Except: ")) << tela[1].toStdString();
    EXPECT_TRUE(tela[1].contains("500"));
    EXPECT_TRUE(logFile().contains(" : " + tela[1].toLatin1()));  // errors are logged without the box ticked
}

TEST_F(ClienteFVTest, ServiceDownAndNonJsonRepliesGiveAnEmptyBuffer)
{
    semInternet();
    ClienteFV down(sessao, ConfigFV{cliente->config().verificaConexao, "", token, ""});
    down.enviaAPI(down.enderecoREST("/api/x"), "{}", "POST");
    EXPECT_TRUE(sessao.bufferResposta.isEmpty());
    EXPECT_TRUE(tela.filter(" Except: ").size() == 1);

    fake.answer("/texto", FakeReply{200, "ok, recebido", "text/plain"});
    cliente->enviaAPI(fake.baseUrl() + "/texto", "", "GET");
    EXPECT_TRUE(sessao.bufferResposta.isEmpty());
    EXPECT_EQ(cliente->ultimaTroca().conteudo, "ok, recebido");
}

TEST_F(ClienteFVTest, TestMemosAreFedOnlyOutsideAutomaticRuns)
{
    fake.answer("/api/x", FakeReply::json("[1]"));
    QList<TrocaAPI> trocas;
    cliente->aoTrocar = [&](const TrocaAPI& t) { trocas << t; };

    cliente->enviaAPI(cliente->enderecoREST("/api/x"), "[]", "POST");
    sessao.automatico = true;
    cliente->enviaAPI(cliente->enderecoREST("/api/x"), "[]", "POST");

    ASSERT_EQ(trocas.size(), 1);
    EXPECT_EQ(trocas[0].status, 200);
    EXPECT_EQ(trocas[0].json, "[]");
    EXPECT_EQ(trocas[0].formatado, "[\r\n  1\r\n]");
    EXPECT_FALSE(trocas[0].cabecalhos.contains(token));
}

struct GetCase {
    const char* name;
    FakeReply reply;
    QString body;
    bool errorLine;
};

class GetInforTest : public SalesdeskTest, public ::testing::WithParamInterface<GetCase> {};

TEST_P(GetInforTest, ReturnsTheBodyOnlyForStatus200)
{
    fake.answer("/fvendas/api/s.php", GetParam().reply);
    fake.answer("/fvendas/api/novo.php", FakeReply::json(R"([{"id":"9"}])"));

    const QString body = cliente->GetInfor(cliente->enderecoPHP("s.php", {{"funcao", "f"}}));

    EXPECT_EQ(body, GetParam().body);
    EXPECT_EQ(tela.contains("Erro esta no try do GetInfor "), GetParam().errorLine);
    EXPECT_EQ(logFile().contains("Erro esta no try do GetInfor "), GetParam().errorLine);
    ASSERT_FALSE(fake.requests().isEmpty());
    const FakeRequest sent = fake.requests().first();
    EXPECT_EQ(sent.header("User-Agent"), "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0");
    EXPECT_FALSE(sent.hasHeader("Authorization"));
}

FakeReply slow()
{
    FakeReply r = FakeReply::json(R"({"id":1})");
    r.delayMs = 2500;
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, GetInforTest,
    ::testing::Values(GetCase{"Ok", FakeReply::json(R"([{"id":"3","b":1.10}])"), R"([{"id":"3","b":1.10}])", false},
                      GetCase{"NoContent", FakeReply{204, "", ""}, "", false},
                      GetCase{"NotFound", FakeReply{404, "nada", "text/plain"}, "", true},
                      GetCase{"ServerError", FakeReply{500, "<b>Fatal error</b>", "text/html"}, "", true},
                      GetCase{"Redirect", FakeReply::redirect("/fvendas/api/novo.php"), R"([{"id":"9"}])", false},
                      GetCase{"TooSlow", slow(), "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SalesdeskTest, GetInforWithoutInternetAsksNothingAndSaysNothing)
{
    semInternet();
    EXPECT_FALSE(cliente->TemInternet());
    EXPECT_EQ(cliente->GetInfor(cliente->enderecoPHP("s.php", {})), "");
    EXPECT_TRUE(fake.requests().isEmpty());
    EXPECT_TRUE(tela.isEmpty());
}

// Every request of the service is judged by one check: whether a reply
// came, with a 2xx status, without an "erro", and (for what is read) as a
// list of objects. Empty: taken.
struct RespostaCase {
    const char* name;
    int status;
    const char* statusText;
    const char* contentType;
    const char* body;
    const char* erro;        // the transport's error
    const char* lista;       // FormaResposta::Lista
    const char* confirmacao; // FormaResposta::Confirmacao
};

class FalhaDaRespostaTest : public ::testing::TestWithParam<RespostaCase> {};

TEST_P(FalhaDaRespostaTest, SaysWhatWentWrongOrNothing)
{
    const RespostaCase& k = GetParam();
    TrocaAPI troca;
    troca.status = k.status;
    troca.statusText = QString::fromUtf8(k.statusText);
    troca.contentType = QString::fromUtf8(k.contentType);
    troca.conteudo = QString::fromUtf8(k.body);
    troca.erro = QString::fromUtf8(k.erro);
    EXPECT_EQ(FalhaDaResposta(troca, FormaResposta::Lista), QString::fromUtf8(k.lista));
    EXPECT_EQ(FalhaDaResposta(troca, FormaResposta::Confirmacao), QString::fromUtf8(k.confirmacao));
}

const char* const json = "application/json";
const char* const html = "text/html; charset=UTF-8";

INSTANTIATE_TEST_SUITE_P(
    Respostas, FalhaDaRespostaTest,
    ::testing::Values(
        RespostaCase{"SemResposta", 0, "", "", "", "Timeout was reached", "o serviço não respondeu (Timeout was reached)",
                     "o serviço não respondeu (Timeout was reached)"},
        RespostaCase{"TokenVencido", 401, "Unauthorized", json, R"({"erro":"token expirado"})", "",
                     "o serviço respondeu HTTP 401 Unauthorized: token expirado", "o serviço respondeu HTTP 401 Unauthorized: token expirado"},
        RespostaCase{"NaoEncontrado", 404, "Not Found", "text/plain", "nada", "", "o serviço respondeu HTTP 404 Not Found",
                     "o serviço respondeu HTTP 404 Not Found"},
        RespostaCase{"ErroDoServidorDito", 500, "Internal Server Error", "", "", "Erro HTTP 500 Internal Server Error",
                     "o serviço respondeu HTTP 500 Internal Server Error", "o serviço respondeu HTTP 500 Internal Server Error"},
        RespostaCase{"ErroEm200", 200, "OK", json, R"({"erro":"banco de dados indisponivel"})", "",
                     "o serviço respondeu HTTP 200 OK: banco de dados indisponivel", "o serviço respondeu HTTP 200 OK: banco de dados indisponivel"},
        RespostaCase{"ErroNaListaEm200", 200, "OK", json, R"([{"erro":true}])", "", "o serviço respondeu HTTP 200 OK: erro",
                     "o serviço respondeu HTTP 200 OK: erro"},
        RespostaCase{"ErroVazio", 200, "OK", json, R"([{"erro":null,"id":1}])", "", "", ""},
        RespostaCase{"ErroFalso", 200, "OK", json, R"([{"erro":false,"id":1}])", "", "", ""},
        RespostaCase{"PaginaPhp", 200, "OK", html, "<br />\n<b>Fatal error</b>", "", "o serviço respondeu HTTP 200 OK com uma página, não com dados",
                     "o serviço respondeu HTTP 200 OK com uma página, não com dados"},
        RespostaCase{"PaginaSemTipo", 200, "OK", "", "  <html></html>", "", "o serviço respondeu HTTP 200 OK com uma página, não com dados",
                     "o serviço respondeu HTTP 200 OK com uma página, não com dados"},
        RespostaCase{"Texto", 200, "OK", "text/plain", "ok, recebido", "", "o serviço respondeu HTTP 200 OK com um texto que não é JSON", ""},
        RespostaCase{"Vazia", 200, "OK", json, "", "", "o serviço respondeu HTTP 200 OK sem conteúdo", ""},
        RespostaCase{"SemConteudo", 204, "No Content", "", "", "", "o serviço respondeu HTTP 204 No Content sem conteúdo", ""},
        RespostaCase{"ListaVazia", 200, "OK", json, "[]", "", "", ""},
        RespostaCase{"ListaDeObjetos", 200, "OK", json, R"([{"id":1},{"id":2}])", "", "", ""},
        RespostaCase{"UmObjeto", 200, "OK", json, R"({"id":1})", "", "o serviço respondeu HTTP 200 OK com JSON que não é uma lista", ""},
        RespostaCase{"ListaDeNumeros", 200, "OK", json, "[1]", "", "o serviço respondeu HTTP 200 OK com JSON que não é uma lista", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SalesdeskTest, QueryValuesAreEncoded)
{
    EXPECT_EQ(cliente->enderecoPHP("api_busca_idfunc.php", {{"empresa", "1&x=2"}, {"codusuario", "7 8"}}),
              fake.baseUrl() + "/fvendas/api/api_busca_idfunc.php?empresa=1%26x%3D2&codusuario=7%208");
}

}  // namespace

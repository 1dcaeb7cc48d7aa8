#include "httpclient.h"

#include "httpsfake.h"
#include "testenv.h"

#include <QTcpServer>

#include <gtest/gtest.h>

using namespace platform;

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { installation.setSetting("HTTP", "ArquivoCA", TestCa::instance().caFile); }

    http::Response get(const QString& pathAndQuery, int readTimeoutMs = 5000)
    {
        http::Request request;
        request.url = fake.baseUrl() + pathAndQuery;
        request.readTimeoutMs = readTimeoutMs;
        return http::send(request);
    }

    TestInstallation installation;
    HttpsFake fake;
};

// A port on loopback where nothing listens.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

TEST_F(HttpClientTest, PostCarriesMethodHeadersAndBodyAndReturnsTheReply)
{
    fake.answer("/api/clientes", FakeReply::json(R"({"ok":1})"));
    http::Request request;
    request.method = "POST";
    request.url = fake.baseUrl() + "/api/clientes?x=1";
    request.headers = {{"Authorization", "Bearer 123456789"}, {"Content-Type", "application/json"}};
    request.body = R"([{"nome":"Zé"}])";
    request.userAgent = "Agente/1.0";

    const http::Response response = http::send(request);

    ASSERT_TRUE(response.replied()) << response.error.toStdString();
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.statusText, "OK");
    EXPECT_EQ(response.body, R"({"ok":1})");
    EXPECT_EQ(response.contentType, "application/json; charset=utf-8");
    ASSERT_EQ(fake.requests().size(), 1);
    const FakeRequest sent = fake.requests().first();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/api/clientes");
    EXPECT_EQ(sent.query, "x=1");
    EXPECT_EQ(sent.header("Authorization"), "Bearer 123456789");
    EXPECT_EQ(sent.header("User-Agent"), "Agente/1.0");
    EXPECT_EQ(sent.body, request.body);
    EXPECT_FALSE(sent.hasHeader("Expect"));
}

TEST_F(HttpClientTest, AddressIsEncodedOnceKeepingEscapesAlreadyThere)
{
    fake.answer("/api/a%2Fb", FakeReply::json("{}"));
    get("/api/a%2Fb?data=2024-01-02 10:00:00&nome=a%26b");
    ASSERT_EQ(fake.requests().size(), 1);
    EXPECT_EQ(fake.requests().first().path, "/api/a%2Fb");
    EXPECT_EQ(fake.requests().first().query, "data=2024-01-02%2010:00:00&nome=a%26b");
}

TEST_F(HttpClientTest, RedirectsAreFollowedUnlessSwitchedOff)
{
    fake.answer("/velho", FakeReply::redirect("/novo"));
    fake.answer("/novo", FakeReply::json(R"({"id":5})"));

    const http::Response followed = get("/velho");
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.body, R"({"id":5})");

    http::Request request;
    request.url = fake.baseUrl() + "/velho";
    request.followRedirects = false;
    EXPECT_EQ(http::send(request).status, 302);
}

// A redirected POST reaches the new address with its body: turned into a
// bodiless GET it would be answered there as if it had been delivered. A 303
// means "see the result elsewhere" and is fetched with a GET.
struct RedirectCase {
    int status;
    QByteArray method;  // at the new address
    bool body;          // the body went along
    friend void PrintTo(const RedirectCase& c, std::ostream* os) { *os << c.status; }
};

class HttpRedirectedPost : public HttpClientTest, public ::testing::WithParamInterface<RedirectCase> {};

TEST_P(HttpRedirectedPost, KeepsTheMethodAndBodyExceptOn303)
{
    const RedirectCase c = GetParam();
    FakeReply redirect{c.status, QByteArray(), "text/plain"};
    redirect.headers.append({"Location", fake.baseUrl().toLatin1() + "/novo?x=2"});
    fake.answer("/velho", redirect);
    fake.answer("/novo", FakeReply::json(R"({"ok":1})"));

    http::Request request;
    request.method = "POST";
    request.url = fake.baseUrl() + "/velho?x=1";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = R"([{"model":"7","name":"CAFÉ"}])";
    const http::Response response = http::send(request);

    ASSERT_TRUE(response.replied()) << response.error.toStdString();
    EXPECT_EQ(response.status, 200);
    ASSERT_EQ(fake.requestsTo("/novo").size(), 1);
    const FakeRequest arrived = fake.requestsTo("/novo").first();
    EXPECT_EQ(arrived.method, c.method);
    EXPECT_EQ(arrived.query, "x=2");
    EXPECT_EQ(arrived.body, c.body ? request.body : QByteArray());
}

INSTANTIATE_TEST_SUITE_P(Statuses, HttpRedirectedPost,
                         ::testing::Values(RedirectCase{301, "POST", true}, RedirectCase{302, "POST", true},
                                           RedirectCase{307, "POST", true}, RedirectCase{308, "POST", true},
                                           RedirectCase{303, "GET", false}),
                         [](const ::testing::TestParamInfo<RedirectCase>& info) { return std::to_string(info.param.status); });

// A redirect may not leave TLS: a 307/308 would carry the body (and the
// headers) in the clear. The plain listener must see no connection at all.
class HttpRedirectToPlain : public HttpClientTest, public ::testing::WithParamInterface<int> {};

TEST_P(HttpRedirectToPlain, IsNotFollowed)
{
    QTcpServer plain;
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost, 0));
    FakeReply redirect{GetParam(), QByteArray(), "text/plain"};
    redirect.headers.append({"Location", QStringLiteral("http://127.0.0.1:%1/recebe").arg(plain.serverPort()).toLatin1()});
    fake.answer("/envia", redirect);

    http::Request request;
    request.method = "POST";
    request.url = fake.baseUrl() + "/envia";
    request.body = R"({"senha":"segredo"})";
    request.readTimeoutMs = 1000;
    const http::Response response = http::send(request);

    EXPECT_FALSE(response.replied());
    EXPECT_TRUE(response.error.contains("HTTPS")) << response.error.toStdString();
    EXPECT_EQ(fake.requests().size(), 1);
    EXPECT_FALSE(plain.waitForNewConnection(200));
}

INSTANTIATE_TEST_SUITE_P(Statuses, HttpRedirectToPlain, ::testing::Values(301, 302, 303, 307, 308));

TEST_F(HttpClientTest, ErrorStatusIsAReplyWithItsBody)
{
    fake.answer("/falha", FakeReply{500, "<html>erro interno</html>", "text/html"});
    const http::Response response = get("/falha");
    EXPECT_TRUE(response.replied());
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.body, "<html>erro interno</html>");
}

TEST_F(HttpClientTest, AServerThatCannotBeReachedSaysWhatToCheck)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    http::Request request;
    request.url = QStringLiteral("https://127.0.0.1:%1/nada").arg(port);
    const http::Response response = http::send(request);
    EXPECT_FALSE(response.replied());
    // What failed and what to do, ahead of the library's own words.
    EXPECT_TRUE(response.error.startsWith(QString::fromUtf8("Falha na comunicação com o servidor. Verifique a conexão")))
        << response.error.toStdString();
}

TEST_F(HttpClientTest, SlowReplyBeyondTheReadTimeoutIsAnError)
{
    FakeReply slow = FakeReply::json("{}");
    slow.delayMs = 1500;
    fake.answer("/lento", slow);

    const http::Response late = get("/lento", 300);
    EXPECT_FALSE(late.replied());
    EXPECT_EQ(late.status, 0);
    EXPECT_TRUE(late.body.isEmpty());


    const http::Response patient = get("/lento", 4000);
    EXPECT_EQ(patient.status, 200);
}

TEST_F(HttpClientTest, ServerOutsideTheTrustedCaIsRefused)
{
    installation.setSetting("HTTP", "ArquivoCA", "");
    const http::Response response = get("/qualquer");
    EXPECT_FALSE(response.replied());
    EXPECT_TRUE(fake.requests().isEmpty());
}

TEST_F(HttpClientTest, TlsTwelveOnlyStillReachesTheServer)
{
    fake.answer("/ok", FakeReply::json("[]"));
    http::Request request;
    request.url = fake.baseUrl() + "/ok";
    request.tls12Only = true;
    request.cookies = true;
    EXPECT_EQ(http::send(request).body, "[]");
}

TEST_F(HttpClientTest, CanConnectOnlyWhereAServerListens)
{
    EXPECT_TRUE(http::canConnect(fake.baseUrl() + "/", 2000));
    EXPECT_FALSE(http::canConnect(QStringLiteral("https://127.0.0.1:%1/").arg(closedPort()), 2000));
    EXPECT_FALSE(http::send({.url = QStringLiteral("https://127.0.0.1:%1/").arg(closedPort())}).replied());
}

}  // namespace

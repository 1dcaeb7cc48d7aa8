#include "ftpclient.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <thread>

using namespace platform;

namespace {

// The loopback FTP server the test command starts (scripts/services.sh).
struct FtpServer {
    ftp::Account account;
    QString dir;  // the account's folder on this machine
};

std::optional<FtpServer> testFtpServer()
{
    const QByteArray host = qgetenv("VEXA_TEST_FTP_HOST");
    if (host.isEmpty())
        return std::nullopt;
    FtpServer s;
    s.account.host = QString::fromUtf8(host);
    s.account.port = qEnvironmentVariableIntValue("VEXA_TEST_FTP_PORT");
    s.account.user = qEnvironmentVariable("VEXA_TEST_FTP_USER");
    s.account.password = qEnvironmentVariable("VEXA_TEST_FTP_PASSWORD");
    s.dir = qEnvironmentVariable("VEXA_TEST_FTP_DIR");
    return s;
}

// A folder name of its own for each test, so parallel runs do not meet.
QString uniqueFolder()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return QStringLiteral("ftptest-%1-%2").arg(QCoreApplication::applicationPid()).arg(QString::fromLatin1(info->name()));
}

class FtpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = testFtpServer();
        if (!server)
            GTEST_SKIP() << "VEXA_TEST_FTP_HOST not set (run through scripts/services.sh)";
        folder = uniqueFolder();
    }
    void TearDown() override
    {
        if (server)
            QDir(QDir(server->dir).filePath(folder)).removeRecursively();
    }
    QString local(const QByteArray& bytes) { return writeFile(QDir(tmp.path()).filePath(QStringLiteral("local.jpg")), bytes); }
    QByteArray remote(const QString& name) { return readFile(QDir(server->dir).filePath(folder + QLatin1Char('/') + name)); }

    std::optional<FtpServer> server;
    QString folder;
    QTemporaryDir tmp;
};

TEST_F(FtpClientTest, UploadCreatesTheMissingFolderAndReplacesAFileOfTheSameName)
{
    const QByteArray first(5000, 'a');
    ASSERT_EQ(ftp::upload(server->account, folder, QStringLiteral("img55.PNG"), local(first)), QString());
    EXPECT_EQ(remote(QStringLiteral("img55.PNG")), first);

    ASSERT_EQ(ftp::upload(server->account, folder, QStringLiteral("img55.PNG"), local("second")), QString());
    EXPECT_EQ(remote(QStringLiteral("img55.PNG")), QByteArray("second"));
}

TEST_F(FtpClientTest, AnAbsoluteFolderStartsAtTheServersRoot)
{
    ASSERT_EQ(ftp::upload(server->account, QLatin1Char('/') + folder + QStringLiteral("/produtos"),
                          QStringLiteral("Café.jpg"), local("abc")),
              QString());
    EXPECT_EQ(remote(QStringLiteral("produtos/Café.jpg")), QByteArray("abc"));
}

TEST_F(FtpClientTest, AWrongPasswordIsAClearFailureThatDoesNotCarryThePassword)
{
    ftp::Account account = server->account;
    account.password = QStringLiteral("senha-errada-123");
    const QString reason = ftp::upload(account, folder, QStringLiteral("x.jpg"), local("abc"));
    EXPECT_TRUE(reason.contains(QStringLiteral("usuário ou senha do FTP recusados"))) << reason.toStdString();
    EXPECT_FALSE(reason.contains(account.password));
    EXPECT_FALSE(reason.contains(server->account.password));
    EXPECT_TRUE(remote(QStringLiteral("x.jpg")).isEmpty());
}

TEST_F(FtpClientTest, AServerThatDoesNotAnswerIsAClearFailure)
{
    ftp::Account account = server->account;
    {
        QTcpServer probe;  // a loopback port that nothing listens on once closed
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        account.port = probe.serverPort();
    }
    const QString reason = ftp::upload(account, folder, QStringLiteral("x.jpg"), local("abc"), {2, 5});
    EXPECT_TRUE(reason.contains(QStringLiteral("não foi possível conectar ao servidor FTP"))) << reason.toStdString();
}

// The test server offers no TLS: the client's request for it is refused and
// the upload goes on in the clear, as before.
TEST_F(FtpClientTest, AServerWithoutTlsStillTakesTheUpload)
{
    ASSERT_EQ(ftp::upload(server->account, folder, QStringLiteral("x.jpg"), local("abc")), QString());
    EXPECT_EQ(remote(QStringLiteral("x.jpg")), QByteArray("abc"));
}

TEST_F(FtpClientTest, AMissingLocalFileSendsNothing)
{
    const QString reason = ftp::upload(server->account, folder, QStringLiteral("x.jpg"), QStringLiteral("/nao/existe.jpg"));
    EXPECT_TRUE(reason.contains(QStringLiteral("/nao/existe.jpg"))) << reason.toStdString();
    EXPECT_FALSE(QDir(QDir(server->dir).filePath(folder)).exists());
}

// An FTP control channel on loopback, served on a thread of its own (the
// upload blocks): it greets, refuses AUTH with `authReply`, asks for the
// password after USER and refuses it, and records every command the client
// sends (PASS without its argument).
class FtpControlFake {
public:
    explicit FtpControlFake(QByteArray authReply) : authReply_(std::move(authReply))
    {
        std::promise<quint16> port;
        std::future<quint16> listening = port.get_future();
        thread_ = std::thread([this, p = std::move(port)]() mutable { serve(p); });
        port_ = listening.get();
    }
    ~FtpControlFake() { thread_.join(); }

    quint16 port() const { return port_; }
    QList<QByteArray> commands() const
    {
        QMutexLocker lock(&mutex_);
        return commands_;
    }

private:
    void serve(std::promise<quint16>& port)
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        port.set_value(server.serverPort());
        if (!server.waitForNewConnection(10000))
            return;
        QTcpSocket* client = server.nextPendingConnection();
        reply(client, "220 fake FTP");
        while (client->canReadLine() || client->waitForReadyRead(10000)) {
            while (client->canReadLine()) {
                const QByteArray command = client->readLine().trimmed();
                const QByteArray verb = command.split(' ').value(0).toUpper();
                {
                    QMutexLocker lock(&mutex_);
                    commands_ << (verb == "PASS" ? verb : command);
                }
                if (verb == "AUTH")
                    reply(client, authReply_);
                else if (verb == "USER")
                    reply(client, "331 Password required");
                else if (verb == "PASS")
                    reply(client, "530 Login incorrect");
                else if (verb == "QUIT") {
                    reply(client, "221 Bye");
                    return;
                } else
                    reply(client, "502 Command not implemented");
            }
        }
    }
    static void reply(QTcpSocket* client, const QByteArray& line)
    {
        client->write(line + "\r\n");
        client->waitForBytesWritten(2000);
    }

    QByteArray authReply_;
    quint16 port_ = 0;
    std::thread thread_;
    mutable QMutex mutex_;
    QList<QByteArray> commands_;
};

// The client asks for TLS before it logs in; a server that refuses it still
// gets the login (libcurl's "try" mode), so the password crosses in the clear
// only where the server offers nothing better.
class FtpTlsRequest : public ::testing::TestWithParam<const char*> {};

TEST_P(FtpTlsRequest, ComesBeforeTheLoginAndARefusalLetsTheLoginGoOn)
{
    QTemporaryDir tmp;
    const QString arquivo = writeFile(QDir(tmp.path()).filePath(QStringLiteral("a.jpg")), "abc");
    FtpControlFake server(GetParam());
    const ftp::Account account{QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("loja"), QStringLiteral("segredo")};

    const QString reason = ftp::upload(account, QString(), QStringLiteral("a.jpg"), arquivo, {5, 10});

    EXPECT_TRUE(reason.contains(QStringLiteral("usuário ou senha do FTP recusados"))) << reason.toStdString();
    const QList<QByteArray> commands = server.commands();
    ASSERT_FALSE(commands.isEmpty());
    EXPECT_EQ(commands.first(), "AUTH TLS");
    const qsizetype user = commands.indexOf("USER loja");
    ASSERT_GT(user, 0) << commands.join(" | ").toStdString();
    for (qsizetype i = 0; i < user; ++i)
        EXPECT_TRUE(commands[i].startsWith("AUTH ")) << commands[i].toStdString();
    EXPECT_EQ(commands.value(user + 1), "PASS");
}

INSTANTIATE_TEST_SUITE_P(Refusals, FtpTlsRequest,
                         ::testing::Values("504 Security mechanism not implemented", "530 Please login with USER and PASS",
                                           "500 Command not understood"));

// A host that carries more than a host name would change the address the
// client builds (a port, a folder, an account): it is refused before any
// connection, with a reason that names it.
class FtpBadHost : public ::testing::TestWithParam<const char*> {};

TEST_P(FtpBadHost, IsRefusedAndNamed)
{
    QTemporaryDir tmp;
    const QString arquivo = writeFile(QDir(tmp.path()).filePath(QStringLiteral("a.jpg")), "abc");
    const ftp::Account account{QString::fromUtf8(GetParam()), 21, QStringLiteral("loja"), QStringLiteral("segredo")};
    const QString reason = ftp::upload(account, QStringLiteral("img"), QStringLiteral("a.jpg"), arquivo, {2, 5});
    EXPECT_TRUE(reason.startsWith(QStringLiteral("Servidor FTP inválido: '%1'").arg(account.host.trimmed())))
        << reason.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Hosts, FtpBadHost,
                         ::testing::Values("127.0.0.1:2121", "ftp.loja.com.br/img", "ftp://ftp.loja.com.br", "loja@ftp.loja.com.br",
                                           "ftp loja.com.br", "ftp.loja.com.br?x", "ftp.loja.com.br#x", "-ftp.loja.com.br",
                                           "ftp..loja.com.br"));

}  // namespace

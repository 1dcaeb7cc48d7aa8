#include "ftpclient.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <optional>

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

TEST_F(FtpClientTest, AMissingLocalFileSendsNothing)
{
    const QString reason = ftp::upload(server->account, folder, QStringLiteral("x.jpg"), QStringLiteral("/nao/existe.jpg"));
    EXPECT_TRUE(reason.contains(QStringLiteral("/nao/existe.jpg"))) << reason.toStdString();
    EXPECT_FALSE(QDir(QDir(server->dir).filePath(folder)).exists());
}

}  // namespace

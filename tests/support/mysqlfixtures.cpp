#include "mysqlfixtures.h"

#include "fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

namespace {

// The MariaDB client on that server; the password goes in its
// environment, never on its command line.
bool runClient(const TestMySqlDatabase::Servidor& servidor, const QStringList& args, const QByteArray& input, QString* erro)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), servidor.senha);
    p.setProcessEnvironment(env);
    QStringList todos{QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"),
                      QStringLiteral("--host=") + servidor.host,
                      QStringLiteral("--port=%1").arg(servidor.porta),
                      QStringLiteral("--user=") + servidor.usuario,
                      QStringLiteral("--default-character-set=utf8mb4")};
    todos << args;
    p.start(QStringLiteral("mariadb"), todos);
    if (!p.waitForStarted()) {
        *erro = QStringLiteral("the MariaDB client did not start");
        return false;
    }
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *erro = QString::fromUtf8(p.readAllStandardError());
        return false;
    }
    return true;
}

QString nomeNovo(const QString& kind)
{
    static std::atomic<int> contador{0};
    return QStringLiteral("vexa_%1_%2_%3").arg(kind).arg(QCoreApplication::applicationPid()).arg(++contador);
}

}  // namespace

bool TestMySqlDatabase::disponivel()
{
    return !qEnvironmentVariableIsEmpty("VEXA_TEST_MYSQL_HOST");
}

const char* TestMySqlDatabase::semServidor()
{
    return "no test MariaDB server (VEXA_TEST_MYSQL_HOST): source scripts/services.sh";
}

QString TestMySqlDatabase::host() { return qEnvironmentVariable("VEXA_TEST_MYSQL_HOST"); }
int TestMySqlDatabase::porta() { return qEnvironmentVariableIntValue("VEXA_TEST_MYSQL_PORT"); }
QString TestMySqlDatabase::usuario() { return qEnvironmentVariable("VEXA_TEST_MYSQL_USER"); }
QString TestMySqlDatabase::senha() { return qEnvironmentVariable("VEXA_TEST_MYSQL_PASSWORD"); }

TestMySqlDatabase::Servidor TestMySqlDatabase::compartilhado() { return {host(), porta(), usuario(), senha()}; }

TestMySqlDatabase::TestMySqlDatabase(const QString& kind, Servidor servidor)
    : servidor_(std::move(servidor)), nome_(nomeNovo(kind)), conexao_(QStringLiteral("test-") + nome_)
{
    QString erro;
    if (!runClient(servidor_, {}, QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;").arg(nome_).toUtf8(), &erro)) {
        ADD_FAILURE() << "could not create the MySQL database " << qPrintable(nome_) << ": " << qPrintable(erro);
        return;
    }
    const QDir dir(fixtures::scriptsDir(kind));
    const QStringList scripts = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (scripts.isEmpty())
        ADD_FAILURE() << "no scripts in " << qPrintable(dir.path());
    for (const QString& script : scripts) {
        QFile f(dir.filePath(script));
        if (!f.open(QIODevice::ReadOnly) || !runClient(servidor_, {QStringLiteral("--database=") + nome_}, f.readAll(), &erro)) {
            ADD_FAILURE() << "the script " << qPrintable(f.fileName()) << " failed: " << qPrintable(erro);
            return;
        }
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), conexao_);
    db.setHostName(servidor_.host);
    db.setPort(servidor_.porta);
    db.setDatabaseName(nome_);
    db.setUserName(servidor_.usuario);
    db.setPassword(servidor_.senha);
    if (!db.open())
        ADD_FAILURE() << "could not open the MySQL database " << qPrintable(nome_) << ": " << qPrintable(db.lastError().text());
    else
        QSqlQuery(QStringLiteral("SET NAMES utf8mb4"), db);
}

TestMySqlDatabase::~TestMySqlDatabase()
{
    if (QSqlDatabase::contains(conexao_)) {
        QSqlDatabase::database(conexao_, false).close();
        QSqlDatabase::removeDatabase(conexao_);
    }
    QString erro;
    if (!runClient(servidor_, {}, QStringLiteral("DROP DATABASE IF EXISTS `%1`;").arg(nome_).toUtf8(), &erro))
        ADD_FAILURE() << "could not drop the MySQL database " << qPrintable(nome_) << ": " << qPrintable(erro);
}

bool TestMySqlDatabase::sql(const QString& texto) const
{
    QString erro;
    if (runClient(servidor_, {QStringLiteral("--database=") + nome_}, texto.toUtf8(), &erro))
        return true;
    ADD_FAILURE() << "SQL on " << qPrintable(nome_) << " failed: " << qPrintable(erro) << "\n" << qPrintable(texto);
    return false;
}

std::optional<QSqlQuery> TestMySqlDatabase::consulta(const QString& select, const QVariantMap& valores) const
{
    QSqlQuery q(QSqlDatabase::database(conexao_, false));
    q.prepare(select);
    for (auto it = valores.begin(); it != valores.end(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec()) {
        ADD_FAILURE() << "select on " << qPrintable(nome_) << " failed: " << qPrintable(q.lastError().text()) << "\n" << qPrintable(select);
        return std::nullopt;
    }
    return q;
}

QStringList TestMySqlDatabase::linhas(const QString& select, const QVariantMap& valores) const
{
    std::optional<QSqlQuery> q = consulta(select, valores);
    QStringList result;
    while (q && q->next()) {
        QStringList colunas;
        for (int i = 0; i < q->record().count(); ++i)
            colunas << (q->value(i).isNull() ? QStringLiteral("NULL") : q->value(i).toString());
        result << colunas.join(QLatin1Char('|'));
    }
    return result;
}

QVariant TestMySqlDatabase::valor(const QString& select, const QVariantMap& valores) const
{
    std::optional<QSqlQuery> q = consulta(select, valores);
    return q && q->next() ? q->value(0) : QVariant();
}

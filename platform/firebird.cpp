#include "firebird.h"

#include "settings.h"
#include "winpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <ibase.h>

namespace firebird {

Location locate(const QString& databaseName)
{
    const QString name = databaseName.trimmed();
    if (winpath::isWindowsPath(name) || name.startsWith(QLatin1Char('/')))
        return {QString(), winpath::toLocal(name)};
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    if (colon > 0)
        return {name.left(colon), winpath::toLocal(name.mid(colon + 1))};
    return {QString(), name};
}

QString open(const QString& connectionName, const QString& databaseName)
{
    close(connectionName);
    const Location where = locate(databaseName);
    if (where.path.isEmpty())
        return QStringLiteral("Caminho do banco de dados não informado.");
    if (where.host.isEmpty() && !QFileInfo::exists(where.path))
        return QStringLiteral("Banco de dados não encontrado: %1").arg(where.path);

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
    db.setHostName(where.host);
    db.setDatabaseName(where.path);
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setPassword(settings::dbaPassword());
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (db.open())
        return {};
    const QString reason = db.lastError().text();
    close(connectionName);
    return QStringLiteral("Não foi possível abrir o banco de dados %1: %2").arg(databaseName, reason);
}

bool isPlainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return plain.match(name).hasMatch();
}

void close(const QString& connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

namespace {

QString statusText(const ISC_STATUS* status)
{
    QString text;
    char buf[512];
    const ISC_STATUS* p = status;
    while (fb_interpret(buf, sizeof buf, &p)) {
        if (!text.isEmpty())
            text += QLatin1String(" - ");
        text += QString::fromUtf8(buf);
    }
    return text;
}

QString quoted(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

}  // namespace

QString createDatabase(const QString& path, const QString& charset)
{
    static const QRegularExpression charsetName(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!charsetName.match(charset).hasMatch())
        return QStringLiteral("Conjunto de caracteres inválido: %1").arg(charset);
    const QByteArray sql = QStringLiteral("CREATE DATABASE %1 USER 'SYSDBA' PASSWORD %2 PAGE_SIZE 8192 DEFAULT CHARACTER SET %3")
                               .arg(quoted(path), quoted(settings::dbaPassword()), charset)
                               .toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), 3, nullptr))
        return QStringLiteral("Não foi possível criar o banco de dados %1: %2").arg(path, statusText(status));
    isc_detach_database(status, &db);
    return {};
}

QStringList splitScript(const QString& script)
{
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto finish = [&](const QString& body) {
        const QString s = body.trimmed();
        if (s.isEmpty())
            return;
        const QRegularExpressionMatch m = setTerm.match(s);
        if (m.hasMatch()) {
            terminator = m.captured(1);
            return;
        }
        if (s.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0
            || s.compare(QLatin1String("COMMIT WORK"), Qt::CaseInsensitive) == 0)
            return;
        statements << s;
    };

    qsizetype i = 0;
    const qsizetype n = script.size();
    while (i < n) {
        const QChar c = script[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {  // quoted text, '' inside
            qsizetype j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current += script.mid(i, j - i + 1);
            i = j + 1;
        } else if (script.mid(i, 2) == QLatin1String("--")) {
            while (i < n && script[i] != QLatin1Char('\n'))
                ++i;
        } else if (script.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (script.mid(i, terminator.size()) == terminator) {
            finish(current);
            current.clear();
            i += terminator.size();
        } else {
            current += c;
            ++i;
        }
    }
    finish(current);
    return statements;
}

QString runScript(QSqlDatabase& db, const QString& script)
{
    for (const QString& statement : splitScript(script)) {
        QSqlQuery q(db);
        if (!q.exec(statement))
            return QStringLiteral("%1\n%2").arg(statement, q.lastError().text());
    }
    return {};
}

QString buildDatabase(const QString& path, const QString& scriptsDir)
{
    QFile::remove(path);
    if (QString err = createDatabase(path); !err.isEmpty())
        return err;
    const QString name = QStringLiteral("build-") + path;
    if (QString err = open(name, path); !err.isEmpty())
        return err;
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::database(name);
        const QDir dir(scriptsDir);
        for (const QString& file : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(file));
            if (!f.open(QIODevice::ReadOnly)) {
                failure = QStringLiteral("Não foi possível ler ") + f.fileName();
                break;
            }
            failure = runScript(db, QString::fromUtf8(f.readAll()));
            if (!failure.isEmpty()) {
                failure = file + QStringLiteral(": ") + failure;
                break;
            }
        }
    }
    close(name);
    return failure;
}

}  // namespace firebird

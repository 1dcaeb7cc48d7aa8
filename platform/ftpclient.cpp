#include "ftpclient.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace platform::ftp {

namespace {

// A host name or an IPv4 address and nothing more: dot-separated labels of
// letters, digits, '-' and '_', none starting or ending with '-'. A port, a
// folder, an account or a scheme written into the host would change the
// address the upload goes to.
bool validHost(const QString& host)
{
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9_]([A-Za-z0-9_-]*[A-Za-z0-9_])?$"));
    if (host.isEmpty() || host.size() > 253)
        return false;
    const QStringList labels = host.split(QLatin1Char('.'));
    return std::all_of(labels.cbegin(), labels.cend(), [](const QString& l) { return l.size() <= 63 && label.match(l).hasMatch(); });
}

QByteArray escaped(const QString& part)
{
    const QByteArray utf8 = part.toUtf8();
    char* e = curl_easy_escape(nullptr, utf8.constData(), int(utf8.size()));
    const QByteArray result(e);
    curl_free(e);
    return result;
}

// ftp://host:port/<folder parts>/<name>; an absolute folder starts with %2F
// so that the server changes to its root first.
QByteArray url(const Account& account, const QString& remoteFolder, const QString& remoteName)
{
    QByteArray u = "ftp://" + account.host.trimmed().toLatin1() + ':' + QByteArray::number(account.port) + '/';
    QString folder = remoteFolder.trimmed();
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (folder.startsWith(QLatin1Char('/')))
        u += "%2F";
    for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        u += escaped(part) + '/';
    return u + escaped(remoteName);
}

QString reasonOf(CURLcode code, const char* detail)
{
    QString what;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        what = QStringLiteral("servidor FTP não encontrado");
        break;
    case CURLE_COULDNT_CONNECT:
        what = QStringLiteral("não foi possível conectar ao servidor FTP");
        break;
    case CURLE_OPERATION_TIMEDOUT:
        what = QStringLiteral("o servidor FTP não respondeu a tempo");
        break;
    case CURLE_LOGIN_DENIED:
        what = QStringLiteral("usuário ou senha do FTP recusados");
        break;
    case CURLE_REMOTE_ACCESS_DENIED:
        what = QStringLiteral("acesso negado à pasta remota");
        break;
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
        what = QStringLiteral("falha na conexão segura (TLS) oferecida pelo servidor FTP");
        break;
    case CURLE_UPLOAD_FAILED:
        what = QStringLiteral("o servidor FTP recusou o arquivo");
        break;
    case CURLE_READ_ERROR:
        what = QStringLiteral("erro ao ler o arquivo local");
        break;
    default:
        what = QStringLiteral("falha no FTP");
        break;
    }
    const QString more = QString::fromUtf8(*detail ? detail : curl_easy_strerror(code));
    return what + QStringLiteral(" (") + more + QLatin1Char(')');
}

size_t readFromFile(char* buffer, size_t size, size_t count, void* file)
{
    const qint64 n = static_cast<QFile*>(file)->read(buffer, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

}  // namespace

QString upload(const Account& account, const QString& remoteFolder, const QString& remoteName,
               const QString& localFile, const Limits& limits)
{
    if (account.host.trimmed().isEmpty())
        return QStringLiteral("Servidor FTP não informado.");
    if (!validHost(account.host.trimmed()))
        return QStringLiteral("Servidor FTP inválido: '%1' (informe só o nome ou o endereço IP do servidor, sem porta nem pasta).")
            .arg(account.host.trimmed());
    if (account.port < 1 || account.port > 65535)
        return QStringLiteral("Porta do servidor FTP inválida: %1.").arg(account.port);
    if (remoteName.trimmed().isEmpty())
        return QStringLiteral("Nome do arquivo remoto não informado.");
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Não foi possível abrir o arquivo %1.").arg(localFile);

    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    Q_UNUSED(initialised);
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return QStringLiteral("Não foi possível iniciar o cliente FTP.");

    const QByteArray address = url(account, remoteFolder, remoteName);
    const QByteArray user = account.user.toUtf8();
    const QByteArray password = account.password.toUtf8();
    char detail[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    // TLS when the server offers it (AUTH TLS before the login), so that the
    // password crosses in the clear only where the server offers nothing
    // better; a server that refuses it still gets the upload. A server that
    // accepts it must show a certificate the system trusts.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));  // the standard AUTH TLS first
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);  // STOR: replaces a file of the same name
    curl_easy_setopt(c, CURLOPT_APPEND, 0L);
    curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR));
    curl_easy_setopt(c, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readFromFile);
    curl_easy_setopt(c, CURLOPT_READDATA, &file);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(limits.connectSeconds));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(limits.connectSeconds));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(limits.transferSeconds));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);

    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK)
        return {};
    QString reason = reasonOf(code, detail);
    if (!account.password.isEmpty())
        reason.replace(account.password, QStringLiteral("***"));
    return QStringLiteral("Falha ao enviar %1 para %2:%3: %4")
        .arg(remoteName, account.host)
        .arg(account.port)
        .arg(reason);
}

}  // namespace platform::ftp

#include "httpclient.h"

#include "settings.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace platform::http {

namespace {

struct Transfer {
    QByteArray body;
    QList<Header> headers;
    QString statusText;
    QElapsedTimer idle;  // restarted whenever bytes move
    curl_off_t moved = 0;
};

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    t->body.append(data, qsizetype(size * count));
    return size * count;
}

// Each reply of a redirect chain starts with its status line; only the last
// reply's headers are kept.
size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        t->headers.clear();
        const QList<QByteArray> parts = line.split(' ');
        t->statusText = QString::fromLatin1(parts.mid(2).join(' '));
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        t->headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return size * count;
}

int onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow)
{
    Q_UNUSED(dlTotal)
    Q_UNUSED(ulTotal)
    auto* t = static_cast<Transfer*>(user);
    if (dlNow + ulNow != t->moved) {
        t->moved = dlNow + ulNow;
        t->idle.restart();
    }
    return 0;
}

using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using SList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

Easy newEasy()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return Easy(curl_easy_init(), &curl_easy_cleanup);
}

// Options every connection gets: verified TLS, HTTP(S) only, and redirects
// to HTTPS only, so that a redirect cannot carry a body or a header in the
// clear (a redirected POST is repeated with its body).
void setConnection(CURL* curl, const QByteArray& url, const QByteArray& ca, int connectTimeoutMs, bool tls12Only)
{
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // A 301 or 302 keeps the method and the body, as a 307 or 308 does:
    // turned into a bodiless GET, a POST would reach the new address empty
    // and its answer would pass for the answer to the POST. A 303 ("see
    // other") is fetched with a GET, as HTTP says.
    curl_easy_setopt(curl, CURLOPT_POSTREDIR, long(CURL_REDIR_POST_301 | CURL_REDIR_POST_302));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(curl, CURLOPT_SSLVERSION,
                     tls12Only ? long(CURL_SSLVERSION_TLSv1_2) | long(CURL_SSLVERSION_MAX_TLSv1_2)
                               : long(CURL_SSLVERSION_TLSv1_2));
}

QString failure(CURLcode code, const char* detail)
{
    const QString reason = detail && *detail ? QString::fromUtf8(detail) : QString::fromUtf8(curl_easy_strerror(code));
    return QStringLiteral("Falha na comunicação com o servidor. Verifique a conexão com a Internet e tente novamente. (%1)")
        .arg(reason);
}

// Runs the transfer, stopping it when no byte has moved for readTimeoutMs
// once the connection stands. Returns the transfer's result code.
CURLcode perform(CURL* curl, Transfer& transfer, int readTimeoutMs, bool& timedOut)
{
    CURLM* multi = curl_multi_init();
    curl_multi_add_handle(multi, curl);
    transfer.idle.start();
    int running = 1;
    timedOut = false;
    while (running) {
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            break;
        if (!running)
            break;
        curl_off_t connected = 0;
        curl_easy_getinfo(curl, CURLINFO_PRETRANSFER_TIME_T, &connected);
        if (connected == 0)
            transfer.idle.restart();
        else if (transfer.idle.elapsed() > readTimeoutMs) {
            timedOut = true;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, 20, nullptr);
    }
    CURLcode result = CURLE_RECV_ERROR;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE)
            result = msg->data.result;
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return timedOut ? CURLE_OPERATION_TIMEDOUT : result;
}

// Whether the last reply was a redirect that was not followed.
bool redirectedAway(CURL* curl)
{
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return status >= 300 && status < 400;
}

}  // namespace

QString Response::text() const
{
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = charset.match(contentType);
    const QByteArray nome = m.hasMatch() ? m.captured(1).toLatin1() : QByteArray("UTF-8");
    QStringDecoder decoder(nome.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder(body);
}

QString caFile()
{
    return settings::value(QStringLiteral("HTTP"), QStringLiteral("ArquivoCA"));
}

QByteArray encodedUrl(const QString& url)
{
    return QUrl(url.trimmed(), QUrl::TolerantMode).toEncoded();
}

Response send(const Request& request)
{
    Response response;
    Easy curl = newEasy();
    if (!curl) {
        response.error = QStringLiteral("Falha ao iniciar o cliente HTTP.");
        return response;
    }
    const QByteArray url = encodedUrl(request.url);
    const QByteArray ca = caFile().toLocal8Bit();
    setConnection(curl.get(), url, ca, request.connectTimeoutMs, request.tls12Only);

    Transfer transfer;
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(curl.get(), CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, long(request.maxRedirects));
    if (!request.userAgent.isEmpty())
        curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, request.userAgent.constData());
    if (request.cookies)
        curl_easy_setopt(curl.get(), CURLOPT_COOKIEFILE, "");

    if (request.method == "POST" || !request.body.isEmpty()) {
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, request.body.constData());
    }
    if (request.method != "GET" && request.method != "POST")
        curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, request.method.constData());

    SList headers(nullptr, &curl_slist_free_all);
    for (const Header& h : request.headers) {
        const QByteArray line = h.first + ": " + h.second;
        headers.reset(curl_slist_append(headers.release(), line.constData()));
    }
    // libcurl would add "Expect: 100-continue" to larger bodies; servers that
    // do not know it make the request wait.
    headers.reset(curl_slist_append(headers.release(), "Expect:"));
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());

    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);

    bool timedOut = false;
    const CURLcode code = perform(curl.get(), transfer, request.readTimeoutMs, timedOut);
    if (timedOut)
        response.error = QStringLiteral("Tempo de espera da resposta do servidor esgotado (%1 ms).").arg(request.readTimeoutMs);
    else if (code == CURLE_UNSUPPORTED_PROTOCOL && redirectedAway(curl.get()))
        response.error = QStringLiteral("O servidor redirecionou a requisição para um endereço sem HTTPS; o redirecionamento foi recusado.");
    else if (code != CURLE_OK)
        response.error = failure(code, detail);
    if (!response.error.isEmpty())
        return response;

    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    const char* contentType = nullptr;
    curl_easy_getinfo(curl.get(), CURLINFO_CONTENT_TYPE, &contentType);
    response.status = int(status);
    response.statusText = transfer.statusText;
    response.headers = transfer.headers;
    response.body = transfer.body;
    response.contentType = contentType ? QString::fromLatin1(contentType) : QString();
    return response;
}

bool canConnect(const QString& url, int timeoutMs)
{
    Easy curl = newEasy();
    if (!curl)
        return false;
    setConnection(curl.get(), encodedUrl(url), caFile().toLocal8Bit(), timeoutMs, false);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECT_ONLY, 1L);
    return curl_easy_perform(curl.get()) == CURLE_OK;
}

}  // namespace platform::http

#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// HTTP(S) requests through libcurl, one blocking call per request.
//
// The server's certificate is always verified: against the CA file named by
// the setting [HTTP] ArquivoCA when it is set, else against the system's CA
// store. Nothing here logs a request, so the headers (an Authorization token
// among them) stay with the caller.
namespace platform::http {

using Header = std::pair<QByteArray, QByteArray>;  // name, value

struct Request {
    QByteArray method = "GET";
    // The whole address; blanks and other characters not allowed in an
    // address are percent-encoded once, escapes already present are kept.
    QString url;
    QList<Header> headers;
    QByteArray body;  // sent when not empty
    int connectTimeoutMs = 60000;  // connection and TLS handshake
    int readTimeoutMs = 60000;     // longest wait for the next bytes
    // Redirects are followed to https addresses only; one to http ends the
    // request with an error, before anything is sent there. A 301, 302, 307
    // or 308 repeats the method with its body at the new address; a 303 is
    // followed with a GET.
    bool followRedirects = true;
    int maxRedirects = 35;
    bool tls12Only = false;  // TLS 1.2 only; otherwise 1.2 or newer
    QByteArray userAgent;    // none sent when empty
    bool cookies = false;    // keep the cookies the server sets during this request
};

struct Response {
    int status = 0;  // of the last reply (after redirects); 0 when none came
    QString statusText;
    QList<Header> headers;  // of the last reply
    QByteArray body;
    QString contentType;
    QString error;  // why no reply came (connection, time-out, TLS); empty when one came
    bool replied() const { return error.isEmpty(); }
    // The body decoded by the charset of its Content-Type, UTF-8 when it
    // names none (or one this build does not know).
    QString text() const;
};

Response send(const Request& request);

// Whether a connection (with the TLS handshake for https) to the host of url
// can be made within timeoutMs; nothing is requested.
bool canConnect(const QString& url, int timeoutMs);

// The address as it goes on the wire (see Request::url).
QByteArray encodedUrl(const QString& url);

// The CA file of the settings, or empty for the system's store.
QString caFile();

}  // namespace platform::http

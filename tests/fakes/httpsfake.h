#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

class QThread;
class HttpsFakeServer;

// A certificate authority made with openssl the first time a test asks for
// it (once per test process), and a server certificate for 127.0.0.1 that it
// signed. Clients trust it through the setting [HTTP] ArquivoCA.
struct TestCa {
    QString caFile;
    QString certFile;
    QString keyFile;
    static const TestCa& instance();
};

struct FakeRequest {
    QByteArray method;
    QByteArray path;   // as sent, percent-escapes kept
    QByteArray query;  // after the '?', as sent
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray header(const QByteArray& name) const;  // first of that name, any case
    bool hasHeader(const QByteArray& name) const;
};

struct FakeReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
    QList<std::pair<QByteArray, QByteArray>> headers;
    int delayMs = 0;  // wait this long before answering
    bool drop = false;  // close the connection without answering

    static FakeReply dropped()
    {
        FakeReply r;
        r.drop = true;
        return r;
    }

    static FakeReply json(const QByteArray& body, int status = 200) { return {status, body}; }
    static FakeReply redirect(const QByteArray& location)
    {
        FakeReply r{302, QByteArray(), "text/plain"};
        r.headers.append({"Location", location});
        return r;
    }
};

// An HTTPS server on 127.0.0.1 (a free port) with the test CA's certificate,
// running on its own thread so that blocking clients can call it. It answers
// each path (the part before the query) with the replies queued for it, one
// per request, then with the reply scripted for it, 404 for anything else,
// and records every request with its body.
class HttpsFake {
public:
    HttpsFake();
    ~HttpsFake();
    HttpsFake(const HttpsFake&) = delete;
    HttpsFake& operator=(const HttpsFake&) = delete;

    QString baseUrl() const;  // "https://127.0.0.1:<port>"
    quint16 port() const { return port_; }

    void answer(const QByteArray& path, const FakeReply& reply);
    // The next request to path gets this reply; queued replies go in order,
    // before the one given to answer().
    void answerOnce(const QByteArray& path, const FakeReply& reply);
    // Requests to path that no queued reply answers go to the handler
    // (called on the server's thread), before the reply given to answer().
    void handle(const QByteArray& path, std::function<FakeReply(const FakeRequest&)> handler);
    // The requests to one path, in order.
    QList<FakeRequest> requestsTo(const QByteArray& path) const;
    QList<FakeRequest> requests() const;
    void clearRequests();

    // Used by the server thread.
    FakeReply replyFor(const FakeRequest& request);

private:
    mutable QMutex mutex_;
    QMap<QByteArray, FakeReply> replies_;
    QMap<QByteArray, QList<FakeReply>> queued_;
    QMap<QByteArray, std::function<FakeReply(const FakeRequest&)>> handlers_;
    QList<FakeRequest> requests_;
    QThread* thread_ = nullptr;
    HttpsFakeServer* server_ = nullptr;
    quint16 port_ = 0;
};

#include "httpsfake.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <stdexcept>

namespace {

void openssl(const QStringList& args, const QString& dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        throw std::runtime_error("openssl " + args.join(' ').toStdString() + ": " + p.readAllStandardError().toStdString());
}

QStringList ecKey()
{
    return {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 422: return "Unprocessable Entity";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

}  // namespace

const TestCa& TestCa::instance()
{
    static QTemporaryDir dir;
    static const TestCa ca = [] {
        const QString d = dir.path();
        openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey() +
                    QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                                QStringLiteral("-subj"), QStringLiteral("/CN=VEXA Test CA"),
                                QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
                d);
        openssl(QStringList{QStringLiteral("req")} + ecKey() +
                    QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                                QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
                d);
        QFile ext(d + QStringLiteral("/server.ext"));
        ext.open(QIODevice::WriteOnly);
        ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
        ext.close();
        openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                 QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                 QStringLiteral("-set_serial"), QStringLiteral("2"), QStringLiteral("-days"), QStringLiteral("2"),
                 QStringLiteral("-extfile"), QStringLiteral("server.ext"), QStringLiteral("-out"),
                 QStringLiteral("server.pem")},
                d);
        return TestCa{d + QStringLiteral("/ca.pem"), d + QStringLiteral("/server.pem"), d + QStringLiteral("/server.key")};
    }();
    return ca;
}

QByteArray FakeRequest::header(const QByteArray& name) const
{
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

bool FakeRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Lives on the fake's thread: accepts TLS connections, reads one request per
// connection and answers it.
class HttpsFakeServer : public QObject {
public:
    explicit HttpsFakeServer(HttpsFake* fake) : fake_(fake) {}

    quint16 listen()
    {
        const TestCa& ca = TestCa::instance();
        QFile cert(ca.certFile), key(ca.keyFile);
        cert.open(QIODevice::ReadOnly);
        key.open(QIODevice::ReadOnly);
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(&cert, QSsl::Pem));
        config.setPrivateKey(QSslKey(&key, QSsl::Ec, QSsl::Pem));
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        server_ = new QSslServer(this);
        server_->setSslConfiguration(config);
        connect(server_, &QTcpServer::pendingConnectionAvailable, this, &HttpsFakeServer::accept);
        if (!server_->listen(QHostAddress::LocalHost, 0))
            return 0;
        return server_->serverPort();
    }

private:
    void accept()
    {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                pending_.remove(socket);
                socket->deleteLater();
            });
        }
    }

    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = pending_[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        FakeRequest request;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        const QByteArray target = first.value(1);
        const qsizetype q = target.indexOf('?');
        request.path = q < 0 ? target : target.left(q);
        request.query = q < 0 ? QByteArray() : target.mid(q + 1);
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        const qsizetype length = request.header("Content-Length").toLongLong();
        if (buffer.size() < end + 4 + length)
            return;
        request.body = buffer.mid(end + 4, length);
        pending_.remove(socket);
        const FakeReply reply = fake_->replyFor(request);
        QTimer::singleShot(reply.delayMs, socket, [socket, reply] { respond(socket, reply); });
    }

    static void respond(QTcpSocket* socket, const FakeReply& reply)
    {
        if (reply.drop) {
            socket->abort();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
        if (!reply.contentType.isEmpty())
            out += "Content-Type: " + reply.contentType + "\r\n";
        for (const auto& [name, value] : reply.headers)
            out += name + ": " + value + "\r\n";
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
        out += reply.body;
        socket->write(out);
        socket->disconnectFromHost();
    }

    HttpsFake* fake_;
    QSslServer* server_ = nullptr;
    QHash<QTcpSocket*, QByteArray> pending_;
};

HttpsFake::HttpsFake()
{
    thread_ = new QThread;
    server_ = new HttpsFakeServer(this);
    server_->moveToThread(thread_);
    thread_->start();
    QMetaObject::invokeMethod(server_, [this] { return server_->listen(); }, Qt::BlockingQueuedConnection, &port_);
    if (port_ == 0)
        throw std::runtime_error("HttpsFake: could not listen on 127.0.0.1");
}

HttpsFake::~HttpsFake()
{
    QMetaObject::invokeMethod(server_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete thread_;
}

QString HttpsFake::baseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(port_);
}

void HttpsFake::answer(const QByteArray& path, const FakeReply& reply)
{
    QMutexLocker lock(&mutex_);
    replies_[path] = reply;
}

void HttpsFake::answerOnce(const QByteArray& path, const FakeReply& reply)
{
    QMutexLocker lock(&mutex_);
    queued_[path].append(reply);
}

void HttpsFake::handle(const QByteArray& path, std::function<FakeReply(const FakeRequest&)> handler)
{
    QMutexLocker lock(&mutex_);
    handlers_[path] = std::move(handler);
}

QList<FakeRequest> HttpsFake::requestsTo(const QByteArray& path) const
{
    QMutexLocker lock(&mutex_);
    QList<FakeRequest> to;
    for (const FakeRequest& r : requests_)
        if (r.path == path)
            to << r;
    return to;
}

QList<FakeRequest> HttpsFake::requests() const
{
    QMutexLocker lock(&mutex_);
    return requests_;
}

void HttpsFake::clearRequests()
{
    QMutexLocker lock(&mutex_);
    requests_.clear();
}

FakeReply HttpsFake::replyFor(const FakeRequest& request)
{
    QMutexLocker lock(&mutex_);
    requests_.append(request);
    QList<FakeReply>& queue = queued_[request.path];
    if (!queue.isEmpty())
        return queue.takeFirst();
    if (const auto handler = handlers_.value(request.path)) {
        lock.unlock();
        return handler(request);
    }
    return replies_.value(request.path, FakeReply{404, "nada aqui", "text/plain"});
}

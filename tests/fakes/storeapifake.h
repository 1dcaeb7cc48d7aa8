#pragma once
#include "httpsfake.h"

// The web store's API as storelink calls it: every function is the one
// address /api/api.php, told apart by the query (funcao=...&key=...). Built
// on the HTTPS fake, so it records each request (method, path, query,
// headers, body) and answers with scripted replies.
class StoreApiFake {
public:
    static constexpr const char* kCaminho = "/api/api.php";

    // What the setting EnderecoAPI holds to reach this fake: "127.0.0.1:<port>".
    QString endereco() const { return QStringLiteral("127.0.0.1:%1").arg(http.port()); }

    // The reply of every request from now on (200 with an empty body until told).
    void responde(const FakeReply& resposta) { http.answer(kCaminho, resposta); }
    // The reply of the next request only; these go first, in order.
    void respondeUmaVez(const FakeReply& resposta) { http.answerOnce(kCaminho, resposta); }

    // The requests to one function of the API, in order.
    QList<FakeRequest> pedidos(const QByteArray& funcao) const
    {
        QList<FakeRequest> deles;
        for (const FakeRequest& r : http.requestsTo(kCaminho))
            if (r.query.startsWith("funcao=" + funcao + '&'))
                deles << r;
        return deles;
    }
    QList<FakeRequest> pedidos() const { return http.requestsTo(kCaminho); }

    StoreApiFake() { responde(FakeReply{200, QByteArray(), "text/html; charset=UTF-8"}); }

    HttpsFake http;
};

#pragma once
#include <QString>

#include <functional>
#include <utility>

namespace salesdesk {

class Sessao;

// The installation's settings of the sales-force service (section
// [salesdesk] of the settings file).
struct ConfigFV {
    QString enderecoREST;      // EnderecoREST: scheme and host of the REST API
    QString enderecoPHP;       // EnderecoPHP: scheme and host of the PHP API
    QString token;             // TokenBearer: sent as "Authorization: Bearer ..."
    QString verificaConexao;   // EnderecoVerificaConexao: probed by TemInternet
    // DominioEmailEmpresarial and DominioEmailCliente: the domains of the
    // made-up addresses sent for customers (code@domain) as their business
    // address and in place of a missing e-mail.
    QString dominioEmailEmpresarial = QStringLiteral("empresa.invalid");
    QString dominioEmailCliente = QStringLiteral("cliente.invalid");
    QString senhaSuporte;      // SenhaSuporte: opens support mode; none, no support mode
    static ConfigFV lerSettings();
};

// One REST request and its reply, as the test memos show them. Never holds
// the token.
struct TrocaAPI {
    QString url;
    QString json;
    int status = 0;
    QString statusText;
    QString conteudo;
    QString contentType;
    QString erro;
    QString cabecalhos;  // the reply's headers, one per line
    QString formatado;   // the reply as the line scanner reads it

    // Whether the service took the request: it answered, with a 2xx status.
    bool aceito() const { return erro.isEmpty() && status >= 200 && status < 300; }
};

// What a request asks of the service's reply besides a 2xx status.
enum class FormaResposta {
    Lista,        // JSON: a list of objects (the orders, the items, the count)
    Confirmacao,  // the body is not read (a mark, a send): anything but a page or an "erro"
};

// Whether the service answered the request as asked: empty text when it
// did; otherwise what went wrong, to tell the shop: no reply ("não
// respondeu" and why), a status other than 2xx, a reply carrying an "erro"
// member (its text), or a body of another shape (a PHP error page, a text
// that is not JSON, JSON that is not a list of objects). Every request of
// the service is judged here.
QString FalhaDaResposta(const TrocaAPI& troca, FormaResposta forma);

// The two ways salesdesk talks to the service: REST requests with the bearer
// token (enviaAPI) and plain HTTPS GETs to the PHP scripts (GetInfor).
class ClienteFV {
public:
    ClienteFV(Sessao& sessao, ConfigFV config);

    const ConfigFV& config() const { return config_; }

    // REST base address + path ("/api/...", already encoded where needed).
    QString enderecoREST(const QString& caminho) const;
    // PHP base address + "/fvendas/api/" + script + "?" + the query, each
    // value percent-encoded.
    QString enderecoPHP(const QString& script, const QList<std::pair<QString, QString>>& consulta) const;

    // One REST request ("POST" with json as the body, or "GET"). The reply's
    // formatted text replaces Sessao::bufferResposta; a failed request leaves
    // it empty. Errors go to the logs and clear the run flag; nothing throws.
    void enviaAPI(const QString& url, const QString& json, const QString& metodo);
    const TrocaAPI& ultimaTroca() const { return troca_; }

    // Called after each request of a run that is not automatic, so the
    // window can fill its test memos.
    std::function<void(const TrocaAPI&)> aoTrocar;

    // How long a request waits to connect and, then, for the reply.
    static constexpr int kEsperaRequisicao = 30000;
    // How long a plain GET waits, unless told otherwise.
    static constexpr int kEsperaGetInfor = 1600;

    // One HTTPS GET, waiting `esperaMs` to connect and for the reply: the
    // body for status 100 or 200, else empty text. The exchange is then
    // ultimaTroca().
    QString GetInfor(const QString& url, int esperaMs = kEsperaGetInfor);
    // Whether the last GetInfor was confirmed by the service
    // (FalhaDaResposta with FormaResposta::Confirmacao).
    bool getAceito() const { return FalhaDaResposta(troca_, FormaResposta::Confirmacao).isEmpty(); }

    // Whether the connection-check address can be reached (always true when
    // no address is set).
    bool TemInternet() const;

private:
    Sessao& sessao_;
    ConfigFV config_;
    TrocaAPI troca_;
};

// A text as one query value: everything but letters, digits and "-._~" is
// percent-encoded, so "&", "=" or "#" in a value cannot change the query.
QString emEndereco(const QString& texto);

// A text as part of an address path, as written: slashes and the other
// characters a path may hold travel as they are; only those that would end
// the path or start an escape (blank, "?", "#", "%", characters outside
// ASCII) are percent-encoded.
QString emCaminho(const QString& texto);

}  // namespace salesdesk

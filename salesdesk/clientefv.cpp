#include "clientefv.h"

#include "httpclient.h"
#include "jsontexto.h"
#include "sessao.h"
#include "settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>

namespace salesdesk {

using namespace platform;
using namespace shared;

namespace {

const QByteArray aceita = "application/json, text/plain; q=0.9, text/html;q=0.8,";

QString semBarraFinal(QString endereco)
{
    endereco = endereco.trimmed();
    while (endereco.endsWith(u'/'))
        endereco.chop(1);
    return endereco;
}

QString cabecalhosEmTexto(const QList<http::Header>& cabecalhos)
{
    QStringList linhas;
    for (const auto& [nome, valor] : cabecalhos)
        linhas << QString::fromLatin1(nome + '=' + valor);
    return linhas.join(u'\n');
}

// The "erro" a reply carries, in its object or in the first object of its
// list: a text, or true; empty when there is none (a null, false or empty
// "erro" says nothing went wrong).
QString erroDaResposta(const QJsonDocument& doc)
{
    QJsonObject objeto = doc.object();
    if (doc.isArray() && doc.array().size() > 0)
        objeto = doc.array().first().toObject();
    const QJsonValue erro = objeto.value(QStringLiteral("erro"));
    if (erro.isBool())
        return erro.toBool() ? QStringLiteral("erro") : QString();
    if (erro.isDouble())
        return erro.toDouble() != 0 ? QString::number(erro.toDouble()) : QString();
    return erro.toString().trimmed();
}

// Whether the JSON is a list of objects: the count, the orders and the
// items each come as one; an object alone is not such a list.
bool listaDeObjetos(const QJsonDocument& doc)
{
    if (!doc.isArray())
        return false;
    const QJsonArray lista = doc.array();
    return std::all_of(lista.begin(), lista.end(), [](const QJsonValue& v) { return v.isObject(); });
}

bool paginaHtml(const TrocaAPI& troca)
{
    return troca.contentType.contains(QLatin1String("text/html"), Qt::CaseInsensitive) ||
           troca.conteudo.trimmed().startsWith(u'<');
}

}  // namespace

ConfigFV ConfigFV::lerSettings()
{
    const QString secao = QStringLiteral("salesdesk");
    ConfigFV config{settings::value(secao, QStringLiteral("EnderecoREST")),
                    settings::value(secao, QStringLiteral("EnderecoPHP")),
                    settings::value(secao, QStringLiteral("TokenBearer")),
                    settings::value(secao, QStringLiteral("EnderecoVerificaConexao"))};
    config.dominioEmailEmpresarial =
        settings::value(secao, QStringLiteral("DominioEmailEmpresarial"), config.dominioEmailEmpresarial);
    config.dominioEmailCliente = settings::value(secao, QStringLiteral("DominioEmailCliente"), config.dominioEmailCliente);
    config.senhaSuporte = settings::value(secao, QStringLiteral("SenhaSuporte"));
    return config;
}

QString FalhaDaResposta(const TrocaAPI& troca, FormaResposta forma)
{
    if (troca.status == 0)
        return QStringLiteral("o serviço não respondeu (%1)").arg(troca.erro.isEmpty() ? QStringLiteral("sem resposta") : troca.erro);
    const QJsonDocument doc = QJsonDocument::fromJson(troca.conteudo.toUtf8());
    const QString respondeu = QStringLiteral("o serviço respondeu HTTP %1 %2").arg(troca.status).arg(troca.statusText).trimmed();
    const QString erro = erroDaResposta(doc);
    if (!erro.isEmpty())
        return QStringLiteral("%1: %2").arg(respondeu, erro);
    if (!troca.aceito())
        return respondeu;
    if (paginaHtml(troca))
        return respondeu + QStringLiteral(" com uma página, não com dados");
    if (forma == FormaResposta::Confirmacao)
        return {};
    if (doc.isNull())
        return respondeu + (troca.conteudo.trimmed().isEmpty() ? QStringLiteral(" sem conteúdo") : QStringLiteral(" com um texto que não é JSON"));
    if (!listaDeObjetos(doc))
        return respondeu + QStringLiteral(" com JSON que não é uma lista");
    return {};
}

QString emEndereco(const QString& texto)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(texto));
}

QString emCaminho(const QString& texto)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(texto, "/!$&'()*+,;=:@"));
}

ClienteFV::ClienteFV(Sessao& sessao, ConfigFV config) : sessao_(sessao), config_(std::move(config)) {}

QString ClienteFV::enderecoREST(const QString& caminho) const
{
    return semBarraFinal(config_.enderecoREST) + caminho;
}

QString ClienteFV::enderecoPHP(const QString& script, const QList<std::pair<QString, QString>>& consulta) const
{
    QStringList pares;
    for (const auto& [chave, valor] : consulta)
        pares << chave + u'=' + emEndereco(valor);
    return semBarraFinal(config_.enderecoPHP) + QStringLiteral("/fvendas/api/") + script + u'?' + pares.join(u'&');
}

void ClienteFV::enviaAPI(const QString& url, const QString& json, const QString& metodo)
{
    sessao_.logSeHabilitado(QStringLiteral(" ** Posição codigo 1468 **"));
    const bool post = metodo == QLatin1String("POST");
    troca_ = TrocaAPI{};
    troca_.url = url;
    troca_.json = post ? json : QString();

    http::Request pedido;
    pedido.method = post ? "POST" : "GET";
    pedido.url = url;
    pedido.connectTimeoutMs = kEsperaRequisicao;
    pedido.readTimeoutMs = kEsperaRequisicao;
    pedido.headers = {{"Accept", aceita},
                      {"Accept-Charset", "UTF-8,*;q=0.8"},
                      {"Accept-Encoding", "UTF-8"},
                      {"Content-Type", "application/json"},
                      {"Authorization", "Bearer " + config_.token.toUtf8()}};
    if (post)
        pedido.body = json.toUtf8();

    sessao_.mostra(QStringLiteral("Sincronizando com servidor remoto, aguarde..."));
    const http::Response resposta = http::send(pedido);
    troca_.status = resposta.status;
    troca_.statusText = resposta.statusText;
    troca_.contentType = resposta.contentType;
    troca_.cabecalhos = cabecalhosEmTexto(resposta.headers);
    troca_.erro = resposta.error;
    if (troca_.erro.isEmpty() && resposta.status >= 500)
        troca_.erro = QStringLiteral("Erro HTTP %1 %2").arg(resposta.status).arg(resposta.statusText);
    if (troca_.erro.isEmpty()) {
        troca_.conteudo = resposta.text();
    } else {
        sessao_.erro(QStringLiteral(" Except: ") + troca_.erro);
        sessao_.executando = false;
    }
    troca_.formatado = FormataJson(troca_.conteudo);
    sessao_.bufferResposta = troca_.formatado.isEmpty() ? QStringList() : troca_.formatado.split(QStringLiteral("\r\n"));
    if (!sessao_.automatico && aoTrocar)
        aoTrocar(troca_);
    sessao_.progresso(agora() + QStringLiteral(" - EnviaAPI"));
}

QString ClienteFV::GetInfor(const QString& url, int esperaMs)
{
    troca_ = TrocaAPI{};
    troca_.url = url;
    if (!TemInternet()) {
        troca_.erro = QStringLiteral("sem conexão com a Internet");
        return {};
    }
    http::Request pedido;
    pedido.url = url;
    pedido.connectTimeoutMs = esperaMs;
    pedido.readTimeoutMs = esperaMs;
    pedido.followRedirects = true;
    pedido.maxRedirects = 35;
    pedido.userAgent = "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0";
    pedido.cookies = true;
    pedido.tls12Only = true;
    pedido.headers = {{"Accept", aceita}, {"Content-Type", "application/json"}};
    const http::Response resposta = http::send(pedido);
    troca_.status = resposta.status;
    troca_.statusText = resposta.statusText;
    troca_.contentType = resposta.contentType;
    troca_.cabecalhos = cabecalhosEmTexto(resposta.headers);
    troca_.erro = resposta.error;
    if (resposta.replied())
        troca_.conteudo = resposta.text();
    if (!resposta.replied() || resposta.status >= 400) {
        sessao_.erro(QStringLiteral("Erro esta no try do GetInfor "));
        return {};
    }
    return resposta.status == 100 || resposta.status == 200 ? troca_.conteudo : QString();
}

bool ClienteFV::TemInternet() const
{
    return config_.verificaConexao.trimmed().isEmpty() || http::canConnect(config_.verificaConexao, 3000);
}

}  // namespace salesdesk

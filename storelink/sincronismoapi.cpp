#include "sincronismoapi.h"

#include "alteracoes.h"
#include "cps.h"
#include "dialogs.h"
#include "ftpimagem.h"
#include "httpclient.h"
#include "jsontexto.h"
#include "produtoenvio.h"
#include "progress.h"
#include "settings.h"
#include "winpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <exception>

namespace storelink {

using namespace platform;
using namespace shared;

namespace {

const QString SIM = QStringLiteral("SIM");
const QString UM = QStringLiteral("1");
// The answers of the store are shown and logged up to this length.
constexpr qsizetype kRespostaLegivel = 500;

QString respostaLegivel(const QString& texto)
{
    const QString t = texto.trimmed();
    return t.size() <= kRespostaLegivel ? t : t.left(kRespostaLegivel) + QStringLiteral("...");
}

// The date and time of the log lines (the program's short format).
QString horaLog(const QDateTime& t)
{
    return t.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// The stamp of DT_ECOMMERCE_PROD: the short format with "." for "/".
const QString kFormatoCarimbo = QStringLiteral("dd.MM.yyyy hh:mm:ss");

QString horaJson(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// A number column as text for the store: as the field shows it, with a
// point for the decimal comma.
QString numeroComPonto(const QVariant& v)
{
    return TextoCampo(v).replace(QLatin1Char(','), QLatin1Char('.')).trimmed();
}

// The whole-number stock (rounded, as the field reads as an integer).
qint64 estoqueInteiro(const QVariant& v)
{
    return std::llround(v.toDouble());
}

QString mensagemDe(const std::exception& e)
{
    if (const auto* f = dynamic_cast<const firebird::Error*>(&e))
        return f->message();
    return QString::fromLocal8Bit(e.what());
}

}  // namespace

const QString SincronismoAPI::DataInicialEcommerce = QStringLiteral("08.10.2025 00:00:00");

// ---- settings -------------------------------------------------------------

LojaAPI LojaAPI::dasConfiguracoes()
{
    LojaAPI api;
    api.endereco = settings::value(QStringLiteral("storelink"), QStringLiteral("EnderecoAPI")).trimmed();
    api.chave = settings::value(QStringLiteral("storelink"), QStringLiteral("ChaveAPI")).trimmed();
    return api;
}

QString LojaAPI::url(const QString& funcao) const
{
    static const QRegularExpression esquema(QStringLiteral("^https?://"), QRegularExpression::CaseInsensitiveOption);
    QString base = endereco.trimmed();
    base.remove(esquema);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QStringLiteral("https://") + base + QStringLiteral("/api/api.php?funcao=") + funcao + QStringLiteral("&key=") + chave;
}

QString LimpaDescricao(const QString& descricao)
{
    QString d = descricao;
    d.remove(QLatin1Char('"'));
    d = AparaTexto(d);
    d.remove(QLatin1Char('*'));
    d.remove(QLatin1Char('"'));
    d.replace(QLatin1Char('\\'), QLatin1Char('-'));
    return AparaTexto(d);
}

// ---- the run --------------------------------------------------------------

SincronismoAPI::SincronismoAPI(TDMLocal& dm, LojaAPI api, Progress& status, Dialogs& dialogs, TelaSincronismo tela,
                               Relogio agora)
    : dm_(dm), api_(std::move(api)), status_(status), dialogs_(dialogs), tela_(std::move(tela)), agora_(std::move(agora))
{
}

QString SincronismoAPI::semChave(const QString& texto) const
{
    if (api_.chave.isEmpty())
        return texto;
    // The store may echo the key in other letter case (hexadecimal digits).
    QString t = texto;
    return t.replace(api_.chave, QStringLiteral("********"), Qt::CaseInsensitive);
}

void SincronismoAPI::registra(const QString& texto)
{
    if (tela_.log)
        tela_.log(semChave(texto));
}

void SincronismoAPI::registraHora(const QString& texto)
{
    registra(horaLog(agora_()) + texto);
}

void SincronismoAPI::Sincroniza(const OpcoesSincronismo& opcoes)
{
    static const QRegularExpression chave(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    if (api_.endereco.isEmpty() || !chave.match(api_.chave).hasMatch()) {
        registra(QStringLiteral("Except O endereço e a chave da API da loja (EnderecoAPI e ChaveAPI, seção storelink "
                                "das configurações) não estão configurados."));
        return;
    }
    if (opcoes.grupos)
        EnviaCategorias();
    if (opcoes.subgrupos)
        EnviaSubCategorias();
    if (opcoes.produtos)
        EnviaProdutos(opcoes.alterados, opcoes.imagens, opcoes.subgrupos);
}

bool SincronismoAPI::EnviaAPI(const QString& url, const QString& json, const QString& metodo)
{
    registraHora(QStringLiteral(" - Preparando dados para envio..."));
    http::Request pedido;
    pedido.method = metodo == QLatin1String("GET") ? "GET" : "POST";
    pedido.url = url;
    pedido.followRedirects = true;
    pedido.readTimeoutMs = api_.esperaMs;
    pedido.headers = {
        {"Accept", "application/json, text/plain; q=0.9, text/html;q=0.8,"},
        {"Accept-Charset", "UTF-8,*;q=0.8"},
        {"Accept-Encoding", "UTF-8"},
        {"Content-Type", "application/json"},
        {"Authorization", "Bearer " + api_.chave.toUtf8()},
    };
    pedido.body = json.toUtf8();

    registraHora(QStringLiteral(" - Sincronizando com servidor remoto, aguarde..."));
    const http::Response resposta = http::send(pedido);
    if (!resposta.replied()) {
        registraHora(QStringLiteral(" - Except: ") + resposta.error);
        return false;
    }
    const QString situacao = QStringLiteral("%1 - %2").arg(resposta.status).arg(resposta.statusText);
    // The key goes before the cut, so that no part of it is left at the end.
    const QString corpo = respostaLegivel(semChave(resposta.text()));
    if (resposta.status == 500) {
        registraHora(QStringLiteral(" - Except: ") + situacao + (corpo.isEmpty() ? QString() : QStringLiteral(" - ") + corpo));
        return false;
    }
    registraHora(QStringLiteral(" - ") + situacao);
    if (resposta.status == 200 && corpo.isEmpty())
        return true;
    registraHora(QStringLiteral(" - ") + corpo);
    dialogs_.message(semChave(corpo.isEmpty() ? situacao : situacao + QLatin1Char('\n') + corpo));
    return false;
}

// ---- categories -----------------------------------------------------------

// The words of one category upload.
struct SincronismoAPI::Categorias {
    QString select;
    QString nenhum;    // "Nenhum grupo para sincronizar!"
    QString palavra;   // "grupo(s)"
};

ContagemEnvio SincronismoAPI::EnviaCategorias()
{
    return enviaCategorias({QStringLiteral("select codigo, descricao, exportar, envia_ecommerce from grupo where envia_ecommerce = 'SIM'"),
                            QStringLiteral("Nenhum grupo para sincronizar!"), QStringLiteral("grupo(s)")});
}

ContagemEnvio SincronismoAPI::EnviaSubCategorias()
{
    return enviaCategorias({QStringLiteral("select codigo, descricao, exportar, envia_ecommerce from subgrupo where envia_ecommerce = 'SIM'"),
                            QStringLiteral("Nenhum subgrupo para sincronizar!"), QStringLiteral("subgrupo(s)")});
}

ContagemEnvio SincronismoAPI::enviaCategorias(const Categorias& c)
{
    constexpr int kLote = 100;
    ContagemEnvio contagem;
    try {
        const QString url = api_.url(QStringLiteral("insert_category"));
        const std::vector<firebird::Row> linhas = dm_.executa(c.select).linhas;
        const int total = int(linhas.size());
        if (total == 0)
            registra(c.nenhum);
        QStringList lote;
        int tomadas = 0;
        for (const firebird::Row& linha : linhas) {
            try {
                status_.status(QStringLiteral("Sincronizando: ") + linha.text(QStringLiteral("descricao")) + QStringLiteral("..."));
                ++tomadas;
                const QString codigo = linha.value(QStringLiteral("codigo")).toString();
                const QString agora = horaJson(agora_());
                lote << ObjetoJson()
                            .texto(QStringLiteral("category_id"), codigo)
                            .texto(QStringLiteral("name"), LimpaDescricao(linha.text(QStringLiteral("descricao"))))
                            .texto(QStringLiteral("sort_order"), codigo)
                            .texto(QStringLiteral("date_modified"), agora)
                            .texto(QStringLiteral("date_added"), agora)
                            .texto(QStringLiteral("status"), linha.text(QStringLiteral("envia_ecommerce")) == SIM ? UM : QStringLiteral("0"))
                            .json();
                if (tela_.progresso)
                    tela_.progresso(total, tomadas);
            } catch (const std::exception& e) {
                registra(QStringLiteral("Except ") + mensagemDe(e));
                ++contagem.falhas;
            }
            if (lote.size() == kLote || tomadas == total) {
                if (!lote.isEmpty()) {
                    registra(QStringLiteral("Aguarde enviando %1 %2...").arg(tomadas).arg(c.palavra));
                    (EnviaAPI(url, ListaJson(lote), QStringLiteral("POST")) ? contagem.enviados : contagem.falhas) += int(lote.size());
                }
                lote.clear();
            }
        }
        if (tela_.progresso)
            tela_.progresso(0, 0);
        registra(QStringLiteral("Sincronismo de %1 finalizado... %2 enviado(s), %3 com falha.")
                     .arg(c.palavra).arg(contagem.enviados).arg(contagem.falhas));
    } catch (const std::exception& e) {
        registra(QStringLiteral("Except ") + mensagemDe(e));
    }
    status_.status(QString());
    return contagem;
}

// ---- products -------------------------------------------------------------

ContagemEnvio SincronismoAPI::EnviaProdutos(bool alterados, bool imagens, bool subgrupos)
{
    ContagemEnvio contagem;
    try {
        // The stamp of this run comes from the server's clock, less a margin,
        // and is taken before the selection: a product changed while the run
        // goes, or committed late by another station, is selected again by
        // the next one.
        const QDateTime inicio = carimboDoServidor();
        QString select = QStringLiteral(
            "select codigo, descricao, descr_ecommerce, img_ecommerce, arq_img, ref, est1, grupo, subgrupo, pvenda, "
            "precopromocao_dav, datacadastro, desativa, envia_ecommerce from produto where ");
        firebird::Params valores;
        if (alterados) {
            // Every product changed since the last run, those deactivated or
            // taken off the store too: they go once more, with status 0.
            QDateTime desde = LeCarimbo(dm_.LeDataEcommerce(DataInicialEcommerce));
            if (!desde.isValid())
                desde = LeCarimbo(DataInicialEcommerce);
            const AlteradosDesde desdeUltimo = alteradosDesde(QStringLiteral("DATAATUALIZACAO"), desde);
            select += desdeUltimo.condicao;
            valores = desdeUltimo.valores;
        } else {
            select += QStringLiteral("ENVIA_ECOMMERCE = 'SIM' and (desativa is null or desativa <> 'SIM')");
        }
        select += QStringLiteral(" order by codigo");
        const std::vector<firebird::Row> linhas = dm_.executa(select, valores).linhas;
        const int total = int(linhas.size());
        if (total == 0)
            registraHora(QStringLiteral(" - Nenhum produto para sincronizar!"));

        int tomadas = 0;
        for (const firebird::Row& linha : linhas) {
            ++tomadas;
            try {
                enviaProduto(linha, tomadas, imagens, subgrupos, contagem);
            } catch (const std::exception& e) {
                registraHora(QStringLiteral(" - Except: ") + mensagemDe(e));
                ++contagem.falhas;
            }
            if (tela_.progresso)
                tela_.progresso(total, tomadas);
        }

        if (total > 0) {
            if (contagem.falhas == 0) {
                try {
                    dm_.GravaDataEcommerce(inicio.toString(kFormatoCarimbo));
                    registraHora(QStringLiteral(" - Última atualização de produto(s): ") + horaLog(inicio));
                } catch (const std::exception& e) {
                    dialogs_.error(horaLog(agora_()) + QStringLiteral(" - Erro ao grava data da atualização: ") + mensagemDe(e));
                }
            } else {
                registraHora(QStringLiteral(" - Data da última atualização mantida: os produtos com falha serão enviados novamente."));
            }
            registraHora(QStringLiteral(" - Sincronismo de produto(s) finalizado... %1 enviado(s), %2 com falha.")
                             .arg(contagem.enviados).arg(contagem.falhas));
        }
    } catch (const std::exception& e) {
        registra(QStringLiteral("Except ") + mensagemDe(e));
    }
    if (tela_.progresso)
        tela_.progresso(0, 0);
    status_.status(QString());
    return contagem;
}

QDateTime SincronismoAPI::carimboDoServidor()
{
    firebird::Transaction t = dm_.transacao();
    const QDateTime carimbo = CarimboDoEnvio(t);
    t.commit();
    return carimbo;
}

void SincronismoAPI::enviaProduto(const firebird::Row& linha, int tomadas, bool imagens, bool subgrupos,
                                  ContagemEnvio& contagem)
{
    const QString codigo = linha.value(QStringLiteral("codigo")).toString();
    status_.status(QStringLiteral("Sincronizando: ") + codigo + QStringLiteral(" - ") + linha.text(QStringLiteral("descricao")) +
                   QStringLiteral("..."));
    const QString descricao = LimpaDescricao(linha.text(QStringLiteral("descricao")));
    const QVariant est1 = linha.value(QStringLiteral("est1"));
    const QVariant pvenda = linha.value(QStringLiteral("pvenda"));
    const QString imagem = linha.text(QStringLiteral("img_ecommerce"));
    const QString agora = horaJson(agora_());
    const QString um = UM;
    QString fabricante = linha.value(subgrupos ? QStringLiteral("subgrupo") : QStringLiteral("grupo")).toString();
    fabricante.remove(QLatin1Char('"'));
    // A product deactivated, taken off the store or without a price is not
    // for sale there: it goes with status 0 (and without a price member, so
    // the store keeps the one it has), and its picture is not sent.
    const bool aVenda = linha.text(QStringLiteral("desativa")) != SIM && linha.text(QStringLiteral("envia_ecommerce")) == SIM &&
                        !pvenda.isNull();
    const bool comImagem = imagens && aVenda && !imagem.isEmpty();

    ObjetoJson produto;
    produto.texto(QStringLiteral("model"), codigo)
        .texto(QStringLiteral("name"), descricao)
        .texto(QStringLiteral("description"), descricao)
        .texto(QStringLiteral("quantity"), TextoCampo(est1))
        .texto(QStringLiteral("stock_status_id"), estoqueInteiro(est1) < 1 ? QStringLiteral("5") : QStringLiteral("7"))
        .texto(QStringLiteral("image"), comImagem ? QStringLiteral("catalog/produtos/") + NomeRemotoIMG(imagem, codigo, true)
                                                  : QStringLiteral("no_image.png"))
        .texto(QStringLiteral("manufacturer_id"), fabricante.trimmed())
        .texto(QStringLiteral("shipping"), um);
    if (!pvenda.isNull())
        produto.texto(QStringLiteral("price"), numeroComPonto(pvenda));
    produto.texto(QStringLiteral("price_promo"), numeroComPonto(linha.value(QStringLiteral("precopromocao_dav"))))
        .texto(QStringLiteral("date_available"), agora_().toString(QStringLiteral("yyyy-MM-dd")))
        .texto(QStringLiteral("weight_class_id"), um)
        .texto(QStringLiteral("length_class_id"), um)
        .texto(QStringLiteral("subtract"), um)
        .texto(QStringLiteral("minimum"), um)
        .texto(QStringLiteral("sort_order"), um)
        .texto(QStringLiteral("date_modified"), agora)
        .texto(QStringLiteral("date_added"), agora)
        .texto(QStringLiteral("status"), aVenda ? um : QStringLiteral("0"));
    const QString json = ListaJson({produto.json()});

    registraHora(QStringLiteral(" - Aguarde, enviando %1 produto(s)...").arg(tomadas));
    if (!EnviaAPI(api_.url(QStringLiteral("insert_product")), json, QStringLiteral("POST"))) {
        ++contagem.falhas;
        return;
    }
    if (!comImagem) {
        registraHora(QStringLiteral(" - 404 - Imagem não encontrada!"));
        ++contagem.enviados;
        return;
    }
    // A picture that did not reach the store makes the product count as
    // failed: the next run sends it again with its picture.
    ++(enviaImagem(linha) ? contagem.enviados : contagem.falhas);
}

// The picture of an accepted product: the file named by IMG_ECOMMERCE, or
// the picture kept in ARQ_IMG written to that file first. False only when
// there was a picture that did not reach the store.
bool SincronismoAPI::enviaImagem(const firebird::Row& linha)
{
    const QString imagem = linha.text(QStringLiteral("img_ecommerce"));
    const QString local = winpath::toLocal(imagem);
    if (!QFileInfo::exists(local)) {
        const QByteArray guardada = linha.value(QStringLiteral("arq_img")).toByteArray();
        if (guardada.isEmpty()) {
            registraHora(QStringLiteral(" - 404 - Imagem não encontrada!"));
            return true;
        }
        QFile arquivo(local);
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(guardada) != guardada.size() || !arquivo.flush())
            throw std::runtime_error(QStringLiteral("Não foi possível gravar a imagem %1: %2").arg(imagem, arquivo.errorString()).toStdString());
    }
    const QString codigo = linha.value(QStringLiteral("codigo")).toString();
    registraHora(QStringLiteral(" - Enviando imagem do produto ") + codigo + QStringLiteral(", aguarde..."));
    // The pictures go to the FTP of the first store row, whether or not it
    // names a MySQL host.
    const std::optional<Loja> loja = dm_.primeiraLoja();
    bool enviada = false;
    if (!loja)
        registra(QStringLiteral("Erro ao enviar imagem: nenhuma loja cadastrada em LOJAS."));
    else if (loja->ftpHost.trimmed().isEmpty())
        registra(QStringLiteral("Erro ao enviar imagem: a loja %1 - %2 não tem FTP configurado (FTP_HOST em LOJAS).")
                     .arg(loja->codEmpresa).arg(loja->nome));
    else
        enviada = FTP_EnviaIMG(*loja, imagem, NomeRemotoIMG(imagem, codigo, true), [this](const QString& erro) { registra(erro); });
    registraHora(enviada ? QStringLiteral(" - 200 - Imagem enviada com sucesso!") : QStringLiteral(" - 500 - Imagem não enviada!"));
    return enviada;
}

}  // namespace storelink

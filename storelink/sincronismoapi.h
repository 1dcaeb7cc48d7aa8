#pragma once
#include "TDMLocal.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace platform {
class Dialogs;
class Progress;
}  // namespace platform

namespace storelink {

// The web store's API as the settings name it: [storelink] EnderecoAPI (the
// store's host, optionally with a port; https is always used) and ChaveAPI
// (the store's key, 32 hexadecimal digits).
struct LojaAPI {
    QString endereco;
    QString chave;
    int esperaMs = 60000;  // longest wait for the store's next bytes

    static LojaAPI dasConfiguracoes();
    // base + "/api/api.php?funcao=" + funcao + "&key=" + key
    QString url(const QString& funcao) const;
};

// The choices of the tab "Sincronizar OC4".
struct OpcoesSincronismo {
    bool grupos = false;
    bool subgrupos = false;
    bool produtos = true;
    bool alterados = true;  // "Produtos alterados"; false: "Todos produtos"
    bool imagens = true;    // "Enviar imagem(ns)"
};

// Where a run reports besides the status window: the tab's log memo, and its
// progress bar with the count of rows still to go.
struct TelaSincronismo {
    std::function<void(const QString&)> log;
    std::function<void(int maximo, int posicao)> progresso;
};

// What one upload did: objects the store accepted and objects it did not
// take (refused, not sent, or whose picture did not arrive).
struct ContagemEnvio {
    int enviados = 0;
    int falhas = 0;
};

// Publishes VEXA's groups, subgroups and products to the web store through
// its API: one JSON array per request, categories in batches of at most 100,
// products one each with their pictures following by FTP.
//
// Faults: a refused request is logged and shown with the store's answer; a
// network failure or a status 500 is logged as an " - Except: " line; the
// run goes on with the next batch or product. The stamp of the changed
// products moves only when every selected product reached the store with its
// picture, so a product that failed is sent again by the next run; the
// stamp is the database server's clock less a margin, taken before the
// selection (shared/alteracoes.h says which products count as changed). The key
// is never written to the log, a box or an error text.
class SincronismoAPI {
public:
    using Relogio = std::function<QDateTime()>;

    SincronismoAPI(TDMLocal& dm, LojaAPI api, platform::Progress& status, platform::Dialogs& dialogs,
                   TelaSincronismo tela, Relogio agora = &QDateTime::currentDateTime);

    // Button2Click: the uploads the options tick, one after another.
    void Sincroniza(const OpcoesSincronismo& opcoes);

    // One request to the store; true when it answered 200 with an empty body.
    bool EnviaAPI(const QString& url, const QString& json, const QString& metodo);

    ContagemEnvio EnviaCategorias();
    ContagemEnvio EnviaSubCategorias();
    // `subgrupos`: "manufacturer_id" is the subgroup (else the group).
    ContagemEnvio EnviaProdutos(bool alterados, bool imagens, bool subgrupos);

    // The fixed stamp used when the stored one cannot be read.
    static const QString DataInicialEcommerce;

private:
    struct Categorias;
    ContagemEnvio enviaCategorias(const Categorias& c);
    void enviaProduto(const platform::firebird::Row& linha, int tomadas, bool imagens, bool subgrupos,
                      ContagemEnvio& contagem);
    bool enviaImagem(const platform::firebird::Row& linha);
    QDateTime carimboDoServidor();  // the stamp of a product run
    void registra(const QString& texto);         // a line of the log, key removed
    void registraHora(const QString& texto);     // the same, after the date and time
    QString semChave(const QString& texto) const;

    TDMLocal& dm_;
    LojaAPI api_;
    platform::Progress& status_;
    platform::Dialogs& dialogs_;
    TelaSincronismo tela_;
    Relogio agora_;
};

// The cleaning of a description for the store: double quotes and "*"
// removed, each backslash made "-", trimmed.
QString LimpaDescricao(const QString& descricao);

}  // namespace storelink

#pragma once
#include "TDMLocal.h"
#include "TDMWeb.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {
class Dialogs;
}

namespace storelink {

// The choices of the send tab and of the configuration tab's boxes.
struct OpcoesPublicacao {
    // "Produto selecionado": this product code; nothing: every product of a
    // group sent to the web ("Todos produtos", "Selecionar loja").
    std::optional<int> produto;
    // The code field's product and the text of "Est. Loja1": the typed stock
    // of that product for every store that already has it.
    QString codigoCampo;
    QString estoqueCampo;
    bool imagens = false;           // "Enviar imagem"
    bool grupoLojaZero = true;      // "Código da Empresa = 0" of the box "Grupo"
    bool produtoLojaZero = true;    // "Código da Empresa = 0" of the box "Produtos"
};

// Where a run shows its progress: the store and product labels, the
// skipped-products memo (its box shown by the first line), the two progress
// bars and the configuration tab's labels.
struct TelaPublicacao {
    std::function<void(const QString&)> loja;
    std::function<void(const QString&)> produto;
    std::function<void(const QString&)> memo;
    std::function<void(int maximo, int posicao)> progressoLojas;
    std::function<void(int maximo, int posicao)> progressoProdutos;
    std::function<void(const QString&)> rotuloGrupo;
    std::function<void(const QString&)> rotuloProduto;
};

// The path the shop keeps for a product's picture:
// "data/produtos/img" + code + the picture's extension.
QString CaminhoImagemLoja(const QString& imgEcommerce, const QString& codigo);

// A shop's category id of a VEXA subgroup: "9000" followed by the code's
// digits (7 gives 90007, 25 gives 900025). A code above 99999 (or below 0)
// would not fit the shop's category_id: it raises Falha naming the subgroup.
int CategoriaSubgrupo(int codigo, const QString& descricao = {});

// Direct publishing of VEXA's catalogue into the shop tables of the stores'
// MySQL databases (the LOJAS rows with a host).
//
// Each store is connected when its turn comes, so one store's rows never
// reach another store's database. A category or product rebuild runs in one
// transaction on a connection opened once for it: a failure leaves the
// shop's previous catalogue. A shop whose tables cannot hold a transaction
// (MyISAM) is named first and the user chooses whether to rebuild anyway.
// A store or product that fails is named in the memo and in the closing
// message.
class PublicacaoLoja {
public:
    PublicacaoLoja(TDMLocal& dm, TDMWeb& web, platform::Dialogs& dialogs, TelaPublicacao tela);

    // "I" when VEXA's groups sent to the web plus its subgroups of a group
    // differ in number from the rows of the shop's table, else empty; on the
    // open connection.
    QString VerificarGrupoNovo(const QString& TBGrupoVEXA, const QString& TBGrupoWEB);
    // "A" when the shop table holds a row of that product, else "I".
    QString VerificarReg(const QString& Tabela, int Codigo);

    // "Enviar" of the send tab: every store with a host, or the one given.
    // A first store row without a host, or no store row at all, stops it
    // before anything is sent.
    void Envia(const OpcoesPublicacao& opcoes, std::optional<int> loja);

    // The configuration tab's rebuilds, for the store given: groups and
    // subgroups as categories; products with descriptions and links. False
    // when the user chose not to rebuild a shop without transactions.
    // Raise firebird::Error, ErroWeb.
    bool ReconstroiCategorias(const Loja& loja, const OpcoesPublicacao& opcoes);
    bool ReconstroiProdutos(const Loja& loja, const OpcoesPublicacao& opcoes);

private:
    struct Produto;
    bool podeReconstruir(const Loja& loja, const QStringList& tabelas);
    void escreveCategorias(const OpcoesPublicacao& opcoes);
    void escreveSubgrupos(const OpcoesPublicacao& opcoes);
    void escreveProdutos(const std::vector<Produto>& produtos, const OpcoesPublicacao& opcoes);
    QString semHost(const std::vector<Loja>& lojas, std::optional<int> codLoja);
    // The send to one store; false when it stopped at "no product".
    bool enviaLoja(const Loja& loja, const OpcoesPublicacao& opcoes);
    void enviaProduto(const Loja& loja, const Produto& p, const OpcoesPublicacao& opcoes);
    std::vector<Produto> produtosEnvio(const OpcoesPublicacao& opcoes);
    std::vector<Produto> produtosReconstrucao();
    QVariantMap valoresProduto(const Produto& p) const;
    int lojaDoProduto(const Produto& p, const OpcoesPublicacao& opcoes) const;
    int codigoEmpresa();
    void falhou(const QString& texto);

    TDMLocal& dm_;
    TDMWeb& web_;
    platform::Dialogs& dialogs_;
    TelaPublicacao tela_;
    bool shipping_ = false;
    QStringList falhas_;
};

}  // namespace storelink

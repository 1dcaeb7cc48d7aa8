#include "publicacaoloja.h"

#include "dialogs.h"
#include "falha.h"
#include "ftpimagem.h"
#include "guardedapplication.h"
#include "produtoenvio.h"

#include <cmath>

namespace storelink {

using namespace platform;

namespace {

const QString SIM = QStringLiteral("SIM");

// The shop's whole-number QUANTITY of a stock in VEXA's exact decimal text:
// the whole units VEXA holds, never more (2.5 gives 2, -2.5 gives -3), so
// the shop does not sell a unit that is not there.
qint64 quantidadeInteira(const QString& estoque)
{
    return static_cast<qint64>(std::floor(estoque.toDouble()));
}

const QString kInsereProduto = QStringLiteral(
    "insert into product (PRODUCT_ID, MODEL, SKU, UPC, EAN, JAN, ISBN, MPN, LOCATION, QUANTITY, STOCK_STATUS_ID, IMAGE, "
    "manufacturer_id, shipping, price, points, tax_class_id, date_available, weight, weight_class_id, length, "
    "length_class_id, width, height, sort_order, status, date_added, date_modified, viewed, youtube) values (:ID, "
    ":MODELO, '', '', '', '', '', '', '', :ESTOQUE, 5, :IMAGEM, 0, :SHIPPING, :PDEVENDA, 0, 0, NOW(), :PESOBRUTO, 0, "
    ":COMPRIMENTO, 0, :LARGURA, :ALTURA, 0, :STATUS, NOW(), NOW(), 0, '')");
const QString kAtualizaProduto = QStringLiteral(
    "UPDATE product SET MODEL = :MODELO, QUANTITY = :ESTOQUE, WEIGHT = :PESOBRUTO,LENGTH = :COMPRIMENTO, WIDTH = "
    ":LARGURA,HEIGHT = :ALTURA, STOCK_STATUS_ID = 5, IMAGE = :IMAGEM, manufacturer_id = 0, shipping = :SHIPPING, "
    "price = :PDEVENDA, points = 0, tax_class_id = 0, date_available = NOW(), weight = :PESOBRUTO, status = :STATUS, "
    "date_modified = NOW(), viewed = 0 where PRODUCT_ID = :ID");
const QString kInsereCategoriaProduto =
    QStringLiteral("insert into product_to_category (product_id, category_id) values (:ID, :CODGRUPO)");
const QString kInsereLojaProduto = QStringLiteral("insert into product_to_store (product_id, store_id) values (:ID, :LOJAID)");

// Text of a column never NULL: the shop's text columns take no NULL.
QString texto(const firebird::Row& r, const QString& coluna)
{
    const QString t = r.text(coluna);
    return t.isNull() ? QStringLiteral("") : t;
}

// A number column as exact decimal text; NULL is 0.
QString decimal(const firebird::Row& r, const QString& coluna)
{
    const QVariant v = r.value(coluna);
    return v.isNull() ? QStringLiteral("0") : v.toString().trimmed();
}

bool zero(const QString& decimal)
{
    return decimal.toDouble() == 0.0;
}

QString nomeLoja(const Loja& loja)
{
    return QString::number(loja.codEmpresa) + QLatin1Char('-') + loja.nome;
}

void avisa(const std::function<void(const QString&)>& f, const QString& texto)
{
    if (f)
        f(texto);
}

void progresso(const std::function<void(int, int)>& f, int maximo, int posicao)
{
    if (f)
        f(maximo, posicao);
}

// One category of the shop: a VEXA group or subgroup.
struct Categoria {
    int id = 0;
    int pai = 0;
    int topo = 0;
    QString nome;
};

}  // namespace

QString CaminhoImagemLoja(const QString& imgEcommerce, const QString& codigo)
{
    return QStringLiteral("data/produtos/") + FTP_FormaNomeIMG(imgEcommerce, codigo);
}

int CategoriaSubgrupo(int codigo, const QString& descricao)
{
    // Beyond five digits the id outgrows the shop's category_id (int(11)).
    constexpr int kMaiorCodigo = 99999;
    if (codigo < 0 || codigo > kMaiorCodigo)
        throw Falha(QStringLiteral("O subgrupo %1 - %2 não pode ir para a loja: só códigos de 0 a %3 cabem na categoria "
                                   "(9000 seguido do código). Mude o código do subgrupo no VEXA.")
                        .arg(codigo).arg(descricao.trimmed()).arg(kMaiorCodigo));
    return (QStringLiteral("9000") + QString::number(codigo)).toInt();
}

// A product as the send and the rebuild read it from VEXA.
struct PublicacaoLoja::Produto {
    int codigo = 0;
    QString descricao;
    int grupo = 0;
    QString pvenda;
    QString pvendaEcommerce;
    QString descrEcommerce;
    QString imgEcommerce;
    QString comprimento;
    QString largura;
    QString altura;
    QString pesoBruto;
    bool desativado = false;

    explicit Produto(const firebird::Row& r)
        : codigo(r.value(QStringLiteral("CODIGO")).toInt()), descricao(texto(r, QStringLiteral("DESCRICAO"))),
          grupo(r.value(QStringLiteral("GRUPO")).toInt()), pvenda(decimal(r, QStringLiteral("PVENDA"))),
          pvendaEcommerce(decimal(r, QStringLiteral("PVENDA_ECOMMECE"))),
          descrEcommerce(r.value(QStringLiteral("DESCR_ECOMMERCE")).isNull() ? QStringLiteral("")
                                                                             : r.value(QStringLiteral("DESCR_ECOMMERCE")).toString()),
          imgEcommerce(texto(r, QStringLiteral("IMG_ECOMMERCE"))), comprimento(decimal(r, QStringLiteral("COMPRIMENTO"))),
          largura(decimal(r, QStringLiteral("LARGURA"))), altura(decimal(r, QStringLiteral("ALTURA"))),
          pesoBruto(decimal(r, QStringLiteral("PESOBRUTO"))), desativado(r.text(QStringLiteral("DESATIVA")) == SIM)
    {
    }

    QString nome() const { return QString::number(codigo) + QLatin1Char('-') + descricao; }
    bool semPreco() const { return zero(pvenda) && zero(pvendaEcommerce); }
};

PublicacaoLoja::PublicacaoLoja(TDMLocal& dm, TDMWeb& web, Dialogs& dialogs, TelaPublicacao tela)
    : dm_(dm), web_(web), dialogs_(dialogs), tela_(std::move(tela))
{
}

QString PublicacaoLoja::VerificarGrupoNovo(const QString& TBGrupoVEXA, const QString& TBGrupoWEB)
{
    const int grupos = dm_.executa(QStringLiteral("select count(codigo) as qtdeReg from ") + TBGrupoVEXA
                                   + QStringLiteral(" where ENVIA_ECOMMERCE = 'SIM' "))
                           .primeira().value(0).toInt();
    const int subgrupos = dm_.executa(QStringLiteral("select count(codigo) as qtdeReg from subgrupo where codigo_grupo is not null "))
                              .primeira().value(0).toInt();
    const int web = web_.valor(QStringLiteral("select count(category_id) as qtdeReg from ") + TBGrupoWEB).toInt();
    return grupos + subgrupos != web ? QStringLiteral("I") : QString();
}

QString PublicacaoLoja::VerificarReg(const QString& Tabela, int Codigo)
{
    const QVariant achado = web_.valor(QStringLiteral("select PRODUCT_ID from ") + Tabela + QStringLiteral(" where PRODUCT_ID = :ID "),
                                       {{QStringLiteral("ID"), Codigo}});
    return achado.isValid() ? QStringLiteral("A") : QStringLiteral("I");
}

int PublicacaoLoja::codigoEmpresa()
{
    const Resultado r = dm_.executa(QStringLiteral("select CODIGO from EMPRESA"));
    return r.vazio() ? 0 : r.primeira().value(0).toInt();
}

void PublicacaoLoja::falhou(const QString& texto)
{
    falhas_ << texto;
    avisa(tela_.memo, texto);
}

bool PublicacaoLoja::podeReconstruir(const Loja& loja, const QStringList& tabelas)
{
    const QStringList semTransacao = web_.tabelasSemTransacao(tabelas);
    if (semTransacao.isEmpty())
        return true;
    return dialogs_.confirm(QStringLiteral("No banco da loja %1 as tabelas %2 não aceitam transações (MyISAM): uma falha no meio "
                                           "da reconstrução deixa o catálogo da loja pela metade.\rReconstruir assim mesmo?")
                                .arg(nomeLoja(loja), semTransacao.join(QStringLiteral(", "))));
}

bool PublicacaoLoja::ReconstroiCategorias(const Loja& loja, const OpcoesPublicacao& opcoes)
{
    web_.conecta(BancoDaLoja(loja));
    if (!podeReconstruir(loja, {QStringLiteral("category"), QStringLiteral("category_description"), QStringLiteral("category_to_store")}))
        return false;
    try {
        TDMWeb::Transacao transacao(web_);
        escreveCategorias(opcoes);
        transacao.commit();
    } catch (...) {
        avisa(tela_.rotuloGrupo, QStringLiteral("0"));
        throw;
    }
    avisa(tela_.rotuloGrupo, QStringLiteral("Acabou"));
    avisa(tela_.rotuloGrupo, QStringLiteral("0"));
    return true;
}

// Groups first, then the subgroups of a group (EnviaSubGrupo): each one's
// name, its category row and its store link.
void PublicacaoLoja::escreveCategorias(const OpcoesPublicacao& opcoes)
{
    std::vector<Categoria> categorias;
    for (const firebird::Row& g : dm_.executa(QStringLiteral("select CODIGO, DESCRICAO from GRUPO where ENVIA_ECOMMERCE = 'SIM'")).linhas)
        categorias.push_back({g.value(0).toInt(), 0, 1, texto(g, QStringLiteral("DESCRICAO"))});
    for (const firebird::Row& s : dm_.executa(QStringLiteral("select CODIGO, DESCRICAO,CODIGO_GRUPO from SUBGRUPO where CODIGO_GRUPO IS NOT NULL")).linhas)
        categorias.push_back({CategoriaSubgrupo(s.value(0).toInt(), texto(s, QStringLiteral("DESCRICAO"))), s.value(2).toInt(), 0,
                              texto(s, QStringLiteral("DESCRICAO"))});
    const int lojaId = opcoes.grupoLojaZero ? 0 : codigoEmpresa();

    web_.executa(QStringLiteral("delete from category_description"));
    for (const Categoria& c : categorias) {
        web_.executa(QStringLiteral("insert into category_description (category_id, language_id, name) values (:ID, 2, :NOME)"),
                     {{QStringLiteral("ID"), c.id}, {QStringLiteral("NOME"), c.nome}});
        avisa(tela_.rotuloGrupo, QString::number(c.id));
    }
    avisa(tela_.rotuloGrupo, QStringLiteral("Acabou"));
    web_.executa(QStringLiteral("delete from category"));
    for (const Categoria& c : categorias)
        web_.executa(QStringLiteral("insert into category values (:ID, NULL, :PAI, :TOPO, 1, 0, 1, NOW(), NOW())"),
                     {{QStringLiteral("ID"), c.id}, {QStringLiteral("PAI"), c.pai}, {QStringLiteral("TOPO"), c.topo}});
    web_.executa(QStringLiteral("delete from category_to_store"));
    for (const Categoria& c : categorias)
        web_.executa(QStringLiteral("insert into category_to_store values (:ID, :LOJA)"),
                     {{QStringLiteral("ID"), c.id}, {QStringLiteral("LOJA"), lojaId}});
}

std::vector<PublicacaoLoja::Produto> PublicacaoLoja::produtosEnvio(const OpcoesPublicacao& opcoes)
{
    QString sql = QStringLiteral(
        "select p.DESATIVA,p.CODIGO, p.DESCRICAO, p.GRUPO, p.EST1, p.PVENDA,p.PVENDA_ECOMMECE, p.DESCR_ECOMMERCE,"
        "g.ENVIA_ECOMMERCE,p.IMG_ECOMMERCE,P.COMPRIMENTO, P.LARGURA, P.ALTURA,P.PESOBRUTO from PRODUTO p, grupo g "
        "where p.grupo=g.codigo and g.ENVIA_ECOMMERCE = 'SIM'");
    firebird::Params valores;
    if (opcoes.produto) {
        sql += QStringLiteral(" and  p.CODIGO = :COD");
        valores = {{QStringLiteral("COD"), *opcoes.produto}};
    }
    sql += QStringLiteral(" order by p.codigo");
    std::vector<Produto> result;
    for (const firebird::Row& r : dm_.executa(sql, valores).linhas)
        result.emplace_back(r);
    return result;
}

std::vector<PublicacaoLoja::Produto> PublicacaoLoja::produtosReconstrucao()
{
    std::vector<Produto> result;
    for (const firebird::Row& r : dm_.executa(QStringLiteral(
                                                  "select P.CODIGO, P.DESCRICAO, P.GRUPO, P.EST1, P.PVENDA, P.DESCR_ECOMMERCE, "
                                                  "P.PVENDA_ECOMMECE, P.PESOBRUTO, P.COMPRIMENTO, P.LARGURA, P.ALTURA, P.DESATIVA, "
                                                  "P.IMG_ECOMMERCE from PRODUTO P, GRUPO G where P.GRUPO = G.CODIGO and "
                                                  "G.envia_ecommerce = 'SIM' and (P.envia_ecommerce is null or P.envia_ecommerce = 'SIM') "
                                                  "order by P.CODIGO"))
                                      .linhas)
        result.emplace_back(r);
    return result;
}

// The values of the product statements that come from the product itself.
QVariantMap PublicacaoLoja::valoresProduto(const Produto& p) const
{
    return {{QStringLiteral("ID"), p.codigo},
            {QStringLiteral("MODELO"), QString::number(p.codigo)},
            {QStringLiteral("IMAGEM"), CaminhoImagemLoja(p.imgEcommerce, QString::number(p.codigo))},
            {QStringLiteral("SHIPPING"), shipping_ ? 1 : 0},
            {QStringLiteral("PDEVENDA"), zero(p.pvendaEcommerce) ? p.pvenda : p.pvendaEcommerce},
            {QStringLiteral("PESOBRUTO"), p.pesoBruto},
            {QStringLiteral("COMPRIMENTO"), p.comprimento},
            {QStringLiteral("LARGURA"), p.largura},
            {QStringLiteral("ALTURA"), p.altura},
            {QStringLiteral("STATUS"), p.desativado ? 0 : 1},
            {QStringLiteral("NOMEPROD"), p.descricao},
            {QStringLiteral("DESCR_ECOMMERCE"), p.descrEcommerce},
            {QStringLiteral("CODGRUPO"), p.grupo}};
}

int PublicacaoLoja::lojaDoProduto(const Produto& p, const OpcoesPublicacao& opcoes) const
{
    return opcoes.produtoLojaZero ? 0 : p.grupo;
}

bool PublicacaoLoja::ReconstroiProdutos(const Loja& loja, const OpcoesPublicacao& opcoes)
{
    shipping_ = dm_.Verificar_ConfTela(QStringLiteral("SHIPP_ECOMMERCE")) == SIM;
    const std::vector<Produto> produtos = produtosReconstrucao();
    web_.conecta(BancoDaLoja(loja));
    if (!podeReconstruir(loja, {QStringLiteral("product"), QStringLiteral("product_description"),
                                QStringLiteral("product_to_category"), QStringLiteral("product_to_store")}))
        return false;
    try {
        TDMWeb::Transacao transacao(web_);
        escreveProdutos(produtos, opcoes);
        transacao.commit();
    } catch (...) {
        web_.desconecta();
        avisa(tela_.rotuloProduto, QStringLiteral("0"));
        throw;
    }
    web_.desconecta();
    avisa(tela_.rotuloProduto, QStringLiteral("0"));
    return true;
}

void PublicacaoLoja::escreveProdutos(const std::vector<Produto>& produtos, const OpcoesPublicacao& opcoes)
{
    web_.executa(QStringLiteral("delete from product"));
    for (const Produto& p : produtos) {
        QVariantMap v = valoresProduto(p);
        v.insert(QStringLiteral("ESTOQUE"), 0);
        web_.executa(kInsereProduto, v);
        avisa(tela_.rotuloProduto, QString::number(p.codigo));
    }
    avisa(tela_.rotuloProduto, QStringLiteral("Acabou"));
    web_.executa(QStringLiteral("delete from product_description"));
    for (const Produto& p : produtos)
        web_.executa(QStringLiteral("insert into product_description (PRODUCT_ID, lANGUAGE_ID, name, description) values (:ID, 2, "
                                    ":NOMEPROD, :DESCR_ECOMMERCE)"),
                     valoresProduto(p));
    web_.executa(QStringLiteral("delete from product_to_category"));
    for (const Produto& p : produtos)
        web_.executa(kInsereCategoriaProduto, valoresProduto(p));
    web_.executa(QStringLiteral("delete from product_to_store"));
    for (const Produto& p : produtos)
        web_.executa(kInsereLojaProduto, {{QStringLiteral("ID"), p.codigo}, {QStringLiteral("LOJAID"), lojaDoProduto(p, opcoes)}});
    avisa(tela_.rotuloProduto, QStringLiteral("Acabou"));
}

// Why a send has no store to go to: the first store row has no host, the
// store typed has no row, or no store row names a host.
QString PublicacaoLoja::semHost(const std::vector<Loja>& lojas, std::optional<int> codLoja)
{
    std::optional<int> empresa = codLoja;
    if (!lojas.empty())
        empresa = lojas.front().codEmpresa;
    else if (!codLoja)
        if (const std::optional<Loja> primeira = dm_.primeiraLoja())
            empresa = primeira->codEmpresa;
    if (!empresa)
        return QStringLiteral("Nenhuma empresa cadastrada em LOJAS tem HOST configurado, VERIFIQUE!");
    return QStringLiteral("Empresa %1 não tem HOST configurado, VERIFIQUE!").arg(*empresa);
}

void PublicacaoLoja::Envia(const OpcoesPublicacao& opcoes, std::optional<int> codLoja)
{
    falhas_.clear();
    avisa(tela_.memo, QString());
    shipping_ = dm_.Verificar_ConfTela(QStringLiteral("SHIPP_ECOMMERCE")) == SIM;
    const std::vector<Loja> lojas = dm_.lojas(codLoja);
    if (lojas.empty() || lojas.front().host.trimmed().isEmpty()) {
        dialogs_.error(semHost(lojas, codLoja));
        return;
    }
    const int total = int(lojas.size());
    bool terminou = true;
    int feitas = 0;
    progresso(tela_.progressoLojas, total, 0);
    for (const Loja& loja : lojas) {
        avisa(tela_.loja, nomeLoja(loja));
        try {
            terminou = enviaLoja(loja, opcoes);
        } catch (const std::exception& e) {
            falhou(QStringLiteral("Loja %1: %2").arg(nomeLoja(loja), errorMessage(e)));
        }
        web_.desconecta();
        if (!terminou)
            break;
        progresso(tela_.progressoLojas, total, ++feitas);
    }
    avisa(tela_.loja, QString());
    progresso(tela_.progressoLojas, 0, 0);
    progresso(tela_.progressoProdutos, 0, 0);
    if (!falhas_.isEmpty())
        dialogs_.error(QStringLiteral("O envio terminou com falhas:\r") + falhas_.join(QLatin1Char('\r')));
    else if (terminou)
        dialogs_.information(QStringLiteral("Concluido"));
}

bool PublicacaoLoja::enviaLoja(const Loja& loja, const OpcoesPublicacao& opcoes)
{
    web_.conecta(BancoDaLoja(loja));
    if (VerificarGrupoNovo(QStringLiteral("Grupo"), QStringLiteral("category")) == QLatin1String("I"))
        ReconstroiCategorias(loja, opcoes);
    const std::vector<Produto> produtos = produtosEnvio(opcoes);
    if (produtos.empty()) {
        dialogs_.warning(QStringLiteral("Não foi encontrado produto para enviar\rverifique se o grupo deste item esta marcado para "
                                        "enviar para ecommerce!"));
        return false;
    }
    const int total = int(produtos.size());
    progresso(tela_.progressoProdutos, total, 0);
    for (int i = 0; i < total; ++i) {
        const Produto& p = produtos[size_t(i)];
        if (p.semPreco()) {
            avisa(tela_.memo, QStringLiteral("%1 - %2 - Loja: %3").arg(p.codigo).arg(p.descricao, loja.nome));
            web_.executa(QStringLiteral("delete from product_to_store where product_id = :ID"), {{QStringLiteral("ID"), p.codigo}});
        } else {
            avisa(tela_.produto, p.nome());
            try {
                enviaProduto(loja, p, opcoes);
            } catch (const std::exception& e) {
                throw Falha(QStringLiteral("produto %1: %2").arg(p.nome(), errorMessage(e)));
            }
        }
        progresso(tela_.progressoProdutos, total, i + 1);
    }
    return true;
}

// One product's rows: each table's row is updated when the shop has it and
// inserted when not, so a product half written by an interrupted send is
// completed.
void PublicacaoLoja::enviaProduto(const Loja& loja, const Produto& p, const OpcoesPublicacao& opcoes)
{
    QVariantMap v = valoresProduto(p);
    const QString estoqueLoja = dm_.BuscaEstoqueLoja(loja.codEmpresa, p.codigo);
    const QString digitado = opcoes.codigoCampo.trimmed() == QString::number(p.codigo) ? NumeroDigitado(opcoes.estoqueCampo) : QString();
    {
        TDMWeb::Transacao transacao(web_);
        if (VerificarReg(QStringLiteral("product"), p.codigo) == QLatin1String("A")) {
            v.insert(QStringLiteral("ESTOQUE"), quantidadeInteira(digitado.isEmpty() ? estoqueLoja : digitado));
            web_.executa(kAtualizaProduto, v);
        } else {
            v.insert(QStringLiteral("ESTOQUE"), quantidadeInteira(estoqueLoja));
            web_.executa(kInsereProduto, v);
        }
        if (VerificarReg(QStringLiteral("product_description"), p.codigo) == QLatin1String("A"))
            web_.executa(QStringLiteral("UPDATE product_description set lANGUAGE_ID = 2, name = :NOMEPROD, description = :DESCR_ECOMMERCE "
                                        "where PRODUCT_ID = :ID"),
                         v);
        else
            web_.executa(QStringLiteral("insert into product_description (PRODUCT_ID, lANGUAGE_ID, name, description, meta_description, "
                                        "meta_keyword, tag) values (:ID, 2, :NOMEPROD, :DESCR_ECOMMERCE, '', '', '')"),
                         v);
        if (VerificarReg(QStringLiteral("product_to_category"), p.codigo) == QLatin1String("A"))
            web_.executa(QStringLiteral("UPDATE product_to_category SET category_id = :CODGRUPO where product_id = :ID"), v);
        else
            web_.executa(kInsereCategoriaProduto, v);
        v.insert(QStringLiteral("LOJAID"), lojaDoProduto(p, opcoes));
        if (VerificarReg(QStringLiteral("product_to_store"), p.codigo) == QLatin1String("A")) {
            try {
                web_.executa(QStringLiteral("UPDATE product_to_store set store_id = :LOJAID where product_id = :ID"), v);
            } catch (const ErroWeb&) {
                // Ignored on purpose: the link to a store stays as it was.
            }
        } else {
            web_.executa(kInsereLojaProduto, v);
        }
        transacao.commit();
    }
    if (opcoes.imagens && !p.imgEcommerce.isEmpty())
        FTP_EnviaIMG(loja, p.imgEcommerce, FTP_FormaNomeIMG(p.imgEcommerce, QString::number(p.codigo)),
                     [&](const QString& erro) { falhou(QStringLiteral("Loja %1, produto %2: %3").arg(nomeLoja(loja), p.nome(), erro)); });
}

}  // namespace storelink

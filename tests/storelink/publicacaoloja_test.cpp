#include "TDMWeb.h"
#include "falha.h"
#include "publicacaoloja.h"
#include "scripteddialogs.h"
#include "vexabase.h"

#include <optional>

using namespace storelink;

namespace {

// Store 1 points at a shop database of the test's own (the shop fixture:
// one old category, no products); the demo catalogue is VEXA's.
class PublicacaoTest : public VexaBase {
protected:
    void SetUp() override
    {
        if (!TestMySqlDatabase::disponivel())
            GTEST_SKIP() << TestMySqlDatabase::semServidor();
        VexaBase::SetUp();
        loja1.emplace(QStringLiteral("loja"));
        apontaLojaParaMySql(1, *loja1);
        tela.memo = [this](const QString& linha) {
            if (!linha.isEmpty())
                memo << linha;
        };
        dm.conecta(banco);
    }

    PublicacaoLoja publicacao() { return PublicacaoLoja(dm, web, dialogs, tela); }

    Loja loja(int cod) { return dm.lojas(cod).at(0); }

    static OpcoesPublicacao todos()
    {
        return OpcoesPublicacao{};
    }

    static OpcoesPublicacao selecionado(int codigo, const QString& estoque = {})
    {
        OpcoesPublicacao o;
        o.produto = codigo;
        o.codigoCampo = QString::number(codigo);
        o.estoqueCampo = estoque;
        return o;
    }

    // A failure raised by the shop in the middle of a table's inserts.
    static QString gatilhoDeFalha(const QString& tabela, const QString& coluna, int valor)
    {
        return QStringLiteral("DELIMITER //\nCREATE TRIGGER falha_teste BEFORE INSERT ON %1 FOR EACH ROW "
                              "IF NEW.%2 = %3 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'falha de teste'; END IF//\n")
            .arg(tabela, coluna)
            .arg(valor);
    }

    std::optional<TestMySqlDatabase> loja1;
    TDMLocal dm;
    TDMWeb web;
    platform::ScriptedDialogs dialogs;
    TelaPublicacao tela;
    QStringList memo;
};

TEST(PublicacaoRegras, SubgroupCategoryIdsAndPicturePaths)
{
    const std::pair<int, int> subgrupos[] = {{7, 90007}, {25, 900025}, {1, 90001}, {130, 9000130}, {99999, 900099999}};
    for (const auto& [codigo, categoria] : subgrupos)
        EXPECT_EQ(CategoriaSubgrupo(codigo), categoria) << codigo;
    for (const int codigo : {100000, 2147483647, -5}) {
        const QString falha = textoDoErro<Falha>([&] { CategoriaSubgrupo(codigo, QStringLiteral("CHÁS ")); });
        EXPECT_TRUE(falha.startsWith(QStringLiteral("O subgrupo %1 - CHÁS não pode ir para a loja: só códigos de 0 a 99999").arg(codigo)))
            << codigo << ": " << falha.toStdString();
    }
    EXPECT_EQ(CaminhoImagemLoja(QStringLiteral("C:\\Fotos\\Cafe.PNG"), QStringLiteral("55")), QStringLiteral("data/produtos/img55.PNG"));
}

TEST_F(PublicacaoTest, FullSendOfTheCatalogueReachesTheShopTables)
{
    sql(QStringLiteral("update PRODUTO set DESCR_ECOMMERCE = 'Café especial', IMG_ECOMMERCE = 'C:\\Fotos\\cafe.jpg' where CODIGO = 1"));
    publicacao().Envia(todos(), std::nullopt);
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("information: Concluido")});
    EXPECT_TRUE(memo.isEmpty()) << qPrintable(memo.join(QLatin1Char('\n')));

    // The old category gave way to VEXA's groups and their subgroups.
    EXPECT_EQ(loja1->linhas(QStringLiteral("select c.category_id, c.parent_id, c.top, d.language_id, d.name, s.store_id from category c "
                                           "join category_description d on d.category_id = c.category_id "
                                           "join category_to_store s on s.category_id = c.category_id order by c.category_id")),
              (QStringList{QStringLiteral("2|0|1|2|BEBIDAS|0"), QStringLiteral("3|0|1|2|MERCEARIA|0"), QStringLiteral("4|0|1|2|LIMPEZA|0"),
                           QStringLiteral("90002|2|0|2|REFRIGERANTES|0"), QStringLiteral("90003|3|0|2|CAFÉS E CHÁS|0"),
                           QStringLiteral("90004|3|0|2|GRÃOS|0")}));

    EXPECT_EQ(loja1->valor(QStringLiteral("select count(*) from product")).toInt(), 11);
    // Stock of store 1 (0 without a row), the e-commerce price or else the
    // sale price, the picture's shop path, the deactivated product's status.
    EXPECT_EQ(loja1->linhas(QStringLiteral("select p.product_id, p.model, p.quantity, p.image, p.price, p.weight + 0, p.status, "
                                           "d.name, d.description, c.category_id, s.store_id from product p "
                                           "join product_description d on d.product_id = p.product_id and d.language_id = 2 "
                                           "join product_to_category c on c.product_id = p.product_id "
                                           "join product_to_store s on s.product_id = p.product_id "
                                           "where p.product_id in (1, 2, 5, 10) order by p.product_id")),
              (QStringList{QStringLiteral("1|1|12|data/produtos/img1.jpg|19.9|0.5|1|CAFÉ TORRADO E MOÍDO 500G|Café especial|3|0"),
                           QStringLiteral("2|2|0|data/produtos/img2|5.49|1|1|AÇÚCAR CRISTAL 1KG||3|0"),
                           QStringLiteral("5|5|24|data/produtos/img5|9.5|2.1|1|REFRIGERANTE GUARANÁ 2L||2|0"),
                           QStringLiteral("10|10|0|data/produtos/img10|6.49|0.4|0|BISCOITO MAISENA 400G||3|0")}));
}

TEST_F(PublicacaoTest, TwoStoresInOneRunLandInTheirOwnDatabases)
{
    TestMySqlDatabase loja2(QStringLiteral("loja"));
    apontaLojaParaMySql(2, loja2);
    sql(QStringLiteral("insert into LOJA_ESTOQUE (CODLOJA, CODPROD, ESTOQUE, NLIGACAO_NF) values (2, 1, 7, 1)"));
    sql(QStringLiteral("update PRODUTO set PVENDA = 0, PVENDA_ECOMMECE = 0 where CODIGO = 4"));

    publicacao().Envia(selecionado(1), std::nullopt);
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("information: Concluido")});
    EXPECT_EQ(loja1->linhas(QStringLiteral("select product_id, quantity from product")), QStringList{QStringLiteral("1|12")});
    EXPECT_EQ(loja2.linhas(QStringLiteral("select product_id, quantity from product")), QStringList{QStringLiteral("1|7")});

    // The one store chosen: the other store's database is not touched.
    publicacao().Envia(todos(), 2);
    EXPECT_EQ(loja1->valor(QStringLiteral("select count(*) from product")).toInt(), 1);
    EXPECT_EQ(loja2.valor(QStringLiteral("select count(*) from product")).toInt(), 10);
    // The product without a price is listed and kept off the store.
    EXPECT_EQ(memo, QStringList{QStringLiteral("4 - FEIJÃO CARIOCA 1KG - Loja: Loja 2")});
    EXPECT_EQ(loja2.valor(QStringLiteral("select count(*) from product_to_store where product_id = 4")).toInt(), 0);
}

// The shop's QUANTITY is a whole number: a fractional stock goes as the
// whole units VEXA holds, never rounded up, on insert and on update (the
// stock of the store row or the one typed in "Est. Loja1").
TEST_F(PublicacaoTest, AFractionalStockGoesAsTheWholeUnitsVexaHolds)
{
    const struct {
        const char* estoque;
        const char* digitado;
        const char* quantidade;
    } casos[] = {
        {"2.5", "", "2"}, {"2.9999", "", "2"}, {"-2.5", "", "-3"}, {"3", "", "3"}, {"12", "7,5", "7"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.estoque + std::string(" / ") + caso.digitado);
        sql(QStringLiteral("update or insert into LOJA_ESTOQUE (CODLOJA, CODPROD, ESTOQUE, NLIGACAO_NF) values (1, 1, :E, 1) "
                           "matching (CODLOJA, CODPROD)"),
            {{QStringLiteral("E"), QString::fromLatin1(caso.estoque)}});
        for (const bool existe : {false, true}) {
            if (!existe)
                loja1->sql(QStringLiteral("delete from product where product_id = 1;"));
            OpcoesPublicacao opcoes = selecionado(1);
            opcoes.estoqueCampo = QString::fromLatin1(caso.digitado);
            publicacao().Envia(opcoes, std::nullopt);
            EXPECT_EQ(loja1->linhas(QStringLiteral("select quantity from product where product_id = 1")),
                      QStringList{QString::fromLatin1(existe || !*caso.digitado ? caso.quantidade : "12")})
                << existe;
        }
    }
}

TEST_F(PublicacaoTest, ProductsTheShopHasAreUpdatedWithTheTypedStockOfTheProductItWasTypedFor)
{
    publicacao().Envia(todos(), std::nullopt);
    loja1->sql(QStringLiteral("update product set quantity = 99, price = 1, status = 1;"));
    sql(QStringLiteral("update PRODUTO set DESATIVA = 'SIM', PVENDA_ECOMMECE = 0 where CODIGO = 1"));
    sql(QStringLiteral("update PRODUTO set PVENDA = 0 where CODIGO = 3"));
    dialogs.shown.clear();

    // "Selecionar loja" with the product 2 shown and 33 typed in "Est. Loja1".
    OpcoesPublicacao opcoes = todos();
    opcoes.codigoCampo = QStringLiteral("2");
    opcoes.estoqueCampo = QStringLiteral("33");
    publicacao().Envia(opcoes, 1);
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("information: Concluido")});
    EXPECT_EQ(loja1->linhas(QStringLiteral("select product_id, quantity, price, status from product where product_id in (1, 2, 3, 5) "
                                           "order by product_id")),
              (QStringList{QStringLiteral("1|12|18.9|0"), QStringLiteral("2|33|5.49|1"), QStringLiteral("3|99|1|1"),
                           QStringLiteral("5|24|9.5|1")}));
    // The product without a price is left as it was, off the store.
    EXPECT_EQ(memo, QStringList{QStringLiteral("3 - ARROZ TIPO 1 5KG - Loja: Loja 1")});
    EXPECT_EQ(loja1->valor(QStringLiteral("select count(*) from product_to_store where product_id = 3")).toInt(), 0);
}

TEST_F(PublicacaoTest, AHalfWrittenProductIsCompletedByTheNextSend)
{
    loja1->sql(QStringLiteral("insert into product (product_id, model, sku, upc, ean, jan, isbn, mpn, location, stock_status_id, "
                              "manufacturer_id, tax_class_id, date_added, date_modified) values (5, '5', '', '', '', '', '', '', '', 5, "
                              "0, 0, NOW(), NOW());"));
    publicacao().Envia(selecionado(5), std::nullopt);
    EXPECT_EQ(loja1->linhas(QStringLiteral("select p.product_id, p.quantity, d.name, c.category_id, s.store_id from product p "
                                           "join product_description d on d.product_id = p.product_id "
                                           "join product_to_category c on c.product_id = p.product_id "
                                           "join product_to_store s on s.product_id = p.product_id")),
              QStringList{QStringLiteral("5|24|REFRIGERANTE GUARANÁ 2L|2|0")});
}

TEST_F(PublicacaoTest, AFailureInTheMiddleOfARebuildLeavesThePreviousCatalogue)
{
    publicacao().Envia(todos(), std::nullopt);
    const QStringList categorias = loja1->linhas(QStringLiteral("select * from category_description order by category_id"));
    const QStringList produtos = loja1->linhas(QStringLiteral("select product_id, price from product order by product_id"));
    const QStringList links = loja1->linhas(QStringLiteral("select * from product_to_store order by product_id"));

    loja1->sql(gatilhoDeFalha(QStringLiteral("category_to_store"), QStringLiteral("category_id"), 90003));
    sql(QStringLiteral("update GRUPO set DESCRICAO = 'NOVO NOME'"));
    EXPECT_THROW(publicacao().ReconstroiCategorias(loja(1), todos()), ErroWeb);
    EXPECT_EQ(loja1->linhas(QStringLiteral("select * from category_description order by category_id")), categorias);
    EXPECT_EQ(loja1->valor(QStringLiteral("select count(*) from category_to_store")).toInt(), 6);

    loja1->sql(QStringLiteral("DROP TRIGGER falha_teste;\n") + gatilhoDeFalha(QStringLiteral("product_to_store"), QStringLiteral("product_id"), 9));
    sql(QStringLiteral("update PRODUTO set PVENDA_ECOMMECE = 1"));
    EXPECT_THROW(publicacao().ReconstroiProdutos(loja(1), todos()), ErroWeb);
    EXPECT_EQ(loja1->linhas(QStringLiteral("select product_id, price from product order by product_id")), produtos);
    EXPECT_EQ(loja1->linhas(QStringLiteral("select * from product_to_store order by product_id")), links);
}

// A subgroup whose category id would not fit the shop stops the rebuild
// before any change, naming the subgroup.
TEST_F(PublicacaoTest, ASubgroupCodeTooWideForTheShopStopsTheRebuild)
{
    publicacao().Envia(todos(), std::nullopt);
    const QStringList categorias = loja1->linhas(QStringLiteral("select * from category order by category_id"));
    sql(QStringLiteral("insert into SUBGRUPO (CODIGO, DESCRICAO, CODIGO_GRUPO, EXPORTAR, ENVIA_ECOMMERCE) "
                       "values (100000, 'CHÁS FINOS', 3, 'SIM', 'SIM')"));

    const QString falha = textoDoErro<Falha>([&] { publicacao().ReconstroiCategorias(loja(1), todos()); });
    EXPECT_TRUE(falha.startsWith(QStringLiteral("O subgrupo 100000 - CHÁS FINOS não pode ir para a loja: só códigos de 0 a 99999")))
        << falha.toStdString();
    EXPECT_EQ(loja1->linhas(QStringLiteral("select * from category order by category_id")), categorias);
    EXPECT_EQ(loja1->valor(QStringLiteral("select count(*) from category where category_id = 0")).toInt(), 0);
}

// A shop server that stalls in the middle of a rebuild (here: behind another
// connection's lock) is given up after the wait of the settings; the store
// is named and the shop keeps its catalogue.
TEST_F(PublicacaoTest, AStalledRebuildIsGivenUpNamingTheStore)
{
    inst.setSetting(QStringLiteral("storelink"), QStringLiteral("EsperaMySql"), QStringLiteral("1"));
    const QStringList categorias = loja1->linhas(QStringLiteral("select * from category_description order by category_id"));
    TDMWeb outra;
    outra.conecta(BancoDaLoja(loja(1)));
    {
        TDMWeb::Transacao trava(outra);
        outra.executa(QStringLiteral("select * from category for update"));
        const QString erro = textoDoErro<ErroWeb>([&] { publicacao().ReconstroiCategorias(loja(1), todos()); });
        EXPECT_TRUE(erro.startsWith(QStringLiteral("O servidor da loja 1-Loja 1 ("))) << erro.toStdString();
    }
    EXPECT_EQ(loja1->linhas(QStringLiteral("select * from category_description order by category_id")), categorias);
}

TEST_F(PublicacaoTest, AFailingProductIsNamedAndTheRunDoesNotEndOnConcluido)
{
    loja1->sql(gatilhoDeFalha(QStringLiteral("product_to_store"), QStringLiteral("product_id"), 3));
    publicacao().Envia(todos(), std::nullopt);
    ASSERT_EQ(memo.size(), 1);
    EXPECT_TRUE(memo[0].startsWith(QStringLiteral("Loja 1-Loja 1: produto 3-ARROZ TIPO 1 5KG: "))) << qPrintable(memo[0]);
    EXPECT_TRUE(memo[0].contains(QStringLiteral("falha de teste"))) << qPrintable(memo[0]);
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("error: O envio terminou com falhas:\r") + memo[0]});
    // The failing product's rows were rolled back; the ones before it stay.
    EXPECT_EQ(loja1->linhas(QStringLiteral("select product_id from product order by product_id")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

TEST_F(PublicacaoTest, ARebuildOfAShopWithoutTransactionsAsksFirst)
{
    loja1->sql(QStringLiteral("ALTER TABLE category ENGINE=MyISAM;"));
    dialogs.confirmAnswers = {false};
    EXPECT_FALSE(publicacao().ReconstroiCategorias(loja(1), todos()));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith(QStringLiteral("confirm: No banco da loja 1-Loja 1 as tabelas category não aceitam"))) << qPrintable(dialogs.shown[0]);
    EXPECT_EQ(loja1->valor(QStringLiteral("select count(*) from category")).toInt(), 1);

    dialogs.confirmAnswers = {true};
    EXPECT_TRUE(publicacao().ReconstroiCategorias(loja(1), todos()));
    EXPECT_EQ(loja1->valor(QStringLiteral("select count(*) from category")).toInt(), 6);
}

TEST_F(PublicacaoTest, CategoriesMatchingInNumberAreNotRebuiltBeforeTheSend)
{
    loja1->sql(QStringLiteral("insert into category (category_id, parent_id, top, `column`, status, date_added, date_modified) values "
                              "(5, 0, 1, 1, 1, NOW(), NOW()), (6, 0, 1, 1, 1, NOW(), NOW()), (7, 0, 1, 1, 1, NOW(), NOW()), "
                              "(8, 0, 1, 1, 1, NOW(), NOW()), (9, 0, 1, 1, 1, NOW(), NOW());"));
    PublicacaoLoja p = publicacao();
    web.conecta(BancoDaLoja(loja(1)));
    EXPECT_EQ(p.VerificarGrupoNovo(QStringLiteral("Grupo"), QStringLiteral("category")), QString());
    p.Envia(selecionado(1), std::nullopt);
    EXPECT_EQ(loja1->valor(QStringLiteral("select name from category_description")), QVariant(QStringLiteral("Categoria antiga")));
    loja1->sql(QStringLiteral("delete from category where category_id = 9;"));
    web.conecta(BancoDaLoja(loja(1)));
    EXPECT_EQ(p.VerificarGrupoNovo(QStringLiteral("Grupo"), QStringLiteral("category")), QStringLiteral("I"));
}

TEST_F(PublicacaoTest, WithoutStoreZeroCategoriesGoToTheCompanyAndProductsToTheirGroup)
{
    OpcoesPublicacao opcoes = todos();
    opcoes.grupoLojaZero = false;
    opcoes.produtoLojaZero = false;
    sql(QStringLiteral("update or insert into CONFTELA (SIGLA, DESCRICAO, STATUS) values ('SHIPP_ECOMMERCE', 'FRETE', 'SIM') matching (SIGLA)"));
    ASSERT_TRUE(publicacao().ReconstroiCategorias(loja(1), opcoes));
    ASSERT_TRUE(publicacao().ReconstroiProdutos(loja(1), opcoes));
    EXPECT_EQ(loja1->valor(QStringLiteral("select group_concat(distinct store_id) from category_to_store")), QVariant(QStringLiteral("1")));
    // Product 10 does not go to the web itself; the rest have no stock yet.
    EXPECT_EQ(loja1->linhas(QStringLiteral("select p.product_id, p.quantity, p.shipping, s.store_id from product p "
                                           "join product_to_store s on s.product_id = p.product_id where p.product_id in (1, 5, 8, 10) "
                                           "order by p.product_id")),
              (QStringList{QStringLiteral("1|0|1|3"), QStringLiteral("5|0|1|2"), QStringLiteral("8|0|1|4")}));
    EXPECT_EQ(loja1->valor(QStringLiteral("select count(*) from product_description")).toInt(), 10);
}

TEST_F(PublicacaoTest, NoProductToSendWarnsAndAStoreWithoutHostStops)
{
    sql(QStringLiteral("update GRUPO set ENVIA_ECOMMERCE = 'NAO' where CODIGO = 2"));
    publicacao().Envia(selecionado(5), std::nullopt);
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("warning: Não foi encontrado produto para enviar\rverifique se o grupo deste item "
                                                        "esta marcado para enviar para ecommerce!")});
}

// A send with no store to go to stops on the missing host, writes nothing
// and never ends on "Concluido".
TEST_F(PublicacaoTest, ASendWithoutAStoreWithAHostStops)
{
    struct Caso {
        const char* nome;
        QString preparo;  // a statement on VEXA before the send
        std::optional<int> loja;
        QString caixa;
    };
    const Caso casos[] = {
        {"blank host", QStringLiteral("insert into LOJAS (COD_EMPRESA, NOME, HOST) values (3, 'Sem host', ' ')"), 3,
         QStringLiteral("error: Empresa 3 não tem HOST configurado, VERIFIQUE!")},
        {"no such store", QString(), 7, QStringLiteral("error: Empresa 7 não tem HOST configurado, VERIFIQUE!")},
        {"no store with a host", QStringLiteral("update LOJAS set HOST = NULL"), std::nullopt,
         QStringLiteral("error: Empresa 1 não tem HOST configurado, VERIFIQUE!")},
        {"no store at all", QStringLiteral("delete from LOJAS"), std::nullopt,
         QStringLiteral("error: Nenhuma empresa cadastrada em LOJAS tem HOST configurado, VERIFIQUE!")},
    };
    for (const Caso& caso : casos) {
        if (!caso.preparo.isEmpty())
            sql(caso.preparo);
        dialogs.shown.clear();
        publicacao().Envia(todos(), caso.loja);
        EXPECT_EQ(dialogs.shown, QStringList{caso.caixa}) << caso.nome;
        EXPECT_EQ(loja1->valor(QStringLiteral("select count(*) from product")).toInt(), 0) << caso.nome;
    }
}

}  // namespace

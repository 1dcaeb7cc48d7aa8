#include "catalogfixtest.h"
#include "custoanterior.h"

#include "estoque.h"

#include <QRegularExpression>

using namespace catalogfix;
using namespace platform;

namespace {

const QString kPergunta = "confirm: ATENÇÃO: Esta ação não pode ser desfeita, deseja continuar?";

// One column of every row of a search, in the search's order.
QStringList valores(const Resultado& r, const QString& nome)
{
    QStringList v;
    for (const firebird::Row& linha : r.linhas)
        v << (linha.value(nome).isNull() ? QStringLiteral("<null>") : linha.value(nome).toString());
    return v;
}

}  // namespace

class EstoqueTest : public CatalogfixTest {
protected:
    QString produto(const QString& colunas, int codigo)
    {
        return valor("SELECT " + colunas + " FROM PRODUTO WHERE CODIGO = :C", {{"C", codigo}});
    }
    QString quantidade(int contreg)
    {
        return valor("SELECT QTDEES FROM ES WHERE CONTREG = :C", {{"C", contreg}});
    }
};

TEST_F(EstoqueTest, SearchesOfTheThreeTabs)
{
    EXPECT_EQ(valores(buscaLancamentosZerados(dm), "CODES"), QStringList({"301", "301", "304", "306"}));

    struct Preco {
        BuscaPreco busca;
        QStringList codigos;
    } precos[] = {
        {BuscaPreco::CustoMaiorNF, {"301", "302", "303", "304", "304"}},
        {BuscaPreco::CustoMaiorVenda, {"307"}},
        {BuscaPreco::SemCusto, {"308"}},
        {BuscaPreco::SemVenda, {"309"}},
    };
    for (const Preco& c : precos)
        EXPECT_EQ(valores(buscaPreco(dm, c.busca), "CODIGO"), c.codigos) << int(c.busca);

    struct Estoque {
        BuscaEstoque busca;
        QStringList codigos;
    } estoques[] = {
        {BuscaEstoque::SemMovimento, {"103", "107", "109", "110", "313"}},
        {BuscaEstoque::SemMovimentoA, {"103", "107", "109", "110", "313", "314"}},
        {BuscaEstoque::SemMovimentoM, {"103", "107", "109", "110", "313", "315"}},
        {BuscaEstoque::NegativoM, {"316"}},
        {BuscaEstoque::NegativoA, {"317"}},
    };
    for (const Estoque& c : estoques)
        EXPECT_EQ(valores(buscaEstoque(dm, c.busca), "CODIGO"), c.codigos) << int(c.busca);
}

TEST_F(EstoqueTest, LatestEntryIsTheLastClosedAndOfOneDayTheLastEntered)
{
    const Resultado r = buscaPreco(dm, BuscaPreco::CustoMaiorNF);
    EXPECT_EQ(valores(r, "NLANC"), QStringList({"501", "503", "504", "505", "505"}));
    EXPECT_EQ(valores(r, "NF_CUSTO"), QStringList({"3.5000", "1.2000", "2.0000", "3.0000", "2.8000"}));
    // (35 - 2 + 1 + 0.5 + 1.5 + 0.6 + 0.4) / 10; a missing charge counts 0;
    // a quantity 0 gives 0.
    EXPECT_EQ(valores(r, "NF_CCONTABIL"), QStringList({"3.700", "1.200", "0.000", "3.000", "2.800"}));
}

TEST_F(EstoqueTest, CorrectionTakesTheQuantityOfTheEntryForTheMovementFound)
{
    dialogs.confirmAnswers = {true};
    QStringList avisos;
    EXPECT_TRUE(atualizarContaCorrente(dm, dialogs, status, &avisos));
    struct Caso {
        int contreg;
        QString qtde;
    } casos[] = {
        {1, "10.0000"},  // entry 501
        {2, "4.5000"},   // entry 500, decimals kept
        {3, "7.0000"},   // the other movement of 301 in entry 501 stays
        {4, "0.0000"},   // entry 505 holds 304 twice
        {5, "0.0000"},   // no entry 599
        {6, "0.0000"},   // kind "M"
    };
    for (const Caso& c : casos)
        EXPECT_EQ(quantidade(c.contreg), c.qtde) << c.contreg;
    const QString pulado = "Produto 304: a entrada 505 tem o produto mais de uma vez; lançamento não corrigido.";
    EXPECT_EQ(avisos, QStringList({pulado}));
    EXPECT_EQ(dialogs.shown, QStringList({kPergunta, "information: Processo concluido!", "warning: " + pulado}));
    EXPECT_EQ(valores(buscaLancamentosZerados(dm), "CODES"), QStringList({"304", "306"}));
    EXPECT_EQ(status.texts.first(), "Atualizando lançamentos dos produtos, aguarde...");
    EXPECT_TRUE(status.texts.contains("Atualizando lançamentos do produto: 301, aguarde..."));
}

TEST_F(EstoqueTest, NoChangesWithoutYes)
{
    dialogs.confirmAnswers = {false, false, false, false, false};
    QStringList erros;
    EXPECT_FALSE(atualizarContaCorrente(dm, dialogs, status));
    EXPECT_FALSE(custoUltimaEntrada(dm, dialogs, status, erros));
    EXPECT_FALSE(setarEstoqueMA(dm, dialogs));
    EXPECT_FALSE(excluirSemMovimento(dm, dialogs));
    EXPECT_FALSE(setarCustoMenos20(dm, dialogs, status));
    EXPECT_EQ(quantidade(1), "0.0000");
    EXPECT_TRUE(atualizadosHoje("PRODUTO", "CODIGO").isEmpty());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PRODUTO"), "46");
}

TEST_F(EstoqueTest, CostsFromTheLatestEntryExceptZeroQuantityAndRepeatedItems)
{
    dialogs.confirmAnswers = {true};
    QStringList erros;
    EXPECT_TRUE(custoUltimaEntrada(dm, dialogs, status, erros));
    struct Caso {
        int codigo;
        QString custos;
    } casos[] = {
        {301, "3.5000|3.7000"},
        {302, "1.2000|1.2000"},
        {303, "3.0000|3.0000"},  // quantity 0 in its latest entry
        {304, "4.0000|4.0000"},  // twice in its latest entry
        {306, "1.0000|1.0000"},  // cost already below
    };
    for (const Caso& c : casos)
        EXPECT_EQ(produto("PCUSTO || '|' || CUSTOCONTAB", c.codigo), c.custos) << c.codigo;
    EXPECT_EQ(atualizadosHoje("PRODUTO", "CODIGO"), QStringList({"301", "302"}));
    EXPECT_EQ(erros, QStringList({"303 - quantidade zero na última NF-e de entrada; custo mantido",
                                  "304 - a última NF-e de entrada tem o produto mais de uma vez; custo mantido"}));
    EXPECT_EQ(status.texts.first(), "Atualizando Preço de Custo pela última NF-e de entrada...");
    EXPECT_TRUE(status.texts.contains("Atualizando Preço de Custo do prod.: 302"));
}

// An item whose quantity is negative or missing, or whose total is missing,
// would give a negative or a zero cost: the product keeps its costs and is
// named under "Erros:", as one of quantity 0 is.
TEST_F(EstoqueTest, CostsHeldBackForNegativeOrMissingQuantityAndMissingTotal)
{
    struct Caso {
        const char* nome;
        const char* item;  // the change to the product's item in its latest entry
        int codigo;
        QString custos;
        QString erro;
    } casos[] = {
        {"quantity -2, total 20", "QTDE = -2, VALORTOTAL = 20", 302, "5.0000|5.0000",
         "302 - quantidade negativa na última NF-e de entrada; custo mantido"},
        {"no total", "VALORTOTAL = NULL", 302, "5.0000|5.0000",
         "302 - valor total ausente na última NF-e de entrada; custo mantido"},
        {"no quantity", "QTDE = NULL", 302, "5.0000|5.0000",
         "302 - quantidade ausente na última NF-e de entrada; custo mantido"},
        {"quantity 4, total 4.80", "QTDE = 4", 302, "1.2000|1.2000", QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        script(QStringLiteral("UPDATE PRODUTO SET PCUSTO = 5, CUSTOCONTAB = 5 WHERE CODIGO = 302;"
                              "UPDATE LANCNF2 SET QTDE = 4, VALORTOTAL = 4.8 WHERE NLANC = 503 AND CODP = 302;"
                              "UPDATE LANCNF2 SET %1 WHERE NLANC = 503 AND CODP = 302;")
                   .arg(QString::fromUtf8(c.item)));
        dialogs.confirmAnswers = {true};
        QStringList erros;
        EXPECT_TRUE(custoUltimaEntrada(dm, dialogs, status, erros));
        EXPECT_EQ(produto("PCUSTO || '|' || CUSTOCONTAB", c.codigo), c.custos);
        const QStringList doProduto = erros.filter(QRegularExpression("^302 - "));
        EXPECT_EQ(doProduto, c.erro.isEmpty() ? QStringList() : QStringList({c.erro}));
    }
}

TEST_F(EstoqueTest, CostLoopGoesOnPastAFailingProduct)
{
    script("CREATE EXCEPTION CUSTO_BLOQUEADO 'Custo bloqueado';\n"
           "SET TERM ^ ;\n"
           "CREATE TRIGGER PRODUTO_BU FOR PRODUTO ACTIVE BEFORE UPDATE AS BEGIN\n"
           "  IF (NEW.CODIGO = 301) THEN EXCEPTION CUSTO_BLOQUEADO;\n"
           "END^\n"
           "SET TERM ; ^\n");
    dialogs.confirmAnswers = {true};
    QStringList erros;
    EXPECT_TRUE(custoUltimaEntrada(dm, dialogs, status, erros));
    EXPECT_EQ(atualizadosHoje("PRODUTO", "CODIGO"), QStringList({"302"}));
    ASSERT_EQ(erros.size(), 3);
    EXPECT_TRUE(erros[0].startsWith("301 - ")) << erros[0].toStdString();
    EXPECT_TRUE(erros[0].contains("Custo bloqueado")) << erros[0].toStdString();
}

TEST_F(EstoqueTest, PriceActions)
{
    dialogs.confirmAnswers = {true, true, true};
    EXPECT_TRUE(setarCustoMenos20(dm, dialogs, status));
    EXPECT_EQ(produto("PCUSTO", 307), "40.0000");
    EXPECT_EQ(status.texts.first(), "Atualizando Preço de Custo = Preço de Venda -20%...");
    EXPECT_TRUE(buscaPreco(dm, BuscaPreco::CustoMaiorVenda).linhas.empty());

    EXPECT_TRUE(desativarSemPrecoVenda(dm, dialogs));
    EXPECT_EQ(produto("DESATIVA || '|' || PVENDA", 309), "SIM|0.0000");
    EXPECT_EQ(produto("DESATIVA || '|' || PVENDA", 310), "NAO|0.0000");
    EXPECT_EQ(atualizadosHoje("PRODUTO", "CODIGO"), QStringList({"307", "309"}));

    EXPECT_TRUE(limparPromocao(dm, dialogs));
    const QString promocao = "COALESCE(PRECOPROMOCAO, -1) || '|' || COALESCE(DATAPROMO_INI, '-') || '|' || COALESCE(DATAPROMOCAO, '-')";
    EXPECT_EQ(produto(promocao, 311), "-1.0000|-|-");
    EXPECT_EQ(produto(promocao, 312), "-1.0000|-|-");
    EXPECT_EQ(produto(promocao, 307), "45.0000|2025-12-01|2025-12-31");
    EXPECT_EQ(atualizadosHoje("PRODUTO", "CODIGO"), QStringList({"307", "309"})) << "promotions are cleared without a stamp";
    EXPECT_EQ(dialogs.shown, QStringList({kPergunta, kPergunta, kPergunta}));
}

TEST_F(EstoqueTest, StockActions)
{
    const QString desativados = "SELECT CODIGO FROM PRODUTO WHERE DESATIVA = 'SIM' ORDER BY CODIGO";
    // The negative stock buttons ask nothing and leave stock 0 alone.
    EXPECT_TRUE(desativarFiscalNegativo(dm, dialogs));
    EXPECT_EQ(coluna(desativados), QStringList({"317"}));
    EXPECT_TRUE(desativarMedioNegativo(dm, dialogs));
    EXPECT_EQ(coluna(desativados), QStringList({"316", "317"}));
    EXPECT_TRUE(dialogs.shown.isEmpty());

    dialogs.confirmAnswers = {true, true};
    EXPECT_TRUE(desativarSemMovimento(dm, dialogs));
    EXPECT_EQ(coluna(desativados), QStringList({"103", "107", "109", "110", "313", "316", "317"}));
    EXPECT_TRUE(excluirSemMovimento(dm, dialogs));
    // 103 keeps an extra barcode row.
    EXPECT_EQ(valores(buscaEstoque(dm, BuscaEstoque::SemMovimento), "CODIGO"), QStringList({"103"}));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PRODUTO"), "42");
}

// A product without movement that another row still names is kept, or that
// row would name a product that no longer exists; the run says how many it
// kept and where they are named.
TEST_F(EstoqueTest, DeletingProductsWithoutMovementKeepsThoseOtherRowsName)
{
    struct Caso {
        int codigo;
        const char* linha;  // the row that names the product
    } casos[] = {
        {9041, "INSERT INTO MOVPROD (CODLANC, NUMERO, CODP) VALUES (9041, 9041, 9041)"},
        {9042, "INSERT INTO ES (CONTREG, CODES, QTDEES, ESTATUAL_MEDIO) VALUES (9042, 9042, 1, 'A')"},
        {9043, "INSERT INTO LANCNF2 (NLANC, CODP, QTDE) VALUES (500, 9043, 1)"},
        {9044, "INSERT INTO BARRA (NREG, CODPRO, CODBARRA) VALUES (9044, 9044, '7899990000448')"},
    };
    QString linhas = "INSERT INTO PRODUTO (CODIGO, DESCRICAO, ESTMEDIO, EST1) VALUES (9045, 'SEM CITACAO', 0, 0);";
    for (const Caso& c : casos)
        linhas += QStringLiteral("INSERT INTO PRODUTO (CODIGO, DESCRICAO, ESTMEDIO, EST1) VALUES (%1, 'CITADO', 0, 0);").arg(c.codigo)
                  + QString::fromUtf8(c.linha) + ";";
    script(linhas);
    const QString orfas = "SELECT COUNT(*) FROM %1 r WHERE r.%2 IS NOT NULL AND NOT EXISTS (SELECT 1 FROM PRODUTO p WHERE p.CODIGO = r.%2)";
    const std::pair<const char*, const char*> citacoes[] = {{"MOVPROD", "CODP"}, {"ES", "CODES"}, {"LANCNF2", "CODP"}, {"BARRA", "CODPRO"}};
    QStringList orfasAntes;
    for (const auto& [tabela, coluna] : citacoes)
        orfasAntes << valor(orfas.arg(tabela, coluna));

    dialogs.confirmAnswers = {true};
    QString aviso;
    EXPECT_TRUE(excluirSemMovimento(dm, dialogs, &aviso));
    for (const Caso& c : casos)
        EXPECT_EQ(produto("CODIGO", c.codigo), QString::number(c.codigo)) << c.linha;
    EXPECT_EQ(produto("CODIGO", 9045), "<sem linha>");
    QStringList orfasDepois;
    for (const auto& [tabela, coluna] : citacoes)
        orfasDepois << valor(orfas.arg(tabela, coluna));
    EXPECT_EQ(orfasDepois, orfasAntes);
    // The fixture's 103 keeps an extra barcode too.
    const QString esperado = "5 produto(s) sem movimentação mantido(s): ainda citado(s) em outros registros (itens de DAV: 1; "
                             "movimentos de estoque: 1; itens de NF-e de entrada: 1; códigos de barras adicionais: 2).";
    EXPECT_EQ(aviso, esperado);
    EXPECT_EQ(dialogs.shown, QStringList({kPergunta, "warning: " + esperado}));
}

TEST_F(EstoqueTest, MovementActions)
{
    dialogs.confirmAnswers = {true, true};
    EXPECT_TRUE(setarEstoqueMA(dm, dialogs));
    EXPECT_EQ(produto("EST1", 301), "10.0000");
    EXPECT_EQ(produto("EST1", 315), "3.0000");
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM PRODUTO WHERE CAST(DATAATUALIZACAO AS DATE) = CURRENT_DATE"), QStringList({"46"}));
    EXPECT_TRUE(removerLancamentoVelkar(dm, dialogs));
    EXPECT_EQ(coluna("SELECT CONTREG FROM ES ORDER BY CONTREG"), QStringList({"1", "2", "3", "4", "5", "6"}));
}

TEST_F(EstoqueTest, FailingBulkStatementLeavesTheDatabaseAsItWas)
{
    script("CREATE EXCEPTION PRODUTO_BLOQUEADO 'Produto bloqueado';\n"
           "SET TERM ^ ;\n"
           "CREATE TRIGGER PRODUTO_BU FOR PRODUTO ACTIVE BEFORE UPDATE AS BEGIN\n"
           "  IF (NEW.CODIGO = 315) THEN EXCEPTION PRODUTO_BLOQUEADO;\n"
           "END^\n"
           "SET TERM ; ^\n");
    dialogs.confirmAnswers = {true};
    EXPECT_FALSE(setarEstoqueMA(dm, dialogs));
    EXPECT_EQ(produto("EST1", 301), "8.0000");
    EXPECT_TRUE(atualizadosHoje("PRODUTO", "CODIGO").isEmpty());
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.shown[1].contains("Produto bloqueado")) << dialogs.shown[1].toStdString();
}

// The cost search gives the rows, in the order of their products, that its
// former statement (one subquery per product and item row) gave: on the
// fixture and with an entry not closed, one closed the same day as another,
// and a product held twice by its latest entry.
TEST_F(EstoqueTest, CostSearchGivesTheRowsOfTheFormerStatement)
{
    const QString anterior = QString::fromLatin1(kCustoMaiorNFAnterior);
    const auto linhas = [](const Resultado& r) {
        QStringList v;
        for (const firebird::Row& linha : r.linhas) {
            QStringList campos;
            for (int i = 0; i < linha.count(); ++i)
                campos << (linha.value(i).isNull() ? QStringLiteral("<null>") : linha.value(i).toString());
            v << campos.join('|');
        }
        v.sort();  // the items of one product come in no given order
        return v;
    };
    const QString casos[] = {
        "",
        // not closed, later than the latest closed one
        "INSERT INTO LANCNF1 (NLANC, NDOC, DATAFECHAMENTO) VALUES (590, '1090', NULL);"
        "INSERT INTO LANCNF2 (NLANC, CODP, QTDE, VALOR, VALORTOTAL) VALUES (590, 301, 1, 0.5, 0.5);",
        // two entries closed the same day, the later one entered first
        "INSERT INTO LANCNF1 (NLANC, NDOC, DATAFECHAMENTO) VALUES (591, '1091', '2025-12-01');"
        "INSERT INTO LANCNF1 (NLANC, NDOC, DATAFECHAMENTO) VALUES (589, '1089', '2025-12-01');"
        "INSERT INTO LANCNF2 (NLANC, CODP, QTDE, VALOR, VALORTOTAL) VALUES (589, 302, 1, 0.7, 0.7);"
        "INSERT INTO LANCNF2 (NLANC, CODP, QTDE, VALOR, VALORTOTAL) VALUES (591, 302, 2, 0.9, 1.8);"
        // held twice by its latest entry, only one item below the cost
        "INSERT INTO LANCNF2 (NLANC, CODP, QTDE, VALOR, VALORTOTAL) VALUES (591, 303, 1, 0.1, 0.1);"
        "INSERT INTO LANCNF2 (NLANC, CODP, QTDE, VALOR, VALORTOTAL) VALUES (591, 303, 1, 99, 99);",
    };
    for (const QString& caso : casos) {
        SCOPED_TRACE(caso.toStdString());
        if (!caso.isEmpty())
            script(caso);
        const Resultado novo = buscaPreco(dm, BuscaPreco::CustoMaiorNF);
        const Resultado antigo = dm.busca(anterior);
        EXPECT_EQ(novo.colunas, antigo.colunas);
        EXPECT_EQ(linhas(novo), linhas(antigo));
        EXPECT_EQ(valores(novo, "CODIGO"), valores(antigo, "CODIGO"));
        EXPECT_FALSE(novo.linhas.empty());
    }
}

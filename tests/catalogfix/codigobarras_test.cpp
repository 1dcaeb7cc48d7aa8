#include "catalogfixtest.h"

#include "codigobarras.h"

#include <functional>
#include <utility>

using namespace catalogfix;
using namespace platform;

namespace {

const QString kPergunta = "confirm: ATENÇÃO: Esta ação não pode ser desfeita, deseja continuar?";

QStringList primeiraColuna(const Resultado& r)
{
    QStringList v;
    for (const firebird::Row& linha : r.linhas)
        v << linha.value(0).toString();
    return v;
}

}  // namespace

class CodigoBarrasTest : public CatalogfixTest {
protected:
    QString barra(int codigo) { return valor("SELECT CODIGOBARRA FROM PRODUTO WHERE CODIGO = :C", {{"C", codigo}}); }
    QStringList barrasDe(int codpro)
    {
        return coluna("SELECT CODBARRA FROM BARRA WHERE CODPRO = :C ORDER BY NREG", {{"C", codpro}});
    }
    QStringList nregs() { return coluna("SELECT NREG FROM BARRA ORDER BY NREG"); }
    // The details row of one product behind a duplicated barcode.
    firebird::Row detalhe(BuscaBarras busca, const QString& codigoBarra, const QString& coluna, const QString& valor)
    {
        for (const firebird::Row& r : buscaDetalhes(dm, busca, codigoBarra).linhas)
            if (r.text(coluna) == valor)
                return r;
        ADD_FAILURE() << "no details row " << valor.toStdString();
        return {};
    }
};

TEST_F(CodigoBarrasTest, SearchesListTheDuplicatesWithTheirCounts)
{
    struct Case {
        BuscaBarras busca;
        QStringList valores;
        QStringList contagens;
    } cases[] = {
        {BuscaBarras::BarraProduto, {"", "78910002", "7891000200017", "7891000300014"}, {"2", "2", "3", "2"}},
        {BuscaBarras::BarraTabela, {"7894000000012"}, {"3"}},
        {BuscaBarras::CodigoInterno, {"115"}, {"2"}},
        {BuscaBarras::Descricao, {"ARROZ TIPO 1 5KG"}, {"2"}},
    };
    for (const Case& c : cases) {
        const Resultado r = buscaDuplicados(dm, c.busca);
        QStringList contagens;
        for (const firebird::Row& linha : r.linhas)
            contagens << linha.value(1).toString();
        EXPECT_EQ(primeiraColuna(r), c.valores);
        EXPECT_EQ(contagens, c.contagens);
    }
}

TEST_F(CodigoBarrasTest, DetailsShowTheRowsBehindABarcode)
{
    const Resultado produtos = buscaDetalhes(dm, BuscaBarras::BarraProduto, "7891000200017");
    EXPECT_EQ(primeiraColuna(produtos), QStringList({"101", "102", "103"}));
    EXPECT_EQ(produtos.colunas,
              QStringList({"CODIGO", "CODIGOBARRA", "DESCRICAO", "FISCAL", "MEDIO", "DATACADASTRO", "DATAULTIMACOMPRA",
                           "DATAULTIMAVENDA", "PCUSTO", "PVENDA", "DESATIVA"}));
    const Resultado barras = buscaDetalhes(dm, BuscaBarras::BarraTabela, "7894000000012");
    QStringList produtosDasBarras;
    for (const firebird::Row& r : barras.linhas)
        produtosDasBarras << r.value("CODPRO").toString();
    EXPECT_EQ(produtosDasBarras, QStringList({"120", "121", "121"}));
    EXPECT_TRUE(buscaDetalhes(dm, BuscaBarras::CodigoInterno, "115").linhas.empty());
    EXPECT_TRUE(buscaDetalhes(dm, BuscaBarras::Descricao, "ARROZ TIPO 1 5KG").linhas.empty());
}

TEST_F(CodigoBarrasTest, RemovingTheSelectedProductBarcode)
{
    const firebird::Row p103 = detalhe(BuscaBarras::BarraProduto, "7891000200017", "CODIGO", "103");
    // No: nothing changes.
    EXPECT_FALSE(limparSelecionado(dm, dialogs, BuscaBarras::BarraProduto, p103));
    EXPECT_EQ(barra(103), "7891000200017");

    dialogs.confirmAnswers = {true};
    EXPECT_TRUE(limparSelecionado(dm, dialogs, BuscaBarras::BarraProduto, p103));
    EXPECT_EQ(barra(103), "<null>");
    EXPECT_TRUE(barrasDe(103).isEmpty());
    EXPECT_EQ(barra(101), "7891000200017");
    EXPECT_EQ(atualizadosHoje("PRODUTO", "CODIGO"), QStringList({"103"}));
    EXPECT_EQ(dialogs.shown, QStringList({kPergunta, kPergunta}));
    EXPECT_EQ(dialogs.confirmTitles, QStringList({"AÇÃO PERMANENTE", "AÇÃO PERMANENTE"}));
}

TEST_F(CodigoBarrasTest, RemovingTheSelectedExtraBarcodeRow)
{
    dialogs.confirmAnswers = {true};
    const firebird::Row nreg3 = detalhe(BuscaBarras::BarraTabela, "7894000000012", "NREG", "3");
    EXPECT_TRUE(limparSelecionado(dm, dialogs, BuscaBarras::BarraTabela, nreg3));
    EXPECT_EQ(nregs(), QStringList({"1", "2", "4", "5", "6", "7", "8"}));
    // Without a selected row nothing is asked.
    EXPECT_FALSE(limparSelecionado(dm, dialogs, BuscaBarras::BarraTabela, firebird::Row()));
    EXPECT_EQ(dialogs.shown, QStringList({kPergunta}));
}

TEST_F(CodigoBarrasTest, ActionWhoseSecondStatementFailsLeavesTheDatabaseAsItWas)
{
    script("CREATE EXCEPTION BARRA_PRESA 'Barra presa';\n"
           "SET TERM ^ ;\n"
           "CREATE TRIGGER BARRA_BD FOR BARRA ACTIVE BEFORE DELETE AS BEGIN EXCEPTION BARRA_PRESA; END^\n"
           "SET TERM ; ^\n");
    dialogs.confirmAnswers = {true};
    const firebird::Row p103 = detalhe(BuscaBarras::BarraProduto, "7891000200017", "CODIGO", "103");
    EXPECT_FALSE(limparSelecionado(dm, dialogs, BuscaBarras::BarraProduto, p103));
    EXPECT_EQ(barra(103), "7891000200017");
    EXPECT_TRUE(atualizadosHoje("PRODUTO", "CODIGO").isEmpty());
    EXPECT_EQ(barrasDe(103), QStringList({"7891000200017"}));
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.shown[1].startsWith("error: Atenção: Não é possível executar a ação solicitada:\n\n")) << dialogs.shown[1].toStdString();
    EXPECT_TRUE(dialogs.shown[1].contains("Barra presa")) << dialogs.shown[1].toStdString();

    // The next action commits nothing of the failed one.
    dialogs.confirmAnswers = {true};
    EXPECT_FALSE(excluirSemProduto(dm, dialogs));  // the trigger refuses every delete
    EXPECT_EQ(barra(103), "7891000200017");
}

TEST_F(CodigoBarrasTest, DeletingOrphansAndSemGtinRows)
{
    dialogs.confirmAnswers = {true, true};
    EXPECT_TRUE(excluirSemProduto(dm, dialogs));
    EXPECT_EQ(nregs(), QStringList({"1", "2", "3", "4", "6", "7", "8"}));
    EXPECT_TRUE(excluirSemGtin(dm, dialogs));
    EXPECT_EQ(nregs(), QStringList({"1", "2", "3", "4", "7", "8"}));
    EXPECT_FALSE(excluirSemGtin(dm, dialogs));  // No
    EXPECT_EQ(dialogs.shown, QStringList({kPergunta, kPergunta, kPergunta}));
}

TEST_F(CodigoBarrasTest, PaddingFillsShortDigitCodesOnly)
{
    dialogs.confirmAnswers = {true};
    EXPECT_TRUE(formatar13(dm, dialogs, status));
    struct Case {
        int codigo;
        QString barra;
    } produtos[] = {
        {101, "7891000200017"},  {104, "0000078910002"}, {105, "0000078910002"}, {109, ""},
        {111, "ABC123"},         {112, "0789100040001"}, {113, "78910005000199"}, {114, "<null>"},
    };
    for (const Case& c : produtos)
        EXPECT_EQ(barra(c.codigo), c.barra) << c.codigo;
    EXPECT_EQ(atualizadosHoje("PRODUTO", "CODIGO"), QStringList({"104", "105", "112"}));
    EXPECT_EQ(coluna("SELECT CODBARRA FROM BARRA WHERE NREG IN (5, 6, 7, 8) ORDER BY NREG"),
              QStringList({"7895000000019", "SEM GTIN", "0000000012345", ""}));
    // The padding button leaves the extra barcodes' stamps alone.
    EXPECT_TRUE(atualizadosHoje("BARRA", "NREG").isEmpty());
    EXPECT_EQ(status.texts, QStringList({"Corrigido 13 digitos nos produtos...", "Corrigido 13 digitos na tabela barra...", ""}));
}

TEST_F(CodigoBarrasTest, FixerRecodesTheLeastUsedProducts)
{
    dialogs.confirmAnswers = {true};
    QStringList pulados;
    EXPECT_TRUE(corrigirDuplicados(dm, dialogs, status, BuscaBarras::BarraProduto, &pulados));
    struct Case {
        int codigo;
        QString barra;
    } produtos[] = {
        {101, "7891000200017"},  // sold: keeps the shared code
        {102, "0000000000102"},  // never sold (second pass)
        {103, "0000000000103"},  // no movement (first pass)
        {104, "0000078910002"},  // padded, keeps it
        {105, "0000000000105"},  // no stock (third pass)
        {106, "7891000300014"},
        {107, "7891000300014"},  // its own code belongs to 108
        {108, "0000000000107"},
        {109, ""},
        {110, ""},
    };
    for (const Case& c : produtos)
        EXPECT_EQ(barra(c.codigo), c.barra) << c.codigo;
    EXPECT_TRUE(barrasDe(103).isEmpty());
    EXPECT_EQ(atualizadosHoje("PRODUTO", "CODIGO"), QStringList({"102", "103", "104", "105", "112"}));
    EXPECT_EQ(pulados, QStringList({"Produto 107: o código de barras 0000000000107 já pertence a outro produto."}));
    EXPECT_EQ(dialogs.shown.last(), "warning: Produtos mantidos com o código de barras duplicado:\n\n" + pulados.first());
    EXPECT_EQ(primeiraColuna(buscaDuplicados(dm, BuscaBarras::BarraProduto)), QStringList({"", "7891000300014"}));
    EXPECT_EQ(status.texts,
              QStringList({"Analisando dados, aguarde...", "Corrigido 13 digitos nos produtos...", "Corrigido 13 digitos na tabela barra...",
                           "Atualizando produtos sem movimento...", "Atualizando produtos sem venda...",
                           "Atualizando produtos sem estoque...", ""}));
}

TEST_F(CodigoBarrasTest, ExtraBarcodeFixerRemovesOneRowPerCodeAndRun)
{
    const auto rodaCorretor = [&] {
        dialogs.confirmAnswers = {true};
        EXPECT_TRUE(corrigirDuplicados(dm, dialogs, status, BuscaBarras::BarraTabela));
    };
    const auto donos = [&] { return coluna("SELECT CODPRO FROM BARRA WHERE CODBARRA = '7894000000012' ORDER BY NREG"); };

    rodaCorretor();
    // The product that held the code twice keeps one.
    EXPECT_EQ(donos(), QStringList({"120", "121"}));
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM BARRA"), QStringList({"6"}));
    EXPECT_TRUE(barrasDe(999).isEmpty());  // the orphan went too
    EXPECT_EQ(coluna("SELECT CODBARRA FROM BARRA WHERE NREG IN (6, 7, 8) ORDER BY NREG"), QStringList({"SEM GTIN", "0000000012345", ""}));
    EXPECT_EQ(atualizadosHoje("BARRA", "NREG"), QStringList({"7"}));
    EXPECT_EQ(dialogs.shown, QStringList({kPergunta}));

    rodaCorretor();
    EXPECT_EQ(donos(), QStringList({"120"}));

    rodaCorretor();
    EXPECT_EQ(donos(), QStringList({"120"}));
    EXPECT_EQ(dialogs.shown.last(), "information: Ação executada com sucesso!");
}

namespace {

// A status line that lets a test act at one step of a run.
class ProgressoComPasso : public Progress {
public:
    QString texto;
    std::function<void()> aoChegar;
    void status(const QString& text) override
    {
        if (text == texto && aoChegar)
            std::exchange(aoChegar, nullptr)();
    }
};

}  // namespace

// Station 1 has read its list of duplicated extra barcodes when station 2
// runs the same fixer to its end: each code keeps exactly one row.
TEST_F(CodigoBarrasTest, ExtraBarcodeFixerOnTwoStationsLeavesOneRowOfEachCode)
{
    script("INSERT INTO PRODUTO (CODIGO, DESCRICAO) VALUES (9001, 'CANETA AZUL');"
           "INSERT INTO PRODUTO (CODIGO, DESCRICAO) VALUES (9002, 'CANETA AZUL CX');"
           "INSERT INTO BARRA (NREG, CODPRO, CODBARRA) VALUES (9001, 9001, '7899990000035');"
           "INSERT INTO BARRA (NREG, CODPRO, CODBARRA) VALUES (9002, 9002, '7899990000035');");
    TDM estacao2;
    ASSERT_TRUE(estacao2.conecta(database)) << estacao2.ultimoErro().toStdString();
    ScriptedDialogs dialogs2;
    ProgressoComPasso estacao1;
    estacao1.texto = "Limpando código duplicado...";
    estacao1.aoChegar = [&] {
        dialogs2.confirmAnswers = {true};
        NoProgress nada;
        EXPECT_TRUE(corrigirDuplicados(estacao2, dialogs2, nada, BuscaBarras::BarraTabela));
    };
    dialogs.confirmAnswers = {true};
    EXPECT_TRUE(corrigirDuplicados(dm, dialogs, estacao1, BuscaBarras::BarraTabela));
    EXPECT_FALSE(estacao1.aoChegar) << "station 2 did not run";

    EXPECT_EQ(coluna("SELECT CODPRO FROM BARRA WHERE CODBARRA = '7899990000035'"), QStringList({"9001"}));
    // Three rows and two runs: one row left.
    EXPECT_EQ(coluna("SELECT CODPRO FROM BARRA WHERE CODBARRA = '7894000000012'"), QStringList({"120"}));
    EXPECT_TRUE(buscaDuplicados(dm, BuscaBarras::BarraTabela).linhas.empty());
    EXPECT_EQ(dialogs.shown, QStringList({kPergunta}));
    EXPECT_EQ(dialogs2.shown, QStringList({kPergunta}));
}

// "Limpar ou Remover selecionado" on a row that changed after the grid
// showed it: nothing is written and the user is told.
TEST_F(CodigoBarrasTest, ClearingASelectedRowThatChangedSinceItWasShownChangesNothing)
{
    script("INSERT INTO PRODUTO (CODIGO, CODIGOBARRA, DESCRICAO) VALUES (9021, '7899990000059', 'BORRACHA');"
           "INSERT INTO PRODUTO (CODIGO, CODIGOBARRA, DESCRICAO) VALUES (9022, '7899990000059', 'BORRACHA G');"
           "INSERT INTO BARRA (NREG, CODPRO, CODBARRA) VALUES (9021, 9021, '7899990000059');"
           "INSERT INTO BARRA (NREG, CODPRO, CODBARRA) VALUES (9022, 9022, '7899990000059');");
    const QString todas = "SELECT NREG || ':' || COALESCE(CODPRO, '-') || ':' || CODBARRA FROM BARRA ORDER BY NREG";
    struct Caso {
        const char* nome;
        BuscaBarras busca;
        const char* coluna;
        const char* chave;
        const char* mudanca;  // what VEXA changed after the grid showed the row
        QString aviso;
    } casos[] = {
        {"product given its own barcode", BuscaBarras::BarraProduto, "CODIGO", "9021",
         "UPDATE PRODUTO SET CODIGOBARRA = '7891234567895' WHERE CODIGO = 9021",
         "warning: O produto 9021 não tem mais o código de barras 7899990000059 que a lista mostrava: nada foi alterado. "
         "Busque novamente para ver os dados atuais."},
        {"extra barcode row given another code", BuscaBarras::BarraTabela, "NREG", "9022",
         "UPDATE BARRA SET CODBARRA = '7891234567895' WHERE NREG = 9022",
         "warning: O registro 9022 (tbarras) não tem mais o código de barras 7899990000059 que a lista mostrava: nada foi alterado. "
         "Busque novamente para ver os dados atuais."},
        {"extra barcode row moved to another product", BuscaBarras::BarraTabela, "NREG", "9022",
         "UPDATE BARRA SET CODPRO = 9021 WHERE NREG = 9022",
         "warning: O registro 9022 (tbarras) não tem mais o código de barras 7899990000059 que a lista mostrava: nada foi alterado. "
         "Busque novamente para ver os dados atuais."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const firebird::Row mostrada = detalhe(c.busca, "7899990000059", c.coluna, c.chave);
        script(QString::fromUtf8(c.mudanca) + ";");
        const QStringList barras = coluna(todas);
        const QStringList produtos = coluna("SELECT CODIGO || ':' || COALESCE(CODIGOBARRA, '-') FROM PRODUTO WHERE CODIGO > 9000 ORDER BY CODIGO");
        dialogs.shown.clear();
        dialogs.confirmAnswers = {true};
        EXPECT_FALSE(limparSelecionado(dm, dialogs, c.busca, mostrada));
        EXPECT_EQ(coluna(todas), barras);
        EXPECT_EQ(coluna("SELECT CODIGO || ':' || COALESCE(CODIGOBARRA, '-') FROM PRODUTO WHERE CODIGO > 9000 ORDER BY CODIGO"), produtos);
        EXPECT_EQ(dialogs.shown, QStringList({kPergunta, c.aviso}));
        script("UPDATE PRODUTO SET CODIGOBARRA = '7899990000059' WHERE CODIGO > 9000;"
               "UPDATE BARRA SET CODPRO = NREG, CODBARRA = '7899990000059' WHERE NREG > 9000;");
    }
    EXPECT_TRUE(atualizadosHoje("PRODUTO", "CODIGO").isEmpty());
}

// The orphan delete gives the rows the former statement gave: a row whose
// product code names no product; a row without a product code stays.
TEST_F(CodigoBarrasTest, OrphanDeleteRemovesTheRowsTheFormerStatementRemoved)
{
    script("INSERT INTO BARRA (NREG, CODPRO, CODBARRA) VALUES (9031, NULL, '7899990000318');"
           "INSERT INTO BARRA (NREG, CODPRO, CODBARRA) VALUES (9032, 9999, '7899990000325');"
           "INSERT INTO BARRA (NREG, CODPRO, CODBARRA) VALUES (9033, 120, '7899990000332');"
           // the code held twice in PRODUTO; a product's own barcode under a code that names no product
           "INSERT INTO BARRA (NREG, CODPRO, CODBARRA) VALUES (9034, 115, '7899990000349');"
           "INSERT INTO BARRA (NREG, CODPRO, CODBARRA) VALUES (9035, 9998, '7891000600015');"
           "INSERT INTO BARRA (NREG, CODPRO, CODBARRA) VALUES (9036, 9998, '');");
    const QStringList orfasAntes = coluna(
        "SELECT NREG FROM BARRA b WHERE b.codpro in (select b.codpro from barra b left join produto p on p.codigo = b.codpro "
        "where p.codigo is null) ORDER BY NREG");
    EXPECT_EQ(orfasAntes, QStringList({"5", "9032", "9035", "9036"}));
    const QStringList restantes = coluna("SELECT NREG FROM BARRA WHERE NREG NOT IN (5, 9032, 9035, 9036) ORDER BY NREG");
    dialogs.confirmAnswers = {true};
    EXPECT_TRUE(excluirSemProduto(dm, dialogs));
    EXPECT_EQ(nregs(), restantes);
}

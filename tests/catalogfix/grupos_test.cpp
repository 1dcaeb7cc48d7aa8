#include "catalogfixtest.h"

#include "grupos.h"

using namespace catalogfix;
using namespace platform;

namespace {

// "code:name" of the listed products among `codigos`, in the search's order.
QStringList listados(const Resultado& r, const QStringList& codigos)
{
    QStringList v;
    for (const firebird::Row& linha : r.linhas) {
        const QString codigo = linha.value(0).toString();
        if (codigos.contains(codigo))
            v << codigo + ":" + linha.value(2).toString() + ":" + linha.value(3).toString();
    }
    return v;
}

const QStringList kGrupos{"101", "401", "402", "403"};

}  // namespace

class GruposTest : public CatalogfixTest {
protected:
    QString codigos(int produto)
    {
        return valor("SELECT COALESCE(GRUPO, -1) || '|' || COALESCE(SUBGRUPO, -1) || '|' || COALESCE(CODFOR, -1) FROM PRODUTO WHERE CODIGO = :C",
                     {{"C", produto}});
    }
};

TEST_F(GruposTest, SearchesListProductsWithTheirGroupSubgroupOrSupplier)
{
    struct Caso {
        BuscaGrupo busca;
        QStringList esperados;  // of 101, 401, 402 and 403
    } casos[] = {
        {BuscaGrupo::Grupo, {"101::", "401:2:PAPELARIA", "402:0:", "403:3:MERCEARIA"}},
        {BuscaGrupo::GrupoVazio, {"101::", "402:0:"}},
        {BuscaGrupo::SubGrupo, {"101::", "401:2:CADERNOS", "402:0:", "403::"}},
        {BuscaGrupo::SubGrupoVazio, {"101::", "402:0:", "403::"}},
        {BuscaGrupo::Fornecedor, {"101::", "401:2:DISTRIBUIDORA PAPEL FORTE", "402:0:", "403::"}},
        {BuscaGrupo::FornecedorVazio, {"101::", "402:0:", "403::"}},
    };
    for (const Caso& c : casos) {
        QStringList r = listados(buscaGrupos(dm, c.busca), kGrupos);
        r.sort();
        EXPECT_EQ(r, c.esperados) << int(c.busca);
    }
    EXPECT_EQ(buscaGrupos(dm, BuscaGrupo::Grupo).linhas.size(), 46u);
    EXPECT_EQ(buscaGrupos(dm, BuscaGrupo::Grupo).colunas,
              QStringList({"CODIGO", "DESCRICAO", "CODGRUPO", "GRUPO", "DATACADASTRO", "DESATIVA"}));
}

TEST_F(GruposTest, ResetsOfGroupsAndSuppliers)
{
    const QString hoje = "SELECT COUNT(*) FROM PRODUTO WHERE CAST(DATAATUALIZACAO AS DATE) = CURRENT_DATE";
    struct Caso {
        const char* nome;
        bool (*acao)(TDM&, Dialogs&);
        QStringList esperados;  // group|subgroup|supplier of 101, 401, 402, 403, one after the other
        QString carimbados;     // products stamped today so far
    } casos[] = {
        {"empty groups", setarGrupoSeVazio, {"1|1|-1", "2|2|2", "1|1|0", "3|1|-1"}, "45"},
        {"empty suppliers", setarFornecedorSeVazio, {"1|1|1", "2|2|2", "1|1|1", "3|1|1"}, "45"},
        {"every product", setarGrupoTodos, {"1|1|1", "1|1|2", "1|1|1", "1|1|1"}, "46"},
    };
    for (const Caso& c : casos) {
        dialogs.confirmAnswers = {true};
        EXPECT_TRUE(c.acao(dm, dialogs)) << c.nome;
        QStringList r;
        for (const QString& p : kGrupos)
            r << codigos(p.toInt());
        EXPECT_EQ(r, c.esperados) << c.nome;
        EXPECT_EQ(valor(hoje), c.carimbados) << c.nome;
    }
}

TEST_F(GruposTest, RemovingGroupsAboveOneLeavesTheProductsCodes)
{
    dialogs.confirmAnswers = {true};
    EXPECT_TRUE(removerGruposAcima1(dm, dialogs));
    EXPECT_EQ(coluna("SELECT CODIGO FROM GRUPO"), QStringList({"1"}));
    EXPECT_EQ(coluna("SELECT CODIGO FROM SUBGRUPO"), QStringList({"1"}));
    // The products point at codes that no longer exist: the search shows
    // them without a group name.
    QStringList r = listados(buscaGrupos(dm, BuscaGrupo::Grupo), kGrupos);
    r.sort();
    EXPECT_EQ(r, QStringList({"101::", "401:2:", "402:0:", "403:3:"}));
    EXPECT_EQ(dialogs.shown, QStringList({"confirm: ATENÇÃO: Esta ação não pode ser desfeita, deseja continuar?"}));
}

TEST_F(GruposTest, FailingSecondStatementLeavesTheDatabaseAsItWas)
{
    script("CREATE EXCEPTION SUBGRUPO_EM_USO 'Subgrupo em uso';\n"
           "SET TERM ^ ;\n"
           "CREATE TRIGGER SUBGRUPO_BD FOR SUBGRUPO ACTIVE BEFORE DELETE AS BEGIN\n"
           "  EXCEPTION SUBGRUPO_EM_USO;\n"
           "END^\n"
           "CREATE TRIGGER PRODUTO_BU FOR PRODUTO ACTIVE BEFORE UPDATE AS BEGIN\n"
           "  IF (NEW.SUBGRUPO IS DISTINCT FROM OLD.SUBGRUPO AND OLD.CODIGO = 403) THEN EXCEPTION SUBGRUPO_EM_USO;\n"
           "END^\n"
           "SET TERM ; ^\n");
    dialogs.confirmAnswers = {true, true, false};
    EXPECT_FALSE(removerGruposAcima1(dm, dialogs));
    EXPECT_EQ(coluna("SELECT CODIGO FROM GRUPO ORDER BY CODIGO"), QStringList({"1", "2", "3"}));
    EXPECT_FALSE(setarGrupoSeVazio(dm, dialogs));
    EXPECT_EQ(codigos(402), "0|0|0");
    EXPECT_TRUE(atualizadosHoje("PRODUTO", "CODIGO").isEmpty());
    EXPECT_FALSE(setarFornecedorSeVazio(dm, dialogs));
    ASSERT_EQ(dialogs.shown.size(), 5);
    EXPECT_TRUE(dialogs.shown[1].startsWith("error: ") && dialogs.shown[1].contains("Subgrupo em uso")) << dialogs.shown[1].toStdString();
}

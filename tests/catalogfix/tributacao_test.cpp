#include "catalogfixtest.h"

#include "tributacao.h"

using namespace catalogfix;
using namespace platform;

namespace {

const QString kPergunta = "confirm: ATENÇÃO: Esta ação não pode ser desfeita, deseja continuar?";

QStringList codigos(const Resultado& r)
{
    QStringList v;
    for (const firebird::Row& linha : r.linhas)
        v << linha.value("CODIGO").toString();
    v.sort();
    return v;
}


const Tributacao kIcms{"ICMS", "5102", "6102", "000", "102", "01", "18"};

}  // namespace

class TributacaoTest : public CatalogfixTest {
protected:
    // The grid rows of the products, as the search shows them.
    std::vector<firebird::Row> linhas(const QList<int>& produtos)
    {
        std::vector<firebird::Row> r;
        for (const firebird::Row& linha : buscaTributacao(dm, BuscaTributacao::Descricao, "").linhas)
            if (produtos.contains(linha.value("CODIGO").toInt()))
                r.push_back(linha);
        return r;
    }
    // The tax columns of a product, joined by "|".
    QString tributos(int codigo)
    {
        QStringList colunas;
        for (const char* c : {"SITTRIBUTARIA", "CFOP_DENTROUF", "CFOP_FORAUF", "CST", "CSOSN", "SEQUENCIA", "ALIQ", "ALIQ_ECF"})
            colunas << QStringLiteral("COALESCE(%1, '-')").arg(QString::fromLatin1(c));
        return valor("SELECT " + colunas.join(" || '|' || ") + " FROM PRODUTO WHERE CODIGO = :C",
                     {{"C", codigo}});
    }
};

TEST_F(TributacaoTest, SearchesByMissingOrGivenTaxData)
{
    struct Case {
        BuscaTributacao busca;
        QString texto;
        QStringList esperados;
    } cases[] = {
        {BuscaTributacao::SemTributacao, "", {"201", "202"}},
        {BuscaTributacao::SemTributacao, "ISENTO", {"204"}},
        {BuscaTributacao::SemTributacao, "SUBTRIBUTARIA", {"104", "105", "205"}},
        {BuscaTributacao::SemCfopDentro, "", {"201", "202", "203"}},
        {BuscaTributacao::SemCfopFora, "", {"201", "202", "205"}},
        {BuscaTributacao::SemCst, "", {"201", "202", "205"}},
        {BuscaTributacao::SemCsosn, "", {"201", "202", "204"}},
        {BuscaTributacao::Descricao, "  caneta ", {"201", "202"}},
        {BuscaTributacao::Descricao, "ESFEROGRAFICA", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codigos(buscaTributacao(dm, c.busca, c.texto)), c.esperados) << c.texto.toStdString();
    EXPECT_EQ(buscaTributacao(dm, BuscaTributacao::SemCst, "").colunas.size(), 19);
}

TEST(TributacaoPadroes, FillTheFieldsOfEachTaxSituation)
{
    const Tributacao digitado{"", "1", "2", "3", "4", "07", "5"};
    struct Case {
        QString tributacao;
        std::optional<Tributacao> esperado;
    } cases[] = {
        {"ICMS", Tributacao{"ICMS", "5102", "6102", "000", "102", "07", "18"}},
        {"SUBTRIBUTARIA", Tributacao{"SUBTRIBUTARIA", "5405", "6403", "060", "500", "07", ""}},
        {"ISENTO", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Tributacao> r = padroesTributacao(c.tributacao, digitado);
        ASSERT_EQ(r.has_value(), c.esperado.has_value()) << c.tributacao.toStdString();
        if (r) {
            const auto campos = [](const Tributacao& t) {
                return QStringList{t.tributacao, t.cfopDentro, t.cfopFora, t.cst, t.csosn, t.seqAliq, t.aliquota};
            };
            EXPECT_EQ(campos(*r), campos(*c.esperado));
        }
    }
}

TEST(TributacaoValidacao, NamesTheFirstBlankField)
{
    struct Case {
        QString Tributacao::*campo;
        QString aviso;
    } cases[] = {
        {&Tributacao::tributacao, "Atenção: Campo Tributação deve conter um valor, VERIFIQUE!"},
        {&Tributacao::cst, "Atenção: Campo CST deve conter um valor, VERIFIQUE!"},
        {&Tributacao::csosn, "Atenção: Campo CSOSN deve conter um valor, VERIFIQUE!"},
        {&Tributacao::seqAliq, "Atenção: Campo Sequência deve conter um valor, VERIFIQUE!"},
        {&Tributacao::cfopDentro, "Atenção: Campo CFOP Dentro do Estado deve conter um valor, VERIFIQUE!"},
        {&Tributacao::cfopFora, "Atenção: Campo CFOP Fora do Estado deve conter um valor, VERIFIQUE!"},
        {&Tributacao::aliquota, ""},
    };
    for (const Case& c : cases) {
        Tributacao t = kIcms;
        t.*(c.campo) = "  ";
        EXPECT_EQ(validaTributacao(t), c.aviso);
    }
    // Checked in order: the first blank one is named.
    Tributacao vazia;
    EXPECT_EQ(validaTributacao(vazia), "Atenção: Campo Tributação deve conter um valor, VERIFIQUE!");
}

TEST_F(TributacaoTest, ExecutarWritesTheTaxDataIntoEveryListedProduct)
{
    const Resultado busca = buscaTributacao(dm, BuscaTributacao::SemCst, "");
    const QStringList listados = codigos(busca);
    dialogs.confirmAnswers = {true};
    const Tributacao t{" ICMS ", "5102", "6102", "000", "102", "01", ""};
    EXPECT_TRUE(executarTributacao(dm, dialogs, status, t, busca.linhas));
    for (const QString& c : listados)
        EXPECT_EQ(tributos(c.toInt()), "ICMS|5102|6102|000|102|01||") << c.toStdString();
    EXPECT_EQ(atualizadosHoje("PRODUTO", "CODIGO"), listados);
    EXPECT_EQ(tributos(204), "ISENTO|5102|6102|040|-|03||");
    EXPECT_EQ(dialogs.shown, QStringList({kPergunta}));
    EXPECT_EQ(status.texts, QStringList({"Atualizando tributação dos produtos, aguarde...", ""}));
}

TEST_F(TributacaoTest, FailingProductsAreNamedAndTheOthersKeepTheirChange)
{
    script("CREATE EXCEPTION PRODUTO_BLOQUEADO 'Produto bloqueado para alteração';\n"
           "SET TERM ^ ;\n"
           "CREATE TRIGGER PRODUTO_BU FOR PRODUTO ACTIVE BEFORE UPDATE AS BEGIN\n"
           "  IF (NEW.CODIGO IN (202, 205)) THEN EXCEPTION PRODUTO_BLOQUEADO;\n"
           "END^\n"
           "SET TERM ; ^\n");
    dialogs.confirmAnswers = {true};
    EXPECT_TRUE(executarTributacao(dm, dialogs, status, kIcms, linhas({201, 202, 205})));
    EXPECT_EQ(atualizadosHoje("PRODUTO", "CODIGO"), QStringList({"201"}));
    EXPECT_EQ(tributos(201), "ICMS|5102|6102|000|102|01|18|18");
    ASSERT_EQ(dialogs.shown.size(), 2);
    const QString erro = dialogs.shown[1];
    EXPECT_TRUE(erro.startsWith("error: \n\nCod.Prod.: 202\nErro: ")) << erro.toStdString();
    EXPECT_TRUE(erro.contains("\n\nCod.Prod.: 205\nErro: ")) << erro.toStdString();
    EXPECT_EQ(erro.count("Produto bloqueado para alteração"), 2) << erro.toStdString();
    EXPECT_FALSE(erro.contains("201"));
}

TEST_F(TributacaoTest, NothingChangesWithoutListOrWithoutYesOrWithABlankField)
{
    dialogs.confirmAnswers = {true, false};
    EXPECT_TRUE(executarTributacao(dm, dialogs, status, kIcms, {}));
    EXPECT_FALSE(executarTributacao(dm, dialogs, status, kIcms, linhas({201})));
    Tributacao semCst = kIcms;
    semCst.cst.clear();
    EXPECT_FALSE(executarTributacao(dm, dialogs, status, semCst, linhas({201})));
    EXPECT_TRUE(atualizadosHoje("PRODUTO", "CODIGO").isEmpty());
    EXPECT_EQ(dialogs.shown, QStringList({kPergunta, kPergunta, "warning: Atenção: Campo CST deve conter um valor, VERIFIQUE!"}));
    EXPECT_TRUE(status.texts.filter("Atualizando").isEmpty());
}

// A product whose tax data VEXA changed after the search keeps it and is
// named; the others are written.
TEST_F(TributacaoTest, ProductChangedSinceTheSearchIsLeftAndNamed)
{
    const Resultado busca = buscaTributacao(dm, BuscaTributacao::SemCst, "");
    ASSERT_GE(busca.linhas.size(), 2u);
    const int mudado = busca.linhas.front().value("CODIGO").toInt();
    const QString antes = tributos(mudado);
    script(QStringLiteral("UPDATE PRODUTO SET CST = '040' WHERE CODIGO = %1;").arg(mudado));
    const QString mudou = tributos(mudado);
    dialogs.confirmAnswers = {true};
    EXPECT_TRUE(executarTributacao(dm, dialogs, status, kIcms, busca.linhas));
    EXPECT_EQ(tributos(mudado), mudou);
    EXPECT_NE(mudou, antes);
    QStringList escritos = codigos(busca);
    escritos.removeAll(QString::number(mudado));
    EXPECT_EQ(atualizadosHoje("PRODUTO", "CODIGO"), escritos);
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[1], QStringLiteral("error: \n\nCod.Prod.: %1\nErro: a tributação do produto mudou depois da busca (ou o "
                                               "produto foi excluído); produto não alterado.")
                                    .arg(mudado));
}

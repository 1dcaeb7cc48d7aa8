#include "configuracaoloja.h"
#include "falha.h"
#include "vexabase.h"

#include <optional>

using namespace storelink;

namespace {

class ConfiguracaoLojaTest : public VexaBase {
protected:
    void SetUp() override
    {
        VexaBase::SetUp();
        dm.conecta(banco);
    }

    QStringList estoques(int produto)
    {
        QStringList result;
        for (const platform::firebird::Row& r : olho.executa(QStringLiteral("select CODLOJA, ESTOQUE, NLIGACAO_NF from LOJA_ESTOQUE "
                                                                            "where CODPROD = :P order by CODLOJA"),
                                                             {{QStringLiteral("P"), produto}})
                                                    .linhas)
            result << QStringLiteral("%1|%2|%3").arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString());
        return result;
    }

    TDMLocal dm;
};

TEST_F(ConfiguracaoLojaTest, TheAccessCodeComesFromTheSettings)
{
    struct Caso {
        const char* codigo;
        const char* digitado;
        bool abre;
    };
    const Caso casos[] = {
        {"482913657", "482913657", true},
        {"482913657", "482913656", false},
        {"482913657", "", false},
        {"", "", false},  // no code set: the tab stays closed
    };
    for (const Caso& c : casos) {
        inst.setSetting(QStringLiteral("storelink"), QStringLiteral("CodigoAcessoRestrito"), QLatin1String(c.codigo));
        EXPECT_EQ(AcessoRestritoCorreto(QLatin1String(c.digitado)), c.abre) << c.codigo << " / " << c.digitado;
    }
}

TEST_F(ConfiguracaoLojaTest, TheWebStockOfStore1IsChangedOrMadeAndTheOtherStoresStay)
{
    sql(QStringLiteral("insert into LOJA_ESTOQUE (CODLOJA, CODPROD, ESTOQUE, NLIGACAO_NF) values (2, 1, 5, 1)"));
    sql(QStringLiteral("insert into LOJA_ESTOQUE (CODLOJA, CODPROD, ESTOQUE, NLIGACAO_NF) values (3, 1, 6, 1)"));
    GravaEstoqueWeb(dm, QStringLiteral("1"), QStringLiteral("15,5"));
    EXPECT_EQ(estoques(1), (QStringList{QStringLiteral("1|15.5000|1"), QStringLiteral("2|5.0000|1"), QStringLiteral("3|6.0000|1")}));

    GravaEstoqueWeb(dm, QStringLiteral(" 2 "), QStringLiteral("8"));
    EXPECT_EQ(estoques(2), QStringList{QStringLiteral("1|8.0000|1")});

    EXPECT_THROW(GravaEstoqueWeb(dm, QStringLiteral("1a"), QStringLiteral("3")), Falha);
    EXPECT_THROW(GravaEstoqueWeb(dm, QStringLiteral("1"), QStringLiteral("três")), Falha);
    EXPECT_EQ(estoques(1).first(), QStringLiteral("1|15.5000|1"));
}

// The shop's settings, on a shop database of the test's own.
class ConfiguracaoWebTest : public ConfiguracaoLojaTest {
protected:
    void SetUp() override
    {
        if (!TestMySqlDatabase::disponivel())
            GTEST_SKIP() << TestMySqlDatabase::semServidor();
        ConfiguracaoLojaTest::SetUp();
        loja.emplace(QStringLiteral("loja"));
        apontaLojaParaMySql(1, *loja);
        web.conecta(BancoDaLoja(dm.lojas(1).at(0)));
    }

    QStringList configuracoes() const { return loja->linhas(QStringLiteral("select `key`, `value` from setting order by setting_id")); }

    std::optional<TestMySqlDatabase> loja;
    TDMWeb web;
};

TEST_F(ConfiguracaoWebTest, TheCompanyDataGoesIntoTheShopSettingsItHas)
{
    EXPECT_EQ(LeEmailLoja(web), QStringLiteral("loja@exemplo.com.br"));
    GravaConfiguracaoLoja(dm, web, QStringLiteral("contato@emporio.com.br"));
    // config_title is not among the shop's keys: nothing is added for it.
    EXPECT_EQ(configuracoes(), (QStringList{QStringLiteral("config_name|Empório São João"), QStringLiteral("config_owner|Comércio São João Ltda"),
                                            QStringLiteral("config_address|Rua Vergueiro"), QStringLiteral("config_email|contato@emporio.com.br"),
                                            QStringLiteral("config_telephone|(11) 3456-7890"),
                                            QStringLiteral("config_meta_description|Comércio São João Ltda"),
                                            QStringLiteral("config_invoice_prefix|1-"), QStringLiteral("config_language|pt-br")}));
}

TEST_F(ConfiguracaoWebTest, AnEmptyEmailFieldKeepsTheShopsAddress)
{
    GravaConfiguracaoLoja(dm, web, QStringLiteral("  "));
    EXPECT_EQ(loja->valor(QStringLiteral("select `value` from setting where `key` = 'config_email'")), QVariant(QStringLiteral("loja@exemplo.com.br")));
    EXPECT_EQ(loja->valor(QStringLiteral("select `value` from setting where `key` = 'config_name'")), QVariant(QStringLiteral("Empório São João")));
}

TEST_F(ConfiguracaoWebTest, AFailingUpdateStopsTheRestAndKeepsWhatWasWritten)
{
    loja->sql(QStringLiteral("DELIMITER //\nCREATE TRIGGER falha_teste BEFORE UPDATE ON setting FOR EACH ROW "
                             "IF NEW.`key` = 'config_email' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'falha de teste'; END IF//\n"));
    EXPECT_THROW(GravaConfiguracaoLoja(dm, web, QStringLiteral("novo@emporio.com.br")), ErroWeb);
    EXPECT_EQ(loja->valor(QStringLiteral("select `value` from setting where `key` = 'config_address'")), QVariant(QStringLiteral("Rua Vergueiro")));
    EXPECT_EQ(loja->valor(QStringLiteral("select `value` from setting where `key` = 'config_telephone'")), QVariant(QStringLiteral("(11) 0000-0000")));
    loja->sql(QStringLiteral("DROP TABLE setting;"));
    EXPECT_EQ(LeEmailLoja(web), QString());
}

}  // namespace

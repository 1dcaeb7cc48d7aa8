#include "frentebase.h"

#include "conversionerror.h"
#include "frenteloja.h"
#include "scripteddialogs.h"
#include "TDMWeb.h"
#include "TFormPrincipal.h"

#include <QPushButton>

#include <chrono>
#include <future>
#include <thread>

using namespace platform;
using namespace shared;
using namespace storelink;

namespace {

class EnvioAoFrente : public FrenteBase {
protected:
    void SetUp() override
    {
        FrenteBase::SetUp();
        dm.conecta(banco);
    }

    bool envia(const QString& dav) { return Enviar_NFCe(dm, dav, QStringLiteral("1"), dialogs); }

    TDMLocal dm;
    ScriptedDialogs dialogs;
};

// DAV 1001 holds, in this order of entry, coffee (2 x 18.90), sugar (3 for
// 16.47) and detergent (3 for 8.37, here 10.00).
TEST_F(EnvioAoFrente, WritesTheDavAsAPreSaleWithItsItemsByDescription)
{
    sql(QStringLiteral("update MOVPROD set VALORTOTAL = 10 where CODLANC = 3"));

    ASSERT_TRUE(envia(QStringLiteral("1001"))) << dialogs.shown.join(QLatin1Char('\n')).toStdString();

    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(preVendas().value(1), QStringLiteral("8|1001|1|2026-01-15|1|1|1|62.64|0|0|1|1|0|0"));
    EXPECT_EQ(itensPreVenda(8), (QStringList{QStringLiteral("1|2|0.00|1|3.000|5.4900|N|0"),
                                             QStringLiteral("2|1|0.00|1|2.000|18.9000|N|0"),
                                             QStringLiteral("3|8|0.00|1|3.000|3.3333|N|0")}));
    // The salesperson the send names is created; the one the front store knew stays.
    EXPECT_EQ(vendedores(), (QStringList{QStringLiteral("1|FUNC|S"), QStringLiteral("2|CAIXA 2|S")}));
    EXPECT_TRUE(dm.frenteConectada());
}

// A DAV's quantity with a fourth decimal: the front store keeps three, and
// the line's unit value is worked out from the quantity it keeps, so that
// the line adds up to the item's total, to the cent.
TEST_F(EnvioAoFrente, EachPreSaleLineAddsUpToTheItemsTotal)
{
    struct Caso {
        const char* quantidade;  // the DAV's
        const char* total;       // the item's
        const char* quant;       // the front store's
    };
    const Caso casos[] = {
        {"1.2345", "73.95", "1.235"}, {"0.0015", "0.15", "0.002"}, {"0.0005", "0.01", "0.001"},
        {"2.5004", "25.00", "2.500"}, {"3", "8.37", "3.000"}, {"100", "166.67", "100.000"}, {"99.9995", "0.07", "100.000"},
        {"1500", "2500.50", "1500.000"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.quantidade);
        olhoFrente.executa(QStringLiteral("delete from ITENS_ORCAMENTO where CODIGO > 7"));
        olhoFrente.executa(QStringLiteral("delete from ORCAMENTO where CODIGO > 7"));
        sql(QStringLiteral("update MOVPROD set QTDEMOV = :Q, VALORTOTAL = :T where CODLANC = 3"),
            {{QStringLiteral("Q"), QString::fromLatin1(caso.quantidade)}, {QStringLiteral("T"), QString::fromLatin1(caso.total)}});
        dialogs.shown.clear();

        ASSERT_TRUE(envia(QStringLiteral("1001"))) << dialogs.shown.join(QLatin1Char('\n')).toStdString();

        EXPECT_EQ(frente(QStringLiteral("select QUANT, cast(QUANT * VALOR as numeric(15, 2)) from ITENS_ORCAMENTO where CODIGO = 8 and COD_PRO = 8")),
                  QStringList{QStringLiteral("%1|%2").arg(QString::fromLatin1(caso.quant), QString::fromLatin1(caso.total))});
    }
}

TEST_F(EnvioAoFrente, AnEmptyFrontStoreGivesPreSale1AndADavWithoutCustomerCustomer1)
{
    olhoFrente.executa(QStringLiteral("delete from ITENS_ORCAMENTO"));
    olhoFrente.executa(QStringLiteral("delete from ORCAMENTO"));
    sql(QStringLiteral("update MOV set CODC = 0 where NUMERO = 1002"));

    ASSERT_TRUE(envia(QStringLiteral("1002")));

    EXPECT_EQ(preVendas(), QStringList{QStringLiteral("1|1002|1|2026-01-20|1|1|1|150.00|0|0|1|1|0|0")});
}

TEST(PreVenda, CustomerIsTheDavsOr1)
{
    const struct {
        QVariant codC;
        QVariant cliente;
    } casos[] = {
        {QVariant(5), QVariant(5)},
        {QVariant(0), QVariant(1)},
        {QVariant(), QVariant(1)},
        {QVariant(QString()), QVariant(1)},
    };
    for (const auto& c : casos)
        EXPECT_EQ(clienteDaPreVenda(c.codC), c.cliente) << c.codC.toString().toStdString();
}

// The cash-register number of the front store's CONF.INI in the pre-sale.
struct CasoCaixa {
    const char* nome;
    const char* conf;  // nullptr: no file
    int caixa;         // 0: the pre-sale is refused
    const char* erro;
};

void PrintTo(const CasoCaixa& c, std::ostream* os) { *os << c.nome; }

class CaixaDoFrente : public EnvioAoFrente, public ::testing::WithParamInterface<CasoCaixa> {};

TEST_P(CaixaDoFrente, GoesIntoThePreSaleOrRefusesIt)
{
    const CasoCaixa& c = GetParam();
    if (c.conf)
        confFrente(c.conf);
    const QStringList antes = estadoDoFrente();

    const bool enviada = envia(QStringLiteral("1001"));

    if (c.caixa) {
        EXPECT_TRUE(enviada);
        EXPECT_EQ(frente(QStringLiteral("select COD_CAI from ORCAMENTO where SEQUENCIA_DAV = 1001")), QStringList{QString::number(c.caixa)});
        EXPECT_EQ(buscaINI(QString::fromLatin1(kConfFrente), QStringLiteral("ConfiguracaoLocal"), QStringLiteral("Caixa")), c.caixa);
    } else {
        EXPECT_FALSE(enviada);
        EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("error: Erro: ") + QString::fromUtf8(c.erro)});
        EXPECT_EQ(estadoDoFrente(), antes);
        EXPECT_THROW(buscaINI(QString::fromLatin1(kConfFrente), QStringLiteral("ConfiguracaoLocal"), QStringLiteral("Caixa")),
                     ConversionError);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CaixaDoFrente,
    ::testing::Values(CasoCaixa{"NoFile", nullptr, 1, nullptr},
                      CasoCaixa{"Zero", "[ConfiguracaoLocal]\r\nCaixa=0\r\n", 1, nullptr},
                      CasoCaixa{"Three", "[ConfiguracaoLocal]\r\nCaixa=3\r\n", 3, nullptr},
                      CasoCaixa{"Empty", "[ConfiguracaoLocal]\r\nCaixa=\r\n", 0, "'' is not a valid integer value"},
                      CasoCaixa{"Absent", "[ConfiguracaoLocal]\r\nTerminal=2\r\n", 0, "'' is not a valid integer value"},
                      CasoCaixa{"NotANumber", "[ConfiguracaoLocal]\r\nCaixa=A1\r\n", 0, "'A1' is not a valid integer value"}),
    [](const auto& info) { return std::string(info.param.nome); });

// A send that cannot be made leaves the front store as it was, with a message.
struct CasoRecusa {
    const char* nome;
    const char* preparo;  // a statement on VEXA's database, or nullptr
    bool jaNoFrente;      // the front store's pre-sale 7 carries DAV 1001
    const char* dav;
    const char* mensagem;
};

void PrintTo(const CasoRecusa& c, std::ostream* os) { *os << c.nome; }

class RecusaDoEnvio : public EnvioAoFrente, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(RecusaDoEnvio, LeavesTheFrontStoreAsItWas)
{
    const CasoRecusa& c = GetParam();
    if (c.preparo)
        sql(QString::fromLatin1(c.preparo));
    if (c.jaNoFrente)
        olhoFrente.executa(QStringLiteral("update ORCAMENTO set SEQUENCIA_DAV = 1001 where CODIGO = 7"));
    const QStringList antes = estadoDoFrente();

    EXPECT_FALSE(envia(QString::fromLatin1(c.dav)));

    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown.at(0).startsWith(QString::fromUtf8(c.mensagem))) << dialogs.shown.at(0).toStdString();
    EXPECT_EQ(estadoDoFrente(), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaDoEnvio,
    ::testing::Values(
        CasoRecusa{"AlreadySent", nullptr, true, "1001", "warning: Dav já enviada, VERIFIQUE!"},
        CasoRecusa{"NoSuchDav", nullptr, false, "555", "warning: DAV 555 não encontrada, VERIFIQUE!"},
        CasoRecusa{"NotANumber", nullptr, false, "1o01", "warning: DAV 1o01 não encontrada, VERIFIQUE!"},
        // The last item by description fails after two were written.
        CasoRecusa{"ZeroQuantity", "update MOVPROD set QTDEMOV = 0 where CODLANC = 3", false, "1001", "error: Erro Código: 8\n"},
        // 150 x 1.6667 is 250.01, 150 x 1.6666 is 249.99: no unit value of
        // four places brings the line to 250.00
        CasoRecusa{"NoUnitValueAddsUp", "update MOVPROD set QTDEMOV = 150, VALORTOTAL = 250 where CODLANC = 3", false, "1001",
                   "error: Erro Código: 8\nNa frente de loja, a quantidade 150,000 vezes um valor unitário de quatro casas não dá o total 250,00."},
        CasoRecusa{"FrontStoreUnreachable",
                   "update TERMINAL set ENDERECO = 'C:\\VEXAFRENTE\\DADOS\\OUTRO.FDB' where NREG = 1", false, "1001",
                   "message: Erro conexão, VERIFIQUE A REDE!\nC:\\VEXAFRENTE\\DADOS\\OUTRO.FDB"}),
    [](const auto& info) { return std::string(info.param.nome); });

// A cashier writing the front store at the same moment: the pre-sale number
// it took is passed over, a row it holds is "Registro em uso".
class CaixaAoMesmoTempo : public EnvioAoFrente {
protected:
    // Sends DAV 1001 while the cashier's insert is not yet committed: the
    // cashier commits 300 ms into the send's wait (solta), or holds the row
    // through it and rolls back after. Starts from the fixture's pre-sales.
    bool enviaComCaixa(const QString& insertDoCaixa, bool solta)
    {
        olhoFrente.executa(QStringLiteral("delete from ITENS_ORCAMENTO where CODIGO > 7"));
        olhoFrente.executa(QStringLiteral("delete from ORCAMENTO where CODIGO > 7"));
        olhoFrente.executa(QStringLiteral("delete from VENDEDOR where COD_VEND = 1"));
        dialogs.shown.clear();
        firebird::Transaction caixa = olhoFrente.transacao();
        caixa.exec(insertDoCaixa);
        auto commit = std::async(std::launch::async, [&] {
            if (!solta)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            caixa.commit();
        });
        const bool enviada = envia(QStringLiteral("1001"));
        commit.get();
        if (!solta)
            caixa.rollback();
        return enviada;
    }
    static QString emUso(const char* tabela)
    {
        return QStringLiteral("error: Erro: Registro em uso por outro usuário (tabela %1). Aguarde alguns instantes e tente novamente.")
            .arg(QLatin1String(tabela));
    }
};

TEST_F(CaixaAoMesmoTempo, APreSaleNumberTheCashierTakesOrHoldsIsPassedOver)
{
    for (const bool solta : {true, false}) {
        SCOPED_TRACE(solta ? "committed during the wait" : "held through the wait");
        // the cashier's pre-sale 8, the number the send takes next
        EXPECT_TRUE(enviaComCaixa(QStringLiteral("insert into ORCAMENTO (CODIGO, SEQUENCIA_DAV, COD_EMP) values (8, 950, 1)"), solta));
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(frente(QStringLiteral("select CODIGO from ORCAMENTO where SEQUENCIA_DAV = 1001")), QStringList{QStringLiteral("9")});
        EXPECT_EQ(itensPreVenda(9).size(), 3);
    }
}

TEST_F(CaixaAoMesmoTempo, ANumberRefusedOnEveryTryIsRegistroEmUso)
{
    // every pre-sale is numbered 7, the number of the fixture's pre-sale, whatever number it was given
    olhoFrente.executa(QStringLiteral("create trigger TESTE_SEMPRE_7 for ORCAMENTO before insert as begin new.CODIGO = 7; end"));
    const QStringList antes = estadoDoFrente();

    EXPECT_FALSE(envia(QStringLiteral("1001")));

    EXPECT_EQ(dialogs.shown, QStringList{emUso("ORCAMENTO")});
    EXPECT_EQ(estadoDoFrente(), antes);
}

// A pre-sale that another unique key of ORCAMENTO refuses is told as that,
// at once: no other number would be taken.
TEST_F(CaixaAoMesmoTempo, AnotherUniqueKeyIsNamedAndNoOtherNumberTried)
{
    // every pre-sale of company 1 collides with pre-sale 7, whatever its number
    olhoFrente.executa(QStringLiteral("create unique index UQ_TESTE_EMPRESA on ORCAMENTO (COD_EMP)"));
    const QStringList antes = estadoDoFrente();

    EXPECT_FALSE(envia(QStringLiteral("1001")));

    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("error: Erro: O registro não foi gravado: outro registro da tabela ORCAMENTO já tem o mesmo "
                                                        "valor na chave única UQ_TESTE_EMPRESA.")});
    EXPECT_EQ(estadoDoFrente(), antes);
}

TEST_F(CaixaAoMesmoTempo, ASalespersonTheCashierCreatesIsTakenOrRegistroEmUso)
{
    for (const bool solta : {true, false}) {
        SCOPED_TRACE(solta ? "committed during the wait" : "held through the wait");
        EXPECT_EQ(enviaComCaixa(QStringLiteral("insert into VENDEDOR (COD_VEND, NOME_VEND, ATIVO_VEND) values (1, 'CAIXA 1', 'S')"), solta),
                  solta);
        if (solta) {
            EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(vendedores(), (QStringList{QStringLiteral("1|CAIXA 1|S"), QStringLiteral("2|CAIXA 2|S")}));
        } else {
            EXPECT_EQ(dialogs.shown, QStringList{emUso("VENDEDOR")});
            EXPECT_TRUE(frente(QStringLiteral("select CODIGO from ORCAMENTO where SEQUENCIA_DAV = 1001")).isEmpty());
        }
    }
}

// The hidden "Enviar NFC-e" of the import tab.
class BotaoEnviarNFCe : public EnvioAoFrente {
protected:
    TFormPrincipal& janela()
    {
        form = std::make_unique<TFormPrincipal>(dmWeb, dm, QStringList{QString(), QString(), banco}, dialogs);
        return *form;
    }
    TDMWeb dmWeb;
    std::unique_ptr<TFormPrincipal> form;
};

TEST_F(BotaoEnviarNFCe, SendsTheDavTypedInAndNothingWhenCancelled)
{
    TFormPrincipal& f = janela();
    EXPECT_FALSE(f.Button1->isVisible());
    const QStringList antes = estadoDoFrente();

    dialogs.inputAnswers = {std::nullopt};
    f.Button1Click();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("input: Enviar DAV / Informe a DAV")});
    EXPECT_EQ(estadoDoFrente(), antes);

    dialogs.inputAnswers = {QStringLiteral("1002")};
    f.Button1Click();
    EXPECT_EQ(frente(QStringLiteral("select CODIGO, SEQUENCIA_DAV from ORCAMENTO order by CODIGO")),
              (QStringList{QStringLiteral("7|900"), QStringLiteral("8|1002")}));
}

}  // namespace

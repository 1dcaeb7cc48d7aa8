#include "frentebase.h"

#include "cp1252.h"
#include "davvexa.h"
#include "inifile.h"
#include "logerros.h"
#include "restaurante.h"
#include "scripteddialogs.h"
#include "TDMWeb.h"
#include "TFormPrincipal.h"

#include <QApplication>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <optional>

using namespace platform;
using namespace storelink;

namespace {

// Store 1 on a restaurant database of the test's own; the front store where
// VEXA's first terminal names it.
class Restaurante : public FrenteBase {
protected:
    void SetUp() override
    {
        if (!TestMySqlDatabase::disponivel())
            GTEST_SKIP() << TestMySqlDatabase::semServidor();
        FrenteBase::SetUp();
        rest.emplace(QStringLiteral("restaurante"));
        apontaLojaParaMySql(1, *rest);
        dm.conecta(banco);
    }

    ResultadoRest importa(const QString& venda) { return Import_Pedido_Rest(dm, web, venda, dialogs); }

    QString mostrado() const { return dialogs.shown.join(QLatin1Char('\n')); }
    QVariant faturadaCom(int venda) const
    {
        return rest->valor(QStringLiteral("select NF_NUMERO from tec_sales where id = :ID"), {{QStringLiteral("ID"), venda}});
    }
    int contagem(const QString& tabela) { return valor(QStringLiteral("select count(*) from ") + tabela).toInt(); }
    // The rows of a select on VEXA's database, columns joined by "|".
    QStringList linhas(const QString& select, const firebird::Params& valores = {})
    {
        QStringList r;
        for (const firebird::Row& l : olho.executa(select, valores).linhas) {
            QStringList colunas;
            for (int i = 0; i < l.count(); ++i)
                colunas << (l.value(i).isNull() ? QStringLiteral("NULL") : l.value(i).toString());
            r << colunas.join(QLatin1Char('|'));
        }
        return r;
    }

    std::optional<TestMySqlDatabase> rest;
    TDMLocal dm;
    TDMWeb web;
    ScriptedDialogs dialogs;
};

// Sale 14 of Ana Souza (VEXA's customer 1 by her CPF): three orange juices
// (product 587, unknown to VEXA, in a category VEXA lacks) entered before a
// bag of beans (VEXA's product 2).
TEST_F(Restaurante, ASaleWithAnUnknownProductBecomesADavAndAPreSale)
{
    const int numeroProduto = valor(QStringLiteral("select max(NUMERO) from PRODUTO")).toInt() + 1;
    const int nregBarra = valor(QStringLiteral("select max(NREG) from BARRA")).toInt() + 1;
    const int clientes = contagem(QStringLiteral("CLIENTES"));

    const ResultadoRest r = importa(QStringLiteral("14"));

    EXPECT_EQ(mostrado(), QStringLiteral("message: Concluído"));
    ASSERT_EQ(r.dav, 1003);  // drawn from NUM_DAV
    EXPECT_TRUE(r.faturada);
    EXPECT_TRUE(r.enviada);
    EXPECT_EQ(contagem(QStringLiteral("CLIENTES")), clientes);

    EXPECT_EQ(linhas(QStringLiteral("select CODC, NOMECLI, DATAMOV, DATACOND, CONDPGTP, DATAVENC, CODFUNC, VALORVENDA, DESCONTO, "
                                    "ACRECDESCONT, OBS1, STATUS, COD_EMPRESA, VR_DAV_LIQ from MOV where NUMERO = 1003")),
              QStringList{QStringLiteral("1|ANA BEATRIZ CONCEIÇÃO|2024-03-02|2024-03-02|VENDA|NULL|0|20.0000|0.0000|D|"
                                         "Compra sem Cupom de desconto|FECHADO|1|20.0000")});
    const QString suco = QStringLiteral("SUCO DE LARANJA NATURAL 300ML COM GELO E HORTELA SERVIDO NA JARRA GRAN");
    EXPECT_EQ(linhas(QStringLiteral("select CODP, QTDEMOV, VALORUNIT, VALORTOTAL, SOMATOTAL, DESCRICAO, DATAMOV, CODCLI, NOMECLI, "
                                    "CODFUNC from MOVPROD where NUMERO = 1003 order by CODLANC")),
              (QStringList{QStringLiteral("587|3.0000|3.3300|10.0000|10.0000|") + suco.left(60)
                               + QStringLiteral("|2024-03-02|1|ANA BEATRIZ CONCEIÇÃO|0"),
                           QStringLiteral("2|1.0000|10.0000|10.0000|10.0000|FEIJAO CARIOCA 1KG|2024-03-02|1|ANA BEATRIZ CONCEIÇÃO|0")}));

    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_EQ(linhas(QStringLiteral("select NUMERO, CODIGOBARRA, DESCRICAO, GRUPO, PVENDA, PCUSTO, EST1, DESC_COMPLEM, REF, NBM, CEST, "
                                    "CFOP_DENTROUF, CFOP_FORAUF, DESATIVA, SITTRIBUTARIA, CST, ALIQ, ALIQ_ECF, CSOSN, SEQUENCIA, "
                                    "CODFOR, SUBGRUPO, DATACADASTRO, cast(DATAATUALIZACAO as date), CLONE "
                                    "from PRODUTO where CODIGO = 587")),
              QStringList{QString::number(numeroProduto) + QStringLiteral("|0000000000587|") + suco.left(65)
                          + QStringLiteral("|9|3.5000|1.2000|40.0000|Feito na hora|COPO|22021000|1701000|5405|6404|NAO|"
                                           "SUBTRIBUTARIA|060|0|0|500||1|1|")
                          + hoje + QLatin1Char('|') + hoje + QStringLiteral("|1")});
    EXPECT_EQ(linhas(QStringLiteral("select DESCRICAO from GRUPO where CODIGO = 9")), QStringList{QStringLiteral("Sucos naturais")});
    EXPECT_EQ(linhas(QStringLiteral("select NREG, GRUPO, CODPRO, CODBARRA from BARRA where CODPRO in (2, 587) order by NREG")),
              (QStringList{QStringLiteral("%1|1|587|0000000000587").arg(nregBarra),
                           QStringLiteral("%1|1|2|0000000000002").arg(nregBarra + 1)}));

    EXPECT_EQ(faturadaCom(14), QVariant(14));
    EXPECT_EQ(IniFile(inst.confIni()).readString(QStringLiteral("ECOMMERCE"), QStringLiteral("NPedido")), QStringLiteral("14"));

    // In the front store, the items by their description.
    EXPECT_EQ(frente(QStringLiteral("select CODIGO, SEQUENCIA_DAV, COD_CLI, TOTAL from ORCAMENTO where SEQUENCIA_DAV = 1003")),
              QStringList{QStringLiteral("8|1003|1|20.00")});
    EXPECT_EQ(itensPreVenda(8), (QStringList{QStringLiteral("1|2|0.00|1|1.000|10.0000|N|0"),
                                             QStringLiteral("2|587|0.00|1|3.000|3.3333|N|0")}));

    // The sale has left the list: importing it again finds nothing.
    dialogs.shown.clear();
    EXPECT_EQ(importa(QStringLiteral("14")).dav, 0);
    EXPECT_EQ(mostrado(), QStringLiteral("message: Nenhum Pedido para importar!"));
}

// Counters behind the DAVs in MOV (1001 and 1002): whatever the guard holds,
// the sale becomes DAV 1003 at its first try.
struct ContadoresAtrasados {
    const char* nome;
    int numVerif;  // missing when negative
};

class VendaComContadorAtrasado : public Restaurante, public ::testing::WithParamInterface<ContadoresAtrasados> {};

TEST_P(VendaComContadorAtrasado, IsImportedAtTheFirstTryAboveMov)
{
    sql(QStringLiteral("update TAB_AUXILIAR set SEQUENCIA = 1000 where TITULO = 'NUM_DAV'"));
    if (GetParam().numVerif < 0)
        sql(QStringLiteral("delete from TAB_AUXILIAR where TITULO = 'NUM_VERIF'"));
    else
        sql(QStringLiteral("update TAB_AUXILIAR set SEQUENCIA = :S where TITULO = 'NUM_VERIF'"), {{QStringLiteral("S"), GetParam().numVerif}});
    const ResultadoRest r = importa(QStringLiteral("14"));
    EXPECT_EQ(mostrado(), QStringLiteral("message: Concluído"));
    EXPECT_EQ(r.dav, 1003);
    EXPECT_EQ(valor(QStringLiteral("select SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_DAV'")).toInt(), 1003);
}

INSTANTIATE_TEST_SUITE_P(Casos, VendaComContadorAtrasado,
                         ::testing::Values(ContadoresAtrasados{"GuardMissing", -1}, ContadoresAtrasados{"GuardAt0", 0},
                                           ContadoresAtrasados{"GuardAtTheCounter", 1000}),
                         [](const ::testing::TestParamInfo<ContadoresAtrasados>& info) { return std::string(info.param.nome); });

// A customer, a product and a category whose names hold characters VEXA's
// WIN1252 columns lack: the sale becomes its DAV and pre-sale with the plain
// letter or "?", and the log names where each changed text came from.
TEST_F(Restaurante, CharactersVexaCannotStoreAreReplacedAndTheSaleImported)
{
    ASSERT_TRUE(rest->sql(QStringLiteral("update tec_customers set name = 'Ana \U0001F600 Łódź', cf1 = '999.888.777-66' where id = 7;"
                                         "update tec_products set name = 'SUCO \U0001F34A DE LARANJA' where id = 5;"
                                         "update tec_categories set name = 'Sucos \U0001F379' where id = 9;")));

    const ResultadoRest r = importa(QStringLiteral("14"));

    EXPECT_EQ(mostrado(), QStringLiteral("message: Concluído"));
    ASSERT_EQ(r.dav, 1003);
    EXPECT_TRUE(r.faturada);
    EXPECT_EQ(linhas(QStringLiteral("select NOME from CLIENTES where CPF = '999.888.777-66'")), QStringList{QStringLiteral("ANA ? ?ÓDZ")});
    EXPECT_EQ(linhas(QStringLiteral("select NOMECLI from MOV where NUMERO = 1003")), QStringList{QStringLiteral("ANA ? ?ÓDZ")});
    EXPECT_EQ(linhas(QStringLiteral("select DESCRICAO from MOVPROD where NUMERO = 1003 and CODP = 587")),
              QStringList{QStringLiteral("SUCO ? DE LARANJA")});
    EXPECT_EQ(linhas(QStringLiteral("select DESCRICAO from PRODUTO where CODIGO = 587")), QStringList{QStringLiteral("SUCO ? DE LARANJA")});
    EXPECT_EQ(linhas(QStringLiteral("select DESCRICAO from GRUPO where CODIGO = 9")), QStringList{QStringLiteral("Sucos ?")});

    const QString log = cp1252::decode(readFile(CaminhoLogErros()));
    for (const QString& linha : {QStringLiteral("Cliente 7 do restaurante: name "), QStringLiteral("Produto 587 do restaurante: name "),
                                 QStringLiteral("Grupo 9 do restaurante: name "),
                                 HistoricoVendaRest(QStringLiteral("14")) + QStringLiteral(", produto 587: DESCRICAO ")})
        EXPECT_EQ(log.count(linha), 1) << linha.toStdString() << "\n" << log.toStdString();
}

TEST_F(Restaurante, AFailureHalfWayLeavesNoDavTheFrontStoreAsItWasAndTheSaleOpen)
{
    sql(QStringLiteral("alter table MOVPROD add constraint CK_TESTE_CODP check (CODP <> 2)"));
    const int mov = contagem(QStringLiteral("MOV"));
    const int movprod = contagem(QStringLiteral("MOVPROD"));
    const QStringList frenteAntes = estadoDoFrente();

    const ResultadoRest r = importa(QStringLiteral("14"));

    EXPECT_EQ(r.dav, 0);
    EXPECT_FALSE(r.faturada);
    EXPECT_FALSE(r.enviada);
    ASSERT_EQ(dialogs.shown.size(), 1) << mostrado().toStdString();
    EXPECT_TRUE(dialogs.shown[0].startsWith(QStringLiteral("error: Erro inserir produto na DAV! Produto 2 - FEIJAO CARIOCA 1KG: ")))
        << mostrado().toStdString();
    EXPECT_EQ(contagem(QStringLiteral("MOV")), mov);
    EXPECT_EQ(contagem(QStringLiteral("MOVPROD")), movprod);
    EXPECT_EQ(estadoDoFrente(), frenteAntes);
    EXPECT_FALSE(faturadaCom(14).isValid() && !faturadaCom(14).isNull());
    // What was created on the way stays.
    EXPECT_EQ(contagem(QStringLiteral("PRODUTO where CODIGO = 587")), 1);
    EXPECT_EQ(contagem(QStringLiteral("GRUPO where CODIGO = 9")), 1);

    // Mended, the next try imports the sale.
    sql(QStringLiteral("alter table MOVPROD drop constraint CK_TESTE_CODP"));
    dialogs.shown.clear();
    EXPECT_TRUE(importa(QStringLiteral("14")).enviada) << mostrado().toStdString();
    EXPECT_EQ(contagem(QStringLiteral("PRODUTO where CODIGO = 587")), 1);
}

TEST_F(Restaurante, AProductWithoutTaxationAndAGroupVexaHasAlready)
{
    rest->sql(QStringLiteral("update tec_categories set name = 'Mercearia fina' where id = 3"));

    ASSERT_NE(importa(QStringLiteral("15")).dav, 0) << mostrado().toStdString();

    EXPECT_EQ(linhas(QStringLiteral("select GRUPO, SITTRIBUTARIA, CST, ALIQ, ALIQ_ECF, CSOSN, SEQUENCIA, CEST from PRODUTO where CODIGO = 588")),
              QStringList{QStringLiteral("3|NULL|NULL|NULL|NULL|NULL|NULL|")});
    EXPECT_EQ(linhas(QStringLiteral("select DESCRICAO from GRUPO where CODIGO = 3")), QStringList{QStringLiteral("MERCEARIA")});
}

// Which VEXA customer a restaurant sale's DAV gets.
struct CasoCliente {
    const char* nome;
    int venda;
    int clienteNoRestaurante;  // the sale's customer_id
    int codc;                  // 0: a new customer, the next code; -1: no DAV
    const char* mensagem;      // the first box shown
    const char* preparo = nullptr;  // on the restaurant's database first
    const char* noVexa = nullptr;   // on VEXA's database first
};

void PrintTo(const CasoCliente& c, std::ostream* os) { *os << c.nome; }

class ClienteDaVenda : public Restaurante, public ::testing::WithParamInterface<CasoCliente> {};

TEST_P(ClienteDaVenda, IsFoundByWhatIdentifiesThePersonOrCreated)
{
    const CasoCliente& c = GetParam();
    if (c.preparo)
        rest->sql(QString::fromUtf8(c.preparo));
    if (c.noVexa)
        sql(QString::fromUtf8(c.noVexa));
    rest->sql(QStringLiteral("update tec_sales set customer_id = %1 where id = %2").arg(c.clienteNoRestaurante).arg(c.venda));
    const int proximo = valor(QStringLiteral("select max(CODIGO) from CLIENTES")).toInt() + 1;
    const int clientes = contagem(QStringLiteral("CLIENTES"));

    const ResultadoRest r = importa(QString::number(c.venda));

    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.shown.first(), QString::fromUtf8(c.mensagem));
    if (c.codc < 0) {
        EXPECT_EQ(r.dav, 0);
        EXPECT_EQ(contagem(QStringLiteral("CLIENTES")), clientes);
        EXPECT_TRUE(faturadaCom(c.venda).isNull());
        return;
    }
    ASSERT_NE(r.dav, 0);
    const int codc = c.codc ? c.codc : proximo;
    EXPECT_EQ(valor(QStringLiteral("select CODC from MOV where NUMERO = :N"), {{QStringLiteral("N"), r.dav}}), QVariant(codc));
    EXPECT_EQ(contagem(QStringLiteral("CLIENTES")), clientes + (c.codc ? 0 : 1));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ClienteDaVenda,
    ::testing::Values(CasoCliente{"ByCpf", 14, 7, 1, "message: Concluído"},
                      CasoCliente{"ByEmailInOtherLetters", 15, 8, 2, "message: Concluído"},
                      CasoCliente{"UnknownToVexaIsCreated", 15, 9, 0, "message: Concluído"},
                      CasoCliente{"UnknownToTheRestaurant", 15, 99, -1, "message: ERRO. Cliente do Pedido não cadastrado no Site!"},
                      // The restaurant's ids are not VEXA's codes: its customer 2 is not VEXA's
                      // customer 2 (a bakery), and VEXA's code 3 is no customer of the restaurant.
                      CasoCliente{"AnIdThatIsAnotherVexaCodeIsNotThatCustomer", 15, 2, 0, "message: Concluído",
                                  "insert into tec_customers (id, name, email, cf1) values (2, 'Mesa Dois', '', '')"},
                      CasoCliente{"AVexaCodeTheRestaurantDoesNotKnow", 15, 3, -1, "message: ERRO. Cliente do Pedido não cadastrado no Site!"},
                      // a CPF is compared by its digits
                      CasoCliente{"ACpfWithoutPunctuation", 14, 7, 1, "message: Concluído",
                                  "update tec_customers set cf1 = '12345678909' where id = 7"},
                      // VEXA's e-mail with whitespace around and inside
                      CasoCliente{"VexasEmailWithABlankInsideATabAndANoBreakSpace", 15, 8, 2, "message: Concluído", nullptr,
                                  "update CLIENTES set EMAIL = 'compras @paodourado.com.br' || ascii_char(9) || _win1252 x'A0' where CODIGO = 2"},
                      // Ana (customer 1) also holds the bakery's e-mail: neither is told apart, the sale is refused
                      CasoCliente{"AnEmailOfTwoCustomersInUseIsRefusedNamingThem", 15, 8, -1,
                                  "error: A venda 15 não foi importada: o e-mail Compras@PaoDourado.com.br é de mais de um cliente do VEXA "
                                  "(códigos 1, 2), e não há como saber de qual deles é a venda. Deixe o e-mail em um só desses clientes, ou "
                                  "informe o CPF ou o CNPJ do cliente no restaurante.",
                                  nullptr, "update CLIENTES set EMAIL = 'compras@paodourado.com.br' where CODIGO = 1"},
                      // the other holder is blocked and deactivated: the one in use
                      CasoCliente{"AnEmailOfTwoCustomersOneInUse", 15, 8, 2, "message: Concluído", nullptr,
                                  "update CLIENTES set EMAIL = 'compras@paodourado.com.br' where CODIGO = 4"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Two sales of one restaurant customer (sales 14 and 15 of Ana Souza,
// the restaurant's customer 7) go to one customer however the restaurant and
// VEXA write her CPF: VEXA's customer holding its digits, else the one the
// first sale makes, found again by the second. A cf1 without digits, or
// with zeros only, is no document: she is then told by her e-mail, else by
// her name, as the walk-in customer is.
struct CasoMesmaPessoa {
    const char* nome;
    const char* cf1;
    const char* email;
    const char* noVexa;  // on VEXA's database first, nothing when null
    int codc;            // the DAVs' customer; 0: one the first sale makes
};

void PrintTo(const CasoMesmaPessoa& c, std::ostream* os) { *os << c.nome; }

class MesmaPessoaNoRestaurante : public Restaurante, public ::testing::WithParamInterface<CasoMesmaPessoa> {};

TEST_P(MesmaPessoaNoRestaurante, TwoSalesGoToOneCustomer)
{
    const CasoMesmaPessoa& c = GetParam();
    ASSERT_TRUE(rest->sql(QStringLiteral("update tec_customers set cf1 = :CF1, email = :EMAIL where id = 7;"
                                         "update tec_sales set customer_id = 7 where id in (14, 15);")
                              .replace(QStringLiteral(":CF1"), QString::fromUtf8(c.cf1))
                              .replace(QStringLiteral(":EMAIL"), QString::fromUtf8(c.email))));
    if (c.noVexa)
        sql(QString::fromUtf8(c.noVexa));
    const int clientes = contagem(QStringLiteral("CLIENTES"));

    const int dav14 = importa(QStringLiteral("14")).dav;
    const int dav15 = importa(QStringLiteral("15")).dav;

    ASSERT_NE(dav14, 0) << mostrado().toStdString();
    ASSERT_NE(dav15, 0) << mostrado().toStdString();
    const QStringList codigos = linhas(QStringLiteral("select distinct CODC from MOV where NUMERO in (:A, :B)"),
                                       {{QStringLiteral("A"), dav14}, {QStringLiteral("B"), dav15}});
    ASSERT_EQ(codigos.size(), 1) << codigos.join(QLatin1Char(' ')).toStdString();
    if (c.codc) {
        EXPECT_EQ(codigos.first(), QString::number(c.codc));
        EXPECT_EQ(contagem(QStringLiteral("CLIENTES")), clientes);
    } else {
        EXPECT_GT(codigos.first().toInt(), 4);
        EXPECT_EQ(contagem(QStringLiteral("CLIENTES")), clientes + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, MesmaPessoaNoRestaurante,
    ::testing::Values(
        // VEXA's writing of customer 1's CPF
        CasoMesmaPessoa{"VexasCpfWithoutItsDots", "'123.456.789-09'", "''", "update CLIENTES set CPF = '123456789-09' where CODIGO = 1", 1},
        CasoMesmaPessoa{"VexasCpfWithBlanks", "'123.456.789-09'", "''", "update CLIENTES set CPF = '123 456 789 09' where CODIGO = 1", 1},
        CasoMesmaPessoa{"VexasCpfLostItsLeadingZero", "'012.345.678-90'", "''", "update CLIENTES set CPF = '1234567890' where CODIGO = 1", 1},
        // the restaurant's writing
        CasoMesmaPessoa{"ACf1WithBlanksAndATab", "concat(' 123.456.789', char(9), '-09 ')", "''", nullptr, 1},
        CasoMesmaPessoa{"ACf1WithoutPunctuationAndANoBreakSpace", "concat('12345678909', _utf8mb4 x'C2A0')", "''", nullptr, 1},
        // a new customer, stored as the next sale finds it
        CasoMesmaPessoa{"ANewCpfWithABlankBefore", "' 529.982.247-25'", "''", nullptr, 0},
        CasoMesmaPessoa{"ANewEmailWithBlanks", "''", "' ana.souza@exemplo.com.br '", nullptr, 0},
        // no document: by the e-mail, else by the name
        CasoMesmaPessoa{"ADashAndAnEmail", "'-'", "'ana.conceicao@exemplo.com.br'", nullptr, 1},
        CasoMesmaPessoa{"ADashAndNoEmail", "'-'", "''", nullptr, 0},
        CasoMesmaPessoa{"IsentoAndNoEmail", "'ISENTO'", "''", nullptr, 0},
        CasoMesmaPessoa{"APlaceholderAndNoEmail", "'000.000.000-00'", "''", "update CLIENTES set CPF = '000.000.000-00' where CODIGO = 3", 0},
        CasoMesmaPessoa{"VexasCustomerOfTheNameWithADash", "'ISENTO'", "''",
                        "insert into CLIENTES (CODIGO, NOME, CPF, EMAIL, BLOQUEAR) values (50, 'ANA SOUZA', '-', '', 'NORMAL')", 50}),
    [](const auto& info) { return std::string(info.param.nome); });

// Customer 3 was stored from 李@exemplo.com.br, which WIN1252 holds as
// ?@exemplo.com.br. A sale of 王@exemplo.com.br (held the same) is no sale
// of customer 3: the e-mail identifies nobody, and the log says so.
TEST_F(Restaurante, AnEmailWin1252ChangedIdentifiesNobody)
{
    sql(QStringLiteral("update CLIENTES set EMAIL = '?@exemplo.com.br' where CODIGO = 3"));
    ASSERT_TRUE(rest->sql(QStringLiteral("update tec_customers set cf1 = '', email = '王@exemplo.com.br' where id = 7;")));
    const int clientes = contagem(QStringLiteral("CLIENTES"));

    const int dav = importa(QStringLiteral("14")).dav;

    ASSERT_NE(dav, 0) << mostrado().toStdString();
    EXPECT_NE(valor(QStringLiteral("select CODC from MOV where NUMERO = :N"), {{QStringLiteral("N"), dav}}), QVariant(3));
    EXPECT_EQ(contagem(QStringLiteral("CLIENTES")), clientes + 1);
    const QString log = cp1252::decode(readFile(CaminhoLogErros()));
    EXPECT_TRUE(log.contains(QStringLiteral("Cliente 7 do restaurante: email com caractere que o VEXA não grava, gravado como "
                                            "\"?@exemplo.com.br\", que não identifica o cliente")))
        << log.toStdString();
}

TEST_F(Restaurante, ANewCustomerTakesTheNextCodeAndTheRestaurantsRecord)
{
    const int proximo = valor(QStringLiteral("select max(CODIGO) from CLIENTES")).toInt() + 1;

    ASSERT_NE(importa(QStringLiteral("15")).dav, 0) << mostrado().toStdString();

    EXPECT_EQ(linhas(QStringLiteral("select NOME, ENDERECO, BAIRRO, CIDADE, CODCIDADE, ESTADO, CEP, TELEFONE, CPF, NUM_END, EMAIL, "
                                    "CODLOCAL, BLOQUEAR, DATACADASTRO, CLONE, RG, OBS from CLIENTES where CODIGO = :C"),
                     {{QStringLiteral("C"), proximo}}),
              QStringList{QStringLiteral("MARCOS PEREIRA|RUA DAS ACÁCIAS|JARDIM PAULISTA DO A|SÃO PAULO|3550308|SP|01415-001|"
                                         "(11) 99887-6655|555.666.777-88|77|marcos@exemplo.com.br|1|NORMAL|")
                          + QDate::currentDate().toString(Qt::ISODate) + QStringLiteral("|1|NULL|NULL")});
    EXPECT_EQ(valor(QStringLiteral("select NOMECLI from MOV where CODC = :C"), {{QStringLiteral("C"), proximo}}),
              QVariant(QStringLiteral("MARCOS PEREIRA")));
}

TEST_F(Restaurante, ACustomerThatCannotBeCreatedIsShownAndLeavesTheSaleOpen)
{
    sql(QStringLiteral("alter table CLIENTES add constraint CK_TESTE_NOME check (NOME <> 'MARCOS PEREIRA')"));
    const int mov = contagem(QStringLiteral("MOV"));

    EXPECT_EQ(importa(QStringLiteral("15")).dav, 0);

    ASSERT_EQ(dialogs.shown.size(), 1) << mostrado().toStdString();
    EXPECT_TRUE(dialogs.shown[0].startsWith(QStringLiteral("error: Erro no CADASTRO do Cliente! "))) << mostrado().toStdString();
    EXPECT_EQ(contagem(QStringLiteral("MOV")), mov);
    EXPECT_TRUE(faturadaCom(15).isNull());
}

TEST_F(Restaurante, TheWalkInCustomerIsCreatedOnceForAllItsSales)
{
    const int clientes = contagem(QStringLiteral("CLIENTES"));
    rest->sql(QStringLiteral("update tec_sales set customer_id = 1 where id = 15"));

    const int dav11 = importa(QStringLiteral("11")).dav;
    const int dav15 = importa(QStringLiteral("15")).dav;

    ASSERT_NE(dav11, 0);
    ASSERT_NE(dav15, 0);
    EXPECT_EQ(contagem(QStringLiteral("CLIENTES")), clientes + 1);
    EXPECT_EQ(linhas(QStringLiteral("select distinct CODC, NOMECLI from MOV where NUMERO in (:A, :B)"),
                     {{QStringLiteral("A"), dav11}, {QStringLiteral("B"), dav15}}),
              QStringList{QStringLiteral("%1|WALK-IN CUSTOMER").arg(clientes + 1)});
}

// The walk-in customer's sale (sale 11: the restaurant's customer 1, with
// neither CPF nor e-mail) and VEXA's customer 50 of the same name: the name
// alone makes it the sale's customer only when it has neither either and is
// in use (its flags read in any letters), and when WIN1252 holds the name as
// the restaurant has it (once upper-cased).
struct CasoBalcao {
    const char* nome;
    const char* cpf;
    const char* email;
    const char* bloquear;
    const char* desativar;
    bool eleRecebe;  // customer 50 gets the DAV; otherwise a new customer
    const char* ativoInatico = nullptr;
    const char* noRestaurante = nullptr;                 // the restaurant customer's name; nullptr: "Walk-in Customer"
    const char* nome50 = "WALK-IN CUSTOMER";             // customer 50's
    const char* nomeNovo = "WALK-IN CUSTOMER";           // the new customer's, when one is made
    bool outraVendaNoMesmo = true;  // the next walk-in sale goes to the same customer
};

void PrintTo(const CasoBalcao& c, std::ostream* os) { *os << c.nome; }

class ClienteDoBalcao : public Restaurante, public ::testing::WithParamInterface<CasoBalcao> {};

TEST_P(ClienteDoBalcao, IsTakenByNameOnlyWithoutDocumentOrEmailAndInUse)
{
    const CasoBalcao& c = GetParam();
    const auto textoOuNulo = [](const char* v) { return v ? QVariant(QString::fromUtf8(v)) : QVariant(); };
    sql(QStringLiteral("insert into CLIENTES (CODIGO, NOME, CPF, EMAIL, BLOQUEAR, DESATIVAR, ATIVO_INATICO) values (50, :N, :C, :E, :B, :D, :A)"),
        {{QStringLiteral("N"), QString::fromUtf8(c.nome50)},
         {QStringLiteral("C"), textoOuNulo(c.cpf)},
         {QStringLiteral("E"), textoOuNulo(c.email)},
         {QStringLiteral("B"), textoOuNulo(c.bloquear)},
         {QStringLiteral("D"), textoOuNulo(c.desativar)},
         {QStringLiteral("A"), textoOuNulo(c.ativoInatico)}});
    if (c.noRestaurante) {
        ASSERT_TRUE(rest->sql(QStringLiteral("update tec_customers set name = '%1' where id = 1").arg(QString::fromUtf8(c.noRestaurante))));
    }
    const int clientes = contagem(QStringLiteral("CLIENTES"));

    const ResultadoRest r = importa(QStringLiteral("11"));

    ASSERT_NE(r.dav, 0) << mostrado().toStdString();
    const int codc = valor(QStringLiteral("select CODC from MOV where NUMERO = :N"), {{QStringLiteral("N"), r.dav}}).toInt();
    if (c.eleRecebe) {
        EXPECT_EQ(codc, 50);
        EXPECT_EQ(contagem(QStringLiteral("CLIENTES")), clientes);
    } else {
        EXPECT_GT(codc, 50);
        EXPECT_EQ(contagem(QStringLiteral("CLIENTES")), clientes + 1);
        EXPECT_EQ(linhas(QStringLiteral("select NOME, coalesce(CPF, ''), coalesce(EMAIL, ''), BLOQUEAR, coalesce(DESATIVAR, '') "
                                        "from CLIENTES where CODIGO = :C"),
                         {{QStringLiteral("C"), codc}}),
                  QStringList{QString::fromUtf8(c.nomeNovo) + QStringLiteral("|||NORMAL|")});
    }
    // The next walk-in sale: the customer the name found or made, again; a
    // name WIN1252 could not hold is nobody's, and makes another.
    rest->sql(QStringLiteral("update tec_sales set customer_id = 1 where id = 15"));
    const ResultadoRest outra = importa(QStringLiteral("15"));
    ASSERT_NE(outra.dav, 0) << mostrado().toStdString();
    const QVariant codcOutra = valor(QStringLiteral("select CODC from MOV where NUMERO = :N"), {{QStringLiteral("N"), outra.dav}});
    if (c.outraVendaNoMesmo)
        EXPECT_EQ(codcOutra, QVariant(codc));
    else
        EXPECT_NE(codcOutra, QVariant(codc));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ClienteDoBalcao,
    ::testing::Values(CasoBalcao{"WithNeitherAndInUse", "", nullptr, "NORMAL", "NAO", true},
                      CasoBalcao{"WithNullsOnly", nullptr, nullptr, nullptr, nullptr, true},
                      CasoBalcao{"WithAnEmailBlockedAndDeactivated", "", "balcao@exemplo.com.br", "BLOQUEADO", "SIM", false},
                      CasoBalcao{"WithAnEmail", "", "balcao@exemplo.com.br", "NORMAL", "NAO", false},
                      CasoBalcao{"WithACpf", "529.982.247-25", "", "NORMAL", "NAO", false},
                      CasoBalcao{"Blocked", "", "", "BLOQUEADO", "NAO", false},
                      CasoBalcao{"Deactivated", "", "", "NORMAL", "SIM", false},
                      CasoBalcao{"NormalInSmallLetters", "", "", "normal", "NAO", true},
                      CasoBalcao{"BlockedInSmallLetters", "", "", "bloqueado", "NAO", false},
                      CasoBalcao{"DeactivatedInSmallLetters", "", "", "NORMAL", "sim", false},
                      CasoBalcao{"Active", "", "", "NORMAL", "NAO", true, "ATIVO"},
                      CasoBalcao{"Inactive", "", "", "NORMAL", "NAO", false, "INATIVO"},
                      CasoBalcao{"InactiveInSmallLetters", "", "", "NORMAL", "NAO", false, "inativo"},
                      CasoBalcao{"TheRestaurantsNameWithSpacesAround", "", "", "NORMAL", "NAO", true, nullptr, "  Walk-in Customer  "},
                      // an emoji: "WALK-IN ?" may be any of several names
                      CasoBalcao{"ANameWin1252CannotHold", "", "", "NORMAL", "NAO", false, nullptr, "Walk-in \U0001F338", "WALK-IN ?",
                                 "WALK-IN ?", false},
                      // µ is WIN1252's, but its capital (Greek Μ) is not: the name is fitted after upper-casing
                      CasoBalcao{"ANameWin1252CannotHoldOnceUpperCased", "", "", "NORMAL", "NAO", false, nullptr, "Walk-in \u00B5",
                                 "WALK-IN ?", "WALK-IN ?", false},
                      CasoBalcao{"ANameWin1252HoldsWithItsAccents", "", "", "NORMAL", "NAO", true, nullptr, "Balcão José", "BALCÃO JOSÉ"},
                      // control characters and line breaks become blanks: the name is still certain
                      CasoBalcao{"ANameWithATab", "", "", "NORMAL", "NAO", true, nullptr, "Walk-in\tCustomer"},
                      CasoBalcao{"ANameWithALineBreak", "", "", "NORMAL", "NAO", true, nullptr, "Mesa 5\r\nVaranda", "MESA 5 VARANDA"},
                      CasoBalcao{"ANameWithALineBreakMadeOnce", "", "", "NORMAL", "NAO", false, nullptr, "Mesa 5\r\nVaranda",
                                 "WALK-IN CUSTOMER", "MESA 5 VARANDA"},
                      // a "?" the restaurant wrote itself is no character WIN1252 lacked
                      CasoBalcao{"ANameWithItsOwnQuestionMark", "", "", "NORMAL", "NAO", true, nullptr, "Mesa?", "MESA?"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Two restaurant customers, neither with CPF or e-mail, whose names become
// one under WIN1252 ("Ana 🌸" and "Ana 🌻" are both "ANA ?"): each sale gets
// a customer of its own.
TEST_F(Restaurante, TwoNamesWin1252MakesOneAreTwoCustomers)
{
    ASSERT_TRUE(rest->sql(QStringLiteral("insert into tec_customers (id, name, email, cf1) values (20, 'Ana \U0001F338', '', ''), "
                                         "(21, 'Ana \U0001F33B', '', '');"
                                         "update tec_sales set customer_id = 20 where id = 14;"
                                         "update tec_sales set customer_id = 21 where id = 15;")));
    const int clientes = contagem(QStringLiteral("CLIENTES"));

    const int dav14 = importa(QStringLiteral("14")).dav;
    const int dav15 = importa(QStringLiteral("15")).dav;

    ASSERT_NE(dav14, 0) << mostrado().toStdString();
    ASSERT_NE(dav15, 0) << mostrado().toStdString();
    EXPECT_EQ(contagem(QStringLiteral("CLIENTES")), clientes + 2);
    const QStringList clientesDosDavs = linhas(QStringLiteral("select CODC, NOMECLI from MOV where NUMERO in (:A, :B) order by NUMERO"),
                                               {{QStringLiteral("A"), dav14}, {QStringLiteral("B"), dav15}});
    ASSERT_EQ(clientesDosDavs.size(), 2);
    EXPECT_NE(clientesDosDavs[0], clientesDosDavs[1]);
    for (const QString& cliente : clientesDosDavs)
        EXPECT_TRUE(cliente.endsWith(QStringLiteral("|ANA ?"))) << cliente.toStdString();
}

// The import tab in restaurant mode: list, pick a sale, load, import.
TEST_F(Restaurante, ImportarPedidoTurnsTheLoadedSaleIntoADavAndListsTheSalesAgain)
{
    sql(QStringLiteral("update CONFTELA set STATUS = 'SIM' where SIGLA = 'T_HAB_REST_WEB'"));
    TFormPrincipal janela(web, dm, {QString(), QString(), banco}, dialogs);
    janela.FormShow();
    ASSERT_EQ(janela.modo(), QStringLiteral("RESTAURANTE"));
    janela.BTVerificarClick();
    const auto linhaDaVenda = [&](const QString& venda) {
        for (int l = 1; l < janela.StringGrid1->rowCount(); ++l)
            if (janela.StringGrid1->item(l, 1) && janela.StringGrid1->item(l, 1)->text() == venda)
                return l;
        return -1;
    };
    const int linha = linhaDaVenda(QStringLiteral("14"));
    ASSERT_GT(linha, 0);
    janela.StringGrid1->setCurrentCell(linha, 2);
    janela.StringGrid1Click();
    janela.BTCarregarPedidoClick();
    EXPECT_EQ(janela.LabelPedSelec->text(), QStringLiteral("Pedido: 14"));

    janela.ButtonImpPedClick();

    EXPECT_EQ(mostrado(), QStringLiteral("message: Concluído"));
    EXPECT_EQ(frente(QStringLiteral("select SEQUENCIA_DAV from ORCAMENTO where CODIGO = 8")), QStringList{QStringLiteral("1003")});
    EXPECT_FALSE(dm.frenteConectada());
    EXPECT_EQ(janela.PageControl1->currentWidget(), janela.TSReceberPed);
    EXPECT_EQ(janela.LabelPedSelec->text(), QStringLiteral("Pedido: 0"));
    EXPECT_EQ(linhaDaVenda(QStringLiteral("14")), -1);

    // The hidden "Enviar NFC-e" offers the DAV just sent; sent again, it is refused.
    dialogs.shown.clear();
    dialogs.inputAnswers = {QStringLiteral("1003")};
    janela.Button1Click();
    EXPECT_EQ(dialogs.shown, (QStringList{QStringLiteral("input: Enviar DAV / Informe a DAV"),
                                          QStringLiteral("warning: Dav já enviada, VERIFIQUE!")}));
}

// The smallest quantity the front store keeps (0.0005 is 0.001 at its three
// decimals) goes through: the line between it and 0.0004, refused above.
TEST_F(Restaurante, AQuantityTheFrontStoreRoundsUpIsImported)
{
    ASSERT_TRUE(rest->sql(QStringLiteral("alter table tec_sale_items modify quantity decimal(15,4) not null;"
                                         "update tec_sale_items set quantity = 0.0005 where sale_id = 14 and product_id = 2")));

    const ResultadoRest r = importa(QStringLiteral("14"));

    EXPECT_EQ(mostrado(), QStringLiteral("message: Concluído"));
    ASSERT_TRUE(r.enviada);
    EXPECT_EQ(frente(QStringLiteral("select i.QUANT from ITENS_ORCAMENTO i join ORCAMENTO o on o.CODIGO = i.CODIGO "
                                    "where o.SEQUENCIA_DAV = 1003 and i.COD_PRO = 2")),
              QStringList{QStringLiteral("0.001")});
}

// A sale that cannot go whole to VEXA and the front store is refused before
// anything is written, and stays open.
struct CasoRecusado {
    const char* nome;
    int venda;
    const char* estraga;   // on the restaurant's database
    const char* mensagem;
};

void PrintTo(const CasoRecusado& c, std::ostream* os) { *os << c.nome; }

class VendaRecusada : public Restaurante, public ::testing::WithParamInterface<CasoRecusado> {};

TEST_P(VendaRecusada, BeforeAnythingIsWritten)
{
    const CasoRecusado& c = GetParam();
    rest->sql(QString::fromUtf8(c.estraga));
    // what an import writes into VEXA: DAVs, customers, products, barcodes, the DAV counter
    const auto vexa = [&] {
        return linhas(QStringLiteral("select (select count(*) from MOV), (select count(*) from CLIENTES), (select count(*) from PRODUTO), "
                                     "(select count(*) from BARRA), SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_DAV'"));
    };
    const QStringList vexaAntes = vexa();
    const QStringList frenteAntes = estadoDoFrente();

    const ResultadoRest r = importa(QString::number(c.venda));

    EXPECT_EQ(r.dav, 0);
    EXPECT_EQ(dialogs.shown, QStringList{QString::fromUtf8(c.mensagem)});
    EXPECT_EQ(vexa(), vexaAntes);
    EXPECT_EQ(estadoDoFrente(), frenteAntes);
    EXPECT_TRUE(faturadaCom(c.venda).isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, VendaRecusada,
    ::testing::Values(
        // Sale 15's 30,00 item of a product the restaurant deleted.
        CasoRecusado{"AnItemWhoseProductIsGone", 15,
                     "insert into tec_sale_items (sale_id, product_id, quantity, unit_price, subtotal) values (15, 999, 1, 30.00, 30.00)",
                     "error: A venda 15 não foi importada: o(s) produto(s) 999 de seus itens não estão cadastrados no restaurante."},
        CasoRecusado{"AnItemOfQuantity0", 14, "update tec_sale_items set quantity = 0 where sale_id = 14 and product_id = 2",
                     "error: A venda 14 não foi importada: o item 2 - FEIJAO CARIOCA 1KG tem quantidade 0, que a frente de loja não "
                     "aceita."},
        CasoRecusado{"AnItemOfNegativeQuantity", 14, "update tec_sale_items set quantity = -1.5 where sale_id = 14 and product_id = 2",
                     "error: A venda 14 não foi importada: o item 2 - FEIJAO CARIOCA 1KG tem quantidade -1,5, que a frente de loja não "
                     "aceita."},
        // The front store keeps three decimals: 0.0004 would be 0 there.
        CasoRecusado{"AnItemWhoseQuantityTheFrontStoreRoundsTo0", 14,
                     "alter table tec_sale_items modify quantity decimal(15,4) not null;"
                     "update tec_sale_items set quantity = 0.0004 where sale_id = 14 and product_id = 2",
                     "error: A venda 14 não foi importada: o item 2 - FEIJAO CARIOCA 1KG tem quantidade 0,0004, que a frente de loja não "
                     "aceita."},
        // 150 x 1.6667 is 250.01, 150 x 1.6666 is 249.99: no pre-sale line
        // comes to the item's 250.00
        CasoRecusado{"AnItemNoUnitValueBringsToItsTotal", 14,
                     "update tec_sale_items set quantity = 150, subtotal = 250 where sale_id = 14 and product_id = 2",
                     "error: A venda 14 não foi importada: no item 2 - FEIJAO CARIOCA 1KG, a quantidade 150,000 vezes um valor unitário "
                     "de quatro casas não dá o total 250,00 na frente de loja."},
        CasoRecusado{"ASaleWithoutItems", 14, "delete from tec_sale_items where sale_id = 14",
                     "error: A venda 14 não tem produtos e não foi importada para DAV."}),
    [](const auto& info) { return std::string(info.param.nome); });

// The sale is billed only once its pre-sale is in the front store; a try
// again sends the DAV written before (no second DAV, no second pre-sale).
TEST_F(Restaurante, ASaleWhosePreSaleDidNotGoStaysOpenAndTheNextImportSendsItsDav)
{
    sql(QStringLiteral("update TERMINAL set ENDERECO = 'C:\\VEXAFRENTE\\DADOS\\OUTRO.FDB' where NREG = 1"));

    const ResultadoRest r = importa(QStringLiteral("14"));

    EXPECT_EQ(r.dav, 1003);
    EXPECT_FALSE(r.enviada);
    EXPECT_FALSE(r.faturada);
    EXPECT_EQ(dialogs.shown, (QStringList{QStringLiteral("message: Erro conexão, VERIFIQUE A REDE!\nC:\\VEXAFRENTE\\DADOS\\OUTRO.FDB"),
                                          QStringLiteral("error: A venda 14 continua aberta: o DAV 1003 não chegou à frente de loja.")}));
    EXPECT_TRUE(faturadaCom(14).isNull());

    sql(QStringLiteral("update TERMINAL set ENDERECO = 'C:\\VEXAFRENTE\\DADOS\\FRENTE.FDB' where NREG = 1"));
    dialogs.shown.clear();
    const ResultadoRest deNovo = importa(QStringLiteral("14"));

    EXPECT_EQ(mostrado(), QStringLiteral("message: Concluído"));
    EXPECT_EQ(deNovo.dav, 1003);
    EXPECT_EQ(contagem(QStringLiteral("MOV where HISTORICO = 'VENDA RESTAURANTE Nº 14'")), 1);
    EXPECT_EQ(frente(QStringLiteral("select CODIGO from ORCAMENTO where SEQUENCIA_DAV = 1003")), QStringList{QStringLiteral("8")});
    EXPECT_EQ(faturadaCom(14), QVariant(14));
}

// Sale 14 became DAV 1003 (20,00: three juices and a bag of beans, customer
// 1 by Ana Souza's CPF) in an import that left it open; the waiter then
// changed the sale: its items, or its customer (the guest asks for the
// invoice on Marcos Pereira's CPF, a customer VEXA does not have yet). The
// next import never bills the sale on the DAV as it was: it brings the DAV up
// to date while VEXA has not taken it on and the front store does not have
// it, or refuses, naming both totals (and both customers when they differ),
// and the sale stays open.
struct CasoVendaMudou {
    const char* nome;
    bool preVendaEnviada;   // the first import sent the pre-sale (the sale was not marked); otherwise the front store was off
    const char* mudaVenda;  // on the restaurant's database
    const char* mudaDav;    // on VEXA's database, after the first import
    bool frenteVolta;       // the front store is reachable for the second import
    QStringList caixas;     // the boxes of the second import
    const char* total;      // DAV 1003 afterwards
    QStringList itens;      // its items: CODP|QTDEMOV|VALORUNIT|VALORTOTAL
    int codc = 1;           // its customer (header, items, pre-sale); 0: the one the import made, the next code
    int dav = 1003;         // what the import says the sale became: 0 for a sale refused before its DAV is looked at
};

void PrintTo(const CasoVendaMudou& c, std::ostream* os) { *os << c.nome; }

class VendaMudou : public Restaurante, public ::testing::WithParamInterface<CasoVendaMudou> {};

const char* const kMaisUmItem = "insert into tec_sale_items (sale_id, product_id, quantity, unit_price, subtotal) values (14, 6, 10, 2.00, 20.00);"
                                "update tec_sales set total = 40.00 where id = 14;";
const QStringList kItensAntes{"2|1.0000|10.0000|10.0000", "587|3.0000|3.3300|10.0000"};
const QString kRecusa = QStringLiteral("error: A venda 14 continua aberta: ela soma 40,00, e o DAV 1003, que foi gravado antes de ela "
                                       "mudar, soma 20,00. ");
const char* const kOutroCliente = "update tec_sales set customer_id = 9 where id = 14;";
// {novo}: the customer the import made of Marcos Pereira
const QString kRecusaCliente = QStringLiteral("error: A venda 14 continua aberta: ela é do cliente {novo} - MARCOS PEREIRA e soma 20,00, "
                                              "e o DAV 1003, que foi gravado antes de ela mudar, é do cliente 1 - ANA BEATRIZ CONCEIÇÃO "
                                              "e soma 20,00. ");
// VEXA booked DAV 1003's 20,00 on its customer, Ana (customer 1).
const char* const kReceberDoNumero = "insert into CONTREC (CONTLANC, CODCLI, NNOTA, VALOR) values (9001, 1, 1003, 20)";
const char* const kPagaDoNumero = "insert into NOTAS_PG (CONTLANC, CODCLI, NNOTA, VALOR) values (9001, 1, 1003, 20)";
const char* const kAuditoriaDoNumero = "insert into AUDITO (NREQ, NNOTA, ORIGEM, NOMECLI, VALOR) "
                                       "values (9001, 1003, 'CONTAS A RECEBER', ' ana beatriz  conceição', 20)";
// Rows that carry 1003 but are not the DAV's.
const char* const kNaoSaoDoDav =
    "insert into CONTREC (CONTLANC, CODCLI, NNOTA, VALOR) values (9001, 7, 1003, 20);"
    "insert into NOTAS_PG (CONTLANC, CODCLI, NNOTA, VALOR) values (9001, 7, 1003, 20);"
    "insert into AUDITO (NREQ, NNOTA, ORIGEM, NOMECLI, VALOR) values (9001, 1003, 'CONTAS A RECEBER', 'OUTRO CLIENTE', 20);"
    "insert into AUDITO (NREQ, NNOTA, ORIGEM, NOMECLI, VALOR) values (9002, 1003, 'CAIXA', 'ANA BEATRIZ CONCEIÇÃO', 20)";
const QString kTomadoPeloVexa = QStringLiteral("O DAV já foi fechado, faturado ou cancelado no VEXA e não foi alterado: confira a venda e o DAV.");

TEST_P(VendaMudou, IsBilledOnlyOnADavThatMatchesIt)
{
    const CasoVendaMudou& c = GetParam();
    const QString terminal = QStringLiteral("update TERMINAL set ENDERECO = :E where NREG = 1");
    if (c.preVendaEnviada)
        rest->sql(QStringLiteral("CREATE TRIGGER nao_fatura BEFORE UPDATE ON tec_sales FOR EACH ROW "
                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'venda travada';"));
    else
        sql(terminal, {{QStringLiteral("E"), QStringLiteral("C:\\VEXAFRENTE\\DADOS\\OUTRO.FDB")}});
    ASSERT_EQ(importa(QStringLiteral("14")).dav, 1003);
    ASSERT_TRUE(faturadaCom(14).isNull());
    if (c.preVendaEnviada)
        rest->sql(QStringLiteral("DROP TRIGGER nao_fatura;"));
    if (c.frenteVolta)
        sql(terminal, {{QStringLiteral("E"), QStringLiteral("C:\\VEXAFRENTE\\DADOS\\FRENTE.FDB")}});
    if (c.mudaDav)
        for (const QString& comando : QString::fromUtf8(c.mudaDav).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            sql(comando);
    ASSERT_TRUE(rest->sql(QString::fromUtf8(c.mudaVenda)));
    const QStringList frenteAntes = estadoDoFrente();
    const QString novo = QString::number(valor(QStringLiteral("select max(CODIGO) from CLIENTES")).toInt() + 1);
    dialogs.shown.clear();

    const ResultadoRest r = importa(QStringLiteral("14"));

    QStringList caixas;
    for (const QString& caixa : c.caixas)
        caixas << QString(caixa).replace(QStringLiteral("{novo}"), novo);
    EXPECT_EQ(dialogs.shown, caixas);
    EXPECT_EQ(r.dav, c.dav);
    EXPECT_EQ(contagem(QStringLiteral("MOV where HISTORICO = 'VENDA RESTAURANTE Nº 14'")), 1);
    EXPECT_EQ(valor(QStringLiteral("select VALORVENDA from MOV where NUMERO = 1003")).toString(), QLatin1String(c.total));
    EXPECT_EQ(linhas(QStringLiteral("select CODP, QTDEMOV, VALORUNIT, VALORTOTAL from MOVPROD where NUMERO = 1003 order by CODP")), c.itens);
    const QString codc = c.codc ? QString::number(c.codc) : novo;
    const QString nomecli = c.codc ? QStringLiteral("ANA BEATRIZ CONCEIÇÃO") : QStringLiteral("MARCOS PEREIRA");
    EXPECT_EQ(linhas(QStringLiteral("select CODC, NOMECLI from MOV where NUMERO = 1003 union "
                                    "select distinct CODCLI, NOMECLI from MOVPROD where NUMERO = 1003")),
              QStringList{codc + QLatin1Char('|') + nomecli});
    const bool faturada = c.caixas == QStringList{QStringLiteral("message: Concluído")};
    EXPECT_EQ(r.faturada, faturada);
    if (faturada)
        EXPECT_EQ(faturadaCom(14), QVariant(14));
    else
        EXPECT_TRUE(faturadaCom(14).isNull());
    if (!faturada && !c.preVendaEnviada) {
        EXPECT_EQ(estadoDoFrente(), frenteAntes);
        return;
    }
    // The pre-sale, once, as the DAV now is.
    ASSERT_EQ(frente(QStringLiteral("select count(*) from ORCAMENTO where SEQUENCIA_DAV = 1003")), QStringList{QStringLiteral("1")});
    const QString totalDav = QString::fromLatin1(c.total);
    EXPECT_EQ(frente(QStringLiteral("select TOTAL, COD_CLI from ORCAMENTO where SEQUENCIA_DAV = 1003")),
              QStringList{totalDav.left(totalDav.size() - 2) + QLatin1Char('|') + codc});
    EXPECT_EQ(frente(QStringLiteral("select count(*) from ITENS_ORCAMENTO i join ORCAMENTO o on o.CODIGO = i.CODIGO "
                                    "where o.SEQUENCIA_DAV = 1003")),
              QStringList{QString::number(c.itens.size())});
}

INSTANTIATE_TEST_SUITE_P(
    Casos, VendaMudou,
    ::testing::Values(
        // Ten bottles of water (VEXA does not have the product yet) added: 40,00.
        CasoVendaMudou{"AnItemAddedIsBroughtIntoTheDav", false, kMaisUmItem, nullptr, true, {"message: Concluído"}, "40.0000",
                       {"2|1.0000|10.0000|10.0000", "587|3.0000|3.3300|10.0000", "588|10.0000|2.0000|20.0000"}},
        CasoVendaMudou{"AQuantityChangedIsBroughtIntoTheDav", false,
                       "update tec_sale_items set quantity = 2, subtotal = 20.00 where sale_id = 14 and product_id = 2;"
                       "update tec_sales set total = 30.00 where id = 14;",
                       nullptr, true, {"message: Concluído"}, "30.0000", {"2|2.0000|10.0000|20.0000", "587|3.0000|3.3300|10.0000"}},
        CasoVendaMudou{"AnItemRemovedLeavesTheDav", false, "delete from tec_sale_items where sale_id = 14 and product_id = 5;"
                                                            "update tec_sales set total = 10.00 where id = 14;",
                       nullptr, true, {"message: Concluído"}, "10.0000", {"2|1.0000|10.0000|10.0000"}},
        CasoVendaMudou{"TheItemsChangedWithTheSameTotal", false,
                       "update tec_sale_items set quantity = 1, unit_price = 10.00 where sale_id = 14 and product_id = 5;", nullptr,
                       true, {"message: Concluído"}, "20.0000", {"2|1.0000|10.0000|10.0000", "587|1.0000|10.0000|10.0000"}},
        CasoVendaMudou{"ADavAlreadyInTheFrontStoreIsRefused", true, kMaisUmItem, nullptr, true,
                       {kRecusa + QStringLiteral("O DAV já está na frente de loja e não foi alterado: confira a venda e o DAV.")},
                       "20.0000", kItensAntes},
        CasoVendaMudou{"ADavCancelledInVexaIsRefused", false, kMaisUmItem, "update MOV set CANCELA = 'CANCELADO' where NUMERO = 1003",
                       true,
                       {kRecusa + kTomadoPeloVexa},
                       "20.0000", kItensAntes},
        CasoVendaMudou{"ADavClosedAtTheCashIsRefused", false, kMaisUmItem, "update MOV set CONFCAIXA = 'SIM' where NUMERO = 1003", true,
                       {kRecusa + kTomadoPeloVexa},
                       "20.0000", kItensAntes},
        CasoVendaMudou{"ADavWithInstallmentsIsRefused", false, kMaisUmItem,
                       "insert into PARCELAS (NREG, NDAV, DATA, VALOR) values (9001, 1003, '2024-03-02', 20)", true,
                       {kRecusa + kTomadoPeloVexa},
                       "20.0000", kItensAntes},
        CasoVendaMudou{"AnotherCustomerIsBroughtIntoTheDav", false, kOutroCliente, nullptr, true, {"message: Concluído"}, "20.0000",
                       kItensAntes, 0},
        CasoVendaMudou{"AnotherCustomerAndAnItemAddedAreBroughtIntoTheDav", false,
                       "update tec_sales set customer_id = 9 where id = 14;"
                       "insert into tec_sale_items (sale_id, product_id, quantity, unit_price, subtotal) values (14, 6, 10, 2.00, 20.00);"
                       "update tec_sales set total = 40.00 where id = 14;",
                       nullptr, true, {"message: Concluído"}, "40.0000",
                       {"2|1.0000|10.0000|10.0000", "587|3.0000|3.3300|10.0000", "588|10.0000|2.0000|20.0000"}, 0},
        CasoVendaMudou{"AnotherCustomerOnADavAlreadyInTheFrontStoreIsRefused", true, kOutroCliente, nullptr, true,
                       {kRecusaCliente + QStringLiteral("O DAV já está na frente de loja e não foi alterado: confira a venda e o DAV.")},
                       "20.0000", kItensAntes},
        CasoVendaMudou{"AnotherCustomerOnADavCancelledInVexaIsRefused", false, kOutroCliente,
                       "update MOV set CANCELA = 'CANCELADO' where NUMERO = 1003", true, {kRecusaCliente + kTomadoPeloVexa}, "20.0000",
                       kItensAntes},
        CasoVendaMudou{"AnotherCustomerOnADavClosedAtTheCashIsRefused", false, kOutroCliente,
                       "update MOV set CONFCAIXA = 'SIM' where NUMERO = 1003", true, {kRecusaCliente + kTomadoPeloVexa}, "20.0000",
                       kItensAntes},
        CasoVendaMudou{"AnotherCustomerOnADavWithInstallmentsIsRefused", false, kOutroCliente,
                       "insert into PARCELAS (NREG, NDAV, DATA, VALOR) values (9001, 1003, '2024-03-02', 20)", true,
                       {kRecusaCliente + kTomadoPeloVexa}, "20.0000", kItensAntes},
        CasoVendaMudou{"AnotherCustomerOnADavWithAPaymentLineIsRefused", false, kOutroCliente,
                       "insert into FORPGTO (NREG, DAV, DESCRICAO_CONTROLE, VALOR) values (9001, 1003, 'DINHEIRO', 20)", true,
                       {kRecusaCliente + kTomadoPeloVexa}, "20.0000", kItensAntes},
        CasoVendaMudou{"AnotherCustomerOnADavWithAReceivableIsRefused", false, kOutroCliente,
                       "insert into CONTREC (CONTLANC, CODCLI, NDAV, VALOR) values (9001, 1, 1003, 20)", true,
                       {kRecusaCliente + kTomadoPeloVexa}, "20.0000", kItensAntes},
        // What VEXA booked of the DAV by its number, of the DAV's customer
        // (the audit trail by name, blanks and case aside).
        CasoVendaMudou{"AnItemAddedOnADavWithAReceivableOfItsNumberIsRefused", false, kMaisUmItem, kReceberDoNumero, true,
                       {kRecusa + kTomadoPeloVexa}, "20.0000", kItensAntes},
        CasoVendaMudou{"AnotherCustomerOnADavWithAReceivableOfItsNumberIsRefused", false, kOutroCliente, kReceberDoNumero, true,
                       {kRecusaCliente + kTomadoPeloVexa}, "20.0000", kItensAntes},
        CasoVendaMudou{"AnItemAddedOnADavWithAPaidNoteOfItsNumberIsRefused", false, kMaisUmItem, kPagaDoNumero, true,
                       {kRecusa + kTomadoPeloVexa}, "20.0000", kItensAntes},
        CasoVendaMudou{"AnotherCustomerOnADavWithAPaidNoteOfItsNumberIsRefused", false, kOutroCliente, kPagaDoNumero, true,
                       {kRecusaCliente + kTomadoPeloVexa}, "20.0000", kItensAntes},
        CasoVendaMudou{"AnItemAddedOnADavWithAnAuditEntryOfItsNumberIsRefused", false, kMaisUmItem, kAuditoriaDoNumero, true,
                       {kRecusa + kTomadoPeloVexa}, "20.0000", kItensAntes},
        CasoVendaMudou{"AnotherCustomerOnADavWithAnAuditEntryOfItsNumberIsRefused", false, kOutroCliente, kAuditoriaDoNumero, true,
                       {kRecusaCliente + kTomadoPeloVexa}, "20.0000", kItensAntes},
        // Another customer's invoice 1003, and an audit entry of another
        // origin, are not the DAV's.
        CasoVendaMudou{"AnItemAddedWithRowsOfNumber1003NotTheDavsIsBroughtIntoTheDav", false, kMaisUmItem, kNaoSaoDoDav, true,
                       {"message: Concluído"}, "40.0000",
                       {"2|1.0000|10.0000|10.0000", "587|3.0000|3.3300|10.0000", "588|10.0000|2.0000|20.0000"}},
        CasoVendaMudou{"AnotherCustomerWithRowsOfNumber1003NotTheDavsIsBroughtIntoTheDav", false, kOutroCliente, kNaoSaoDoDav, true,
                       {"message: Concluído"}, "20.0000", kItensAntes, 0},
        CasoVendaMudou{"AnItemAddedOnADavWithAPaymentLineIsRefused", false, kMaisUmItem,
                       "insert into FORPGTO (NREG, DAV, DESCRICAO_CONTROLE, VALOR) values (9001, 1003, 'DINHEIRO', 20)", true,
                       {kRecusa + kTomadoPeloVexa}, "20.0000", kItensAntes},
        // The waiter took every item off: refused as a sale without items is.
        CasoVendaMudou{"EveryItemRemovedIsRefused", false,
                       "delete from tec_sale_items where sale_id = 14; update tec_sales set total = 0 where id = 14;", nullptr, true,
                       {"error: A venda 14 não tem produtos e não foi importada para DAV."}, "20.0000", kItensAntes, 1, 0},
        // Whether the pre-sale went cannot be known: nothing changes.
        CasoVendaMudou{"TheFrontStoreStillOff", false, kMaisUmItem, nullptr, false,
                       {"message: Erro conexão, VERIFIQUE A REDE!\nC:\\VEXAFRENTE\\DADOS\\OUTRO.FDB",
                        "error: A venda 14 continua aberta: o DAV 1003 não chegou à frente de loja."},
                       "20.0000", kItensAntes}),
    [](const auto& info) { return std::string(info.param.nome); });

// Sale 14 became DAV 1003 (Ana, customer 1, 20,00) with the front store
// off; VEXA booked something of number 1003 and then moved the DAV to
// customer 2; the waiter adds an item. A row of the number of the DAV's
// customer as VEXA holds it, or of the sale's, is the DAV's: the sale is
// refused and stays open, the DAV untouched. A third customer's row does
// not count, and the DAV is brought up to date (back on Ana).
struct CasoMudouDeCliente {
    const char* nome;
    const char* linha;  // on VEXA's database
    bool assumido;
};

void PrintTo(const CasoMudouDeCliente& c, std::ostream* os) { *os << c.nome; }

class DavMudouDeCliente : public Restaurante, public ::testing::WithParamInterface<CasoMudouDeCliente> {};

TEST_P(DavMudouDeCliente, RowsOfEitherCustomerKeepTheDav)
{
    const CasoMudouDeCliente& c = GetParam();
    const QString terminal = QStringLiteral("update TERMINAL set ENDERECO = :E where NREG = 1");
    sql(terminal, {{QStringLiteral("E"), QStringLiteral("C:\\VEXAFRENTE\\DADOS\\OUTRO.FDB")}});
    ASSERT_EQ(importa(QStringLiteral("14")).dav, 1003);
    sql(terminal, {{QStringLiteral("E"), QStringLiteral("C:\\VEXAFRENTE\\DADOS\\FRENTE.FDB")}});
    sql(QString::fromUtf8(c.linha));
    sql(QStringLiteral("update MOV set CODC = 2, NOMECLI = 'PADARIA PÃO DOURADO LTDA' where NUMERO = 1003"));
    ASSERT_TRUE(rest->sql(QString::fromUtf8(kMaisUmItem)));
    const QStringList frenteAntes = estadoDoFrente();
    dialogs.shown.clear();

    const ResultadoRest r = importa(QStringLiteral("14"));

    const QString cabecalho = linhas(QStringLiteral("select CODC, VALORVENDA from MOV where NUMERO = 1003")).join(QLatin1Char(' '));
    if (c.assumido) {
        EXPECT_EQ(dialogs.shown,
                  QStringList{QStringLiteral("error: A venda 14 continua aberta: ela é do cliente 1 - ANA BEATRIZ CONCEIÇÃO e soma "
                                             "40,00, e o DAV 1003, que foi gravado antes de ela mudar, é do cliente 2 - PADARIA PÃO "
                                             "DOURADO LTDA e soma 20,00. ")
                              + kTomadoPeloVexa});
        EXPECT_FALSE(r.faturada);
        EXPECT_TRUE(faturadaCom(14).isNull());
        EXPECT_EQ(cabecalho, QStringLiteral("2|20.0000"));
        EXPECT_EQ(linhas(QStringLiteral("select CODP, QTDEMOV, VALORUNIT, VALORTOTAL from MOVPROD where NUMERO = 1003 order by CODP")),
                  kItensAntes);
        EXPECT_EQ(estadoDoFrente(), frenteAntes);
    } else {
        EXPECT_EQ(mostrado(), QStringLiteral("message: Concluído"));
        EXPECT_TRUE(r.faturada);
        EXPECT_EQ(cabecalho, QStringLiteral("1|40.0000"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, DavMudouDeCliente,
    ::testing::Values(
        CasoMudouDeCliente{"AReceivableOfTheSalesCustomer", kReceberDoNumero, true},
        CasoMudouDeCliente{"APaidNoteOfTheSalesCustomer", kPagaDoNumero, true},
        CasoMudouDeCliente{"AnAuditEntryOfTheSalesCustomer", kAuditoriaDoNumero, true},
        CasoMudouDeCliente{"AReceivableOfTheDavsCustomerNow",
                           "insert into CONTREC (CONTLANC, CODCLI, NNOTA, VALOR) values (9001, 2, 1003, 20)", true},
        CasoMudouDeCliente{"AnAuditEntryOfTheDavsCustomerNow",
                           "insert into AUDITO (NREQ, NNOTA, ORIGEM, NOMECLI, VALOR) "
                           "values (9001, 1003, 'CONTAS A RECEBER', 'Padaria Pão Dourado Ltda', 20)",
                           true},
        CasoMudouDeCliente{"AThirdCustomersReceivable", "insert into CONTREC (CONTLANC, CODCLI, NNOTA, VALOR) values (9001, 7, 1003, 20)",
                           false},
        CasoMudouDeCliente{"AThirdCustomersAuditEntry",
                           "insert into AUDITO (NREQ, NNOTA, ORIGEM, NOMECLI, VALOR) values (9001, 1003, 'CONTAS A RECEBER', 'OUTRO CLIENTE', 20)",
                           false}),
    [](const auto& info) { return std::string(info.param.nome); });

// Sale 14 became DAV 1003 in an import that left it open (the front store
// off, or the sale not marked billed after its pre-sale went), and comes in
// again unchanged: its customer is still the DAV's, though a first import
// would not find it again (a name WIN1252 changed, "ANA ?", is nobody's by
// name; a walk-in customer VEXA blocked since). No other customer is made,
// and the sale is billed on the DAV as it is.
struct CasoMesmoCliente {
    const char* nome;
    const char* cliente;       // on the restaurant's database, before the first import
    bool preVendaEnviada;      // otherwise the front store was off
    const char* depoisDoDav;   // on VEXA's database, after the first import
};

void PrintTo(const CasoMesmoCliente& c, std::ostream* os) { *os << c.nome; }

class MesmoCliente : public Restaurante, public ::testing::WithParamInterface<CasoMesmoCliente> {};

TEST_P(MesmoCliente, KeepsTheDavsCustomerAndMakesNoOther)
{
    const CasoMesmoCliente& c = GetParam();
    ASSERT_TRUE(rest->sql(QString::fromUtf8(c.cliente)));
    const QString terminal = QStringLiteral("update TERMINAL set ENDERECO = :E where NREG = 1");
    if (c.preVendaEnviada)
        ASSERT_TRUE(rest->sql(QStringLiteral("CREATE TRIGGER nao_fatura BEFORE UPDATE ON tec_sales FOR EACH ROW "
                                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'venda travada';")));
    else
        sql(terminal, {{QStringLiteral("E"), QStringLiteral("C:\\VEXAFRENTE\\DADOS\\OUTRO.FDB")}});
    ASSERT_EQ(importa(QStringLiteral("14")).dav, 1003) << mostrado().toStdString();
    ASSERT_TRUE(faturadaCom(14).isNull());
    if (c.preVendaEnviada)
        ASSERT_TRUE(rest->sql(QStringLiteral("DROP TRIGGER nao_fatura;")));
    else
        sql(terminal, {{QStringLiteral("E"), QStringLiteral("C:\\VEXAFRENTE\\DADOS\\FRENTE.FDB")}});
    if (c.depoisDoDav)
        sql(QString::fromUtf8(c.depoisDoDav));
    const QStringList clienteDoDav = linhas(QStringLiteral("select CODC, NOMECLI from MOV where NUMERO = 1003"));
    const int clientes = contagem(QStringLiteral("CLIENTES"));
    dialogs.shown.clear();

    const ResultadoRest r = importa(QStringLiteral("14"));

    EXPECT_EQ(mostrado(), QStringLiteral("message: Concluído"));
    EXPECT_EQ(r.dav, 1003);
    EXPECT_TRUE(r.faturada);
    EXPECT_EQ(contagem(QStringLiteral("CLIENTES")), clientes);
    EXPECT_EQ(linhas(QStringLiteral("select CODC, NOMECLI from MOV where NUMERO = 1003")), clienteDoDav);
    EXPECT_EQ(frente(QStringLiteral("select COD_CLI from ORCAMENTO where SEQUENCIA_DAV = 1003")),
              QStringList{clienteDoDav.value(0).section(QLatin1Char('|'), 0, 0)});
}

const char* const kAnaComEmoji = "insert into tec_customers (id, name, email, cf1) values (20, 'Ana \U0001F338', '', '');"
                                 "update tec_sales set customer_id = 20 where id = 14;";
const char* const kBalcao = "update tec_sales set customer_id = 1 where id = 14;";

INSTANTIATE_TEST_SUITE_P(
    Casos, MesmoCliente,
    ::testing::Values(CasoMesmoCliente{"ANameWin1252ChangedTheFrontStoreOff", kAnaComEmoji, false, nullptr},
                      CasoMesmoCliente{"ANameWin1252ChangedThePreSaleSent", kAnaComEmoji, true, nullptr},
                      CasoMesmoCliente{"AWalkInCustomerBlockedSinceThePreSaleSent", kBalcao, true,
                                       "update CLIENTES set BLOQUEAR = 'BLOQUEADO' where CODIGO = (select CODC from MOV where NUMERO = 1003)"}),
    [](const auto& info) { return std::string(info.param.nome); });

// VEXA holds DAV 1003 (a user editing it) while the changed sale comes in
// again: the DAV is not brought up to date under it, nothing of it changes,
// the sale stays open, and the next import, once VEXA lets the DAV go, bills
// it on the DAV brought up to date.
TEST_F(Restaurante, ADavVexaHoldsIsNotRewrittenAndTheSaleStaysOpen)
{
    const QString terminal = QStringLiteral("update TERMINAL set ENDERECO = :E where NREG = 1");
    sql(terminal, {{QStringLiteral("E"), QStringLiteral("C:\\VEXAFRENTE\\DADOS\\OUTRO.FDB")}});
    ASSERT_EQ(importa(QStringLiteral("14")).dav, 1003);
    sql(terminal, {{QStringLiteral("E"), QStringLiteral("C:\\VEXAFRENTE\\DADOS\\FRENTE.FDB")}});
    ASSERT_TRUE(rest->sql(QString::fromUtf8(kMaisUmItem)));
    const QStringList frenteAntes = estadoDoFrente();
    dialogs.shown.clear();

    firebird::Attachment vexa;
    vexa.open(banco);
    auto segura = std::make_optional<firebird::Transaction>(vexa, firebird::kShortWrite);
    segura->exec(QStringLiteral("update MOV set OBS = OBS where NUMERO = 1003"));

    const ResultadoRest r = importa(QStringLiteral("14"));

    EXPECT_FALSE(r.faturada);
    EXPECT_TRUE(faturadaCom(14).isNull());
    // Told once, as in use: the DAV's row is held, not lost on its way to the front store.
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("error: Registro em uso por outro usuário (tabela MOV). Aguarde alguns "
                                                        "instantes e tente novamente.")});
    segura->rollback();
    segura.reset();
    EXPECT_EQ(valor(QStringLiteral("select VALORVENDA from MOV where NUMERO = 1003")).toString(), QStringLiteral("20.0000"));
    EXPECT_EQ(linhas(QStringLiteral("select CODP, QTDEMOV, VALORUNIT, VALORTOTAL from MOVPROD where NUMERO = 1003 order by CODP")),
              kItensAntes);
    EXPECT_EQ(estadoDoFrente(), frenteAntes);

    dialogs.shown.clear();
    const ResultadoRest deNovo = importa(QStringLiteral("14"));

    EXPECT_EQ(mostrado(), QStringLiteral("message: Concluído"));
    EXPECT_TRUE(deNovo.faturada);
    EXPECT_EQ(valor(QStringLiteral("select VALORVENDA from MOV where NUMERO = 1003")).toString(), QStringLiteral("40.0000"));
    EXPECT_EQ(frente(QStringLiteral("select count(*) from ORCAMENTO where SEQUENCIA_DAV = 1003")), QStringList{QStringLiteral("1")});
}

TEST_F(Restaurante, ASaleThatCouldNotBeMarkedIsOnlyMarkedTheNextTime)
{
    rest->sql(QStringLiteral("CREATE TRIGGER nao_fatura BEFORE UPDATE ON tec_sales FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'venda travada';"));

    const ResultadoRest r = importa(QStringLiteral("14"));

    EXPECT_TRUE(r.enviada);
    EXPECT_FALSE(r.faturada);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith(QStringLiteral("error: A venda 14 foi importada no DAV 1003, mas não foi possível marcá-la")))
        << mostrado().toStdString();

    rest->sql(QStringLiteral("DROP TRIGGER nao_fatura;"));
    dialogs.shown.clear();
    const ResultadoRest deNovo = importa(QStringLiteral("14"));

    EXPECT_EQ(mostrado(), QStringLiteral("message: Concluído"));
    EXPECT_EQ(deNovo.dav, 1003);
    EXPECT_EQ(contagem(QStringLiteral("MOV where HISTORICO = 'VENDA RESTAURANTE Nº 14'")), 1);
    EXPECT_EQ(frente(QStringLiteral("select count(*) from ORCAMENTO where SEQUENCIA_DAV = 1003")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(faturadaCom(14), QVariant(14));
}

// Boxes that run a probe while they are up: another station's claim of the
// sale, as ImportaDav and SeguraPedido take it, from an attachment of its
// own that does not wait. What each probe met: "livre", or the error.
class CaixasQueSondam : public ScriptedDialogs {
public:
    CaixasQueSondam(const QString& banco, const QString& venda) : venda_(venda) { estacao_.open(banco); }

    void message(const QString& text) override { sonda(QStringLiteral("message: ") + text); }
    void information(const QString& text) override { sonda(QStringLiteral("information: ") + text); }
    void warning(const QString& text) override { sonda(QStringLiteral("warning: ") + text); }
    void error(const QString& text) override { sonda(QStringLiteral("error: ") + text); }

    QStringList sondagens;

private:
    void sonda(const QString& caixa)
    {
        shown << caixa;
        try {
            firebird::Transaction t(estacao_, firebird::kReadCommittedNoWait);
            SeguraPedido(t, {QStringLiteral("RESTAURANTE"), 0, venda_, HistoricoVendaRest(venda_)}, 0);
            t.rollback();
            sondagens << QStringLiteral("livre");
        } catch (const firebird::Error& e) {
            sondagens << caixa + QStringLiteral(" -> ") + e.message();
        }
    }

    firebird::Attachment estacao_;
    QString venda_;
};

// Every box the import shows, be it the builder's, the barcode check's or
// the pre-sale send's, comes after the transaction that held the sale's
// claim has ended: another station takes the claim at once meanwhile.
struct CasoCaixa {
    const char* nome;
    int venda;
    const char* restaurante;  // on the restaurant's database
    const char* vexa;         // on VEXA's database
    const char* conf;         // the front store's CONF.INI
    const char* caixa;        // how the box that matters begins
};

void PrintTo(const CasoCaixa& c, std::ostream* os) { *os << c.nome; }

class CaixaDaImportacao : public Restaurante, public ::testing::WithParamInterface<CasoCaixa> {};

TEST_P(CaixaDaImportacao, IsShownWithNoClaimHeld)
{
    const CasoCaixa& c = GetParam();
    if (c.restaurante) {
        ASSERT_TRUE(rest->sql(QString::fromUtf8(c.restaurante)));
    }
    if (c.vexa)
        sql(QString::fromUtf8(c.vexa));
    if (c.conf)
        confFrente(c.conf);
    CaixasQueSondam caixas(banco, QString::number(c.venda));

    Import_Pedido_Rest(dm, web, QString::number(c.venda), caixas);

    const QString caixa = QString::fromUtf8(c.caixa);
    EXPECT_TRUE(std::any_of(caixas.shown.begin(), caixas.shown.end(), [&](const QString& s) { return s.startsWith(caixa); }))
        << caixas.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(caixas.sondagens, QStringList(caixas.shown.size(), QStringLiteral("livre")))
        << caixas.sondagens.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CaixaDaImportacao,
    ::testing::Values(
        CasoCaixa{"TheCustomerTheRestaurantDoesNotKnow", 15, "update tec_sales set customer_id = 99 where id = 15", nullptr, nullptr,
                  "message: ERRO. Cliente do Pedido não cadastrado no Site!"},
        CasoCaixa{"ACustomerThatCannotBeCreated", 15, nullptr,
                  "alter table CLIENTES add constraint CK_TESTE_NOME check (NOME <> 'MARCOS PEREIRA')", nullptr,
                  "error: Erro no CADASTRO do Cliente! "},
        CasoCaixa{"AProductThatCannotBeCreated", 14, nullptr, "alter table PRODUTO add constraint CK_TESTE_CODIGO check (CODIGO <> 587)",
                  nullptr, "error: Erro no CADASTRO do PRODUTO! "},
        CasoCaixa{"ABarcodeAnotherProductHolds", 14, nullptr,
                  "insert into BARRA (NREG, GRUPO, CODPRO, CODBARRA) values (9001, 1, 1, '0000000000587')", nullptr,
                  "warning: O código de barras 0000000000587 do produto 587 já pertence ao produto 1"},
        CasoCaixa{"TheFrontStoreUnreachable", 14, nullptr,
                  "update TERMINAL set ENDERECO = 'C:\\VEXAFRENTE\\DADOS\\OUTRO.FDB' where NREG = 1", nullptr,
                  "message: Erro conexão, VERIFIQUE A REDE!"},
        CasoCaixa{"ThePreSaleRefused", 14, nullptr, nullptr, "[ConfiguracaoLocal]\nCaixa=A\n", "error: Erro: "}),
    [](const auto& info) { return std::string(info.param.nome); });

// "Carregar Pedidos" in restaurant mode, as a new user meets it (VEXA starts
// storelink on its receive tab): the "Importar" tab shows the sale and its
// items.
TEST_F(Restaurante, CarregarPedidosShowsTheSaleAndItsItemsOnTheImportTab)
{
    sql(QStringLiteral("update CONFTELA set STATUS = 'SIM' where SIGLA = 'T_HAB_REST_WEB'"));
    TFormPrincipal janela(web, dm, {QStringLiteral("recebe"), QString(), banco}, dialogs);
    janela.show();
    ASSERT_EQ(janela.modo(), QStringLiteral("RESTAURANTE"));
    janela.BTVerificarClick();
    int linha = 0;
    for (int l = 1; l < janela.StringGrid1->rowCount(); ++l)
        if (janela.StringGrid1->item(l, 1) && janela.StringGrid1->item(l, 1)->text() == QStringLiteral("11"))
            linha = l;
    ASSERT_GT(linha, 0);
    janela.StringGrid1->setCurrentCell(linha, 1);
    janela.StringGrid1Click();

    janela.BTCarregarPedidoClick();
    QApplication::processEvents();

    EXPECT_TRUE(dialogs.shown.isEmpty()) << mostrado().toStdString();
    EXPECT_EQ(janela.PageControl1->currentWidget(), janela.TSSelecionarPedido);
    EXPECT_EQ(janela.LabelPedSelec->text(), QStringLiteral("Pedido: 11"));
    for (QTableView* grade : {janela.DBGridPedRest, janela.DBGridItemPedido}) {
        EXPECT_TRUE(janela.TSSelecionarPedido->isAncestorOf(grade)) << grade->objectName().toStdString();
        EXPECT_TRUE(grade->isVisible()) << grade->objectName().toStdString();
        EXPECT_GT(grade->height(), 40) << grade->objectName().toStdString();
    }
    EXPECT_FALSE(janela.DBGridPedido->isVisible());
    // Each row of a grid, its cells as shown, joined by "|".
    const auto linhasDe = [](const QTableView& grade) {
        QStringList r;
        for (int l = 0; l < grade.model()->rowCount(); ++l) {
            QStringList celulas;
            for (int c = 0; c < grade.model()->columnCount(); ++c)
                celulas << grade.model()->index(l, c).data().toString();
            r << celulas.join(QLatin1Char('|'));
        }
        return r;
    };
    EXPECT_EQ(linhasDe(*janela.DBGridPedRest), QStringList{QStringLiteral("11|01/03/2024 12:10:00|1|Consumidor|28,9|paid")});
    EXPECT_EQ(linhasDe(*janela.DBGridItemPedido), (QStringList{QStringLiteral("11|1|ARROZ TIPO 1 5KG|1|18,9|18,9"),
                                                               QStringLiteral("11|2|FEIJAO CARIOCA 1KG|1|10|10")}));
}

TEST(TributacaoDoProdutoNovo, FollowsTheCfopsExactText)
{
    const struct {
        const char* cfop;
        QStringList colunas;  // SITTRIBUTARIA, CST, ALIQ, ALIQ_ECF, CSOSN, SEQUENCIA; empty: all null
    } casos[] = {
        {"5101", {"ICMS", "000", "18", "18", "102", "01"}},
        {"5102", {"ICMS", "000", "18", "18", "102", "01"}},
        {"5401", {"SUBTRIBUTARIA", "060", "0", "0", "500", ""}},
        {"5403", {"SUBTRIBUTARIA", "060", "0", "0", "500", ""}},
        {"5405", {"SUBTRIBUTARIA", "060", "0", "0", "500", ""}},
        {"5949", {}},
        {"6102", {}},
        {"5102 ", {}},
        {"", {}},
    };
    for (const auto& c : casos) {
        const Tributacao t = TributacaoPorCfop(QString::fromLatin1(c.cfop));
        const QVariant valores[] = {t.sitTributaria, t.cst, t.aliq, t.aliqEcf, t.csosn, t.sequencia};
        for (int i = 0; i < 6; ++i) {
            if (c.colunas.isEmpty()) {
                EXPECT_TRUE(valores[i].isNull()) << c.cfop << " column " << i;
            } else {
                EXPECT_FALSE(valores[i].isNull()) << c.cfop << " column " << i;
                EXPECT_EQ(valores[i].toString(), c.colunas[i]) << c.cfop << " column " << i;
            }
        }
    }
}

// The barcode of a product: written once, never for a product that has one,
// never a code that another product holds.
TEST_F(Restaurante, CadastroCodBarraWritesAFreeCodeOnlyForAProductWithoutOne)
{
    const int nreg = valor(QStringLiteral("select max(NREG) from BARRA")).toInt() + 1;
    const int barras = contagem(QStringLiteral("BARRA"));

    CadastroCodBarra(dm, 1, QStringLiteral("0000000000001"), dialogs);  // product 1 has barcodes
    CadastroCodBarra(dm, 6, QStringLiteral("7891000100011"), dialogs);  // product 1's code
    CadastroCodBarra(dm, 6, QStringLiteral("0000000000006"), dialogs);

    EXPECT_EQ(mostrado(), QStringLiteral("warning: O código de barras 7891000100011 do produto 6 já pertence ao produto 1 e não foi "
                                         "gravado de novo."));
    EXPECT_EQ(contagem(QStringLiteral("BARRA")), barras + 1);
    EXPECT_EQ(linhas(QStringLiteral("select NREG, GRUPO, CODBARRA from BARRA where CODPRO = 6")),
              QStringList{QStringLiteral("%1|1|0000000000006").arg(nreg)});
}

}  // namespace



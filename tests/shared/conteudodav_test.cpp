#include "conteudodav.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <optional>

using namespace platform;

namespace {

QVariantMap linha(std::initializer_list<std::pair<const char*, QVariant>> colunas)
{
    QVariantMap m;
    for (const auto& [coluna, valor] : colunas)
        m.insert(QString::fromLatin1(coluna), valor);
    return m;
}

// DAV 7001 of customer 40 as an import wrote it: 1 x product 1 at 18,90 and
// 2 x product 7 at 2,50 less 0,50, 23,90 to pay after 5,00 off.
// Against it, the rows an import would write for the order now.
struct CasoConteudo {
    const char* nome;
    const char* ajusteDoDav;  // SQL run on the DAV first; empty: none
    QVariantMap cabecalho;
    QList<QVariantMap> itens;
    bool confere;
};

void PrintTo(const CasoConteudo& c, std::ostream* os) { *os << c.nome; }

const QVariantMap cabecalho = linha({{"CODC", 40}, {"NOMECLI", "ANA"}, {"VALORVENDA", "28.9000"}, {"VR_DAV_LIQ", "23.9000"}});
const QVariantMap cafe = linha({{"CODP", "1"}, {"QTDEMOV", "1.0000"}, {"VALORUNIT", "18.9000"}, {"DESCMAX", "0"}});
const QVariantMap cha = linha({{"CODP", 7}, {"QTDEMOV", "2"}, {"VALORUNIT", "2.50"}, {"VAL_DESC", "0.5"}});

QVariantMap com(QVariantMap m, const char* coluna, const QVariant& valor)
{
    m.insert(QString::fromLatin1(coluna), valor);
    return m;
}

class ConteudoDavTest : public ::testing::TestWithParam<CasoConteudo> {
protected:
    void SetUp() override
    {
        db.open(inst.makeDatabase(QStringLiteral("vexa"), inst.dir() + QStringLiteral("/VEXA.FDB")));
        t.emplace(db, firebird::kShortWrite);
        t->exec(QStringLiteral("insert into MOV (NUMERO, STATUS, CODC, NOMECLI, VALORVENDA, DESCONTO, ACRECDESCONT, VR_DAV_LIQ) "
                               "values (7001, 'ABERTO', 40, 'ANA', 28.90, 5, 'D', 23.90)"));
        t->exec(QStringLiteral("insert into MOVPROD (CODLANC, NUMERO, CODP, QTDEMOV, VALORUNIT, VALORTOTAL, DESCMAX, PER_DESC, VAL_DESC) "
                               "values (90001, 7001, 1, 1, 18.90, 18.90, 0, 0, 0)"));
        t->exec(QStringLiteral("insert into MOVPROD (CODLANC, NUMERO, CODP, QTDEMOV, VALORUNIT, VALORTOTAL, VAL_DESC) "
                               "values (90002, 7001, 7, 2, 2.50, 5.00, 0.50)"));
    }

    TestInstallation inst;
    firebird::Attachment db;
    std::optional<firebird::Transaction> t;
};

TEST_P(ConteudoDavTest, TheOrderIsWhatItsDavHoldsOnlyWhenCustomerItemsAndTotalAgree)
{
    const CasoConteudo& c = GetParam();
    if (*c.ajusteDoDav)
        t->exec(QString::fromUtf8(c.ajusteDoDav));
    const shared::ConteudoDav doDav = shared::ConteudoDoDav(*t, 7001);
    const shared::ConteudoDav doPedido = shared::ConteudoDasLinhas(c.cabecalho, c.itens);
    EXPECT_EQ(doDav.confereCom(doPedido), c.confere) << doDav.itens.join(' ').toStdString() << " / "
                                                     << doPedido.itens.join(' ').toStdString();
    EXPECT_EQ(doDav.nomeCliente, "ANA");
}

INSTANTIATE_TEST_SUITE_P(
    Pedidos, ConteudoDavTest,
    ::testing::Values(
        CasoConteudo{"oMesmo", "", cabecalho, {cafe, cha}, true},
        CasoConteudo{"itensEmOutraOrdem", "", cabecalho, {cha, cafe}, true},
        CasoConteudo{"codigoComZeros", "", cabecalho, {com(cafe, "CODP", "001"), cha}, true},
        CasoConteudo{"totalSoEmValorVendaNumDavAntigo", "update MOV set VR_DAV_LIQ = null, VALORVENDA = 23.90 where NUMERO = 7001",
                     com(cabecalho, "VALORVENDA", QVariant()), {cafe, cha}, true},
        CasoConteudo{"outroCliente", "", com(cabecalho, "CODC", 41), {cafe, cha}, false},
        CasoConteudo{"outroTotal", "", com(cabecalho, "VR_DAV_LIQ", "24.9000"), {cafe, cha}, false},
        CasoConteudo{"outroProduto", "", cabecalho, {com(cafe, "CODP", 4), cha}, false},
        CasoConteudo{"outraQuantidade", "", cabecalho, {com(cafe, "QTDEMOV", "2"), cha}, false},
        CasoConteudo{"outroPreco", "", cabecalho, {com(cafe, "VALORUNIT", "9.45"), cha}, false},
        CasoConteudo{"outroDesconto", "", cabecalho, {cafe, com(cha, "VAL_DESC", "0.40")}, false},
        CasoConteudo{"descontoEmOutraColuna", "", cabecalho, {com(cafe, "DESCMAX", "5"), cha}, false},
        CasoConteudo{"itemAMais", "", cabecalho, {cafe, cha, com(cafe, "CODP", 9)}, false},
        CasoConteudo{"itemAMenos", "", cabecalho, {cafe}, false},
        CasoConteudo{"davSemItens", "delete from MOVPROD where NUMERO = 7001", cabecalho, {}, true}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(ConteudoDav, OfADavThatIsNotThereIsEmpty)
{
    TestInstallation inst;
    firebird::Attachment db;
    db.open(inst.makeDatabase(QStringLiteral("vexa"), inst.dir() + QStringLiteral("/VEXA.FDB")));
    firebird::Transaction t(db, firebird::kShortWrite);
    const shared::ConteudoDav c = shared::ConteudoDoDav(t, 987654);
    EXPECT_EQ(c.cliente, 0);
    EXPECT_TRUE(c.itens.isEmpty());
    EXPECT_FALSE(c.confereCom(shared::ConteudoDasLinhas(cabecalho, {cafe})));
}

}  // namespace

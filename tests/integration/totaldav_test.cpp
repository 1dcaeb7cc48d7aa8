// quoteprint's TDM.h and salesdesk's are named by their folders; storelink's
// files have names of their own.
#include "impressaodav.h"
#include "pedidofv.h"

#include "exportaecf.h"
#include "frentebase.h"
#include "salesdesktest.h"
#include "storelink/pedidosweb.h"
#include "storelink/restaurante.h"
#include "TDM3.h"
#include "TDMWeb.h"
#include "currency.h"

#include <QLocale>

#include <cstdio>

#include <functional>
#include <memory>
#include <optional>

using namespace platform;
using shared::Currency;

namespace {

// One VEXA database that all three writers of DAVs import into, as a shop
// runs them: storelink's web orders (store 1 on the test shop) and
// restaurant sales (store 1 then on the test restaurant, the front store where
// VEXA's first terminal names it), and salesdesk's sales-force orders (the
// HTTPS fake of the service). quoteprint then prints each DAV and hands it to
// a cash terminal.
class TotalDaDav : public FrenteBase {
protected:
    void SetUp() override
    {
        if (!TestMySqlDatabase::disponivel())
            GTEST_SKIP() << TestMySqlDatabase::semServidor();
        FrenteBase::SetUp();
        loja.emplace(QStringLiteral("loja"));
        restaurante.emplace(QStringLiteral("restaurante"));
        // the web orders' and restaurant sales' DAVs carry salesperson 0,
        // which quoteprint prints by name
        sql(QStringLiteral("insert into FUNCION (CODIGO, NOME) values (0, 'LOJA VIRTUAL')"));
        inst.setConf(QStringLiteral("DADOS"), QStringLiteral("Caminho_Dados"), QStringLiteral("C:\\VEXA\\DADOS\\VEXA.FDB"));

        ApontaSalesdeskParaFake(inst, fake, QStringLiteral("token-totaldav"));
        sessao.aoMostrar = [this](const QString& linha) { tela << linha; };
        salesdesk = std::make_unique<salesdesk::TDM>(sessao, &progresso);
        ASSERT_EQ(salesdesk->DataModuleCreate(banco), "");
        clienteFV = std::make_unique<salesdesk::ClienteFV>(sessao, salesdesk::ConfigFV::lerSettings());
        EmpresaDaLojaNoServico(*salesdesk, sessao);
    }

    QString pedidoWeb(const QString& pedido)
    {
        apontaLojaParaMySql(1, *loja);
        storelink::TDMLocal dm;
        storelink::TDMWeb web;
        dm.conecta(banco);
        const storelink::ResultadoImportacao r =
            storelink::Import_Pedido(dm, web, olho.lojas(1).at(0), pedido, storelink::StatusPedido::AguardandoPagamento, caixas);
        return r.davs.size() == 1 ? QString::number(r.davs.front()) : QString();
    }

    // A copy of web order 107 (one item, 10.00, no coupon) as order 140,
    // with 8.00 of shipping in its total, 18.00.
    QString pedidoWebComFrete()
    {
        if (!loja->sql(QStringLiteral("create temporary table modelo as select * from `order` where order_id = 107;"
                                      "update modelo set order_id = 140, total = 18; insert into `order` select * from modelo;"
                                      "insert into order_product (order_id, product_id, name, model, quantity, price, total) "
                                      "select 140, product_id, name, model, quantity, price, total from order_product where order_id = 107;"
                                      "insert into order_total (order_id, code, title, value, sort_order) values (140, 'shipping', 'Frete', 8, 2);")))
            return {};
        return pedidoWeb(QStringLiteral("140"));
    }

    QString vendaRestaurante(const QString& venda)
    {
        apontaLojaParaMySql(1, *restaurante);
        storelink::TDMLocal dm;
        storelink::TDMWeb web;
        dm.conecta(banco);
        const storelink::ResultadoRest r = storelink::Import_Pedido_Rest(dm, web, venda, caixas);
        EXPECT_TRUE(r.enviada) << caixas.shown.join('\n').toStdString();
        return r.dav ? QString::number(r.dav) : QString();
    }

    QString pedidoFV(const PedidoFake& pedido)
    {
        return ImportaPedidoFV({sessao, *salesdesk, *clienteFV, caixas}, servico, pedido);
    }

    // Moves VEXA's first terminal, where quoteprint's "Enviar ECF" hands a
    // DAV over, from the front store the restaurant sales went to onto a
    // pre-sale terminal of its own (DAV_AUXIL is off: a pre-sale takes its
    // DAV's number).
    void terminalDePreVenda()
    {
        const QString arquivo =
            inst.makeDatabase(QStringLiteral("terminal-prevenda"), inst.root() + QStringLiteral("/c/PDV/DADOS/PREVENDA.FDB"));
        sql(QStringLiteral("update TERMINAL set ENDERECO = 'C:\\PDV\\DADOS\\PREVENDA.FDB' where NREG = 1"));
        terminal.open(arquivo);
    }

    // "Enviar ECF" of the DAV, as quoteprint does it.
    void exporta(const QString& dav)
    {
        ScriptedDialogs caixasEcf;
        quoteprint::TDM impressao(caixasEcf);
        ASSERT_EQ(impressao.create({}, QStringLiteral("/nonexistent/quoteprint")), quoteprint::TDM::Start::Ready);
        quoteprint::TDM3 dm3;
        EXPECT_EQ(quoteprint::enviarEcf(impressao, dm3, dav, caixasEcf, [](const QString&) {}), quoteprint::EnvioEcf::Sent)
            << caixasEcf.shown.join('\n').toStdString();
    }

    // What the terminal holds of the pre-sale: VALOR_TOTAL, TOT_PROD and
    // DESCONTO or ACRESCIMO, and what its items come to once each item's
    // share of the discount is off (or of the addition on).
    QStringList preVenda(const QString& dav)
    {
        const firebird::Params numero{{QStringLiteral("N"), dav.toInt()}};
        firebird::Transaction t(terminal, firebird::kReadOnly);
        firebird::Statement cabecalho =
            t.exec(QStringLiteral("select VALOR_TOTAL, TOT_PROD, coalesce(DESCONTO, ACRESCIMO) from PEDVENDA where NPED = :N"), numero);
        if (!cabecalho.next())
            return {};
        QStringList valores{emReais(cabecalho.value(0)), emReais(cabecalho.value(1)), emReais(cabecalho.value(2))};
        firebird::Statement itens = t.exec(
            QStringLiteral("select sum(VLTOT_PED_ITEM - coalesce(RATEIO_DESC, 0) + coalesce(RATEIO_ACRESC, 0)) from PEDVENDA_PROD "
                          "where NPED = :N"), numero);
        itens.next();
        return valores << emReais(itens.value(0));
    }

    static QString emReais(const QVariant& valor)
    {
        return Currency::fromVariant(valor).toString(QLocale(QLocale::Portuguese, QLocale::Brazil), 2,
                                                     Currency::Rounding::HalfAwayFromZero);
    }

    std::optional<TestMySqlDatabase> loja;
    std::optional<TestMySqlDatabase> restaurante;
    ScriptedDialogs caixas;

    HttpsFake fake;
    PedidosFake servico{fake};
    salesdesk::Sessao sessao;
    QStringList tela;
    RecordingProgress progresso;
    std::unique_ptr<salesdesk::TDM> salesdesk;
    std::unique_ptr<salesdesk::ClienteFV> clienteFV;

    firebird::Attachment terminal;
};

// What an order prints as: "Tot. Produto", "Desc/Ac." with its kind and
// "Total da DAV".
struct Totais {
    const char* produtos;
    const char* desconto;
    const char* total;
    const char* tipo = "D";
};

// Each order, with and without a discount, is printed and exported with its
// own total as the amount owed, the products' total above it and the
// discount between: on the DAV's page, on its summary and at the terminal,
// whose items, each less its share of the discount, come to that total too.
TEST_F(TotalDaDav, EachOrderPrintsAndGoesToTheTerminalWithItsOwnTotalAsTheAmountOwed)
{
    PedidoFake semDesconto = PedidosFake::exemplos().at(0);  // 501: 56.26
    PedidoFake comDesconto = PedidosFake::exemplos().at(1);  // 502: 4 x 27.90 less 5.00, 106.60 to pay
    const struct {
        const char* pedido;
        std::function<QString()> importa;
        Totais totais;
    } casos[] = {
        {"web order 104, coupon Natal -15.00, total 91.00", [&] { return pedidoWeb(QStringLiteral("104")); }, {"106,00", "15,00", "91,00"}},
        {"web order 101, no coupon, total 57.80", [&] { return pedidoWeb(QStringLiteral("101")); }, {"57,80", "0,00", "57,80"}},
        {"sales-force order 502, discount 5.00, total_pedido 106.60", [&] { return pedidoFV(comDesconto); },
         {"111,60", "5,00", "106,60"}},
        {"sales-force order 501, no discount, total_pedido 56.26", [&] { return pedidoFV(semDesconto); },
         {"56,26", "0,00", "56,26"}},
        {"web order 140, shipping 8.00, no coupon, total 18.00", [&] { return pedidoWebComFrete(); }, {"10,00", "8,00", "18,00", "A"}},
        {"restaurant sale 11, total 28.90", [&] { return vendaRestaurante(QStringLiteral("11")); }, {"28,90", "0,00", "28,90"}},
    };
    QStringList davs;
    for (const auto& caso : casos) {
        davs << caso.importa();
        ASSERT_FALSE(davs.last().isEmpty()) << caso.pedido << "\n"
                                            << caixas.shown.join('\n').toStdString() << tela.join('\n').toStdString();
    }
    terminalDePreVenda();

    for (qsizetype i = 0; i < davs.size(); ++i) {
        const Totais& t = casos[i].totais;
        SCOPED_TRACE(std::string(casos[i].pedido) + ", DAV " + davs[i].toStdString());
        sql(QStringLiteral("update CONFTELA set STATUS = 'NAO' where SIGLA = 'QUOTEPRINT_RESUMHF'"));
        const QList<report::RecordingOutput::Sent> pagina = ImprimeDav(davs[i]);
        ASSERT_EQ(pagina.size(), 1);
        const QStringList textos = pagina.first().document.textStrings();
        for (const QString& texto : {QStringLiteral("Tot. Produto: ") + t.produtos, QStringLiteral("Desc/Ac.: ") + t.desconto + ' ' + t.tipo,
                                     QStringLiteral("Total da DAV: ") + t.total})
            EXPECT_TRUE(textos.contains(texto)) << texto.toStdString() << "\n" << textos.join('\n').toStdString();

        sql(QStringLiteral("update CONFTELA set STATUS = 'SIM' where SIGLA = 'QUOTEPRINT_RESUMHF'"));
        const QList<report::RecordingOutput::Sent> resumo = ImprimeDav(davs[i]);
        ASSERT_EQ(resumo.size(), 1);
        const QStringList textosResumo = resumo.first().document.textStrings();
        for (const QString& texto : {QStringLiteral("SUB. TOTAL: ") + t.produtos, QStringLiteral("DESC.: ") + t.desconto,
                                     QStringLiteral("TOTAL: ") + t.total})
            EXPECT_TRUE(textosResumo.contains(texto)) << texto.toStdString() << "\n" << textosResumo.join('\n').toStdString();

        exporta(davs[i]);
        const QStringList terminalTem = preVenda(davs[i]);
        EXPECT_EQ(terminalTem, QStringList({t.total, t.produtos, t.desconto, t.total}));
        std::printf("%s -> DAV %s; at the terminal VALOR_TOTAL, TOT_PROD, DESCONTO (ACRESCIMO), items with their shares: %s\n",
                    casos[i].pedido, qPrintable(davs[i]), qPrintable(terminalTem.join(QStringLiteral(" | "))));
    }
}

}  // namespace

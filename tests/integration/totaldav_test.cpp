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
                                      "drop temporary table modelo;"
                                      "insert into order_product (order_id, product_id, name, model, quantity, price, total) "
                                      "select 140, product_id, name, model, quantity, price, total from order_product where order_id = 107;"
                                      "insert into order_total (order_id, code, title, value, sort_order) values (140, 'shipping', 'Frete', 8, 2);")))
            return {};
        return pedidoWeb(QStringLiteral("140"));
    }

    // Web order `pedido`, a copy of 107's customer and payment, with one
    // unit of each price (products 1, 2, 3 ...) and the total the shop
    // worked out with its coupon and shipping.
    QString pedidoWebNovo(int pedido, const QStringList& precos, const QString& total)
    {
        QString sql = QStringLiteral("create temporary table modelo as select * from `order` where order_id = 107;"
                                     "update modelo set order_id = %1, total = %2; insert into `order` select * from modelo;"
                                     "drop temporary table modelo;")
                          .arg(pedido)
                          .arg(total);
        for (qsizetype i = 0; i < precos.size(); ++i)
            sql += QStringLiteral("insert into order_product (order_id, product_id, name, model, quantity, price, total) "
                                  "values (%1, %2, 'PRODUTO %2', '%2', 1, %3, %3);")
                       .arg(pedido)
                       .arg(i + 1)
                       .arg(precos[i]);
        if (!loja->sql(sql))
            return {};
        return pedidoWeb(QString::number(pedido));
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

    // What the terminal holds of the pre-sale: VALOR_TOTAL, TOT_PROD,
    // DESCONTO or ACRESCIMO, the items' shares of it added up, and each item
    // once its share is off (or on), to the cent as the terminal keeps it.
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
            QStringLiteral("select VLTOT_PED_ITEM, coalesce(RATEIO_DESC, 0), coalesce(RATEIO_ACRESC, 0) from PEDVENDA_PROD "
                           "where NPED = :N order by NITEM"),
            numero);
        Currency rateios;
        QStringList comRateio;
        while (itens.next()) {
            const Currency rateio = Currency::fromVariant(itens.value(1)) + Currency::fromVariant(itens.value(2));
            rateios = rateios + rateio;
            comRateio << emReais((Currency::fromVariant(itens.value(0)) - Currency::fromVariant(itens.value(1))
                                  + Currency::fromVariant(itens.value(2)))
                                     .rounded(2, Currency::Rounding::HalfAwayFromZero)
                                     .toString());
        }
        // the shares exactly, at four places
        valores << rateios.toString();
        return valores << comRateio;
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
// "Total da DAV"; and the items the terminal gets, each after its share of
// the discount or addition, to the cent.
struct Totais {
    const char* produtos;
    const char* desconto;
    const char* total;
    const char* tipo;
    QStringList itens;
    QStringList descontosDosItens = {};  // each item's "Desc.%" as the page and the summary print it
};

// Each order, with and without a discount or an addition, is printed and
// exported with its own total as the amount owed, the products' total above
// it and the discount between: on the DAV's page, on its summary and at the
// terminal, whose items, each after its share of the discount and to the
// cent, come to that total too, the shares to the discount exactly.
TEST_F(TotalDaDav, EachOrderPrintsAndGoesToTheTerminalWithItsOwnTotalAsTheAmountOwed)
{
    PedidoFake semDesconto = PedidosFake::exemplos().at(0);  // 501: 56.26
    PedidoFake comDesconto = PedidosFake::exemplos().at(1);  // 502: 4 x 27.90 less 5.00 on the item, 106.60 to pay
    // 601 with its items' own discounts, 602 with one order-wide discount,
    // 603 with an item's discount that its total_desconto leaves out
    const PedidoFake descontosNosItens = PedidosFake::daAna(601, "1.33", "49.83",
                                                  {{"1", "CAFÉ TORRADO E MOÍDO 500G", "3", "9.99", "1.00", "28.97"},
                                                   {"2", "AÇÚCAR CRISTAL 1KG", "1", "8.70", "0.33", "8.37"},
                                                   {"3", "ARROZ TIPO 1 5KG", "1", "12.49", "0.00", "12.49"}});
    const PedidoFake descontoDoPedido = PedidosFake::daAna(602, "1.00", "29.00",
                                                 {{"1", "CAFÉ TORRADO E MOÍDO 500G", "1", "10.00", "0", "10.00"},
                                                  {"2", "AÇÚCAR CRISTAL 1KG", "1", "10.00", "0", "10.00"},
                                                  {"3", "ARROZ TIPO 1 5KG", "1", "10.00", "0", "10.00"}});
    const PedidoFake descontoForaDoTotal =
        PedidosFake::daAna(603, "0.00", "9.50", {{"4", "FEIJÃO CARIOCA 1KG", "1", "10.00", "0.50", "9.50"}});
    const struct {
        const char* pedido;
        std::function<QString()> importa;
        Totais totais;
    } casos[] = {
        {"web order 104, coupon Natal -15.00, total 91.00", [&] { return pedidoWeb(QStringLiteral("104")); },
         {"106,00", "15,00", "91,00", "D", {"32,45", "25,75", "32,80"}}},
        {"web order 145, three items of 10.00, coupon 10.00, total 20.00",
         [&] { return pedidoWebNovo(145, {"10", "10", "10"}, "20"); }, {"30,00", "10,00", "20,00", "D", {"6,66", "6,67", "6,67"}}},
        {"sales-force order 602, three items of 10.00, order discount 1.00, total 29.00", [&] { return pedidoFV(descontoDoPedido); },
         {"30,00", "1,00", "29,00", "D", {"9,66", "9,67", "9,67"}}},
        {"web order 141, 29.88 + 36.22 + 33.80, coupon 20.00, total 79.90",
         [&] { return pedidoWebNovo(141, {"29.88", "36.22", "33.80"}, "79.90"); },
         {"99,90", "20,00", "79,90", "D", {"23,90", "28,97", "27,03"}}},
        {"web order 142, shipping 12.50 above a coupon of 5.00, total 52.40",
         [&] { return pedidoWebNovo(142, {"24.95", "19.95"}, "52.40"); }, {"44,90", "7,50", "52,40", "A", {"29,12", "23,28"}}},
        {"sales-force order 601, items' own discounts 1.00 / 0.33 / 0.00, total 49.83", [&] { return pedidoFV(descontosNosItens); },
         {"49,83", "0,00", "49,83", "D", {"28,97", "8,37", "12,49"}, {"3,34", "3,79", "0,00"}}},
        {"sales-force order 603, 10.00 less 0.50 on the item, total_desconto 0.00, total 9.50",
         [&] { return pedidoFV(descontoForaDoTotal); }, {"9,50", "0,00", "9,50", "D", {"9,50"}, {"5,00"}}},
        {"web order 146, a coupon of 100%, total 0.00", [&] { return pedidoWebNovo(146, {"4", "6"}, "0"); },
         {"10,00", "10,00", "0,00", "D", {"0,00", "0,00"}}},
        {"web order 101, no coupon, total 57.80", [&] { return pedidoWeb(QStringLiteral("101")); },
         {"57,80", "0,00", "57,80", "D", {"37,80", "20,00"}}},
        {"sales-force order 502, 5.00 off its item, total_pedido 106.60", [&] { return pedidoFV(comDesconto); },
         {"106,60", "0,00", "106,60", "D", {"106,60"}, {"4,48"}}},
        {"sales-force order 501, no discount, total_pedido 56.26", [&] { return pedidoFV(semDesconto); },
         {"56,26", "0,00", "56,26", "D", {"37,80", "16,47", "1,99"}}},
        {"web order 140, shipping 8.00, no coupon, total 18.00", [&] { return pedidoWebComFrete(); },
         {"10,00", "8,00", "18,00", "A", {"18,00"}}},
        {"restaurant sale 11, total 28.90", [&] { return vendaRestaurante(QStringLiteral("11")); },
         {"28,90", "0,00", "28,90", "D", {"18,90", "10,00"}}},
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
        for (const QString& texto : QStringList{QStringLiteral("Tot. Produto: ") + t.produtos,
                                                QStringLiteral("Desc/Ac.: ") + t.desconto + ' ' + t.tipo,
                                                QStringLiteral("Total da DAV: ") + t.total}
                                        + t.descontosDosItens)
            EXPECT_TRUE(textos.contains(texto)) << texto.toStdString() << "\n" << textos.join('\n').toStdString();

        sql(QStringLiteral("update CONFTELA set STATUS = 'SIM' where SIGLA = 'QUOTEPRINT_RESUMHF'"));
        const QList<report::RecordingOutput::Sent> resumo = ImprimeDav(davs[i]);
        ASSERT_EQ(resumo.size(), 1);
        const QStringList textosResumo = resumo.first().document.textStrings();
        const QString ajuste = QString::fromLatin1(t.tipo) == QLatin1String("A") ? QStringLiteral("ACRÉSC.: ") : QStringLiteral("DESC.: ");
        for (const QString& texto : QStringList{QStringLiteral("SUB. TOTAL: ") + t.produtos, ajuste + t.desconto,
                                                QStringLiteral("TOTAL: ") + t.total}
                                        + t.descontosDosItens)
            EXPECT_TRUE(textosResumo.contains(texto)) << texto.toStdString() << "\n" << textosResumo.join('\n').toStdString();

        exporta(davs[i]);
        const QStringList terminalTem = preVenda(davs[i]);
        const QString ajusteExato = Currency::fromText(QString::fromLatin1(t.desconto), QLocale(QLocale::Portuguese, QLocale::Brazil)).toString();
        EXPECT_EQ(terminalTem, QStringList({t.total, t.produtos, t.desconto, ajusteExato}) + t.itens);
        // the items, each to the cent, come to the pre-sale's total
        Currency soma;
        for (const QString& item : terminalTem.mid(4))
            soma = soma + Currency::fromText(item, QLocale(QLocale::Portuguese, QLocale::Brazil));
        EXPECT_EQ(emReais(soma.toString()), terminalTem.value(0));
        std::printf("%s -> DAV %s; at the terminal VALOR_TOTAL, TOT_PROD, DESCONTO (ACRESCIMO), shares, items after their shares: %s\n",
                    casos[i].pedido, qPrintable(davs[i]), qPrintable(terminalTem.join(QStringLiteral(" | "))));
    }
}

}  // namespace

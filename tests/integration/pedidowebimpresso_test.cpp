// quoteprint's TDM.h is named by its folder; storelink's files have names
// of their own.
#include "impressaodav.h"

#include "storelink/pedidosweb.h"
#include "vexabase.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// A web order that storelink imports into VEXA's database, printed by
// quoteprint from the DAV number, as the shop does it.
class PedidoWebImpressoTest : public LojaMySqlBase {
protected:
    void SetUp() override
    {
        LojaMySqlBase::SetUp();
        if (IsSkipped())
            return;
        // quoteprint prints a DAV with its salesperson: the web orders' DAVs
        // carry salesperson 0, which the shop's staff table must hold.
        sql(QStringLiteral("insert into FUNCION (CODIGO, NOME) values (0, 'LOJA VIRTUAL')"));
        inst.setConf(QStringLiteral("DADOS"), QStringLiteral("Caminho_Dados"), QStringLiteral("C:\\VEXA\\DADOS\\VEXA.FDB"));
    }
};

TEST_F(PedidoWebImpressoTest, TheImportedOrderPrintsAsItsDavWithCustomerItemsAndTotal)
{
    storelink::TDMLocal dm;
    storelink::TDMWeb web;
    platform::ScriptedDialogs caixas;
    dm.conecta(banco);
    const storelink::ResultadoImportacao r = storelink::Import_Pedido(dm, web, olho.lojas(1).at(0), QStringLiteral("104"),
                                                                      storelink::StatusPedido::AguardandoPagamento, caixas);
    ASSERT_EQ(r.importados, 1) << caixas.shown.join('\n').toStdString();
    dm.desconecta();
    const QString dav = QString::number(r.davs.at(0));

    const QString texto = ImprimeDavEmPdf(inst.dir(), dav);
    ASSERT_FALSE(texto.isEmpty());
    EXPECT_TRUE(texto.contains(QStringLiteral("DAV Nº ") + dav)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("MARIANA ALVES DE OLIVEIRA"))) << texto.toStdString();
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    // Each item on one line: its description, then its total at the end.
    const struct {
        const char* descricao;
        double total;
    } itens[] = {{"ARROZ TIPO 1 5KG", 37.8}, {"FEIJAO CARIOCA 1KG", 30.0}, {"CAFE TORRADO E MOIDO", 38.2}};
    for (const auto& item : itens) {
        const QString total = brasil.toString(item.total, 'f', 2);
        const QRegularExpression linha(QRegularExpression::escape(QString::fromLatin1(item.descricao)) + QStringLiteral(".*\\s")
                                           + QRegularExpression::escape(total) + QStringLiteral("\\s*$"),
                                       QRegularExpression::MultilineOption);
        EXPECT_TRUE(linha.match(texto).hasMatch()) << item.descricao << " " << total.toStdString() << "\n" << texto.toStdString();
    }
}

}  // namespace

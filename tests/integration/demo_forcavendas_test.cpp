// Run by tests/scripts/demo_test.sh on a demo installation whose servers run,
// in the environment scripts/demo.sh gives its programs (never on its own):
// salesdesk's window on the demo's database, with the settings the demo
// wrote for its stand-in of the sales-force service, runs "Enviar Servidor",
// "Verificar Pedidos" and "Importar Pedidos" as a user clicks them; each
// order the screen log names as a DAV then prints with quoteprint.
//
// Both programs have a TDM.h: each is named by its folder.
#include "impressaodav.h"
#include "salesdesk/TDM.h"

#include "Agendador.h"
#include "inicio.h"
#include "TFrPrincipal.h"

#include <QPlainTextEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The demo database as VEXA passes it, and where the PDF copies go.
const QString banco = QStringLiteral("127.0.0.1:C:\\VEXA\\DADOS\\VEXA.FDB");

struct Sincronismo {
    int fim = -1;
    QStringList caixas;
    QString tela;  // the on-screen log
};

Sincronismo sincroniza()
{
    Sincronismo s;
    platform::ScriptedDialogs caixas;
    s.fim = salesdesk::executaSalesdesk({QStringLiteral("salesdesk"), banco}, caixas, [&](salesdesk::TFrPrincipal& janela) {
        // The clicks alone, without the unattended ticks.
        janela.agendador()->Timer1.stop();
        janela.agendador()->TimerExecutaIncio.stop();
        janela.Button9Click();
        janela.Button10Click();
        janela.Button11Click();
        s.tela = janela.Memo5->toPlainText();
        return 0;
    });
    s.caixas = caixas.shown;
    return s;
}

TEST(DemoForcaVendas, ExportRunsAndTheOrdersBecomeDavsThatPrint)
{
    const QString pasta = qEnvironmentVariable("VEXA_DEMO_PDF");
    ASSERT_FALSE(pasta.isEmpty()) << "run by tests/scripts/demo_test.sh";
    const Sincronismo s = sincroniza();
    ASSERT_EQ(s.fim, 0);
    EXPECT_TRUE(s.caixas.isEmpty()) << s.caixas.join('\n').toStdString();

    // The export: the company found, the products and their prices sent and
    // taken, to the end of the run (the customers are in step with VEXA's
    // stamps on the demo).
    for (const char* linha : {" produtos", " preços", "Finalizou envio"})
        EXPECT_TRUE(s.tela.contains(QString::fromUtf8(linha))) << linha << "\n" << s.tela.toStdString();
    EXPECT_FALSE(s.tela.contains(QStringLiteral("incompleto"))) << s.tela.toStdString();

    // The stand-in's orders and their customers (VEXA's codes 1, 2 and 3).
    const QMap<QString, QString> clientes{{QStringLiteral("601"), QStringLiteral("ANA BEATRIZ CONCEIÇÃO")},
                                          {QStringLiteral("602"), QStringLiteral("PADARIA PÃO DOURADO LTDA")},
                                          {QStringLiteral("603"), QStringLiteral("CARLOS EDUARDO FONSECA")}};
    QMap<QString, QString> davs;
    static const QRegularExpression linha(QStringLiteral("DAV: (\\d+) Pedido: (\\d+)"));
    for (auto m = linha.globalMatch(s.tela); m.hasNext();) {
        const QRegularExpressionMatch achado = m.next();
        davs[achado.captured(2)] = achado.captured(1);
    }
    ASSERT_EQ(davs.keys(), clientes.keys()) << s.tela.toStdString();
    for (auto [pedido, dav] : davs.asKeyValueRange()) {
        const QString texto = ImprimeDavEmPdf(pasta, dav, banco);
        EXPECT_TRUE(texto.contains(QStringLiteral("DAV Nº ") + dav)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(clientes[pedido])) << pedido.toStdString() << "\n" << texto.toStdString();
    }
    QStringList pares;
    for (auto [pedido, dav] : davs.asKeyValueRange())
        pares << pedido + QStringLiteral(" -> DAV ") + dav;
    std::printf("pedidos importados: %s\n", qPrintable(pares.join(QStringLiteral(", "))));
}

}  // namespace

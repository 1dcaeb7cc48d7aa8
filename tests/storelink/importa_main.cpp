// One station importing web orders or a restaurant sale, for the tests of two
// stations at once: it opens VEXA's database (host:path), waits until the
// start file exists so that both stations start together, imports, and
// prints each DAV it reports and each box it shows, one per line:
//
//   storelink_importa BANCO INICIO pedidos LOJA   every awaiting order of the store
//   storelink_importa BANCO INICIO venda VENDA    one restaurant sale
//
// The test installation's environment (settings, root) comes from the test.
#include "pedidosweb.h"
#include "restaurante.h"
#include "scripteddialogs.h"
#include "TDMLocal.h"
#include "TDMWeb.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <exception>

using namespace storelink;

namespace {

void imprime(const QString& linha)
{
    std::printf("%s\n", linha.toUtf8().constData());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5) {
        imprime(QStringLiteral("uso: storelink_importa BANCO INICIO pedidos|venda LOJA|VENDA"));
        return 2;
    }
    try {
        TDMLocal dm;
        TDMWeb web;
        platform::ScriptedDialogs caixas;
        dm.conecta(args[1]);
        while (!QFileInfo::exists(args[2]))
            QThread::msleep(1);
        if (args[3] == QLatin1String("pedidos")) {
            const Loja loja = dm.lojas(args[4].toInt()).at(0);
            for (int dav : Import_Pedido(dm, web, loja, QStringLiteral("0"), StatusPedido::AguardandoPagamento, caixas).davs)
                imprime(QStringLiteral("DAV %1").arg(dav));
        } else {
            const ResultadoRest r = Import_Pedido_Rest(dm, web, args[4], caixas);
            if (r.dav)
                imprime(QStringLiteral("DAV %1").arg(r.dav));
        }
        for (const QString& caixa : caixas.shown)
            imprime(QStringLiteral("caixa ") + caixa);
    } catch (const std::exception& e) {
        imprime(QStringLiteral("falha ") + QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}

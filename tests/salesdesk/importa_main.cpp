// One salesdesk station importing the sales-force orders, for the tests of
// two stations at once: it opens VEXA's database (host:path), waits until the
// start file exists so that both stations start together, fetches and
// imports the waiting orders of the company, and prints what it says on
// screen ("tela ...") and the count of its import, one per line:
//
//   salesdesk_importa BANCO INICIO EMPRESA
//
// The test installation's environment (settings, root) comes from the test.
#include "clientefv.h"
#include "contextofv.h"
#include "pedidos.h"
#include "scripteddialogs.h"
#include "sessao.h"
#include "TDM.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <exception>

using namespace salesdesk;

namespace {

void imprime(const QString& linha)
{
    std::printf("%s\n", linha.toUtf8().constData());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        imprime(QStringLiteral("uso: salesdesk_importa BANCO INICIO EMPRESA"));
        return 2;
    }
    try {
        Sessao sessao;
        sessao.idEmpresa = args[3];
        sessao.aoMostrar = [](const QString& linha) { imprime(QStringLiteral("tela ") + linha); };
        TDM dm(sessao);
        if (const QString erro = dm.DataModuleCreate(args[1]); !erro.isEmpty()) {
            imprime(QStringLiteral("falha ") + erro);
            return 1;
        }
        ClienteFV cliente(sessao, ConfigFV::lerSettings());
        platform::ScriptedDialogs caixas;
        ContextoFV c{sessao, dm, cliente, caixas};
        ListaPedidos lista;
        const OpcoesBusca opcoes;
        while (!QFileInfo::exists(args[2]))
            QThread::msleep(1);
        Buscar_Pedidos(c, lista, opcoes);
        const ResultadoImportacao r = Importar_Pedido(c, lista, opcoes);
        imprime(QStringLiteral("importados %1 outra %2 falhas %3").arg(r.importados).arg(r.deOutraEstacao).arg(r.falhas.join(u',')));
    } catch (const std::exception& e) {
        imprime(QStringLiteral("falha ") + QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}

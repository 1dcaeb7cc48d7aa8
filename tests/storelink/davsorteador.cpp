// Draws DAV numbers as storelink does, in a process of its own, for the tests
// of several programs drawing at once: davsorteador DATABASE COUNT. Prints
// each number drawn on a line of its own, and each failure as "ERRO " and
// its message.
#include "TDMLocal.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fputs("uso: davsorteador BANCO QUANTOS\n", stderr);
        return 2;
    }
    QTextStream out(stdout);
    try {
        storelink::TDMLocal dm;
        dm.conecta(args[1]);
        const int quantos = args[2].toInt();
        for (int i = 0; i < quantos; ++i) {
            const storelink::NumeroDAV dav = dm.alocaNumeroDAV();
            if (dav.erro.isEmpty())
                out << dav.numero << '\n';
            else
                out << "ERRO " << dav.erro.simplified() << '\n';
        }
    } catch (const std::exception& e) {
        out << "ERRO " << QString::fromUtf8(e.what()).simplified() << '\n';
        return 1;
    }
    return 0;
}

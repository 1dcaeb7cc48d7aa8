// Builds the consolidation month's three terminal folders (see terminaispdv.h)
// under the mapped drives of VEXA_ROOT; folders already there are left alone.
// Used by scripts/demo-terminais.sh.
#include "localtable.h"
#include "terminaispdv.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (const terminaispdv::Terminal& t : terminaispdv::doMes()) {
        if (platform::LocalTable(t.pasta, QStringLiteral("ConfImp")).exists())
            continue;
        if (const QString erro = terminaispdv::monta(t.pasta, t.tabelas); !erro.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(t.pasta), qPrintable(erro));
            return 1;
        }
        std::printf("%s\n", qPrintable(t.pasta));
    }
    return 0;
}

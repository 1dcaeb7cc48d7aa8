// sintegracheck FILE...: checks SINTEGRA files against the published layout
// and prints what it finds. Exit status 1 when a file breaks the layout.
#include "sintegracheck.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace fiscalbay::sintegracheck;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList arquivos = app.arguments().mid(1);
    if (arquivos.isEmpty()) {
        out << "uso: sintegracheck ARQUIVO...\n";
        return 2;
    }
    int status = 0;
    for (const QString& caminho : arquivos) {
        QByteArray conteudo;
        QString motivo;
        if (!leArquivo(caminho, conteudo, motivo)) {
            out << caminho << ": não foi possível ler: " << motivo << "\n";
            status = 2;
            continue;
        }
        const Relatorio r = verifica(conteudo);
        out << caminho << ": " << r.de(Gravidade::Erro).size() << " erro(s), " << r.de(Gravidade::Dado).size() << " aviso(s) de dados\n";
        out << r.lista(Gravidade::Erro) << r.lista(Gravidade::Dado);
        if (!r.de(Gravidade::Erro).isEmpty())
            status = 1;
    }
    return status;
}

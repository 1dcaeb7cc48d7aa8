// One station running "Procurar Parcelas" with "Alimentar Conta a Receber"
// ticked, for the tests of two stations at once: it opens VEXA's database
// (host:path), waits until the start file exists so that both stations start
// together, runs the trace from the start date and prints each receivable it
// inserted, each failure it reported and each DAV it listed to check, one
// per line:
//
//   catalogfix_procura BANCO INICIO DD/MM/AAAA
//
// The test installation's environment (settings, root) comes from the test.
#include "TDM.h"
#include "contasreceber.h"
#include "progress.h"
#include "reportoutput.h"
#include "scripteddialogs.h"

#include <QGuiApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <exception>

using namespace catalogfix;

namespace {

void imprime(const QString& linha)
{
    std::printf("%s\n", linha.toUtf8().constData());
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);  // the report lays its text out in fonts
    const QStringList args = QCoreApplication::arguments();
    const QDate inicio = args.size() == 4 ? QDate::fromString(args[3], QStringLiteral("dd/MM/yyyy")) : QDate();
    if (!inicio.isValid()) {
        imprime(QStringLiteral("uso: catalogfix_procura BANCO INICIO DD/MM/AAAA"));
        return 2;
    }
    try {
        TDM dm;
        if (!dm.conecta(args[1])) {
            imprime(QStringLiteral("falha ") + dm.ultimoErro());
            return 1;
        }
        platform::ScriptedDialogs caixas;
        caixas.confirmAnswers = {true};
        platform::NoProgress status;
        platform::report::RecordingOutput saida;
        while (!QFileInfo::exists(args[2]))
            QThread::msleep(1);
        const std::optional<Rastreio> r = procurarParcelas(dm, caixas, status, {inicio, true, false}, saida,
                                                           jobDeuPorConta(platform::report::Destination::Preview, QString()));
        if (!r) {
            imprime(QStringLiteral("falha ") + caixas.shown.join(QLatin1Char('|')));
            return 1;
        }
        for (int contlanc : r->inseridos)
            imprime(QStringLiteral("inserido %1").arg(contlanc));
        for (const QString& falha : r->falhas)
            imprime(QStringLiteral("falha ") + falha);
        for (const QString& dav : r->conferir)
            imprime(QStringLiteral("conferir ") + dav);
    } catch (const std::exception& e) {
        imprime(QStringLiteral("falha ") + QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}

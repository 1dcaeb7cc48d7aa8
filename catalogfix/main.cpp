#include "TDM.h"
#include "TfrmPrincipal.h"
#include "dialogs.h"
#include "endsignals.h"
#include "guardedapplication.h"
#include "qttexts.h"

int main(int argc, char** argv)
{
    platform::EndSignals::blockEndSignals();  // before any thread starts: no thread takes SIGTERM, SIGINT
    platform::WidgetDialogs dialogs;
    platform::BrazilianPortuguese portugues;  // before the application object
    platform::GuardedApplication app(argc, argv, [&dialogs](const QString& message) { dialogs.error(message); });
    portugues.apply(app);
    platform::EndSignals endSignals;  // SIGTERM, SIGINT: the program ends as from its close box
    QApplication::setApplicationName(QStringLiteral("catalogfix"));
    catalogfix::TDM dm;
    if (!dm.ConexaoVEXA()) {
        dialogs.error(QStringLiteral("ERRO #288# ( Não foi possível conectar ao VEXA, verifique! )"));
        return 1;
    }
    catalogfix::TfrmPrincipal frmPrincipal(dm, dialogs, QApplication::applicationFilePath());
    frmPrincipal.show();
    return QApplication::exec();
}

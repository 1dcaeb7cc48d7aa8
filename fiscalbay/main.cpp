// fiscalbay: the SINTEGRA module of VEXA. VEXA starts it with the path of its
// database as the first argument.
#include "TDM.h"
#include "TDtm04.h"
#include "TPrinc.h"
#include "dialogs.h"
#include "endsignals.h"
#include "errorhandler.h"
#include "guardedapplication.h"
#include "qttexts.h"
#include "shell.h"

int main(int argc, char** argv)
{
    platform::EndSignals::blockEndSignals();  // before any thread starts: no thread takes SIGTERM, SIGINT
    platform::BrazilianPortuguese portugues;  // before the application object
    // Until the main window takes them, errors are reported without an owner window.
    platform::GuardedApplication app(argc, argv, [](const QString& message) {
        platform::WidgetDialogs dialogs(QApplication::activeWindow());
        fiscalbay::reportUnhandledError(message, dialogs);
    });
    portugues.apply(app);
    platform::EndSignals endSignals;  // SIGTERM, SIGINT: the program ends as from its close box

    platform::WidgetDialogs dialogs;
    fiscalbay::TDtm04 dtm;
    dtm.DataModuleCreate(app.arguments().mid(1), dialogs);

    fiscalbay::TDM dm;
    dm.DataModuleCreate(dialogs);

    platform::DesktopShell shell(&dialogs);
    fiscalbay::TPrinc princ(dtm, shell, dialogs);
    app.setErrorHandler([&princ](const QString& message) { princ.ApplicationEvents1Exception(message); });
    princ.show();
    return app.exec();
}

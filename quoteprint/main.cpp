#include "dialogs.h"
#include "endsignals.h"
#include "qttexts.h"
#include "reportoutput.h"
#include "shell.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    platform::EndSignals::blockEndSignals();  // before any thread starts: no thread takes SIGTERM, SIGINT
    platform::BrazilianPortuguese portugues;  // before the application object
    QApplication app(argc, argv);
    portugues.apply(app);
    platform::EndSignals endSignals;  // SIGTERM, SIGINT: the program ends as from its close box
    platform::WidgetDialogs dialogs;
    platform::report::DeviceOutput output;
    platform::DesktopShell shell(&dialogs);
    return quoteprint::runQuoteprint(QApplication::arguments().mid(1), QApplication::applicationFilePath(), dialogs, output, shell);
}

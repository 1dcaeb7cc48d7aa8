#include "dialogs.h"
#include "endsignals.h"
#include "inicio.h"
#include "qttexts.h"

#include <QApplication>

int main(int argc, char** argv)
{
    platform::EndSignals::blockEndSignals();  // before any thread starts: no thread takes SIGTERM, SIGINT
    platform::BrazilianPortuguese portugues;  // before the application object
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("salesdesk"));
    portugues.apply(app);
    platform::EndSignals endSignals;  // SIGTERM, SIGINT: the program ends as from its close box
    platform::WidgetDialogs dialogs;
    return salesdesk::executaSalesdesk(QApplication::arguments(), dialogs, [](salesdesk::TFrPrincipal&) { return QApplication::exec(); });
}

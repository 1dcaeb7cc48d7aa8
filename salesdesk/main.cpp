#include "dialogs.h"
#include "inicio.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("salesdesk"));
    platform::WidgetDialogs dialogs;
    return salesdesk::executaSalesdesk(QApplication::arguments(), dialogs, [](salesdesk::TFrPrincipal&) { return QApplication::exec(); });
}

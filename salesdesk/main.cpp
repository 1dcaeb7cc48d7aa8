#include "dialogs.h"
#include "inicio.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("salesdesk"));
    WidgetDialogs dialogs;
    return executaSalesdesk(QApplication::arguments(), dialogs, [](TFrPrincipal&) { return QApplication::exec(); });
}

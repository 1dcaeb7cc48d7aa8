#include "dialogs.h"
#include "qttexts.h"
#include "reportoutput.h"
#include "shell.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    usePortugueseQtTexts(app);
    WidgetDialogs dialogs;
    report::DeviceOutput output;
    DesktopShell shell;
    return runQuoteprint(QApplication::arguments().mid(1), QApplication::applicationFilePath(), dialogs, output, shell);
}

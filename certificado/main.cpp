#include "dialogs.h"
#include "qttexts.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("certificado"));
    platform::usePortugueseQtTexts(app);
    platform::WidgetDialogs dialogs;
    return certificado::runCertificado(QApplication::arguments().mid(1), QApplication::applicationFilePath(), dialogs);
}

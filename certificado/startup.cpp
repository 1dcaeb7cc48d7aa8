#include "startup.h"

#include "TDM.h"
#include "TfrmPrincipal.h"

#include <QApplication>

namespace certificado {

int runCertificado(const QStringList& arguments, const QString& executablePath, platform::Dialogs& dialogs)
{
    TDM dm(dialogs);
    TfrmPrincipal form(dm, dialogs);
    if (!form.FormCreate(arguments, executablePath))
        return 0;
    form.show();
    form.concluirShow();
    return QApplication::exec();
}

}  // namespace certificado

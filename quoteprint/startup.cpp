#include "startup.h"

#include "TDM.h"
#include "TFormPrincipal.h"

#include <QApplication>

namespace quoteprint {

using namespace platform;

int runQuoteprint(const QStringList& arguments, const QString& executablePath, Dialogs& dialogs,
                  report::Output& output, Shell& shell)
{
    TDM dm(dialogs);
    switch (dm.create(arguments, executablePath)) {
    case TDM::Start::Exit:
        return 0;
    case TDM::Start::ConnectionFailed:
        return 1;
    case TDM::Start::Ready:
        break;
    }
    TFormPrincipal form(dm, dialogs, output, shell);
    form.FormShow();
    form.show();
    return QApplication::exec();
}

}  // namespace quoteprint

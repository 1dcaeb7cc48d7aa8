#include "datamodulelocal.h"
#include "datamoduleweb.h"
#include "dialogs.h"
#include "logerros.h"
#include "principal.h"

#include <QApplication>

#include <exception>

namespace {

// Errors that no operation handled end up here: they go into the log beside
// the program, and no box is shown.
class Aplicacao : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            const QWidget* ativa = activeWindow();
            RegistraErro(ativa ? ativa->windowTitle() : QString(), TextoErro(e));
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    Aplicacao app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("storelink"));
    TDMWeb dmWeb;
    TDMLocal dmLocal;
    WidgetDialogs dialogs;
    TFormPrincipal janela(dmWeb, dmLocal, QCoreApplication::arguments().mid(1), dialogs);
    QObject::connect(&janela, &TFormPrincipal::encerrar, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    janela.show();
    return app.exec();
}

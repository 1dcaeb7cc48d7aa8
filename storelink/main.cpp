#include "TDMLocal.h"
#include "TDMWeb.h"
#include "dialogs.h"
#include "endsignals.h"
#include "guardedapplication.h"
#include "logerros.h"
#include "qttexts.h"
#include "TFormPrincipal.h"

#include <QApplication>

int main(int argc, char** argv)
{
    platform::EndSignals::blockEndSignals();  // before any thread starts: no thread takes SIGTERM, SIGINT
    // Errors that no operation handled go into the log beside the program;
    platform::BrazilianPortuguese portugues;  // before the application object
    // no box is shown.
    platform::GuardedApplication app(argc, argv, [](const QString& mensagem) {
        const QWidget* ativa = QApplication::activeWindow();
        storelink::RegistraErro(ativa ? ativa->windowTitle() : QString(), mensagem);
    });
    QApplication::setApplicationName(QStringLiteral("storelink"));
    portugues.apply(app);
    platform::EndSignals endSignals;  // SIGTERM, SIGINT: the program ends as from its close box
    storelink::TDMWeb dmWeb;
    storelink::TDMLocal dmLocal;
    platform::WidgetDialogs dialogs;
    storelink::TFormPrincipal janela(dmWeb, dmLocal, QCoreApplication::arguments().mid(1), dialogs);
    QObject::connect(&janela, &storelink::TFormPrincipal::encerrar, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    janela.show();
    return app.exec();
}

#include "inicio.h"

#include "clientefv.h"
#include "dialogs.h"
#include "sessao.h"
#include "TfrmStatus.h"
#include "TDM.h"
#include "TFrPrincipal.h"

namespace salesdesk {

using namespace platform;
using namespace shared;

int executaSalesdesk(const QStringList& argumentos, Dialogs& dialogs, const std::function<int(TFrPrincipal&)>& laco)
{
    Sessao sessao;
    TFrPrincipal principal(sessao, dialogs);
    TDM dm(sessao);
    const QString erro = dm.DataModuleCreate(argumentos.value(1));
    if (!erro.isEmpty()) {
        dialogs.error(erro);
        return 1;
    }
    StatusWindow status(StatusStyle::salesdesk(), &principal);
    dm.definirStatus(&status);
    ClienteFV cliente(sessao, ConfigFV::lerSettings());
    principal.definirDados(&dm, &cliente);
    principal.show();
    principal.iniciaAgendador();
    return laco(principal);
}

}  // namespace salesdesk

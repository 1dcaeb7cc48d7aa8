#pragma once
#include <QStringList>

#include <functional>

namespace platform {
class Dialogs;
}

namespace salesdesk {

class TFrPrincipal;

// salesdesk's start-up: the main window, then the data module (which
// connects to VEXA's database named by the first argument or by CONF.INI),
// then the status window; shows the main window and runs `laco` (the event
// loop) with it. A failed connection shows one message and ends with 1
// before anything is shown.
int executaSalesdesk(const QStringList& argumentos, platform::Dialogs& dialogs, const std::function<int(TFrPrincipal&)>& laco);

}  // namespace salesdesk

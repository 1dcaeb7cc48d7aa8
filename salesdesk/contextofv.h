#pragma once

namespace platform {
class Dialogs;
}

namespace salesdesk {

class ClienteFV;
class Sessao;
class TDM;

// What salesdesk's operations work with: the run's state and log, the
// database, the service and the message boxes.
struct ContextoFV {
    Sessao& sessao;
    TDM& dm;
    ClienteFV& cliente;
    platform::Dialogs& dialogs;
};

}  // namespace salesdesk

#pragma once
#include "localtable.h"

namespace platform {
class Dialogs;
}

namespace fiscalbay {

// fiscalbay's file-table module: the work table Tipo75 that a generation
// fills with the products its file mentions, and a terminal's printer
// configuration table, pointed at the terminal's folder before use.
class TDM {
public:
    TDM();

    // Makes sure a Tipo75 table can be opened: when the configured one
    // cannot, tipo75.dat is created in VEXA's DADOS folder, or restructured
    // when it is already there. Leaves TBTipo75 closed. A table that can be
    // neither opened nor made is reported in an error box.
    void DataModuleCreate(platform::Dialogs& dialogs);

    // The layout of Tipo75: NREG, GRUPO, CODIGO, DESCRICAO, REF, IPI, ALIQ;
    // primary index on NREG, index "CODIGO" without regard to case.
    static platform::localtable::Layout tipo75Layout();

    platform::LocalTable TBTipo75;   // "Tipo75" in C:\Program Files\Vexa\dados
    platform::LocalTable TBConfImp;  // a terminal's "confimp"
};

}  // namespace fiscalbay

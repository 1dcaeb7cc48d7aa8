#pragma once
#include "TDM.h"

namespace platform {
class Dialogs;
}

namespace catalogfix {

// The searches of the "Grupo e SubGrupo" tab.
enum class BuscaGrupo {
    Grupo,             // "Grupo"
    GrupoVazio,        // "Grupo vazio"
    SubGrupo,          // "SubGrupo"
    SubGrupoVazio,     // "SubGrupo vazio"
    Fornecedor,        // "Fornecedor"
    FornecedorVazio,   // "Fornecedoro vazio"
};

Resultado buscaGrupos(TDM& dm, BuscaGrupo busca);

// The buttons of the tab. Each asks the question first and runs its
// statements in one transaction: all of them or, when one fails, none.
// "Setar grupo e subgrupo = 1 (se vazio)"
bool setarGrupoSeVazio(TDM& dm, platform::Dialogs& dialogs);
// "Setar grupo e subgrupo = 1 (todos produtos)"
bool setarGrupoTodos(TDM& dm, platform::Dialogs& dialogs);
// "Setar fornecedo = 1  (se vazio)"
bool setarFornecedorSeVazio(TDM& dm, platform::Dialogs& dialogs);
// "Remover grupo e subgrupo > 1": the products keep their codes, which then
// name no group or subgroup.
bool removerGruposAcima1(TDM& dm, platform::Dialogs& dialogs);

}  // namespace catalogfix

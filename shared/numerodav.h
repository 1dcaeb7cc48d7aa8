#pragma once
#include "firebird.h"

// The number of a new DAV, which VEXA, storelink and salesdesk draw from the
// same counter of TAB_AUXILIAR.
namespace shared {

struct NumeroDavSorteado {
    int numero = 0;
    bool criado = false;  // NUM_DAV's row was created by this draw
};

// Draws the next DAV number in t, the caller's short transaction for the
// draw, which commits it: NUM_DAV is counted up (its row created at 1 when
// missing), and a number at or below the highest MOV.NUMERO becomes that
// highest plus one, which NUM_DAV then holds. Whatever NUM_DAV and the guard
// NUM_VERIF hold, the number is never one that MOV has. The count-up comes
// first: its row lock makes programs drawing at once take turns. Raises
// firebird::Error.
NumeroDavSorteado SorteiaNumeroDav(platform::firebird::Transaction& t);

}  // namespace shared

#pragma once
#include "firebird.h"
#include "report.h"

namespace quoteprint {

// One promissory note per installment of the DAV, each on its own text page
// of 80 columns by 32 lines. dav holds the company heading (EMP_*), the DAV
// header and customer and the dataset "parcelas"; payee is the company row
// of the data module (NOME, CPF_CGC).
void Parcelas_MeiaFolha(platform::report::TextReport& rdprint, const platform::report::Data& dav, const platform::firebird::Row& payee);

// The page set-up of the notes.
platform::report::TextPageSetup promissoriaSetup();

}  // namespace quoteprint

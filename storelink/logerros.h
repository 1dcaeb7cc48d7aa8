#pragma once
#include <QString>

namespace storelink {

// The log of errors no operation handled: "storelink.log" beside the
// program. Four lines per error; no message box is shown.
QString CaminhoLogErros();
void RegistraErro(const QString& legendaJanela, const QString& mensagem);
// A line in the same log for what an operation changed on its own and went
// on with (a text VEXA could not store as it came).
void RegistraAviso(const QString& mensagem);

}  // namespace storelink

#pragma once
#include <QString>

namespace storelink {

// The log of errors no operation handled: "storelink.log" beside the
// program. Four lines per error; no message box is shown.
QString CaminhoLogErros();
void RegistraErro(const QString& legendaJanela, const QString& mensagem);

}  // namespace storelink

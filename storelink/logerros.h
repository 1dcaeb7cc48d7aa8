#pragma once
#include <QString>


// The log of errors no operation handled: "storelink.log" beside the
// program. Four lines per error; no message box is shown.
QString CaminhoLogErros();
void RegistraErro(const QString& legendaJanela, const QString& mensagem);

#pragma once
#include <QString>

#include <exception>

// The log of errors no operation handled: "storelink.log" beside the
// program. Four lines per error; no message box is shown.
QString CaminhoLogErros();
void RegistraErro(const QString& legendaJanela, const QString& mensagem);
// The text of an error as the log shows it: the Portuguese message of a
// database error (without its statement), the text of any other.
QString TextoErro(const std::exception& erro);

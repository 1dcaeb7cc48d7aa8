#pragma once
#include "LinhaSintegra.h"

#include <QSaveFile>
#include <QString>

namespace fiscalbay {

// The month's file. Lines go to a temporary file beside it, in Windows-1252
// bytes with CR LF; only finish() puts it in place of the month's file, so an
// aborted run leaves the previous file as it was.
class ArquivoSintegra {
public:
    explicit ArquivoSintegra(const QString& caminho);
    ~ArquivoSintegra();  // discards the temporary file when not finished

    // Raises std::runtime_error when the file cannot be created.
    void abre();
    void escreve(const LinhaSintegra& linha);
    // Puts what is written on disk (the points where the file used to be
    // closed and opened again between sections).
    void descarrega();
    void finish();
    int linhas() const { return linhas_; }

private:
    QSaveFile file_;
    int linhas_ = 0;
};

}  // namespace fiscalbay

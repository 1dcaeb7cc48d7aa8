#pragma once
#include "sintegraline.h"

#include <QSaveFile>
#include <QString>

#include <array>

// Lines written per record type in one run, in the order record 90 lists them.
class TotaisRegistro {
public:
    static constexpr std::array<int, 13> kTipos{10, 11, 50, 51, 53, 54, 55, 60, 61, 70, 74, 75, 90};

    void zera() { contagens_.fill(0); }
    void soma(int tipo, int quantidade = 1) { contagens_[indice(tipo)] += quantidade; }
    void define(int tipo, int quantidade) { contagens_[indice(tipo)] = quantidade; }
    int contagem(int tipo) const { return contagens_[indice(tipo)]; }
    int total() const;

private:
    static std::size_t indice(int tipo);
    std::array<int, 13> contagens_{};
};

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

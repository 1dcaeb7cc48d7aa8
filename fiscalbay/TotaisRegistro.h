#pragma once
#include <array>
#include <cstddef>

namespace fiscalbay {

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

}  // namespace fiscalbay

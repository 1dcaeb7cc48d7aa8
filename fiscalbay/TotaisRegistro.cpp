#include "TotaisRegistro.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>

namespace fiscalbay {

int TotaisRegistro::total() const
{
    return std::accumulate(contagens_.begin(), contagens_.end(), 0);
}

std::size_t TotaisRegistro::indice(int tipo)
{
    const auto it = std::find(kTipos.begin(), kTipos.end(), tipo);
    if (it == kTipos.end())
        throw std::invalid_argument("tipo de registro desconhecido: " + std::to_string(tipo));
    return static_cast<std::size_t>(it - kTipos.begin());
}

}  // namespace fiscalbay

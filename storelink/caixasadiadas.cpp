#include "caixasadiadas.h"

namespace storelink {

void CaixasAdiadas::mostra()
{
    const std::vector<std::pair<Tipo, QString>> caixas = std::exchange(guardadas_, {});
    for (const auto& [tipo, texto] : caixas)
        (destino_.*tipo)(texto);
}

}  // namespace storelink

#include "numerodav.h"

#include "tabauxiliar.h"

namespace shared {

NumeroDavSorteado SorteiaNumeroDav(platform::firebird::Transaction& t)
{
    const QString titulo = QStringLiteral("NUM_DAV");
    NumeroDavSorteado dav;
    dav.criado = incrementaOuCria(t, titulo);
    dav.numero = sequencia(t, titulo);
    const int maior = maximo(t, QStringLiteral("NUMERO"), QStringLiteral("MOV"));
    if (dav.numero <= maior) {
        dav.numero = maior + 1;
        t.exec(QStringLiteral("update TAB_AUXILIAR set SEQUENCIA=:SEQUENCIA WHERE TITULO = :TITULO"),
               {{QStringLiteral("SEQUENCIA"), dav.numero}, {QStringLiteral("TITULO"), titulo}});
    }
    return dav;
}

}  // namespace shared

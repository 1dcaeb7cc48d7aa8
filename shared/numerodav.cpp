#include "numerodav.h"

#include "tabauxiliar.h"

namespace shared {

NumeroDavSorteado SorteiaNumeroDav(platform::firebird::Transaction& t)
{
    const QString titulo = QStringLiteral("NUM_DAV");
    NumeroDavSorteado dav;
    dav.criado = incrementaOuCria(t, titulo);
    dav.numero = sequencia(t, titulo);
    // Whether MOV holds the drawn number or one above it, found through MOV's
    // key; MOV's highest, which reads the whole table, only then.
    const bool tomado = !primeiroValor(t, QStringLiteral("select first 1 NUMERO from MOV where NUMERO >= :NUMERO"),
                                       {{QStringLiteral("NUMERO"), dav.numero}})
                             .isNull();
    if (tomado) {
        dav.numero = maximo(t, QStringLiteral("NUMERO"), QStringLiteral("MOV")) + 1;
        t.exec(QStringLiteral("update TAB_AUXILIAR set SEQUENCIA=:SEQUENCIA WHERE TITULO = :TITULO"),
               {{QStringLiteral("SEQUENCIA"), dav.numero}, {QStringLiteral("TITULO"), titulo}});
    }
    return dav;
}

}  // namespace shared

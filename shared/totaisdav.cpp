#include "totaisdav.h"

namespace shared {

QVariantMap TotaisDav(Currency totalDoPedido, Currency desconto)
{
    const bool acrescimo = desconto < Currency();
    return {{QStringLiteral("VALORVENDA"), (totalDoPedido + desconto).toString()},
            {QStringLiteral("DESCONTO"), (acrescimo ? Currency() - desconto : desconto).toString()},
            {QStringLiteral("ACRECDESCONT"), acrescimo ? QStringLiteral("A") : QStringLiteral("D")},
            {QStringLiteral("VR_DAV_LIQ"), totalDoPedido.toString()}};
}

}  // namespace shared

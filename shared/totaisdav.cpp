#include "totaisdav.h"

namespace shared {

QVariantMap TotaisDav(Currency totalDoPedido, Currency desconto)
{
    return {{QStringLiteral("VALORVENDA"), (totalDoPedido + desconto).toString()},
            {QStringLiteral("DESCONTO"), desconto.toString()},
            {QStringLiteral("ACRECDESCONT"), QStringLiteral("D")},
            {QStringLiteral("VR_DAV_LIQ"), totalDoPedido.toString()}};
}

}  // namespace shared

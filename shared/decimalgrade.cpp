#include "decimalgrade.h"

#include <QLocale>

namespace shared {

bool PontoFlutuante(const QVariant& valor)
{
    return valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float;
}

QString DecimalBrasileiro(const QVariant& valor)
{
    if (valor.isNull())
        return {};
    QString digitos = PontoFlutuante(valor) ? QString::number(valor.toDouble(), 'f', QLocale::FloatingPointShortest)
                                            : valor.toString();
    return digitos.replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace shared

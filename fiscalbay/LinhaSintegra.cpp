#include "LinhaSintegra.h"

#include "conversionerror.h"

#include <limits>

namespace fiscalbay {

using namespace shared;

void LinhaSintegra::MontaLinha(int coluna, const QString& texto)
{
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const qsizetype index = coluna - 1 + i;
        if (index >= 0 && index < kColunas)
            colunas_[index] = texto[i];
    }
}

void LinhaSintegra::limpaLinha()
{
    colunas_.fill(QLatin1Char(' '));
}

QString LinhaSintegra::text() const
{
    return QString(colunas_.data(), kColunas);
}

QString Space(int count)
{
    return QString(qMax(count, 0), QLatin1Char(' '));
}

namespace {

QString zeroPadded(qint64 number, int width)
{
    return PreencheEsquerda(QString::number(number), width, QStringLiteral("0"));
}

}  // namespace

QString StrZero(qint32 number, int width)
{
    return zeroPadded(number, width);
}

QString TZero(Currency amount, int width)
{
    return zeroPadded(amount.units(2), width);
}

QString TZero3dec(Currency quantity, int width)
{
    const qint64 thousandths = quantity.units(3);
    if (thousandths > std::numeric_limits<qint32>::max() || thousandths < std::numeric_limits<qint32>::min())
        throw ConversionError(QStringLiteral("Quantidade %1 grande demais para o arquivo SINTEGRA; '%2' is not a valid integer value")
                                  .arg(quantity.toString(), QString::number(thousandths)));
    return zeroPadded(thousandths, width);
}

QString RetiraPontuacao(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!QStringView(u".-/(),").contains(c))
            result += c;
    }
    return result;
}

}  // namespace fiscalbay

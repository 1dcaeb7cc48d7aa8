#include "extenso.h"

#include "cps.h"

#include <array>

namespace quoteprint {

using namespace shared;

namespace {

const std::array<const char*, 12> kMonths = {
    "Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
    "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};

// Index 1 to 9; index 0 is never used.
const std::array<const char*, 10> kUnits = {
    "", "UM", "DOIS", "TREIS", "QUATRO", "CINCO", "SEIS", "SETE", "OITO", "NOVE"};
const std::array<const char*, 10> kTeens = {
    "", "ONZE", "DOZE", "TREZE", "QUATORZE", "QUINZE", "DEZESSEIS", "DEZESSETE", "DEZOITO", "DEZENOVE"};
const std::array<const char*, 10> kTens = {
    "", "DEZ", "VINTE", "TRINTA", "QUARENTA", "CINQUENTA", "SESSENTA", "SETENTA", "OITENTA", "NOVENTA"};
const std::array<const char*, 10> kHundreds = {
    "", "CENTO", "DUZENTOS", "TREZENTOS", "QUATROCENTOS", "QUINHENTOS",
    "SEISCENTOS", "SETECENTOS", "OITOCENTOS", "NOVECENTOS"};

struct GroupWord {
    const char* singular;
    const char* plural;
};
// The five groups of the integer part, from the left.
const std::array<GroupWord, 5> kGroups = {{
    {"TRILHÃO,", "TRILHOES,"},
    {"BILHAO,", "BILHÕES,"},
    {"MILHAO,", "MILHÕES,"},
    {"MIL,", "MIL,"},
    {"   ", "   "},
}};

QString word(const char* text) { return QString::fromUtf8(text); }

int digit(const QString& text, int index) { return text.at(index).digitValue(); }

}  // namespace

QString DataExtenso(const QDate& date)
{
    if (!date.isValid())
        return {};
    const QString text = date.toString(QStringLiteral("dd/MM/yyyy"));
    const int month = text.mid(3, 2).toInt();
    return text.mid(0, 2) + QStringLiteral(" de ") + word(kMonths.at(month - 1)) + QStringLiteral(" de ")
           + text.mid(6, 4);
}

QString CentenaExtenso(const QString& digits)
{
    const int value = digits.toInt();
    if (value == 0)
        return QStringLiteral(" ");
    if (value == 100)
        return QStringLiteral("CEM ");

    const int h = digit(digits, 0);
    const int t = digit(digits, 1);
    const int u = digit(digits, 2);
    QString result;
    if (h > 0)
        result += word(kHundreds.at(h)) + (t + u > 0 ? QStringLiteral(" E ") : QStringLiteral(" "));
    if (t == 1 && u > 0) {
        result += QLatin1Char(' ') + word(kTeens.at(u));
    } else {
        if (t > 0)
            result += QLatin1Char(' ') + word(kTens.at(t)) + (u > 0 ? QStringLiteral(" E ") : QStringLiteral(" "));
        result += u > 0 ? QLatin1Char(' ') + word(kUnits.at(u)) : QStringLiteral(" ");
    }
    return result + QLatin1Char(' ');
}

QString ValorExtenso(Currency amount)
{
    if (amount <= Currency())
        return QStringLiteral(" ");

    // The integer part is taken from the same rounded cents as the cents
    // part, so 0.999 reads as one real and not as a bare "UM".
    const qint64 inCents = amount.units(2, Currency::Rounding::HalfAwayFromZero);
    const qint64 integer = inCents / 100;
    const int cents = static_cast<int>(inCents % 100);
    // 15 integer digits, the point, 2 cent digits.
    const QString number = QStringLiteral("%1.%2")
                               .arg(integer, 15, 10, QLatin1Char('0'))
                               .arg(cents, 2, 10, QLatin1Char('0'));
    const bool hasInteger = integer > 0;
    const bool isOneReal = integer == 1;

    QString result = QStringLiteral(" ");
    if (cents > 0)
        result = CentenaExtenso(QLatin1Char('0') + number.mid(16, 2))
                 + (cents == 1 ? QStringLiteral("CENTAVO") : QStringLiteral("CENTAVOS"));
    if (hasInteger)
        result = (isOneReal ? QStringLiteral("REAL") : QStringLiteral(" REAIS"))
                 + (cents > 0 ? QStringLiteral(" E") : QString()) + result;

    for (int group = int(kGroups.size()) - 1; group >= 0; --group) {
        const QString digits = number.mid(group * 3, 3);
        const int value = digits.toInt();
        if (value > 0)
            result = CentenaExtenso(digits)
                     + word(value == 1 ? kGroups.at(group).singular : kGroups.at(group).plural)
                     + QLatin1Char(' ') + result;
    }
    return RemoveEspacosDuplos(result);
}

QString RemoveEspacosDuplos(const QString& text)
{
    QString result = text;
    qsizetype pair;
    while ((pair = result.indexOf(QLatin1String("  "))) >= 0)
        result.remove(pair, 1);
    return result;
}

QVariant EscolheValor(bool flag, const QVariant& ifTrue, const QVariant& ifFalse)
{
    return flag ? ifTrue : ifFalse;
}

QString Centraliza(const QString& text, int width, QChar fill)
{
    const int pad = (width - int(text.size())) / 2;
    const QString fillText(fill);
    return EsquerdaTexto(RepeteTexto(fillText, pad) + text + RepeteTexto(fillText, pad + 2), width);
}

QString EsquerdaTexto(const QString& text, int count)
{
    return count <= 0 ? QString() : text.left(count);
}

}  // namespace quoteprint

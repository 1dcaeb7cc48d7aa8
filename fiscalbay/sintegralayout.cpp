#include "sintegralayout.h"

#include "conversionerror.h"
#include "cps.h"

#include <cstring>
#include <stdexcept>

namespace fiscalbay {

using namespace shared;

namespace {

std::size_t indexOf(Leiaute leiaute, const char* nome)
{
    for (std::size_t i = 0; i < leiaute.size(); ++i) {
        if (std::strcmp(leiaute[i].nome, nome) == 0)
            return i;
    }
    throw std::invalid_argument(std::string("campo desconhecido no leiaute: ") + nome);
}

QString texto(const ValorCampo& valor)
{
    if (const auto* t = std::get_if<QString>(&valor))
        return *t;
    if (const auto* n = std::get_if<qint64>(&valor))
        return QString::number(*n);
    throw std::invalid_argument("valor de texto esperado");
}

// YYYYMMDD; built from the numbers, since the locale's formatting is
// slow for a run of many thousand lines.
QString dataCompacta(const QDate& dia)
{
    if (!dia.isValid() || dia.year() < 1000 || dia.year() > 9999)
        return dia.toString(QStringLiteral("yyyyMMdd"));
    return QString::number(dia.year() * 10000 + dia.month() * 100 + dia.day());
}

QString formata(const Campo& c, const ValorCampo& valor)
{
    if (c.formato != Formato::Corta && std::holds_alternative<QString>(valor))
        return std::get<QString>(valor);  // a literal in place of the formatted value
    switch (c.formato) {
    case Formato::Fixo:
        return QString::fromLatin1(c.fixo);
    case Formato::Texto:
        return texto(valor);
    case Formato::Corta:
        return texto(valor).left(c.largura);
    case Formato::Inteiro:
        return PreencheEsquerda(QString::number(std::get<qint64>(valor)), c.largura, QStringLiteral("0"));
    case Formato::Valor:
        return TZero(std::get<Currency>(valor), c.largura);
    case Formato::Quantidade:
        return TZero3dec(std::get<Currency>(valor), c.largura);
    case Formato::Data:
        return dataCompacta(std::get<QDate>(valor));
    }
    return {};
}

}  // namespace

Registro::Registro(Leiaute leiaute) : leiaute_(leiaute), valores_(leiaute.size()) {}

Registro& Registro::set(const char* nome, ValorCampo valor)
{
    valores_[indexOf(leiaute_, nome)] = std::move(valor);
    return *this;
}

void Registro::monta(LinhaSintegra& linha) const
{
    linha.limpaLinha();
    for (std::size_t i = 0; i < leiaute_.size(); ++i) {
        const Campo& c = leiaute_[i];
        if (c.formato == Formato::Fixo || !std::holds_alternative<std::monostate>(valores_[i]))
            linha.MontaLinha(c.coluna, formata(c, valores_[i]));
    }
}

QString Registro::linha() const
{
    LinhaSintegra linha;
    monta(linha);
    return linha.text();
}

QString Registro::junta() const
{
    QString texto;
    for (std::size_t i = 0; i < leiaute_.size(); ++i) {
        const Campo& c = leiaute_[i];
        const bool vazio = c.formato != Formato::Fixo && std::holds_alternative<std::monostate>(valores_[i]);
        const QString parte = vazio ? QString() : formata(c, valores_[i]);
        const bool numero = c.formato == Formato::Inteiro || c.formato == Formato::Valor || c.formato == Formato::Quantidade;
        texto += numero ? PreencheEsquerda(parte, c.largura, QStringLiteral("0"))
                        : PreencheDireita(parte, c.largura, QStringLiteral(" "));
    }
    return texto;
}

std::optional<QString> codigoProduto(const QString& origem)
{
    const QString digitos = SomenteNumeros(origem);
    if (digitos.isEmpty())
        return std::nullopt;
    qsizetype zeros = 0;
    while (zeros < digitos.size() - 1 && digitos[zeros] == QLatin1Char('0'))
        ++zeros;
    return AlinhaDireita(digitos.mid(zeros), 14, QLatin1Char('0'));
}

QString codigoDoNumero(const QString& numero)
{
    const QString t = numero.trimmed();
    if (t.isEmpty() || SomenteNumeros(t) != t)
        textToInt64(numero);  // a signed number passes; anything else raises its conversion error
    return *codigoProduto(t);
}

QString campo(const QString& linha, Leiaute leiaute, const char* nome)
{
    const Campo& c = leiaute[indexOf(leiaute, nome)];
    return linha.mid(c.coluna - 1, c.largura);
}

}  // namespace fiscalbay

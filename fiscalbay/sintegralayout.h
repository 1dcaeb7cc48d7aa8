#pragma once
#include "currency.h"
#include "LinhaSintegra.h"

#include <QDate>
#include <QString>

#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace fiscalbay {

// The layout of a SINTEGRA record as data: each field's column, width and
// how its value is written. Fields are placed in table order with
// MontaLinha, so a value that is never cut (Texto, Inteiro, Valor,
// Quantidade) runs into the next field and is overwritten by it, as the
// state's format has always been written by this program.
enum class Formato {
    Fixo,        // the field's constant text
    Texto,       // the text as given, whole
    Corta,       // the first `largura` characters of the text
    Inteiro,     // StrZero in the width
    Valor,       // TZero in the width (2 implied decimals)
    Quantidade,  // TZero3dec in the width (3 implied decimals)
    Data,        // YYYYMMDD
};

struct Campo {
    const char* nome;
    int coluna;
    int largura;
    Formato formato;
    const char* fixo = nullptr;
};

using Leiaute = std::span<const Campo>;

using ValorCampo = std::variant<std::monostate, QString, qint64, shared::Currency, QDate>;

// One record being filled: values by field name, then placed on the line.
// A field without a value stays blank; a text given for a number field
// ("0000") is placed as it is.
class Registro {
public:
    explicit Registro(Leiaute leiaute);

    Registro& set(const char* nome, ValorCampo valor);
    // Blanks the line and places every field in layout order.
    void monta(LinhaSintegra& linha) const;
    QString linha() const;
    // The fields one after the other in layout order, each filled to its
    // width (numbers with zeros in front, texts with blanks after) and never
    // cut: a longer field moves the following ones to the right.
    QString junta() const;

private:
    Leiaute leiaute_;
    std::vector<ValorCampo> valores_;
};

// A product code of the records: the digits of the source as a number, kept
// as text, with zeros in front to 14 digits; a longer number keeps its last
// 14 digits (exactly: the digits never pass through a floating point).
// Nothing when the source has no digits.
std::optional<QString> codigoProduto(const QString& origem);
// The same code for a source that must be a whole number (blanks around it
// allowed); anything else raises shared::ConversionError.
QString codigoDoNumero(const QString& numero);

// The columns of a field in a written line (for checks and tests).
QString campo(const QString& linha, Leiaute leiaute, const char* nome);

}  // namespace fiscalbay

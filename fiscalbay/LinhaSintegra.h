#pragma once
#include "currency.h"
#include "filltext.h"

#include <QString>

#include <array>

namespace fiscalbay {

// One line of the SINTEGRA file: 126 columns, numbered from 1, reused for
// every record. Fields are placed at their column; nothing is padded.
class LinhaSintegra {
public:
    static constexpr int kColunas = 126;

    LinhaSintegra() { limpaLinha(); }

    // Writes the text from column coluna on (coluna >= 1). Columns the text
    // does not reach keep what they held; characters past column 126 are
    // not part of the line.
    void MontaLinha(int coluna, const QString& texto);
    // Blanks all 126 columns.
    void limpaLinha();

    QString text() const;

private:
    std::array<QChar, kColunas> colunas_{};
};

QString Space(int count);

// Zero-padded decimal text; a longer text is returned whole, a negative
// number keeps its sign after the zeros (-5 in width 4 is "00-5").
QString StrZero(qint32 number, int width);
// Whole hundredths (halfway to even), zero-padded like StrZero, never cut.
QString TZero(shared::Currency amount, int width);
// Whole thousandths (halfway to even), zero-padded like StrZero. Raises
// ConversionError when the thousandths do not fit 32 bits.
QString TZero3dec(shared::Currency quantity, int width);
// The text without points, hyphens, slashes, parentheses and commas.
QString RetiraPontuacao(const QString& text);

}  // namespace fiscalbay

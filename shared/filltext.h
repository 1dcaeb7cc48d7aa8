#pragma once
#include <QString>

namespace shared {

// Filling a text up to a width. When the width is at least the length of the
// text, the fill text is added (width - length) times; a longer text comes
// back unchanged, never cut. The width given as text must be a whole number
// (ConversionError otherwise).
QString PreencheEsquerda(const QString& text, int width, const QString& fill);
QString PreencheEsquerda(const QString& text, const QString& width, const QString& fill);
QString PreencheDireita(const QString& text, int width, const QString& fill);
QString PreencheDireita(const QString& text, const QString& width, const QString& fill);

}  // namespace shared

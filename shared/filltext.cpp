#include "filltext.h"

#include "conversionerror.h"

namespace shared {

namespace {

QString filler(const QString& text, int width, const QString& fill)
{
    return width >= text.size() ? fill.repeated(width - text.size()) : QString();
}

}  // namespace

QString PreencheEsquerda(const QString& text, int width, const QString& fill)
{
    return filler(text, width, fill) + text;
}

QString PreencheEsquerda(const QString& text, const QString& width, const QString& fill)
{
    return PreencheEsquerda(text, textToInt(width), fill);
}

QString PreencheDireita(const QString& text, int width, const QString& fill)
{
    return text + filler(text, width, fill);
}

QString PreencheDireita(const QString& text, const QString& width, const QString& fill)
{
    return PreencheDireita(text, textToInt(width), fill);
}

}  // namespace shared

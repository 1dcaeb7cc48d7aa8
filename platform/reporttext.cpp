// Character-cell pages in the manner of dot-matrix printing: text placed at
// line and column of a fixed grid.
#include "report.h"

namespace platform::report {

namespace {

constexpr double kMmPerInch = 25.4;

// The point size at which the font's characters are width mm apart.
double pointSizeForAdvance(const QString& family, double width)
{
    const Font probe{.family = family, .size = 100};
    return 100 * width / textWidth(QStringLiteral("M"), probe);
}

}  // namespace

TextReport::TextReport(const TextPageSetup& setup) : setup_(setup) {}

void TextReport::open()
{
    pages_ = {QList<Run>{}};
    open_ = true;
}

void TextReport::print(int line, int column, const QString& text, const CellStyle& style)
{
    if (!open_)
        open();
    pages_.last() << Run{qMax(1, line), qMax(1, column), text, style};
}

void TextReport::newPage()
{
    if (!open_)
        open();
    pages_ << QList<Run>{};
}

Document TextReport::close()
{
    open_ = false;
    return document();
}

QSizeF TextReport::cellSize() const
{
    const QRectF content = setup_.page.contentRect();
    const double width = kMmPerInch / setup_.cpi;
    const double height = kMmPerInch / setup_.lpi;
    return QSizeF(qMin(width, content.width() / qMax(1, setup_.columns)),
                  qMin(height, content.height() / qMax(1, setup_.lines)));
}

QString TextReport::lineText(int page, int line) const
{
    QString text;
    if (page < 1 || page > pages_.size())
        return text;
    for (const Run& run : pages_[page - 1]) {
        if (run.line != line)
            continue;
        const qsizetype at = run.column - 1;
        if (text.size() < at + run.text.size())
            text = text.leftJustified(at + run.text.size(), QLatin1Char(' '));
        text.replace(at, run.text.size(), run.text);
    }
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

QStringList TextReport::pageText(int page) const
{
    QStringList lines;
    for (int line = 1; line <= setup_.lines; ++line)
        lines << lineText(page, line);
    return lines;
}

CellStyle TextReport::styleAt(int page, int line, int column) const
{
    CellStyle style;
    if (page < 1 || page > pages_.size())
        return style;
    for (const Run& run : pages_[page - 1]) {
        if (run.line == line && column >= run.column && column < run.column + run.text.size())
            style = run.style;  // a later run overwrites an earlier one
    }
    return style;
}

Document TextReport::document() const
{
    const QRectF content = setup_.page.contentRect();
    const QSizeF cell = cellSize();
    Canvas canvas(setup_.page);
    for (int p = 0; p < pages_.size(); ++p) {
        if (p > 0)
            canvas.newPage();
        for (const Run& run : pages_[p]) {
            // A compressed style narrows the characters in the page's proportion.
            const double advance = run.style.cpi > 0 ? cell.width() * setup_.cpi / run.style.cpi : cell.width();
            const Font font{.family = setup_.family,
                            .size = pointSizeForAdvance(setup_.family, advance),
                            .bold = run.style.bold,
                            .color = run.style.color,
                            .pitch = advance};
            const QPointF at(content.left() + (run.column - 1) * cell.width(),
                             content.top() + (run.line - 1) * cell.height());
            canvas.text(at, run.text, font);
        }
    }
    return canvas.document();
}

}  // namespace platform::report

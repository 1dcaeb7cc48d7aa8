#include "report.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QRegularExpression>

namespace platform::report {

namespace {

// The Windows fonts the layouts name and the metric-compatible families that
// stand for them, with the stem of their files.
struct Substitute {
    QLatin1StringView named;
    QLatin1StringView family;
    QLatin1StringView fileStem;
};

constexpr Substitute kSubstitutes[] = {
    {QLatin1StringView("Arial"), QLatin1StringView("Liberation Sans"), QLatin1StringView("LiberationSans")},
    {QLatin1StringView("Times New Roman"), QLatin1StringView("Liberation Serif"), QLatin1StringView("LiberationSerif")},
    {QLatin1StringView("Courier New"), QLatin1StringView("Liberation Mono"), QLatin1StringView("LiberationMono")},
};

// The folders with the font files: VEXA_FONTS_DIR when set, else where
// Debian puts them (fonts-liberation2, or the older fonts-liberation).
QStringList fontFolders()
{
    const QString chosen = qEnvironmentVariable("VEXA_FONTS_DIR");
    if (!chosen.isEmpty())
        return {chosen};
    return {QStringLiteral("/usr/share/fonts/truetype/liberation2"), QStringLiteral("/usr/share/fonts/truetype/liberation")};
}

// Loads the files of a family from the first folder that has them; true
// when the font database then knows the family by its name (also when the
// machine's fonts had it already).
bool loadFamily(const Substitute& substitute)
{
    for (const QString& folder : fontFolders()) {
        const QDir dir(folder);
        const QStringList files = dir.entryList({QString(substitute.fileStem) + QStringLiteral("-*.ttf")}, QDir::Files);
        bool loaded = false;
        for (const QString& file : files) {
            const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
            loaded = loaded || QFontDatabase::applicationFontFamilies(id).contains(substitute.family);
        }
        if (loaded)
            break;
    }
    return QFontDatabase::families().contains(substitute.family);
}

// The families found, loaded once for the whole program.
const QList<bool>& familiesFound()
{
    static const QList<bool> found = [] {
        QList<bool> list;
        for (const Substitute& substitute : kSubstitutes)
            list << loadFamily(substitute);
        return list;
    }();
    return found;
}

// Texts are measured on a fine grid so that the layout does not depend on
// the screen or the printer it ends up on.
constexpr double kMeasureDpi = 1200;

const QImage& measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(kMeasureDpi / 0.0254));
        image.setDotsPerMeterY(qRound(kMeasureDpi / 0.0254));
        return image;
    }();
    return device;
}

QFontMetricsF metrics(const Font& font)
{
    return QFontMetricsF(qtFont(font), &measuringDevice());
}

double toMm(double dots)
{
    return dots / kMeasureDpi * 25.4;
}

template <typename T>
QList<T> itemsOf(const QList<Item>& items)
{
    QList<T> found;
    for (const Item& item : items) {
        if (const T* it = std::get_if<T>(&item))
            found << *it;
    }
    return found;
}

// The part of text that fits in width, taking characters from the start,
// the end, or both ends alternately.
QString fitting(const QString& text, const Font& font, double width, Align align)
{
    QString shown = text;
    bool fromEnd = true;
    while (!shown.isEmpty() && textWidth(shown, font) > width) {
        switch (align) {
        case Align::Left: shown.chop(1); break;
        case Align::Right: shown.remove(0, 1); break;
        case Align::Center:
            if (fromEnd)
                shown.chop(1);
            else
                shown.remove(0, 1);
            fromEnd = !fromEnd;
            break;
        }
    }
    return shown;
}

// Words of one paragraph into lines of at most width; a word longer than a
// line is cut. Blanks stay as written inside a line (and at the start of the
// paragraph); the blanks where a line breaks are dropped.
QStringList wrapParagraph(const QString& paragraph, const Font& font, double width)
{
    static const QRegularExpression blanksAndWord(QStringLiteral("( *)([^ ]+)"));
    QStringList lines;
    QString current;
    for (auto it = blanksAndWord.globalMatch(paragraph); it.hasNext();) {
        const QRegularExpressionMatch token = it.next();
        QString word = token.captured(2);
        const bool afterBreak = current.isEmpty() && !lines.isEmpty();
        const QString joined = current + (afterBreak ? QString() : token.captured(1)) + word;
        if (textWidth(joined, font) <= width) {
            current = joined;
            continue;
        }
        if (!current.isEmpty())
            lines << current;
        while (textWidth(word, font) > width && word.size() > 1) {
            const QString head = fitting(word, font, width, Align::Left);
            const QString piece = head.isEmpty() ? word.left(1) : head;
            lines << piece;
            word.remove(0, piece.size());
        }
        current = word;
    }
    lines << current;
    return lines;
}

}  // namespace

PageSetup PageSetup::a4()
{
    return {};
}

PageSetup PageSetup::letter()
{
    return custom(215.9, 279.4);
}

PageSetup PageSetup::custom(double widthMm, double heightMm)
{
    PageSetup setup;
    setup.size = QSizeF(widthMm, heightMm);
    return setup;
}

PageSetup PageSetup::landscape() const
{
    PageSetup turned = *this;
    turned.size = QSizeF(qMax(size.width(), size.height()), qMin(size.width(), size.height()));
    return turned;
}

PageSetup PageSetup::withMargins(double left, double top, double right, double bottom) const
{
    PageSetup changed = *this;
    changed.margins = QMarginsF(left, top, right, bottom);
    return changed;
}

QRectF PageSetup::contentRect() const
{
    return QRectF(QPointF(0, 0), size).marginsRemoved(margins);
}

QList<TextItem> Page::texts() const
{
    return itemsOf<TextItem>(items);
}

QStringList Page::textStrings() const
{
    QStringList strings;
    for (const TextItem& text : texts())
        strings << text.text;
    return strings;
}

QList<ImageItem> Page::images() const
{
    return itemsOf<ImageItem>(items);
}

std::optional<TextItem> Page::findText(const QString& text) const
{
    for (const TextItem& item : texts()) {
        if (item.text == text)
            return item;
    }
    return std::nullopt;
}

QStringList Document::textStrings() const
{
    QStringList strings;
    for (const Page& page : pages)
        strings << page.textStrings();
    return strings;
}

Document stackCopies(const Document& document, const PageSetup& sheet, int copies)
{
    Document stacked;
    stacked.page = sheet;
    const double step = sheet.size.height() / qMax(1, copies);
    for (const Page& page : document.pages) {
        Page combined;
        for (int copy = 0; copy < copies; ++copy) {
            const QPointF offset(0, copy * step);
            for (Item item : page.items) {
                std::visit([&](auto& it) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(it)>, LineItem>)
                        it.line.translate(offset);
                    else
                        it.rect.translate(offset);
                }, item);
                combined.items << item;
            }
        }
        stacked.pages << combined;
    }
    return stacked;
}

QString resolvedFamily(const QString& family)
{
    const QString name = family.trimmed();
    for (qsizetype i = 0; i < std::ssize(kSubstitutes); ++i) {
        const Substitute& substitute = kSubstitutes[i];
        if (name.compare(substitute.named, Qt::CaseInsensitive) != 0
            && name.compare(substitute.family, Qt::CaseInsensitive) != 0)
            continue;
        if (!familiesFound()[i])
            throw FontError(QStringLiteral("Fonte %1 (para %2) não encontrada: instale o pacote fonts-liberation2.")
                                .arg(substitute.family, substitute.named)
                                .toStdString());
        return substitute.family;
    }
    throw FontError(QStringLiteral("Fonte sem equivalente para impressão: %1 (use Arial, Times New Roman ou Courier New).")
                        .arg(family)
                        .toStdString());
}

QFont qtFont(const Font& font)
{
    QFont qt(resolvedFamily(font.family));
    qt.setPointSizeF(font.size);
    qt.setBold(font.bold);
    qt.setItalic(font.italic);
    qt.setHintingPreference(QFont::PreferNoHinting);
    qt.setKerning(false);
    return qt;
}

double textWidth(const QString& text, const Font& font)
{
    if (font.pitch > 0)
        return text.size() * font.pitch;
    return toMm(metrics(font).horizontalAdvance(text));
}

double lineHeight(const Font& font)
{
    return toMm(metrics(font).height());
}

QStringList wrapText(const QString& text, const Font& font, double width)
{
    QStringList lines;
    for (const QString& paragraph : QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n')))
        lines << wrapParagraph(paragraph, font, width);
    return lines;
}

QString clipText(const QString& text, const Font& font, double width, Align align)
{
    return width > 0 ? fitting(text, font, width, align) : text;
}

Canvas::Canvas(const PageSetup& page)
{
    document_.page = page;
    document_.pages << Page{};
}

void Canvas::newPage()
{
    document_.pages << Page{};
    current_ = int(document_.pages.size()) - 1;
}

void Canvas::goToPage(int number)
{
    current_ = qBound(0, number - 1, int(document_.pages.size()) - 1);
}

void Canvas::add(const Item& item)
{
    document_.pages[current_].items << item;
}

void Canvas::text(QPointF at, const QString& text, const Font& font, double width, Align align)
{
    const QString shown = clipText(text, font, width, align);
    const double shownWidth = textWidth(shown, font);
    double x = at.x();
    if (align == Align::Right)
        x += width > 0 ? width - shownWidth : -shownWidth;
    else if (align == Align::Center)
        x += width > 0 ? (width - shownWidth) / 2 : -shownWidth / 2;
    add(TextItem{QRectF(x, at.y(), shownWidth, lineHeight(font)), shown, font, align});
}

double Canvas::paragraph(QPointF at, double width, const QString& text, const Font& font, Align align)
{
    const double step = lineHeight(font);
    const QStringList lines = wrapText(text, font, width);
    for (int i = 0; i < lines.size(); ++i)
        this->text(at + QPointF(0, i * step), lines[i], font, width, align);
    return lines.size() * step;
}

void Canvas::line(QPointF from, QPointF to, double width)
{
    add(LineItem{QLineF(from, to), width});
}

void Canvas::box(const QRectF& rect, double width)
{
    add(BoxItem{rect, width});
}

void Canvas::image(const QRectF& box, const QImage& image)
{
    if (image.isNull() || box.isEmpty())
        return;
    QSizeF size = image.size();
    size.scale(box.size(), Qt::KeepAspectRatio);
    QRectF placed(QPointF(0, 0), size);
    placed.moveCenter(box.center());
    add(ImageItem{placed, image});
}

bool Canvas::image(const QRectF& box, const QString& file)
{
    const QImage picture(file);
    image(box, picture);
    return !picture.isNull();
}

}  // namespace platform::report

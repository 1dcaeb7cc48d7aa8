// Bands over data: header, title, detail rows, summary and footer laid out
// on pages of a Canvas.
#include "report.h"

#include <algorithm>

namespace platform::report {

namespace {

std::optional<QString> lookup(const Row& row, const QString& name)
{
    const auto exact = row.constFind(name);
    if (exact != row.constEnd())
        return exact.value();
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return std::nullopt;
}

// Where a band's items go when its wrapped fields need more lines than
// their boxes hold: everything at or below a box's bottom moves down by the
// extra lines (side by side boxes: the longest; stacked boxes add up).
class Flow {
public:
    Flow(const Band& band, const Row& row, const Row& values)
    {
        QList<const Field*> wrapped;
        for (const Field& field : band.fields) {
            if (field.wrap && field.width > 0)
                wrapped << &field;
        }
        std::stable_sort(wrapped.begin(), wrapped.end(),
                         [](const Field* a, const Field* b) { return a->at.y() < b->at.y(); });
        for (const Field* field : wrapped) {
            const QString text = fillPlaceholders(field->text, row, values);
            const double needed = wrapText(text, field->font, field->width).size() * lineHeight(field->font);
            const double box = field->height > 0 ? field->height : band.height - field->at.y();
            const double offset = shift(field->at.y());
            pushes_ << Push{field->at.y() + box, offset + qMax(0.0, needed - box)};
        }
    }

    // How far an item whose top is at y in the band moves down.
    double shift(double y) const
    {
        double by = 0;
        for (const Push& push : pushes_) {
            if (y >= push.below - 1e-6)
                by = qMax(by, push.by);
        }
        return by;
    }

private:
    struct Push {
        double below;  // items from here down move
        double by;
    };
    QList<Push> pushes_;
};

class BandPrinter {
public:
    BandPrinter(const Layout& layout, const Data& data, int pageCount)
        : layout_(layout), data_(data), pageCount_(pageCount), canvas_(layout.page)
    {
        bodyBottom_ = layout.page.contentRect().bottom() - layout.pageFooter.height;
        startPage();
    }

    Document run()
    {
        place(layout_.title);
        for (const Section& section : layout_.sections)
            placeSection(section);
        place(layout_.summary);
        endPage();
        return canvas_.document();
    }

private:
    void placeSection(const Section& section)
    {
        const QList<Row> rows = data_.datasets.value(section.dataset);
        const double firstRow = rows.isEmpty() ? 0 : height(section.row, rows.first());
        makeRoom(height(section.title, {}) + firstRow);
        draw(section.title, {});
        for (const Row& row : rows) {
            if (makeRoom(height(section.row, row)))
                draw(section.title, {});
            draw(section.row, row);
        }
    }

    void place(const Band& band)
    {
        makeRoom(height(band, {}));
        draw(band, {});
    }

    // Starts a new page when h does not fit below y; true when it did. A
    // band taller than an empty page's body goes on that page anyway.
    bool makeRoom(double h)
    {
        constexpr double tolerance = 1e-6;
        if (h <= 0 || y_ + h <= bodyBottom_ + tolerance || y_ <= bodyTop_)
            return false;
        endPage();
        canvas_.newPage();
        startPage();
        return true;
    }

    // The body starts below the page header as drawn: wrapped fields in it
    // grow it on the pages whose values need more lines.
    void startPage()
    {
        const QRectF content = layout_.page.contentRect();
        drawAt(layout_.pageHeader, {}, content.topLeft());
        bodyTop_ = content.top() + height(layout_.pageHeader, {});
        y_ = bodyTop_;
    }

    void endPage()
    {
        const QRectF content = layout_.page.contentRect();
        drawAt(layout_.pageFooter, {}, QPointF(content.left(), bodyBottom_));
    }

    void draw(const Band& band, const Row& row)
    {
        const double h = height(band, row);
        if (h <= 0)
            return;
        drawAt(band, row, QPointF(layout_.page.contentRect().left(), y_));
        y_ += h;
    }

    void drawAt(const Band& band, const Row& row, QPointF origin)
    {
        if (band.height <= 0)
            return;
        const Row values = pageValues();
        const Flow flow(band, row, values);
        const auto down = [&](double y) { return QPointF(0, flow.shift(y)); };
        for (const Field& field : band.fields) {
            const QString text = fillPlaceholders(field.text, row, values);
            const QPointF at = origin + field.at + down(field.at.y());
            if (field.wrap && field.width > 0)
                canvas_.paragraph(at, field.width, text, field.font, field.align);
            else
                canvas_.text(at, text, field.font, field.width, field.align);
        }
        for (const LineItem& line : band.lines) {
            const QPointF by = origin + down(qMin(line.line.y1(), line.line.y2()));
            canvas_.line(line.line.p1() + by, line.line.p2() + by, line.width);
        }
        for (const BoxItem& box : band.boxes)
            canvas_.box(box.rect.translated(origin + down(box.rect.top())), box.width);
        for (const Picture& picture : band.pictures)
            canvas_.image(picture.box.translated(origin + down(picture.box.top())),
                          fillPlaceholders(picture.file, row, values));
    }

    // The band's height, grown to hold its wrapped fields.
    double height(const Band& band, const Row& row) const
    {
        if (band.height <= 0)
            return 0;
        return band.height + Flow(band, row, pageValues()).shift(band.height);
    }

    Row pageValues() const
    {
        Row values = data_.values;
        values.insert(QStringLiteral("page"), QString::number(canvas_.pageNumber()));
        values.insert(QStringLiteral("pages"), QString::number(pageCount_));
        return values;
    }

    const Layout& layout_;
    const Data& data_;
    const int pageCount_;
    Canvas canvas_;
    double bodyTop_ = 0;
    double bodyBottom_ = 0;
    double y_ = 0;
};

}  // namespace

QString fillPlaceholders(const QString& text, const Row& row, const Row& values)
{
    QString filled;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('{')) {
            filled += text[i];
            continue;
        }
        if (text.mid(i + 1, 1) == QLatin1String("{")) {
            filled += QLatin1Char('{');
            ++i;
            continue;
        }
        const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
        if (close < 0) {
            filled += text.mid(i);
            break;
        }
        const QString name = text.mid(i + 1, close - i - 1);
        filled += lookup(row, name).value_or(lookup(values, name).value_or(QString()));
        i = close;
    }
    return filled;
}

Document layOut(const Layout& layout, const Data& data)
{
    // The first run counts the pages that "{pages}" shows in the second.
    const int pageCount = int(BandPrinter(layout, data, 0).run().pages.size());
    return BandPrinter(layout, data, pageCount).run();
}

}  // namespace platform::report

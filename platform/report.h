#pragma once
// Report pages: what the programs print, built once and sent to a printer,
// a preview window or a PDF file (reportoutput.h).
//
// A report is a Document: pages of drawn items (texts, lines, boxes,
// images) placed in millimetres from the paper's top-left corner. Tests read
// the items back; the outputs paint them with QPainter. Three ways make one:
//
// 1. Bands over data, for lists that run over pages:
//
//      report::Layout layout;
//      layout.page = report::PageSetup::letter();
//      layout.pageHeader = {.height = 20, .fields = {
//          {.at = {0, 0}, .text = "{NOME}", .font = {.size = 14, .bold = true}},
//          {.at = {150, 0}, .text = "Página {page} de {pages}", .width = 46, .align = report::Align::Right}}};
//      layout.sections = {{.dataset = "itens",
//          .title = {.height = 6, .fields = {{.at = {0, 0}, .text = "CÓDIGO"}}},
//          .row = {.height = 5, .fields = {{.at = {0, 0}, .text = "{CODP}", .width = 20},
//                                          {.at = {100, 0}, .text = "{VALORTOTAL}", .width = 25,
//                                           .align = report::Align::Right}}}}};
//      layout.summary = {.height = 10, .fields = {{.at = {0, 2}, .text = "TOTAL: {TOTAL}"}}};
//      report::Data data;
//      data.values = {{"NOME", "Loja"}, {"TOTAL", "10,00"}};
//      data.datasets["itens"] = {{{"CODP", "1"}, {"VALORTOTAL", "10,00"}}};
//      report::Document doc = report::layOut(layout, data);
//
//    "{NAME}" in a field's text is the row's value (detail rows) or the
//    report value of that name, matched without regard to case; "{page}" and
//    "{pages}" are the page number and count; "{{" prints "{". Band
//    coordinates are millimetres from the band's top-left inside the margins.
//    Rows that do not fit start a new page, which repeats the page header and
//    the section's title band; the summary follows the last row.
//
// 2. A Canvas for free page designs: canvas.text({x, y}, "text", font, width,
//    align), paragraph(), line(), box(), image(box, "logo.jpg"), newPage(),
//    then canvas.document(). Coordinates are page millimetres.
//
// 3. A TextReport for character-cell pages (dot-matrix style):
//      report::TextReport notes({.columns = 80, .lines = 32});
//      notes.open();
//      notes.print(1, 1, "EMPRESA");
//      notes.print(9, 1, "Cliente: 1-FULANO", {.bold = true});
//      notes.newPage();
//      report::Document doc = notes.close();
//    Lines and columns count from 1; notes.lineText(page, line) reads a line
//    back for tests.
//
// Sending (reportoutput.h, reportdialog.h): an operation takes a
// report::Output& and calls
//      output.send(doc, {.destination = report::Destination::Preview, .title = "Impressão da DAV"});
// Destination::Printer uses job.printerName (empty = the default printer) and
// job.copies; Destination::Pdf writes job.pdfFile, replacing an older file.
// send() returns an error text for the user, empty when done. Forms pass a
// report::DeviceOutput(window), or a report::AskingOutput(window) to let the
// user choose in "Opções de Saída"; tests pass a report::RecordingOutput,
// which keeps every document and job (and writes PDFs for real).
// stackCopies() puts two half-page copies on one sheet.
//
// Tests read texts back from Document::pages[i].textStrings()/findText(),
// from TextReport::lineText(), or from a PDF with poppler's
// "pdftotext -layout file -" (for character-cell pages "-fixed 7.2" at 10 cpi
// keeps the columns when the left margin is a whole number of cells).
#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QMap>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <variant>

class QFont;

namespace platform::report {

// Paper size and margins in millimetres, as the page is printed (a landscape
// page is simply wider than high).
struct PageSetup {
    QSizeF size{210, 297};
    QMarginsF margins{10, 10, 10, 10};

    static PageSetup a4();
    static PageSetup letter();
    static PageSetup custom(double widthMm, double heightMm);
    PageSetup landscape() const;
    PageSetup withMargins(double left, double top, double right, double bottom) const;
    QRectF contentRect() const;  // the paper inside the margins
};

struct Font {
    QString family = QStringLiteral("Arial");
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
    double pitch = 0;  // mm from one character to the next (cell pages); 0 = the font's own
};

enum class Align { Left, Center, Right };

// What was drawn, in page millimetres. A text's rect is where its visible
// characters sit (after alignment and clipping), one line high.
struct TextItem {
    QRectF rect;
    QString text;
    Font font;
    Align align = Align::Left;
};
struct LineItem {
    QLineF line;
    double width = 0.2;
};
struct BoxItem {
    QRectF rect;
    double width = 0.2;
};
struct ImageItem {
    QRectF rect;
    QImage image;
};
using Item = std::variant<TextItem, LineItem, BoxItem, ImageItem>;

struct Page {
    QList<Item> items;

    QList<TextItem> texts() const;  // in drawing order
    QStringList textStrings() const;
    QList<ImageItem> images() const;
    // The first text item that equals text.
    std::optional<TextItem> findText(const QString& text) const;
};

struct Document {
    PageSetup page;
    QList<Page> pages;

    QStringList textStrings() const;  // of every page, in order
};

// Puts copies of each page one below the other on sheets of the given
// setup (two half-page copies of a page on one sheet).
Document stackCopies(const Document& document, const PageSetup& sheet, int copies);

// Fonts. Layouts name the Windows fonts "Arial", "Times New Roman" and
// "Courier New" (without regard to case); reports draw them with Liberation
// Sans, Liberation Serif and Liberation Mono, whose characters are exactly as
// wide, so lines break at the same places on every machine whatever fonts it
// has or substitutes. The Liberation names may be given too. The font files
// (Debian's fonts-liberation2, or those in the folder VEXA_FONTS_DIR names)
// are loaded at first use. A family that is not
// one of these, or whose Liberation font cannot be found, raises FontError
// from everything that measures or draws text: a report never falls back to
// whatever font the machine would pick.
class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// The family a report draws a font family named in a layout with.
QString resolvedFamily(const QString& family);
// The Qt font of a report font.
QFont qtFont(const Font& font);
// Measures in millimetres, the same on every output.
double textWidth(const QString& text, const Font& font);
double lineHeight(const Font& font);
// Breaks text into lines no wider than width: at line breaks, between words,
// and inside a word longer than a line. Blanks inside a line stay as written.
QStringList wrapText(const QString& text, const Font& font, double width);
// The characters of text that show in a box of the given width with the
// alignment: the leading ones (left), trailing ones (right) or middle ones
// (centre). A width of 0 or less clips nothing.
QString clipText(const QString& text, const Font& font, double width, Align align);

// Draws into a document page by page.
class Canvas {
public:
    explicit Canvas(const PageSetup& page);  // starts with page 1

    const PageSetup& setup() const { return document_.page; }
    void newPage();  // appends a page and draws on it
    int pageCount() const { return int(document_.pages.size()); }
    int pageNumber() const { return current_ + 1; }
    void goToPage(int number);  // draw on an earlier page again

    // One line of text; at is its top-left when left-aligned. With a width
    // the text is aligned inside [x, x + width] and clipped to it; without,
    // a right-aligned text ends at x and a centred one is centred on x.
    void text(QPointF at, const QString& text, const Font& font = {}, double width = 0, Align align = Align::Left);
    // Text wrapped to width, line under line; returns the height it took.
    double paragraph(QPointF at, double width, const QString& text, const Font& font = {},
                     Align align = Align::Left);
    void line(QPointF from, QPointF to, double width = 0.2);
    void box(const QRectF& rect, double width = 0.2);
    // The image scaled into the box keeping its proportions, centred.
    void image(const QRectF& box, const QImage& image);
    // A picture file (JPEG, PNG, ...); false, and nothing drawn, when it
    // cannot be read.
    bool image(const QRectF& box, const QString& file);

    const Document& document() const { return document_; }

private:
    void add(const Item& item);
    Document document_;
    int current_ = 0;
};

// ---- Bands over data ----

using Row = QMap<QString, QString>;

struct Data {
    Row values;                          // report-wide values
    QMap<QString, QList<Row>> datasets;  // named lists of rows
};

struct Field {
    QPointF at;    // top-left in the band, mm
    QString text;  // with {NAME} placeholders
    Font font = {};
    double width = 0;  // clipping width; 0 = none
    Align align = Align::Left;
    bool wrap = false;  // break into lines within width; the band grows
    // For a wrapped field: the height of its box in the band; 0 = down to
    // the band's bottom. Lines beyond the box move what lies below it down.
    double height = 0;
};

struct Picture {
    QRectF box;    // in the band, mm
    QString file;  // path, with {NAME} placeholders
};

struct Band {
    double height = 0;  // 0 = the band is not printed
    QList<Field> fields;
    QList<LineItem> lines;
    QList<BoxItem> boxes;
    QList<Picture> pictures;
};

// A detail band printed once per row of a dataset; the title band goes
// before the first row and again at the top of every page the rows
// continue on.
struct Section {
    QString dataset;
    Band title;
    Band row;
};

struct Layout {
    PageSetup page;
    Band pageHeader;  // top of every page
    Band title;       // once, at the start of the first page's body
    QList<Section> sections;
    Band summary;     // after the last row
    Band pageFooter;  // bottom of every page
};

Document layOut(const Layout& layout, const Data& data);

// Replaces {NAME} placeholders; names found in neither row give "".
QString fillPlaceholders(const QString& text, const Row& row, const Row& values);

// ---- Character-cell pages ----

struct TextPageSetup {
    int columns = 80;
    int lines = 66;
    double cpi = 10;  // characters per inch
    double lpi = 6;   // lines per inch
    PageSetup page = PageSetup::a4();
    QString family = QStringLiteral("Courier New");
};

struct CellStyle {
    bool bold = false;
    double cpi = 0;  // narrower (compressed) characters; 0 = the page's
    QColor color = Qt::black;
};

// Text at line and column of a grid of character cells. The grid is
// 1/cpi by 1/lpi inch per cell, shrunk when it does not fit inside the
// margins.
class TextReport {
public:
    explicit TextReport(const TextPageSetup& setup = {});

    void open();  // starts a new job at page 1
    bool isOpen() const { return open_; }
    void print(int line, int column, const QString& text, const CellStyle& style = {});
    void newPage();
    Document close();  // ends the job; the pages stay readable

    int pageCount() const { return int(pages_.size()); }
    // Characters of a line (page and line from 1), one per column, trailing
    // blanks removed; compressed text also takes one column per character.
    QString lineText(int page, int line) const;
    QStringList pageText(int page) const;  // lines 1 to the page's line count
    // The style of the text covering a cell; default for a blank cell.
    CellStyle styleAt(int page, int line, int column) const;
    QSizeF cellSize() const;  // mm
    Document document() const;

private:
    struct Run {
        int line;
        int column;
        QString text;
        CellStyle style;
    };
    TextPageSetup setup_;
    QList<QList<Run>> pages_;
    bool open_ = false;
};

}  // namespace platform::report

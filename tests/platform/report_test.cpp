#include "report.h"
#include "reportdialog.h"
#include "reportoutput.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace platform;

using namespace report;

namespace {

// Each needle found after the previous one; the first missing one otherwise.
QString firstOutOfOrder(const QString& haystack, const QStringList& needles)
{
    qsizetype from = 0;
    for (const QString& needle : needles) {
        const qsizetype at = haystack.indexOf(needle, from);
        if (at < 0)
            return needle;
        from = at + needle.size();
    }
    return {};
}

QList<Row> numberedRows(int count)
{
    QList<Row> rows;
    for (int i = 1; i <= count; ++i)
        rows << Row{{"CODIGO", QString::number(i)}, {"DESCRICAO", QStringLiteral("Produto %1").arg(i)}};
    return rows;
}

// Header, column titles, one line per item, summary and footer on A4.
Layout itemList()
{
    Layout layout;
    layout.page = PageSetup::a4();
    layout.pageHeader = {.height = 15,
                         .fields = {{.at = {0, 0}, .text = "{EMPRESA}", .font = {.size = 14, .bold = true}},
                                    {.at = {100, 0}, .text = "Página {page} de {pages}", .width = 90,
                                     .align = Align::Right}}};
    layout.sections = {{.dataset = "itens",
                        .title = {.height = 6, .fields = {{.at = {0, 0}, .text = "Código"},
                                                          {.at = {30, 0}, .text = "Produto"}}},
                        .row = {.height = 6, .fields = {{.at = {0, 0}, .text = "{codigo}", .width = 25},
                                                        {.at = {30, 0}, .text = "{DESCRICAO}", .width = 100}}}}};
    layout.summary = {.height = 12, .fields = {{.at = {0, 4}, .text = "Total de itens: {TOTAL}"}}};
    layout.pageFooter = {.height = 8, .fields = {{.at = {0, 2}, .text = "rodapé"}}};
    return layout;
}

Data itemData(int count)
{
    Data data;
    data.values = {{"EMPRESA", "Loja Modelo"}, {"TOTAL", QString::number(count)}};
    data.datasets["itens"] = numberedRows(count);
    return data;
}

// The Windows names the layouts use and the families reports draw them with.
const struct {
    QString named;
    QString family;
} kWindowsFonts[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

// For each Windows name, tab-separated: the family a plain QFont of that name
// gets on this machine, the family a report draws it with (or "erro: " and
// the error), and a paragraph's lines as a report breaks them.
QStringList fontObservations()
{
    const QString paragraph = "Pagamento em três parcelas iguais, a primeira no ato da entrega, "
                              "as demais a cada trinta dias, com juros de mora de 1% ao mês.";
    QStringList observed;
    for (const auto& [named, family] : kWindowsFonts) {
        const Font font{.family = named, .size = 8};
        QString drawn;
        QString lines;
        try {
            drawn = QFontInfo(qtFont(font)).family();
            lines = wrapText(paragraph, font, 45).join('|');
        } catch (const FontError& e) {
            drawn = "erro: " + QString::fromUtf8(e.what());
        }
        observed << QStringList{named, QFontInfo(QFont(named)).family(), drawn, lines}.join('\t');
    }
    return observed;
}

// fontObservations() in a child process of this test program started with
// environment (it runs SameFamiliesAndLinesWhateverTheApplicationFont, which
// writes them to the file VEXA_FONT_PROBE names); the child's output instead
// when it wrote none.
QStringList observeInChild(const QProcessEnvironment& environment)
{
    QTemporaryDir dir;
    const QString probe = dir.filePath("fontes.txt");
    QProcessEnvironment env = environment;
    for (const QString& name : env.keys()) {
        if (name.startsWith("GTEST_"))  // no sharding, filter or report file of this run
            env.remove(name);
    }
    env.insert("VEXA_FONT_PROBE", probe);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=ReportFonts.SameFamiliesAndLinesWhateverTheApplicationFont"});
    child.waitForFinished(60000);
    QFile file(probe);
    if (!file.open(QIODevice::ReadOnly))
        return {"sem observações: " + QString::fromUtf8(child.readAll())};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

QString writeJpeg(const QString& path, QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    EXPECT_TRUE(image.save(path, "JPG"));
    return path;
}

}  // namespace

TEST(ReportBands, LongDatasetBreaksPagesRepeatingHeaderAndTitles)
{
    const Layout layout = itemList();
    const Document doc = layOut(layout, itemData(100));

    // 297 - 20 margins - 15 header - 8 footer = 254 mm of body: 6 title + 41 rows on a page.
    ASSERT_EQ(doc.pages.size(), 3);
    const double bodyBottom = layout.page.contentRect().bottom() - layout.pageFooter.height;
    QStringList codes;
    for (int p = 0; p < doc.pages.size(); ++p) {
        const Page& page = doc.pages[p];
        const QStringList texts = page.textStrings();
        EXPECT_EQ(texts.first(), "Loja Modelo") << "page " << p + 1;
        EXPECT_EQ(texts.count(QStringLiteral("Página %1 de 3").arg(p + 1)), 1);
        EXPECT_EQ(texts.count("Código"), 1) << "column titles on page " << p + 1;
        EXPECT_EQ(texts.last(), "rodapé");
        EXPECT_DOUBLE_EQ(page.findText("rodapé")->rect.top(), bodyBottom + 2) << "footer at the bottom";
        EXPECT_EQ(page.findText("Código")->rect.top(), layout.page.contentRect().top() + 15);
        for (const TextItem& text : page.texts()) {
            if (text.text.startsWith("Produto "))
                codes << text.text.mid(8);
            if (text.text != "rodapé") {
                EXPECT_LE(text.rect.top(), bodyBottom) << text.text.toStdString();
            }
        }
    }
    QStringList expected;
    for (int i = 1; i <= 100; ++i)
        expected << QString::number(i);
    EXPECT_EQ(codes, expected);

    for (int p = 0; p < 2; ++p)
        EXPECT_FALSE(doc.pages[p].findText("Total de itens: 100"));
    const auto total = doc.pages[2].findText("Total de itens: 100");
    ASSERT_TRUE(total);
    EXPECT_GT(total->rect.top(), doc.pages[2].findText("Produto 100")->rect.top());
}

TEST(ReportBands, SummaryThatDoesNotFitGoesToANewPageAndShortListsStayOnOne)
{
    Layout layout = itemList();
    EXPECT_EQ(layOut(layout, itemData(3)).pages.size(), 1);
    EXPECT_EQ(layOut(layout, itemData(0)).pages.size(), 1);

    // 41 rows fill page 1 exactly; the summary goes alone to page 2.
    const Document doc = layOut(layout, itemData(41));
    ASSERT_EQ(doc.pages.size(), 2);
    EXPECT_TRUE(doc.pages[0].findText("Produto 41"));
    EXPECT_TRUE(doc.pages[1].findText("Total de itens: 41"));
    EXPECT_FALSE(doc.pages[1].findText("Código")) << "no titles without rows";
}

TEST(ReportBands, WrappedFieldGrowsItsBand)
{
    Layout layout;
    layout.page = PageSetup::letter();
    const QString obs = "uma observação bem comprida que não cabe numa única linha estreita";
    layout.title = {.height = 5, .fields = {{.at = {0, 0}, .text = "Obs: {OBS}", .width = 40, .wrap = true}}};
    layout.summary = {.height = 5, .fields = {{.at = {0, 0}, .text = "fim"}}};
    Data data;
    data.values = {{"OBS", obs}};
    const Page page = layOut(layout, data).pages.first();

    const QList<TextItem> texts = page.texts();
    ASSERT_GE(texts.size(), 3);
    QStringList lines;
    for (const TextItem& t : texts.mid(0, texts.size() - 1)) {
        lines << t.text;
        EXPECT_LE(t.rect.width(), 40.0001);
    }
    EXPECT_EQ(lines.join(' '), "Obs: " + obs);
    EXPECT_GE(texts.last().rect.top(), texts[texts.size() - 2].rect.bottom() - 0.001);
}

TEST(ReportBands, WrappedLinesKeepTheirBlanks)
{
    const Font font{.size = 8};
    const double wide = 200;
    struct Case {
        QString text;
        double width;
        QStringList lines;
    } cases[] = {
        {"12/03/2026   1.234,50\n11/04/2026   100,00", wide, {"12/03/2026   1.234,50", "11/04/2026   100,00"}},
        {"  recuo mantido", wide, {"  recuo mantido"}},
        {"fim sem brancos   ", wide, {"fim sem brancos"}},
        // Where a line breaks, the blanks go with the break.
        {"aaaa     bbbb", textWidth("aaaa", font) + 0.1, {"aaaa", "bbbb"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrapText(c.text, font, c.width), c.lines) << c.text.toStdString();
}

TEST(ReportFonts, WindowsNamesDrawWithLiberation)
{
    for (const auto& [named, family] : kWindowsFonts) {
        for (const QString& given : {named, named.toLower(), " " + named.toUpper() + " ", family})
            EXPECT_EQ(resolvedFamily(given).toStdString(), family.toStdString()) << given.toStdString();
        const QFontInfo info(qtFont(Font{.family = named, .bold = true, .italic = true}));
        EXPECT_EQ(info.family().toStdString(), family.toStdString());
        EXPECT_TRUE(info.bold()) << named.toStdString();
        EXPECT_TRUE(info.italic()) << named.toStdString();
    }
    // A text page names its fixed-pitch font the same way.
    EXPECT_EQ(TextPageSetup{}.family, "Courier New");
}

TEST(ReportFonts, OtherFamiliesFailLoudly)
{
    for (const QString& family : QStringList{"DejaVu Sans", "Courier", "", "Arial Black"}) {
        EXPECT_THROW(resolvedFamily(family), FontError) << family.toStdString();
        EXPECT_THROW(textWidth("x", Font{.family = family}), FontError) << family.toStdString();
    }
    try {
        resolvedFamily("Comic Sans MS");
        ADD_FAILURE() << "no error";
    } catch (const FontError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  "Fonte sem equivalente para impressão: Comic Sans MS (use Arial, Times New Roman ou Courier New).");
    }
}

TEST(ReportFonts, SameFamiliesAndLinesWhateverTheApplicationFont)
{
    const QStringList before = fontObservations();
    const QFont original = QApplication::font();
    QApplication::setFont(QFont("DejaVu Serif", 15, QFont::Bold));
    const QStringList after = fontObservations();
    QApplication::setFont(original);

    if (const QString probe = qEnvironmentVariable("VEXA_FONT_PROBE"); !probe.isEmpty())
        writeFile(probe, before.join('\n').toUtf8());
    EXPECT_EQ(after.join('\n').toStdString(), before.join('\n').toStdString());
    ASSERT_EQ(before.size(), std::size(kWindowsFonts));
    for (qsizetype i = 0; i < before.size(); ++i) {
        const QStringList observed = before[i].split('\t');
        ASSERT_EQ(observed.size(), 4);
        EXPECT_EQ(observed[2].toStdString(), kWindowsFonts[i].family.toStdString());
        EXPECT_GE(observed[3].count('|'), 2) << "the paragraph takes several lines";
    }
}

TEST(ReportFonts, MachineSubstitutionsDoNotReachTheReports)
{
    QTemporaryDir dir;
    const QStringList here = fontObservations();

    // The machine's settings plus rules that hand the Windows names, and even
    // the Liberation names, to other families.
    QString rules;
    const QStringList others = {"DejaVu Serif", "DejaVu Sans Mono", "DejaVu Sans"};
    for (qsizetype i = 0; i < std::ssize(kWindowsFonts); ++i) {
        for (const QString& name : {kWindowsFonts[i].named, kWindowsFonts[i].family})
            rules += QString("<match target=\"pattern\"><test name=\"family\"><string>%1</string></test>"
                             "<edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>%2</string></edit></match>\n")
                         .arg(name, others[i]);
    }
    const QString substituted = dir.filePath("substitutos.conf");
    writeFile(substituted, ("<?xml version=\"1.0\"?>\n<fontconfig>\n"
                            "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n" + rules + "</fontconfig>\n")
                               .toUtf8());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FONTCONFIG_FILE", substituted);
    const QStringList there = observeInChild(env);

    ASSERT_EQ(there.size(), here.size()) << there.join('\n').toStdString();
    for (qsizetype i = 0; i < here.size(); ++i) {
        const QStringList a = here[i].split('\t');
        const QStringList b = there[i].split('\t');
        ASSERT_EQ(b.size(), 4) << there[i].toStdString();
        EXPECT_EQ(b[1].toStdString(), others[i].toStdString()) << "the machine substitutes " << b[0].toStdString();
        EXPECT_EQ(b[2].toStdString(), kWindowsFonts[i].family.toStdString());
        EXPECT_EQ(b[3].toStdString(), a[3].toStdString()) << "same lines for " << b[0].toStdString();
    }

    // Without the Liberation fonts the report says what is missing.
    const QString dejavuOnly = dir.filePath("dejavu.conf");
    writeFile(dejavuOnly, "<?xml version=\"1.0\"?>\n<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir>"
                          "<cachedir>" + dir.filePath("cache").toUtf8() + "</cachedir></fontconfig>\n");
    env.insert("FONTCONFIG_FILE", dejavuOnly);
    env.insert("VEXA_FONTS_DIR", dir.filePath("vazia"));
    const QStringList missing = observeInChild(env);

    ASSERT_EQ(missing.size(), here.size()) << missing.join('\n').toStdString();
    for (qsizetype i = 0; i < missing.size(); ++i)
        EXPECT_EQ(missing[i].split('\t').value(2).toStdString(),
                  QString("erro: Fonte %1 (para %2) não encontrada: instale o pacote fonts-liberation2.")
                      .arg(kWindowsFonts[i].family, kWindowsFonts[i].named)
                      .toStdString());
}

// A page header whose wrapped name needs more lines pushes the body down on
// every page, so the rows never run under it.
TEST(ReportBands, GrownPageHeaderPushesTheBodyDown)
{
    Layout layout = itemList();
    layout.pageHeader.fields.first().width = 60;
    layout.pageHeader.fields.first().wrap = true;
    layout.pageHeader.fields.first().height = 8;
    Data data = itemData(100);
    const Document plain = layOut(layout, data);
    const QString name = "Loja Modelo de Utilidades Domésticas e Ferragens do Centro da Cidade";
    data.values.insert("EMPRESA", name);
    const Document grown = layOut(layout, data);

    const auto rowsOnFirstPage = [](const Document& doc) {
        return doc.pages.first().textStrings().filter(QRegularExpression("^Produto \\d+$")).size();
    };
    EXPECT_LT(rowsOnFirstPage(grown), rowsOnFirstPage(plain));
    for (const Page& page : grown.pages) {
        // The header's lines are drawn first, up to the page number.
        QStringList header;
        double headerBottom = 0;
        for (const TextItem& text : page.texts()) {
            if (text.text.startsWith("Página "))
                break;
            header << text.text;
            headerBottom = qMax(headerBottom, text.rect.bottom());
        }
        EXPECT_EQ(header.join(' '), name);
        const std::optional<TextItem> titles = page.findText("Código");
        ASSERT_TRUE(titles);
        EXPECT_GE(titles->rect.top(), headerBottom - 1e-6);
        EXPECT_GT(titles->rect.top(), plain.pages.first().findText("Código")->rect.top());
    }
}

TEST(ReportBands, WrappedFieldPushesWhatLiesBelowItsBox)
{
    // Two memos side by side in a 10 mm box, a signature under them.
    Layout layout;
    layout.summary = {.height = 20,
                      .fields = {{.at = {0, 0}, .text = "{A}", .width = 50, .wrap = true, .height = 10},
                                 {.at = {60, 0}, .text = "{B}", .width = 50, .wrap = true, .height = 10},
                                 {.at = {0, 12}, .text = "ASSINATURA"}},
                      .lines = {{.line = QLineF(0, 11, 100, 11)}}};
    const double step = lineHeight(Font{});
    const auto lines = [](int n) {
        QStringList list;
        for (int i = 1; i <= n; ++i)
            list << QString::number(i);
        return list.join('\n');
    };
    const double top = layout.page.contentRect().top();
    for (int a : {1, 2, 6}) {
        Data data;
        data.values = {{"A", lines(a)}, {"B", lines(4)}};
        const Page page = layOut(layout, data).pages.first();
        const double extra = qMax(0.0, qMax(a, 4) * step - 10);
        const std::optional<TextItem> signature = page.findText("ASSINATURA");
        ASSERT_TRUE(signature) << a;
        EXPECT_NEAR(signature->rect.top(), top + 12 + extra, 1e-6) << a;
        for (const TextItem& t : page.texts()) {
            if (t.text != "ASSINATURA") {
                EXPECT_LE(t.rect.bottom(), signature->rect.top() - 1 + 1e-6) << a << " " << t.text.toStdString();
            }
        }
        const QList<LineItem> rules = [&] {
            QList<LineItem> found;
            for (const Item& item : page.items) {
                if (const auto* line = std::get_if<LineItem>(&item))
                    found << *line;
            }
            return found;
        }();
        ASSERT_EQ(rules.size(), 1);
        EXPECT_NEAR(rules.first().line.y1(), top + 11 + extra, 1e-6) << a;
    }
}

TEST(ReportBands, PlaceholdersPreferTheRowAndIgnoreCase)
{
    const Row row{{"NOME", "da linha"}};
    const Row values{{"Nome", "do relatório"}, {"cidade", "Recife"}};
    struct Case {
        QString text, expected;
    } cases[] = {
        {"{nome}", "da linha"},
        {"{CIDADE}/PE", "Recife/PE"},
        {"[{ausente}]", "[]"},
        {"{{literal}", "{literal}"},
        {"sem fim {NOME", "sem fim {NOME"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillPlaceholders(c.text, row, values), c.expected) << c.text.toStdString();
}

TEST(ReportCanvas, ClipsAndAlignsTextInItsWidth)
{
    const Font font{.size = 10};
    const double digit = textWidth("0", font);
    Canvas canvas(PageSetup::a4());
    const double width = 5.5 * digit;  // room for five digits
    canvas.text({20, 10}, "1234567890", font, width, Align::Left);
    canvas.text({20, 20}, "1234567890", font, width, Align::Right);
    canvas.text({20, 30}, "1234567890", font, width, Align::Center);
    canvas.text({20, 40}, "12", font, width, Align::Right);
    canvas.text({20, 50}, "12", font, width, Align::Center);
    canvas.text({100, 60}, "12", font, 0, Align::Right);
    const QList<TextItem> t = canvas.document().pages.first().texts();
    ASSERT_EQ(t.size(), 6);

    EXPECT_EQ(t[0].text, "12345");
    EXPECT_DOUBLE_EQ(t[0].rect.left(), 20);
    EXPECT_EQ(t[1].text, "67890");
    EXPECT_NEAR(t[1].rect.right(), 20 + width, 1e-9);
    EXPECT_EQ(t[2].text.size(), 5);
    EXPECT_TRUE(QString("1234567890").contains(t[2].text));
    EXPECT_NE(t[2].text, "12345");
    EXPECT_NE(t[2].text, "67890");
    EXPECT_NEAR(t[3].rect.right(), 20 + width, 1e-9);
    EXPECT_NEAR(t[3].rect.width(), 2 * digit, 1e-6);
    EXPECT_NEAR(t[4].rect.center().x(), 20 + width / 2, 1e-9);
    EXPECT_NEAR(t[5].rect.right(), 100, 1e-9);
    for (const TextItem& item : t.mid(0, 5)) {
        EXPECT_GE(item.rect.left(), 20 - 1e-9);
        EXPECT_LE(item.rect.right(), 20 + width + 1e-9);
    }
}

TEST(ReportCanvas, ScalesALogoIntoItsBoxKeepingItsProportions)
{
    QTemporaryDir dir;
    const QString wide = writeJpeg(dir.filePath("wide.jpg"), {400, 100}, Qt::red);
    const QString tall = writeJpeg(dir.filePath("tall.jpg"), {50, 100}, Qt::blue);

    Canvas canvas(PageSetup::a4());
    EXPECT_TRUE(canvas.image(QRectF(10, 10, 40, 40), wide));
    EXPECT_TRUE(canvas.image(QRectF(100, 10, 40, 40), tall));
    EXPECT_FALSE(canvas.image(QRectF(10, 100, 40, 40), dir.filePath("missing.jpg")));
    const QList<ImageItem> images = canvas.document().pages.first().images();
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(images[0].rect, QRectF(10, 25, 40, 10));
    EXPECT_EQ(images[1].rect, QRectF(110, 10, 20, 40));

    // Painted where it was placed.
    const QImage page = renderPage(canvas.document(), 0, 100);
    const double dotsPerMm = 100 / 25.4;
    const QColor inside = page.pixelColor((QPointF(30, 30) * dotsPerMm).toPoint());
    EXPECT_GT(inside.red(), 200);
    EXPECT_LT(inside.green(), 60);
    EXPECT_EQ(page.pixelColor((QPointF(30, 20) * dotsPerMm).toPoint()), QColor(Qt::white));
}

TEST(ReportBands, PictureFileComesFromAValue)
{
    QTemporaryDir dir;
    Layout layout;
    layout.pageHeader = {.height = 30, .pictures = {{.box = QRectF(0, 0, 20, 30), .file = "{LOGO}"}}};
    Data data;
    data.values = {{"LOGO", writeJpeg(dir.filePath("logo.jpg"), {100, 100}, Qt::green)}};
    const QList<ImageItem> images = layOut(layout, data).pages.first().images();
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images.first().rect, QRectF(10, 15, 20, 20));

    data.values["LOGO"] = dir.filePath("none.jpg");
    EXPECT_TRUE(layOut(layout, data).pages.first().images().isEmpty());
}

TEST(ReportText, PrintsAtLineAndColumnWithBoldAndNewPages)
{
    TextReport notes({.columns = 80, .lines = 32, .page = PageSetup::a4().withMargins(3, 10, 3, 10)});
    notes.open();
    notes.print(1, 1, "LOJA MODELO");
    notes.print(3, 1, QString(80, '='));
    notes.print(7, 1, "Nº DOC.: 42");
    notes.print(7, 20, "Data...: 01/02/2025");
    notes.print(9, 1, "Cliente: 7-FULANO", {.bold = true});
    notes.newPage();
    notes.print(1, 1, "LOJA MODELO");
    notes.print(1, 5, "XX");
    const Document doc = notes.close();

    EXPECT_FALSE(notes.isOpen());
    ASSERT_EQ(notes.pageCount(), 2);
    ASSERT_EQ(doc.pages.size(), 2);
    EXPECT_EQ(notes.lineText(1, 1), "LOJA MODELO");
    EXPECT_EQ(notes.lineText(1, 2), "");
    EXPECT_EQ(notes.lineText(1, 3), QString(80, '='));
    EXPECT_EQ(notes.lineText(1, 7), "Nº DOC.: 42        Data...: 01/02/2025");
    EXPECT_EQ(notes.lineText(1, 7).indexOf("Data"), 19);
    EXPECT_EQ(notes.lineText(2, 1), "LOJAXXODELO");
    EXPECT_EQ(notes.pageText(1).size(), 32);
    EXPECT_TRUE(notes.styleAt(1, 9, 1).bold);
    EXPECT_TRUE(notes.styleAt(1, 9, 17).bold);
    EXPECT_FALSE(notes.styleAt(1, 9, 18).bold);
    EXPECT_FALSE(notes.styleAt(1, 7, 1).bold);

    // On paper: 10 characters and 6 lines per inch from the margins.
    const QSizeF cell = notes.cellSize();
    EXPECT_NEAR(cell.width(), 2.54, 1e-9);
    EXPECT_NEAR(cell.height(), 25.4 / 6, 1e-9);
    const auto data = doc.pages[0].findText("Data...: 01/02/2025");
    ASSERT_TRUE(data);
    EXPECT_NEAR(data->rect.left(), 3 + 19 * cell.width(), 1e-9);
    EXPECT_NEAR(data->rect.top(), 10 + 6 * cell.height(), 1e-9);
    EXPECT_NEAR(data->rect.width(), 19 * cell.width(), 1e-9) << "one cell per character";
    EXPECT_TRUE(doc.pages[0].findText("Cliente: 7-FULANO")->font.bold);
}

TEST(ReportText, CompressedTextIsNarrowerAndAWideGridShrinksToThePaper)
{
    TextReport list({.columns = 85, .lines = 66, .cpi = 12, .page = PageSetup::letter()});
    list.print(1, 2, QString(132, '-'), {.cpi = 20, .color = Qt::red});
    list.print(2, 2, QString(10, '-'));
    const Document doc = list.close();
    const QList<TextItem> t = doc.pages.first().texts();
    ASSERT_EQ(t.size(), 2);
    EXPECT_NEAR(t[0].rect.width() / 132, t[1].rect.width() / 10 * 12 / 20, 0.01);
    EXPECT_EQ(t[0].font.color, QColor(Qt::red));
    EXPECT_EQ(list.styleAt(1, 1, 100).color, QColor(Qt::red));

    TextReport wide({.columns = 200, .lines = 100});  // 20 inches by 16 at 10 cpi and 6 lpi
    const QRectF content = PageSetup::a4().contentRect();
    EXPECT_NEAR(wide.cellSize().width() * 200, content.width(), 1e-9);
    EXPECT_NEAR(wide.cellSize().height() * 100, content.height(), 1e-9);
}

TEST(ReportPdf, ReadsBackTheTextsInOrderAcrossPages)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("lista.pdf");
    ASSERT_EQ(writePdf(layOut(itemList(), itemData(60)), file, "Lista"), "");

    const QString text = pdfText(file);
    const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    EXPECT_EQ(firstOutOfOrder(pages[0], {"Loja Modelo", "Página 1 de 2", "Código", "Produto", "Produto 1\n",
                                         "Produto 41", "rodapé"}), "");
    EXPECT_EQ(firstOutOfOrder(pages[1], {"Loja Modelo", "Página 2 de 2", "Código", "Produto 42", "Produto 60",
                                         "Total de itens: 60", "rodapé"}), "");
    EXPECT_FALSE(pages[0].contains("Produto 42"));

    EXPECT_NE(writePdf(layOut(itemList(), itemData(1)), dir.filePath("no/such/folder/x.pdf")), "");
}

TEST(ReportPdf, TextPageKeepsItsColumns)
{
    QTemporaryDir dir;
    // A margin of whole cells keeps poppler's columns on the grid.
    TextReport notes({.columns = 80, .lines = 32, .page = PageSetup::a4().withMargins(2.54, 10, 2.54, 10)});
    notes.print(7, 1, "DOC.: 42");
    notes.print(7, 20, "Data...: 01/02/2025");
    notes.print(9, 1, "Cliente: 7-FULANO", {.bold = true});
    notes.newPage();
    notes.print(1, 1, "segunda folha");
    const QString file = dir.filePath("notas.pdf");
    ASSERT_EQ(writePdf(notes.close(), file), "");

    const QStringList pages = pdfText(file, {"-fixed", "7.2"}).split('\f', Qt::SkipEmptyParts);  // 10 cpi
    ASSERT_EQ(pages.size(), 2);
    const QStringList lines = pages[0].split('\n');
    const auto doc = std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.contains("DOC.: 42"); });
    ASSERT_NE(doc, lines.end());
    EXPECT_EQ(doc->indexOf("Data...:") - doc->indexOf("DOC.:"), 19);
    const auto client = std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.contains("Cliente"); });
    ASSERT_NE(client, lines.end());
    EXPECT_EQ(client->indexOf("Cliente: 7-FULANO"), doc->indexOf("DOC.:"));
    EXPECT_EQ(client - doc, 2) << "two lines further down";
    EXPECT_TRUE(pages[1].contains("segunda folha"));
}

TEST(ReportOutput, StacksCopiesOnASheet)
{
    Canvas half(PageSetup::custom(210, 148.5));
    half.text({10, 10}, "via");
    half.line({10, 20}, {100, 20});
    const Document sheet = stackCopies(half.document(), PageSetup::a4(), 2);
    ASSERT_EQ(sheet.pages.size(), 1);
    const QList<TextItem> texts = sheet.pages.first().texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_NEAR(texts[1].rect.top() - texts[0].rect.top(), 148.5, 1e-9);
    EXPECT_EQ(sheet.pages.first().items.size(), 4);
    EXPECT_EQ(sheet.page.size, QSizeF(210, 297));
}

TEST(ReportOutput, RecordingKeepsJobsAndWritesPdfs)
{
    QTemporaryDir dir;
    RecordingOutput output;
    output.result = "sem impressora";
    Canvas canvas(PageSetup::a4());
    canvas.text({10, 10}, "DAV 42");
    const QString file = dir.filePath("DAV 42.PDF");
    writeFile(file, "velho");

    EXPECT_EQ(output.send(canvas.document(), {.destination = Destination::Pdf, .pdfFile = file}), "");
    EXPECT_EQ(output.send(canvas.document(), {.destination = Destination::Printer}), "sem impressora");
    ASSERT_EQ(output.sent.size(), 2);
    EXPECT_EQ(output.sent[0].document.textStrings(), QStringList{"DAV 42"});
    EXPECT_EQ(output.sent[1].job.destination, Destination::Printer);
    EXPECT_TRUE(pdfText(file).contains("DAV 42")) << "an older file is replaced";
}

TEST(ReportOutput, UnknownPrinterIsReported)
{
    Canvas canvas(PageSetup::a4());
    EXPECT_EQ(DeviceOutput().send(canvas.document(), {.destination = Destination::Printer,
                                                       .printerName = "nao-existe-xyz"}),
              "Impressora não encontrada: nao-existe-xyz");
}

TEST(ReportOutput, PreviewIsMaximisedWithTheCallersTitle)
{
    Canvas canvas(PageSetup::a4());
    canvas.text({10, 10}, "prévia");
    QString title;
    bool maximised = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        maximised = dialog->windowState().testFlag(Qt::WindowMaximized);
        dialog->reject();
    });
    EXPECT_EQ(DeviceOutput().send(canvas.document(), {.destination = Destination::Preview,
                                                       .title = "Impressão da DAV"}), "");
    EXPECT_EQ(title, "Impressão da DAV");
    EXPECT_TRUE(maximised);
}

TEST(ReportOutput, AsksWhereToAndSendsThere)
{
    QTemporaryDir dir;
    Canvas canvas(PageSetup::a4());
    canvas.text({10, 10}, "escolhido");
    const QString file = dir.filePath("saida.pdf");

    // The user picks a PDF file, then cancels a second time.
    QString caption;
    auto answer = [&](bool accept) {
        QTimer::singleShot(0, [&, accept] {
            auto* dialog = qobject_cast<OutputOptionsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            caption = dialog->windowTitle();
            EXPECT_TRUE(dialog->previewChoice->isChecked());
            EXPECT_FALSE(dialog->pdfFile->isEnabled());
            dialog->pdfChoice->setChecked(true);
            EXPECT_TRUE(dialog->pdfFile->isEnabled());
            dialog->pdfFile->setText(file);
            accept ? dialog->accept() : dialog->reject();
        });
    };
    AskingOutput output;
    answer(true);
    EXPECT_EQ(output.send(canvas.document(), {.destination = Destination::Preview}), "");
    EXPECT_EQ(caption, "Opções de Saída");
    EXPECT_TRUE(pdfText(file).contains("escolhido"));

    QFile::remove(file);
    answer(false);
    EXPECT_EQ(output.send(canvas.document(), {.destination = Destination::Preview}), "");
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(ReportPdf, PaperSizeReachesTheFile)
{
    QTemporaryDir dir;
    struct Case {
        PageSetup page;
        QString expected;
    } cases[] = {
        {PageSetup::a4(), "595 x 842 pts (A4)"},
        {PageSetup::letter(), "612 x 792 pts (letter)"},
        {PageSetup::a4().landscape(), "842 x 595 pts (A4)"},
        {PageSetup::custom(100, 50), "283 x 142 pts"},
    };
    for (const Case& c : cases) {
        const QString file = dir.filePath("page.pdf");
        ASSERT_EQ(writePdf(Canvas(c.page).document(), file), "");
        QProcess pdfinfo;
        pdfinfo.start("pdfinfo", {file});
        pdfinfo.waitForFinished();
        const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
        EXPECT_TRUE(info.contains("Page size:       " + c.expected)) << info.toStdString();
    }
}

TEST(ReportBands, UsageExampleOfTheHeaderLaysOut)
{
    report::Layout layout;
    layout.page = report::PageSetup::letter();
    layout.pageHeader = {.height = 20, .fields = {
        {.at = {0, 0}, .text = "{NOME}", .font = {.size = 14, .bold = true}},
        {.at = {150, 0}, .text = "Página {page} de {pages}", .width = 46, .align = report::Align::Right}}};
    layout.sections = {{.dataset = "itens",
        .title = {.height = 6, .fields = {{.at = {0, 0}, .text = "CÓDIGO"}}},
        .row = {.height = 5, .fields = {{.at = {0, 0}, .text = "{CODP}", .width = 20},
                                        {.at = {100, 0}, .text = "{VALORTOTAL}", .width = 25,
                                         .align = report::Align::Right}}}}};
    layout.summary = {.height = 10, .fields = {{.at = {0, 2}, .text = "TOTAL: {TOTAL}"}}};
    report::Data data;
    data.values = {{"NOME", "Loja"}, {"TOTAL", "10,00"}};
    data.datasets["itens"] = {{{"CODP", "1"}, {"VALORTOTAL", "10,00"}}};
    const report::Document doc = report::layOut(layout, data);
    EXPECT_EQ(doc.textStrings(),
              (QStringList{"Loja", "Página 1 de 1", "CÓDIGO", "1", "10,00", "TOTAL: 10,00"}));
}

namespace {

// A file that cannot be written is told in Portuguese, with what to check,
// ahead of the system's own text.
TEST(ReplaceFile, AFileThatCannotBeWrittenSaysWhatToCheck)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sem-pasta/dav.pdf"));
    const QString error = replaceFile(file, [](QIODevice& out) {
        out.write("x");
        return QString();
    });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Não foi possível gravar o arquivo %1. Verifique se a pasta existe")
                                     .arg(QDir::toNativeSeparators(file))))
        << error.toStdString();
    EXPECT_FALSE(QFile::exists(file));
}

}  // namespace

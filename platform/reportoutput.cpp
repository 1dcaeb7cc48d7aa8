#include "reportoutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QScreen>
#include <QTemporaryFile>

namespace platform::report {

namespace {

QPageLayout pageLayoutOf(const PageSetup& setup)
{
    const QSizeF size = setup.size;
    const bool landscape = size.width() > size.height();
    const QPageSize paper(landscape ? size.transposed() : size, QPageSize::Millimeter);
    return QPageLayout(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void setUp(QPrinter& printer, const Document& document, const QString& title)
{
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(document.page));
    printer.setDocName(title);
}

int flagsOf(Align align)
{
    const int horizontal = align == Align::Right    ? Qt::AlignRight
                           : align == Align::Center ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
    return horizontal | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine;
}

QRectF scaled(const QRectF& rect, double factor)
{
    return QRectF(rect.topLeft() * factor, rect.size() * factor);
}

QPen penOf(double widthMm, double dotsPerMm)
{
    QPen pen(Qt::black);
    pen.setWidthF(qMax(widthMm * dotsPerMm, 1.0));
    return pen;
}

// Fixed-pitch text goes character by character so that every character
// sits in its cell whatever the font's own widths on the device.
void drawText(QPainter& painter, const TextItem& text, double dotsPerMm)
{
    if (text.font.pitch <= 0) {
        painter.drawText(scaled(text.rect, dotsPerMm), flagsOf(text.align), text.text);
        return;
    }
    QRectF cell(text.rect.topLeft(), QSizeF(text.font.pitch, text.rect.height()));
    for (const QChar c : text.text) {
        painter.drawText(scaled(cell, dotsPerMm), flagsOf(Align::Center), QString(c));
        cell.translate(text.font.pitch, 0);
    }
}

}  // namespace

void paintPage(QPainter& painter, const Page& page, double dotsPerMm)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const Item& item : page.items) {
        if (const auto* text = std::get_if<TextItem>(&item)) {
            painter.setFont(qtFont(text->font));
            painter.setPen(text->font.color);
            drawText(painter, *text, dotsPerMm);
        } else if (const auto* line = std::get_if<LineItem>(&item)) {
            painter.setPen(penOf(line->width, dotsPerMm));
            painter.drawLine(QLineF(line->line.p1() * dotsPerMm, line->line.p2() * dotsPerMm));
        } else if (const auto* box = std::get_if<BoxItem>(&item)) {
            painter.setPen(penOf(box->width, dotsPerMm));
            painter.drawRect(scaled(box->rect, dotsPerMm));
        } else if (const auto* image = std::get_if<ImageItem>(&item)) {
            painter.drawImage(scaled(image->rect, dotsPerMm), image->image);
        }
    }
    painter.restore();
}

QString paintDocument(const Document& document, QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return QStringLiteral("Não foi possível iniciar a impressão.");
    const double dotsPerMm = printer.resolution() / 25.4;
    for (int i = 0; i < document.pages.size(); ++i) {
        if (i > 0 && !printer.newPage())
            return QStringLiteral("Falha ao passar para a página %1 da impressão.").arg(i + 1);
        paintPage(painter, document.pages[i], dotsPerMm);
    }
    if (!painter.end())
        return QStringLiteral("Falha ao concluir a impressão.");
    return {};
}

namespace {

// What failed and what to do, ahead of the system's own text.
QString cannotWrite(const QString& file, const QString& reason)
{
    return QStringLiteral("Não foi possível gravar o arquivo %1. Verifique se a pasta existe e permite gravação e se "
                          "o arquivo não está aberto em outro programa. (%2)")
        .arg(QDir::toNativeSeparators(file), reason);
}

}  // namespace

QString replaceFile(const QString& file, const std::function<QString(QIODevice& out)>& write)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return cannotWrite(file, out.errorString());
    const QString error = write(out);  // on a throw QSaveFile drops what was written
    if (!error.isEmpty()) {
        out.cancelWriting();
        return error;
    }
    if (!out.commit())
        return cannotWrite(file, out.errorString());
    return {};
}

QString replaceWithCopy(const QString& source, const QString& file)
{
    return replaceFile(file, [&source, &file](QIODevice& out) {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(source, in.errorString());
        while (!in.atEnd()) {
            const QByteArray block = in.read(1 << 16);
            if (block.isEmpty() && in.error() != QFileDevice::NoError)
                return QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(source, in.errorString());
            if (out.write(block) != block.size())
                return cannotWrite(file, out.errorString());
        }
        return QString();
    });
}

QString writePdf(const Document& document, const QString& file, const QString& title)
{
    const QFileInfo info(file);
    if (!info.absoluteDir().exists())
        return QStringLiteral("A pasta do arquivo PDF não existe: %1").arg(info.absolutePath());
    // The printer writes a file of its own; its bytes then take the place
    // of an older PDF in one step.
    QTemporaryFile part;
    if (!part.open())
        return QStringLiteral("Não foi possível gravar o arquivo PDF: %1").arg(file);
    const QString partName = part.fileName();
    part.close();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(partName);
    setUp(printer, document, title);
    const QString error = paintDocument(document, printer);
    if (!error.isEmpty() || QFileInfo(partName).size() == 0)
        return QStringLiteral("Não foi possível gravar o arquivo PDF: %1").arg(file);
    return replaceWithCopy(partName, file);
}

QString printDocument(const Document& document, const QString& printerName, int copies, const QString& title)
{
    const QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                    : QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        return printerName.isEmpty() ? QStringLiteral("Nenhuma impressora instalada.")
                                     : QStringLiteral("Impressora não encontrada: %1").arg(printerName);
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setCopyCount(qMax(1, copies));
    setUp(printer, document, title);
    return paintDocument(document, printer);
}

void preview(const Document& document, const QString& title, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, document, title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&document](QPrinter* target) { paintDocument(document, *target); });
    // The whole screen also where no window manager maximises the window.
    if (const QScreen* screen = dialog.screen())
        dialog.setGeometry(screen->availableGeometry());
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

QImage renderPage(const Document& document, int pageIndex, double dpi)
{
    const double dotsPerMm = dpi / 25.4;
    QImage image((document.page.size * dotsPerMm).toSize(), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    image.fill(Qt::white);
    if (pageIndex >= 0 && pageIndex < document.pages.size()) {
        QPainter painter(&image);
        paintPage(painter, document.pages[pageIndex], dotsPerMm);
    }
    return image;
}

QStringList printerNames()
{
    return QPrinterInfo::availablePrinterNames();
}

QString defaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

QString DeviceOutput::send(const Document& document, const Job& job)
{
    switch (job.destination) {
    case Destination::Printer: return printDocument(document, job.printerName, job.copies, job.title);
    case Destination::Preview: preview(document, job.title, parent_); return {};
    case Destination::Pdf: return writePdf(document, job.pdfFile, job.title);
    }
    return {};
}

QString RecordingOutput::send(const Document& document, const Job& job)
{
    sent << Sent{document, job};
    if (job.destination == Destination::Pdf)
        return writePdf(document, job.pdfFile, job.title);
    return result;
}

}  // namespace platform::report

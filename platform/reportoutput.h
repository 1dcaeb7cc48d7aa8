#pragma once
// Where a report document goes: a printer (CUPS), a maximised preview
// window, or a PDF file. See report.h for making documents.
#include "report.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;
class QPainter;
class QPrinter;
class QWidget;

namespace platform::report {

enum class Destination { Printer, Preview, Pdf };

struct Job {
    Destination destination = Destination::Printer;
    QString title;        // the preview window's caption and the print job's name
    QString printerName;  // Printer: empty = the default printer
    QString pdfFile;      // Pdf: the file written (replaced when it exists)
    int copies = 1;       // Printer
};

// Sends documents; returns an error text for the user, empty when done.
class Output {
public:
    virtual ~Output() = default;
    virtual QString send(const Document& document, const Job& job) = 0;
};

// The real devices. The preview is modal and lets the user print.
class DeviceOutput : public Output {
public:
    explicit DeviceOutput(QWidget* parent = nullptr) : parent_(parent) {}
    QString send(const Document& document, const Job& job) override;

private:
    QWidget* parent_;
};

// For tests: keeps every document and job sent. PDF jobs are written for
// real so that callers can go on with the file; result is what send returns
// for the other destinations.
class RecordingOutput : public Output {
public:
    struct Sent {
        Document document;
        Job job;
    };
    QList<Sent> sent;
    QString result;
    QString send(const Document& document, const Job& job) override;
};

// Writes the document as a PDF file. An older file of that name is replaced
// only once the new one is complete; a failed write leaves it as it was.
QString writePdf(const Document& document, const QString& file, const QString& title = {});

// Replaces `file` in one step with what write puts into the device it gets
// (a new file beside it, as QSaveFile writes). When write returns an error
// text or throws, or the new file cannot be completed, the new file is
// dropped and an older `file` stays as it was. Returns write's error or the
// file's own; empty when done.
QString replaceFile(const QString& file, const std::function<QString(QIODevice& out)>& write);
// replaceFile with the bytes of the file `source`.
QString replaceWithCopy(const QString& source, const QString& file);

QString printDocument(const Document& document, const QString& printerName, int copies = 1,
                      const QString& title = {});
void preview(const Document& document, const QString& title, QWidget* parent = nullptr);

// Paints a document on a printer set to its paper, one sheet per page.
QString paintDocument(const Document& document, QPrinter& printer);
// Paints one page with the painter's origin at the paper's corner.
void paintPage(QPainter& painter, const Page& page, double dotsPerMm);
// A page as a picture (white paper), for looking at a layout.
QImage renderPage(const Document& document, int pageIndex, double dpi = 150);

QStringList printerNames();
QString defaultPrinterName();  // empty when none is installed

}  // namespace platform::report

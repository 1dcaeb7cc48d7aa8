#include "outputoptions.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QRadioButton>
#include <QVBoxLayout>

std::optional<report::Job> chooseReportOutput(const QString& title, QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Opções de Saída"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* printer = new QRadioButton(QStringLiteral("Impressora"), &dialog);
    auto* printers = new QComboBox(&dialog);
    printers->addItems(report::printerNames());
    printers->setCurrentText(report::defaultPrinterName());
    auto* preview = new QRadioButton(QStringLiteral("Visualizar"), &dialog);
    auto* file = new QRadioButton(QStringLiteral("Arquivo PDF"), &dialog);
    printer->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{printer, printers, preview, file})
        layout->addWidget(w);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;

    report::Job job;
    job.title = title;
    if (preview->isChecked()) {
        job.destination = report::Destination::Preview;
    } else if (file->isChecked()) {
        job.destination = report::Destination::Pdf;
        job.pdfFile = QFileDialog::getSaveFileName(parent, title, QString(), QStringLiteral("PDF (*.pdf *.PDF)"));
        if (job.pdfFile.isEmpty())
            return std::nullopt;
    } else {
        job.destination = report::Destination::Printer;
        job.printerName = printers->currentText();
    }
    return job;
}

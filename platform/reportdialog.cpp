#include "reportdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace platform::report {

OutputOptionsDialog::OutputOptionsDialog(const QString& caption, const Job& initial, QWidget* parent)
    : QDialog(parent),
      printerChoice(new QRadioButton(QStringLiteral("Impressora"))),
      previewChoice(new QRadioButton(QStringLiteral("Visualizar"))),
      pdfChoice(new QRadioButton(QStringLiteral("Arquivo PDF"))),
      printers(new QComboBox),
      copies(new QSpinBox),
      pdfFile(new QLineEdit(initial.pdfFile)),
      initial_(initial)
{
    setWindowTitle(caption);
    printers->addItems(printerNames());
    printers->setCurrentText(initial.printerName.isEmpty() ? defaultPrinterName() : initial.printerName);
    copies->setRange(1, 99);
    copies->setValue(qMax(1, initial.copies));
    // Without an installed printer the preview stands in for it.
    const bool canPrint = printers->count() > 0;
    printerChoice->setEnabled(canPrint);
    printerChoice->setChecked(canPrint && initial.destination == Destination::Printer);
    previewChoice->setChecked(initial.destination == Destination::Preview
                              || (!canPrint && initial.destination == Destination::Printer));
    pdfChoice->setChecked(initial.destination == Destination::Pdf);

    auto* browseButton = new QPushButton(QStringLiteral("..."));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(pdfFile);
    fileRow->addWidget(browseButton);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Impressora:"), printers);
    fields->addRow(QStringLiteral("Cópias:"), copies);
    fields->addRow(QStringLiteral("Arquivo:"), fileRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerChoice);
    layout->addWidget(previewChoice);
    layout->addWidget(pdfChoice);
    layout->addLayout(fields);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browseButton, &QPushButton::clicked, this, &OutputOptionsDialog::browse);
    for (QRadioButton* choice : {printerChoice, previewChoice, pdfChoice})
        connect(choice, &QRadioButton::toggled, this, &OutputOptionsDialog::enableFields);
    enableFields();
}

Job OutputOptionsDialog::job() const
{
    Job chosen = initial_;
    chosen.destination = pdfChoice->isChecked()       ? Destination::Pdf
                         : previewChoice->isChecked() ? Destination::Preview
                                                      : Destination::Printer;
    chosen.printerName = printers->currentText();
    chosen.copies = copies->value();
    chosen.pdfFile = pdfFile->text();
    return chosen;
}

void OutputOptionsDialog::browse()
{
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar PDF"), pdfFile->text(),
                                                      QStringLiteral("PDF (*.pdf)"));
    if (!file.isEmpty())
        pdfFile->setText(file);
}

void OutputOptionsDialog::enableFields()
{
    printers->setEnabled(printerChoice->isChecked());
    copies->setEnabled(printerChoice->isChecked());
    pdfFile->setEnabled(pdfChoice->isChecked());
}

QString AskingOutput::send(const Document& document, const Job& job)
{
    OutputOptionsDialog dialog(caption_, job, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const Job chosen = dialog.job();
    if (chosen.destination == Destination::Pdf && chosen.pdfFile.trimmed().isEmpty())
        return QStringLiteral("Informe o nome do arquivo PDF.");
    return DeviceOutput(parent_).send(document, chosen);
}

}  // namespace platform::report

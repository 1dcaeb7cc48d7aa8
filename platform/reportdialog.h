#pragma once
// Asking the user where a report goes before it is printed.
#include "reportoutput.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace platform::report {

// Printer (which one, how many copies), preview or PDF file.
class OutputOptionsDialog : public QDialog {
    Q_OBJECT
public:
    OutputOptionsDialog(const QString& caption, const Job& initial, QWidget* parent = nullptr);
    Job job() const;  // the initial job with the user's choices

    QRadioButton* printerChoice;
    QRadioButton* previewChoice;
    QRadioButton* pdfChoice;
    QComboBox* printers;
    QSpinBox* copies;
    QLineEdit* pdfFile;

private:
    void browse();
    void enableFields();
    Job initial_;
};

// Shows the dialog for each document, then sends it where the user chose;
// a cancelled dialog sends nothing and is no error.
class AskingOutput : public Output {
public:
    explicit AskingOutput(QWidget* parent = nullptr,
                          const QString& caption = QStringLiteral("Opções de Saída"))
        : parent_(parent), caption_(caption)
    {
    }
    QString send(const Document& document, const Job& job) override;

private:
    QWidget* parent_;
    QString caption_;
};

}  // namespace platform::report

#include "outputoptions.h"

#include "reportdialog.h"

#include <QFileDialog>

namespace quoteprint {

using namespace platform;

std::optional<report::Job> chooseReportOutput(const QString& title, QWidget* parent)
{
    report::Job initial;
    initial.title = title;
    initial.destination = report::Destination::Printer;
    report::OutputOptionsDialog dialog(QStringLiteral("Opções de Saída"), initial, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    report::Job job = dialog.job();
    if (job.destination == report::Destination::Pdf && job.pdfFile.trimmed().isEmpty()) {
        job.pdfFile = QFileDialog::getSaveFileName(parent, title, QString(), QStringLiteral("PDF (*.pdf *.PDF)"));
        if (job.pdfFile.isEmpty())
            return std::nullopt;
    }
    return job;
}

}  // namespace quoteprint

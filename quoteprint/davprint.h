#pragma once
#include "reportoutput.h"

#include <QString>

#include <functional>
#include <optional>

namespace platform {
class Dialogs;
class Shell;
}

namespace quoteprint {

class TDM;

// What the main form passes to the print.
struct PrintRequest {
    QString davNumber;   // the text of EditNumeroDav
    bool simples = false;  // "Impressão simples"
    bool gerarPdf = false; // "Gerar PDF"
};

// The outside world of the print: boxes, report output, shell, and the two
// choices the user makes on the way.
struct PrintServices {
    platform::Dialogs& dialogs;
    platform::report::Output& output;
    platform::Shell& shell;
    // The folder for the PDF copy; empty when cancelled.
    std::function<QString()> chooseFolder;
    // "Opções de Saída": printer, preview or file for a printed layout;
    // nothing when cancelled.
    std::function<std::optional<platform::report::Job>(const QString& title)> chooseOutput;
};

enum class PrintOutcome {
    Done,      // the print path ran to its end: the program closes
    KeepOpen,  // stopped early (unknown DAV, PDF failure, print error): the form stays
};

// The "Imprimir" button: loads the DAV through the main form's connection
// (in a TransactionVEXA of the data module), prints or writes it in the
// layout the switches choose, then the promissory notes and the delivery
// sheet.
PrintOutcome printDav(TDM& dm, const PrintRequest& request, PrintServices& services);

// The file the PDF of a DAV is written to in VEXA's DAV_PDF folder.
QString davPdfFile(const QString& davNumber);

}  // namespace quoteprint

#pragma once
#include "reportoutput.h"

#include <optional>

class QWidget;

namespace quoteprint {

// "Opções de Saída": the user sends a printed layout to a printer, to the
// preview or to a PDF file; nothing when cancelled.
std::optional<platform::report::Job> chooseReportOutput(const QString& title, QWidget* parent);

}  // namespace quoteprint

#pragma once
#include "report.h"
#include "reportoutput.h"

#include <QDate>
#include <QString>

namespace platform {
class Dialogs;
}

namespace fiscalbay {

class TDtm04;

// The terminals' sales of a period, day by day, from the SINTEGRA database:
// the detailed report (products sold with their tax marks, then the day's
// totals) or the summary (the totals only). Pages of 99 columns by 66 lines.
// A product's ICMS is the sum of its items' ICMS, each at its own rate; a
// product whose items carry different rates shows "DIV" as its rate mark.
enum class TipoRelatorio { Detalhado, Resumido };

// The message that stops a period whose end comes before its start.
inline constexpr char kDataFinalMenor[] = "A data final não pode ser menor que a data inicial";

// The page setup of the reports: 99 columns by 66 lines at 12 characters per
// inch and six lines per inch.
platform::report::TextPageSetup paginaRelatorioVendas();

// Builds the report of the days from inicio to fim (both included); the shop
// name heads every page. Raises firebird::Error when the database fails.
// The caller checks the period first (fim not before inicio).
platform::report::Document relatorioVendas(TDtm04& dtm, TipoRelatorio tipo, const QDate& inicio,
                                           const QDate& fim, const QString& loja);

// What the panel's buttons do: refuses a period that ends before it starts
// with the message above, else builds the report and sends it to the job's
// destination (printer, preview or PDF). Errors of the database or the
// output are shown; true when the report went out.
bool imprimeRelatorioVendas(TDtm04& dtm, TipoRelatorio tipo, const QDate& inicio, const QDate& fim,
                            const QString& loja, platform::report::Output& saida,
                            const platform::report::Job& job, platform::Dialogs& dialogs);

// The tax mark of a consolidated rate code ("17", "1700", "7,5", "FF", "CANC",
// "T1", ...) and the rate in percent it taxes at (0 when it is not a taxed rate).
QString marcaDaAliquota(const QString& codigo);
double percentualDaAliquota(const QString& codigo);

// "#,##0.00" (casas 2) or "#,##0.000" (casas 3) in the Brazilian way.
QString formataValor(double valor, int casas = 2);

}  // namespace fiscalbay

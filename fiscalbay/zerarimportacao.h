#pragma once
#include <QDate>
#include <QString>

#include <functional>

namespace fiscalbay {

class TDtm04;

// What a deletion of an imported period removed, table by table.
struct ApagadosPeriodo {
    qint64 reducoes = 0;
    qint64 cupons = 0;
    qint64 itens = 0;
    qint64 tipo60D = 0;
    qint64 tipo60I = 0;
    qint64 tipo60R = 0;
};

// Deletes the terminals' data of a period from the SINTEGRA database, every
// terminal: the daily reductions (RESUMOD), the coupons (CUPOM) with their
// items (CUPOM2), the imported 60D and 60I rows of its days and the 60R rows
// of the months wholly inside it, so that the period can be imported again.
// TIPO75 (descriptions the generator reads for any period) stays. One
// TransResumoD transaction: all of it or, on an error (raised as
// firebird::Error), nothing. `progresso` gets the table and the step.
ApagadosPeriodo apagaPeriodo(TDtm04& dtm, const QDate& inicio, const QDate& fim,
                             const std::function<void(const QString& tipo, const QString& data)>& progresso = {});

}  // namespace fiscalbay

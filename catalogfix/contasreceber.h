#pragma once
#include "TDM.h"
#include "reportoutput.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <optional>

namespace platform {
class Dialogs;
class Progress;
}

namespace catalogfix {

// The choices of the "Contas a Receber" tab.
struct OpcoesReceber {
    QDate inicio;                        // "Data Inicial:"
    bool alimentar = false;              // "Alimentar Conta a Receber"
    bool somenteNaoEncontrados = false;  // "Exibir somente não encontrados"
};

// What a trace found and did.
struct Rastreio {
    Resultado lista;             // the settlements or installments traced
    int encontrados = 0;
    int naoEncontrados = 0;
    QList<int> inseridos;        // CONTLANC of the receivables inserted
    QStringList falhas;          // inserts (or generator settings) that failed, with the reason
    QStringList conferir;        // DAVs with rows that leave an installment uncovered, or that changed
                                 // during the trace, for a person to check
    platform::report::Document relatorio;
};

// The report's page: 66 lines of 85 columns at 12 characters per inch.
platform::report::TextPageSetup paginaDeuPorConta();
// The job of the report ("Relacao de Deu por Conta") to the destination.
platform::report::Job jobDeuPorConta(platform::report::Destination destino, const QString& pdf = {});

// "Rastreio de notas órfãm": the remainders of the settlements "por conta"
// since the start date, each looked for among the RESTANTE receivables of its
// customer (the one that names the settlement, whatever its amount, first,
// then one of its amount as stored that names none and that no other
// settlement took) and among the paid RESTANTE notes of its amount and the
// settlement's day. A DAV's installment that "Procurar Parcelas" inserted
// (the number of a DAV of its customer, entered and due on one of that DAV's
// installment dates, of its amount; owed, naming the DAV in NDAV and no
// settlement), owed or paid, is never a settlement's remainder; a remainder
// that names the settlement, or whose number is another customer's DAV's, is
// not such an installment. The report goes
// to `saida`; with `alimentar` the missing remainders become receivables
// that name their settlement, each committed on its own, CONTREC's generator
// set to the highest key after each. Nothing when the question was answered
// No or the trace failed (the error shown).
std::optional<Rastreio> rastreioNotasOrfas(TDM& dm, platform::Dialogs& dialogs, platform::Progress& status,
                                           const OpcoesReceber& opcoes, platform::report::Output& saida,
                                           const platform::report::Job& job);

// "Procurar Parcelas": the installments of the closed DAVs since the start
// date, against what VEXA booked of each DAV (shared::davLancado, each table
// read once per DAV). A DAV with its own audit entry is found there. A DAV
// with its own paid notes or receivables (of its customer, carrying its
// number) gets nothing inserted, since an amount and a date cannot tell a
// renegotiated, merged or partly paid installment from a missing one: each
// installment (of every date) takes a row of its own amount as stored and
// due date; one without is reported missing, with a line asking for the
// DAV's other entries to be checked by hand, and the DAV is listed at the
// end ("CONFERIR DAV..:"). A DAV without rows of its own gets its
// installments since the start date inserted with `alimentar` (carrying the
// DAV's number and the installment's due date, so the next trace finds
// them), unless something holds it back: a paid note or receivable of its
// number and an installment's amount and due date, whoever's it is (VEXA
// lets a DAV's customer be changed after its rows were booked); an audit
// entry of its number under another name (the audit trail has no customer
// code, and a renamed customer looks the same); or a receivable or paid
// note of its customer of an installment's amount and due date under
// another number (the invoice the DAV became; not a receivable that names
// another DAV in NDAV, nor a row whose number is another DAV of the
// customer that one of that DAV's installments takes: those are that
// DAV's). Then nothing of the DAV is inserted, each installment is reported
// missing with a line naming what was seen, and the DAV is listed. Another
// customer's rows of the number with other amounts or dates neither find an
// installment nor stop an insert. Each insert takes the DAV's turn (its MOV
// row, locked) and asks all this again with it: of two stations running the
// trace at once, the second finds the first's rows and inserts nothing; a
// DAV that changed meanwhile is noted as a failure and listed to check.
std::optional<Rastreio> procurarParcelas(TDM& dm, platform::Dialogs& dialogs, platform::Progress& status,
                                         const OpcoesReceber& opcoes, platform::report::Output& saida,
                                         const platform::report::Job& job);

}  // namespace catalogfix

#pragma once
#include "TDM.h"
#include "currency.h"
#include "reportoutput.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <optional>
#include <vector>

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
    QStringList conferir;        // DAVs with fewer rows than installments, for a person to check
    platform::report::Document relatorio;
};

// An installment of a DAV, or a row that carries the DAV's number: its
// amount as stored and its due date.
struct Lancamento {
    shared::Currency valor;
    QDate vencimento;
};

// How the installments of one DAV meet the rows that carry its number
// (paid notes and receivables), decided before any of them is inserted.
struct DecisaoDav {
    // For each installment, the row that stands for it (an index into the
    // rows), or -1: missing, to be inserted.
    std::vector<int> linhaDaParcela;
    int linhas = 0;
    bool conferir = false;  // some rows, but fewer than installments
};

// The rows against the installments, amounts as stored. Each installment
// takes a row of its own: one of its amount and due date where there is one,
// else one of its amount. No row: every installment is missing. As many rows
// as installments or more: none is missing; the installments left take the
// rows left, in order. Fewer rows: the installments left are missing, and
// the DAV is to be checked.
DecisaoDav decideDav(const std::vector<Lancamento>& linhas, const std::vector<Lancamento>& parcelas);

// The report's page: 66 lines of 85 columns at 12 characters per inch.
platform::report::TextPageSetup paginaDeuPorConta();
// The job of the report ("Relacao de Deu por Conta") to the destination.
platform::report::Job jobDeuPorConta(platform::report::Destination destino, const QString& pdf = {});

// "Rastreio de notas órfãm": the remainders of the settlements "por conta"
// since the start date, each looked for among the RESTANTE receivables of its
// customer (the one that names the settlement, whatever its amount, first,
// then one of its amount as stored that names none and that no other
// settlement took) and among the paid RESTANTE notes of its amount and the
// settlement's day. The report goes to `saida`; with `alimentar` the missing
// remainders become receivables that name their settlement, each committed
// on its own, CONTREC's generator set to the highest key after each.
// Nothing when the question was answered No or the trace failed (the error
// shown).
std::optional<Rastreio> rastreioNotasOrfas(TDM& dm, platform::Dialogs& dialogs, platform::Progress& status,
                                           const OpcoesReceber& opcoes, platform::report::Output& saida,
                                           const platform::report::Job& job);

// "Procurar Parcelas": the installments of the closed DAVs since the start
// date; a DAV in the audit trail is found there, the others are decided DAV
// by DAV (decideDav): all the DAV's installments, of every date, against the
// paid notes and receivables that carry the DAV's number, before any of its
// installments is inserted. Only the installments since the start date are
// reported and, when missing, inserted. A DAV with fewer rows than
// installments is listed at the end ("CONFERIR DAV..:"). An inserted
// receivable carries the DAV's number and the installment's due date, so the
// next trace counts it.
std::optional<Rastreio> procurarParcelas(TDM& dm, platform::Dialogs& dialogs, platform::Progress& status,
                                         const OpcoesReceber& opcoes, platform::report::Output& saida,
                                         const platform::report::Job& job);

}  // namespace catalogfix

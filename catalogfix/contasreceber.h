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
    QStringList falhas;          // inserts that failed, with the reason
    platform::report::Document relatorio;
};

// The report's page: 66 lines of 85 columns at 12 characters per inch.
platform::report::TextPageSetup paginaDeuPorConta();
// The job of the report ("Relacao de Deu por Conta") to the destination.
platform::report::Job jobDeuPorConta(platform::report::Destination destino, const QString& pdf = {});

// "Rastreio de notas órfãm": the remainders of the settlements "por conta"
// since the start date, each looked for among the RESTANTE receivables of its
// customer and amount (the one that names the settlement first, then one no
// other settlement took) and among the paid RESTANTE notes of the
// settlement's day. The report goes to `saida`; with `alimentar` the missing
// remainders become receivables, each committed on its own, and CONTREC's
// generator follows the highest key. Nothing when the question was answered
// No or the trace failed (the error shown).
std::optional<Rastreio> rastreioNotasOrfas(TDM& dm, platform::Dialogs& dialogs, platform::Progress& status,
                                           const OpcoesReceber& opcoes, platform::report::Output& saida,
                                           const platform::report::Job& job);

// "Procurar Parcelas": the installments of the closed DAVs since the start
// date, each looked for in the audit trail and the paid notes of its DAV, and
// among the receivables of its DAV with its due date and amount (one
// receivable per installment). An inserted receivable carries the DAV, the
// due date and the amount, so the next trace finds it.
std::optional<Rastreio> procurarParcelas(TDM& dm, platform::Dialogs& dialogs, platform::Progress& status,
                                         const OpcoesReceber& opcoes, platform::report::Output& saida,
                                         const platform::report::Job& job);

}  // namespace catalogfix

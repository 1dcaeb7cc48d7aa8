#pragma once
#include "firebird.h"

#include <QDate>
#include <QList>

#include <optional>
#include <vector>

// What VEXA booked of a DAV: the one answer that the restaurant import
// (whether VEXA took the DAV on) and the receivables repair (whether a DAV's
// installments are in the receivables) both ask of VEXA's data.
namespace shared {

// Where a row that carries a DAV's number lies.
enum class Livro {
    Auditoria,      // AUDITO, origem "CONTAS A RECEBER"
    NotasPagas,     // NOTAS_PG
    ContasReceber,  // CONTREC
};

// A row that carries the DAV's number. Its columns by the book:
// CONTREC: CONTLANC, CODCLI, NOME, NNOTA, NDAV, NTITULO, DATALANC, DATAVENC,
// VALOR; NOTAS_PG: the same but NDAV; AUDITO: NREQ, NNOTA, NOMECLI, DATA,
// HORA, VALOR, NTITULO.
struct Lancamento {
    Livro livro;
    platform::firebird::Row linha;
};

// A customer as a DAV's rows name it: its code (CODCLI of the receivables
// and paid notes) and its name (NOMECLI of the audit trail, which has no
// code).
struct ClienteDoDav {
    QVariant codigo;
    QVariant nome;
};

// What to read besides the DAV's rows.
struct LeituraDav {
    // A customer whose rows count as the DAV's too (the one an order that
    // became the DAV names, when VEXA moved the DAV to another since).
    std::optional<ClienteDoDav> tambemDe;
    // The paid notes and receivables of the DAV's customer under other
    // numbers due on one of its installments' dates or of these.
    bool mesmosVencimentos = false;
    QList<QDate> vencimentos;
};

struct DavLancado {
    // The DAV's own rows: the receivables whose NDAV is its number (NDAV
    // holds DAV numbers only), and the receivables and paid notes whose
    // NNOTA is, and the audit entries whose nnota is, of the DAV's customer:
    // the same CODCLI as MOV.CODC (for AUDITO, which has no code, the same
    // NOMECLI as MOV.NOMECLI, blanks and case aside, or the whole name of
    // which MOV.NOMECLI, cut at 45 characters, is the start), or as the
    // customer the reading names too. A row whose customer is not known (no
    // code or name on either side) cannot be told to be another's, and is
    // the DAV's. Audit entries first (by NREQ), then paid notes and
    // receivables (by CONTLANC).
    std::vector<Lancamento> doCliente;
    // Rows that carry the number but are another customer's: NNOTA holds
    // invoice numbers as well, which count up from 1 as DAV numbers do; and
    // VEXA lets a DAV's customer be changed after its rows were booked.
    std::vector<Lancamento> deOutroCliente;
    // With LeituraDav::mesmosVencimentos: the paid notes and receivables of
    // the DAV's customer (MOV.CODC) under another number due on one of the
    // dates, a receivable that names a DAV in NDAV aside (that DAV's). Paid
    // notes, then receivables, by CONTLANC.
    std::vector<Lancamento> outrosNumeros;
    // The DAV's PARCELAS rows (NREG, DATA, VALOR), by DATA and NREG.
    std::vector<platform::firebird::Row> parcelas;
    int formasPagamento = 0;  // FORPGTO rows of the DAV

    // Whether VEXA took the DAV on: any row of its own, installment or
    // payment line. Another customer's rows do not count.
    bool assumido() const { return !doCliente.empty() || !parcelas.empty() || formasPagamento > 0; }
};

// Reads, in t, what VEXA booked of the DAV, each table once. Raises
// firebird::Error.
DavLancado davLancado(platform::firebird::Transaction& t, int dav, const LeituraDav& leitura = {});

}  // namespace shared

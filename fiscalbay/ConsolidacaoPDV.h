#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {
class Dialogs;
class LocalTable;
}

namespace fiscalbay {

class TDM;
class TDtm04;

// The consolidation of the cash terminals' data into the SINTEGRA database:
// the refresh of the terminal registry from VEXA's TERMINAL, the copy of each
// terminal's local tables (rates, coupons with their items, daily reductions,
// printer configuration) for a period, and the reduction totals the copied
// coupons give. The window TFrConsPDV drives it; it runs without one too.
//
// Every terminal has one ECF serial, worked out from its ConfImp table
// (serieEcf below); the SINTEGRA rows of the terminal all carry it, and every
// look-up uses it.
class ConsolidacaoPDV {
public:
    ConsolidacaoPDV(TDtm04& dtm, TDM& dm, platform::Dialogs& dialogs);

    // Where the run shows its step (the window's progress text); by default
    // nowhere.
    std::function<void(const QString&)> progresso;
    // Asked after each coupon: pumps the window's events and answers whether
    // the user chose to stop this terminal's coupons. By default never.
    std::function<bool()> cancelar;

    // Refreshes TERMINALF and CONFIMP from VEXA's TERMINAL and each
    // terminal's own ConfImp table, numbering the terminals that have no
    // number and writing the number back into their table. A terminal whose
    // folder cannot be opened is reported and left as it was (its previous
    // rows stay); two terminals with one number are reported and the later
    // one is left out. Database errors raise firebird::Error; the rows of
    // the refresh are then rolled back.
    void AtTerminal();

    // The copy run over the TERMINALF rows for the period, then the totals
    // (atualizaReducao). Each terminal's problems are reported and the next
    // terminal follows; the end message says which terminals had no coupons
    // in the period. Returns the end message shown.
    // A terminal table that cannot be read (held by the front end while it
    // sells) is an error, never the end of its rows: the step it stops (the
    // rates, with the terminal's coupons after them; the coupon in course,
    // with the coupons after it; the daily summaries) is rolled back and
    // reported. A coupon already stored with fewer items than its terminal
    // holds gets the missing ones, so a later run copies what an earlier one
    // could not.
    QString copia(const QDate& inicio, const QDate& fim);

    // Apportions coupon discounts and surcharges over their items, then
    // recomputes the period's reduction totals T1..T15 / V1..V15 of each
    // terminal from its coupons. Raises firebird::Error (rolled back per
    // terminal).
    void atualizaReducao(const QDate& inicio, const QDate& fim);

    // The terminals' default mapping path (setting [fiscalbay]
    // CaminhoMapearPadrao; empty when not set).
    static QString caminhoMapearPadrao();

    // The terminal's ECF serial from its ConfImp table (current row):
    // CaminhoMapear when it holds something other than the default mapping
    // path, else the plain text of the scrambled NSerieMaq. Nothing when
    // neither gives a serial (also when the installation has no tables to
    // decode with).
    static std::optional<QString> serieEcf(const platform::LocalTable& confImp);

private:
    struct Terminal;
    void copiaTerminal(const Terminal& terminal, const QDate& inicio, const QDate& fim, QStringList& semCupons);
    // One guarded step of a terminal's copy: a terminal table that cannot be
    // read or a database error ends it, its open transaction rolled back, and
    // is reported with the table (`tabela` for a database error) and the
    // reason. True when the step ran through.
    bool passo(const QString& cod, const QString& tabela, const std::function<void()>& corpo);
    void mostra(const QString& texto);

    TDtm04& dtm_;
    TDM& dm_;
    platform::Dialogs& dialogs_;
};

// A rate as the SINTEGRA tables keep it in text: no thousands separator, no
// trailing zeros, a decimal comma ("17", "7,5").
QString textoAliquota(double aliquota);
// An amount rounded to two decimals as "###0.00" formats it.
double arredonda2(double valor);

}  // namespace fiscalbay

#pragma once
#include "firebird.h"

#include <QDateTime>
#include <QString>

// "Changed since the last send": the one answer every export of the family
// gives (storelink's changed products, salesdesk's customers, products,
// prices and deactivations).
//
// A send keeps a stamp; the rows whose change stamp comes after it go on the
// next send. Two things make a plain "later than the stamp" lose rows:
// - writers of different precision: VEXA stamps a change with its date and
//   time, catalogfix's repairs and some imports with the date alone (that
//   day at 00:00), so a row repaired after a send of the same day carries a
//   stamp before it;
// - changes still uncommitted when the stamp is taken: a row stamped a
//   moment before the send and committed after its select is not seen by it.
// So the stamp of a send is the database server's clock (never a station's)
// less a margin, taken before the send selects its rows; and a row stamped
// at 00:00 of the stamp's own day counts as changed too, so a date-only
// change goes on every send of its day and on the first of the next day.
// A row may go twice; none is missed.
namespace shared {

// How far behind the server's clock a send's stamp is taken: a change
// committed up to this long after its stamp still goes on the next send.
inline constexpr int kMargemCarimboSegundos = 600;

// The stamp of a send that starts now: the server's clock less the margin,
// whole seconds. Raises firebird::Error.
QDateTime CarimboDoEnvio(platform::firebird::Transaction& t);

// The statement CarimboDoEnvio runs, for callers that run statements
// through their own data module; its one column is the stamp.
QString SqlCarimboDoEnvio();

// A condition on a change-stamp column: the rows changed since `desde`,
// with the values it binds (DESDE and DESDE_DIA).
struct AlteradosDesde {
    QString condicao;  // "(COL > :DESDE or COL = :DESDE_DIA)"
    platform::firebird::Params valores;
};

// `coluna` goes into the statement's text, so only plain names (optionally
// with a table alias) are taken (raises firebird::Error for any other).
AlteradosDesde alteradosDesde(const QString& coluna, const QDateTime& desde);

// A stamp as the programs keep it in TAB_AUXILIAR: "dd.MM.yyyy hh:mm:ss"
// (also with "/" between the date's parts) or "yyyy-MM-dd hh:mm:ss";
// invalid for any other text.
QDateTime LeCarimbo(const QString& texto);

}  // namespace shared

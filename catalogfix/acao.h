#pragma once
#include "firebird.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <functional>

namespace platform {
class Dialogs;
class Progress;
}

namespace catalogfix {

class TDM;

// What every repair button shares: the question before a change that cannot
// be undone, the error text of a refused action, and the run of a fixed list
// of statements.

// "ATENÇÃO: Esta ação não pode ser desfeita, deseja continuar?"; true for Yes.
bool confirmaAcao(platform::Dialogs& dialogs);

// "Atenção: Não é possível executar a ação solicitada:" and the reason.
QString mensagemAcaoNegada(const QString& motivo);

struct Comando {
    QString sql;
    platform::firebird::Params params;
    // For a statement guarded by what a grid showed: when it changes no row
    // (the row no longer holds what was shown), the list is rolled back and
    // this text shown as a warning. Empty: any count of rows will do.
    QString semLinha;
};

// Runs the statements in order in one transaction and commits them together.
// A statement that fails, or a guarded one that changes no row, rolls back
// the whole list, so the database stays as it was; the reason is shown (with
// `aviso`, as a refused action, else the database's message alone) and false
// returned.
bool executaComandos(TDM& dm, platform::Dialogs& dialogs, const QList<Comando>& comandos, bool aviso = true);

// Runs the work of a button that goes through the catalogue with its status
// line: a database error stops it and is shown as a refused action; the
// status line is cleared either way. True when the work ran to its end.
bool executaComStatus(platform::Dialogs& dialogs, platform::Progress& status, const std::function<void()>& trabalho);

// The progress of a loop over many rows. The window is let paint at every
// row, and the status line changes at most a few times a second: a run over
// a whole catalogue neither freezes the window nor spends its time painting.
class Andamento {
public:
    // `intervaloMs`: how long a text stays up at least.
    explicit Andamento(platform::Progress& status, qint64 intervaloMs = 250) : status_(status), intervaloMs_(intervaloMs) {}
    // Shows a text now (the first line of a run).
    void mostra(const QString& texto);
    // One row is done: shows its text when nothing was shown yet or the last
    // text has been up long enough.
    void passo(const QString& texto);

private:
    platform::Progress& status_;
    qint64 intervaloMs_;
    QElapsedTimer mostrado_;
};

// A button of fixed statements: the question, then executaComandos (the
// database's message alone on failure). False when nothing was changed.
bool acaoPermanente(TDM& dm, platform::Dialogs& dialogs, const QList<Comando>& comandos);

}  // namespace catalogfix

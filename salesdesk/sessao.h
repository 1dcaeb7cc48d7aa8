#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace salesdesk {

// What salesdesk keeps for the whole run, and the log rule every operation
// follows: progress lines go to the on-screen log always and to the log file
// only when "Habilitar Log" is ticked; error lines go to both always.
class Sessao {
public:
    QString idEmpresa;           // the company's id at the service (EMPRESA.FV_IDEMPRESA)
    bool ocupado = false;        // a scheduled run is in progress
    bool automatico = false;     // a scheduled run: no test memos, no status texts
    bool executando = false;     // run flag, cleared by failed requests
    bool habilitarLog = false;   // the "Habilitar Log" box
    QStringList bufferResposta;  // formatted text of the last REST reply, one line each
    QString cacheIdForPgto;      // the price-table id, asked once per run

    // Where on-screen log lines go (Memo5); nowhere when unset.
    std::function<void(const QString&)> aoMostrar;

    void mostra(const QString& texto) const;           // on screen only
    void progresso(const QString& texto) const;        // on screen; to the file when ticked
    void erro(const QString& texto) const;             // on screen and to the file
    void logSeHabilitado(const QString& texto) const;  // to the file when ticked
};

// The current date and time as log lines show it.
QString agora();

}  // namespace salesdesk

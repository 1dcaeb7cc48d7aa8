#pragma once
#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>

namespace salesdesk {

class Sessao;

// Whether salesdesk rests at this moment: all Sunday, Saturday after
// 14:00:00, and every night from 20:00:00 to 06:00:00, both inclusive.
bool EmPausa(const QDateTime& momento);

// The unattended synchronisation: a tick every five minutes (Timer1) and
// one shortly after start (TimerExecutaIncio). A tick outside the pauses
// connects to the database when its connection was closed or lost (the
// server restarted since the last tick), then runs the export, the order
// fetch and the import of every listed order.
//
// A tick does nothing while another tick works. A tick that falls due
// during a manual command waits for it and runs when the command ends; a
// manual command asked for during a tick is refused with a line on screen.
// Every tick ends by clearing its flags, also when its work fails.
class Agendador : public QObject {
public:
    // What a tick runs and what it switches.
    struct Trabalho {
        std::function<void()> conectar;        // Conectar_Banco, before the database work
        std::function<void()> exportar;        // the export run
        std::function<void()> buscarPedidos;   // the order fetch
        std::function<void()> importarTodos;   // the import of every listed order
        std::function<void(bool)> botoes;      // "Verificar Pedidos" and "Exportar p/ FV" on or off
    };

    Agendador(Sessao& sessao, Trabalho trabalho, std::function<QDateTime()> relogio = &QDateTime::currentDateTime,
              QObject* parent = nullptr);

    // Starts both timers.
    void inicia();

    void Timer1Timer();
    void TimerExecutaIncioTimer();

    // Runs a manual command, unless a tick works: then false and a line on
    // screen. A tick due meanwhile runs once the command ends.
    bool manual(const std::function<void()>& comando);

    bool tickPendente() const { return pendente_; }

    QTimer Timer1;
    QTimer TimerExecutaIncio;

private:
    QString carimbo(const QDateTime& momento) const;
    void trabalha();

    Sessao& sessao_;
    Trabalho trabalho_;
    std::function<QDateTime()> relogio_;
    bool emManual_ = false;
    bool pendente_ = false;
};

}  // namespace salesdesk

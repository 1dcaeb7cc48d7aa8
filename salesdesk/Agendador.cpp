#include "Agendador.h"

#include "firebird.h"
#include "sessao.h"

#include <QLocale>

#include <exception>
#include <utility>

namespace salesdesk {

namespace {

constexpr int intervaloTick = 300000;
constexpr int atrasoPrimeiroTick = 700;

}  // namespace

bool EmPausa(const QDateTime& momento)
{
    const QTime hora = momento.time();
    switch (momento.date().dayOfWeek()) {
    case Qt::Sunday:
        return true;
    case Qt::Saturday:
        if (hora > QTime(14, 0, 0))
            return true;
        break;
    default:
        break;
    }
    return hora >= QTime(20, 0, 0) || hora <= QTime(6, 0, 0);
}

Agendador::Agendador(Sessao& sessao, Trabalho trabalho, std::function<QDateTime()> relogio, QObject* parent)
    : QObject(parent), sessao_(sessao), trabalho_(std::move(trabalho)), relogio_(std::move(relogio))
{
    Timer1.setInterval(intervaloTick);
    TimerExecutaIncio.setInterval(atrasoPrimeiroTick);
    TimerExecutaIncio.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &Agendador::Timer1Timer);
    connect(&TimerExecutaIncio, &QTimer::timeout, this, &Agendador::TimerExecutaIncioTimer);
}

void Agendador::inicia()
{
    Timer1.start();
    TimerExecutaIncio.start();
}

void Agendador::TimerExecutaIncioTimer()
{
    TimerExecutaIncio.stop();
    Timer1Timer();
}

QString Agendador::carimbo(const QDateTime& momento) const
{
    return momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

void Agendador::Timer1Timer()
{
    if (sessao_.ocupado)
        return;
    if (emManual_) {
        pendente_ = true;
        return;
    }
    pendente_ = false;
    sessao_.ocupado = true;
    sessao_.automatico = true;
    if (trabalho_.botoes)
        trabalho_.botoes(false);
    try {
        trabalha();
    } catch (const platform::firebird::Error& e) {
        sessao_.erro(QStringLiteral(" Except: ") + e.message());
        sessao_.executando = false;
    } catch (const std::exception& e) {
        sessao_.erro(QStringLiteral(" Except: ") + QString::fromUtf8(e.what()));
        sessao_.executando = false;
    }
    sessao_.ocupado = false;
    sessao_.automatico = false;
    if (trabalho_.botoes)
        trabalho_.botoes(true);
    sessao_.mostra(QStringLiteral("Finalizou Sincronismo - Posição codigo 2099 **"));
    sessao_.logSeHabilitado(QStringLiteral(" ** Finalizou Sincronismo - Posição codigo 2099 **"));
}

void Agendador::trabalha()
{
    const QDateTime agora = relogio_();
    const QString hora = QLocale::system().toString(agora.time(), QLocale::LongFormat);
    sessao_.mostra(carimbo(agora) + QStringLiteral(" ** Posição codigo 2767 **"));
    sessao_.logSeHabilitado(QStringLiteral(" ** Posição codigo 2767 **"));
    if (EmPausa(agora)) {
        sessao_.mostra(carimbo(agora) + QStringLiteral(" *** parado *** ") + hora);
        const int dia = agora.date().dayOfWeek();
        if (dia != Qt::Sunday && !(dia == Qt::Saturday && agora.time() > QTime(14, 0, 0)))
            sessao_.logSeHabilitado(QStringLiteral(" *** parado *** ") + hora);
        return;
    }
    sessao_.mostra(carimbo(agora) + QStringLiteral(" ** Posição codigo 2783 **"));
    sessao_.logSeHabilitado(QStringLiteral(" ** Posição codigo 2783 **"));
    sessao_.mostra(carimbo(agora) + QStringLiteral(" - Processou ") + hora);
    sessao_.logSeHabilitado(QStringLiteral(" - Processou ") + hora);
    if (sessao_.executando)
        return;
    sessao_.executando = true;
    try {
        for (const auto& passo : {trabalho_.conectar, trabalho_.exportar, trabalho_.buscarPedidos, trabalho_.importarTodos})
            if (passo)
                passo();
    } catch (...) {
        sessao_.executando = false;
        throw;
    }
    sessao_.executando = false;
}

bool Agendador::manual(const std::function<void()>& comando)
{
    if (sessao_.ocupado) {
        sessao_.mostra(QStringLiteral("Aguarde: o sincronismo automático está em andamento."));
        return false;
    }
    if (emManual_) {
        sessao_.mostra(QStringLiteral("Aguarde: outro comando está em andamento."));
        return false;
    }
    emManual_ = true;
    try {
        comando();
    } catch (...) {
        emManual_ = false;
        throw;
    }
    emManual_ = false;
    if (pendente_)
        Timer1Timer();
    return true;
}

}  // namespace salesdesk

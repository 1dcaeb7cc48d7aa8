#include "sessao.h"

#include "TDM.h"

#include <QDateTime>

namespace salesdesk {

void Sessao::mostra(const QString& texto) const
{
    if (aoMostrar)
        aoMostrar(texto);
}

void Sessao::progresso(const QString& texto) const
{
    mostra(texto);
    logSeHabilitado(texto);
}

void Sessao::erro(const QString& texto) const
{
    mostra(texto);
    TDM::doSaveLog(texto);
}

void Sessao::logSeHabilitado(const QString& texto) const
{
    if (habilitarLog)
        TDM::doSaveLog(texto);
}

QString agora()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

}  // namespace salesdesk

#include "acao.h"

#include "TDM.h"
#include "dialogs.h"
#include "progress.h"

#include <QCoreApplication>

namespace catalogfix {

using namespace platform;

bool confirmaAcao(Dialogs& dialogs)
{
    return dialogs.confirm(QStringLiteral("ATENÇÃO: Esta ação não pode ser desfeita, deseja continuar?"),
                           QStringLiteral("AÇÃO PERMANENTE"));
}

QString mensagemAcaoNegada(const QString& motivo)
{
    return QStringLiteral("Atenção: Não é possível executar a ação solicitada:\n\n") + motivo;
}

bool executaComandos(TDM& dm, Dialogs& dialogs, const QList<Comando>& comandos, bool aviso)
{
    try {
        firebird::Transaction t = dm.start(TDM::Trans::IBTransVEXA);
        for (const Comando& c : comandos) {
            const firebird::Statement s = t.exec(c.sql, c.params);
            if (!c.semLinha.isEmpty() && s.rowsAffected() == 0) {
                t.rollback();
                dialogs.warning(c.semLinha);
                return false;
            }
        }
        t.commit();
        return true;
    } catch (const firebird::Error& e) {
        dialogs.error(aviso ? mensagemAcaoNegada(e.message()) : e.message());
        return false;
    }
}

bool executaComStatus(Dialogs& dialogs, Progress& status, const std::function<void()>& trabalho)
{
    bool concluido = true;
    try {
        trabalho();
    } catch (const firebird::Error& e) {
        status.status(QString());
        dialogs.error(mensagemAcaoNegada(e.message()));
        concluido = false;
    }
    status.status(QString());
    return concluido;
}

void Andamento::mostra(const QString& texto)
{
    status_.status(texto);
    mostrado_.start();
}

void Andamento::passo(const QString& texto)
{
    if (!mostrado_.isValid() || mostrado_.elapsed() >= intervaloMs_)
        mostra(texto);
    else
        QCoreApplication::processEvents();
}

bool acaoPermanente(TDM& dm, Dialogs& dialogs, const QList<Comando>& comandos)
{
    return confirmaAcao(dialogs) && executaComandos(dm, dialogs, comandos, false);
}

}  // namespace catalogfix

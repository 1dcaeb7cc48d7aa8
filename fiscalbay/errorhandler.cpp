#include "errorhandler.h"

#include "dialogs.h"
#include "logfile.h"
#include "winpath.h"

namespace fiscalbay {

using namespace platform;

std::optional<ErrorHint> hintFor(const QString& message)
{
    static const std::pair<const char*, const char*> hints[] = {
        {"11949", "O Sistema encontrou um erro de digitação, VERIFIQUE!"},
        {"access denied", "Acesso negado, saia do sistema e entre novamente"},
        {"Invalid path", "Não é possível completar a operação verifique se o PDV(s) esta na rede"},
        {"is not invalid float", "valor informado errado, VERIFIQUE!"},
        {"invalid input value", "Campo informado inválido, VERIFIQUE!"},
        {"valid date", "Data inválida, VERIFIQUE!"},
        {"valid time", "Hora inválida, VERIFIQUE!"},
    };
    for (const auto& [phrase, hint] : hints)
        if (message.contains(QString::fromUtf8(phrase), Qt::CaseSensitive))
            return ErrorHint{false, QString::fromUtf8(hint)};
    // Secondary-index errors carry their code at characters 23 to 27.
    if (message.mid(22, 5).trimmed() == QLatin1String("10022"))
        return ErrorHint{true, QStringLiteral("Erro no indice secundário\n") + message.mid(22, 200)};
    return std::nullopt;
}

QString errorLogLine(const QString& message, const QDateTime& when)
{
    // fiscalbay shows dates and times the Brazilian way, whatever the locale.
    return QStringLiteral("ERRO: %1 Dia: %2 Hora: %3 SINTEGRA")
        .arg(message, when.date().toString(QStringLiteral("dd/MM/yyyy")), when.time().toString(QStringLiteral("HH:mm:ss")));
}

bool logError(const QString& message, const QDateTime& when)
{
    return appendToLog(winpath::inAppDir(QStringLiteral("Logs/fiscalbay.log")), errorLogLine(message, when) + QLatin1Char('\n'));
}

void reportUnhandledError(const QString& message, Dialogs& dialogs)
{
    dialogs.message(message);
    if (!logError(message))
        dialogs.warning(QStringLiteral("Não foi possível gravar o erro em %1.")
                            .arg(winpath::inAppDir(QStringLiteral("Logs/fiscalbay.log"))));
    if (const auto hint = hintFor(message)) {
        if (hint->errorBox)
            dialogs.error(hint->text);
        else
            dialogs.message(hint->text);
    }
}

}  // namespace fiscalbay

#include "guardedapplication.h"

#include "firebird.h"

#include <exception>

namespace platform {

QString errorMessage(const std::exception& e)
{
    if (const auto* database = dynamic_cast<const firebird::Error*>(&e))
        return database->message();
    return QString::fromStdString(e.what());
}

bool deliverGuarded(const std::function<bool()>& deliver, const ErrorHandler& handler)
{
    QString message;
    try {
        return deliver();
    } catch (const std::exception& e) {
        message = errorMessage(e);
    } catch (...) {
        message = QStringLiteral("Erro desconhecido.");
    }
    handler(message);
    return false;
}

GuardedApplication::GuardedApplication(int& argc, char** argv, ErrorHandler handler)
    : QApplication(argc, argv), handler_(std::move(handler))
{
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    return deliverGuarded([&] { return QApplication::notify(receiver, event); }, handler_);
}

}  // namespace platform

#include "guardedapplication.h"

#include <exception>

bool deliverGuarded(const std::function<bool()>& deliver, const ErrorHandler& handler)
{
    QString message;
    try {
        return deliver();
    } catch (const std::exception& e) {
        message = QString::fromStdString(e.what());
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

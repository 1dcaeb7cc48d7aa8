#pragma once
#include <QApplication>
#include <QString>

#include <exception>
#include <functional>

namespace platform {

// The text of an error for the user: the database's own Portuguese message
// (without its statement), or what() of any other error.
QString errorMessage(const std::exception& e);

// What a program does with an error that no operation caught.
using ErrorHandler = std::function<void(const QString& message)>;

// Runs one event delivery; an exception that escapes it goes to the handler
// (as errorMessage) instead of ending the program.
bool deliverGuarded(const std::function<bool()>& deliver, const ErrorHandler& handler);

// The application object of a program: every event delivery (and so every
// slot run by a click, a key or a timer) goes through deliverGuarded with the
// handler set here.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv, ErrorHandler handler);
    void setErrorHandler(ErrorHandler handler) { handler_ = std::move(handler); }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    ErrorHandler handler_;
};

}  // namespace platform

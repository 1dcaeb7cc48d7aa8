#include "endsignals.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace platform {

namespace {

// The write end of the pipe of the one EndSignals in place, for the handler.
volatile std::sig_atomic_t writeEnd = -1;

extern "C" void onEndSignal(int signal)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (writeEnd >= 0)
        [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = saved;
}

void install(int signal, struct sigaction* previous)
{
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, previous);
}

}  // namespace

EndSignals::EndSignals(QObject* parent) : EndSignals(nullptr, parent)
{
}

EndSignals::EndSignals(std::function<void()> end, QObject* parent) : QObject(parent), end_(std::move(end))
{
    if (writeEnd >= 0)
        throw std::logic_error("EndSignals: one at a time");
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("EndSignals: no pipe for the signals");
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndSignals::readSignal);
    writeEnd = pipe_[1];
    install(SIGTERM, &previousTerm_);
    install(SIGINT, &previousInt_);
}

EndSignals::~EndSignals()
{
    sigaction(SIGTERM, &previousTerm_, nullptr);
    sigaction(SIGINT, &previousInt_, nullptr);
    writeEnd = -1;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void EndSignals::readSignal()
{
    unsigned char bytes[16];
    bool received = false;
    while (::read(pipe_[0], bytes, sizeof bytes) > 0)
        received = true;
    if (!received)
        return;
    if (end_)
        end_();
    else
        endApplication();
}

void EndSignals::endApplication()
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return;
    if (qobject_cast<QApplication*>(app))
        QApplication::closeAllWindows();
    if (!repeat_) {
        repeat_ = new QTimer(this);
        repeat_->setInterval(50);
        connect(repeat_, &QTimer::timeout, this, [] { QCoreApplication::exit(0); });
        connect(app, &QCoreApplication::aboutToQuit, repeat_, &QTimer::stop);
    }
    repeat_->start();
    QCoreApplication::exit(0);
}

}  // namespace platform

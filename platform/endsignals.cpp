#include "endsignals.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <pthread.h>
#include <stdexcept>
#include <sys/signalfd.h>
#include <unistd.h>

namespace platform {

namespace {

sigset_t endSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

bool oneInPlace = false;

}  // namespace

void EndSignals::blockEndSignals()
{
    const sigset_t set = endSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // An ignored signal is dropped, not left pending: a program started in
    // the background by a shell has SIGINT ignored. Blocked, the default
    // action never runs; it only lets the signal wait for the event loop.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (const int signal : {SIGTERM, SIGINT})
        sigaction(signal, &byDefault, nullptr);
}

EndSignals::EndSignals(QObject* parent) : EndSignals(nullptr, parent)
{
}

EndSignals::EndSignals(std::function<void()> end, QObject* parent) : QObject(parent), end_(std::move(end))
{
    if (oneInPlace)
        throw std::logic_error("EndSignals: one at a time");
    // Blocked here too, for a caller that did not block them first in main;
    // a thread it started before then may still take them.
    blockEndSignals();
    const sigset_t set = endSignals();
    signalFd_ = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signalFd_ < 0)
        throw std::runtime_error("EndSignals: no signalfd for the signals");
    oneInPlace = true;
    notifier_ = new QSocketNotifier(signalFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndSignals::readSignal);
}

EndSignals::~EndSignals()
{
    delete notifier_;
    ::close(signalFd_);
    oneInPlace = false;
}

void EndSignals::readSignal()
{
    signalfd_siginfo info[4];
    bool received = false;
    while (::read(signalFd_, info, sizeof info) > 0)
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

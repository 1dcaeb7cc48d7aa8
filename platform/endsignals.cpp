#include "endsignals.h"

#include <QApplication>
#include <QProcess>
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

// Both signals at their default action (async-signal-safe).
void byDefault()
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// Runs in a started program between fork and exec: async-signal-safe calls
// only.
void asUsual()
{
    byDefault();
    const sigset_t set = endSignals();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// As asUsual, and the program forked once more in a session of its own: the
// child QProcess waits for ends at once, and the program, orphaned, is
// reaped by the system. The grandchild returns to run exec; a failing exec
// still reaches QProcess through its start-up pipe, which both hold. _Fork,
// not fork: Qt's child shares the program's memory until exec, and fork
// would run the loaded libraries' fork handlers and take malloc's locks
// there, in the running program's state.
void detachedAsUsual()
{
    asUsual();
    const pid_t pid = _Fork();
    if (pid != 0)
        _exit(pid > 0 ? 0 : 127);
    setsid();
}

}  // namespace

void EndSignals::blockEndSignals()
{
    const sigset_t set = endSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // An ignored signal is dropped, not left pending: a program started in
    // the background by a shell has SIGINT ignored. Blocked, the default
    // action never runs; it only lets the signal wait for the event loop.
    byDefault();
}

void EndSignals::passEndSignals(QProcess& process, Start start)
{
    process.setChildProcessModifier(start == Start::Detached ? detachedAsUsual : asUsual);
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

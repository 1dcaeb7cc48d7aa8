#include "endsignals.h"
#include "shell.h"
#include "signalprobe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

// Lets events in until done() holds, for at most a generous while.
bool processEventsUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer limit(10000);
    while (!done() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

// Runs a loop as a dialog would; 1 when nothing ended it within a generous while.
int runLoop(QEventLoop& loop)
{
    QTimer::singleShot(10000, &loop, [&loop] { loop.exit(1); });
    return loop.exec();
}

class Window : public QWidget {
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        QWidget::closeEvent(event);
    }
};

TEST(EndSignalsTest, EachEndSignalRunsTheEndActionOnceInTheEventLoop)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        int ends = 0;
        platform::EndSignals endSignals([&ends] { ++ends; });
        std::raise(signal);
        EXPECT_EQ(ends, 0) << "signal " << signal << ": the action does not run inside the handler";
        EXPECT_TRUE(processEventsUntil([&ends] { return ends > 0; })) << "signal " << signal;
        QCoreApplication::processEvents();
        EXPECT_EQ(ends, 1) << "signal " << signal;
    }
}

// What the Firebird client library does at its first attachment: a handler
// of its own for both signals, installed over the program's.
int libraryHandlerRuns = 0;
extern "C" void libraryHandler(int)
{
    ++libraryHandlerRuns;
}

TEST(EndSignalsTest, NoHandlerRunsInAnyThreadAndTheEventLoopEndsOnce)
{
    struct sigaction library {}, ignore {}, savedTerm {}, savedInt {};
    library.sa_handler = libraryHandler;
    sigemptyset(&library.sa_mask);
    ignore.sa_handler = SIG_IGN;
    for (const int signal : {SIGTERM, SIGINT}) {
        // Ignored when the program starts, as a shell leaves SIGINT to a
        // program it starts in the background.
        sigaction(signal, &ignore, nullptr);
        int ends = 0;
        platform::EndSignals endSignals([&ends] { ++ends; });
        sigaction(SIGTERM, &library, &savedTerm);
        sigaction(SIGINT, &library, &savedInt);
        libraryHandlerRuns = 0;
        // A thread started afterwards, as the library starts its own, and a
        // signal sent to the process, as kill and a logout send it.
        std::thread other([] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); });
        ::kill(::getpid(), signal);
        EXPECT_TRUE(processEventsUntil([&ends] { return ends > 0; })) << "signal " << signal;
        other.join();
        QCoreApplication::processEvents();
        EXPECT_EQ(ends, 1) << "signal " << signal;
        EXPECT_EQ(libraryHandlerRuns, 0) << "signal " << signal;
        sigaction(SIGTERM, &savedTerm, nullptr);
        sigaction(SIGINT, &savedInt, nullptr);
    }
}

// Every way the programs start another one: SIGTERM and SIGINT reach it
// unblocked and at their default action, though the starting program has
// them blocked (as every program of the family does) and SIGINT ignored (as
// a program started in the background by a shell has it). A QProcess not
// given passEndSignals shows that the probe sees what it inherits.
TEST(EndSignalsTest, ProgramsStartedFromItTakeTheSignalsAsUsual)
{
    platform::EndSignals endSignals([] {});
    struct sigaction ignore {}, saved {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &saved);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString probe = signalprobe::write(dir.path());
    const auto started = [&probe](const QString& out, bool passed) {
        QProcess process;
        if (passed)
            platform::EndSignals::passEndSignals(process);
        process.start(probe, {out});
        return process.waitForFinished(10000);
    };
    platform::DesktopShell shell(nullptr, probe);
    const struct {
        const char* way;
        std::function<bool(const QString&)> start;
        bool asUsual;
    } cases[] = {
        {"QProcess given passEndSignals", [&](const QString& out) { return started(out, true); }, true},
        {"Shell::startProgram, detached", [&](const QString& out) { return shell.startProgram(probe, {out}); }, true},
        {"Shell::openFolder, the opener", [&](const QString& out) { return shell.openFolder(out); }, true},
        {"Shell::openFile, the opener", [&](const QString& out) { return shell.openFile(out); }, true},
        {"QProcess not given it", [&](const QString& out) { return started(out, false); }, false},
    };
    const qulonglong endMask = signalprobe::endSignals();
    const qulonglong intMask = 1ULL << (SIGINT - 1);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        const QString out = dir.filePath(QStringLiteral("mask%1").arg(++n));
        EXPECT_TRUE(c.start(out));
        const signalprobe::Mask mask = signalprobe::read(out);
        if (c.asUsual) {
            EXPECT_EQ(mask.blocked & endMask, 0ULL) << std::hex << mask.blocked;
            EXPECT_EQ(mask.ignored & endMask, 0ULL) << std::hex << mask.ignored;
        } else {
            EXPECT_EQ(mask.blocked & endMask, endMask) << std::hex << mask.blocked;
            EXPECT_EQ(mask.ignored & intMask, intMask) << std::hex << mask.ignored;
        }
    }
    sigaction(SIGINT, &saved, nullptr);
}

// A signal after the EndSignals is gone waits until the program has ended as
// it was going to, with its own status.
TEST(EndSignalsDeathTest, ASignalAfterwardsLeavesTheProgramsOwnEnd)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            { platform::EndSignals endSignals([] {}); }
            ::kill(::getpid(), SIGTERM);
            std::fprintf(stderr, "still running\n");
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "still running");
}

// Ending stops the application's loops for good, so it runs in a child process.
TEST(EndSignalsDeathTest, ASignalClosesTheWindowsAndEndsTheDialogsLoopAndTheMainLoopAfterIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::EndSignals endSignals;
            Window window;
            window.show();

            QEventLoop dialog;
            QTimer::singleShot(0, &dialog, [] { std::raise(SIGTERM); });
            const int dialogEnd = runLoop(dialog);
            const bool closed = window.closes == 1 && !window.isVisible();

            // The main loop, started once the dialog is gone, ends as well.
            QTimer::singleShot(10000, [] { QCoreApplication::exit(2); });
            const int mainEnd = QApplication::exec();
            std::fprintf(stderr, "dialog %d, window closed %d, main loop %d\n", dialogEnd, int(closed), mainEnd);
            std::exit(dialogEnd == 0 && closed && mainEnd == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "dialog 0, window closed 1, main loop 0");
}

}  // namespace

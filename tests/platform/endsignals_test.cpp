#include "endsignals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>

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

TEST(EndSignalsTest, ThePreviousHandlersComeBackAfterwards)
{
    struct sigaction ignore {}, savedTerm {}, savedInt {}, now {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGTERM, &ignore, &savedTerm);
    sigaction(SIGINT, &ignore, &savedInt);
    {
        platform::EndSignals endSignals([] {});
        sigaction(SIGTERM, nullptr, &now);
        EXPECT_NE(now.sa_handler, SIG_IGN);
    }
    for (const int signal : {SIGTERM, SIGINT}) {
        sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_IGN) << "signal " << signal;
    }
    sigaction(SIGTERM, &savedTerm, nullptr);
    sigaction(SIGINT, &savedInt, nullptr);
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

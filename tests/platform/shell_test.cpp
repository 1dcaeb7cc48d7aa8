#include "scripteddialogs.h"
#include "shell.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <pthread.h>

#include <gtest/gtest.h>

namespace {

// An opener that writes the folder it was given into a file and ends with a status.
QString writeOpener(const QTemporaryDir& dir, int status)
{
    const QString path = dir.filePath(QStringLiteral("opener%1").arg(status));
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                     .arg(dir.filePath(QStringLiteral("given%1").arg(status)))
                     .arg(status)
                     .toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    return path;
}

TEST(DesktopShellTest, AFolderTheDesktopCouldNotOpenIsToldWithItsPlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("Sintegra"));
    for (const int status : {0, 1}) {
        platform::ScriptedDialogs dialogs;
        platform::DesktopShell shell(&dialogs, writeOpener(dir, status));
        EXPECT_EQ(shell.openFolder(folder), status == 0) << "status " << status;
        QFile given(dir.filePath(QStringLiteral("given%1").arg(status)));
        ASSERT_TRUE(given.open(QIODevice::ReadOnly)) << "status " << status;
        EXPECT_EQ(QString::fromUtf8(given.readAll()), folder);
        const QStringList told = status == 0 ? QStringList{} : QStringList{
            QString::fromUtf8("information: Não foi possível abrir a pasta na área de trabalho. "
                              "Abra-a pelo gerenciador de arquivos; ela fica em:\n\n") + QDir::toNativeSeparators(folder)};
        EXPECT_EQ(dialogs.shown, told) << "status " << status;
    }
}

TEST(DesktopShellTest, WithoutDialogsAFailureIsOnlyReturned)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::DesktopShell shell(nullptr, writeOpener(dir, 3));
    EXPECT_FALSE(shell.openFolder(dir.path()));
}

// A program is started, not waited for: it goes on by itself after
// startProgram returned; one that cannot be run is told as not started.
TEST(DesktopShellTest, AProgramStartsDetachedAndAMissingOneIsNotStarted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString done = dir.filePath(QStringLiteral("done"));
    platform::DesktopShell shell;
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(shell.startProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 2; : > \"$0\""), done}));
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_FALSE(QFile::exists(done));
    QDeadlineTimer limit(10000);
    while (!QFile::exists(done) && !limit.hasExpired())
        QThread::msleep(50);
    EXPECT_TRUE(QFile::exists(done));
    EXPECT_FALSE(shell.startProgram(dir.filePath(QStringLiteral("nonexistent"))));
}

// The fork handlers of the libraries a program has loaded (the Firebird
// client's among them) run when it forks itself, never while it starts
// another program: Qt starts a child in the program's own memory (vfork
// style), where a handler would act on the program's live state.
std::atomic<int> forkHandlersRun{0};

TEST(DesktopShellTest, AProgramStartedDetachedRunsNoForkHandler)
{
    static const int registered = pthread_atfork([] { ++forkHandlersRun; }, [] { ++forkHandlersRun; }, nullptr);
    ASSERT_EQ(registered, 0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString done = dir.filePath(QStringLiteral("done"));
    platform::DesktopShell shell;
    const int before = forkHandlersRun;
    EXPECT_TRUE(shell.startProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral(": > \"$0\""), done}));
    QDeadlineTimer limit(10000);
    while (!QFile::exists(done) && !limit.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(done)) << "the program ran";
    EXPECT_EQ(forkHandlersRun - before, 0);
}

}  // namespace

#include "scripteddialogs.h"
#include "shell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

}  // namespace

#include "fixtures.h"

#include "firebird.h"

#include <QDir>
#include <QFile>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QLockFile>

#include <gtest/gtest.h>

using namespace platform;

namespace fixtures {

QString scriptsDir(const QString& kind)
{
    return QStringLiteral(VEXA_FIXTURES_DIR "/") + kind;
}

QString buildDatabase(const QString& kind, const QString& path)
{
    try {
        firebird::buildDatabase(path, scriptsDir(kind));
        return {};
    } catch (const firebird::Error& e) {
        return QString::fromStdString(e.what());
    }
}

namespace {

// The template of a kind lives in the build folder under a name made from its
// scripts' contents, so all test processes share it and an edited script
// makes a new one.
QString templatePath(const QString& kind)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const QDir dir(scriptsDir(kind));
    for (const QString& file : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(file));
        if (f.open(QIODevice::ReadOnly)) {
            hash.addData(file.toUtf8());
            hash.addData(f.readAll());
        }
    }
    return QStringLiteral(VEXA_BINARY_DIR "/fixture-cache/%1-%2.fdb")
        .arg(kind, QString::fromLatin1(hash.result().toHex().left(16)));
}

[[noreturn]] void fail(const QString& why)
{
    ADD_FAILURE() << why.toStdString();
    std::abort();
}

QString ensureTemplate(const QString& kind)
{
    const QString path = templatePath(kind);
    if (QFile::exists(path))
        return path;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.lock())
        fail(QStringLiteral("cannot lock ") + path);
    if (QFile::exists(path))
        return path;
    const QString building = path + QStringLiteral(".building");
    const QString err = buildDatabase(kind, building);
    if (!err.isEmpty())
        fail(QStringLiteral("fixture %1: %2").arg(kind, err));
    if (!QFile::rename(building, path))
        fail(QStringLiteral("cannot store fixture ") + path);
    return path;
}

}  // namespace

void copyDatabase(const QString& kind, const QString& path)
{
    const QString source = ensureTemplate(kind);
    QFile::remove(path);
    if (!QFile::copy(source, path))
        fail(QStringLiteral("cannot copy fixture to ") + path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
}

}  // namespace fixtures

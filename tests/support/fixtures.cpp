#include "fixtures.h"

#include "firebird.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fixtures {

QString scriptsDir(const QString& kind)
{
    return QStringLiteral(VEXA_FIXTURES_DIR "/") + kind;
}

QString buildDatabase(const QString& kind, const QString& path)
{
    return firebird::buildDatabase(path, scriptsDir(kind));
}

void copyDatabase(const QString& kind, const QString& path)
{
    static QTemporaryDir templates;
    static QMap<QString, QString> built;
    if (!built.contains(kind)) {
        const QString file = templates.filePath(kind + QStringLiteral(".fdb"));
        const QString err = buildDatabase(kind, file);
        if (!err.isEmpty()) {
            ADD_FAILURE() << "fixture " << kind.toStdString() << ": " << err.toStdString();
            std::abort();
        }
        built.insert(kind, file);
    }
    QFile::remove(path);
    if (!QFile::copy(built.value(kind), path)) {
        ADD_FAILURE() << "cannot copy fixture to " << path.toStdString();
        std::abort();
    }
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
}

}  // namespace fixtures

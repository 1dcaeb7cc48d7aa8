#include "settings.h"

#include "winpath.h"

#include <QDir>

namespace platform::settings {

QString path()
{
    const QString p = QString::fromLocal8Bit(qgetenv("VEXA_SETTINGS"));
    return p.isEmpty() ? QDir(winpath::root()).filePath(QStringLiteral("settings.ini")) : p;
}

QString value(const QString& section, const QString& key, const QString& def)
{
    return IniFile(path()).readString(section, key, def);
}

QString dbaPassword()
{
    return value(QStringLiteral("Firebird"), QStringLiteral("SenhaSYSDBA"));
}

}  // namespace platform::settings

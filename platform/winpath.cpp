#include "winpath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {

namespace {

QString envPath(const char* name)
{
    return QDir::cleanPath(QString::fromLocal8Bit(qgetenv(name)));
}

// Joins the parts to base, each one taking the spelling of an existing entry
// that differs only in case.
QString resolveParts(QString base, const QStringList& parts)
{
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        QString chosen = part;
        const QDir dir(base);
        if (dir.exists()) {
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
            for (const QString& e : entries)
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    chosen = e;
                    break;
                }
        }
        base = base + QLatin1Char('/') + chosen;
    }
    return base;
}

QStringList splitWindows(const QString& rest)
{
    return rest.split(QRegularExpression(QStringLiteral("[\\\\/]+")), Qt::SkipEmptyParts);
}

bool startsWithParts(const QStringList& parts, const QStringList& prefix)
{
    if (parts.size() < prefix.size())
        return false;
    for (int i = 0; i < prefix.size(); ++i)
        if (parts[i].compare(prefix[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

}  // namespace

namespace winpath {

QString root()
{
    const QString r = envPath("VEXA_ROOT");
    return r.isEmpty() || r == QLatin1String(".") ? QStringLiteral("/opt/vexa") : r;
}

QString appDir()
{
    const QString d = envPath("VEXA_APP_DIR");
    if (!d.isEmpty() && d != QLatin1String("."))
        return d;
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

QString inAppDir(const QString& relative)
{
    return resolveParts(appDir(), splitWindows(relative));
}

bool isWindowsPath(const QString& path)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:([\\\\/]|$)"));
    return drive.match(path).hasMatch();
}

QString toLocal(const QString& path)
{
    if (!isWindowsPath(path))
        return path;
    const QStringList parts = splitWindows(path.mid(2));
    const QString drive = path.left(1).toLower();
    for (const QStringList& programFolder : {QStringList{QStringLiteral("Program Files"), QStringLiteral("Vexa")},
                                             QStringList{QStringLiteral("Arquivos de Programas"), QStringLiteral("Vexa")}}) {
        if (drive == QLatin1String("c") && startsWithParts(parts, programFolder))
            return resolveParts(appDir(), parts.mid(programFolder.size()));
    }
    return resolveParts(resolveParts(root(), {drive}), parts);
}

QString confIni()
{
    return toLocal(QStringLiteral("C:\\Windows\\CONF.INI"));
}

}  // namespace winpath

}  // namespace platform

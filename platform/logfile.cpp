#include "logfile.h"

#include "cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

bool appendToLog(const QString& path, const QString& text)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return file.write(cp1252::encode(text)) >= 0 && file.flush();
}

}  // namespace platform

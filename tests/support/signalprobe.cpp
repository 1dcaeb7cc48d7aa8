#include "signalprobe.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <csignal>

namespace signalprobe {

QString write(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("signalprobe"));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write("#!/bin/bash\n"
                 "mapfile -t lines < /proc/self/status\n"
                 "for line in \"${lines[@]}\"; do\n"
                 "  case $line in SigBlk:* | SigIgn:*) echo \"$line\" ;; esac\n"
                 "done > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    return path;
}

Mask read(const QString& file)
{
    const QDeadlineTimer limit(10000);
    while (!QFile::exists(file) && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    Mask mask;
    QFile report(file);
    if (!report.open(QIODevice::ReadOnly))
        return mask;
    for (const QString& line : QString::fromLatin1(report.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qulonglong bits = line.section(QLatin1Char('\t'), 1).toULongLong(&ok, 16);
        if (ok && line.startsWith(QLatin1String("SigBlk:")))
            mask.blocked = bits;
        else if (ok && line.startsWith(QLatin1String("SigIgn:")))
            mask.ignored = bits;
    }
    return mask;
}

qulonglong endSignals()
{
    return (1ULL << (SIGTERM - 1)) | (1ULL << (SIGINT - 1));
}

}  // namespace signalprobe

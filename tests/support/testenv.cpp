#include "testenv.h"

#include "fixtures.h"
#include "inifile.h"
#include "winpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

using namespace platform;

TestInstallation::TestInstallation()
{
    QDir(tmp_.path()).mkpath(QStringLiteral("root/c/Windows"));
    QDir(tmp_.path()).mkpath(QStringLiteral("app"));
    setEnv("VEXA_ROOT", root());
    setEnv("VEXA_APP_DIR", appDir());
    setEnv("VEXA_SETTINGS", settingsPath());
    setSetting(QStringLiteral("Firebird"), QStringLiteral("SenhaSYSDBA"),
               QString::fromLocal8Bit(qgetenv("VEXA_TEST_DBA_PASSWORD")));
}

TestInstallation::~TestInstallation()
{
    for (const auto& [name, old] : saved_) {
        if (old.first)
            qputenv(name.constData(), old.second);
        else
            qunsetenv(name.constData());
    }
}

void TestInstallation::setEnv(const char* name, const QString& value)
{
    if (!saved_.count(name))
        saved_[name] = {qEnvironmentVariableIsSet(name), qgetenv(name)};
    qputenv(name, value.toLocal8Bit());
}

QString TestInstallation::root() const { return tmp_.path() + QStringLiteral("/root"); }
QString TestInstallation::appDir() const { return tmp_.path() + QStringLiteral("/app"); }
QString TestInstallation::settingsPath() const { return tmp_.path() + QStringLiteral("/settings.ini"); }
QString TestInstallation::confIni() const { return winpath::confIni(); }

void TestInstallation::setConf(const QString& section, const QString& key, const QString& value)
{
    IniFile(confIni()).writeString(section, key, value);
}

void TestInstallation::setSetting(const QString& section, const QString& key, const QString& value)
{
    IniFile(settingsPath()).writeString(section, key, value);
}

QString TestInstallation::makeDatabase(const QString& kind, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    fixtures::copyDatabase(kind, path);
    return path;
}

QString writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString lastLines(const QString& path, int count)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("(%1: %2)").arg(path, f.errorString());
    QString text = QString::fromUtf8(f.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    return lines.mid(std::max(0, int(lines.size()) - count)).join(QLatin1Char('\n'));
}

QString pdfText(const QString& file, const QStringList& mode)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), mode + QStringList{file, QStringLiteral("-")});
    pdftotext.waitForFinished(30000);
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

QString testFirebirdServer()
{
    return QString::fromLocal8Bit(qgetenv("VEXA_TEST_FB_SERVER"));
}

namespace {

bool controlTestFirebirdServer(const QString& function)
{
    if (testFirebirdServer().isEmpty() || qEnvironmentVariableIsEmpty("VEXA_TEST_SERVER_RESTART"))
        return false;
    QProcess script;
    // What the script says (why the server did not start again, its log's
    // last lines) goes into the test's output.
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(QStringLiteral("bash"), {QStringLiteral(VEXA_SCRIPTS_DIR "/services.sh"), function});
    return script.waitForFinished(60000) && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

}  // namespace

bool stopTestFirebirdServer()
{
    return controlTestFirebirdServer(QStringLiteral("stop_firebird"));
}

bool startTestFirebirdServerAgain()
{
    return controlTestFirebirdServer(QStringLiteral("start_firebird_again"));
}

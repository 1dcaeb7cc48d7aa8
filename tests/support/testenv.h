#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>

// A throw-away VEXA installation for one test: the mapped drives, the
// programs' folder and the settings file live in a temporary folder, and the
// environment points there until the object goes away.
//
//   root()      VEXA_ROOT (C:\ is root()/c)
//   appDir()    VEXA_APP_DIR, the programs' folder
//   settings    VEXA_SETTINGS, with a test SYSDBA password
class TestInstallation {
public:
    TestInstallation();
    ~TestInstallation();
    TestInstallation(const TestInstallation&) = delete;
    TestInstallation& operator=(const TestInstallation&) = delete;

    QString dir() const { return tmp_.path(); }
    QString root() const;
    QString appDir() const;
    QString settingsPath() const;
    QString confIni() const;  // the mapped C:\Windows\CONF.INI

    void setConf(const QString& section, const QString& key, const QString& value);
    void setSetting(const QString& section, const QString& key, const QString& value);

    // A fresh embedded database made from the fixture kind ("vexa",
    // "sintegra", ...) at path (created folders included); returns path.
    QString makeDatabase(const QString& kind, const QString& path);

private:
    void setEnv(const char* name, const QString& value);
    QTemporaryDir tmp_;
    std::map<QByteArray, std::pair<bool, QByteArray>> saved_;
};

// Writes bytes to a file, creating its folder; returns the path.
QString writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
// The last `count` lines of a text file (a log), or a note that it cannot be read.
QString lastLines(const QString& path, int count);

// The PDF's text as poppler lays it out; mode "-fixed" with a pitch in
// points puts fixed-pitch text in exact columns.
QString pdfText(const QString& file, const QStringList& mode = {QStringLiteral("-layout")});

// The private Firebird server the test command started ("127.0.0.1/PORT"),
// or empty.
QString testFirebirdServer();

// For the *ServerRestart suites, which run alone: stops the private Firebird
// server, or starts it again on its port (scripts/services.sh). False when
// there is no server to control, or when this test does not run alone
// (VEXA_TEST_SERVER_RESTART is set by the test that runs it alone), or when
// the script failed.
bool stopTestFirebirdServer();
bool startTestFirebirdServerAgain();

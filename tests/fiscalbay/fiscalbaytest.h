#pragma once
#include "TDtm04.h"
#include "cp1252.h"
#include "firebird.h"
#include "scripteddialogs.h"
#include "sintegracheck.h"
#include "sintegragenerator.h"
#include "testenv.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <QSet>

#include <ostream>

// The lines of a SINTEGRA file (CR LF taken off), decoded from Windows-1252.
inline QStringList linhas(const QString& path)
{
    QStringList result;
    for (const QByteArray& line : readFile(path).split('\n')) {
        if (!line.isEmpty())
            result << platform::cp1252::decode(line.endsWith('\r') ? line.chopped(1) : line);
    }
    return result;
}

// The lines of one record type (those that begin with it).
inline QStringList doTipo(const QStringList& todas, const QString& tipo)
{
    QStringList r;
    for (const QString& l : todas)
        if (l.startsWith(tipo))
            r << l;
    return r;
}

// A SINTEGRA file checked against the published layout: no error but those
// the test names (each one a problem the run reported to the user).
inline void confereLeiaute(const QString& caminho, const QSet<QString>& errosEsperados = {})
{
    using namespace fiscalbay::sintegracheck;
    const Relatorio r = verifica(readFile(caminho));
    QSet<QString> erros;
    for (const Achado& a : r.de(Gravidade::Erro))
        erros << a.registro + QLatin1Char(' ') + a.campo;
    EXPECT_EQ(erros, errosEsperados) << caminho.toStdString() << "\n" << r.lista(Gravidade::Erro).toStdString();
}

// A finished run's file is checked as above; other ends have no whole file.
inline fiscalbay::ResultadoSintegra conferido(const fiscalbay::ResultadoSintegra& r, const QSet<QString>& errosEsperados = {})
{
    if (r.estado == fiscalbay::ResultadoSintegra::Estado::Concluido)
        confereLeiaute(r.caminho, errosEsperados);
    return r;
}

// Runs a statement in a named transaction of the data module and commits it;
// a statement that fails fails the test.
inline void execIn(fiscalbay::TDtm04& dtm, const QString& transaction, const QString& statement, const platform::firebird::Params& values = {})
{
    try {
        platform::firebird::Transaction t = dtm.start(transaction);
        t.exec(statement, values);
        t.commit();
    } catch (const platform::firebird::Error& e) {
        ADD_FAILURE() << e.what();
    }
}

// The first column of the first row of a query, read in a named transaction
// of the data module (null when there is no row); a query that fails fails
// the test, so that a count of 0 read from a failed query cannot pass for a
// real one.
inline QVariant scalarIn(fiscalbay::TDtm04& dtm, const QString& transaction, const QString& query)
{
    try {
        platform::firebird::Transaction t = dtm.start(transaction);
        platform::firebird::Statement s = t.exec(query);
        const QVariant value = s.next() ? s.value(0) : QVariant();
        s.close();
        t.commit();
        return value;
    } catch (const platform::firebird::Error& e) {
        ADD_FAILURE() << e.what();
        return {};
    }
}

// A VEXA installation with fiscalbay's two databases at their Windows places:
// VEXA's database at C:\VEXA\DADOS\VEXA.GDB (named in CONF.INI) and, when a
// test asks for it, the SINTEGRA database at C:\SINT\SINTEGRA.GDB.
class FiscalbayTest : public ::testing::Test {
protected:
    TestInstallation inst;
    platform::ScriptedDialogs dialogs;
    fiscalbay::TDtm04 dtm;

    static QString vexaWindowsPath() { return QStringLiteral("C:\\VEXA\\DADOS\\VEXA.GDB"); }
    static QString sintegraWindowsPath() { return QStringLiteral("C:\\SINT\\SINTEGRA.GDB"); }
    QString local(const QString& windowsPath) const { return inst.root() + "/c/" + windowsPath.mid(3).replace('\\', '/'); }

    // VEXA's database with the company's Caminho_Sintegra, named in CONF.INI.
    void makeVexa(const QString& caminhoSintegra)
    {
        const QString path = inst.makeDatabase(QStringLiteral("vexa"), local(vexaWindowsPath()));
        inst.setConf(QStringLiteral("DADOS"), QStringLiteral("Caminho_Dados"), vexaWindowsPath());
        sql(path, QStringLiteral("update EMPRESA set CAMINHO_SINTEGRA = :CAMINHO"), {{QStringLiteral("CAMINHO"), caminhoSintegra}});
    }

    QString makeSintegra(const QString& kind = QStringLiteral("sintegra"))
    {
        return inst.makeDatabase(kind, local(sintegraWindowsPath()));
    }

    void start(const QStringList& arguments = {}) { dtm.DataModuleCreate(arguments, dialogs); }

    // Runs a statement on a database file through an attachment of its own.
    static void sql(const QString& path, const QString& statement, const platform::firebird::Params& values = {})
    {
        try {
            platform::firebird::Attachment database;
            database.open(path);
            platform::firebird::Transaction t(database, platform::firebird::kShortWrite);
            t.exec(statement, values);
            t.commit();
        } catch (const platform::firebird::Error& e) {
            FAIL() << e.what();
        }
    }

    void exec(const QString& transaction, const QString& statement, const platform::firebird::Params& values = {})
    {
        execIn(dtm, transaction, statement, values);
    }
    QVariant scalar(const QString& transaction, const QString& query) { return scalarIn(dtm, transaction, query); }
};

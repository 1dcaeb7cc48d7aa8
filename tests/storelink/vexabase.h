#pragma once
#include "TDMLocal.h"
#include "mysqlfixtures.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// The text of the error of type E (Falha, ErroWeb) that the call raises;
// empty when it raises none.
template <class E>
QString textoDoErro(const std::function<void()>& chamada)
{
    try {
        chamada();
    } catch (const E& e) {
        return e.texto();
    }
    return {};
}

// A test installation with its own copy of the VEXA fixture database, and an
// attachment of the test's own to look at what storelink wrote.
class VexaBase : public ::testing::Test {
protected:
    VexaBase() : banco(inst.makeDatabase(QStringLiteral("vexa"), inst.root() + QStringLiteral("/c/VEXA/DADOS/VEXA.FDB"))) {}

    // The counter cases count from the two DAVs of the base sample (highest
    // number 1002, NUM_DAV 1002); the printing samples' DAVs are taken out.
    void SetUp() override
    {
        olho.conecta(banco);
        sql(QStringLiteral("delete from PARCELAS where NDAV > 1002"));
        sql(QStringLiteral("delete from MOVPROD where NUMERO > 1002"));
        sql(QStringLiteral("delete from MOV where NUMERO > 1002"));
    }

    // The database through the test server (empty: no server); the test's
    // own attachment goes through it too.
    QString bancoPeloServidor()
    {
        const QString servidor = testFirebirdServer();
        if (servidor.isEmpty())
            return {};
        // the server's own user reaches the file; an embedded attachment would
        // keep it from opening the file, so the test's own goes through it too
        olho.desconecta();
        QFile::setPermissions(banco, QFileDevice::Permissions(0x6666));
        for (QDir pasta = QFileInfo(banco).dir(); pasta.absolutePath().startsWith(inst.dir()); pasta.cdUp())
            QFile::setPermissions(pasta.absolutePath(), QFileDevice::Permissions(0x7777));
        const QString nome = servidor + QLatin1Char(':') + banco;
        olho.conecta(nome);
        return nome;
    }

    // Runs a statement on the test's own attachment (committed at once).
    void sql(const QString& statement, const platform::firebird::Params& valores = {}) { olho.executa(statement, valores); }

    // The first column of the first row, read on the test's own attachment.
    QVariant valor(const QString& select, const platform::firebird::Params& valores = {})
    {
        const storelink::Resultado r = olho.executa(select, valores);
        return r.vazio() ? QVariant() : r.primeira().value(0);
    }

    // Points the FTP account of store row 1 at the test command's FTP server,
    // its pictures under a folder of this test's own (named from prefixo) and
    // the subfolder given; false when no test FTP server runs.
    bool apontaLojaParaFtp(const QString& prefixo, const QString& subpasta)
    {
        if (qEnvironmentVariableIsEmpty("VEXA_TEST_FTP_HOST"))
            return false;
        pastaFtp = QStringLiteral("%1-%2-%3").arg(prefixo).arg(QCoreApplication::applicationPid())
                       .arg(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        subpastaFtp = subpasta;
        sql(QStringLiteral("update LOJAS set FTP_HOST = :H, FTP_PORTA = :P, FTP_USUARIO = :U, FTP_SENHA = :S, FTP_CAMINHO_IMG = :C "
                           "where COD_EMPRESA = 1"),
            {{QStringLiteral("H"), qEnvironmentVariable("VEXA_TEST_FTP_HOST")},
             {QStringLiteral("P"), qEnvironmentVariableIntValue("VEXA_TEST_FTP_PORT")},
             {QStringLiteral("U"), qEnvironmentVariable("VEXA_TEST_FTP_USER")},
             {QStringLiteral("S"), qEnvironmentVariable("VEXA_TEST_FTP_PASSWORD")},
             {QStringLiteral("C"), pastaFtp + QLatin1Char('/') + subpasta}});
        return true;
    }

    // Points store row `loja` (made when missing) at the database `banco`
    // on its MariaDB server, with that server's port in the settings.
    void apontaLojaParaMySql(int loja, const TestMySqlDatabase& banco)
    {
        const TestMySqlDatabase::Servidor& servidor = banco.servidor();
        inst.setSetting(QStringLiteral("storelink"), QStringLiteral("PortaMySql"), QString::number(servidor.porta));
        sql(QStringLiteral("update or insert into LOJAS (COD_EMPRESA, NOME, HOST, DBASE, USUARIO, SENHA) "
                           "values (:C, :N, :H, :D, :U, :S) matching (COD_EMPRESA)"),
            {{QStringLiteral("C"), loja},
             {QStringLiteral("N"), QStringLiteral("Loja %1").arg(loja)},
             {QStringLiteral("H"), servidor.host},
             {QStringLiteral("D"), banco.nome()},
             {QStringLiteral("U"), servidor.usuario},
             {QStringLiteral("S"), servidor.senha}});
    }

    // A file the server holds in the pictures' folder.
    QByteArray remoto(const QString& nome) const
    {
        return readFile(QDir(qEnvironmentVariable("VEXA_TEST_FTP_DIR")).filePath(pastaFtp + QLatin1Char('/') + subpastaFtp + QLatin1Char('/') + nome));
    }

    void TearDown() override
    {
        if (!pastaFtp.isEmpty())
            QDir(QDir(qEnvironmentVariable("VEXA_TEST_FTP_DIR")).filePath(pastaFtp)).removeRecursively();
    }

    TestInstallation inst;
    QString banco;
    storelink::TDMLocal olho;
    QString pastaFtp;     // this test's folder on the FTP server
    QString subpastaFtp;  // where the pictures go in it
};

// Store 1 on a shop database of the test's own (tests/fixtures/loja); the
// test is skipped without the test MariaDB server.
class LojaMySqlBase : public VexaBase {
protected:
    void SetUp() override
    {
        if (!TestMySqlDatabase::disponivel())
            GTEST_SKIP() << TestMySqlDatabase::semServidor();
        VexaBase::SetUp();
        loja.emplace(QStringLiteral("loja"));
        apontaLojaParaMySql(1, *loja);
    }

    std::optional<TestMySqlDatabase> loja;
};

#pragma once
#include "clientefv.h"
#include "contextofv.h"
#include "httpsfake.h"
#include "progress.h"
#include "scripteddialogs.h"
#include "sessao.h"
#include "testenv.h"
#include "TDM.h"

#include <QStringList>
#include <QTcpServer>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

class RecordingProgress : public platform::Progress {
public:
    QStringList texts;
    void status(const QString& text) override { texts << text; }
};

// Points salesdesk's settings of the installation at the HTTPS fake of the
// sales-force service: both base addresses and the connection check, the
// fake's CA trusted, the bearer token given.
inline void ApontaSalesdeskParaFake(TestInstallation& installation, const HttpsFake& fake, const QString& token)
{
    installation.setSetting("HTTP", "ArquivoCA", TestCa::instance().caFile);
    installation.setSetting("salesdesk", "EnderecoREST", fake.baseUrl());
    installation.setSetting("salesdesk", "EnderecoPHP", fake.baseUrl() + "/");
    installation.setSetting("salesdesk", "TokenBearer", token);
    installation.setSetting("salesdesk", "EnderecoVerificaConexao", fake.baseUrl() + "/");
}

// A salesdesk run against a fresh VEXA database and the HTTPS fake of the
// sales-force service (ApontaSalesdeskParaFake).
class SalesdeskTest : public ::testing::Test {
protected:
    // A token made for this run: the tests look for it where it must never
    // appear (log, screen, reply headers).
    static inline const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);

    void SetUp() override
    {
        ApontaSalesdeskParaFake(installation, fake, token);
        sessao.aoMostrar = [this](const QString& line) { tela << line; };
        database = installation.makeDatabase("vexa", installation.root() + "/c/VEXA/DADOS/VEXA.FDB");
        dm = std::make_unique<salesdesk::TDM>(sessao, &status);
        ASSERT_EQ(dm->DataModuleCreate(database), "");
        cliente = std::make_unique<salesdesk::ClienteFV>(sessao, salesdesk::ConfigFV::lerSettings());
    }

    salesdesk::ContextoFV contexto() { return {sessao, *dm, *cliente, dialogs}; }

    // The first column of the first row, "<null>" for a null.
    QString valor(const QString& sql, const platform::firebird::Params& params = {})
    {
        const QList<platform::firebird::Row> linhas = dm->executa(sql, params);
        if (linhas.isEmpty())
            return "<sem linha>";
        return linhas.first().value(0).isNull() ? "<null>" : linhas.first().value(0).toString();
    }

    QString logFile() const { return QString::fromLatin1(readFile(salesdesk::TDM::arquivoLog())); }

    // Points the connection check at a port where nothing listens.
    void semInternet()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        cliente = std::make_unique<salesdesk::ClienteFV>(
            sessao, salesdesk::ConfigFV{fake.baseUrl(), fake.baseUrl(), token, QStringLiteral("https://127.0.0.1:%1/").arg(port)});
    }

    TestInstallation installation;
    HttpsFake fake;
    salesdesk::Sessao sessao;
    QStringList tela;
    RecordingProgress status;
    platform::ScriptedDialogs dialogs;
    QString database;
    std::unique_ptr<salesdesk::TDM> dm;
    std::unique_ptr<salesdesk::ClienteFV> cliente;
};

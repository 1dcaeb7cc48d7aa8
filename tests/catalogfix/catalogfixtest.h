#pragma once
#include "TDM.h"
#include "firebird.h"
#include "progress.h"
#include "scripteddialogs.h"
#include "testenv.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

class RecordingProgress : public platform::Progress {
public:
    QStringList texts;
    void status(const QString& text) override { texts << text; }
};

// catalogfix on a fresh copy of the worn catalogue (fixture "catalogo"),
// installed where CONF.INI's Caminho_Dados points.
class CatalogfixTest : public ::testing::Test {
protected:
    static inline const QString kCaminho = QStringLiteral("C:\\VEXA\\DADOS\\VEXA.FDB");

    void SetUp() override
    {
        database = installation.makeDatabase(QStringLiteral("catalogo"), installation.root() + QStringLiteral("/c/VEXA/DADOS/VEXA.FDB"));
        installation.setConf(QStringLiteral("DADOS"), QStringLiteral("Caminho_Dados"), kCaminho);
        ASSERT_TRUE(dm.ConexaoVEXA()) << dm.ultimoErro().toStdString();
    }

    // Runs statements (triggers, rows of a case) on the database beside the
    // data module, then opens the data module again so it sees them.
    void script(const QString& text)
    {
        platform::firebird::Attachment a;
        a.open(database);
        platform::firebird::runScript(a, text);
        a.close();
        ASSERT_TRUE(dm.conecta(database)) << dm.ultimoErro().toStdString();
    }

    // The first column of every row, as text ("<null>" for a null).
    QStringList coluna(const QString& sql, const platform::firebird::Params& params = {})
    {
        QStringList valores;
        for (const platform::firebird::Row& r : dm.busca(sql, params).linhas)
            valores << (r.value(0).isNull() ? QStringLiteral("<null>") : r.value(0).toString());
        return valores;
    }

    QString valor(const QString& sql, const platform::firebird::Params& params = {})
    {
        const QStringList v = coluna(sql, params);
        return v.isEmpty() ? QStringLiteral("<sem linha>") : v.first();
    }

    // Product codes whose row was stamped today.
    QStringList atualizadosHoje(const QString& tabela, const QString& chave)
    {
        return coluna(QStringLiteral("SELECT %1 FROM %2 WHERE CAST(DATAATUALIZACAO AS DATE) = CURRENT_DATE ORDER BY %1").arg(chave, tabela));
    }

    TestInstallation installation;
    QString database;
    catalogfix::TDM dm;
    platform::ScriptedDialogs dialogs;
    RecordingProgress status;
};

#pragma once
#include "integrador.h"
#include "progress.h"
#include "scripteddialogs.h"
#include "vexabase.h"

#include <functional>
#include <map>
#include <optional>

// VEXA's test base with store row 1 pointing at an online point-of-sale
// database of the test's own (tests/fixtures/pdvonline), and the front store
// (tests/fixtures/terminal-vexa) where terminal 1 of TERMINAL looks for it.
// Tests that need the MariaDB server skip without one.
class PdvOnlineBase : public VexaBase {
protected:
    void SetUp() override
    {
        if (!TestMySqlDatabase::disponivel())
            GTEST_SKIP() << TestMySqlDatabase::semServidor();
        VexaBase::SetUp();
        online.emplace(QStringLiteral("pdvonline"), servidorOnline());
        apontaLojaParaMySql(1, *online);
        frente = inst.makeDatabase(QStringLiteral("terminal-vexa"), inst.root() + QStringLiteral("/c/VEXAFRENTE/DADOS/FRENTE.FDB"));
        olhoFrente.conecta(frente);
    }

    // The MariaDB server that holds the online database: the shared one,
    // unless a test needs a server of its own.
    virtual TestMySqlDatabase::Servidor servidorOnline() const { return TestMySqlDatabase::compartilhado(); }

    // One run of the button with the jobs chosen, on store 1, as the form
    // runs it, its boxes shown on `caixas` (the fixture's own by default);
    // what the memo received is kept.
    storelink::ResultadoIntegrador roda(storelink::OpcoesIntegrador opcoes) { return roda(opcoes, dialogs); }
    storelink::ResultadoIntegrador roda(storelink::OpcoesIntegrador opcoes, platform::Dialogs& caixas)
    {
        opcoes.loja = 1;
        storelink::TDMLocal local;
        local.conecta(banco);
        storelink::TelaIntegrador tela;
        tela.memo = [this](const QString& texto) { memo << texto; };
        tela.descricao = aoMostrarLinha;
        tela.progresso = [this](storelink::BarraIntegrador barra, int maximo, int posicao) {
            if (maximo > 0)  // not the reset at the end of the run
                barras[barra] = {posicao, maximo};
        };
        storelink::Integrador integrador(local, web, progress, caixas, tela);
        return integrador.SBVEXAOnLine(opcoes);
    }

    static storelink::OpcoesIntegrador soVendas()
    {
        storelink::OpcoesIntegrador o;
        o.importarVendas = true;
        return o;
    }

    // The rows of a select on the front store, each as its columns' texts
    // joined by "|" (NULL as "NULL").
    QStringList naFrente(const QString& select, const platform::firebird::Params& valores = {})
    {
        QStringList r;
        for (const platform::firebird::Row& linha : olhoFrente.executa(select, valores).linhas) {
            QStringList colunas;
            for (int i = 0; i < linha.count(); ++i)
                colunas << (linha.value(i).isNull() ? QStringLiteral("NULL") : linha.value(i).toString());
            r << colunas.join(QLatin1Char('|'));
        }
        return r;
    }

    QStringList marcas() const { return online->linhas(QStringLiteral("select id, ifnull(observacao, 'NULL') from venda_caixas order by id")); }

    std::optional<TestMySqlDatabase> online;
    QString frente;
    storelink::TDMLocal olhoFrente;
    storelink::TDMWeb web;
    platform::NoProgress progress;
    platform::ScriptedDialogs dialogs;
    QStringList memo;
    std::function<void(const QString&)> aoMostrarLinha;  // the row a job is at, as the tab shows it
    std::map<storelink::BarraIntegrador, std::pair<int, int>> barras;  // each bar's last position and maximum in the run
};

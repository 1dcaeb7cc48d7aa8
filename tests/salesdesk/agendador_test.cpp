#include "Agendador.h"

#include "sessao.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace salesdesk;

namespace {

// 2026-06-07 is a Sunday, 2026-06-06 a Saturday, 2026-06-03 a Wednesday.
QDateTime em(const char* texto)
{
    return QDateTime::fromString(QString::fromLatin1(texto), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

struct Pausa {
    const char* momento;
    bool pausa;
};

class PausaTest : public ::testing::TestWithParam<Pausa> {};

TEST_P(PausaTest, RestsOnSundaysSaturdayAfternoonsAndAtNight)
{
    ASSERT_TRUE(em(GetParam().momento).isValid());
    EXPECT_EQ(EmPausa(em(GetParam().momento)), GetParam().pausa) << GetParam().momento;
}

INSTANTIATE_TEST_SUITE_P(Relogio, PausaTest,
                         ::testing::Values(Pausa{"2026-06-07 10:00:00", true}, Pausa{"2026-06-07 12:00:00", true},
                                           Pausa{"2026-06-06 14:00:00", false}, Pausa{"2026-06-06 14:00:01", true},
                                           Pausa{"2026-06-06 09:00:00", false}, Pausa{"2026-06-03 19:59:59", false},
                                           Pausa{"2026-06-03 20:00:00", true}, Pausa{"2026-06-03 23:30:00", true},
                                           Pausa{"2026-06-03 00:00:00", true}, Pausa{"2026-06-03 06:00:00", true},
                                           Pausa{"2026-06-03 06:00:01", false}, Pausa{"2026-06-08 06:00:01", false}));

// A scheduler on a clock the test sets, whose work is recorded.
class AgendadorTest : public ::testing::Test {
protected:
    AgendadorTest()
    {
        sessao.aoMostrar = [this](const QString& linha) { tela << linha; };
        Agendador::Trabalho t;
        t.exportar = [this] { passo("exportar"); };
        t.buscarPedidos = [this] { passo("buscar"); };
        t.importarTodos = [this] { passo("importar"); };
        t.botoes = [this](bool ligados) { botoes << ligados; };
        agendador = std::make_unique<Agendador>(sessao, t, [this] { return agora; });
    }

    void passo(const char* nome)
    {
        passos << QString::fromLatin1(nome);
        flagsNoTrabalho << (sessao.ocupado && sessao.automatico && sessao.executando);
        if (durante)
            durante();
    }

    Sessao sessao;
    QStringList tela;
    QStringList passos;
    QList<bool> flagsNoTrabalho;
    QList<bool> botoes;
    std::function<void()> durante;
    QDateTime agora = em("2026-06-03 10:00:00");
    std::unique_ptr<Agendador> agendador;
};

TEST_F(AgendadorTest, ATickOutsideThePausesRunsExportFetchAndImportInOrderAndClearsItsFlags)
{
    agendador->Timer1Timer();
    EXPECT_EQ(passos, QStringList({"exportar", "buscar", "importar"}));
    EXPECT_EQ(flagsNoTrabalho, QList<bool>({true, true, true}));
    EXPECT_FALSE(sessao.ocupado || sessao.automatico || sessao.executando);
    EXPECT_EQ(botoes, QList<bool>({false, true}));
    ASSERT_EQ(tela.size(), 4);
    EXPECT_TRUE(tela[0].endsWith(" ** Posição codigo 2767 **"));
    EXPECT_TRUE(tela[1].endsWith(" ** Posição codigo 2783 **"));
    EXPECT_TRUE(tela[2].startsWith("03/06/2026 10:00:00 - Processou "));
    EXPECT_EQ(tela[3], "Finalizou Sincronismo - Posição codigo 2099 **");
}

TEST_F(AgendadorTest, ATickOnASundayOnlyWritesItsLinesAndTheNextTickRunsAgain)
{
    agora = em("2026-06-07 10:00:00");
    agendador->Timer1Timer();
    EXPECT_TRUE(passos.isEmpty());
    ASSERT_EQ(tela.size(), 3);
    EXPECT_EQ(tela[0], "07/06/2026 10:00:00 ** Posição codigo 2767 **");
    EXPECT_TRUE(tela[1].startsWith("07/06/2026 10:00:00 *** parado *** "));
    EXPECT_EQ(tela[2], "Finalizou Sincronismo - Posição codigo 2099 **");

    agora = em("2026-06-08 10:00:00");
    agendador->Timer1Timer();
    EXPECT_EQ(passos, QStringList({"exportar", "buscar", "importar"}));
}

TEST_F(AgendadorTest, ATickArrivingDuringATickReturnsWithoutALine)
{
    durante = [this] {
        durante = nullptr;
        const qsizetype linhas = tela.size();
        agendador->Timer1Timer();
        EXPECT_EQ(tela.size(), linhas);
    };
    agendador->Timer1Timer();
    EXPECT_EQ(passos, QStringList({"exportar", "buscar", "importar"}));
}

TEST_F(AgendadorTest, AManualCommandDuringATickIsRefusedAndTheTickGoesOn)
{
    bool rodou = false;
    durante = [&] {
        durante = nullptr;
        EXPECT_FALSE(agendador->manual([&] { rodou = true; }));
    };
    agendador->Timer1Timer();
    EXPECT_FALSE(rodou);
    EXPECT_EQ(passos.size(), 3);
    EXPECT_FALSE(tela.filter("sincronismo automático está em andamento").isEmpty());
}

TEST_F(AgendadorTest, ATickDueDuringAManualCommandWaitsForItsEnd)
{
    const bool rodou = agendador->manual([&] {
        agendador->Timer1Timer();
        EXPECT_TRUE(passos.isEmpty());
        EXPECT_TRUE(agendador->tickPendente());
    });
    EXPECT_TRUE(rodou);
    EXPECT_EQ(passos, QStringList({"exportar", "buscar", "importar"}));
    EXPECT_FALSE(agendador->tickPendente());
}

TEST_F(AgendadorTest, AnErrorInTheWorkIsReportedAndEveryFlagIsCleared)
{
    durante = [] { throw std::runtime_error("falhou"); };
    agendador->Timer1Timer();
    EXPECT_EQ(passos, QStringList({"exportar"}));
    EXPECT_FALSE(sessao.ocupado || sessao.automatico || sessao.executando);
    EXPECT_EQ(botoes, QList<bool>({false, true}));
    EXPECT_TRUE(tela.contains(" Except: falhou"));
    EXPECT_EQ(tela.last(), "Finalizou Sincronismo - Posição codigo 2099 **");
}

TEST_F(AgendadorTest, TheTimersTickEveryFiveMinutesAndOnceSoonAfterStart)
{
    EXPECT_EQ(agendador->Timer1.interval(), 300000);
    EXPECT_FALSE(agendador->Timer1.isSingleShot());
    EXPECT_EQ(agendador->TimerExecutaIncio.interval(), 700);
    EXPECT_TRUE(agendador->TimerExecutaIncio.isSingleShot());
    agendador->inicia();
    EXPECT_TRUE(agendador->TimerExecutaIncio.isActive());
    agendador->TimerExecutaIncioTimer();
    EXPECT_FALSE(agendador->TimerExecutaIncio.isActive());
    EXPECT_TRUE(agendador->Timer1.isActive());
    EXPECT_EQ(passos.size(), 3);
}

}  // namespace

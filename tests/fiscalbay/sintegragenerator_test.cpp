#include "cp1252.h"
#include "firebird.h"
#include "qtprint.h"
#include "scripteddialogs.h"
#include "progress.h"
#include "sintegragenerator.h"
#include "testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <iostream>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

struct Generator : ::testing::Test {
    TestInstallation inst;
    ConexoesSintegra conexoes;
    ScriptedDialogs dialogs;
    NoProgress progress;

    void SetUp() override
    {
        const QString path = inst.makeDatabase("vexa", inst.dir() + "/VEXA.FDB");
        ASSERT_EQ(firebird::open("gen_vexa", path), "");
        conexoes.vexa = QSqlDatabase::database("gen_vexa");
    }
    void TearDown() override
    {
        conexoes = {};
        firebird::close("gen_vexa");
    }
};

TEST_F(Generator, JanuaryRuns)
{
    PedidoSintegra p;
    p.dataInicial = "01/03/2026";
    p.dataFinal = "31/03/2026";
    p.dataInventario = "28/02/2026";
    p.registro74 = true;
    QElapsedTimer t; t.start();
    const ResultadoSintegra r = generateSintegra(p, conexoes, progress, dialogs);
    std::cout << "ms " << t.elapsed() << std::endl;
    EXPECT_EQ(r.mensagem, "");
    std::cout << readFile(r.caminho).toStdString() << std::endl << dialogs.shown.join("\n").toStdString() << std::endl;
}

}  // namespace

#include "catalogfixtest.h"

#include "winpath.h"

using namespace catalogfix;
using namespace platform;

TEST(CaminhoDados, SplitsServerFromPath)
{
    struct Case {
        QString valor;
        QString server;
        QString database;
        QString databaseName;
    } cases[] = {
        // The usual form: the drive colon lies behind the scan.
        {"127.0.0.1:C:\\VEXA\\DADOS\\VEXA.GDB", "127.0.0.1", "C:\\VEXA\\DADOS\\VEXA.GDB", "127.0.0.1:C:\\VEXA\\DADOS\\VEXA.GDB"},
        {"  servidor : C:\\VEXA\\DADOS\\VEXA.GDB  ", "servidor", "C:\\VEXA\\DADOS\\VEXA.GDB", "servidor:C:\\VEXA\\DADOS\\VEXA.GDB"},
        {"h:C:\\VEXA.GDB", "h", "C:\\VEXA.GDB", "h:C:\\VEXA.GDB"},
        {"127.0.0.1/3051:C:\\VEXA.GDB", "127.0.0.1/3051", "C:\\VEXA.GDB", "127.0.0.1/3051:C:\\VEXA.GDB"},
        {"servidor:/dados/vexa.fdb", "servidor", "/dados/vexa.fdb", "servidor:/dados/vexa.fdb"},
        // A local path opens the file embedded.
        {"C:\\VEXA\\DADOS\\VEXA.GDB", "", "C:\\VEXA\\DADOS\\VEXA.GDB", "C:\\VEXA\\DADOS\\VEXA.GDB"},
        {"c:/vexa/dados/vexa.gdb", "", "c:/vexa/dados/vexa.gdb", "c:/vexa/dados/vexa.gdb"},
        {"/opt/vexa/dados/vexa.fdb", "", "/opt/vexa/dados/vexa.fdb", "/opt/vexa/dados/vexa.fdb"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const CaminhoDados r = separaCaminhoDados(c.valor);
        EXPECT_EQ(r.server, c.server) << c.valor.toStdString();
        EXPECT_EQ(r.database, c.database) << c.valor.toStdString();
        EXPECT_EQ(r.databaseName(), c.databaseName) << c.valor.toStdString();
    }
}

TEST_F(CatalogfixTest, ConnectsToTheLocalPathOfConfIni)
{
    EXPECT_TRUE(dm.conectado());
    EXPECT_EQ(dm.caminhoBanco(), database);
}

TEST_F(CatalogfixTest, ConnectionFailsWithoutDatabaseOrWithoutEmpresa)
{
    installation.setConf("DADOS", "Caminho_Dados", "C:\\VEXA\\DADOS\\FALTA.FDB");
    EXPECT_FALSE(dm.ConexaoVEXA());
    EXPECT_FALSE(dm.ultimoErro().isEmpty());

    installation.setConf("DADOS", "Caminho_Dados", "");
    EXPECT_FALSE(dm.ConexaoVEXA());

    // A database that is not VEXA's: the probe read of EMPRESA fails.
    const QString outro = installation.makeDatabase("scratch", installation.root() + "/c/OUTRO/OUTRO.FDB");
    EXPECT_FALSE(dm.conecta(outro));
}

TEST_F(CatalogfixTest, ConnectsThroughTheServerForHostAndWindowsPath)
{
    if (testFirebirdServer().isEmpty())
        GTEST_SKIP() << "VEXA_TEST_FB_SERVER not set: the test command starts the server";
    installation.setConf("DADOS", "Caminho_Dados", "127.0.0.1:" + kCaminho);
    ASSERT_TRUE(dm.ConexaoVEXA()) << dm.ultimoErro().toStdString();
    EXPECT_EQ(dm.caminhoBanco(), "127.0.0.1:" + database);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PRODUTO"), "46");
}

// The counter of receivables and of paid notes kept above their tables'
// highest keys; CONTREC's generator follows.
TEST_F(CatalogfixTest, CountersFollowTheirTables)
{
    struct Case {
        const char* nome;
        const char* titulo;
        std::optional<int> contador;  // the TAB_AUXILIAR row before, none when missing
        const char* tabela;
        int maiorChave;
        int esperado;
    } cases[] = {
        {"first use over CONTLANC 500", "NUM_CONTREC", std::nullopt, "CONTREC", 500, 501},
        {"700 over CONTLANC 650", "NUM_CONTREC", 700, "CONTREC", 650, 701},
        {"100 under CONTLANC 650", "NUM_CONTREC", 100, "CONTREC", 650, 651},
        {"paid notes 10 under 40", "NUM_NOTAS_PG", 10, "NOTAS_PG", 40, 41},
        {"another title", "NUM_OUTRO", 7, "CONTREC", 900, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        QString rows = QStringLiteral("DELETE FROM TAB_AUXILIAR; DELETE FROM CONTREC; DELETE FROM NOTAS_PG;"
                                      "INSERT INTO %1 (CONTLANC) VALUES (%2);")
                           .arg(c.tabela)
                           .arg(c.maiorChave);
        if (c.contador)
            rows += QStringLiteral("INSERT INTO TAB_AUXILIAR (NREG, TITULO, SEQUENCIA) VALUES (1, '%1', %2);").arg(c.titulo).arg(*c.contador);
        script(rows);
        EXPECT_EQ(dm.GERAR_SEQUENCIA(c.titulo), c.esperado);
        EXPECT_EQ(valor("SELECT SEQUENCIA FROM TAB_AUXILIAR WHERE TITULO = :T", {{"T", c.titulo}}), QString::number(c.esperado));
    }
}

TEST_F(CatalogfixTest, FirstCounterCreatesItsRowAndSetsTheGenerator)
{
    script("INSERT INTO CONTREC (CONTLANC) VALUES (500); INSERT INTO CONTREC (CONTLANC) VALUES (320);"
           "INSERT INTO TAB_AUXILIAR (NREG, TITULO, SEQUENCIA) VALUES (9, 'NUM_OUTRO', 3);");
    EXPECT_EQ(dm.GERAR_SEQUENCIA("NUM_CONTREC"), 501);
    EXPECT_EQ(valor("SELECT GEN_ID(CONTREC_CONTLANC_GEN, 0) FROM RDB$DATABASE"), "500");
    const Resultado r = dm.busca("SELECT NREG, DESCRICAO, STATUS FROM TAB_AUXILIAR WHERE TITULO = 'NUM_CONTREC'");
    ASSERT_EQ(r.linhas.size(), 1u);
    EXPECT_EQ(r.linhas[0].value("NREG").toInt(), 10);
    EXPECT_EQ(r.linhas[0].text("DESCRICAO"), "NUMERO DA TAB. NUM_CONTREC");
    EXPECT_EQ(r.linhas[0].text("STATUS"), "ADICIONAR");
    // The next draw only counts up.
    EXPECT_EQ(dm.GERAR_SEQUENCIA("NUM_CONTREC"), 502);
}

TEST_F(CatalogfixTest, CounterWithoutValueRaisesInsteadOfZero)
{
    script("INSERT INTO TAB_AUXILIAR (NREG, TITULO, SEQUENCIA) VALUES (1, 'NUM_VAZIO', NULL);");
    EXPECT_THROW(dm.GERAR_SEQUENCIA("NUM_VAZIO"), firebird::Error);
    EXPECT_EQ(valor("SELECT SEQUENCIA FROM TAB_AUXILIAR WHERE TITULO = 'NUM_VAZIO'"), "<null>");
}

TEST_F(CatalogfixTest, HighestPlusOneAndGeneratorAndUpdate)
{
    // Without the receivables of the catalogue.
    script("DELETE FROM CONTREC;");
    EXPECT_EQ(dm.Verificar_Reg("CONTLANC", "CONTREC"), 1);
    EXPECT_EQ(dm.Verificar_Reg("NREG", "BARRA"), 9);
    EXPECT_THROW(dm.Verificar_Reg("NREG; DROP", "BARRA"), firebird::Error);

    script("INSERT INTO CONTREC (CONTLANC) VALUES (77);");
    EXPECT_EQ(dm.SETAR_GENERATOR("CONTREC", "S"), 78);
    EXPECT_EQ(valor("SELECT GEN_ID(CONTREC_CONTLANC_GEN, 0) FROM RDB$DATABASE"), "78");
    EXPECT_EQ(dm.SETAR_GENERATOR("CONTREC", "N"), 77);
    EXPECT_EQ(dm.SETAR_GENERATOR("NOTAS_PG", "N"), 0);
    EXPECT_EQ(valor("SELECT GEN_ID(CONTREC_CONTLANC_GEN, 0) FROM RDB$DATABASE"), "77");

    script("INSERT INTO TAB_AUXILIAR (NREG, TITULO, SEQUENCIA, VAL_RETORNO) VALUES (1, 'NUM_CONTREC', 5, '5');");
    dm.ATUALIZAR_SEQUENCIA("NUM_CONTREC", "120");
    EXPECT_EQ(valor("SELECT SEQUENCIA || '/' || VAL_RETORNO FROM TAB_AUXILIAR WHERE TITULO = 'NUM_CONTREC'"), "120/120");
}

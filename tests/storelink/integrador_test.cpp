#include "mariadbproprio.h"
#include "pdvonline.h"

#include "cp1252.h"
#include "davvexa.h"
#include "logerros.h"
#include "TFormPrincipal.h"

#include <QCheckBox>
#include <QDate>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace storelink;

namespace {

const QString kConcluido = QStringLiteral("message: Concluido!");

class IntegradorTest : public PdvOnlineBase {
protected:
    static OpcoesIntegrador exportacao()
    {
        OpcoesIntegrador o;
        o.exportar = true;
        return o;
    }

    static OpcoesIntegrador importacaoProdutos()
    {
        OpcoesIntegrador o;
        o.importarProduto = true;
        return o;
    }

    // The sales copied into the front store (the fixture's own end at 6).
    QStringList vendasCopiadas()
    {
        return naFrente(QStringLiteral(
            "select COD_VEN, DATA_VEN, cast(DATA_HORA_VEN as varchar(24)), cast(NFCE_DATA_AUT as varchar(24)), TOTAL_VEN, "
            "CANCELADA_VEN, NFCE_STATUS, NFCE_PROTOCOLO, NFCE_CANCELADA, NFCE_NUM, CHAVE_NFCE, CODIFICACAO_FISCAL, OFFLINE, OBS "
            "from VENDAS where COD_VEN > 6 order by COD_VEN"));
    }

    QStringList itensCopiados()
    {
        return naFrente(QStringLiteral(
            "select COD_VEN, ORDEM, COD_PRO, QUANT, VALOR, CANCELADO, VENDA_CANCELADA, NOME_PRO_V, CST_CF_EST_V, CSOSN_V, COD_NCM_V, "
            "CFOP_VENDAS_CF_EST_V, CFOP_VENDAS_CF_FORA_V from ITENS_VENDA where COD_VEN > 6 order by COD_VEN, ORDEM"));
    }

    // The columns the product import writes of VEXA's product, joined by
    // "|" (NULL as "NULL"); empty when VEXA has no such product.
    QString produtoNoVexa(int codigo)
    {
        const Resultado res = olho.executa(
            QStringLiteral("select NUMERO, DESCRICAO, REF, PCUSTO, PVENDA, CODFOR, SEQUENCIA, CODIGOBARRA, SITTRIBUTARIA, ALIQ, ALIQ_ECF, CSOSN, "
                           "SUBGRUPO, CST, ESTMEDIO, NBM, CFOP_DENTROUF, CFOP_FORAUF, CEST from PRODUTO where CODIGO = :C"),
            {{QStringLiteral("C"), codigo}});
        QStringList valores;
        for (int i = 0; !res.vazio() && i < res.primeira().count(); ++i)
            valores << (res.primeira().value(i).isNull() ? QStringLiteral("NULL") : res.primeira().value(i).toString());
        return valores.join(QLatin1Char('|'));
    }

    // A trigger of the online system that refuses to mark sale 101.
    void recusaMarcaDa101()
    {
        online->sql(QStringLiteral("DELIMITER //\n"
                                   "CREATE TRIGGER recusa_marca BEFORE UPDATE ON venda_caixas FOR EACH ROW\n"
                                   "IF NEW.id = 101 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'marca recusada'; END IF//\n"
                                   "DELIMITER ;\n"));
    }
};

// ---- VEXA to the online system ----

TEST_F(IntegradorTest, ExportWritesGroupsProductsAndStockIntoTheOnlineTables)
{
    sql(QStringLiteral("update GRUPO set DESCRICAO = ' BEBIDAS E açaí ' where CODIGO = 2"));
    sql(QStringLiteral("update PRODUTO set DESCRICAO = 'CAFE (500G) 1/2' where CODIGO = 1"));
    sql(QStringLiteral("update PRODUTO set CODIGOBARRA = '', CFOP_DENTROUF = '', SITTRIBUTARIA = 'ICMS' where CODIGO = 3"));
    sql(QStringLiteral("update PRODUTO set CFOP_DENTROUF = '', SITTRIBUTARIA = 'SUBTRIBUTARIA' where CODIGO = 5"));
    const int grupos = valor(QStringLiteral("select count(*) from GRUPO")).toInt();
    const int produtos = valor(QStringLiteral("select count(*) from PRODUTO")).toInt();

    const ResultadoIntegrador r = roda(exportacao());
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join('\n').toStdString();
    EXPECT_EQ(dialogs.shown, QStringList{kConcluido});

    // Groups: accents taken off, the group already there rewritten.
    EXPECT_EQ(online->valor(QStringLiteral("select count(*) from categorias")).toInt(), grupos);
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_EQ(online->linhas(QStringLiteral("select id, nome, date(created_at), date(updated_at) from categorias where id in (2, 3) order by id")),
              (QStringList{"2|BEBIDAS E aCaI|" + hoje + "|" + hoje, "3|MERCEARIA|" + hoje + "|" + hoje}));

    // Products: every one of VEXA's, the online system's own kept.
    EXPECT_EQ(online->valor(QStringLiteral("select count(*) from produtos")).toInt(), produtos + 1);
    struct Caso {
        int id;
        const char* esperado;  // nome|codbarras|cst_csosn|perc_icms|cfop estadual|cfop interestadual
    };
    const Caso casos[] = {
        {1, "CAFE  500G  1-2|7891000100011|102|18.00|5102|6102"},  // name cleaned, CFOPs of VEXA
        {2, "AÇÚCAR CRISTAL 1KG|7891000100028|102|18.00|5102|6102"},  // accents kept in products
        {3, "ARROZ TIPO 1 5KG|SEM GTIN|102|18.00|5102|6102"},       // no barcode, no CFOP: ICMS defaults
        {5, "REFRIGERANTE GUARANÁ 2L|7891000100059|500|0.00|5405|6403"},  // substitution defaults
    };
    for (const Caso& c : casos)
        EXPECT_EQ(online->linhas(QStringLiteral("select nome, codbarras, cst_csosn, cast(perc_icms as char), cfop_saida_estadual, cfop_saida_inter_estadual "
                                                "from produtos where id = :ID"),
                                 {{QStringLiteral("ID"), c.id}}),
                  QStringList{QString::fromUtf8(c.esperado)})
            << c.id;
    EXPECT_EQ(online->linhas(QStringLiteral("select categoria_id, cast(valor_venda as char), ncm, cst_pis, cst_cofins, cst_ipi, unidade_venda, "
                                            "conversao_unitaria, REFERENCIA, date(updated_at) from produtos where id = 5")),
              QStringList{"2|9.50|22021000|49|49|99|UNID|1| |" + hoje});
    EXPECT_EQ(online->valor(QStringLiteral("select nome from produtos where id = 57")), QVariant(QStringLiteral("PAO DE QUEIJO CAÇAROLA 1KG")));

    // Stock: the row already there rewritten, one row per product.
    EXPECT_EQ(online->valor(QStringLiteral("select count(*) from estoques")).toInt(), produtos + 1);
    EXPECT_EQ(online->linhas(QStringLiteral("select id, cast(quantidade as char), cast(valor_compra as char) from estoques where produto_id = 1")), QStringList{"1|40.000|0.00"});
    EXPECT_EQ(online->linhas(QStringLiteral("select cast(quantidade as char) from estoques where produto_id = 2")), QStringList{"120.000"});
}

TEST_F(IntegradorTest, AProductTheOnlineSystemRefusesIsReportedAndTheOthersGoOn)
{
    online->sql(QStringLiteral("DELIMITER //\n"
                               "CREATE TRIGGER recusa_produto BEFORE INSERT ON produtos FOR EACH ROW\n"
                               "IF NEW.id = 4 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'produto recusado'; END IF//\n"
                               "DELIMITER ;\n"));
    const int produtos = valor(QStringLiteral("select count(*) from PRODUTO")).toInt();
    const ResultadoIntegrador r = roda(exportacao());
    ASSERT_EQ(r.falhas.size(), 1) << r.falhas.join('\n').toStdString();
    EXPECT_TRUE(r.falhas.front().startsWith(QStringLiteral("4-FEIJÃO CARIOCA 1KG\n"))) << r.falhas.front().toStdString();
    EXPECT_TRUE(r.falhas.front().contains(QStringLiteral("produto recusado"))) << r.falhas.front().toStdString();
    EXPECT_EQ(memo, r.falhas);
    EXPECT_EQ(online->valor(QStringLiteral("select count(*) from produtos")).toInt(), produtos);
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("error: A integração terminou com erros:\n") + r.falhas.front()});
}

// The store's connection dropped while the groups went out (the server
// ended the session): that group is listed with a message naming the store,
// the next row goes through a new connection, and the run does not end with
// "Concluido!".
TEST_F(IntegradorTest, AConnectionDroppedDuringTheExportIsListedAndTheNextRowReconnects)
{
    aoMostrarLinha = [this](const QString& linha) {
        if (linha != QLatin1String("MERCEARIA"))
            return;
        const QVariant sessao = online->valor(QStringLiteral(
            "select max(ID) from information_schema.PROCESSLIST where DB = database() and ID <> connection_id()"));
        ASSERT_TRUE(sessao.isValid() && !sessao.isNull());
        online->sql(QStringLiteral("KILL %1;").arg(sessao.toLongLong()));
    };
    const int produtos = valor(QStringLiteral("select count(*) from PRODUTO")).toInt();

    const ResultadoIntegrador r = roda(exportacao());

    ASSERT_EQ(r.falhas.size(), 1) << r.falhas.join('\n').toStdString();
    const QString caiu = QStringLiteral("Grupo 3-MERCEARIA\nA conexão com o servidor da loja 1-Loja 1 (%1) caiu e a operação foi interrompida: ")
                             .arg(TestMySqlDatabase::host());
    EXPECT_TRUE(r.falhas.front().startsWith(caiu)) << r.falhas.front().toStdString();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("error: A integração terminou com erros:\n") + r.falhas.front()});
    EXPECT_EQ(online->linhas(QStringLiteral("select id, nome from categorias order by id")),
              (QStringList{"1|DIVERSOS", "2|BEBIDAS", "4|LIMPEZA"}));
    EXPECT_EQ(online->valor(QStringLiteral("select count(*) from produtos")).toInt(), produtos + 1);
    EXPECT_EQ(online->valor(QStringLiteral("select count(*) from estoques")).toInt(), produtos + 1);
}

// The store's stock rows held by another session past EsperaMySql: the job
// waits once, on the first row it meets held, and that statement is ended on
// the server (it does not run once the row is free). The rows after it are
// not tried but counted and named in one line; the rows before it, and the
// other jobs' tables, are written; the run does not end with "Concluido!".
struct EstoqueRetido {
    const char* nome;
    const char* trava;  // run by the other session in its open transaction
    int produto;        // whose row the job meets held first
};

class EstoqueRetidoTest : public IntegradorTest, public ::testing::WithParamInterface<EstoqueRetido> {};

TEST_P(EstoqueRetidoTest, IsWaitedForOnceAndTheRowsNotSentAreListed)
{
    const EstoqueRetido& c = GetParam();
    inst.setSetting(QStringLiteral("storelink"), QStringLiteral("EsperaMySql"), QStringLiteral("1"));
    // The job's rows, in the order it reads them.
    QStringList rotulos;
    qsizetype retido = -1;
    for (const platform::firebird::Row& p : olho.executa(QStringLiteral("select CODIGO, DESCRICAO from PRODUTO")).linhas) {
        if (p.value(0).toInt() == c.produto)
            retido = rotulos.size();
        rotulos << QStringLiteral("Estoque %1-%2").arg(p.text(QStringLiteral("CODIGO")), p.text(QStringLiteral("DESCRICAO")));
    }
    ASSERT_GE(retido, 0);
    const QVariantMap doRetido{{QStringLiteral("P"), c.produto}};
    const QVariant antes = online->valor(QStringLiteral("select cast(quantidade as char) from estoques where produto_id = :P"), doRetido);
    ResultadoIntegrador r;
    {
        TDMWeb dono;
        dono.conecta(BancoDaLoja(olho.lojas(1).at(0)));
        TDMWeb::Transacao trava(dono);
        dono.executa(QString::fromLatin1(c.trava));
        r = roda(exportacao());
    }

    ASSERT_EQ(r.falhas.size(), 2) << r.falhas.join('\n').toStdString();
    const QString calado = QStringLiteral("%1\nO servidor da loja 1-Loja 1 (%2) não respondeu em 1 segundos e a operação foi interrompida: ")
                               .arg(rotulos[retido], TestMySqlDatabase::host());
    EXPECT_TRUE(r.falhas[0].startsWith(calado)) << r.falhas[0].toStdString();
    const QStringList naoTentados = rotulos.mid(retido + 1);
    EXPECT_EQ(r.falhas[1], QStringLiteral("%1 estoque(s) não enviado(s): a loja 1-Loja 1 não respondeu e não foi esperada de novo.\n")
                                   .arg(naoTentados.size()) +
                               naoTentados.join(QLatin1Char('\n')));
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("error: A integração terminou com erros:\n") + r.falhas.join(QLatin1Char('\n'))});
    // The rows before the held one were written today, none after it.
    EXPECT_EQ(online->valor(QStringLiteral("select count(*) from estoques where date(updated_at) = curdate()")).toInt(), retido);
    EXPECT_EQ(online->valor(QStringLiteral("select count(*) from produtos")).toInt(), rotulos.size() + 1);
    // A locking read queues behind any statement still waiting for the row:
    // the one given up is not there.
    EXPECT_EQ(online->valor(QStringLiteral("select cast(quantidade as char) from estoques where produto_id = :P for update"), doRetido), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EstoqueRetidoTest,
    ::testing::Values(EstoqueRetido{"EveryRow", "select * from estoques for update", 1},
                      EstoqueRetido{"TheRowOfProduct5", "select produto_id from estoques where id = 2 for update", 5}),
    [](const ::testing::TestParamInfo<EstoqueRetido>& info) { return std::string(info.param.nome); });

// The store's own server gives up waiting before EsperaMySql (30 s here):
// its lock wait (error 1205) or its statement time limit (1969), 1 s for the
// store's sessions, while another session holds every stock row. The stock
// job counts that as the store not answering: one wait for the run, the
// rows not tried listed and left off the bar, no "Concluido!". The setting
// is the server's global one, so the store's database is on a server of the
// suite's own: on the shared server every other test's new session would
// have it too.
struct ServidorDesiste {
    const char* nome;
    const char* variavel;  // the store server's setting made 1 s
};

class ServidorDesisteTest : public ComMariaDbPropria<IntegradorTest>, public ::testing::WithParamInterface<ServidorDesiste> {
protected:
    TestMySqlDatabase::Servidor servidorOnline() const override { return servidor->servidor(); }
};

TEST_P(ServidorDesisteTest, TheStoresOwnTimeLimitIsTheStoreNotAnswering)
{
    const ServidorDesiste& c = GetParam();
    inst.setSetting(QStringLiteral("storelink"), QStringLiteral("EsperaMySql"), QStringLiteral("30"));
    const QString variavel = QString::fromLatin1(c.variavel);
    const QString antes = online->valor(QStringLiteral("select @@global.%1").arg(variavel)).toString();
    ASSERT_TRUE(online->sql(QStringLiteral("set global %1 = 1").arg(variavel)));
    const int produtos = valor(QStringLiteral("select count(*) from PRODUTO")).toInt();
    ResultadoIntegrador r;
    QElapsedTimer relogio;
    {
        TDMWeb dono;
        dono.conecta(BancoDaLoja(olho.lojas(1).at(0)));
        dono.executa(QStringLiteral("set session %1 = default").arg(variavel));
        TDMWeb::Transacao trava(dono);
        dono.executa(QStringLiteral("select * from estoques for update"));
        OpcoesIntegrador estoque = exportacao();
        relogio.start();
        r = roda(estoque);
    }
    const qint64 ms = relogio.elapsed();
    ASSERT_TRUE(online->sql(QStringLiteral("set global %1 = %2").arg(variavel, antes)));

    ASSERT_EQ(r.falhas.size(), 2) << r.falhas.join('\n').toStdString();
    EXPECT_TRUE(r.falhas[0].contains(QStringLiteral("O servidor da loja 1-Loja 1 (%1) desistiu de esperar e a operação foi interrompida: ")
                                         .arg(online->servidor().host)))
        << r.falhas[0].toStdString();
    EXPECT_TRUE(r.falhas[1].startsWith(QStringLiteral("%1 estoque(s) não enviado(s): a loja 1-Loja 1 não respondeu e não foi esperada de novo.\n")
                                           .arg(produtos - 1)))
        << r.falhas[1].toStdString();
    EXPECT_FALSE(dialogs.shown.contains(QStringLiteral("message: Concluido!")));
    EXPECT_LT(ms, 10000) << "one wait of 1 s, not one per row";
    // the bar counts the one row tried, not the rows left
    EXPECT_EQ(barras[BarraIntegrador::Estoque], std::make_pair(1, produtos));
    EXPECT_EQ(barras[BarraIntegrador::Produtos], std::make_pair(produtos, produtos));
}

INSTANTIATE_TEST_SUITE_P(Casos, ServidorDesisteTest,
                         ::testing::Values(ServidorDesiste{"ItsLockWait", "innodb_lock_wait_timeout"},
                                           ServidorDesiste{"ItsStatementTimeLimit", "max_statement_time"}),
                         [](const ::testing::TestParamInfo<ServidorDesiste>& info) { return std::string(info.param.nome); });

// The groups' table held by another session past EsperaMySql: the group job
// waits once and lists the groups; the product and stock jobs, on tables of
// their own, still write every row.
TEST_F(IntegradorTest, AHeldGroupTableDoesNotKeepTheOtherTablesFromBeingWritten)
{
    inst.setSetting(QStringLiteral("storelink"), QStringLiteral("EsperaMySql"), QStringLiteral("1"));
    const int grupos = valor(QStringLiteral("select count(*) from GRUPO")).toInt();
    const int produtos = valor(QStringLiteral("select count(*) from PRODUTO")).toInt();
    ResultadoIntegrador r;
    {
        TDMWeb dono;
        dono.conecta(BancoDaLoja(olho.lojas(1).at(0)));
        TDMWeb::Transacao trava(dono);
        dono.executa(QStringLiteral("select * from categorias for update"));
        r = roda(exportacao());
    }

    ASSERT_EQ(r.falhas.size(), 2) << r.falhas.join('\n').toStdString();
    EXPECT_TRUE(r.falhas[0].startsWith(QStringLiteral("Grupo 1-DIVERSOS\nO servidor da loja 1-Loja 1 (%1) não respondeu em 1 segundos")
                                           .arg(TestMySqlDatabase::host())))
        << r.falhas[0].toStdString();
    EXPECT_TRUE(r.falhas[1].startsWith(QStringLiteral("%1 grupo(s) não enviado(s)").arg(grupos - 1))) << r.falhas[1].toStdString();
    const QString hoje = QStringLiteral("date(updated_at) = curdate()");
    EXPECT_EQ(online->valor(QStringLiteral("select count(*) from categorias where ") + hoje).toInt(), 0);
    EXPECT_EQ(online->valor(QStringLiteral("select count(*) from produtos where ") + hoje).toInt(), produtos);
    EXPECT_EQ(online->valor(QStringLiteral("select count(*) from estoques where ") + hoje).toInt(), produtos);
}

// The store reached through a relay that goes silent once the export is at
// its first group, for the connections it has and those it takes later: the
// group job waits once and names the groups it did not try; the next job
// waits once more, for a new connection, and gives the store up; the last
// job does not wait at all. Each lists its rows.
TEST_F(IntegradorTest, AStoreGoneSilentIsWaitedForOnceAcrossTheJobs)
{
    inst.setSetting(QStringLiteral("storelink"), QStringLiteral("EsperaMySql"), QStringLiteral("1"));
    Retransmissor rele(TestMySqlDatabase::porta());
    ASSERT_GT(rele.porta(), 0);
    inst.setSetting(QStringLiteral("storelink"), QStringLiteral("PortaMySql"), QString::number(rele.porta()));
    sql(QStringLiteral("update LOJAS set HOST = '127.0.0.1' where COD_EMPRESA = 1"));
    aoMostrarLinha = [&](const QString&) { rele.emudece(); };
    const int grupos = valor(QStringLiteral("select count(*) from GRUPO")).toInt();
    const int produtos = valor(QStringLiteral("select count(*) from PRODUTO")).toInt();

    const ResultadoIntegrador r = roda(exportacao());

    ASSERT_EQ(r.falhas.size(), 6) << r.falhas.join('\n').toStdString();
    const QString calado = QStringLiteral("O servidor da loja 1-Loja 1 (127.0.0.1) não respondeu em 1 segundos");
    EXPECT_TRUE(r.falhas[0].startsWith(QStringLiteral("Grupo 1-DIVERSOS\n") + calado)) << r.falhas[0].toStdString();
    const QString naoRespondeu = QStringLiteral(": a loja 1-Loja 1 não respondeu e não foi esperada de novo.\n");
    EXPECT_TRUE(r.falhas[1].startsWith(QStringLiteral("%1 grupo(s) não enviado(s)").arg(grupos - 1) + naoRespondeu)) << r.falhas[1].toStdString();
    EXPECT_TRUE(r.falhas[2].startsWith(QStringLiteral("Erro: ") + calado)) << r.falhas[2].toStdString();
    EXPECT_TRUE(r.falhas[3].startsWith(QStringLiteral("%1 produto(s) não enviado(s)").arg(produtos) + naoRespondeu)) << r.falhas[3].toStdString();
    EXPECT_EQ(r.falhas[4], r.falhas[2]);
    EXPECT_TRUE(r.falhas[5].startsWith(QStringLiteral("%1 estoque(s) não enviado(s)").arg(produtos) + naoRespondeu)) << r.falhas[5].toStdString();
    EXPECT_EQ(r.falhas[5].count(QLatin1Char('\n')), produtos);
    // The connections that met the silence: the one to end the statement
    // given up, and the product job's new connection; none for the stock.
    EXPECT_EQ(rele.caladas(), 2);
    EXPECT_FALSE(dialogs.shown.contains(kConcluido));
}

// ---- the online system's products to VEXA ----

TEST_F(IntegradorTest, ImportedProductsFollowTheTaxCode)
{
    sql(QStringLiteral("delete from PRODUTO where CODIGO = 5"));
    const ResultadoIntegrador r = roda(importacaoProdutos());
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join('\n').toStdString();
    EXPECT_EQ(r.produtosImportados, 2);

    EXPECT_EQ(produtoNoVexa(57), QStringLiteral("57|PAO DE QUEIJO CACAROLA 1KG|UND|0.0000|0.0000|1|01|0000000000057|ICMS|18|18|102|NULL|000|"
                                                "7.5000|1905.90.90|5102|6102|"));
    EXPECT_EQ(produtoNoVexa(5), QStringLiteral("5|REFRIGERANTE GUARANÁ 2L|UND|0.0000|0.0000|1|NULL|0000000000005|SUBTRIBUTARIA|0|0|500|NULL|060|"
                                               "30.0000|2202.10.00|5405|6403|0300700"));
}

// Products 1 and 5 of the online system are VEXA's own (the demo's first
// shop has them too): they are left as VEXA has them and counted, never
// reported; a product that fails for another reason still is.
struct ProdutosNoVexa {
    const char* nome;
    const char* estraga;   // on the online database, empty for nothing
    const char* falha;     // the start of the one failure, nullptr for none
    int importados;
};

class ProdutosNoVexaTest : public IntegradorTest, public ::testing::WithParamInterface<ProdutosNoVexa> {};

TEST_P(ProdutosNoVexaTest, AreLeftAsTheyAreAndNotReported)
{
    const ProdutosNoVexa& c = GetParam();
    if (*c.estraga)
        online->sql(QString::fromUtf8(c.estraga) + QLatin1Char(';'));
    const QString antes1 = produtoNoVexa(1);
    const QString antes5 = produtoNoVexa(5);
    ASSERT_FALSE(antes1.isEmpty());
    ASSERT_FALSE(antes5.isEmpty());

    const ResultadoIntegrador r = roda(importacaoProdutos());

    EXPECT_EQ(r.produtosJaNoVexa, 2);
    EXPECT_EQ(r.produtosImportados, c.importados);
    EXPECT_EQ(produtoNoVexa(1), antes1);
    EXPECT_EQ(produtoNoVexa(5), antes5);
    if (c.falha) {
        ASSERT_EQ(r.falhas.size(), 1) << r.falhas.join('\n').toStdString();
        EXPECT_TRUE(r.falhas.front().startsWith(QString::fromUtf8(c.falha))) << r.falhas.front().toStdString();
        EXPECT_EQ(memo, r.falhas);
        EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("error: A integração terminou com erros:\n") + r.falhas.front()});
        EXPECT_TRUE(produtoNoVexa(57).isEmpty());
    } else {
        EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join('\n').toStdString();
        EXPECT_TRUE(memo.isEmpty());
        EXPECT_EQ(dialogs.shown, QStringList{kConcluido});
        EXPECT_TRUE(produtoNoVexa(57).startsWith(QStringLiteral("57|PAO DE QUEIJO CACAROLA 1KG|"))) << produtoNoVexa(57).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ProdutosNoVexaTest,
    ::testing::Values(ProdutosNoVexa{"NothingElseFails", "", nullptr, 1},
                      // VEXA's NBM holds 10 characters
                      ProdutosNoVexa{"AnotherProductFails", "update produtos set ncm = '1905.90.90.1' where id = 57", "Produto 57: ", 0}),
    [](const ::testing::TestParamInfo<ProdutosNoVexa>& info) { return std::string(info.param.nome); });

// Product 57 of the online system, which another station is importing at
// the same moment (its row inserted, not committed through the whole wait):
// listed as the table in use, not taken for VEXA's own; the others go on.
// Once that station has committed it, the next run counts it as VEXA's.
TEST_F(IntegradorTest, AProductAnotherStationHoldsThroughTheWaitIsListedAsInUse)
{
    storelink::TDMLocal outraEstacao;
    outraEstacao.conecta(banco);
    platform::firebird::Transaction dela = outraEstacao.transacao();
    dela.exec(QStringLiteral("insert into PRODUTO (CODIGO, NUMERO, DESCRICAO) values (57, 57, 'DA OUTRA ESTACAO')"));

    const ResultadoIntegrador r = roda(importacaoProdutos());

    ASSERT_EQ(r.falhas.size(), 1) << r.falhas.join('\n').toStdString();
    EXPECT_TRUE(r.falhas.front().startsWith(QStringLiteral("Produto 57: ") + RegistroEmUso(QStringLiteral("PRODUTO")))) << r.falhas.front().toStdString();
    EXPECT_EQ(r.produtosJaNoVexa, 2);
    EXPECT_TRUE(produtoNoVexa(57).isEmpty());

    dela.commit();
    const ResultadoIntegrador depois = roda(importacaoProdutos());
    EXPECT_TRUE(depois.falhas.isEmpty()) << depois.falhas.join('\n').toStdString();
    EXPECT_EQ(depois.produtosJaNoVexa, 3);
    EXPECT_TRUE(produtoNoVexa(57).startsWith(QStringLiteral("57|DA OUTRA ESTACAO|"))) << produtoNoVexa(57).toStdString();
}

// ---- the cash sales to the front store ----

TEST_F(IntegradorTest, PendingCashSalesAreCopiedWithTheirItemsAndMarked)
{
    const ResultadoIntegrador r = roda(soVendas());
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join('\n').toStdString();
    EXPECT_EQ(r.vendasCopiadas, 3);
    EXPECT_EQ(dialogs.shown, QStringList{kConcluido});
    // 102 had no mark at all (NULL) and 103 an empty one: both were pending.
    EXPECT_EQ(marcas(), (QStringList{"101|S", "102|S", "103|S", "104|S"}));

    // Numbers after the front store's highest (6); the sale day is the day
    // registered, the authorisation the time of the last change; a cancelled
    // sale is cancelled throughout and has no protocol.
    EXPECT_EQ(vendasCopiadas(),
              (QStringList{
                  "7|2026-03-05|2026-03-05 00:00:00.0000|2026-03-05 18:41:30.0000|47.30|0|Autorizada|99999999999999999|N|2001|"
                  "35260312345678000195650010000020011000020011|2D|0|VEXA ONLINE LOJA 1 VENDA 101",
                  "8|2026-03-06|2026-03-07 00:00:00.0000|2026-03-07 00:05:00.0000|12.00|0|Autorizada|99999999999999999|N|2002|"
                  "35260312345678000195650010000020021000020021|2D|0|VEXA ONLINE LOJA 1 VENDA 102",
                  "9|2026-03-05|2026-03-05 00:00:00.0000|2026-03-05 19:10:00.0000|18.90|1|Cancelada||S|2003|"
                  "35260312345678000195650010000020031000020031|2D|0|VEXA ONLINE LOJA 1 VENDA 103",
              }));
    EXPECT_EQ(itensCopiados(), (QStringList{
                                   "7|1|1|2.000|18.90|0|0|CAFÉ TORRADO E MOÍDO 500G|000|102|09012100|5102|6102",
                                   "7|2|5|1.000|9.50|0|0|REFRIGERANTE GUARANÁ 2L|060|500|22021000|5405|6403",
                                   "8|1|57|3.000|4.00|0|0|PAO DE QUEIJO CAÇAROLA 1KG|000|102|19059090|5102|6102",
                                   "9|1|1|1.000|18.90|1|1|CAFÉ TORRADO E MOÍDO 500G|000|102|09012100|5102|6102",
                               }));
    EXPECT_EQ(naFrente(QStringLiteral("select R04_NOME_CLIENTE, R04_CNPJ_CLIENTE, COD_CLI, CONSIGNADA, IMPORTADO_NFE from VENDAS where COD_VEN = 7")),
              QStringList{"VENDA AO CONSUMIDOR|000.000.000-00|1|N|N"});

    // The product missing in the front store is created; those it had stay.
    EXPECT_EQ(naFrente(QStringLiteral("select COD_PRO, CODIGO_BARRA_PRO, NOME_PRO, DESC_CUPOM, COD_NCM, ATIVO_PRO, ICMS_CF_EST from PRODUTO "
                                      "where COD_PRO in (1, 57) order by COD_PRO")),
              (QStringList{"1|7891000100011|CAFE TORRADO E MOIDO 500G|NULL|NULL|NULL|1",
                           "57|0000000000057|PAO DE QUEIJO CAÇAROLA 1KG|PAO DE QUEIJO CAÇAROLA 1KG|19059090|S|NULL"}));

    // The next run finds nothing pending.
    dialogs.shown.clear();
    EXPECT_EQ(roda(soVendas()).vendasCopiadas, 0);
    EXPECT_EQ(dialogs.shown, QStringList{kConcluido});
    EXPECT_EQ(vendasCopiadas().size(), 3);
}

// An online product whose name holds an emoji: imported into VEXA and into
// the front store with its copied sale, a "?" in its place, and the log
// names the product and the sale.
TEST_F(IntegradorTest, CharactersVexaCannotStoreAreReplacedInImportedProductsAndSales)
{
    ASSERT_TRUE(online->sql(QStringLiteral("update produtos set nome = 'PÃO DE QUEIJO \U0001F9C0 CAÇAROLA' where id = 57;")));
    OpcoesIntegrador opcoes = soVendas();
    opcoes.importarProduto = true;
    const ResultadoIntegrador r = roda(opcoes);

    for (const QString& f : r.falhas)
        EXPECT_FALSE(f.startsWith(QStringLiteral("Produto 57")) || f.startsWith(QStringLiteral("Venda 102"))) << f.toStdString();
    EXPECT_EQ(valor(QStringLiteral("select DESCRICAO from PRODUTO where CODIGO = 57")), QVariant(QStringLiteral("PÃO DE QUEIJO ? CACAROLA")));
    EXPECT_EQ(naFrente(QStringLiteral("select NOME_PRO, DESC_CUPOM from PRODUTO where COD_PRO = 57")),
              QStringList{QStringLiteral("PÃO DE QUEIJO ? CAÇAROLA|PÃO DE QUEIJO ? CAÇAROLA")});
    EXPECT_EQ(naFrente(QStringLiteral("select NOME_PRO_V from ITENS_VENDA where COD_PRO = 57")), QStringList{QStringLiteral("PÃO DE QUEIJO ? CAÇAROLA")});
    EXPECT_EQ(marcas().value(1), QStringLiteral("102|S"));

    const QString log = platform::cp1252::decode(readFile(CaminhoLogErros()));
    for (const QString& linha : {QStringLiteral("Produto 57 do VEXA OnLine: nome "), QStringLiteral("Venda 102 do VEXA OnLine, produto 57: nome ")})
        EXPECT_EQ(log.count(linha), 1) << linha.toStdString() << "\n" << log.toStdString();
}

TEST_F(IntegradorTest, TheConsumerNumberComesFromTheSettings)
{
    inst.setSetting(QStringLiteral("storelink"), QStringLiteral("CpfConsumidor"), QStringLiteral("123.456.789-09"));
    roda(soVendas());
    EXPECT_EQ(naFrente(QStringLiteral("select distinct R04_CNPJ_CLIENTE from VENDAS where COD_VEN > 6")), QStringList{"123.456.789-09"});
}

// A sale whose copy fails leaves nothing in the front store and stays
// pending; the next run copies it.
struct ItemQueFalha {
    const char* nome;
    const char* estraga;  // on the online database
    const char* conserta;
    const char* erro;     // the start of the failure
};

class ItemQueFalhaTest : public IntegradorTest, public ::testing::WithParamInterface<ItemQueFalha> {};

TEST_P(ItemQueFalhaTest, LeavesTheSaleUnmarkedAndNothingHalfCopied)
{
    const ItemQueFalha& c = GetParam();
    online->sql(QString::fromUtf8(c.estraga) + QLatin1Char(';'));
    const ResultadoIntegrador r = roda(soVendas());
    EXPECT_EQ(r.vendasCopiadas, 2);
    ASSERT_EQ(r.falhas.size(), 1) << r.falhas.join('\n').toStdString();
    EXPECT_TRUE(r.falhas.front().startsWith(QString::fromUtf8(c.erro))) << r.falhas.front().toStdString();
    EXPECT_EQ(memo, r.falhas);
    EXPECT_FALSE(dialogs.shown.contains(kConcluido));
    EXPECT_EQ(marcas(), (QStringList{"101|S", "102|NULL", "103|S", "104|S"}));
    EXPECT_TRUE(naFrente(QStringLiteral("select COD_VEN from VENDAS where OBS = 'VEXA ONLINE LOJA 1 VENDA 102'")).isEmpty());
    EXPECT_TRUE(naFrente(QStringLiteral("select COD_VEN from ITENS_VENDA where COD_PRO = 57")).isEmpty());
    EXPECT_TRUE(naFrente(QStringLiteral("select COD_PRO from PRODUTO where COD_PRO = 57")).isEmpty());

    online->sql(QString::fromUtf8(c.conserta) + QLatin1Char(';'));
    const ResultadoIntegrador deNovo = roda(soVendas());
    EXPECT_EQ(deNovo.vendasCopiadas, 1);
    EXPECT_TRUE(deNovo.falhas.isEmpty()) << deNovo.falhas.join('\n').toStdString();
    EXPECT_EQ(naFrente(QStringLiteral("select COD_VEN, COD_PRO from ITENS_VENDA where COD_PRO = 57")), QStringList{"9|57"});
    EXPECT_EQ(marcas(), (QStringList{"101|S", "102|S", "103|S", "104|S"}));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ItemQueFalhaTest,
    ::testing::Values(
        ItemQueFalha{"ProductGone", "delete from produtos where id = 57",
                     "insert into produtos (id, nome, ncm, cst_csosn) values (57, 'PAO DE QUEIJO CAÇAROLA 1KG', '1905.90.90', '102')",
                     "Venda 102: 1 item(ns) da venda sem produto"},
        ItemQueFalha{"ProductRefusedByTheFrontStore", "update produtos set nome = repeat('X', 80) where id = 57",
                     "update produtos set nome = 'PAO DE QUEIJO CAÇAROLA 1KG' where id = 57", "Venda 102: "}),
    [](const ::testing::TestParamInfo<ItemQueFalha>& info) { return std::string(info.param.nome); });

// Boxes that, while they are up, write the front store's next sale number
// as a cashier does, from an attachment of their own that does not wait (a
// write: a plain read under read committed does not see an uncommitted
// row). What each write met: "livre", or the error.
class CaixasQueVendem : public platform::ScriptedDialogs {
public:
    explicit CaixasQueVendem(const QString& frente) { caixa_.open(frente); }

    void message(const QString& text) override { vende(QStringLiteral("message: ") + text); }
    void information(const QString& text) override { vende(QStringLiteral("information: ") + text); }
    void warning(const QString& text) override { vende(QStringLiteral("warning: ") + text); }
    void error(const QString& text) override { vende(QStringLiteral("error: ") + text); }

    QStringList vendas;

private:
    void vende(const QString& caixa)
    {
        shown << caixa;
        try {
            platform::firebird::Transaction t(caixa_, platform::firebird::kReadCommittedNoWait);
            t.exec(QStringLiteral("insert into VENDAS (COD_VEN) select max(COD_VEN) + 1 from VENDAS"));
            t.rollback();
            vendas << QStringLiteral("livre");
        } catch (const platform::firebird::Error& e) {
            vendas << caixa + QStringLiteral(" -> ") + e.message();
        }
    }

    platform::firebird::Attachment caixa_;
};

// A product the front store refuses (a name longer than its column): the box
// comes once the sale's transaction has ended, so a cashier writes the next
// sale number meanwhile, and it says "Erro" once.
TEST_F(IntegradorTest, TheBoxOfAProductTheFrontStoreRefusesComesAfterTheSalesTransaction)
{
    ASSERT_TRUE(online->sql(QStringLiteral("update produtos set nome = repeat('X', 80) where id = 57;")));
    CaixasQueVendem caixas(frente);

    const ResultadoIntegrador r = roda(soVendas(), caixas);

    ASSERT_EQ(r.falhas.size(), 1) << r.falhas.join('\n').toStdString();
    const QString prefixo = QStringLiteral("Venda 102: Erro no banco de dados");
    ASSERT_TRUE(r.falhas[0].startsWith(prefixo)) << r.falhas[0].toStdString();
    EXPECT_EQ(caixas.shown, (QStringList{QStringLiteral("error: ") + r.falhas[0].mid(QStringLiteral("Venda 102: ").size()),
                                          QStringLiteral("error: A integração terminou com erros:\n") + r.falhas[0]}));
    EXPECT_EQ(caixas.vendas, QStringList(caixas.shown.size(), QStringLiteral("livre"))) << caixas.vendas.join('\n').toStdString();
    EXPECT_EQ(marcas(), (QStringList{"101|S", "102|NULL", "103|S", "104|S"}));
}

// The store reached through a relay that, once the first sale is at work,
// goes silent (for the connections it has and those it takes later) or goes
// away (its connections closed, new ones refused): the import waits at most
// once, names the store, and stops; the sales it did not try are counted
// and named and stay pending, and nothing of them reaches the front store.
struct LojaPerdida {
    const char* nome;
    bool calada;                       // silent, else gone
    std::vector<const char*> falhas;   // how each line of the list begins; %1 the host
    int caladas;                       // connections that met the silence
};

void PrintTo(const LojaPerdida& c, std::ostream* os) { *os << c.nome; }

class LojaPerdidaTest : public IntegradorTest, public ::testing::WithParamInterface<LojaPerdida> {};

TEST_P(LojaPerdidaTest, StopsTheCashSalesImportAfterOneWait)
{
    const LojaPerdida& c = GetParam();
    inst.setSetting(QStringLiteral("storelink"), QStringLiteral("EsperaMySql"), QStringLiteral("1"));
    std::optional<Retransmissor> rele(std::in_place, TestMySqlDatabase::porta());
    ASSERT_GT(rele->porta(), 0);
    inst.setSetting(QStringLiteral("storelink"), QStringLiteral("PortaMySql"), QString::number(rele->porta()));
    sql(QStringLiteral("update LOJAS set HOST = '127.0.0.1' where COD_EMPRESA = 1"));
    aoMostrarLinha = [&](const QString& linha) {
        if (linha != QLatin1String("Venda 101"))
            return;
        if (c.calada)
            rele->emudece();
        else
            rele.reset();
    };

    const ResultadoIntegrador r = roda(soVendas());

    ASSERT_EQ(r.falhas.size(), qsizetype(c.falhas.size())) << r.falhas.join('\n').toStdString();
    for (size_t i = 0; i < c.falhas.size(); ++i)
        EXPECT_TRUE(r.falhas[qsizetype(i)].startsWith(QString::fromUtf8(c.falhas[i]).arg(QStringLiteral("127.0.0.1"))))
            << r.falhas[qsizetype(i)].toStdString();
    EXPECT_EQ(r.falhas.back(), QStringLiteral("2 venda(s) não importada(s), que continuam pendentes: a loja 1-Loja 1 não respondeu e não foi "
                                              "esperada de novo.\nVenda 102\nVenda 103"));
    if (rele) {
        EXPECT_EQ(rele->caladas(), c.caladas);
    }
    EXPECT_FALSE(dialogs.shown.contains(kConcluido));
    EXPECT_EQ(marcas(), (QStringList{"101|N", "102|NULL", "103|", "104|S"}));
    EXPECT_TRUE(vendasCopiadas().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, LojaPerdidaTest,
    ::testing::Values(
        // The only connection that meets the silence: the one to end the
        // statement given up.
        LojaPerdida{"Silent", true, {"Venda 101: O servidor da loja 1-Loja 1 (%1) não respondeu em 1 segundos", "2 venda(s)"}, 1},
        LojaPerdida{"Gone",
                    false,
                    {"Venda 101: A conexão com o servidor da loja 1-Loja 1 (%1) caiu",
                     "Erro: Não foi possível conectar ao banco da loja 1-Loja 1 (%1): ", "2 venda(s)"},
                    0}),
    [](const ::testing::TestParamInfo<LojaPerdida>& info) { return std::string(info.param.nome); });

// Sale 102 meets the store busy or its connection ended while it is at
// work: held by another session past EsperaMySql, the import waits once and
// stops (sale 103 not tried); ended sooner (an administrator's KILL), only
// sale 102 fails and sale 103 goes on through a new connection. Either way
// the next run, the store free again, leaves each pending sale once in the
// front store and marked.
struct VendaNaLojaOcupada {
    const char* nome;
    const char* trava;                // run by another session in its open transaction; nullptr: KILL at sale 102
    std::vector<const char*> falhas;  // how each line of the list begins; %1 the host
    const char* marcas103;            // sale 103's mark after the first run
    int copiadas, marcadas;           // by the second run
};

void PrintTo(const VendaNaLojaOcupada& c, std::ostream* os) { *os << c.nome; }

class VendaNaLojaOcupadaTest : public IntegradorTest, public ::testing::WithParamInterface<VendaNaLojaOcupada> {};

TEST_P(VendaNaLojaOcupadaTest, WaitsAtMostOnceAndTheNextRunTakesEachSaleOnce)
{
    const VendaNaLojaOcupada& c = GetParam();
    inst.setSetting(QStringLiteral("storelink"), QStringLiteral("EsperaMySql"), QStringLiteral("1"));
    ResultadoIntegrador r;
    {
        TDMWeb dono;
        dono.conecta(BancoDaLoja(olho.lojas(1).at(0)));
        std::optional<TDMWeb::Transacao> trava;
        if (c.trava) {
            trava.emplace(dono);
            dono.executa(QString::fromLatin1(c.trava));
        } else {
            aoMostrarLinha = [this](const QString& linha) {
                if (linha != QLatin1String("Venda 102"))
                    return;
                const QVariant sessao = online->valor(QStringLiteral(
                    "select max(ID) from information_schema.PROCESSLIST where DB = database() and ID <> connection_id()"));
                ASSERT_TRUE(sessao.isValid() && !sessao.isNull());
                online->sql(QStringLiteral("KILL %1;").arg(sessao.toLongLong()));
            };
        }
        r = roda(soVendas());
    }

    ASSERT_EQ(r.falhas.size(), qsizetype(c.falhas.size())) << r.falhas.join('\n').toStdString();
    for (size_t i = 0; i < c.falhas.size(); ++i)
        EXPECT_TRUE(r.falhas[qsizetype(i)].startsWith(QString::fromUtf8(c.falhas[i]).replace(QStringLiteral("%1"), TestMySqlDatabase::host())))
            << r.falhas[qsizetype(i)].toStdString();
    EXPECT_EQ(marcas(), (QStringList{"101|S", "102|NULL", QString::fromLatin1(c.marcas103), "104|S"}));

    aoMostrarLinha = nullptr;
    const ResultadoIntegrador deNovo = roda(soVendas());
    EXPECT_TRUE(deNovo.falhas.isEmpty()) << deNovo.falhas.join('\n').toStdString();
    EXPECT_EQ(deNovo.vendasCopiadas, c.copiadas);
    EXPECT_EQ(deNovo.vendasMarcadas, c.marcadas);
    EXPECT_EQ(marcas(), (QStringList{"101|S", "102|S", "103|S", "104|S"}));
    EXPECT_EQ(naFrente(QStringLiteral("select OBS, count(*) from VENDAS where COD_VEN > 6 group by OBS order by OBS")),
              (QStringList{"VEXA ONLINE LOJA 1 VENDA 101|1", "VEXA ONLINE LOJA 1 VENDA 102|1", "VEXA ONLINE LOJA 1 VENDA 103|1"}));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, VendaNaLojaOcupadaTest,
    ::testing::Values(
        // Sale 102 is copied; its mark is what waits. The next run only
        // marks it and copies sale 103.
        VendaNaLojaOcupada{"MarkHeld",
                           "select id from venda_caixas where id = 102 for update",
                           {"Venda 102: O servidor da loja 1-Loja 1 (%1) não respondeu em 1 segundos",
                            "1 venda(s) não importada(s), que continuam pendentes: a loja 1-Loja 1 não respondeu e não foi esperada de "
                            "novo.\nVenda 103"},
                           "103|",
                           1,
                           1},
        VendaNaLojaOcupada{"KilledSooner", nullptr, {"Venda 102: A conexão com o servidor da loja 1-Loja 1 (%1) caiu"}, "103|S", 1, 0}),
    [](const ::testing::TestParamInfo<VendaNaLojaOcupada>& info) { return std::string(info.param.nome); });

TEST_F(IntegradorTest, AMarkThatFailedAfterTheCopyDoesNotCopyTheSaleTwice)
{
    recusaMarcaDa101();
    const ResultadoIntegrador r = roda(soVendas());
    EXPECT_EQ(r.vendasCopiadas, 3);
    ASSERT_EQ(r.falhas.size(), 1);
    EXPECT_TRUE(r.falhas.front().startsWith(QStringLiteral("Venda 101: "))) << r.falhas.front().toStdString();
    EXPECT_TRUE(r.falhas.front().contains(QStringLiteral("marca recusada"))) << r.falhas.front().toStdString();
    EXPECT_EQ(marcas(), (QStringList{"101|N", "102|S", "103|S", "104|S"}));

    online->sql(QStringLiteral("DROP TRIGGER recusa_marca;"));
    const ResultadoIntegrador deNovo = roda(soVendas());
    EXPECT_EQ(deNovo.vendasCopiadas, 0);
    EXPECT_EQ(deNovo.vendasMarcadas, 1);
    EXPECT_TRUE(deNovo.falhas.isEmpty()) << deNovo.falhas.join('\n').toStdString();
    EXPECT_EQ(marcas(), (QStringList{"101|S", "102|S", "103|S", "104|S"}));
    EXPECT_EQ(naFrente(QStringLiteral("select count(*) from VENDAS where OBS = 'VEXA ONLINE LOJA 1 VENDA 101'")), QStringList{"1"});
    EXPECT_EQ(naFrente(QStringLiteral("select count(*) from ITENS_VENDA where COD_VEN = 7")), QStringList{"2"});
}

TEST_F(IntegradorTest, ASaleWhoseNFCeKeyIsInTheFrontStoreIsOnlyMarked)
{
    online->sql(QStringLiteral("update venda_caixas set chave = '35260312345678000195650010000010011000010011' where id = 101;"));
    const ResultadoIntegrador r = roda(soVendas());
    EXPECT_EQ(r.vendasMarcadas, 1);
    EXPECT_EQ(r.vendasCopiadas, 2);
    EXPECT_EQ(marcas(), (QStringList{"101|S", "102|S", "103|S", "104|S"}));
    EXPECT_TRUE(naFrente(QStringLiteral("select COD_VEN from VENDAS where OBS = 'VEXA ONLINE LOJA 1 VENDA 101'")).isEmpty());
}

// Sale 101 copied already (COD_VEN 7), its online mark failed: the front
// store's row as it may be found then, with the mark of the copies made
// before the marks named the store or the mark of this store, and its key.
// A row that is this sale only marks it; one that is surely another sale
// (another key) lets it be copied; one that may be either stops it for a
// person to check, neither copied a second time nor marked.
struct CopiaAnterior {
    const char* nome;
    const char* obs;         // OBS of the row in the front store
    const char* chaveFrente; // its CHAVE_NFCE (nullptr: NULL)
    const char* chaveVenda;  // the online sale's key (nullptr: none)
    int copiadas;            // sale 101 copied by the next run
    int marcadas;
    const char* marca;       // sale 101's online mark after it
};

class CopiaAnteriorTest : public IntegradorTest, public ::testing::WithParamInterface<CopiaAnterior> {};

TEST_P(CopiaAnteriorTest, TakesTheSaleOnlyWhenSure)
{
    const CopiaAnterior& c = GetParam();
    const QString chave = QStringLiteral("35260312345678000195650010000020011000020011");
    ASSERT_EQ(roda(soVendas()).vendasCopiadas, 3);
    ASSERT_EQ(naFrente(QStringLiteral("select CHAVE_NFCE from VENDAS where COD_VEN = 7")), QStringList{chave});
    olhoFrente.executa(QStringLiteral("update VENDAS set OBS = :OBS, CHAVE_NFCE = :CHAVE where COD_VEN = 7"),
                       {{QStringLiteral("OBS"), QString::fromLatin1(c.obs)},
                        {QStringLiteral("CHAVE"), c.chaveFrente ? QVariant(QString::fromLatin1(c.chaveFrente)) : QVariant()}});
    online->sql(QStringLiteral("update venda_caixas set observacao = 'N', chave = %1 where id = 101;")
                    .arg(c.chaveVenda ? QStringLiteral("'%1'").arg(QString::fromLatin1(c.chaveVenda)) : QStringLiteral("NULL")));
    memo.clear();

    const ResultadoIntegrador r = roda(soVendas());
    EXPECT_EQ(r.vendasCopiadas, c.copiadas);
    EXPECT_EQ(r.vendasMarcadas, c.marcadas);
    EXPECT_EQ(marcas(), (QStringList{QStringLiteral("101|") + QString::fromLatin1(c.marca), "102|S", "103|S", "104|S"}));
    EXPECT_EQ(naFrente(QStringLiteral("select count(*) from VENDAS where COD_VEN > 9")), QStringList{QString::number(c.copiadas)});
    if (c.copiadas + c.marcadas == 0) {
        ASSERT_EQ(r.falhas.size(), 1);
        EXPECT_EQ(r.falhas.front(), QStringLiteral("Venda 101: a frente de loja já tem a venda 7 (%1), que pode ser esta mesma: "
                                                   "a venda não foi copiada nem marcada, confira.")
                                        .arg(QString::fromLatin1(c.obs)));
    } else {
        EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join('\n').toStdString();
    }
}

constexpr char kChave101[] = "35260312345678000195650010000020011000020011";
constexpr char kOutraChave[] = "35260312345678000195650010000090011000090011";

INSTANTIATE_TEST_SUITE_P(
    Casos, CopiaAnteriorTest,
    ::testing::Values(CopiaAnterior{"OldMarkNoKeyInTheFront", "VEXA ONLINE 101", nullptr, kChave101, 0, 0, "N"},
                      CopiaAnterior{"OldMarkNoKeys", "VEXA ONLINE 101", nullptr, nullptr, 0, 0, "N"},
                      CopiaAnterior{"OldMarkSameKey", "VEXA ONLINE 101", kChave101, kChave101, 0, 1, "S"},
                      CopiaAnterior{"OldMarkOtherKey", "VEXA ONLINE 101", kOutraChave, kChave101, 1, 0, "S"},
                      CopiaAnterior{"StoreMarkNoKeys", "VEXA ONLINE LOJA 1 VENDA 101", nullptr, nullptr, 0, 1, "S"},
                      CopiaAnterior{"StoreMarkKeyCameLater", "VEXA ONLINE LOJA 1 VENDA 101", nullptr, kChave101, 0, 1, "S"},
                      CopiaAnterior{"StoreMarkKeyOnlyInTheFront", "VEXA ONLINE LOJA 1 VENDA 101", kChave101, nullptr, 0, 0, "N"},
                      CopiaAnterior{"StoreMarkOtherKey", "VEXA ONLINE LOJA 1 VENDA 101", kOutraChave, kChave101, 1, 0, "S"},
                      CopiaAnterior{"OtherStoresMark", "VEXA ONLINE LOJA 2 VENDA 101", nullptr, kChave101, 1, 0, "S"}),
    [](const ::testing::TestParamInfo<CopiaAnterior>& info) { return std::string(info.param.nome); });

// Two stores, each with its online system numbering its sales from 101 and
// its own NFC-e keys: one run over every store copies each store's pending
// sales once, each under its own store's mark; a second run copies nothing.
// A store whose online ids started again (its keys new) is not taken for
// the sales copied before.
TEST_F(IntegradorTest, EachStoresCashSalesReachTheFrontStoreOnce)
{
    TestMySqlDatabase segunda(QStringLiteral("pdvonline"), servidorOnline());
    segunda.sql(QStringLiteral("update venda_caixas set chave = replace(chave, '0000020', '0000090');"));
    apontaLojaParaMySql(2, segunda);
    const auto todasAsLojas = [&] {
        OpcoesIntegrador o = soVendas();
        storelink::TDMLocal local;
        local.conecta(banco);
        storelink::Integrador integrador(local, web, progress, dialogs);
        return integrador.SBVEXAOnLine(o);
    };

    const ResultadoIntegrador r = todasAsLojas();
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join('\n').toStdString();
    EXPECT_EQ(r.vendasCopiadas, 6);
    EXPECT_EQ(r.vendasMarcadas, 0);
    EXPECT_EQ(segunda.linhas(QStringLiteral("select id, observacao from venda_caixas order by id")),
              (QStringList{"101|S", "102|S", "103|S", "104|S"}));
    EXPECT_EQ(naFrente(QStringLiteral("select OBS, CHAVE_NFCE from VENDAS where COD_VEN > 6 order by COD_VEN")),
              (QStringList{"VEXA ONLINE LOJA 1 VENDA 101|35260312345678000195650010000020011000020011",
                           "VEXA ONLINE LOJA 1 VENDA 102|35260312345678000195650010000020021000020021",
                           "VEXA ONLINE LOJA 1 VENDA 103|35260312345678000195650010000020031000020031",
                           "VEXA ONLINE LOJA 2 VENDA 101|35260312345678000195650010000090011000020011",
                           "VEXA ONLINE LOJA 2 VENDA 102|35260312345678000195650010000090021000020021",
                           "VEXA ONLINE LOJA 2 VENDA 103|35260312345678000195650010000090031000020031"}));
    EXPECT_EQ(naFrente(QStringLiteral("select count(*) from ITENS_VENDA where COD_VEN > 6")),
              naFrente(QStringLiteral("select 2 * count(*) from ITENS_VENDA where COD_VEN between 7 and 9")));

    EXPECT_EQ(todasAsLojas().vendasCopiadas, 0);

    // store 2's online system starts its ids again: sale 101 with a new key
    segunda.sql(QStringLiteral("update venda_caixas set observacao = 'N', chave = replace(chave, '0000090', '0000091') where id = 101;"));
    const ResultadoIntegrador deNovo = todasAsLojas();
    EXPECT_EQ(deNovo.vendasCopiadas, 1);
    EXPECT_EQ(naFrente(QStringLiteral("select count(*) from VENDAS where OBS = 'VEXA ONLINE LOJA 2 VENDA 101'")), QStringList{"2"});
}

// The button of the window started in the VEXA-online mode: the boxes that
// mode enables choose the jobs; the export box stays disabled.
// Boxes that note the bars' positions when the closing box comes up.
struct CaixasComBarras : platform::ScriptedDialogs {
    std::function<void()> aoMostrar;
    void message(const QString& texto) override
    {
        ScriptedDialogs::message(texto);
        aoMostrar();
    }
};

TEST_F(IntegradorTest, TheWindowsButtonRunsTheTickedJobs)
{
    sql(QStringLiteral("update CONFTELA set STATUS = 'SIM' where SIGLA = 'T_HAB_VEXA_WEB'"));
    TDMLocal dm;
    CaixasComBarras caixas;
    TFormPrincipal janela(web, dm, {QString(), QString(), banco}, caixas);
    janela.FormShow();
    ASSERT_EQ(janela.modo(), QStringLiteral("VEXA_ONLINE"));
    QStringList barrasNaCaixa;
    caixas.aoMostrar = [&] {
        for (QProgressBar* barra : janela.BarrasIntegrador)
            barrasNaCaixa << QStringLiteral("%1/%2").arg(barra->value()).arg(barra->maximum());
    };
    janela.CBExportar->setChecked(true);
    janela.CheckBox2->setChecked(true);
    janela.SBVEXAOnLine->click();

    EXPECT_EQ(caixas.shown, QStringList{kConcluido});
    // While "Concluido!" is up, the sales bar shows the three pending sales
    // done; the jobs not run stay at 0.
    const int vendas = static_cast<int>(BarraIntegrador::Vendas);
    ASSERT_EQ(barrasNaCaixa.size(), qsizetype(std::size(janela.BarrasIntegrador)));
    for (int i = 0; i < barrasNaCaixa.size(); ++i)
        if (i == vendas)
            EXPECT_EQ(barrasNaCaixa[i], QStringLiteral("3/3"));
        else
            EXPECT_TRUE(barrasNaCaixa[i].startsWith(QStringLiteral("0/"))) << i << " " << barrasNaCaixa[i].toStdString();
    EXPECT_EQ(marcas(), (QStringList{"101|S", "102|S", "103|S", "104|S"}));
    EXPECT_TRUE(online->linhas(QStringLiteral("select id from categorias where id <> 2")).isEmpty());  // nothing exported
    EXPECT_TRUE(janela.Label15->text().isEmpty());
    EXPECT_TRUE(janela.Memo2->toPlainText().isEmpty());
    EXPECT_FALSE(janela.Memo2->isVisibleTo(&janela));
    for (QProgressBar* barra : janela.BarrasIntegrador)
        EXPECT_EQ(barra->value(), 0);
    EXPECT_FALSE(dm.conectado());

    // A second run has no sale to copy: its bar shows the job done all the
    // same.
    barrasNaCaixa.clear();
    caixas.shown.clear();
    janela.SBVEXAOnLine->click();
    EXPECT_EQ(caixas.shown, QStringList{kConcluido});
    ASSERT_EQ(barrasNaCaixa.size(), qsizetype(std::size(janela.BarrasIntegrador)));
    EXPECT_EQ(barrasNaCaixa[vendas], QStringLiteral("1/1"));
}

// A time the online system left NULL: the other one stands in for it; a
// sale with neither is refused, stays pending and the run does not end with
// "Concluido!".
struct DataNula {
    const char* nome;
    const char* estraga;  // on sale 102 (registered 06/03 23:55, changed 07/03 00:05)
    const char* copiada;  // DATA_VEN|DATA_HORA_VEN|NFCE_DATA_AUT|DATA_HORA_INS; nullptr: refused
};

class DataNulaTest : public IntegradorTest, public ::testing::WithParamInterface<DataNula> {};

TEST_P(DataNulaTest, TakesTheOtherDateOrRefusesTheSale)
{
    const DataNula& c = GetParam();
    online->sql(QStringLiteral("alter table venda_caixas modify data_registro datetime null; update venda_caixas set %1 where id = 102;")
                    .arg(QString::fromLatin1(c.estraga)));

    const ResultadoIntegrador r = roda(soVendas());

    const QStringList venda = naFrente(QStringLiteral(
        "select DATA_VEN, cast(DATA_HORA_VEN as varchar(24)), cast(NFCE_DATA_AUT as varchar(24)), cast(DATA_HORA_INS as varchar(24)) "
        "from VENDAS where OBS = 'VEXA ONLINE LOJA 1 VENDA 102'"));
    if (c.copiada) {
        EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join('\n').toStdString();
        EXPECT_EQ(venda, QStringList{QString::fromLatin1(c.copiada)});
        EXPECT_EQ(marcas().value(1), QStringLiteral("102|S"));
        EXPECT_EQ(dialogs.shown, QStringList{kConcluido});
    } else {
        EXPECT_EQ(r.falhas, QStringList{QStringLiteral("Venda 102: sem data (data_registro e updated_at vazios): a venda não foi copiada.")});
        EXPECT_EQ(r.vendasCopiadas, 2);
        EXPECT_TRUE(venda.isEmpty());
        EXPECT_TRUE(naFrente(QStringLiteral("select COD_PRO from PRODUTO where COD_PRO = 57")).isEmpty());
        EXPECT_EQ(marcas().value(1), QStringLiteral("102|NULL"));
        EXPECT_FALSE(dialogs.shown.contains(kConcluido));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, DataNulaTest,
    ::testing::Values(
        DataNula{"ChangeTimeNull", "updated_at = NULL",
                 "2026-03-06|2026-03-06 00:00:00.0000|2026-03-06 23:55:00.0000|2026-03-06 23:55:00.0000"},
        DataNula{"RegistrationTimeNull", "data_registro = NULL",
                 "2026-03-07|2026-03-07 00:00:00.0000|2026-03-07 00:05:00.0000|2026-03-07 00:05:00.0000"},
        DataNula{"BothNull", "data_registro = NULL, updated_at = NULL", nullptr}),
    [](const ::testing::TestParamInfo<DataNula>& info) { return std::string(info.param.nome); });

// Store 1 a web shop (no cash sales table), store 2 the online system: the
// send tab's store box chooses the store the button works on.
class LojaDoCampo : public IntegradorTest {
protected:
    void SetUp() override
    {
        IntegradorTest::SetUp();
        if (IsSkipped())
            return;
        apontaLojaParaMySql(2, *online);
        loja.emplace(QStringLiteral("loja"));
        apontaLojaParaMySql(1, *loja);
        sql(QStringLiteral("update CONFTELA set STATUS = 'SIM' where SIGLA = 'T_HAB_VEXA_WEB'"));
    }

    // The button pressed with that text in the store box, the sales import ticked.
    void pressiona(const QString& codigo)
    {
        TDMLocal dm;
        TFormPrincipal janela(web, dm, {QString(), QString(), banco}, dialogs);
        janela.FormShow();
        janela.CheckBox2->setChecked(true);
        janela.EdLoja->setText(codigo);
        janela.SBVEXAOnLine->click();
    }

    std::optional<TestMySqlDatabase> loja;
};

TEST_F(LojaDoCampo, TheStoreInTheBoxIsTheOneCopiedFrom)
{
    pressiona(QStringLiteral(" 2 "));
    EXPECT_EQ(dialogs.shown, QStringList{kConcluido});
    EXPECT_EQ(marcas(), (QStringList{"101|S", "102|S", "103|S", "104|S"}));
    EXPECT_EQ(vendasCopiadas().size(), 3);
}

TEST_F(LojaDoCampo, WithoutAStoreAStoreWithoutCashSalesEndsTheRunNamingIt)
{
    pressiona(QString());
    ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join('\n').toStdString();
    EXPECT_TRUE(dialogs.shown[0].startsWith(QStringLiteral("error: Erro na loja 1-Loja 1: "))) << dialogs.shown[0].toStdString();
    EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("venda_caixas"))) << dialogs.shown[0].toStdString();
    EXPECT_EQ(marcas(), (QStringList{"101|N", "102|NULL", "103|", "104|S"}));
    EXPECT_TRUE(vendasCopiadas().isEmpty());
}

TEST_F(LojaDoCampo, ATextThatIsNoStoreCodeIsRefused)
{
    pressiona(QStringLiteral("2a"));
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("error: Código da loja inválido: '2a'.")});
    EXPECT_TRUE(vendasCopiadas().isEmpty());
}

// Store 1 naming a database of another kind (the restaurant's, say): the
// box says in Portuguese what could not be read, then the driver's text.
TEST_F(IntegradorTest, AStoreDatabaseWithoutTheOnlineTablesIsNamedInPortuguese)
{
    online->sql(QStringLiteral("DROP TABLE venda_caixas;"));
    const ResultadoIntegrador r = roda(soVendas());
    ASSERT_EQ(dialogs.shown.size(), 1) << dialogs.shown.join('\n').toStdString();
    const QString caixa = dialogs.shown.front();
    EXPECT_TRUE(caixa.startsWith(QStringLiteral("error: Erro na loja 1-Loja 1: o banco %1 não pôde ser lido como banco do VEXA OnLine")
                                     .arg(online->nome())))
        << caixa.toStdString();
    EXPECT_TRUE(caixa.contains(QStringLiteral("venda_caixas"))) << caixa.toStdString();  // the driver's text
    EXPECT_EQ(r.falhas, QStringList{caixa.mid(QStringLiteral("error: ").size())});
}

// The sales import stops before it writes anything when no database that
// the SINTEGRA records read can take the sales.
struct SemFrente {
    const char* nome;
    const char* vexa;  // on VEXA's database
    const char* mensagem;
};

class SemFrenteTest : public IntegradorTest, public ::testing::WithParamInterface<SemFrente> {};

TEST_P(SemFrenteTest, TheSalesImportStops)
{
    sql(QString::fromUtf8(GetParam().vexa));
    const ResultadoIntegrador r = roda(soVendas());
    EXPECT_EQ(r.vendasCopiadas, 0);
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.shown.front(), QString::fromUtf8(GetParam().mensagem));
    EXPECT_FALSE(dialogs.shown.contains(kConcluido));
    EXPECT_EQ(marcas(), (QStringList{"101|N", "102|NULL", "103|", "104|S"}));
    EXPECT_EQ(naFrente(QStringLiteral("select count(*) from VENDAS")), QStringList{"6"});
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SemFrenteTest,
    ::testing::Values(
        SemFrente{"FrontStoreTerminalSwitchedOff", "update TERMINAL set DESATIVAR = 'SIM' where NREG = 1",
                  "error: Nenhum terminal ativo da frente de loja com endereço em TERMINAL: as vendas do VEXA OnLine não foram "
                  "importadas, VERIFIQUE!"},
        SemFrente{"FrontStoreDatabaseMissing", "update TERMINAL set ENDERECO = 'C:\\VEXAFRENTE\\DADOS\\OUTRO.FDB' where NREG = 1",
                  "error: Erro conexão, VERIFIQUE A REDE!\nC:\\VEXAFRENTE\\DADOS\\OUTRO.FDB"},
        SemFrente{"StoreWithoutHost", "update LOJAS set HOST = '  ' where COD_EMPRESA = 1",
                  "error: Empresa 1 não tem HOST configurado, VERIFIQUE!"}),
    [](const ::testing::TestParamInfo<SemFrente>& info) { return std::string(info.param.nome); });

}  // namespace

#include "vexabase.h"

#include "alteracoes.h"
#include "ftpimagem.h"
#include "progress.h"
#include "qtprint.h"
#include "scripteddialogs.h"
#include "sincronismoapi.h"
#include "storeapifake.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace storelink;
using namespace platform;

namespace {

const QString kChave = QStringLiteral("0123456789abcdef0123456789ABCDEF");
const QDateTime kInicio(QDate(2026, 2, 10), QTime(14, 30, 0));

TEST(LimpezaDaDescricao, FollowsTheCleaningOrder)
{
    struct Caso {
        QString descricao;
        QString limpa;
    };
    const Caso casos[] = {
        {QStringLiteral("  \"CAFÉ\" *ESPECIAL*  "), QStringLiteral("CAFÉ ESPECIAL")},
        {QStringLiteral("C:\\PASTA\\ITEM"), QStringLiteral("C:-PASTA-ITEM")},
        {QStringLiteral("* BOLO *"), QStringLiteral("BOLO")},
        {QStringLiteral("\\ PÃO \\"), QStringLiteral("- PÃO -")},
        {QStringLiteral("LEITE\t1L"), QStringLiteral("LEITE\t1L")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(LimpaDescricao(c.descricao), c.limpa) << c.descricao.toStdString();
}

TEST(EnderecoDaAPI, IsHttpsWithFunctionAndKey)
{
    for (const QString& endereco : {QStringLiteral("loja.exemplo.com.br"), QStringLiteral("https://loja.exemplo.com.br/"),
                                    QStringLiteral("http://loja.exemplo.com.br")})
        EXPECT_EQ((LojaAPI{endereco, QStringLiteral("abc")}.url(QStringLiteral("insert_product"))),
                  QStringLiteral("https://loja.exemplo.com.br/api/api.php?funcao=insert_product&key=abc"))
            << endereco.toStdString();
}

// A run against the store API fake, on a copy of the VEXA fixture, with a
// clock that stands at kInicio unless a test moves it.
class SincronismoAPITest : public VexaBase {
protected:
    void SetUp() override
    {
        VexaBase::SetUp();
        inst.setSetting(QStringLiteral("HTTP"), QStringLiteral("ArquivoCA"), TestCa::instance().caFile);
        dm.conecta(banco);
        inicioNoServidor = agoraNoServidor();
    }

    void TearDown() override
    {
        // the key never reaches the log or a box
        for (const QString& linha : log + dialogs.shown)
            EXPECT_FALSE(linha.contains(kChave, Qt::CaseInsensitive)) << linha.toStdString();
        VexaBase::TearDown();
    }

    SincronismoAPI sincronismo()
    {
        TelaSincronismo tela;
        tela.log = [this](const QString& linha) {
            log << linha;
            if (aoRegistrar)
                aoRegistrar(linha);
        };
        tela.progresso = [this](int maximo, int posicao) { restantes << maximo - posicao; };
        return SincronismoAPI(dm, LojaAPI{loja.endereco(), kChave, esperaMs}, status, dialogs, tela, [this] { return relogio(); });
    }

    // Only these products count as changed since the stored stamp.
    void alterados(const QString& codigos)
    {
        sql(QStringLiteral("update TAB_AUXILIAR set VAL_RETORNO = '01.02.2026 00:00:00' where TITULO = 'DT_ECOMMERCE_PROD'"));
        sql(QStringLiteral("update PRODUTO set DATAATUALIZACAO = '2026-02-01 08:00:00' where CODIGO in (%1)").arg(codigos));
    }

    QString carimbo() { return valor(QStringLiteral("select VAL_RETORNO from TAB_AUXILIAR where TITULO = 'DT_ECOMMERCE_PROD'")).toString(); }

    QDateTime agoraNoServidor() { return valor(QStringLiteral("select cast(current_timestamp as timestamp) from rdb$database")).toDateTime(); }

    // The stored stamp is the server's clock, less the margin, of a moment
    // of the test: never the station's (the tests' clock is months away).
    void carimboDoServidor()
    {
        const QDateTime inicio = inicioNoServidor;
        const QDateTime c = shared::LeCarimbo(carimbo());
        EXPECT_GE(c, inicio.addSecs(-shared::kMargemCarimboSegundos - 1)) << carimbo().toStdString();
        EXPECT_LE(c, agoraNoServidor().addSecs(-shared::kMargemCarimboSegundos)) << carimbo().toStdString();
    }

    static QList<int> modelos(const QList<FakeRequest>& pedidos)
    {
        QList<int> codigos;
        for (const FakeRequest& p : pedidos)
            for (const QJsonValue& v : QJsonDocument::fromJson(p.body).array())
                codigos << v.toObject().value(QStringLiteral("model")).toString().toInt();
        return codigos;
    }

    StoreApiFake loja;
    TDMLocal dm;
    ScriptedDialogs dialogs;
    NoProgress status;
    QStringList log;
    QList<int> restantes;
    int esperaMs = 5000;
    std::function<void(const QString&)> aoRegistrar;
    std::function<QDateTime()> relogio = [] { return kInicio; };
    QDateTime inicioNoServidor;
};

TEST_F(SincronismoAPITest, OneBatchOfCategoriesIsPostedAsTheStoreExpectsIt)
{
    sql(QStringLiteral("update GRUPO set DESCRICAO = :D where CODIGO = 3"),
        {{QStringLiteral("D"), QStringLiteral("  \"MERCEARIA\" *FINA*\\\x07SECA ÁÇÃÕ")}});

    const ContagemEnvio c = sincronismo().EnviaCategorias();

    EXPECT_EQ(c.enviados, 3);
    EXPECT_EQ(c.falhas, 0);
    const QList<FakeRequest> pedidos = loja.pedidos("insert_category");
    ASSERT_EQ(pedidos.size(), 1);
    const FakeRequest& p = pedidos[0];
    EXPECT_EQ(p.method, "POST");
    EXPECT_EQ(p.path, "/api/api.php");
    EXPECT_EQ(p.query, "funcao=insert_category&key=" + kChave.toUtf8());
    EXPECT_EQ(p.header("Authorization"), "Bearer " + kChave.toUtf8());
    EXPECT_EQ(p.header("Accept"), "application/json, text/plain; q=0.9, text/html;q=0.8,");
    EXPECT_EQ(p.header("Accept-Charset"), "UTF-8,*;q=0.8");
    EXPECT_EQ(p.header("Content-Type"), "application/json");
    const QString datas = QStringLiteral("\"date_modified\":\"2026-02-10 14:30:00\",\"date_added\":\"2026-02-10 14:30:00\"");
    const QString esperado =
        QStringLiteral("[{\"category_id\":\"2\",\"name\":\"BEBIDAS\",\"sort_order\":\"2\",") + datas +
        QStringLiteral(",\"status\":\"1\"},{\"category_id\":\"3\",\"name\":\"MERCEARIA FINA-\\u0007SECA ÁÇÃÕ\",\"sort_order\":\"3\",") + datas +
        QStringLiteral(",\"status\":\"1\"},{\"category_id\":\"4\",\"name\":\"LIMPEZA\",\"sort_order\":\"4\",") + datas +
        QStringLiteral(",\"status\":\"1\"}]");
    EXPECT_EQ(QString::fromUtf8(p.body), esperado);
    EXPECT_EQ(log, (QStringList{QStringLiteral("Aguarde enviando 3 grupo(s)..."),
                                QStringLiteral("10/02/2026 14:30:00 - Preparando dados para envio..."),
                                QStringLiteral("10/02/2026 14:30:00 - Sincronizando com servidor remoto, aguarde..."),
                                QStringLiteral("10/02/2026 14:30:00 - 200 - OK"),
                                QStringLiteral("Sincronismo de grupo(s) finalizado... 3 enviado(s), 0 com falha.")}));
    EXPECT_EQ(restantes, (QList<int>{2, 1, 0, 0}));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(SincronismoAPITest, SubgroupsAreCategoriesOfTheirOwnCodeAndAnEmptyTableIsSaid)
{
    sincronismo().EnviaSubCategorias();
    const QList<FakeRequest> pedidos = loja.pedidos("insert_category");
    ASSERT_EQ(pedidos.size(), 1);
    const QJsonArray categorias = QJsonDocument::fromJson(pedidos[0].body).array();
    ASSERT_EQ(categorias.size(), 3);
    EXPECT_EQ(categorias[1].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("CAFÉS E CHÁS"));
    EXPECT_EQ(categorias[1].toObject().value(QStringLiteral("category_id")).toString(), QStringLiteral("3"));

    log.clear();
    sql(QStringLiteral("update SUBGRUPO set ENVIA_ECOMMERCE = 'NAO'"));
    sincronismo().EnviaSubCategorias();
    EXPECT_EQ(loja.pedidos().size(), 1);
    EXPECT_EQ(log, (QStringList{QStringLiteral("Nenhum subgrupo para sincronizar!"),
                                QStringLiteral("Sincronismo de subgrupo(s) finalizado... 0 enviado(s), 0 com falha.")}));
}

TEST_F(SincronismoAPITest, CategoriesGoInBatchesOfAtMostAHundred)
{
    struct Caso {
        int grupos;
        QList<int> lotes;
    };
    for (const Caso& caso : {Caso{100, {100}}, Caso{101, {100, 1}}}) {
        sql(QStringLiteral("delete from GRUPO"));
        for (int codigo = 1; codigo <= caso.grupos; ++codigo)
            sql(QStringLiteral("insert into GRUPO (CODIGO, DESCRICAO, EXPORTAR, ENVIA_ECOMMERCE) values (:C, :D, 'SIM', 'SIM')"),
                {{QStringLiteral("C"), codigo}, {QStringLiteral("D"), QStringLiteral("GRUPO %1").arg(codigo)}});
        loja.http.clearRequests();
        log.clear();

        sincronismo().EnviaCategorias();

        QList<int> lotes;
        for (const FakeRequest& p : loja.pedidos("insert_category"))
            lotes << int(QJsonDocument::fromJson(p.body).array().size());
        EXPECT_EQ(lotes, caso.lotes) << caso.grupos;
        EXPECT_EQ(log.filter(QStringLiteral("Aguarde enviando")).size(), caso.lotes.size());
        EXPECT_TRUE(log.contains(QStringLiteral("Aguarde enviando %1 grupo(s)...").arg(caso.grupos)));
    }
}

TEST_F(SincronismoAPITest, OneProductIsPostedAloneAsTheStoreExpectsIt)
{
    alterados(QStringLiteral("1"));
    sql(QStringLiteral("update PRODUTO set DESCRICAO = :D, PRECOPROMOCAO_DAV = 17.5, IMG_ECOMMERCE = 'C:\\Fotos\\Café Moído.PNG' "
                       "where CODIGO = 1"),
        {{QStringLiteral("D"), QStringLiteral("CAFÉ \"ESPECIAL\" *TORRADO*\\MOÍDO\t500G")}});

    const ContagemEnvio c = sincronismo().EnviaProdutos(true, true, false);

    EXPECT_EQ(c.enviados, 1);
    EXPECT_EQ(c.falhas, 0);
    const QList<FakeRequest> pedidos = loja.pedidos("insert_product");
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].method, "POST");
    EXPECT_EQ(pedidos[0].header("Authorization"), "Bearer " + kChave.toUtf8());
    EXPECT_EQ(QString::fromUtf8(pedidos[0].body),
              QStringLiteral("[{\"model\":\"1\",\"name\":\"CAFÉ ESPECIAL TORRADO-MOÍDO\\t500G\","
                             "\"description\":\"CAFÉ ESPECIAL TORRADO-MOÍDO\\t500G\",\"quantity\":\"40\",\"stock_status_id\":\"7\","
                             "\"image\":\"catalog/produtos/1_Café Moído.PNG\",\"manufacturer_id\":\"3\",\"shipping\":\"1\","
                             "\"price\":\"18.9\",\"price_promo\":\"17.5\",\"date_available\":\"2026-02-10\","
                             "\"weight_class_id\":\"1\",\"length_class_id\":\"1\",\"subtract\":\"1\",\"minimum\":\"1\","
                             "\"sort_order\":\"1\",\"date_modified\":\"2026-02-10 14:30:00\","
                             "\"date_added\":\"2026-02-10 14:30:00\",\"status\":\"1\"}]"));
    EXPECT_EQ(log, (QStringList{QStringLiteral("10/02/2026 14:30:00 - Aguarde, enviando 1 produto(s)..."),
                                QStringLiteral("10/02/2026 14:30:00 - Preparando dados para envio..."),
                                QStringLiteral("10/02/2026 14:30:00 - Sincronizando com servidor remoto, aguarde..."),
                                QStringLiteral("10/02/2026 14:30:00 - 200 - OK"),
                                QStringLiteral("10/02/2026 14:30:00 - 404 - Imagem não encontrada!"),
                                QStringLiteral("10/02/2026 14:30:00 - Última atualização de produto(s): ") +
                                    shared::LeCarimbo(carimbo()).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                                QStringLiteral("10/02/2026 14:30:00 - Sincronismo de produto(s) finalizado... 1 enviado(s), 0 com falha.")}));
    carimboDoServidor();
}

TEST_F(SincronismoAPITest, StockPriceGroupAndPictureMembersFollowTheRow)
{
    struct Caso {
        const char* est1;
        const char* pvenda;
        const char* quantity;
        const char* stockStatus;
        const char* price;
    };
    const Caso casos[] = {
        {"0", "10", "0", "5", "10"},
        {"-3", "2.5", "-3", "5", "2.5"},
        {"0.4", "1.25", "0,4", "5", "1.25"},
        {"1", "7.999", "1", "7", "7.999"},
        {"12.5", "100", "12,5", "7", "100"},
    };
    for (const Caso& caso : casos) {
        sql(QStringLiteral("update PRODUTO set EST1 = :E, PVENDA = :P, IMG_ECOMMERCE = 'C:\\Fotos\\x.jpg' where CODIGO = 2"),
            {{QStringLiteral("E"), QString::fromLatin1(caso.est1)}, {QStringLiteral("P"), QString::fromLatin1(caso.pvenda)}});
        alterados(QStringLiteral("2"));
        loja.http.clearRequests();

        sincronismo().EnviaProdutos(true, false, true);

        const QList<FakeRequest> pedidos = loja.pedidos("insert_product");
        ASSERT_EQ(pedidos.size(), 1) << caso.est1;
        const QJsonObject p = QJsonDocument::fromJson(pedidos[0].body).array().at(0).toObject();
        EXPECT_EQ(p.value(QStringLiteral("quantity")).toString(), QLatin1String(caso.quantity)) << caso.est1;
        EXPECT_EQ(p.value(QStringLiteral("stock_status_id")).toString(), QLatin1String(caso.stockStatus)) << caso.est1;
        EXPECT_EQ(p.value(QStringLiteral("price")).toString(), QLatin1String(caso.price)) << caso.pvenda;
        EXPECT_EQ(p.value(QStringLiteral("manufacturer_id")).toString(), QStringLiteral("4"));  // the subgroup
        EXPECT_EQ(p.value(QStringLiteral("image")).toString(), QStringLiteral("no_image.png"));  // pictures not ticked
    }
}

// The stamp is the server's clock less a margin, taken before the selection:
// with the station's clock a day ahead, a change that another station
// committed while the run sent its first product (stamped by the server
// before the run's selection) goes on the next run, and again on the one
// after while it is within the margin: twice, never missed.
TEST_F(SincronismoAPITest, AChangeCommittedDuringARunGoesOnTheNextWhateverTheStationsClock)
{
    alterados(QStringLiteral("3, 5"));
    relogio = [] { return QDateTime::currentDateTime().addDays(1); };
    TDMLocal outraEstacao;
    outraEstacao.conecta(banco);
    firebird::Transaction aberta = outraEstacao.transacao();
    aberta.exec(QStringLiteral("update PRODUTO set EST1 = 33, DATAATUALIZACAO = current_timestamp where CODIGO = 9"));
    aoRegistrar = [&](const QString& linha) {
        if (linha.contains(QStringLiteral("Aguarde, enviando 1 produto(s)")) && aberta.isActive())
            aberta.commit();
    };

    sincronismo().EnviaProdutos(true, false, false);
    EXPECT_EQ(modelos(loja.pedidos("insert_product")), (QList<int>{3, 5}));
    EXPECT_FALSE(aberta.isActive());
    carimboDoServidor();

    aoRegistrar = nullptr;
    for (int vez = 0; vez < 2; ++vez) {
        loja.http.clearRequests();
        sincronismo().EnviaProdutos(true, false, false);
        const QList<FakeRequest> pedidos = loja.pedidos("insert_product");
        EXPECT_EQ(modelos(pedidos), (QList<int>{9})) << vez;
        EXPECT_EQ(QJsonDocument::fromJson(pedidos.value(0).body).array().at(0).toObject().value(QStringLiteral("quantity")).toString(),
                  QStringLiteral("33"));
    }

    // once the margin has passed, nothing is left to send
    sql(QStringLiteral("update PRODUTO set DATAATUALIZACAO = dateadd(-1 day to current_timestamp) where CODIGO = 9"));
    loja.http.clearRequests();
    log.clear();
    sincronismo().EnviaProdutos(true, false, false);
    EXPECT_TRUE(loja.pedidos().isEmpty());
    EXPECT_EQ(log.size(), 1);
    EXPECT_TRUE(log.value(0).endsWith(QStringLiteral(" - Nenhum produto para sincronizar!"))) << log.value(0).toStdString();
}

// A repair of catalogfix stamps the date alone (today at 00:00): after a run
// of the same day, the next runs of the day send the product, with what the
// repair wrote.
TEST_F(SincronismoAPITest, ARepairStampedWithTheDateAloneGoesAfterARunOfTheSameDay)
{
    alterados(QStringLiteral("1"));
    sincronismo().EnviaProdutos(true, false, false);
    // the run stood at 00:00:05 of the server's day
    const QDate hoje = agoraNoServidor().date();
    sql(QStringLiteral("update TAB_AUXILIAR set VAL_RETORNO = :V where TITULO = 'DT_ECOMMERCE_PROD'"),
        {{QStringLiteral("V"), QDateTime(hoje, QTime(0, 0, 5)).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))}});
    sql(QStringLiteral("update PRODUTO set EST1 = 77, dataatualizacao = current_date where CODIGO = 3"));

    for (int vez = 0; vez < 2; ++vez) {
        loja.http.clearRequests();
        sincronismo().EnviaProdutos(true, false, false);
        const QList<FakeRequest> pedidos = loja.pedidos("insert_product");
        EXPECT_EQ(modelos(pedidos), (QList<int>{3})) << vez;
        EXPECT_EQ(QJsonDocument::fromJson(pedidos.value(0).body).array().at(0).toObject().value(QStringLiteral("quantity")).toString(),
                  QStringLiteral("77"));
    }
}

// After a send, a product deactivated or taken off the store goes once more
// with status 0 (and without its picture); a product without a price goes
// with status 0 and no price member, so the store keeps the one it has.
TEST_F(SincronismoAPITest, DeactivatedTakenOffOrPricelessProductsGoWithStatusZero)
{
    sincronismo().EnviaProdutos(false, false, false);
    loja.http.clearRequests();
    sql(QStringLiteral("update PRODUTO set DESATIVA = 'SIM', IMG_ECOMMERCE = 'C:\\Fotos\\x.jpg', "
                       "DATAATUALIZACAO = current_timestamp where CODIGO = 4"));
    sql(QStringLiteral("update PRODUTO set ENVIA_ECOMMERCE = 'NAO', DATAATUALIZACAO = current_timestamp where CODIGO = 6"));
    sql(QStringLiteral("update PRODUTO set PVENDA = NULL, DATAATUALIZACAO = current_timestamp where CODIGO = 7"));

    const ContagemEnvio c = sincronismo().EnviaProdutos(true, true, false);

    EXPECT_EQ(c.enviados, 3);
    const QList<FakeRequest> pedidos = loja.pedidos("insert_product");
    EXPECT_EQ(modelos(pedidos), (QList<int>{4, 6, 7}));
    for (const FakeRequest& pedido : pedidos) {
        const QJsonObject p = QJsonDocument::fromJson(pedido.body).array().at(0).toObject();
        const QString modelo = p.value(QStringLiteral("model")).toString();
        EXPECT_EQ(p.value(QStringLiteral("status")).toString(), QStringLiteral("0")) << modelo.toStdString();
        EXPECT_EQ(p.value(QStringLiteral("image")).toString(), QStringLiteral("no_image.png")) << modelo.toStdString();
        EXPECT_EQ(p.contains(QStringLiteral("price")), modelo != QLatin1String("7")) << modelo.toStdString();
    }
    EXPECT_TRUE(log.filter(QStringLiteral("Enviando imagem do produto")).isEmpty());

    // "Todos produtos" still leaves them out
    loja.http.clearRequests();
    sincronismo().EnviaProdutos(false, false, false);
    EXPECT_FALSE(modelos(loja.pedidos("insert_product")).contains(4));
    EXPECT_FALSE(modelos(loja.pedidos("insert_product")).contains(6));
}

TEST_F(SincronismoAPITest, AllProductsLeaveOutTheDeactivatedAndThoseNotForTheStore)
{
    sql(QStringLiteral("update PRODUTO set DESATIVA = 'SIM' where CODIGO = 4"));
    sql(QStringLiteral("update PRODUTO set ENVIA_ECOMMERCE = 'NAO' where CODIGO = 6"));
    sql(QStringLiteral("update PRODUTO set DESATIVA = NULL where CODIGO = 8"));
    sql(QStringLiteral("update TAB_AUXILIAR set VAL_RETORNO = '01.01.2030 00:00:00' where TITULO = 'DT_ECOMMERCE_PROD'"));

    sincronismo().EnviaProdutos(false, false, false);
    EXPECT_EQ(modelos(loja.pedidos("insert_product")), (QList<int>{1, 2, 3, 5, 7, 8, 9, 11}));
}

TEST_F(SincronismoAPITest, AMissingOrEmptyStampIsTheFixedFirstDate)
{
    for (const bool falta : {true, false}) {
        if (falta)
            sql(QStringLiteral("delete from TAB_AUXILIAR where TITULO = 'DT_ECOMMERCE_PROD'"));
        else
            sql(QStringLiteral("update TAB_AUXILIAR set VAL_RETORNO = '' where TITULO = 'DT_ECOMMERCE_PROD'"));
        // changed after 08.10.2025 only: product 1
        sql(QStringLiteral("update PRODUTO set DATAATUALIZACAO = '2025-09-01 00:00:00'"));
        sql(QStringLiteral("update PRODUTO set DATAATUALIZACAO = '2025-10-09 00:00:00' where CODIGO = 1"));
        loja.http.clearRequests();

        sincronismo().EnviaProdutos(true, false, false);

        EXPECT_EQ(modelos(loja.pedidos("insert_product")), (QList<int>{1})) << falta;
        carimboDoServidor();
        EXPECT_EQ(valor(QStringLiteral("select count(*) from TAB_AUXILIAR where TITULO = 'DT_ECOMMERCE_PROD'")).toInt(), 1);
    }
}

TEST_F(SincronismoAPITest, ARefusedOrFailedRequestIsLoggedAndTheStampStays)
{
    struct Caso {
        const char* nome;
        FakeReply resposta;
        QString linha;  // the line after the status one ("" when none)
        QString caixa;  // the box shown ("" when none)
    };
    FakeReply lenta{200, QByteArray(), "text/plain"};
    lenta.delayMs = 3000;
    const QByteArray ecoDaChave = "{\"erro\":\"chave " + kChave.toUtf8() + " sem permissão\"}";
    const Caso casos[] = {
        {"200 with text", FakeReply{200, "Produto já existe", "text/plain; charset=utf-8"},
         QStringLiteral("10/02/2026 14:30:00 - Produto já existe"), QStringLiteral("message: 200 - OK\nProduto já existe")},
        {"422", FakeReply::json(ecoDaChave, 422),
         QStringLiteral("10/02/2026 14:30:00 - {\"erro\":\"chave ******** sem permissão\"}"),
         QStringLiteral("message: 422 - Unprocessable Entity\n{\"erro\":\"chave ******** sem permissão\"}")},
        {"404 empty", FakeReply{404, QByteArray(), "text/plain"}, QString(), QStringLiteral("message: 404 - Not Found")},
        {"500", FakeReply{500, "falha interna", "text/plain"},
         QStringLiteral("10/02/2026 14:30:00 - Except: 500 - Internal Server Error - falha interna"), QString()},
        {"dropped", FakeReply::dropped(), QStringLiteral("10/02/2026 14:30:00 - Except: "), QString()},
        {"slow", lenta, QStringLiteral("10/02/2026 14:30:00 - Except: Tempo de espera da resposta do servidor esgotado"), QString()},
    };
    esperaMs = 500;
    for (const Caso& caso : casos) {
        alterados(QStringLiteral("1"));
        loja.respondeUmaVez(caso.resposta);
        log.clear();
        dialogs.shown.clear();

        const ContagemEnvio c = sincronismo().EnviaProdutos(true, true, false);

        EXPECT_EQ(c.enviados, 0) << caso.nome;
        EXPECT_EQ(c.falhas, 1) << caso.nome;
        EXPECT_EQ(carimbo(), QStringLiteral("01.02.2026 00:00:00")) << caso.nome;
        if (!caso.linha.isEmpty()) {
            EXPECT_EQ(log.filter(caso.linha).size(), 1) << caso.nome << log.join('\n').toStdString();
        }
        EXPECT_EQ(dialogs.shown, caso.caixa.isEmpty() ? QStringList() : QStringList{caso.caixa}) << caso.nome;
        EXPECT_TRUE(log.filter(QStringLiteral("Imagem")).isEmpty()) << caso.nome;  // no picture after a failure
        EXPECT_TRUE(log.last().endsWith(QStringLiteral(" - Sincronismo de produto(s) finalizado... 0 enviado(s), 1 com falha.")))
            << caso.nome << log.last().toStdString();
    }
}

// The store moved its API: the product is posted again, with its body, to
// the new address, and counts as sent only when that address accepted it.
TEST_F(SincronismoAPITest, ARedirectIsFollowed)
{
    for (const int status : {301, 302, 307, 308}) {
        alterados(QStringLiteral("1"));
        loja.http.clearRequests();
        FakeReply mudou{status, QByteArray(), "text/plain"};
        mudou.headers.append({"Location", loja.http.baseUrl().toUtf8() + "/api/api.php?funcao=insert_product&key=" + kChave.toUtf8()});
        loja.respondeUmaVez(mudou);

        const ContagemEnvio c = sincronismo().EnviaProdutos(true, false, false);

        EXPECT_EQ(c.enviados, 1) << status;
        const QList<FakeRequest> pedidos = loja.pedidos("insert_product");
        ASSERT_EQ(pedidos.size(), 2) << status;
        EXPECT_EQ(pedidos[1].method, "POST") << status;
        EXPECT_EQ(pedidos[1].header("Authorization"), "Bearer " + kChave.toUtf8()) << status;
        EXPECT_FALSE(pedidos[0].body.isEmpty()) << status;
        EXPECT_EQ(pedidos[1].body, pedidos[0].body) << status;
        EXPECT_EQ(modelos({pedidos[1]}), (QList<int>{1})) << status;
        carimboDoServidor();
    }
}

// An answer that echoes the key shows none of its digits: in any letter
// case, and where the key crosses the cut of a long answer.
TEST_F(SincronismoAPITest, AnEchoedKeyIsHiddenInAnyCaseBeforeTheAnswerIsCut)
{
    struct Caso {
        const char* nome;
        QByteArray corpo;
    };
    const Caso casos[] = {
        {"upper case", "chave " + kChave.toUpper().toUtf8() + " recusada"},
        {"lower case", "chave " + kChave.toLower().toUtf8() + " recusada"},
        {"across the cut", QByteArray(490, 'x') + kChave.toUtf8() + " recusada"},
    };
    for (const Caso& caso : casos) {
        alterados(QStringLiteral("1"));
        loja.respondeUmaVez(FakeReply{403, caso.corpo, "text/plain"});
        log.clear();
        dialogs.shown.clear();

        sincronismo().EnviaProdutos(true, false, false);

        ASSERT_EQ(dialogs.shown.size(), 1) << caso.nome;
        for (const QString& linha : log + dialogs.shown) {
            // no run of four or more of the key's digits is left
            for (qsizetype i = 0; i + 4 <= kChave.size(); ++i)
                EXPECT_FALSE(linha.contains(kChave.mid(i, 4), Qt::CaseInsensitive)) << caso.nome << ": " << linha.toStdString();
        }
        EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("********"))) << caso.nome;
    }
}

TEST_F(SincronismoAPITest, WithoutAddressOrKeyNothingIsSent)
{
    SincronismoAPI s(dm, LojaAPI{loja.endereco(), QStringLiteral("curta")}, status, dialogs,
                     TelaSincronismo{[this](const QString& l) { log << l; }, nullptr});
    s.Sincroniza(OpcoesSincronismo{true, true, true, false, false});
    EXPECT_TRUE(loja.pedidos().isEmpty());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Except "))) << log[0].toStdString();
}

// The pictures of accepted products reach the FTP folder of store 1.
class ImagensDaLoja : public SincronismoAPITest {
protected:
    void SetUp() override
    {
        SincronismoAPITest::SetUp();
        if (!apontaLojaParaFtp(QStringLiteral("storelink-api"), QStringLiteral("catalog/produtos")))
            GTEST_SKIP() << "VEXA_TEST_FTP_HOST not set (run through scripts/services.sh)";
    }

    // Product 1, the only one changed, with its picture in a file.
    void cafeComImagem()
    {
        alterados(QStringLiteral("1"));
        sql(QStringLiteral("update PRODUTO set IMG_ECOMMERCE = 'C:\\Fotos\\Cafe.PNG' where CODIGO = 1"));
        writeFile(inst.root() + QStringLiteral("/c/Fotos/Cafe.PNG"), "imagem do café");
    }
};

TEST_F(ImagensDaLoja, TheDemoCatalogueIsPublishedWithItsPictures)
{
    // product 1's picture is a file; product 2's is kept in the database only
    sql(QStringLiteral("update PRODUTO set IMG_ECOMMERCE = 'C:\\Fotos\\Cafe.PNG' where CODIGO = 1"));
    writeFile(inst.root() + QStringLiteral("/c/Fotos/Cafe.PNG"), "imagem do café");
    sql(QStringLiteral("update PRODUTO set IMG_ECOMMERCE = 'C:\\Fotos\\acucar.jpg', ARQ_IMG = :B where CODIGO = 2"),
        {{QStringLiteral("B"), QByteArray("imagem do açúcar")}});

    sincronismo().Sincroniza(OpcoesSincronismo{true, true, true, false, true});

    EXPECT_EQ(loja.pedidos("insert_category").size(), 2);
    EXPECT_EQ(modelos(loja.pedidos("insert_product")), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11}));
    EXPECT_EQ(remoto(QStringLiteral("1_Cafe.PNG")), QByteArray("imagem do café"));
    EXPECT_EQ(remoto(QStringLiteral("2_acucar.jpg")), QByteArray("imagem do açúcar"));
    EXPECT_EQ(readFile(inst.root() + QStringLiteral("/c/Fotos/acucar.jpg")), QByteArray("imagem do açúcar"));
    EXPECT_EQ(log.filter(QStringLiteral(" - 200 - Imagem enviada com sucesso!")).size(), 2);
    EXPECT_EQ(log.filter(QStringLiteral(" - Enviando imagem do produto 1, aguarde...")).size(), 1);
    EXPECT_EQ(log.filter(QStringLiteral(" - 404 - Imagem não encontrada!")).size(), 8);
    EXPECT_TRUE(log.last().endsWith(QStringLiteral("Sincronismo de produto(s) finalizado... 10 enviado(s), 0 com falha."))) << log.last().toStdString();
    carimboDoServidor();
}

// A shop that publishes through the API names no MySQL host: its pictures
// still go to the FTP of the first store row, host or none.
TEST_F(ImagensDaLoja, PicturesGoToTheFirstStoreRowWithOrWithoutAHost)
{
    sql(QStringLiteral("update LOJAS set HOST = NULL, DBASE = NULL where COD_EMPRESA = 1"));
    sql(QStringLiteral("insert into LOJAS (COD_EMPRESA, NOME, HOST) values (2, 'Loja Dois', '127.0.0.1')"));
    cafeComImagem();

    const ContagemEnvio c = sincronismo().EnviaProdutos(true, true, false);

    EXPECT_EQ(c.enviados, 1);
    EXPECT_EQ(remoto(QStringLiteral("1_Cafe.PNG")), QByteArray("imagem do café"));
    EXPECT_EQ(log.filter(QStringLiteral(" - 200 - Imagem enviada com sucesso!")).size(), 1) << log.join('\n').toStdString();
    carimboDoServidor();
}

// A first store row without FTP access is named; the product counts as failed
// and is sent again by the next run.
TEST_F(ImagensDaLoja, AFirstStoreRowWithoutFtpIsNamed)
{
    sql(QStringLiteral("insert into LOJAS (COD_EMPRESA, NOME, HOST) values (0, 'Loja Matriz', '127.0.0.1')"));
    cafeComImagem();

    const ContagemEnvio c = sincronismo().EnviaProdutos(true, true, false);

    EXPECT_EQ(c.falhas, 1);
    EXPECT_EQ(log.filter(QStringLiteral("Erro ao enviar imagem: a loja 0 - Loja Matriz não tem FTP configurado (FTP_HOST em LOJAS).")).size(), 1)
        << log.join('\n').toStdString();
    EXPECT_EQ(log.filter(QStringLiteral(" - 500 - Imagem não enviada!")).size(), 1);
    EXPECT_TRUE(remoto(QStringLiteral("1_Cafe.PNG")).isEmpty());
    EXPECT_EQ(carimbo(), QStringLiteral("01.02.2026 00:00:00"));
}

// Two pictures of the same file name in different folders each reach the
// store under their product's own name; a picture chosen on the send tab
// makes its product a change that the next run sends.
TEST_F(ImagensDaLoja, EachProductKeepsItsOwnPictureAndAChosenPictureIsAChange)
{
    alterados(QStringLiteral("1, 2"));
    writeFile(inst.root() + QStringLiteral("/c/Fotos/Cafe/IMG_0001.JPG"), "foto do café");
    writeFile(inst.root() + QStringLiteral("/c/Fotos/Acucar/IMG_0001.JPG"), "foto do açúcar");
    sql(QStringLiteral("update PRODUTO set IMG_ECOMMERCE = 'C:\\Fotos\\Cafe\\IMG_0001.JPG' where CODIGO = 1"));
    sql(QStringLiteral("update PRODUTO set IMG_ECOMMERCE = 'C:\\Fotos\\Acucar\\IMG_0001.JPG' where CODIGO = 2"));

    EXPECT_EQ(sincronismo().EnviaProdutos(true, true, false).enviados, 2);

    QStringList imagens;
    for (const FakeRequest& p : loja.pedidos("insert_product"))
        imagens << QJsonDocument::fromJson(p.body).array().at(0).toObject().value(QStringLiteral("image")).toString();
    EXPECT_EQ(imagens, (QStringList{QStringLiteral("catalog/produtos/1_IMG_0001.JPG"), QStringLiteral("catalog/produtos/2_IMG_0001.JPG")}));
    EXPECT_EQ(remoto(QStringLiteral("1_IMG_0001.JPG")), QByteArray("foto do café"));
    EXPECT_EQ(remoto(QStringLiteral("2_IMG_0001.JPG")), QByteArray("foto do açúcar"));

    // past the margin, nothing is changed; then a picture is chosen for 5
    sql(QStringLiteral("update PRODUTO set DATAATUALIZACAO = dateadd(-1 day to current_timestamp) where CODIGO in (1, 2)"));
    writeFile(inst.root() + QStringLiteral("/c/Fotos/Sabao.png"), "foto do sabão");
    GravaImagemProduto(dm, QStringLiteral("5"), QStringLiteral("C:\\Fotos\\Sabao.png"));
    loja.http.clearRequests();
    sincronismo().EnviaProdutos(true, true, false);
    EXPECT_EQ(modelos(loja.pedidos("insert_product")), (QList<int>{5}));
    EXPECT_EQ(remoto(QStringLiteral("5_Sabao.png")), QByteArray("foto do sabão"));
}

TEST_F(ImagensDaLoja, AProductWhosePictureFailedIsSentAgainNextRun)
{
    cafeComImagem();
    sql(QStringLiteral("update LOJAS set FTP_SENHA = 'senha-errada' where COD_EMPRESA = 1"));

    const ContagemEnvio antes = sincronismo().EnviaProdutos(true, true, false);
    EXPECT_EQ(antes.falhas, 1);
    EXPECT_EQ(log.filter(QStringLiteral(" - 500 - Imagem não enviada!")).size(), 1);
    EXPECT_EQ(log.filter(QStringLiteral("Erro ao enviar imagem: ")).size(), 1);
    EXPECT_TRUE(log.filter(QStringLiteral("senha-errada")).isEmpty());
    EXPECT_EQ(carimbo(), QStringLiteral("01.02.2026 00:00:00"));

    sql(QStringLiteral("update LOJAS set FTP_SENHA = :S where COD_EMPRESA = 1"),
        {{QStringLiteral("S"), qEnvironmentVariable("VEXA_TEST_FTP_PASSWORD")}});
    loja.http.clearRequests();
    const ContagemEnvio depois = sincronismo().EnviaProdutos(true, true, false);
    EXPECT_EQ(depois.enviados, 1);
    EXPECT_EQ(modelos(loja.pedidos("insert_product")), (QList<int>{1}));
    EXPECT_EQ(remoto(QStringLiteral("1_Cafe.PNG")), QByteArray("imagem do café"));
    carimboDoServidor();
}

}  // namespace

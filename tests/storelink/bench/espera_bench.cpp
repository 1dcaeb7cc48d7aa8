// Benchmark of the VEXA-online jobs against a store that holds a table or
// goes silent: how long a run keeps the window busy.
//
//   source scripts/services.sh && build/tests/storelink/storelink_espera_bench
//
// Runs on the test servers as the tests do (VEXA's and the front store's
// fixtures, the online point-of-sale database on the test MariaDB server):
//   - the stock export of 26 products (the fixture's 16 and ten more) with
//     EsperaMySql=1 while another session holds every row of the store's
//     `estoques` (a locking read in an open transaction);
//   - the cash-sales import of 13 pending sales with EsperaMySql=2, the store
//     reached through a relay that goes silent, for the connections it has
//     and those it takes later, once the first sale is at work.
// Each run's seconds are printed with what it listed; nothing is asserted.
#include "../mariadbproprio.h"
#include "../pdvonline.h"

#include <QElapsedTimer>

#include <cstdio>

using namespace storelink;

namespace {

class Espera : public PdvOnlineBase {
protected:
    // One run of the jobs chosen, timed; printed under that name.
    void cronometra(const char* nome, const OpcoesIntegrador& opcoes)
    {
        QElapsedTimer relogio;
        relogio.start();
        const ResultadoIntegrador r = roda(opcoes);
        const double segundos = double(relogio.elapsed()) / 1000.0;
        std::printf("%s: %.1f s, %lld linha(s) na lista, %d venda(s) copiada(s), %s\n", nome, segundos, qlonglong(r.falhas.size()),
                    r.vendasCopiadas, dialogs.shown.contains(QStringLiteral("message: Concluido!")) ? "\"Concluido!\"" : "sem \"Concluido!\"");
        for (const QString& falha : r.falhas)
            std::printf("  | %s\n", qPrintable(QString(falha).replace(QLatin1Char('\n'), QStringLiteral("\n  | "))));
        std::fflush(stdout);
    }
};

TEST_F(Espera, StockExportWhileAnotherSessionHoldsTheStockRows)
{
    inst.setSetting(QStringLiteral("storelink"), QStringLiteral("EsperaMySql"), QStringLiteral("1"));
    for (int codigo = 701; codigo <= 710; ++codigo)
        sql(QStringLiteral("insert into PRODUTO (NUMERO, CODIGO, DESCRICAO, GRUPO, PVENDA, ESTMEDIO) values (:C, :C, :D, 1, 5, 3)"),
            {{QStringLiteral("C"), codigo}, {QStringLiteral("D"), QStringLiteral("PRODUTO %1").arg(codigo)}});
    std::printf("produtos no VEXA: %d\n", valor(QStringLiteral("select count(*) from PRODUTO")).toInt());
    TDMWeb dono;
    dono.conecta(BancoDaLoja(olho.lojas(1).at(0)));
    TDMWeb::Transacao trava(dono);
    dono.executa(QStringLiteral("select * from estoques for update"));
    OpcoesIntegrador exportacao;
    exportacao.exportar = true;
    cronometra("exportação com estoques retido (EsperaMySql=1)", exportacao);
}

TEST_F(Espera, CashSalesImportFromAStoreThatGoesSilent)
{
    inst.setSetting(QStringLiteral("storelink"), QStringLiteral("EsperaMySql"), QStringLiteral("2"));
    QString vendas;
    for (int id = 105; id <= 114; ++id)
        vendas += QStringLiteral("INSERT INTO venda_caixas (id, observacao, data_registro, valor_total, estado, nfcnumero, updated_at) VALUES "
                                 "(%1, NULL, '2026-03-08 10:00:00', 18.90, 'APROVADO', %2, '2026-03-08 10:01:00');"
                                 "INSERT INTO item_venda_caixas (venda_caixa_id, produto_id, quantidade, valor) VALUES (%1, 1, 1, 18.90);")
                      .arg(id)
                      .arg(id + 2000);
    ASSERT_TRUE(online->sql(vendas));
    Retransmissor rele(TestMySqlDatabase::porta());
    ASSERT_GT(rele.porta(), 0);
    inst.setSetting(QStringLiteral("storelink"), QStringLiteral("PortaMySql"), QString::number(rele.porta()));
    sql(QStringLiteral("update LOJAS set HOST = '127.0.0.1' where COD_EMPRESA = 1"));
    std::printf("vendas pendentes: %s\n",
                qPrintable(online->valor(QStringLiteral("select count(*) from venda_caixas where observacao is null or observacao <> 'S'")).toString()));
    aoMostrarLinha = [&](const QString& linha) {
        if (linha == QLatin1String("Venda 101"))
            rele.emudece();
    };
    cronometra("importação de vendas com a loja calada (EsperaMySql=2)", soVendas());
}

}  // namespace

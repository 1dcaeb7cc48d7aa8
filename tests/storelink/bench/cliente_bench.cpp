// Benchmark of a web order's customer look-up on a VEXA with many customers.
//
//   source scripts/services.sh && [VEXA_BENCH_CLIENTES=n] build/tests/storelink/storelink_cliente_bench
//
// VEXA's database from the fixture, reached through the test Firebird
// server, with that many customers more (200,000 by default), each with a
// CPF and an e-mail of its own; the shop is the fixture's, on the test
// MariaDB server. Then it times the import of one order (Import_Pedido: the
// customer found or made, the DAV written, the order marked) for:
//   - an order without document, whose e-mail is customer 1's;
//   - an order whose CPF is written without punctuation, VEXA's with it;
//   - an order without CPF or CNPJ whose e-mail nobody holds (a new
//     customer);
// first on the fixture's CLIENTES (no index on CPF), then with an index on
// CPF as VEXA's own databases may have. Each is printed in milliseconds with
// the DAV's customer; nothing is asserted.
#include "pedidosweb.h"
#include "scripteddialogs.h"
#include "../vexabase.h"

#include <QElapsedTimer>

#include <cstdio>

using namespace storelink;

namespace {

// How many customers VEXA gets: VEXA_BENCH_CLIENTES, 200,000 without it.
int clientesNoBanco()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("VEXA_BENCH_CLIENTES", &ok);
    return ok && n > 0 ? n : 200000;
}

class Cliente : public LojaMySqlBase {
protected:
    void SetUp() override
    {
        LojaMySqlBase::SetUp();
        if (IsSkipped())
            return;
        const QString servidor = bancoPeloServidor();
        ASSERT_FALSE(servidor.isEmpty()) << "sem servidor Firebird de teste (source scripts/services.sh)";
        dm.conecta(servidor);
        sql(QStringLiteral("execute block as declare i integer = 100; begin while (i < %1) do begin "
                           "insert into CLIENTES (CODIGO, NOME, CPF, EMAIL, BLOQUEAR, DESATIVAR) values (:i, 'CLIENTE ' || :i, "
                           "substring(lpad(:i, 11, '0') from 1 for 3) || '.' || substring(lpad(:i, 11, '0') from 4 for 3) || '.' || "
                           "substring(lpad(:i, 11, '0') from 7 for 3) || '-' || substring(lpad(:i, 11, '0') from 10 for 2), "
                           "'cliente' || :i || '@exemplo.com.br', 'NORMAL', 'NAO'); i = i + 1; end end")
                .arg(clientesNoBanco() + 100));
        // every page of CLIENTES read once, so that no case pays for the first read from disk
        std::printf("clientes no VEXA: %d\n", valor(QStringLiteral("select count(*) from CLIENTES where EMAIL <> NOME")).toInt());
    }

    // One order of store 1 imported as a new one, timed; printed under that
    // name with the DAV's customer. `naLoja` sets what the order and its
    // account carry; the order's earlier DAV and the customers earlier runs
    // made go first.
    void cronometra(const char* nome, int pedido, const QString& naLoja)
    {
        const QString historico = HistoricoPedidoWeb(1, QString::number(pedido));
        sql(QStringLiteral("delete from MOVPROD where NUMERO in (select NUMERO from MOV where HISTORICO = :H)"), {{QStringLiteral("H"), historico}});
        sql(QStringLiteral("delete from MOV where HISTORICO = :H"), {{QStringLiteral("H"), historico}});
        sql(QStringLiteral("delete from CLIENTES where CODIGO >= :C"), {{QStringLiteral("C"), clientesNoBanco() + 100}});
        ASSERT_TRUE(loja->sql(naLoja + QStringLiteral("update `order` set order_status_id = 1 where order_id = %1;").arg(pedido)));
        caixas.shown.clear();
        QElapsedTimer relogio;
        relogio.start();
        const ResultadoImportacao r =
            Import_Pedido(dm, web, olho.lojas(1).at(0), QString::number(pedido), StatusPedido::AguardandoPagamento, caixas);
        const qint64 ms = relogio.elapsed();
        const QString cliente =
            r.davs.empty() ? caixas.shown.join(QLatin1Char(' '))
                           : valor(QStringLiteral("select CODC from MOV where NUMERO = :N"), {{QStringLiteral("N"), r.davs.front()}}).toString();
        std::printf("%s: %lld ms (cliente do DAV: %s)\n", nome, qlonglong(ms), qPrintable(cliente));
        std::fflush(stdout);
    }

    void casos(const char* rotulo)
    {
        std::printf("-- %s\n", rotulo);
        cronometra("primeira importação (não conta)", 104, QString());
        const QString semDocumento = QStringLiteral("update `order` set cpf = '', cnpj = '', email = '%1' where order_id = 107;"
                                                    "update customer set cpf = '', cnpj = '', email = '%1' where customer_id = 12;");
        cronometra("pedido achado pelo e-mail", 107, semDocumento.arg(QStringLiteral("ana.conceicao@exemplo.com.br")));
        cronometra("pedido com o CPF escrito de outro jeito", 101,
                   QStringLiteral("update `order` set cpf = '12345678909' where order_id = 101;"
                                  "update customer set cpf = '12345678909' where customer_id = 7;"));
        cronometra("cliente novo sem CPF nem CNPJ", 107, semDocumento.arg(QStringLiteral("novo.cliente@exemplo.com.br")));
    }

    TDMLocal dm;
    TDMWeb web;
    platform::ScriptedDialogs caixas;
};

TEST_F(Cliente, OrdersOnAVexaWithManyCustomers)
{
    casos("CLIENTES sem índice em CPF (o do fixture)");
    sql(QStringLiteral("create index CLIENTES_CPF_BENCH on CLIENTES (CPF)"));
    casos("CLIENTES com índice em CPF");
}

}  // namespace

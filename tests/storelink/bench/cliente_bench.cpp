// Benchmark of a web order's customer look-up on a VEXA with many customers.
//
//   source scripts/services.sh && [VEXA_BENCH_CLIENTES=n] build/tests/storelink/storelink_cliente_bench
//
// VEXA's database from the fixture, reached through the test Firebird
// server, with that many customers more (200,000 by default), each with a
// CPF and an e-mail of its own; the shop is the fixture's, on the test
// MariaDB server. It times a bare scan of CLIENTES (a count that reads every
// row), then the import of one order (Import_Pedido: the customer found or
// made, the DAV written, the order marked) for:
//   - an order without document, whose e-mail is customer 1's;
//   - an order with Ana's CPF, customer 1's, written in several ways on
//     either side;
//   - an order without CPF or CNPJ whose e-mail nobody holds (a new
//     customer), and one with a CPF nobody holds;
// on the fixture's CLIENTES (no index on CPF or EMAIL), then with an index
// on CPF, on EMAIL, and on both, as VEXA's own databases may have. Each case
// is the median of three imports, printed in milliseconds and in bare scans,
// with the DAV's customer; nothing is asserted.
#include "pedidosweb.h"
#include "scripteddialogs.h"
#include "../vexabase.h"

#include <QElapsedTimer>

#include <algorithm>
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

constexpr int kVezes = 3;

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

    // A bare scan of CLIENTES, in milliseconds (the median of three).
    qint64 varredura()
    {
        std::vector<qint64> tempos;
        for (int i = 0; i < kVezes; ++i) {
            QElapsedTimer relogio;
            relogio.start();
            valor(QStringLiteral("select count(*) from CLIENTES where EMAIL <> NOME"));
            tempos.push_back(relogio.elapsed());
        }
        std::sort(tempos.begin(), tempos.end());
        return tempos[kVezes / 2];
    }

    // One order of store 1 imported as a new one, timed; the order's earlier
    // DAV and the customers earlier runs made go first. The DAV's customer.
    QString importa(int pedido, const QString& naLoja, qint64& ms)
    {
        const QString historico = HistoricoPedidoWeb(1, QString::number(pedido));
        sql(QStringLiteral("delete from MOVPROD where NUMERO in (select NUMERO from MOV where HISTORICO = :H)"), {{QStringLiteral("H"), historico}});
        sql(QStringLiteral("delete from MOV where HISTORICO = :H"), {{QStringLiteral("H"), historico}});
        sql(QStringLiteral("delete from CLIENTES where CODIGO >= :C"), {{QStringLiteral("C"), clientesNoBanco() + 100}});
        if (!loja->sql(naLoja + QStringLiteral("update `order` set order_status_id = 1 where order_id = %1;").arg(pedido)))
            return QStringLiteral("(a loja não aceitou o preparo)");
        caixas.shown.clear();
        QElapsedTimer relogio;
        relogio.start();
        const ResultadoImportacao r =
            Import_Pedido(dm, web, olho.lojas(1).at(0), QString::number(pedido), StatusPedido::AguardandoPagamento, caixas);
        ms = relogio.elapsed();
        return r.davs.empty() ? caixas.shown.join(QLatin1Char(' '))
                              : valor(QStringLiteral("select CODC from MOV where NUMERO = :N"), {{QStringLiteral("N"), r.davs.front()}}).toString();
    }

    // The case printed under its name: the median of three imports, in
    // milliseconds and in bare scans. `noVexa` runs on VEXA first and
    // `desfaz` after.
    void cronometra(const char* nome, int pedido, const QString& naLoja, const QString& noVexa = {}, const QString& desfaz = {})
    {
        if (!noVexa.isEmpty())
            sql(noVexa);
        std::vector<qint64> tempos;
        QString cliente;
        for (int i = 0; i < kVezes; ++i) {
            qint64 ms = 0;
            cliente = importa(pedido, naLoja, ms);
            tempos.push_back(ms);
        }
        if (!desfaz.isEmpty())
            sql(desfaz);
        std::sort(tempos.begin(), tempos.end());
        const qint64 mediana = tempos[kVezes / 2];
        std::printf("%-52s %6lld ms  %5.1f varreduras  (cliente do DAV: %s)\n", nome, qlonglong(mediana), double(mediana) / double(std::max<qint64>(varredura_, 1)),
                    qPrintable(cliente));
        std::fflush(stdout);
    }

    void casos(const char* rotulo)
    {
        varredura_ = varredura();
        std::printf("-- %s\nvarredura simples de CLIENTES: %lld ms\n", rotulo, qlonglong(varredura_));
        qint64 ms = 0;
        importa(104, QString(), ms);  // the first import pays for what every later one finds ready
        const QString semDocumento = QStringLiteral("update `order` set cpf = '', cnpj = '', email = '%1' where order_id = 107;"
                                                    "update customer set cpf = '', cnpj = '', email = '%1' where customer_id = 12;");
        const QString cpfDaAna = QStringLiteral("update `order` set cpf = '%1' where order_id = 101;"
                                                "update customer set cpf = '%1' where customer_id = 7;");
        const QString cpfNoVexa = QStringLiteral("update CLIENTES set CPF = '%1' where CODIGO = 1");
        const QString cpfOriginal = cpfNoVexa.arg(QStringLiteral("123.456.789-09"));
        cronometra("pedido achado pelo e-mail", 107, semDocumento.arg(QStringLiteral("ana.conceicao@exemplo.com.br")));
        cronometra("pedido achado pelo e-mail em outras letras", 107, semDocumento.arg(QStringLiteral("Ana.Conceicao@Exemplo.com.br")));
        cronometra("CPF como o VEXA (123.456.789-09)", 101, cpfDaAna.arg(QStringLiteral("123.456.789-09")));
        cronometra("CPF sem pontuação no pedido (12345678909)", 101, cpfDaAna.arg(QStringLiteral("12345678909")));
        cronometra("CPF do VEXA sem pontos (123456789-09)", 101, cpfDaAna.arg(QStringLiteral("123.456.789-09")),
                   cpfNoVexa.arg(QStringLiteral("123456789-09")), cpfOriginal);
        cronometra("CPF do VEXA com brancos (123 456 789 09)", 101, cpfDaAna.arg(QStringLiteral("123.456.789-09")),
                   cpfNoVexa.arg(QStringLiteral("123 456 789 09")), cpfOriginal);
        cronometra("cliente novo sem CPF nem CNPJ", 107, semDocumento.arg(QStringLiteral("novo.cliente@exemplo.com.br")));
        cronometra("cliente novo com CPF", 101, cpfDaAna.arg(QStringLiteral("529.982.247-25")));
        loja->sql(cpfDaAna.arg(QStringLiteral("123.456.789-09")));
    }

    TDMLocal dm;
    TDMWeb web;
    platform::ScriptedDialogs caixas;
    qint64 varredura_ = 0;
};

TEST_F(Cliente, OrdersOnAVexaWithManyCustomers)
{
    casos("CLIENTES sem índice em CPF nem em EMAIL (o do fixture)");
    sql(QStringLiteral("create index CLIENTES_CPF_BENCH on CLIENTES (CPF)"));
    casos("CLIENTES com índice em CPF");
    sql(QStringLiteral("create index CLIENTES_EMAIL_BENCH on CLIENTES (EMAIL)"));
    casos("CLIENTES com índices em CPF e em EMAIL");
    sql(QStringLiteral("drop index CLIENTES_CPF_BENCH"));
    casos("CLIENTES com índice em EMAIL");
}

}  // namespace

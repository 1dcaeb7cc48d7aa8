// Benchmark of "Procurar Parcelas" on a large book of receivables.
//
//   [VEXA_BENCH_DAVS=n] build/tests/catalogfix/catalogfix_parcelas_bench
//
// The worn catalogue of the tests with, besides its own rows, 1,000 closed
// DAVs (VEXA_BENCH_DAVS) of two installments each since 2025, of 300
// customers; half of them booked (the first installment as a receivable,
// the second as a paid note, under the DAV's number); then CONTREC filled up
// to 67,669 rows, NOTAS_PG to 33,336 and AUDITO to 10,001 with invoices of
// other numbers, and one payment line per DAV. It times, without and then
// with indexes on NNOTA, NDAV, CODCLI, PARCELAS.NDAV and FORPGTO.DAV:
//   - the look-ups an older trace made of each DAV alone (its receivables,
//     paid notes and audit entry by number, its installments);
//   - "Procurar Parcelas" report only;
//   - "Procurar Parcelas" with "Alimentar" (what it inserted removed after).
// Each is printed in seconds and per DAV; nothing is asserted.
#include "../catalogfixtest.h"

#include "contasreceber.h"
#include "reportoutput.h"

#include <QElapsedTimer>

#include <cstdio>

using namespace catalogfix;
using namespace platform;

namespace {

int davsNoBanco()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("VEXA_BENCH_DAVS", &ok);
    return ok && n > 0 ? n : 1000;
}

constexpr int kReceber = 67669;
constexpr int kPagas = 33336;
constexpr int kAuditoria = 10001;
constexpr int kPrimeiraDav = 500001;

class Parcelas : public CatalogfixTest {
protected:
    void SetUp() override
    {
        CatalogfixTest::SetUp();
        const int davs = davsNoBanco();
        script(bloco(QStringLiteral(
                   "execute block as declare i integer = 0; declare d integer; declare c integer; declare v1 date; declare v2 date; "
                   "begin while (i < %1) do begin d = %2 + i; c = 2000 + mod(i, 300); "
                   "v1 = dateadd(mod(i, 200) day to date '2025-03-10'); v2 = dateadd(30 day to v1); "
                   "insert into MOV (NUMERO, STATUS, CODC, NOMECLI, CODFUNC, CONDPGTP, DATAMOV) "
                   "values (:d, 'FECHADO', :c, 'CLIENTE ' || :c, 1, 'A PRAZO', '2025-02-01'); "
                   "insert into PARCELAS (NREG, NDAV, DATA, VALOR) values (:d * 2, :d, :v1, 100 + mod(:i, 50)); "
                   "insert into PARCELAS (NREG, NDAV, DATA, VALOR) values (:d * 2 + 1, :d, :v2, 100 + mod(:i, 50)); "
                   "insert into FORPGTO (NREG, DAV, DESCRICAO_CONTROLE, VALOR) values (:d, :d, 'A PRAZO', 200 + 2 * mod(:i, 50)); "
                   "if (mod(i, 2) = 0) then begin "
                   "insert into CONTREC (CONTLANC, CODCLI, NOME, NNOTA, NTITULO, DATALANC, DATAVENC, VALOR) "
                   "values (:d, :c, 'CLIENTE ' || :c, :d, :d || '-1/2', '2025-02-01', :v1, 100 + mod(:i, 50)); "
                   "insert into NOTAS_PG (CONTLANC, CODCLI, NOME, NNOTA, NTITULO, DATALANC, DATAVENC, VALOR) "
                   "values (:d, :c, 'CLIENTE ' || :c, :d, :d || '-2/2', '2025-02-01', :v2, 100 + mod(:i, 50)); end "
                   "i = i + 1; end end")
                   .arg(davs)
                   .arg(kPrimeiraDav)));
        enche(QStringLiteral("CONTREC"), kReceber,
              "insert into CONTREC (CONTLANC, CODCLI, NOME, NNOTA, NTITULO, DATALANC, DATAVENC, VALOR) values (:k, 1000 + mod(:k, 3000), "
              "'CLIENTE', 1000000 + :k, 'NF', '2024-01-01', dateadd(mod(:k, 700) day to date '2024-01-01'), 10 + mod(:k, 300))");
        enche(QStringLiteral("NOTAS_PG"), kPagas,
              "insert into NOTAS_PG (CONTLANC, CODCLI, NOME, NNOTA, NTITULO, DATALANC, DATAVENC, VALOR) values (:k, 1000 + mod(:k, 3000), "
              "'CLIENTE', 1000000 + :k, 'NF', '2024-01-01', dateadd(mod(:k, 700) day to date '2024-01-01'), 10 + mod(:k, 300))");
        enche(QStringLiteral("AUDITO"), kAuditoria,
              "insert into AUDITO (NREQ, NNOTA, ORIGEM, NOMECLI, DATA, HORA, VALOR, NTITULO) values (:k, 1000000 + :k, "
              "'CONTAS A RECEBER', 'CLIENTE', '2024-01-01', '10:00:00', 10, 'NF')",
              "NREQ");
        std::printf("CONTREC %s, NOTAS_PG %s, AUDITO %s, DAVs fechadas %s (metade lançada)\n", qPrintable(valor("select count(*) from CONTREC")),
                    qPrintable(valor("select count(*) from NOTAS_PG")), qPrintable(valor("select count(*) from AUDITO")),
                    qPrintable(valor(QStringLiteral("select count(*) from MOV where NUMERO >= %1").arg(kPrimeiraDav))));
        std::fflush(stdout);
    }

    // A statement whose body holds ';', as a script runs it.
    static QString bloco(const QString& sql) { return QStringLiteral("SET TERM ^ ;\n") + sql + QStringLiteral(" ^\nSET TERM ; ^\n"); }

    // Rows of `insere` (keyed by :k above the table's highest key) until the
    // table holds `total`.
    void enche(const QString& tabela, int total, const char* insere, const char* chave = "CONTLANC")
    {
        const int tem = valor(QStringLiteral("select count(*) from %1").arg(tabela)).toInt();
        const int de = valor(QStringLiteral("select coalesce(max(%1), 0) from %2").arg(QLatin1String(chave), tabela)).toInt() + 1;
        script(bloco(QStringLiteral("execute block as declare k integer = %1; begin while (k < %2) do begin %3; k = k + 1; end end")
                         .arg(de)
                         .arg(de + total - tem)
                         .arg(QLatin1String(insere))));
    }

    void mostra(const char* nome, qint64 ms, const QString& mais = {})
    {
        std::printf("  %-38s %8.1f s  %7.1f ms por DAV %s\n", nome, double(ms) / 1000, double(ms) / davsNoBanco(), qPrintable(mais));
        std::fflush(stdout);
    }

    // Each DAV of the trace's list, looked up as an older trace did: its
    // receivables, paid notes and audit entry by number, its installments.
    qint64 consultasAntigas()
    {
        QElapsedTimer relogio;
        relogio.start();
        const QStringList davs = coluna(QStringLiteral(
            "select distinct p.ndav from PARCELAS p join MOV m on m.numero = p.ndav where p.data >= '2025-01-01' "
            "and m.status = 'FECHADO' and (m.cancela is null or m.cancela <> 'CANCELADO')"));
        for (const QString& dav : davs) {
            const firebird::Params n{{QStringLiteral("N"), dav.toInt()}};
            firebird::Transaction t = dm.start(TDM::Trans::Busca);
            for (const char* sql : {"select CONTLANC, nome, datalanc, datavenc, valor, ntitulo from CONTREC where nnota = :N order by CONTLANC",
                                    "select CONTLANC, nome, datalanc, datavenc, valor, ntitulo from NOTAS_PG where nnota = :N order by CONTLANC",
                                    "select first 1 nomecli, data, hora, valor, ntitulo from AUDITO where nnota = :N",
                                    "select nreg, data, valor from PARCELAS where ndav = :N order by data, nreg"}) {
                firebird::Statement s = t.exec(QString::fromLatin1(sql), n);
                while (s.next()) {
                }
            }
            t.commit();
        }
        return relogio.elapsed();
    }

    std::optional<Rastreio> procura(bool alimentar, qint64& ms)
    {
        report::RecordingOutput saida;
        dialogs.confirmAnswers = {true};
        QElapsedTimer relogio;
        relogio.start();
        std::optional<Rastreio> r = procurarParcelas(dm, dialogs, status, {QDate(2025, 1, 1), alimentar, false}, saida,
                                                     jobDeuPorConta(report::Destination::Pdf, installation.root() + "/bench.pdf"));
        ms = relogio.elapsed();
        return r;
    }

    void rodada(const char* rotulo)
    {
        std::printf("-- %s\n", rotulo);
        mostra("consultas antigas sozinhas", consultasAntigas());
        qint64 ms = 0;
        std::optional<Rastreio> r = procura(false, ms);
        mostra("Procurar Parcelas, só relatório", ms,
               r ? QStringLiteral("(%1 encontradas, %2 não)").arg(r->encontrados).arg(r->naoEncontrados) : QStringLiteral("(falhou)"));
        const QString antes = valor("select max(CONTLANC) from CONTREC");
        r = procura(true, ms);
        mostra("Procurar Parcelas, com Alimentar", ms, r ? QStringLiteral("(%1 lançadas)").arg(r->inseridos.size()) : QStringLiteral("(falhou)"));
        script(QStringLiteral("delete from CONTREC where CONTLANC > %1").arg(antes));
    }
};

TEST_F(Parcelas, ProcurarParcelasOnALargeBook)
{
    rodada("sem índices");
    script(QStringLiteral("create index BENCH_CONTREC_NNOTA on CONTREC (NNOTA); create index BENCH_CONTREC_NDAV on CONTREC (NDAV);"
                          "create index BENCH_CONTREC_CODCLI on CONTREC (CODCLI); create index BENCH_NOTAS_PG_NNOTA on NOTAS_PG (NNOTA);"
                          "create index BENCH_NOTAS_PG_CODCLI on NOTAS_PG (CODCLI); create index BENCH_AUDITO_NNOTA on AUDITO (NNOTA);"
                          "create index BENCH_PARCELAS_NDAV on PARCELAS (NDAV); create index BENCH_FORPGTO_DAV on FORPGTO (DAV);"));
    rodada("com índices em NNOTA, NDAV, CODCLI, PARCELAS.NDAV, FORPGTO.DAV");
}

}  // namespace

// Benchmark of one web order's import into a DAV on a large VEXA.
//
//   build/tests/storelink/storelink_importacao_bench [DAVs]
//
// Builds VEXA's database from the fixture in a temporary folder (embedded),
// fills MOV with that many DAVs (300,000 by default): every third one a web
// order of store 1 written by a build before storelink's claims (known by its
// HISTORICO only), the others VEXA's own. Then it times ImportaDav, the
// import's writing to VEXA (claim, DAV number, header, two items, commit;
// the store's MySQL plays no part), for:
//   - the first import, which meets no table of claims yet;
//   - five more new orders, one at a time;
//   - an order that an earlier build imported already (its DAV found).
// Each is printed in milliseconds; nothing is asserted.
#include "davvexa.h"
#include "firebird.h"
#include "pedidosweb.h"
#include "TDMLocal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace platform;
using namespace storelink;

namespace {

[[noreturn]] void falha(const QString& texto)
{
    std::fprintf(stderr, "%s\n", qPrintable(texto));
    std::exit(1);
}

// n DAVs after the fixture's, every third of them a web order of store 1
// (its id the DAV's number) that an earlier build imported.
void preencheMov(const QString& banco, int n)
{
    firebird::Attachment db;
    db.open(banco);
    firebird::Transaction t(db, firebird::kShortWrite);
    firebird::Statement insere(t, QStringLiteral("insert into MOV (NUMERO, TIPO, STATUS, CODC, NOMECLI, DATAMOV, VALORVENDA, HISTORICO) "
                                                 "values (:NUMERO, 'DAV', 'FECHADO', 1, 'ANA BEATRIZ CONCEICAO', current_date, 10, :HISTORICO)"));
    for (int i = 0; i < n; ++i) {
        const int numero = 10000 + i;
        insere.execute({{QStringLiteral("NUMERO"), numero},
                        {QStringLiteral("HISTORICO"), i % 3 == 0 ? HistoricoPedidoWeb(1, QString::number(numero)) : QStringLiteral("VENDA BALCAO")}});
    }
    t.exec(QStringLiteral("update TAB_AUXILIAR set SEQUENCIA = :S where TITULO = 'NUM_DAV'"), {{QStringLiteral("S"), 10000 + n}});
    t.commit();
}

// One web order of store 1 written as a DAV of customer 1 with two items;
// its time in milliseconds and its DAV.
std::pair<qint64, DavImportado> importa(TDMLocal& dm, const QString& pedido)
{
    const OrigemDav origem{QStringLiteral("PEDIDO WEB"), 1, pedido, HistoricoPedidoWeb(1, pedido)};
    QElapsedTimer relogio;
    relogio.start();
    const DavImportado dav = ImportaDav(
        dm, origem,
        [&]() -> std::optional<DavNovo> {
            DavNovo novo{0, ClienteDav{1, QStringLiteral("ANA BEATRIZ CONCEIÇÃO")},
                         {{QStringLiteral("HISTORICO"), origem.historico}, {QStringLiteral("STATUS"), QStringLiteral("ABERTO")},
                          {QStringLiteral("VALORVENDA"), QStringLiteral("28.9000")}},
                         {}};
            novo.itens.push_back({{QStringLiteral("CODP"), 1}, {QStringLiteral("QTDEMOV"), 1}, {QStringLiteral("VALORUNIT"), QStringLiteral("18.9000")},
                                  {QStringLiteral("VALORTOTAL"), QStringLiteral("18.9000")}, {QStringLiteral("DESCRICAO"), QStringLiteral("ARROZ")}});
            novo.itens.push_back({{QStringLiteral("CODP"), 2}, {QStringLiteral("QTDEMOV"), 1}, {QStringLiteral("VALORUNIT"), QStringLiteral("10.0000")},
                                  {QStringLiteral("VALORTOTAL"), QStringLiteral("10.0000")}, {QStringLiteral("DESCRICAO"), QStringLiteral("FEIJAO")}});
            return novo;
        },
        {QStringLiteral("cabeçalho: "), QStringLiteral("item: "), QStringLiteral("commit: ")});
    return {relogio.elapsed(), dav};
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int davs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300000;
    QTemporaryDir pasta;
    const QString banco = QDir(pasta.path()).filePath(QStringLiteral("VEXA.FDB"));
    try {
        firebird::buildDatabase(banco, QStringLiteral(VEXA_FIXTURES_DIR "/vexa"));
        QElapsedTimer relogio;
        relogio.start();
        preencheMov(banco, davs);
        std::printf("MOV filled with %d DAVs (%d of them web orders of an earlier build) in %lld ms\n", davs, (davs + 2) / 3,
                    static_cast<long long>(relogio.elapsed()));

        TDMLocal dm;
        dm.conecta(banco);
        const auto mostra = [](const char* oque, const std::pair<qint64, DavImportado>& r) {
            std::printf("%-55s %6lld ms  (DAV %d%s)\n", oque, static_cast<long long>(r.first), r.second.numero,
                        r.second.jaExistia ? ", found" : ", written");
        };
        mostra("first import (no table of claims yet)", importa(dm, QStringLiteral("900001")));
        qint64 soma = 0;
        for (int i = 2; i <= 6; ++i) {
            const auto r = importa(dm, QString::number(900000 + i));
            mostra(qPrintable(QStringLiteral("import of a new order %1").arg(i - 1)), r);
            soma += r.first;
        }
        std::printf("%-55s %6.1f ms\n", "mean of the five imports of new orders", soma / 5.0);
        mostra("import of an order an earlier build imported", importa(dm, QStringLiteral("10000")));
    } catch (const std::exception& e) {
        falha(QString::fromUtf8(e.what()));
    }
    return 0;
}

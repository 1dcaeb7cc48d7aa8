// Benchmark of the catalogue repairs on a shop's catalogue: how long the
// searches and bulk repairs take against the time of a bare scan of the
// tables they read.
//
//   source scripts/services.sh && build/tests/catalogfix/catalogfix_catalogo_bench
//
// Runs on the test Firebird server as the tests do (the "catalogo" fixture)
// with, added to it, 20,000 products that each have two NF-e entry items
// (2,000 entries, three a day) and a zero-quantity stock movement, and 5,000
// extra barcodes of which one in ten names no product. PRODUTO gets back
// VEXA's key on CODIGO (the fixture's worn copy lost it; a shop's catalogue
// has it) once the fixture's repeated code is gone. No index is added on
// LANCNF2.CODP, as in VEXA's schema. The former statements are timed on
// 2,000 products and 300 extra barcodes: at full size they run for minutes.
// Taxation and the stock movement correction run over the 20,000 products
// with catalogfix's status window painted off screen. Each time is printed
// with the rows it gave; nothing is asserted.
#include "../catalogfixtest.h"
#include "../custoanterior.h"

#include "codigobarras.h"
#include "estoque.h"
#include "tributacao.h"
#include "TfrmStatus.h"

#include <QElapsedTimer>

#include <cstdio>
#include <functional>

using namespace catalogfix;
using namespace platform;

namespace {

// The orphan delete as it was before its rewrite: an IN over a left join.
const char* const kOrfaosAnterior =
    "delete from barra b where b.codpro in (select b.codpro from barra b left join produto p on p.codigo = b.codpro where p.codigo is null) ";

double segundos(const std::function<void()>& trabalho)
{
    QElapsedTimer relogio;
    relogio.start();
    trabalho();
    return double(relogio.nsecsElapsed()) / 1e9;
}

// catalogfix's status window, painted off screen, counting its texts.
class Janela : public Progress {
public:
    int textos = 0;
    void status(const QString& text) override
    {
        ++textos;
        janela_.status(text);
    }

private:
    shared::StatusWindow janela_{shared::StatusStyle::catalogfix(), nullptr};
};

}  // namespace

class Catalogo : public CatalogfixTest {
protected:
    // Products 100000.., each with two entry items and a zero-quantity stock
    // movement of its first entry; extra barcodes of every fourth product,
    // one in ten naming no product.
    void povoa(int produtos, int barras)
    {
        script(QStringLiteral("DELETE FROM PRODUTO p WHERE EXISTS (SELECT 1 FROM PRODUTO q WHERE q.CODIGO = p.CODIGO "
                              "AND q.RDB$DB_KEY < p.RDB$DB_KEY);\n"
                              "ALTER TABLE PRODUTO ADD CONSTRAINT PK_PRODUTO PRIMARY KEY (CODIGO);\n"));
        script(QStringLiteral(
                   "SET TERM ^ ;\n"
                   "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN\n"
                   "  WHILE (i < %1) DO BEGIN\n"
                   "    INSERT INTO PRODUTO (CODIGO, DESCRICAO, ESTMEDIO, EST1, PCUSTO, CUSTOCONTAB, PVENDA, DESATIVA, SITTRIBUTARIA)\n"
                   "      VALUES (100000 + :i, 'PRODUTO ' || :i, 5, 5, 10, 10, 20, 'NAO', 'ICMS');\n"
                   "    i = i + 1;\n"
                   "  END\n"
                   "  i = 0;\n"
                   "  WHILE (i < 2000) DO BEGIN\n"
                   "    INSERT INTO LANCNF1 (NLANC, NDOC, DATAFECHAMENTO, PROPRIO_TERCEIRO)\n"
                   "      VALUES (10000 + :i, :i, DATEADD(:i / 3 DAY TO DATE '2024-01-01'), 'T');\n"
                   "    i = i + 1;\n"
                   "  END\n"
                   "  i = 0;\n"
                   "  WHILE (i < %1) DO BEGIN\n"
                   "    INSERT INTO LANCNF2 (NLANC, CODP, QTDE, VALOR, VALORTOTAL) VALUES (10000 + MOD(:i, 2000), 100000 + :i, 2, 8, 16);\n"
                   "    INSERT INTO LANCNF2 (NLANC, CODP, QTDE, VALOR, VALORTOTAL) VALUES (10000 + MOD(:i * 7 + 1, 2000), 100000 + :i, 4, 9, 36);\n"
                   "    INSERT INTO ES (CONTREG, CODES, DATAES, QTDEES, NCOMPRA, ESTATUAL_MEDIO)\n"
                   "      VALUES (100000 + :i, 100000 + :i, DATE '2024-01-01', 0, 10000 + MOD(:i, 2000), 'A');\n"
                   "    i = i + 1;\n"
                   "  END\n"
                   "  i = 0;\n"
                   "  WHILE (i < %2) DO BEGIN\n"
                   "    INSERT INTO BARRA (NREG, GRUPO, CODPRO, CODBARRA)\n"
                   "      VALUES (100000 + :i, 1, IIF(MOD(:i, 10) = 0, 900000 + :i, 100000 + MOD(:i * 4, %1)), LPAD(:i, 13, '0'));\n"
                   "    i = i + 1;\n"
                   "  END\n"
                   "END^\n"
                   "SET TERM ; ^\n")
                   .arg(produtos)
                   .arg(barras));
    }

    // The time of a bare scan of each table, as the base of the goal.
    double varredura(const QStringList& tabelas)
    {
        double total = 0;
        for (const QString& tabela : tabelas) {
            QString linhas;
            const double s = segundos([&] { linhas = valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabela); });
            std::printf("  varredura de %-8s %7s linhas: %.3f s\n", qPrintable(tabela), qPrintable(linhas), s);
            total += s;
        }
        return total;
    }

    // Runs and times the work, then prints the time with what the work
    // says it gave.
    void linha(const char* nome, double base, const std::function<QString()>& trabalho)
    {
        QString resultado;
        const double s = segundos([&] { resultado = trabalho(); });
        if (base > 0)
            std::printf("  %-52s %8.3f s  (%.1fx as varreduras)  %s\n", nome, s, s / base, qPrintable(resultado));
        else
            std::printf("  %-52s %8.3f s  %s\n", nome, s, qPrintable(resultado));
        std::fflush(stdout);
    }

    static QString linhas(const Resultado& r) { return QStringLiteral("%1 linhas").arg(r.linhas.size()); }

    // The searches and the orphan delete, the former statements with them
    // when `anteriores`.
    void buscas(bool anteriores)
    {
        const double baseCusto = varredura({"PRODUTO", "LANCNF2", "LANCNF1"});
        const double baseBarra = varredura({"BARRA", "PRODUTO"});
        linha("\"PCusto > PCusto [NF]\"", baseCusto, [&] { return linhas(buscaPreco(dm, BuscaPreco::CustoMaiorNF)); });
        if (anteriores)
            linha("\"PCusto > PCusto [NF]\" (anterior)", baseCusto, [&] { return linhas(dm.busca(QString::fromUtf8(kCustoMaiorNFAnterior))); });
        linha("\"PCusto > Pvenda [Produto]\"", baseCusto, [&] { return linhas(buscaPreco(dm, BuscaPreco::CustoMaiorVenda)); });
        linha("\"Sem PCusto\"", baseCusto, [&] { return linhas(buscaPreco(dm, BuscaPreco::SemCusto)); });
        linha("\"Sem PVenda\"", baseCusto, [&] { return linhas(buscaPreco(dm, BuscaPreco::SemVenda)); });
        const int antes = valor("SELECT COUNT(*) FROM BARRA").toInt();
        if (anteriores) {
            // The former delete, rolled back: the new one then deletes from the same rows.
            linha("\"Excluir código de barras sem produtos\" (anterior)", baseBarra, [&] {
                firebird::Transaction t = dm.start(TDM::Trans::IBTransVEXA);
                const qint64 apagadas = t.exec(QString::fromUtf8(kOrfaosAnterior)).rowsAffected();
                t.rollback();
                return QStringLiteral("%1 linhas apagadas").arg(apagadas);
            });
        }
        dialogs.confirmAnswers = {true};
        linha("\"Excluir código de barras sem produtos\"", baseBarra, [&] {
            excluirSemProduto(dm, dialogs);
            return QStringLiteral("%1 linhas apagadas").arg(antes - valor("SELECT COUNT(*) FROM BARRA").toInt());
        });
    }
};

TEST_F(Catalogo, SearchesAndOrphanDeleteOnAShopCatalogue)
{
    povoa(20000, 5000);
    std::printf("20.000 produtos, 40.000 itens de entrada, 5.000 códigos de barras adicionais:\n");
    buscas(false);
}

TEST_F(Catalogo, FormerStatementsOnASmallerCatalogue)
{
    povoa(2000, 300);
    std::printf("2.000 produtos, 4.000 itens de entrada, 300 códigos de barras adicionais (com as instruções anteriores):\n");
    buscas(true);
}

TEST_F(Catalogo, TaxationAndMovementUpdateOverEveryProduct)
{
    povoa(20000, 0);
    Tributacao t;
    t.tributacao = QStringLiteral("SUBTRIBUTARIA");
    t.cfopDentro = QStringLiteral("5405");
    t.cfopFora = QStringLiteral("6403");
    t.cst = QStringLiteral("060");
    t.csosn = QStringLiteral("500");
    t.seqAliq = QStringLiteral("01");
    std::printf("20.000 produtos, 20.000 lançamentos zerados (janela de andamento do catalogfix, fora da tela):\n");
    Janela janela;
    dialogs.confirmAnswers = {true};
    linha("\"Executar\" (Tributação)", 0, [&] {
        executarTributacao(dm, dialogs, janela, t, buscaTributacao(dm, BuscaTributacao::SemTributacao, "ICMS").linhas);
        return QStringLiteral("%1 produtos gravados, %2 textos de andamento")
            .arg(valor("SELECT COUNT(*) FROM PRODUTO WHERE CST = '060'"))
            .arg(janela.textos);
    });
    janela.textos = 0;
    dialogs.confirmAnswers = {true};
    linha("\"Atualizar Conta Correte c/ Lançamento\"", 0, [&] {
        atualizarContaCorrente(dm, dialogs, janela);
        return QStringLiteral("%1 lançamentos ainda zerados, %2 textos de andamento")
            .arg(valor("SELECT COUNT(*) FROM ES WHERE QTDEES = 0 AND CONTREG >= 100000"))
            .arg(janela.textos);
    });
}

#include "tabauxiliar.h"
#include "testenv.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace platform;

using firebird::Attachment;
using firebird::Transaction;

namespace {

// A counter that is missing is created behind the lock of TAB_AUXILIAR's
// first row, where creators take turns, under the NREG after the highest.
// Another program that holds through the whole wait either that first row,
// or a row it is inserting under that same NREG without taking turns (a
// key Firebird refuses with a key violation once the wait ends, as it does
// for a key committed): the draw, run as the programs run it, gives up with
// "Registro em uso" within twice its lock time-out and is not run again. Once
// the row is let go, the counter is created.
TEST(TabAuxiliar, CreatingACounterBehindAHeldRowGivesUpWithinTheLockTimeOut)
{
    if (testFirebirdServer().isEmpty())
        GTEST_SKIP() << "VEXA_TEST_FB_SERVER not set: the test command starts the server";
    const struct {
        const char* nome;
        const char* segura;  // what the other program runs and holds
    } casos[] = {
        {"the first row", "update TAB_AUXILIAR set STATUS = STATUS where NREG = (select min(NREG) from TAB_AUXILIAR)"},
        {"a row of the next NREG", "insert into TAB_AUXILIAR (NREG, TITULO, SEQUENCIA) select max(NREG) + 1, 'NUM_OUTRO', 1 from TAB_AUXILIAR"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TestInstallation inst;
        const QString banco = testFirebirdServer() + ":" + inst.makeDatabase("vexa", inst.dir() + "/VEXA.FDB");
        const QString titulo = QStringLiteral("NUM_NOVO");
        const firebird::TransactionOptions opcoes = firebird::kShortWrite;

        Attachment outroPrograma;
        outroPrograma.open(banco);
        Transaction segura(outroPrograma, firebird::kShortWrite);
        segura.exec(QString::fromLatin1(caso.segura));

        Attachment db;
        db.open(banco);
        int sorteios = 0;
        const auto sorteia = [&] {
            return firebird::runShort(db, opcoes, 5, [&](Transaction& t) {
                ++sorteios;
                return shared::incrementaOuCria(t, titulo);
            });
        };
        QElapsedTimer relogio;
        relogio.start();
        try {
            sorteia();
            ADD_FAILURE() << "the counter was created behind the held row";
        } catch (const firebird::Error& e) {
            EXPECT_TRUE(e.isLockTimeout()) << e.what();
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8("Registro em uso por outro usuário (tabela TAB_AUXILIAR)")))
                << e.message().toStdString();
        }
        EXPECT_EQ(sorteios, 1);
        EXPECT_LT(relogio.elapsed(), 2 * 1000 * opcoes.lockTimeout);

        segura.rollback();
        sorteios = 0;
        EXPECT_TRUE(sorteia());
        EXPECT_EQ(sorteios, 1);
        Transaction leitura(db, firebird::kReadOnly);
        EXPECT_EQ(shared::sequencia(leitura, titulo), 1);
    }
}

}  // namespace

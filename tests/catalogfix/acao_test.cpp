#include "catalogfixtest.h"

#include "acao.h"

using namespace catalogfix;

// A loop over many rows shows its first row at once (or the text shown
// before it), then a row only once the last text has been up long enough.
TEST(AndamentoTest, ShowsTheFirstRowThenOnlyAfterTheInterval)
{
    struct Caso {
        const char* nome;
        qint64 intervaloMs;
        bool mostraAntes;
        QStringList esperados;
    } casos[] = {
        {"long interval", 3600 * 1000, false, {"1"}},
        {"long interval, a first line", 3600 * 1000, true, {"inicio"}},
        {"no interval", 0, true, {"inicio", "1", "2", "3"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        RecordingProgress status;
        Andamento andamento(status, c.intervaloMs);
        if (c.mostraAntes)
            andamento.mostra("inicio");
        for (const char* texto : {"1", "2", "3"})
            andamento.passo(texto);
        EXPECT_EQ(status.texts, c.esperados);
    }
}

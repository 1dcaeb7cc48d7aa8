// storelink copies the online point-of-sale system's cash sales into the
// front store; fiscalbay's next SINTEGRA file counts them as the front
// store's NFC-e sales.
#include "TDtm04.h"
#include "fiscalbaytest.h"
#include "pdvonline.h"
#include "sintegralayout.h"
#include "sintegrarecords.h"

using namespace fiscalbay;

namespace {

class VendasOnlineSintegraTest : public PdvOnlineBase {
protected:
    void SetUp() override
    {
        PdvOnlineBase::SetUp();
        if (IsSkipped())
            return;
        // Terminal 3 of the test base keeps its NFC-e in a FISCAL.FDB.
        inst.makeDatabase(QStringLiteral("terminal-zelvor"), inst.root() + QStringLiteral("/c/ZELVOR/DADOS/FISCAL.FDB"));
        ASSERT_EQ(dtm.connect(TDtm04::Database::DB_DAT, banco), "");
        ASSERT_EQ(dtm.connect(TDtm04::Database::DB_SINT, inst.makeDatabase(QStringLiteral("sintegra"), inst.dir() + QStringLiteral("/SINTEGRA.FDB"))),
                  "");
    }

    // The SINTEGRA file of March 2026 with records 61 and 61R.
    QStringList marco()
    {
        PedidoSintegra p;
        p.dataInicial = QStringLiteral("01/03/2026");
        p.dataFinal = QStringLiteral("31/03/2026");
        p.dataInventario = QStringLiteral("28/02/2026");
        p.registro61 = true;
        platform::ScriptedDialogs caixas;
        const ResultadoSintegra r = conferido(generateSintegra(p, dtm, progress, caixas));
        EXPECT_EQ(r.estado, ResultadoSintegra::Estado::Concluido) << r.mensagem.toStdString();
        return linhas(r.caminho);
    }

    // The lines of record 61 (not 61R) that the second file has and the
    // first has not, as day|model|first|last|total|others.
    static QStringList novas61(const QStringList& antes, const QStringList& depois)
    {
        QStringList novas;
        for (const QString& l : doTipo(depois, QStringLiteral("61")))
            if (!l.startsWith(QStringLiteral("61R")))
                novas << l;
        for (const QString& l : doTipo(antes, QStringLiteral("61")))
            novas.removeOne(l);
        QStringList campos;
        for (const QString& l : novas) {
            QStringList c;
            for (const char* nome : {"data", "modelo", "numeroInicial", "numeroFinal", "total", "outras"})
                c << campo(l, kRegistro61, nome);
            campos << c.join(QLatin1Char('|'));
        }
        return campos;
    }

    // Quantity and value (in thousandths and hundredths) of a product's 61R
    // line of March.
    static std::pair<qint64, qint64> resumo61R(const QStringList& todas, const QString& codigo)
    {
        for (const QString& l : doTipo(todas, QStringLiteral("61R")))
            if (campo(l, kRegistro61R, "mesAno") == QStringLiteral("032026") && campo(l, kRegistro61R, "produto").trimmed() == codigo)
                return {campo(l, kRegistro61R, "quantidade").toLongLong(), campo(l, kRegistro61R, "valor").toLongLong()};
        return {0, 0};
    }

    TDtm04 dtm;
};

TEST_F(VendasOnlineSintegraTest, CopiedSalesAppearInTheNextFilesRecords61And61R)
{
    const QStringList antes = marco();
    ASSERT_TRUE(roda(soVendas()).falhas.isEmpty()) << memo.join('\n').toStdString();
    const QStringList depois = marco();

    // Record 61 reads the day of the authorisation: sale 101 on 05/03, sale
    // 102 (registered on 06/03 before midnight) on 07/03; the cancelled sale
    // 103 of 05/03 does not count.
    EXPECT_EQ(novas61(antes, depois), (QStringList{"20260305|65|002001|002001|0000000004730|0000000004730",
                                                   "20260307|65|002002|002002|0000000001200|0000000001200"}));

    // Record 61R adds the items of the authorised sale 101 to the month of
    // its products (two coffees, one soft drink), not those of the cancelled one.
    const auto [cafeAntes, cafeValorAntes] = resumo61R(antes, QStringLiteral("07891000100011"));
    const auto [cafe, cafeValor] = resumo61R(depois, QStringLiteral("07891000100011"));
    EXPECT_EQ(cafe - cafeAntes, 2000);
    EXPECT_EQ(cafeValor - cafeValorAntes, 3780);
    const auto [refriAntes, refriValorAntes] = resumo61R(antes, QStringLiteral("07891000100059"));
    const auto [refri, refriValor] = resumo61R(depois, QStringLiteral("07891000100059"));
    EXPECT_EQ(refri - refriAntes, 1000);
    EXPECT_EQ(refriValor - refriValorAntes, 950);
}

}  // namespace

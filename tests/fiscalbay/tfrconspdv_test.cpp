#include "TFrConsPDV.h"
#include "mesconsolidado.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace fiscalbay;

namespace {

// The consolidation window over the month's three terminals, driven as the
// user does: the dates typed into the masks, then "Copia Dados PDV >>".
class JanelaConsolidacao : public MesConsolidado {
protected:
    static void digita(QLineEdit* campo, const QString& digitos)
    {
        campo->clear();
        QTest::keyClick(campo, Qt::Key_Home);
        QTest::keyClicks(campo, digitos);
    }

    QStringList linhas(const QString& query)
    {
        QStringList r;
        try {
            platform::firebird::Transaction t = dtm.start("TransAnalitico");
            platform::firebird::Statement s = t.exec(query);
            while (s.next()) {
                QStringList colunas;
                for (int i = 0; i < s.row().count(); ++i)
                    colunas << s.row().text(s.row().name(i));
                r << colunas.join('|');
            }
            t.commit();
        } catch (const platform::firebird::Error& e) {
            ADD_FAILURE() << e.what();
        }
        return r;
    }

    QStringList cuponsDeAbril() { return linhas("select cod_terminal, count(*) from CUPOM where data >= '2026-04-01' group by 1 order by 1"); }
};

TEST_F(JanelaConsolidacao, CopiesTheMonthIntoTheSintegraDatabaseAndCloses)
{
    TFrConsPDV janela(dtm, dialogs);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));

    // An end date that is no date: said, nothing copied, the window stays.
    digita(janela.MaskEdit1, "01042026");
    digita(janela.MaskEdit2, "31042026");
    EXPECT_EQ(janela.MaskEdit1->text(), "01/04/2026");
    QTest::mouseClick(janela.BitBtn4, Qt::LeftButton);
    EXPECT_EQ(dialogs.shown, QStringList{QString::fromUtf8("information: uma das Datas é inválida")});
    EXPECT_TRUE(janela.isVisible());
    EXPECT_TRUE(cuponsDeAbril().isEmpty());

    dialogs.shown.clear();
    digita(janela.MaskEdit2, "30042026");
    QTest::mouseClick(janela.BitBtn4, Qt::LeftButton);
    EXPECT_EQ(dialogs.shown, QStringList{QString::fromUtf8("information: Concluído\rTerminais sem cupons no período: PDV 02")});
    EXPECT_FALSE(janela.isVisible());
    EXPECT_EQ(janela.result(), QDialog::Accepted);

    // Terminal 1's three coupons and terminal 3's one; the totals of
    // terminal 1's first day (a 10.00 discount, a cancelled coupon).
    EXPECT_EQ(cuponsDeAbril(), (QStringList{"1|3", "3|1"}));
    EXPECT_EQ(linhas("select t1, v1, t2, v2, t14, v14, t15, v15 from RESUMOD where cod_terminal = 1 and data_mov = '2026-04-01'"),
              QStringList{"17|27|18|63|CANC|20|DESC|10"});
    EXPECT_EQ(linhas("select cod_terminal, nome_terminal from TERMINALF order by 1"),
              (QStringList{"1|PDV 01", "2|PDV 02", "3|PDV 03"}));
}

TEST_F(JanelaConsolidacao, CancelarStopsTheTerminalsCopyOnceConfirmed)
{
    dialogs.confirmAnswers = {true};
    TFrConsPDV janela(dtm, dialogs);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    digita(janela.MaskEdit1, "01042026");
    digita(janela.MaskEdit2, "30042026");
    // "Cancelar" pressed while the first coupon is copied: the window takes
    // it when it lets events in after that coupon.
    QTimer::singleShot(0, janela.Button1, [&janela] { QTest::mouseClick(janela.Button1, Qt::LeftButton); });
    QTest::mouseClick(janela.BitBtn4, Qt::LeftButton);
    EXPECT_EQ(dialogs.shown.value(0), "confirm: Deseja Cancelar Processamento?");
    EXPECT_EQ(linhas("select count(*) from CUPOM where cod_terminal = 1 and data >= '2026-04-01'"), QStringList{"1"});
}

TEST_F(JanelaConsolidacao, HiddenAtualizarReducaoWorksTheTotalsOutAgainFromTheCopiedCoupons)
{
    consolidacao.copia(QDate(2026, 4, 1), QDate(2026, 4, 30));
    dialogs.shown.clear();
    exec("TransResumoD", "update RESUMOD set t1 = null, v1 = null, t2 = null, v2 = null, t14 = null, v14 = null, t15 = null, v15 = null "
                         "where cod_terminal = 1 and data_mov = '2026-04-01'");
    TFrConsPDV janela(dtm, dialogs);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    EXPECT_FALSE(janela.BTAtualizarReducao->isVisible());
    digita(janela.MaskEdit1, "01042026");
    digita(janela.MaskEdit2, "30042026");
    janela.BTAtualizarReducaoClick();
    EXPECT_EQ(dialogs.shown, QStringList());
    EXPECT_EQ(linhas("select t1, v1, t2, v2, t14, v14, t15, v15 from RESUMOD where cod_terminal = 1 and data_mov = '2026-04-01'"),
              QStringList{"17|27|18|63|CANC|20|DESC|10"});
    EXPECT_TRUE(janela.isVisible());
}

}  // namespace

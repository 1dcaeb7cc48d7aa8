#include "TFrManuRes.h"
#include "fiscalbaytest.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace platform;
using namespace fiscalbay;

namespace {

class ManuResTest : public FiscalbayTest {
protected:
    void SetUp() override
    {
        makeVexa(sintegraWindowsPath());
        makeSintegra();
        start();
        ASSERT_TRUE(dtm.connected(TDtm04::Database::DB_SINT));
        dialogs.shown.clear();
    }
};

TEST_F(ManuResTest, ADayIsSavedOnlyWhenItsTotalsAddUp)
{
    struct Caso {
        const char* v11;
        const char* diferenca;
        bool grava;
    } casos[] = {{"40,00", "0", true}, {"39,99", "-0,01", false}, {"40,01", "0,01", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.v11);
        dialogs.shown.clear();
        TFrManuRes f(dtm, dialogs);
        f.FormShow();
        ASSERT_GT(f.DBGrid4->rowCount(), 0);
        f.BTAlterarClick();
        for (int n = 1; n <= 15; ++n)
            f.campos.value(QString("V%1").arg(n))->clear();
        f.campos.value("VLVENDAB")->setText("100,00");
        f.campos.value("V1")->setText("60,00");
        f.campos.value("V11")->setText(c.v11);
        const QString dia = f.campos.value("DATA_MOV")->text();
        f.BTOkClick();
        EXPECT_EQ(f.Label8->text(), c.diferenca);
        EXPECT_EQ(f.BTOk->isEnabled(), !c.grava);
        const QVariant v11 = scalar("Transaction", "select V11 from RESUMOD where COD_TERMINAL = 1 and DATA_MOV = '" +
                                                       QDate::fromString(dia, "dd/MM/yyyy").toString("yyyy-MM-dd") +
                                                       "' and NSERIEECF = 'BE091010100011201234'");
        if (c.grava) {
            EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();
            EXPECT_EQ(v11.toDouble(), 40.0);
        } else {
            EXPECT_EQ(dialogs.shown, QStringList{"information: Receita bruta diverge da soma dos analíticos\rVERIFIQUE os valores com a Redução Z"});
        }
    }
}

TEST_F(ManuResTest, TerminalRegistryNeedsAConfiguredPassword)
{
    inst.setSetting("fiscalbay", "SenhasManutencao", "XYZ9;ABC1");
    TFrManuRes f(dtm, dialogs);
    f.FormShow();
    const int terminais = f.DBGrid2->rowCount();
    struct Caso {
        const char* senha;
        bool aceita;
    } casos[] = {{"ERRADA", false}, {"", false}, {" ABC1 ", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.senha);
        dialogs.shown.clear();
        f.BTAdicClick();
        EXPECT_TRUE(f.Edit1->text().isEmpty());
        EXPECT_FALSE(f.btok_->isEnabled());
        f.Edit1->setText(c.senha);
        f.Edit1Exit();
        EXPECT_EQ(f.btok_->isEnabled(), c.aceita);
        EXPECT_EQ(f.GroupBox1->isHidden(), !c.aceita);
        EXPECT_EQ(dialogs.shown, c.aceita ? QStringList{} : QStringList{"information: Senha não confere, VERIFIQUE!"});
    }
    f.Edit2->setText("NOVOECF0001");
    f.Edit3->setText("Caixa Novo");
    f.Edit4->setText("9");
    f.btok_Click();
    EXPECT_EQ(f.DBGrid2->rowCount(), terminais + 1);
    EXPECT_EQ(scalar("Transaction", "select NOME_TERMINAL from TERMINALF where COD_TERMINAL = 9").toString().trimmed(), "Caixa Novo");
}

// The window fits a 1280 x 800 screen: the reduction's fields scroll.
TEST_F(ManuResTest, FitsA1280By800Screen)
{
    TFrManuRes f(dtm, dialogs);
    f.show();
    const QSize minimo = f.minimumSizeHint();
    EXPECT_LE(minimo.width(), 1280);
    EXPECT_LE(minimo.height(), 800);
    EXPECT_LE(f.height(), 800);
}

TEST_F(ManuResTest, DeletingOnAnEmptyListDeletesNothing)
{
    exec("TransResumoD", "insert into TERMINALF (COD_TERMINAL, COD_EMPRESA, NOME_TERMINAL, NSERIEECF) values (0, 1, 'VAZIO', 'SEMREDUCAO')");
    const int reducoes = scalar("Transaction", "select count(*) from RESUMOD").toInt();
    TFrManuRes f(dtm, dialogs);
    f.FormShow();
    const auto vazio = f.DBGrid2->findItems("SEMREDUCAO", Qt::MatchExactly);
    ASSERT_EQ(vazio.size(), 1);
    f.DBGrid2->selectRow(vazio[0]->row());
    ASSERT_EQ(f.DBGrid4->rowCount(), 0);
    f.BTDeletarClick();
    EXPECT_EQ(dialogs.shown, QStringList{"information: Arquivo vazio, não existe registro a ser excluído!"});
    EXPECT_EQ(scalar("Transaction", "select count(*) from RESUMOD").toInt(), reducoes);
}

TEST(ManutencaoReducoes, ShortestMoneyText)
{
    using shared::Currency;
    EXPECT_EQ(textoCurto(Currency()), "0");
    EXPECT_EQ(textoCurto(Currency::fromText("12.5")), "12,5");
    EXPECT_EQ(textoCurto(Currency::fromText("-0.01")), "-0,01");
    EXPECT_EQ(textoCurto(Currency::fromText("1234.5")), "1234,5");
}

}  // namespace

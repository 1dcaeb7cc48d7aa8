#include "fiscalbaytest.h"
#include "TFrSintegr.h"
#include "convert.h"
#include "errorhandler.h"
#include "guardedapplication.h"
#include "progress.h"
#include "scripteddialogs.h"
#include "testenv.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform;
using namespace fiscalbay;

namespace {

class SintegrDialogTest : public ::testing::Test {
protected:
    TDtm04 dtm;
    NoProgress status;
    TFrSintegr dialog{dtm, status};

    void period(const QString& mes, const QString& ano)
    {
        dialog.txtMes->setText(mes);
        dialog.txtAno->setText(ano);
    }
    QStringList dates() const { return {dialog.MaskEdit1->text(), dialog.MaskEdit2->text()}; }

    // Shows the dialog and makes it the active window, so that focus and
    // keys behave as on screen.
    void showActive()
    {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
};

TEST_F(SintegrDialogTest, ProposesThePreviousMonth)
{
    struct Case {
        QDate today;
        const char *mes, *ano, *inicial, *final, *exemplo;
    } cases[] = {
        {{2026, 1, 15}, "12", "2025", "01/12/2025", "31/12/2025", "31/12/2025"},
        {{2024, 3, 31}, "02", "2024", "01/02/2024", "29/02/2024", "31/12/2023"},
        {{2023, 3, 1}, "02", "2023", "01/02/2023", "28/02/2023", "31/12/2022"},
        {{2025, 11, 30}, "10", "2025", "01/10/2025", "31/10/2025", "31/12/2024"},
    };
    for (const Case& c : cases) {
        dialog.FormShow(c.today);
        EXPECT_EQ(dialog.txtMes->text(), c.mes);
        EXPECT_EQ(dialog.txtAno->text(), c.ano);
        EXPECT_EQ(dates(), (QStringList{c.inicial, c.final}));
        EXPECT_EQ(dialog.Label2->text(), c.exemplo);
    }
}

TEST_F(SintegrDialogTest, PeriodOfEveryMonth)
{
    const int lastDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month) {
        const QString mes = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
        period(mes, "2023");
        dialog.BuscaPeriodo();
        EXPECT_EQ(dates(), (QStringList{"01/" + mes + "/2023", QString::number(lastDays[month - 1]) + "/" + mes + "/2023"}));
    }
    struct Case {
        const char* ano;
        const char* final;
    } februaries[] = {{"2024", "29/02/2024"}, {"2000", "29/02/2000"}, {"1900", "28/02/1900"}, {"2023", "28/02/2023"}};
    for (const Case& c : februaries) {
        period("02", c.ano);
        dialog.BuscaPeriodo();
        EXPECT_EQ(dialog.MaskEdit2->text(), c.final);
    }
    // Only February reads the year as a number.
    period("07", "abcd");
    EXPECT_NO_THROW(dialog.BuscaPeriodo());
    period("02", "abcd");
    EXPECT_THROW(dialog.BuscaPeriodo(), EConvertError);
}

TEST_F(SintegrDialogTest, MonthsOtherThan01To12LeaveTheDates)
{
    dialog.FormShow(QDate(2024, 3, 10));
    for (const char* mes : {"13", "00", "7", "", "ab"}) {
        period(mes, "2024");
        dialog.BuscaPeriodo();
        EXPECT_EQ(dates(), (QStringList{"01/02/2024", "29/02/2024"})) << mes;
    }
}

TEST_F(SintegrDialogTest, FebruaryOfAYearThatIsNotANumberReachesTheHandler)
{
    TestInstallation inst;
    ScriptedDialogs dialogs;
    period("02", "abcd");
    const bool delivered = deliverGuarded([&] {
        dialog.BuscaPeriodo();
        return true;
    }, [&](const QString& message) { reportUnhandledError(message, dialogs); });
    EXPECT_FALSE(delivered);
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0], "message: 'abcd' is not a valid integer value: invalid input value");
    EXPECT_EQ(dialogs.shown[1], "message: Campo informado inválido, VERIFIQUE!");
    EXPECT_TRUE(QString::fromLatin1(readFile(inst.appDir() + "/Logs/fiscalbay.log")).startsWith("ERRO: 'abcd' is not a valid integer value"));
}

TEST_F(SintegrDialogTest, LeavingTheMonthPadsItAndFillsThePeriod)
{
    showActive();
    dialog.FormShow(QDate(2024, 3, 10));
    QTest::keyClick(dialog.txtMes, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dialog.txtMes, "7");
    QTest::keyClick(dialog.txtMes, Qt::Key_Return);  // Enter moves to the year, leaving the month
    EXPECT_TRUE(dialog.txtAno->hasFocus());
    EXPECT_EQ(dialog.txtMes->text(), "07");
    EXPECT_EQ(dates(), (QStringList{"01/07/2024", "31/07/2024"}));

    dialog.txtMes->setFocus();
    dialog.txtMes->setText("13");
    QTest::keyClick(dialog.txtMes, Qt::Key_Up);  // so does the up-arrow key
    EXPECT_TRUE(dialog.txtAno->hasFocus());
    EXPECT_EQ(dates(), (QStringList{"01/07/2024", "31/07/2024"}));

    dialog.txtMes->setText("02");
    dialog.txtAno->setText("2023");
    QTest::keyClick(dialog.txtAno, Qt::Key_Return);  // Enter in the year moves to "Gerar"
    EXPECT_TRUE(dialog.BTGerar->hasFocus());
    EXPECT_EQ(dates(), (QStringList{"01/02/2023", "28/02/2023"}));
}

TEST_F(SintegrDialogTest, RecordTypesStartAsShipped)
{
    for (QCheckBox* box : {dialog.CheckBox1, dialog.CheckBox2, dialog.CheckBox12, dialog.CheckBox13})
        EXPECT_TRUE(box->isChecked() && !box->isEnabledTo(&dialog)) << box->text().toStdString();
    for (QCheckBox* box : {dialog.CheckBox3, dialog.CheckBox6, dialog.CheckBox8, dialog.CheckBox14, dialog.CheckBox15,
                           dialog.CheckBox16, dialog.CheckBox9})
        EXPECT_TRUE(box->isChecked() && box->isEnabledTo(&dialog)) << box->text().toStdString();
    EXPECT_FALSE(dialog.CheckBox19->isChecked());
    EXPECT_TRUE(dialog.GroupBox1->isHidden());
    EXPECT_TRUE(dialog.Label3->isHidden());
    EXPECT_EQ(dialog.Label4->text(), "0");
    EXPECT_EQ(dialog.Label1->text(), "Tipo");
    EXPECT_TRUE(dialog.RBNormal->isChecked());
    EXPECT_EQ(dialog.windowTitle(), "Montagem Arquivo Sintegra");
}

TEST_F(SintegrDialogTest, Record75FollowsTheTypesThatListProducts)
{
    showActive();
    // Clearing 54, 60D and 60I with 74 clear clears 75.
    dialog.CheckBox6->click();
    dialog.CheckBox14->click();
    EXPECT_TRUE(dialog.CheckBox12->isChecked());
    dialog.CheckBox15->click();
    EXPECT_FALSE(dialog.CheckBox12->isChecked());
    // Ticking one of them ticks it again.
    dialog.CheckBox14->click();
    EXPECT_TRUE(dialog.CheckBox12->isChecked());
    dialog.CheckBox14->click();
    EXPECT_FALSE(dialog.CheckBox12->isChecked());

    // Clicking 61/65, even to clear it, ticks 75.
    dialog.CheckBox16->click();
    EXPECT_FALSE(dialog.CheckBox16->isChecked());
    EXPECT_TRUE(dialog.CheckBox12->isChecked());

    // 74 ticks 75 and shows the inventory date.
    dialog.CheckBox12->setChecked(false);
    dialog.CheckBox19->click();
    EXPECT_TRUE(dialog.CheckBox12->isChecked());
    EXPECT_FALSE(dialog.GroupBox1->isHidden());
    EXPECT_TRUE(dialog.MaskEdit3->hasFocus());
    QTest::keyClick(dialog.MaskEdit3, Qt::Key_Return);
    EXPECT_TRUE(dialog.BTGerar->hasFocus());

    // 70 shares 74's rule, and looks at 74 only.
    dialog.GroupBox1->hide();
    dialog.CheckBox9->click();
    EXPECT_FALSE(dialog.GroupBox1->isHidden());
    EXPECT_TRUE(dialog.MaskEdit3->hasFocus());

    dialog.CheckBox19->click();
    EXPECT_TRUE(dialog.GroupBox1->isHidden());
    EXPECT_FALSE(dialog.CheckBox12->isChecked());
}

TEST_F(SintegrDialogTest, ClosesOnlyWithPermission)
{
    showActive();
    // Before a generation "Cancela" and Escape leave it open.
    QTest::mouseClick(dialog.BTCancelar, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());

    // After a successful run a click on "Cancela" closes it; Escape does not.
    dialog.setClosePermission(true);
    QTest::keyClick(dialog.txtMes, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.closePermission());
    dialog.setClosePermission(true);
    QTest::mouseClick(dialog.BTCancelar, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(SintegrDialogTest, SairCloses)
{
    showActive();
    QTest::keyClick(dialog.txtMes, Qt::Key_5);
    QTest::mouseClick(dialog.BTSairPesquisa, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
}

}  // namespace

#include "TFrSintegr.h"
#include "fiscalbaytest.h"
#include "progress.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace platform;
using namespace fiscalbay;

namespace {

// "Gerar" on the real dialog, against the VEXA fixture's March 2026.
class GerarTest : public FiscalbayTest {
protected:
    NoProgress status;
    QStringList boxes;  // texts of the message boxes the run showed

    void SetUp() override
    {
        makeVexa(QString());
        start();
    }

    // Answers every message box the click opens, keeping its text.
    void clickGerar(TFrSintegr& dialog)
    {
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes << box->text();
                box->accept();
            }
        });
        closer.start(20);
        QTest::mouseClick(dialog.BTGerar, Qt::LeftButton);
    }
};

TEST_F(GerarTest, WritesTheMonthAndLetsTheDialogClose)
{
    // The terminals' databases where VEXA's TERMINAL rows name them.
    inst.makeDatabase("terminal-vexa", local("C:\\VEXAFRENTE\\DADOS\\FRENTE.FDB"));
    inst.makeDatabase("terminal-zelvor", local("C:\\ZELVOR\\DADOS\\FISCAL.FDB"));
    TFrSintegr dialog(dtm, status);
    dialog.show();
    dialog.txtMes->setText("03");
    dialog.txtAno->setText("2026");
    dialog.CheckBox19->setChecked(false);
    clickGerar(dialog);

    const QString file = inst.appDir() + "/Sintegra/" + QString::fromUtf8("F032026_Comé_12.345.6780001-95.TXT");
    ASSERT_TRUE(QFileInfo::exists(file));
    confereLeiaute(file);
    EXPECT_EQ(dialog.MaskEdit2->text(), "31/03/2026");
    EXPECT_EQ(boxes, QStringList{"Arquivo Sintegra gerado em:\n\n" + QDir::toNativeSeparators(file)});
    EXPECT_EQ(dialog.lbl_local_arquivo_gerado->text(), QDir::toNativeSeparators(file));
    EXPECT_TRUE(dialog.closePermission());
    EXPECT_TRUE(dialog.BTGerar->isEnabled());
    EXPECT_TRUE(dialog.BTCancelar->isEnabled());
    EXPECT_FALSE(dialog.Label3->isVisible());
    EXPECT_FALSE(readFile(file).contains("\n74"));
    // Records 61 through DBFiscal; the 61R product codes made from COD_PRO are listed.
    EXPECT_TRUE(readFile(file).contains("\r\n61R032026"));
    EXPECT_TRUE(readFile(file).contains("\r\n61                            2026030565002"));
    // Also the lines left out: the items of a document without record 50 and a carrier without a state.
    QStringList mensagens;
    for (int i = 0; i < dialog.ListBox1->count(); ++i)
        mensagens << dialog.ListBox1->item(i)->text();
    ASSERT_EQ(mensagens.size(), 4) << mensagens.join('\n').toStdString();
    EXPECT_TRUE(mensagens[0].startsWith("TIPO54 - Nota Fiscal N.[ 000000088 ]"));
    EXPECT_TRUE(mensagens[1].startsWith("61R - Verifique codigo=9  "));
    EXPECT_TRUE(mensagens[3].startsWith("TIPO70 - transportador sem UF"));
}

TEST_F(GerarTest, RefusalFocusesTheEmptyDateAndUntickedTypesUntick75)
{
    TFrSintegr dialog(dtm, status);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.txtMes->setText("");
    dialog.MaskEdit1->setText("");
    dialog.MaskEdit2->setText("31/03/2026");
    for (QCheckBox* box : {dialog.CheckBox6, dialog.CheckBox14, dialog.CheckBox15, dialog.CheckBox19})
        box->setChecked(false);
    dialog.CheckBox12->setChecked(true);
    clickGerar(dialog);

    EXPECT_EQ(boxes, QStringList{"Data inicial vazia"});
    EXPECT_EQ(dialog.focusWidget(), dialog.MaskEdit1);
    EXPECT_FALSE(dialog.CheckBox12->isChecked());
    EXPECT_FALSE(dialog.closePermission());
    EXPECT_TRUE(dialog.BTGerar->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(inst.appDir() + "/Sintegra"));
}

}  // namespace

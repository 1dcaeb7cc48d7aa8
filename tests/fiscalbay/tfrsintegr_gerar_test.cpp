#include "TFrSintegr.h"
#include "fiscalbaytest.h"
#include "progress.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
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

    void clickGerar(TFrSintegr& dialog) { clickAnswering(dialog.BTGerar); }

    // The terminals' databases where VEXA's TERMINAL rows name them.
    void makeTerminals()
    {
        inst.makeDatabase("terminal-vexa", local("C:\\VEXAFRENTE\\DADOS\\FRENTE.FDB"));
        inst.makeDatabase("terminal-zelvor", local("C:\\ZELVOR\\DADOS\\FISCAL.FDB"));
    }

    // March 2026 typed into the open dialog (without the validator) and "Gerar".
    void generateMarch(TFrSintegr& dialog)
    {
        dialog.txtMes->setText("03");
        dialog.txtAno->setText("2026");
        dialog.CheckBox19->setChecked(false);
        clickGerar(dialog);
    }

    QString marchFile() const { return inst.appDir() + "/Sintegra/" + QString::fromUtf8("F032026_Comé_12.345.6780001-95.TXT"); }

    // Answers every message box the click opens, keeping its text.
    void clickAnswering(QAbstractButton* button)
    {
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes << box->text();
                box->accept();
            }
        });
        closer.start(20);
        if (button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
        else
            button->click();
    }
};

TEST_F(GerarTest, WritesTheMonthAndLetsTheDialogClose)
{
    makeTerminals();
    TFrSintegr dialog(dtm, status);
    dialog.show();
    generateMarch(dialog);

    const QString file = marchFile();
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

TEST_F(GerarTest, TheHiddenOlderGenerationWritesIntoTheProgramsFolderAndClosesTheDialog)
{
    TFrSintegr dialog(dtm, status);
    dialog.show();
    EXPECT_FALSE(dialog.Button3->isVisible());
    EXPECT_FALSE(dialog.Button2->isVisible());
    dialog.txtMes->setText("03");
    dialog.txtAno->setText("2026");
    clickAnswering(dialog.Button2);  // opens the period's documents, shows nothing
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_TRUE(dialog.isVisible());

    clickAnswering(dialog.Button3);
    const QString file = inst.appDir() + "/F032026.TXT";
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(boxes, (QStringList{QString::fromUtf8("O Arquivo será gerado em ") + QDir::toNativeSeparators(file),
                                  QString::fromUtf8("Arquivo Magnético Gerado")}));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(linhas(file).size(), 2 + 9);  // records 10, 11 and the nine runs of record 50 of the month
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

const QString kStopped = QString::fromUtf8("Geração interrompida: nenhum arquivo foi gerado.");

TEST_F(GerarTest, APeriodFieldOutsideItsRangeRefusesTheRunAndLeavesTheFileOfTheRunBefore)
{
    makeTerminals();
    TFrSintegr dialog(dtm, status);
    dialog.show();
    generateMarch(dialog);
    const QString march = marchFile();
    ASSERT_TRUE(QFileInfo::exists(march));
    const QByteArray marchBytes = readFile(march);

    struct Case {
        const char* mes;
        const char* ano;
        const char* box;
    };
    const Case cases[] = {
        {"13", "2026", "Mês inválido: \"13\". Informe o mês com dois algarismos, de 01 a 12."},
        {"00", "2026", "Mês inválido: \"00\". Informe o mês com dois algarismos, de 01 a 12."},
        {"04", "26", "Ano inválido: \"26\". Informe o ano com quatro algarismos."},
    };
    for (const Case& c : cases) {
        boxes.clear();
        dialog.setClosePermission(false);
        dialog.txtMes->setText(c.mes);
        dialog.txtAno->setText(c.ano);
        clickGerar(dialog);
        EXPECT_EQ(boxes, QStringList{QString::fromUtf8(c.box)}) << c.mes << "/" << c.ano;
        EXPECT_EQ(dialog.lbl_local_arquivo_gerado->text(), "") << c.mes << "/" << c.ano;
        EXPECT_EQ(dialog.Label1->text(), kStopped) << c.mes << "/" << c.ano;
        EXPECT_FALSE(dialog.closePermission()) << c.mes << "/" << c.ano;
        EXPECT_TRUE(dialog.BTGerar->isEnabled()) << c.mes << "/" << c.ano;
    }
    // No other month's file was written, and March's is as it was.
    EXPECT_EQ(QDir(inst.appDir() + "/Sintegra").entryList(QDir::Files), QStringList{QFileInfo(march).fileName()});
    EXPECT_EQ(readFile(march), marchBytes);
}

TEST_F(GerarTest, AnAbortedRunShowsNoFileAndSaysItStopped)
{
    // No terminal databases: the records 61 stop the run at the first terminal.
    TFrSintegr dialog(dtm, status);
    dialog.show();
    generateMarch(dialog);

    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QString::fromUtf8("Não foi possível conectar: "))) << boxes[0].toStdString();
    EXPECT_EQ(dialog.lbl_local_arquivo_gerado->text(), "");
    EXPECT_EQ(dialog.Label1->text(), kStopped);
    EXPECT_EQ(dialog.Label4->text(), "");
    EXPECT_FALSE(dialog.closePermission());
    EXPECT_TRUE(QDir(inst.appDir() + "/Sintegra").entryList(QDir::Files).isEmpty());
}

TEST_F(GerarTest, WithoutVexasDatabaseTheRunIsRefusedSayingItIsNotConnected)
{
    TDtm04 notConnected;
    TFrSintegr dialog(notConnected, status);
    dialog.show();
    dialog.txtMes->setText("03");
    dialog.txtAno->setText("2026");
    clickGerar(dialog);

    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QString::fromUtf8("O banco de dados do VEXA não está conectado"))) << boxes[0].toStdString();
    EXPECT_EQ(dialog.Label1->text(), kStopped);
    EXPECT_FALSE(QFileInfo::exists(inst.appDir() + "/Sintegra"));
}

// Month and year against the period's dates.
TEST(ConferePeriodoTest, RefusesAMonthOrYearOutOfRangeAndADateOfAnotherMonth)
{
    struct Case {
        const char* mes;
        const char* ano;
        const char* inicial;
        const char* final_;
        bool aceito;
    };
    const Case cases[] = {
        {"03", "2026", "01/03/2026", "31/03/2026", true},
        {"03", "2026", "10/03/2026", "20/03/2026", true},   // days of the month
        {"02", "2026", "  /  /    ", "  /  /    ", true},   // empty dates: the generation's own checks
        {"13", "2026", "01/02/2026", "28/02/2026", false},
        {"00", "2026", "01/02/2026", "28/02/2026", false},
        {"3", "2026", "01/03/2026", "31/03/2026", false},
        {"03", "226", "01/03/2026", "31/03/2026", false},
        {"03", "2026", "01/02/2026", "28/02/2026", false},  // the previous month's dates
        {"03", "2026", "01/03/2026", "01/04/2026", false},
        {"03", "2025", "01/03/2026", "31/03/2026", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(conferePeriodo(c.mes, c.ano, c.inicial, c.final_).isEmpty(), c.aceito)
            << c.mes << "/" << c.ano << " " << c.inicial << " - " << c.final_;
    EXPECT_EQ(conferePeriodo("03", "2026", "01/02/2026", "28/02/2026"),
              QString::fromUtf8("O período de 01/02/2026 a 28/02/2026 não é do mês 03/2026. "
                                "Corrija o mês e o ano ou as datas do período antes de gerar o arquivo."));
}

}  // namespace

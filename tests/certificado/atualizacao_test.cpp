#include "TDM.h"
#include "TfrmPrincipal.h"
#include "atualizacao.h"
#include "certificadodb.h"
#include "scripteddialogs.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QTableWidget>

using namespace platform;
using namespace certificado;
using testcertificates::Spec;

namespace {

const QString kNoExecutable = QStringLiteral("/nonexistent/certificado");
const QDate kToday = QDate::currentDate();
const QString kCompanyCnpj = QStringLiteral("12345678000195");

QString date(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

QStringList gridRow(const QTableWidget* grid, int row)
{
    QStringList cells;
    for (int column = 0; column < grid->columnCount(); ++column)
        cells << (grid->item(row, column) ? grid->item(row, column)->text() : QString());
    return cells;
}

// The window on a fresh installation whose company CNPJ is written as the
// certificates write it, with its grid filled from the store.
struct Window {
    explicit Window(TestInstallation& /* the installation it runs on */) : dm(dialogs), form(dm, dialogs)
    {
        created = form.FormCreate({}, kNoExecutable);
        form.concluirShow();
    }
    // Clicks the row of the grid.
    void click(int row)
    {
        form.StringGrid1->setCurrentCell(row, 0);
        form.StringGrid1Click();
    }
    bool red() const { return form.DBDataValid_NSERIE->palette().color(QPalette::Text) == QColor(Qt::red); }
    ScriptedDialogs dialogs;
    TDM dm;
    TfrmPrincipal form;
    bool created = false;
};

struct Installation : CertificadoInstallation {
    Installation()
    {
        sql(QStringLiteral("UPDATE EMPRESA SET CPF_CGC = :CNPJ, NFE_NUMSERIE_CERT = 'ANTIGO', DATA_VAL_CERT = '2020-01-31', "
                           "NFE_SENHA_CERT = 'pin-antigo'"),
            {{QStringLiteral("CNPJ"), kCompanyCnpj}});
    }
    QString stored()
    {
        const firebird::Row r = row(QStringLiteral("SELECT NFE_NUMSERIE_CERT, DATA_VAL_CERT, NFE_SENHA_CERT FROM EMPRESA"));
        return r.text(QStringLiteral("NFE_NUMSERIE_CERT")) + QLatin1Char('|')
               + date(r.value(QStringLiteral("DATA_VAL_CERT")).toDate()) + QLatin1Char('|')
               + (r.value(QStringLiteral("NFE_SENHA_CERT")).isNull() ? QStringLiteral("NULL")
                                                                     : r.text(QStringLiteral("NFE_SENHA_CERT")));
    }
};

TEST(CertificadoGrid, ListsOnlyCompanyCertificatesWithTheirCells)
{
    Installation inst;
    inst.addCertificate(QStringLiteral("1.pem"), Spec{QStringLiteral("COMERCIO SAO JOAO LTDA"), kCompanyCnpj, QDate(2031, 3, 9), "\x8a\x01"});
    inst.addCertificate(QStringLiteral("2.pem"), Spec{QStringLiteral("JOAO DA SILVA"), {}, QDate(2031, 3, 9), "\x02"});
    inst.addCertificate(QStringLiteral("3.pem"),
                        Spec{QStringLiteral("OUTRA LTDA"), QStringLiteral("98765432000110"), QDate(2029, 12, 1), "\x03", QStringLiteral("AC OUTRA")});
    Window w(inst);
    ASSERT_TRUE(w.created) << w.dialogs.shown.join('\n').toStdString();
    ASSERT_EQ(w.form.StringGrid1->rowCount(), 2);
    EXPECT_EQ(gridRow(w.form.StringGrid1, 0),
              QStringList({"008A01", "COMERCIO SAO JOAO LTDA", "12345678000195", "09/03/2031", "AC TESTE RFB v5"}));
    EXPECT_EQ(gridRow(w.form.StringGrid1, 1), QStringList({"03", "OUTRA LTDA", "98765432000110", "01/12/2029", "AC OUTRA"}));
    QStringList titles;
    for (int column = 0; column < 5; ++column)
        titles << w.form.StringGrid1->horizontalHeaderItem(column)->text();
    EXPECT_EQ(titles, QStringList({"Num.Série", "Razão Social", "CNPJ", "Validade", "Certificadora"}));
    EXPECT_TRUE(w.dialogs.shown.isEmpty()) << w.dialogs.shown.join('\n').toStdString();
}

TEST(CertificadoGrid, ListsTheCertificatesOfASoftHsmToken)
{
    testcertificates::SoftHsmToken token(QStringLiteral("A3Empresa"), QStringLiteral("4321"));
    ASSERT_TRUE(token.initError().isEmpty()) << token.initError().toStdString();
    ASSERT_EQ(token.addCertificate(Spec{QStringLiteral("EMPRESA TOKEN LTDA"), kCompanyCnpj, kToday.addYears(2), "\x0b\x0c"},
                                   QStringLiteral("cert")),
              QString());
    Installation inst;
    inst.setSetting(QStringLiteral("Certificados"), QStringLiteral("ModulosPKCS11"), testcertificates::SoftHsmToken::module());
    inst.setSetting(QStringLiteral("Certificados"), QStringLiteral("PinToken"), QStringLiteral("4321"));
    Window w(inst);
    EXPECT_EQ(gridRow(w.form.StringGrid1, 0),
              QStringList({"0B0C", "EMPRESA TOKEN LTDA", kCompanyCnpj, date(kToday.addYears(2)), "AC TESTE RFB v5"}));
    // SoftHSM's free slot holds no initialised token: no box for it.
    EXPECT_TRUE(w.dialogs.shown.isEmpty()) << w.dialogs.shown.join('\n').toStdString();

    w.click(0);
    w.form.edtSenha->setText(QStringLiteral(" 4321 "));
    w.dialogs.confirmAnswers << true;
    w.form.BitBtn1Click();
    EXPECT_EQ(inst.stored(), QStringLiteral("0B0C|") + date(kToday.addYears(2)) + QStringLiteral("|4321"));
}

// The demo installation's folder of made-up certificates, as its script makes it.
TEST(CertificadoGrid, ListsTheDemoCertificates)
{
    TestInstallation inst;
    inst.makeDatabase(QStringLiteral("vexa"), inst.root() + QStringLiteral("/c/VEXA/DADOS/VEXA.GDB"));
    inst.setConf(QStringLiteral("DADOS"), QStringLiteral("Caminho_Dados"), CertificadoInstallation::windowsPath());
    QProcess script;
    script.start(QStringLiteral("bash"), {QStringLiteral(VEXA_FIXTURES_DIR "/../../scripts/demo-certificados.sh"), inst.dir()});
    ASSERT_TRUE(script.waitForFinished(60000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();

    Window w(inst);
    ASSERT_EQ(w.form.StringGrid1->rowCount(), 2) << w.dialogs.shown.join('\n').toStdString();
    QStringList holders;
    for (int row = 0; row < 2; ++row)
        holders << gridRow(w.form.StringGrid1, row).mid(1, 2).join(QLatin1Char('|'));
    EXPECT_EQ(holders, QStringList({"COMERCIO SAO JOAO LTDA|12345678000195", "EMPORIO SAO JOAO FILIAL LTDA|12345678000276"}));
    EXPECT_TRUE(w.dialogs.shown.isEmpty()) << w.dialogs.shown.join('\n').toStdString();
}

// No company certificate: one empty row; clicking it fails on the date and
// the update asks for a certificate.
TEST(CertificadoGrid, EmptyStoreLeavesOneEmptyRow)
{
    Installation inst;
    inst.addCertificate(QStringLiteral("pessoa.pem"), Spec{QStringLiteral("JOAO DA SILVA"), {}, QDate(2031, 3, 9), "\x02"});
    Window w(inst);
    ASSERT_EQ(w.form.StringGrid1->rowCount(), 1);
    EXPECT_EQ(gridRow(w.form.StringGrid1, 0), QStringList({"", "", "", "", ""}));
    w.click(0);
    w.form.BitBtn1Click();
    EXPECT_EQ(w.dialogs.shown, QStringList({"error: '' não é uma data válida",
                                            "error: Selecione um Certificado Digital para continuar!"}));
    EXPECT_EQ(inst.stored(), QStringLiteral("ANTIGO|31/01/2020|pin-antigo"));
}

TEST(CertificadoGrid, UnreadableFileIsReportedAndTheOthersListed)
{
    Installation inst;
    inst.addCertificate(QStringLiteral("1.pem"), Spec{QStringLiteral("EMPRESA"), kCompanyCnpj, QDate(2031, 3, 9), "\x01"});
    writeFile(inst.root() + QStringLiteral("/c/VEXA/Certificados/2.pfx"), "lixo");
    Window w(inst);
    EXPECT_EQ(gridRow(w.form.StringGrid1, 0).at(0), QStringLiteral("01"));
    ASSERT_EQ(w.dialogs.shown.size(), 1);
    EXPECT_TRUE(w.dialogs.shown.at(0).startsWith(QStringLiteral("error: 2.pfx: arquivo PKCS#12 inválido")))
        << w.dialogs.shown.at(0).toStdString();
}

// The selection copies the row into the fields; the validity turns red from
// its own day on.
TEST(CertificadoSelection, CopiesTheRowAndColoursTheValidity)
{
    Installation inst;
    const struct {
        const char* file;
        QDate validUntil;
        bool red;
    } cases[] = {
        {"1.pem", kToday.addDays(1), false},
        {"2.pem", kToday, true},
        {"3.pem", kToday.addDays(-1), true},
    };
    for (const auto& c : cases)
        inst.addCertificate(QString::fromLatin1(c.file),
                            Spec{QStringLiteral("EMPRESA %1").arg(QString::fromLatin1(c.file)), kCompanyCnpj, c.validUntil, "\x11"});
    Window w(inst);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        w.click(row);
        EXPECT_EQ(w.form.edtRazaoSocial->text(), QStringLiteral("EMPRESA %1").arg(QString::fromLatin1(cases[row].file)));
        EXPECT_EQ(w.form.edtNumSerie->text(), QStringLiteral("11"));
        EXPECT_EQ(w.form.DBDataValid_NSERIE->text(), date(cases[row].validUntil));
        EXPECT_EQ(w.form.cnpjSelecionado(), kCompanyCnpj);
        EXPECT_EQ(w.red(), cases[row].red);
        EXPECT_EQ(w.form.Label140->palette().color(QPalette::WindowText) == QColor(Qt::red), cases[row].red);
    }
    EXPECT_TRUE(w.dialogs.shown.isEmpty()) << w.dialogs.shown.join('\n').toStdString();
}

// Each refused update shows its message and leaves EMPRESA as it was.
TEST(CertificadoUpdate, RefusesExpiredOtherCompanyAndMissingSelection)
{
    const struct {
        const char* name;
        QString companyCnpj;
        QString certificateCnpj;
        QDate validUntil;
        bool select;
        Resultado result;
        const char* message;
    } cases[] = {
        {"expired", kCompanyCnpj, kCompanyCnpj, kToday.addDays(-10), true, Resultado::Vencido,
         "error: Certificado Digital vencido, selecione outro!"},
        {"expires today", kCompanyCnpj, kCompanyCnpj, kToday, true, Resultado::Vencido,
         "error: Certificado Digital vencido, selecione outro!"},
        {"other company", kCompanyCnpj, QStringLiteral("98765432000110"), kToday.addDays(30), true, Resultado::CnpjDiferente,
         "error: CNPJ do Certificado Digital selecionado diferente do CNPJ cadastrado no VEXA, VERIFIQUE!"},
        {"punctuated company CNPJ of another company", QStringLiteral("98.765.432/0001-10"), kCompanyCnpj, kToday.addDays(30),
         true, Resultado::CnpjDiferente,
         "error: CNPJ do Certificado Digital selecionado diferente do CNPJ cadastrado no VEXA, VERIFIQUE!"},
        {"company without a CNPJ", QString(), kCompanyCnpj, kToday.addDays(30), true, Resultado::CnpjDiferente,
         "error: CNPJ do Certificado Digital selecionado diferente do CNPJ cadastrado no VEXA, VERIFIQUE!"},
        {"nothing selected", kCompanyCnpj, kCompanyCnpj, kToday.addDays(30), false, Resultado::SemSelecao,
         "error: Selecione um Certificado Digital para continuar!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst;
        inst.sql(QStringLiteral("UPDATE EMPRESA SET CPF_CGC = :CNPJ"), {{QStringLiteral("CNPJ"), c.companyCnpj}});
        inst.addCertificate(QStringLiteral("c.pem"), Spec{QStringLiteral("EMPRESA"), c.certificateCnpj, c.validUntil, "\x21"});
        Window w(inst);
        if (c.select) {
            w.click(0);
            w.dialogs.shown.clear();
        }
        w.dialogs.confirmAnswers << true;
        const Selecao selecao{w.form.edtRazaoSocial->text(), w.form.edtNumSerie->text(), w.form.DBDataValid_NSERIE->text(),
                              w.form.cnpjSelecionado(), QString()};
        EXPECT_EQ(atualizaCertificado(w.dm, w.dialogs, selecao, QDateTime::currentDateTime()), c.result);
        EXPECT_EQ(w.dialogs.shown, QStringList({QString::fromUtf8(c.message)}));
        EXPECT_EQ(inst.stored(), QStringLiteral("ANTIGO|31/01/2020|pin-antigo"));
    }
}

// VEXA stores the company's CNPJ with or without punctuation, certificates
// carry digits: the same digits are the same company and the update goes on.
TEST(CertificadoUpdate, ComparesTheCnpjsByTheirDigits)
{
    const struct {
        const char* name;
        QString companyCnpj;
        QString certificateCnpj;
    } cases[] = {
        {"punctuated company CNPJ", QStringLiteral("12.345.678/0001-95"), kCompanyCnpj},
        {"company CNPJ with blanks", QStringLiteral(" 12345678000195 "), kCompanyCnpj},
        {"punctuated certificate CNPJ", kCompanyCnpj, QStringLiteral("12.345.678/0001-95")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst;
        inst.sql(QStringLiteral("UPDATE EMPRESA SET CPF_CGC = :CNPJ"), {{QStringLiteral("CNPJ"), c.companyCnpj}});
        inst.addCertificate(QStringLiteral("c.pem"), Spec{QStringLiteral("EMPRESA"), c.certificateCnpj, kToday.addDays(30), "\x22"});
        Window w(inst);
        w.click(0);
        w.dialogs.shown.clear();
        w.dialogs.confirmAnswers << true;
        const Selecao selecao{w.form.edtRazaoSocial->text(), w.form.edtNumSerie->text(), w.form.DBDataValid_NSERIE->text(),
                              w.form.cnpjSelecionado(), QString()};
        EXPECT_EQ(atualizaCertificado(w.dm, w.dialogs, selecao, QDateTime::currentDateTime()), Resultado::Atualizado);
        EXPECT_EQ(w.dialogs.shown.last(), QStringLiteral("information: Certificado Digital atualizado com sucesso!"));
        EXPECT_EQ(inst.stored(), QStringLiteral("22|") + date(kToday.addDays(30)) + QStringLiteral("|"));
    }
}

// The whole path through the window: confirmation text, the values stored
// (the date whatever the locale, the PIN trimmed, an empty PIN as empty
// text), the message; "No" changes nothing.
TEST(CertificadoUpdate, StoresSerialValidityAndPinAfterConfirmation)
{
    const QDate validUntil = kToday.addDays(1);
    const struct {
        const char* name;
        QString pin;
        bool yes;
        QString stored;
    } cases[] = {
        {"with PIN", QStringLiteral("  12 34  "), true, QStringLiteral("00F00D|") + date(validUntil) + QStringLiteral("|12 34")},
        {"empty PIN", QString(), true, QStringLiteral("00F00D|") + date(validUntil) + QStringLiteral("|")},
        {"answered No", QStringLiteral("1234"), false, QStringLiteral("ANTIGO|31/01/2020|pin-antigo")},
    };
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst;
        inst.addCertificate(QStringLiteral("c.pem"), Spec{QStringLiteral("COMERCIO SAO JOAO LTDA"), kCompanyCnpj, validUntil, "\xf0\x0d"});
        Window w(inst);
        w.form.show();
        w.click(0);
        w.form.edtSenha->setText(c.pin);
        w.dialogs.confirmAnswers << c.yes;
        w.form.BitBtn1Click();
        QStringList expected = {QStringLiteral("confirm: Certificado Digital selecionado: \n\nCOMERCIO SAO JOAO LTDA\n00F00D\n")
                                + date(validUntil) + QStringLiteral("\n\nConfirma atualização?")};
        if (c.yes)
            expected << QStringLiteral("information: Certificado Digital atualizado com sucesso!");
        EXPECT_EQ(w.dialogs.shown, expected);
        EXPECT_EQ(w.dialogs.confirmTitles, QStringList{QStringLiteral("Atualizando Certificado Digital do VEXA")});
        EXPECT_EQ(inst.stored(), c.stored);
        // A successful update closes the window, which ends the program.
        EXPECT_EQ(w.form.isVisible(), !c.yes);
        // The PIN is never part of what is shown.
        if (!c.pin.trimmed().isEmpty()) {
            EXPECT_FALSE(w.dialogs.shown.join(QLatin1Char(' ')).contains(c.pin.trimmed()));
        }
    }
    QLocale::setDefault(saved);
}

// The update sets every EMPRESA row, in one transaction: a failure on the
// second row leaves the first as it was, and the window open.
TEST(CertificadoUpdate, SetsEveryRowAndRollsBackOnFailure)
{
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "failing" : "succeeding");
        Installation inst;
        inst.sql(QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOME, CPF_CGC, NFE_NUMSERIE_CERT) VALUES (2, 'SEGUNDA', '1', 'ANTIGO2')"));
        if (fail) {
            inst.sql(QStringLiteral("CREATE EXCEPTION E_CERTIFICADO 'certificado recusado'"));
            inst.sql(QStringLiteral("CREATE TRIGGER EMPRESA_CERT FOR EMPRESA BEFORE UPDATE AS BEGIN "
                                    "IF (NEW.CODIGO = 2) THEN EXCEPTION E_CERTIFICADO; END"));
        }
        inst.addCertificate(QStringLiteral("c.pem"), Spec{QStringLiteral("EMPRESA"), kCompanyCnpj, kToday.addYears(1), "\x31"});
        Window w(inst);
        w.form.show();
        w.click(0);
        w.dialogs.confirmAnswers << true;
        w.form.BitBtn1Click();
        const firebird::Row second = inst.row(QStringLiteral("SELECT NFE_NUMSERIE_CERT FROM EMPRESA WHERE CODIGO = 2"));
        if (fail) {
            EXPECT_EQ(inst.stored(), QStringLiteral("ANTIGO|31/01/2020|pin-antigo"));
            EXPECT_EQ(second.text(QStringLiteral("NFE_NUMSERIE_CERT")), QStringLiteral("ANTIGO2"));
            ASSERT_EQ(w.dialogs.shown.size(), 2);
            EXPECT_TRUE(w.dialogs.shown.at(1).startsWith(
                QStringLiteral("information: Erro ao atualizar Certificado Digital, verifique!\n\n")));
            EXPECT_TRUE(w.dialogs.shown.at(1).contains(QStringLiteral("certificado recusado")))
                << w.dialogs.shown.at(1).toStdString();
            EXPECT_TRUE(w.form.isVisible());
        } else {
            EXPECT_EQ(second.text(QStringLiteral("NFE_NUMSERIE_CERT")), QStringLiteral("31"));
            EXPECT_FALSE(w.form.isVisible());
        }
    }
}

}  // namespace

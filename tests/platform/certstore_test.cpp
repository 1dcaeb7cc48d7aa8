#include "certstore.h"
#include "testcertificates.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <p11-kit/pkcs11.h>

using namespace platform;
using testcertificates::Spec;

namespace {

const QDate kNextYear = QDate::currentDate().addYears(1);

Spec company(const QString& holder, const QString& cnpj, const QByteArray& serial)
{
    return Spec{holder, cnpj, kNextYear, serial};
}

// A folder of A1 files named in the settings as a Windows path, tokens off.
struct FolderInstallation : TestInstallation {
    FolderInstallation()
    {
        QDir().mkpath(root() + QStringLiteral("/c/Certificados"));
        setSetting(QStringLiteral("Certificados"), QStringLiteral("Pasta"), QStringLiteral("C:\\Certificados"));
        setSetting(QStringLiteral("Certificados"), QStringLiteral("ModulosPKCS11"), QStringLiteral("NENHUM"));
    }
    void add(const QString& name, const QByteArray& bytes) { writeFile(root() + QStringLiteral("/c/Certificados/") + name, bytes); }
};

QStringList serials(const QList<certstore::Certificate>& certificates)
{
    QStringList result;
    for (const certstore::Certificate& c : certificates)
        result << c.serialNumber;
    return result;
}

// The listing of a SoftHSM2 token through the modules and with the PIN and
// TokenDoPin given; the settings file's path, which the problems may name,
// reads SETTINGS there.
certstore::Listing readToken(const QString& modules, const QString& pin, const QString& tokenDoPin)
{
    TestInstallation inst;
    inst.setSetting(QStringLiteral("Certificados"), QStringLiteral("ModulosPKCS11"), modules);
    inst.setSetting(QStringLiteral("Certificados"), QStringLiteral("PinToken"), pin);
    inst.setSetting(QStringLiteral("Certificados"), QStringLiteral("TokenDoPin"), tokenDoPin);
    certstore::Listing listing = certstore::read(certstore::Settings::fromInstallation());
    listing.problems.replaceInStrings(inst.settingsPath(), QStringLiteral("SETTINGS"));
    return listing;
}

// What the first refusal of the PIN says.
const char* kRefused = "PIN recusado (CKR 0xa0): confira [Certificados] PinToken em SETTINGS; depois de corrigi-lo, "
                       "entre uma vez com o PIN pela ferramenta do próprio token antes de iniciar de novo (até lá o PIN "
                       "configurado não é usado, para não gastar outra tentativa)";

TEST(CertStoreFolder, ReadsPkcs12PemAndDerWithTheirFields)
{
    FolderInstallation inst;
    inst.setSetting(QStringLiteral("Certificados"), QStringLiteral("SenhaPFX"), QStringLiteral("s3nh@ PFX"));
    inst.add(QStringLiteral("a-empresa.pfx"),
             testcertificates::pfx(company(QStringLiteral("COMÉRCIO SÃO JOÃO LTDA"), QStringLiteral("12345678000195"), "\x01\x02"),
                                   QStringLiteral("s3nh@ PFX")));
    inst.add(QStringLiteral("b-pessoa.pem"),
             testcertificates::pem(Spec{QStringLiteral("MARIA DA SILVA"), {}, QDate(2031, 5, 7), "\x7f", QStringLiteral("AC PESSOAS")}));
    inst.add(QStringLiteral("c-filial.CER"),
             testcertificates::der(company(QStringLiteral("FILIAL LTDA"), QStringLiteral("98765432000110"), "\x0a\xbc")));
    inst.add(QStringLiteral("leia-me.txt"), "não é certificado");

    const certstore::Listing listing = certstore::read(certstore::Settings::fromInstallation());
    EXPECT_TRUE(listing.problems.isEmpty()) << listing.problems.join('\n').toStdString();
    ASSERT_EQ(listing.certificates.size(), 3);

    struct Expected {
        const char* serial;
        const char* holder;
        const char* cnpj;
        QDate expiry;
        const char* issuer;
    };
    const Expected expected[] = {
        {"0102", "COMÉRCIO SÃO JOÃO LTDA", "12345678000195", kNextYear, "AC TESTE RFB v5"},
        {"7F", "MARIA DA SILVA", "", QDate(2031, 5, 7), "AC PESSOAS"},
        {"0ABC", "FILIAL LTDA", "98765432000110", kNextYear, "AC TESTE RFB v5"},
    };
    for (int i = 0; i < 3; ++i) {
        const certstore::Certificate& c = listing.certificates.at(i);
        SCOPED_TRACE(c.source.toStdString());
        EXPECT_EQ(c.serialNumber, QString::fromLatin1(expected[i].serial));
        EXPECT_EQ(c.holderName, QString::fromUtf8(expected[i].holder));
        EXPECT_EQ(c.cnpj, QString::fromLatin1(expected[i].cnpj));
        EXPECT_EQ(c.expiry, QDateTime(expected[i].expiry, QTime(23, 59, 59)));
        EXPECT_EQ(c.issuer, QString::fromLatin1(expected[i].issuer));
    }
}

// The serial as the Windows store shows it: every byte as two upper-case
// digits, no separators, a leading 00 when the first byte's top bit is set.
TEST(CertStoreFolder, SerialTextIsUpperCaseHexWithoutSeparators)
{
    const struct {
        QByteArray serial;
        const char* text;
    } cases[] = {
        {QByteArray("\x01", 1), "01"},
        {QByteArray("\x00\x05", 2), "05"},
        {QByteArray("\x80\x01", 2), "008001"},
        {QByteArray("\x5d\xe4\xa1\x0b\xff\x3c\x12\x9a\x01\x77\xc0\xde\x45\xaa\x10\x02", 16), "5DE4A10BFF3C129A0177C0DE45AA1002"},
    };
    FolderInstallation inst;
    int n = 0;
    for (const auto& c : cases)
        inst.add(QStringLiteral("%1.der").arg(n++), testcertificates::der(company(QStringLiteral("X"), QStringLiteral("1"), c.serial)));
    const certstore::Listing listing = certstore::read(certstore::Settings::fromInstallation());
    QStringList expected;
    for (const auto& c : cases)
        expected << QString::fromLatin1(c.text);
    EXPECT_EQ(serials(listing.certificates), expected);
}

TEST(CertStoreFolder, UnreadableFilesAreProblemsAndTheOthersStillListed)
{
    FolderInstallation inst;
    inst.setSetting(QStringLiteral("Certificados"), QStringLiteral("SenhaPFX"), QStringLiteral("certa"));
    inst.add(QStringLiteral("1-senha-errada.pfx"),
             testcertificates::pfx(company(QStringLiteral("A"), QStringLiteral("11111111000111"), "\x11"), QStringLiteral("outra")));
    inst.add(QStringLiteral("2-quebrado.pem"), "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n");
    inst.add(QStringLiteral("3-boa.pfx"),
             testcertificates::pfx(company(QStringLiteral("B"), QStringLiteral("22222222000122"), "\x22"), QStringLiteral("certa")));

    const certstore::Listing listing = certstore::read(certstore::Settings::fromInstallation());
    EXPECT_EQ(serials(listing.certificates), QStringList({"22"}));
    ASSERT_EQ(listing.problems.size(), 2);
    EXPECT_TRUE(listing.problems.at(0).startsWith(QStringLiteral("1-senha-errada.pfx: senha do PKCS#12 recusada")))
        << listing.problems.at(0).toStdString();
    EXPECT_TRUE(listing.problems.at(1).startsWith(QStringLiteral("2-quebrado.pem: "))) << listing.problems.at(1).toStdString();
    // The password never appears in what is reported.
    EXPECT_FALSE(listing.problems.join(QLatin1Char(' ')).contains(QStringLiteral("certa")));
}

TEST(CertStoreFolder, MissingFolderIsAProblem)
{
    TestInstallation inst;
    inst.setSetting(QStringLiteral("Certificados"), QStringLiteral("Pasta"), QStringLiteral("C:\\NaoExiste"));
    inst.setSetting(QStringLiteral("Certificados"), QStringLiteral("ModulosPKCS11"), QStringLiteral("nenhum"));
    const certstore::Listing listing = certstore::read(certstore::Settings::fromInstallation());
    EXPECT_TRUE(listing.certificates.isEmpty());
    ASSERT_EQ(listing.problems.size(), 1);
    EXPECT_TRUE(listing.problems.at(0).startsWith(QStringLiteral("Pasta de certificados não encontrada: ")));
}

// An A3 certificate on a SoftHSM2 token, found through p11-kit's configured
// modules (Debian's softhsm2 registers its module there) and through the
// module named in the settings, with and without the token's PIN.
TEST(CertStoreToken, ListsTheCertificatesOfATokenThroughPkcs11)
{
    testcertificates::SoftHsmToken token(QStringLiteral("TokenTeste"), QStringLiteral("1234"));
    ASSERT_TRUE(token.initError().isEmpty()) << token.initError().toStdString();
    ASSERT_EQ(token.addCertificate(company(QStringLiteral("EMPRESA A3 LTDA"), QStringLiteral("12345678000195"), "\x0a\x3a\x03"),
                                   QStringLiteral("a3")),
              QString());
    ASSERT_EQ(token.addCertificate(Spec{QStringLiteral("JOSE A3"), {}, kNextYear, "\x44"}, QStringLiteral("pessoa")), QString());

    const struct {
        const char* name;
        QString modules;
        QString pin;
    } cases[] = {
        {"configured modules", QString(), QString()},
        {"module of the settings", testcertificates::SoftHsmToken::module(), QString()},
        {"with the PIN", testcertificates::SoftHsmToken::module(), QStringLiteral("1234")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestInstallation inst;
        inst.setSetting(QStringLiteral("Certificados"), QStringLiteral("ModulosPKCS11"), c.modules);
        inst.setSetting(QStringLiteral("Certificados"), QStringLiteral("PinToken"), c.pin);
        const certstore::Listing listing = certstore::read(certstore::Settings::fromInstallation());
        QList<certstore::Certificate> onToken;
        for (const certstore::Certificate& certificate : listing.certificates) {
            if (certificate.source == QStringLiteral("token TokenTeste"))
                onToken << certificate;
        }
        ASSERT_EQ(onToken.size(), 2) << listing.problems.join('\n').toStdString();
        // Objects come in the token's order; compare them by serial.
        std::sort(onToken.begin(), onToken.end(),
                  [](const auto& a, const auto& b) { return a.serialNumber < b.serialNumber; });
        EXPECT_EQ(onToken.at(0).serialNumber, QStringLiteral("0A3A03"));
        EXPECT_EQ(onToken.at(0).holderName, QStringLiteral("EMPRESA A3 LTDA"));
        EXPECT_EQ(onToken.at(0).cnpj, QStringLiteral("12345678000195"));
        EXPECT_EQ(onToken.at(0).expiry.date(), kNextYear);
        EXPECT_EQ(onToken.at(1).serialNumber, QStringLiteral("44"));
        EXPECT_EQ(onToken.at(1).cnpj, QString());
    }
}

// When the listing gives the PIN to a token, from the token's flags.
TEST(CertStoreToken, LogsInOnlyToTheNamedTokenThatHidesItsCertificatesAndIsNotNearLocking)
{
    using certstore::PinOwner;
    const unsigned long login = CKF_LOGIN_REQUIRED | CKF_TOKEN_INITIALIZED | CKF_USER_PIN_INITIALIZED;
    const struct {
        const char* name;
        unsigned long flags;
        bool shown;
        PinOwner owner;
        bool pinSet;
        bool logIn;
        const char* problem;  // the start of the problem, empty for none
    } cases[] = {
        {"certificates shown without a login", login, true, PinOwner::ThisToken, true, false, ""},
        {"no login asked for", CKF_TOKEN_INITIALIZED, false, PinOwner::ThisToken, true, false, ""},
        {"no PIN set", login, false, PinOwner::ThisToken, false, false, ""},
        {"another company's token", login, false, PinOwner::AnotherToken, true, false, ""},
        {"no token named", login, false, PinOwner::NoneNamed, true, false, "os certificados só aparecem com o PIN"},
        {"the named token", login, false, PinOwner::ThisToken, true, true, ""},
        {"PIN to be changed", login | CKF_USER_PIN_TO_BE_CHANGED, false, PinOwner::ThisToken, true, true, ""},
        {"final try", login | CKF_USER_PIN_COUNT_LOW | CKF_USER_PIN_FINAL_TRY, false, PinOwner::ThisToken, true, false,
         "o token está na última tentativa do PIN"},
        {"count low", login | CKF_USER_PIN_COUNT_LOW, false, PinOwner::ThisToken, true, false,
         "o token recusou um PIN desde o último aceito"},
        {"locked", login | CKF_USER_PIN_LOCKED, false, PinOwner::ThisToken, true, false, "PIN bloqueado"},
        {"final try of another token", login | CKF_USER_PIN_FINAL_TRY, false, PinOwner::AnotherToken, true, false, ""},
        {"a label several tokens carry", login, false, PinOwner::SharedLabel, true, false,
         "o rótulo indicado em [Certificados] TokenDoPin é de mais de um token presente"},
        {"a label several tokens carry, certificates shown", login, true, PinOwner::SharedLabel, true, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const certstore::LoginDecision d = certstore::loginDecision(c.flags, c.shown, c.owner, c.pinSet);
        EXPECT_EQ(d.logIn, c.logIn);
        if (*c.problem)
            EXPECT_TRUE(d.problem.startsWith(QString::fromUtf8(c.problem))) << d.problem.toStdString();
        else
            EXPECT_TRUE(d.problem.isEmpty()) << d.problem.toStdString();
    }
}

// A start that does not try the PIN says what to do instead, and does not
// send the user to the PIN setting (a corrected PIN would not be tried either).
TEST(CertStoreToken, APinNotTriedSaysWhatToDo)
{
    const unsigned long login = CKF_TOKEN_INITIALIZED | CKF_LOGIN_REQUIRED;
    const struct {
        unsigned long flags;
        const char* remedy;
    } cases[] = {
        {login | CKF_USER_PIN_COUNT_LOW, "entre uma vez com o PIN pela ferramenta do próprio token e inicie de novo"},
        {login | CKF_USER_PIN_COUNT_LOW | CKF_USER_PIN_FINAL_TRY,
         "entre uma vez com o PIN pela ferramenta do próprio token e inicie de novo"},
        {login | CKF_USER_PIN_LOCKED, "leve o token a quem o emitiu para desbloqueá-lo e inicie de novo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        const certstore::LoginDecision d = certstore::loginDecision(c.flags, false, certstore::PinOwner::ThisToken, true);
        EXPECT_FALSE(d.logIn);
        EXPECT_TRUE(d.problem.endsWith(QString::fromUtf8(c.remedy))) << d.problem.toStdString();
        EXPECT_FALSE(d.problem.contains(QStringLiteral("PinToken"))) << d.problem.toStdString();
    }
}

// A login that failed, by what the token answered: only a PIN the token
// refused is told as refused, with where the PIN is kept; every other answer
// as what it is, with what to do.
TEST(CertStoreToken, EachLoginFailureIsToldAsWhatItIs)
{
    const QString notRead = QStringLiteral("; os certificados que só aparecem com o PIN não foram lidos: ");
    const struct {
        unsigned long rv;
        QString message;
    } cases[] = {
        {CKR_PIN_INCORRECT, QString::fromUtf8(kRefused)},
        {CKR_PIN_INVALID, "PIN recusado (CKR 0xa1): o PIN configurado tem caracteres ou tamanho que o token não aceita; "
                          "confira [Certificados] PinToken em SETTINGS e inicie de novo"},
        {CKR_PIN_LEN_RANGE, "PIN recusado (CKR 0xa2): o PIN configurado tem caracteres ou tamanho que o token não aceita; "
                            "confira [Certificados] PinToken em SETTINGS e inicie de novo"},
        {CKR_PIN_EXPIRED, "o PIN do token expirou (CKR 0xa3)" + notRead
                              + "troque o PIN pela ferramenta do próprio token, ponha o novo em [Certificados] PinToken em "
                                "SETTINGS e inicie de novo"},
        {CKR_PIN_LOCKED, "PIN bloqueado (CKR 0xa4); os certificados do token não foram lidos: leve o token a quem o "
                         "emitiu para desbloqueá-lo e inicie de novo"},
        {CKR_USER_PIN_NOT_INITIALIZED, "o token não tem PIN de usuário definido (CKR 0x102)" + notRead
                                           + "defina o PIN pela ferramenta do próprio token, ponha-o em [Certificados] "
                                             "PinToken em SETTINGS e inicie de novo"},
        {CKR_DEVICE_REMOVED, "o token foi retirado durante a entrada do PIN (CKR 0x32)" + notRead
                                 + "recoloque o token e inicie de novo"},
        {CKR_TOKEN_NOT_PRESENT, "o token foi retirado durante a entrada do PIN (CKR 0xe0)" + notRead
                                    + "recoloque o token e inicie de novo"},
        {CKR_FUNCTION_CANCELED, "a entrada do PIN foi cancelada no leitor (CKR 0x50)" + notRead
                                    + "inicie de novo e confirme o PIN no leitor"},
        {CKR_DEVICE_ERROR, "o token falhou durante a entrada do PIN (erro do dispositivo; o PIN não foi recusado) (CKR 0x30)"
                               + notRead
                               + "retire e recoloque o token e inicie de novo; se a falha se repetir, leve o token a quem o emitiu"},
        {CKR_DEVICE_MEMORY, "o token falhou durante a entrada do PIN (erro do dispositivo; o PIN não foi recusado) (CKR 0x31)"
                                + notRead
                                + "retire e recoloque o token e inicie de novo; se a falha se repetir, leve o token a quem o emitiu"},
        {CKR_USER_ANOTHER_ALREADY_LOGGED_IN, "outro programa está conectado ao token com outro usuário (CKR 0x104)" + notRead
                                                 + "feche o programa que usa o token e inicie de novo"},
        {CKR_SESSION_CLOSED, "a conexão com o token foi fechada durante a entrada do PIN (CKR 0xb0)" + notRead + "inicie de novo"},
        {CKR_GENERAL_ERROR, "o login no token falhou sem que o token recusasse o PIN (CKR 0x5)" + notRead
                                + "inicie de novo; se a falha se repetir, informe o código ao suporte"},
        {0x80000123UL, "o login no token falhou sem que o token recusasse o PIN (CKR 0x80000123)" + notRead
                           + "inicie de novo; se a falha se repetir, informe o código ao suporte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rv);
        EXPECT_EQ(certstore::loginFailure(c.rv, QStringLiteral("SETTINGS")), c.message);
        EXPECT_EQ(c.message.startsWith(QStringLiteral("PIN recusado")),
                  c.rv == CKR_PIN_INCORRECT || c.rv == CKR_PIN_INVALID || c.rv == CKR_PIN_LEN_RANGE);
    }
    // Settings not read from a file: the key, and the file in words.
    EXPECT_TRUE(certstore::loginFailure(CKR_PIN_INCORRECT, {}).contains(
        QStringLiteral("confira [Certificados] PinToken no arquivo de configurações;")));
}

// Two tokens that show their certificates only after a login, the PIN of
// both set: only the token the settings name is logged in to. A wrong PIN
// is never tried on a token whose certificates show without it, and the
// free slot SoftHSM always offers is left out without a word.
TEST(CertStoreToken, PinGoesOnlyToTheNamedTokenAndOnlyWhenNeeded)
{
    testcertificates::SoftHsmToken token(QStringLiteral("EmpresaA3"), QStringLiteral("1234"));
    ASSERT_TRUE(token.initError().isEmpty()) << token.initError().toStdString();
    ASSERT_EQ(token.addToken(QStringLiteral("OutraA3"), QStringLiteral("1234")), QString());
    ASSERT_EQ(token.addToken(QStringLiteral("Publico"), QStringLiteral("9999")), QString());
    ASSERT_EQ(token.addCertificate(company(QStringLiteral("EMPRESA A3 LTDA"), QStringLiteral("12345678000195"), "\x0a\x01"),
                                   QStringLiteral("empresa"), true),
              QString());
    ASSERT_EQ(token.addCertificate(company(QStringLiteral("OUTRA LTDA"), QStringLiteral("98765432000110"), "\x0a\x02"),
                                   QStringLiteral("outra"), true, QStringLiteral("OutraA3")),
              QString());
    ASSERT_EQ(token.addCertificate(company(QStringLiteral("PUBLICA LTDA"), QStringLiteral("11222333000181"), "\x0a\x03"),
                                   QStringLiteral("publica"), false, QStringLiteral("Publico")),
              QString());

    const struct {
        const char* name;
        QString pin;
        QString named;
        QStringList serials;
        QStringList problems;
    } cases[] = {
        {"no PIN: only what shows without one", QString(), QStringLiteral("EmpresaA3"), {"0A03"}, {}},
        {"the named token opened", QStringLiteral("1234"), QStringLiteral("EmpresaA3"), {"0A01", "0A03"}, {}},
        {"named by another spelling", QStringLiteral("1234"), QStringLiteral("empresaa3"), {"0A01", "0A03"}, {}},
        {"a wrong PIN on the named token", QStringLiteral("4321"), QStringLiteral("EmpresaA3"), {"0A03"},
         {QStringLiteral("token EmpresaA3: ") + kRefused}},
        {"a wrong PIN never given to a token that shows its certificates", QStringLiteral("4321"), QStringLiteral("Publico"),
         {"0A03"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const certstore::Listing listing = readToken(testcertificates::SoftHsmToken::module(), c.pin, c.named);
        QStringList found = serials(listing.certificates);
        found.sort();
        EXPECT_EQ(found, c.serials);
        EXPECT_EQ(listing.problems, c.problems);
    }

    // A PIN set without the token it belongs to: no token gets it, and the
    // user is told where to name it.
    const certstore::Listing listing = readToken(testcertificates::SoftHsmToken::module(), QStringLiteral("1234"), QString());
    EXPECT_EQ(serials(listing.certificates), QStringList({"0A03"}));
    ASSERT_EQ(listing.problems.size(), 2);
    EXPECT_TRUE(listing.problems.at(0).contains(QStringLiteral("[Certificados] TokenDoPin"))) << listing.problems.at(0).toStdString();
}

// Two tokens of one model that carry the factory's label "TOKEN A3": the
// company's and its owner's personal one, with PINs of their own, both
// showing their certificates only after a login. The label names neither:
// no start gives the PIN to any of them (so none is ever refused and the
// personal token never counts a wrong try), and each token's problem line
// asks for the serial number, giving its own. The company token's serial
// number in TokenDoPin opens it, and only it.
TEST(CertStoreToken, ALabelThatTwoTokensCarryNamesNeitherAndASerialNamesItsToken)
{
    const QString rotulo = QStringLiteral("TOKEN A3");
    testcertificates::SoftHsmToken empresa(rotulo, QStringLiteral("1234"));
    ASSERT_TRUE(empresa.initError().isEmpty()) << empresa.initError().toStdString();
    QString pessoal;
    ASSERT_EQ(empresa.addToken(rotulo, QStringLiteral("5678"), &pessoal), QString());
    ASSERT_NE(pessoal, empresa.serial());
    ASSERT_EQ(empresa.addCertificate(company(QStringLiteral("EMPRESA A3 LTDA"), QStringLiteral("12345678000195"), "\x0b\x01"),
                                     QStringLiteral("empresa"), true, empresa.serial()),
              QString());
    ASSERT_EQ(empresa.addCertificate(Spec{QStringLiteral("DONO DA EMPRESA"), {}, kNextYear, "\x0b\x02"}, QStringLiteral("pessoal"),
                                     true, pessoal),
              QString());

    const auto lista = [](const QString& tokenDoPin) {
        return readToken(testcertificates::SoftHsmToken::module(), QStringLiteral("1234"), tokenDoPin);
    };
    for (int inicio = 1; inicio <= 3; ++inicio) {
        SCOPED_TRACE(inicio);
        const certstore::Listing listing = lista(rotulo);
        EXPECT_TRUE(listing.certificates.isEmpty());
        const QString aviso = QStringLiteral("token TOKEN A3: o rótulo indicado em [Certificados] TokenDoPin é de mais de um "
                                             "token presente; o PIN não foi dado a nenhum deles: indique ali o número de "
                                             "série do token da empresa (número de série deste token: %1)");
        QStringList problemas = listing.problems;
        problemas.sort();
        QStringList esperados = {aviso.arg(empresa.serial()), aviso.arg(pessoal)};
        esperados.sort();
        EXPECT_EQ(problemas, esperados);
    }

    const certstore::Listing porSerie = lista(empresa.serial());
    EXPECT_EQ(serials(porSerie.certificates), QStringList({"0B01"}));
    EXPECT_TRUE(porSerie.problems.isEmpty()) << porSerie.problems.join('\n').toStdString();
}

// One SoftHSM2 driver named twice in ModulosPKCS11 under two file names, a
// copy of the library and a link to it: the token both show is one token.
// A wrong PIN is tried once in the first start and never again (the token
// then reports the refusal); the right PIN lists the certificate once.
TEST(CertStoreToken, ADriverNamedTwiceShowsOneTokenWhosePinIsTriedOnce)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString copia = pasta.filePath(QStringLiteral("libsofthsm2-copia.so"));
    const QString atalho = pasta.filePath(QStringLiteral("libsofthsm2-atalho.so"));
    ASSERT_TRUE(QFile::copy(testcertificates::SoftHsmToken::module(), copia));
    ASSERT_TRUE(QFile::link(testcertificates::SoftHsmToken::module(), atalho));

    const QString recusado = QStringLiteral("token EmpresaA3: ") + kRefused;
    const char* recusouAntes = "token EmpresaA3: o token recusou um PIN desde o último aceito; o PIN configurado não foi "
                               "usado para não gastar outra tentativa: entre uma vez com o PIN pela ferramenta do "
                               "próprio token e inicie de novo";
    for (const QString& outroNome : {copia, atalho}) {
        SCOPED_TRACE(outroNome.toStdString());
        const QString modulos = testcertificates::SoftHsmToken::module() + QLatin1Char(';') + outroNome;
        testcertificates::SoftHsmToken token(QStringLiteral("EmpresaA3"), QStringLiteral("1234"));
        ASSERT_TRUE(token.initError().isEmpty()) << token.initError().toStdString();
        ASSERT_EQ(token.addCertificate(company(QStringLiteral("EMPRESA A3 LTDA"), QStringLiteral("12345678000195"), "\x0c\x01"),
                                       QStringLiteral("empresa"), true),
                  QString());

        const certstore::Listing certo = readToken(modulos, QStringLiteral("1234"), token.serial());
        EXPECT_EQ(serials(certo.certificates), QStringList({"0C01"}));
        EXPECT_TRUE(certo.problems.isEmpty()) << certo.problems.join('\n').toStdString();

        for (int inicio = 1; inicio <= 3; ++inicio) {
            SCOPED_TRACE(inicio);
            const certstore::Listing errado = readToken(modulos, QStringLiteral("4321"), token.serial());
            EXPECT_TRUE(errado.certificates.isEmpty());
            EXPECT_EQ(errado.problems, QStringList({inicio == 1 ? recusado : QString::fromUtf8(recusouAntes)}));
        }
        // The PIN corrected in the settings is not tried either, and the
        // message says what to do; after one login with the token's own
        // tool the next start opens the token.
        const certstore::Listing corrigido = readToken(modulos, QStringLiteral("1234"), token.serial());
        EXPECT_TRUE(corrigido.certificates.isEmpty());
        EXPECT_EQ(corrigido.problems, QStringList({QString::fromUtf8(recusouAntes)}));
        ASSERT_EQ(token.logInWithTool(), QString());
        const certstore::Listing depois = readToken(modulos, QStringLiteral("1234"), token.serial());
        EXPECT_EQ(serials(depois.certificates), QStringList({"0C01"}));
        EXPECT_TRUE(depois.problems.isEmpty()) << depois.problems.join('\n').toStdString();
    }
}

// TokenDoPin against the serial numbers present: as printed on the device
// (in groups, upper-case, blanks or tabs around and between) it names its
// token; a serial no token present carries is told, with the serials
// present, and the PIN goes to no token.
TEST(CertStoreToken, TokenDoPinNamesItsTokenWhateverTheSpacesAndCase)
{
    testcertificates::SoftHsmToken token(QStringLiteral("EmpresaA3"), QStringLiteral("1234"));
    ASSERT_TRUE(token.initError().isEmpty()) << token.initError().toStdString();
    ASSERT_EQ(token.addCertificate(company(QStringLiteral("EMPRESA A3 LTDA"), QStringLiteral("12345678000195"), "\x0d\x01"),
                                   QStringLiteral("empresa"), true),
              QString());
    QStringList grupos;
    for (qsizetype i = 0; i < token.serial().size(); i += 4)
        grupos << token.serial().mid(i, 4);
    const QString agrupado = grupos.join(QLatin1Char(' '));
    ASSERT_NE(agrupado, token.serial());

    const struct {
        const char* name;
        QString tokenDoPin;
        QStringList serials;
        QStringList problems;
    } cases[] = {
        {"in groups", agrupado, {"0D01"}, {}},
        {"upper-case with blanks", QStringLiteral("  ") + agrupado.toUpper() + QStringLiteral("  "), {"0D01"}, {}},
        {"groups apart by tabs", grupos.join(QLatin1Char('\t')), {"0D01"}, {}},
        {"a token not plugged in",
         QStringLiteral("0000 1111 2222 3333"),
         {},
         {QStringLiteral("[Certificados] TokenDoPin \"0000 1111 2222 3333\" não é o número de série nem o rótulo de nenhum "
                         "token presente; o PIN não foi dado a nenhum token (números de série presentes: %1)")
              .arg(token.serial())}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const certstore::Listing listing = readToken(testcertificates::SoftHsmToken::module(), QStringLiteral("1234"), c.tokenDoPin);
        EXPECT_EQ(serials(listing.certificates), c.serials);
        EXPECT_EQ(listing.problems, c.problems);
    }
}

}  // namespace

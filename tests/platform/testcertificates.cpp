#include "testcertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace testcertificates {

namespace {

EVP_PKEY* key()
{
    static EVP_PKEY* const shared = EVP_EC_gen("P-256");
    return shared;
}

time_t endOfDay(const QDate& date) { return QDateTime(date, QTime(23, 59, 59)).toSecsSinceEpoch(); }

void setName(X509_NAME* name, const QString& commonName)
{
    X509_NAME_add_entry_by_txt(name, "C", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("BR"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("ICP-Brasil"), -1, -1, 0);
    const QByteArray cn = commonName.toUtf8();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.constData()), -1, -1,
                               0);
}

std::unique_ptr<X509, decltype(&X509_free)> make(const Spec& spec)
{
    std::unique_ptr<X509, decltype(&X509_free)> x509(X509_new(), X509_free);
    X509_set_version(x509.get(), 2);
    BIGNUM* serial = BN_bin2bn(reinterpret_cast<const unsigned char*>(spec.serial.constData()),
                               static_cast<int>(spec.serial.size()), nullptr);
    BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(x509.get()));
    BN_free(serial);
    ASN1_TIME_set(X509_getm_notBefore(x509.get()), QDateTime(spec.validFrom, QTime(0, 0)).toSecsSinceEpoch());
    ASN1_TIME_set(X509_getm_notAfter(x509.get()), endOfDay(spec.validUntil));
    setName(X509_get_subject_name(x509.get()), spec.cnpj.isEmpty() ? spec.holder : spec.holder + QLatin1Char(':') + spec.cnpj);
    setName(X509_get_issuer_name(x509.get()), spec.issuer);
    X509_set_pubkey(x509.get(), key());
    if (!spec.cnpj.isEmpty()) {
        const QByteArray alt = "otherName:2.16.76.1.3.3;UTF8:" + spec.cnpj.toUtf8();
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, alt.constData());
        X509_add_ext(x509.get(), extension, -1);
        X509_EXTENSION_free(extension);
    }
    X509_sign(x509.get(), key(), EVP_sha256());
    return x509;
}

QByteArray fromBio(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    QByteArray bytes(data, static_cast<qsizetype>(size));
    BIO_free(bio);
    return bytes;
}

// Empty text, or what the program said when it failed; what it wrote in
// `output` when asked for.
QString run(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAllStandardError())
               + process.errorString();
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return {};
}

// The serial number of the token in a slot, as softhsm2-util shows the slots.
QString serialInSlot(const QString& slot)
{
    QString shown;
    if (!run(QStringLiteral("softhsm2-util"), {QStringLiteral("--show-slots")}, &shown).isEmpty())
        return {};
    // "Slot N" at the start of a line opens a slot's block.
    static const QRegularExpression slotLine(QStringLiteral("^Slot (\\d+)\\s*$"));
    bool inSlot = false;
    for (const QString& line : shown.split(QLatin1Char('\n'))) {
        if (const QRegularExpressionMatch m = slotLine.match(line); m.hasMatch())
            inSlot = m.captured(1) == slot;
        else if (inSlot && line.trimmed().startsWith(QLatin1String("Serial number:")))
            return line.section(QLatin1Char(':'), 1).trimmed();
    }
    return {};
}

}  // namespace

QByteArray der(const Spec& spec)
{
    const auto x509 = make(spec);
    BIO* bio = BIO_new(BIO_s_mem());
    i2d_X509_bio(bio, x509.get());
    return fromBio(bio);
}

QByteArray pem(const Spec& spec)
{
    const auto x509 = make(spec);
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, x509.get());
    return fromBio(bio);
}

QByteArray pfx(const Spec& spec, const QString& password)
{
    const auto x509 = make(spec);
    const QByteArray pass = password.toUtf8();
    PKCS12* p12 = PKCS12_create(pass.constData(), "certificado", key(), x509.get(), nullptr, 0, 0, 0, 0, 0);
    BIO* bio = BIO_new(BIO_s_mem());
    i2d_PKCS12_bio(bio, p12);
    PKCS12_free(p12);
    return fromBio(bio);
}

SoftHsmToken::SoftHsmToken(const QString& label, const QString& pin)
{
    hadConf_ = qEnvironmentVariableIsSet("SOFTHSM2_CONF");
    savedConf_ = qgetenv("SOFTHSM2_CONF");
    const QString tokens = dir_.filePath(QStringLiteral("tokens"));
    QDir().mkpath(tokens);
    const QString conf = dir_.filePath(QStringLiteral("softhsm2.conf"));
    QFile file(conf);
    if (!file.open(QIODevice::WriteOnly)) {
        initError_ = file.errorString();
        return;
    }
    file.write("directories.tokendir = " + QFile::encodeName(tokens) + "\nobjectstore.backend = file\nlog.level = ERROR\n");
    file.close();
    qputenv("SOFTHSM2_CONF", QFile::encodeName(conf));
    initError_ = addToken(label, pin, &serial_);
}

QString SoftHsmToken::addToken(const QString& label, const QString& pin, QString* serial)
{
    QString said;
    const QString failure = run(QStringLiteral("softhsm2-util"),
                                {QStringLiteral("--init-token"), QStringLiteral("--free"), QStringLiteral("--label"), label,
                                 QStringLiteral("--pin"), pin, QStringLiteral("--so-pin"), QStringLiteral("87654321")},
                                &said);
    if (!failure.isEmpty())
        return failure;
    static const QRegularExpression reassigned(QStringLiteral("reassigned to slot (\\d+)"));
    const QString number = serialInSlot(reassigned.match(said).captured(1));
    if (number.isEmpty())
        return QStringLiteral("softhsm2-util: número de série do token novo não encontrado em: ") + said;
    pins_[number] = pin;
    if (!labels_.contains(label))
        labels_[label] = number;
    if (serial)
        *serial = number;
    return {};
}

SoftHsmToken::~SoftHsmToken()
{
    if (hadConf_)
        qputenv("SOFTHSM2_CONF", savedConf_);
    else
        qunsetenv("SOFTHSM2_CONF");
}

QString SoftHsmToken::logInWithTool(const QString& token)
{
    const QString serial = token.isEmpty() ? serial_ : pins_.contains(token) ? token : labels_.value(token);
    return run(QStringLiteral("p11tool"), {QStringLiteral("--provider"), module(), QStringLiteral("--login"), QStringLiteral("--set-pin"),
                                           pins_.value(serial), QStringLiteral("--list-all"), QStringLiteral("pkcs11:serial=") + serial});
}

QString SoftHsmToken::addCertificate(const Spec& spec, const QString& objectLabel, bool privateObject, const QString& token)
{
    const QString serial = token.isEmpty() ? serial_ : pins_.contains(token) ? token : labels_.value(token);
    const QString path = dir_.filePath(objectLabel + QStringLiteral(".pem"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(pem(spec));
    file.close();
    return run(QStringLiteral("p11tool"),
               {QStringLiteral("--provider"), module(), QStringLiteral("--login"), QStringLiteral("--set-pin"), pins_.value(serial),
                QStringLiteral("--write"), privateObject ? QStringLiteral("--mark-private") : QStringLiteral("--no-mark-private"),
                QStringLiteral("--label"), objectLabel, QStringLiteral("--load-certificate"), path,
                QStringLiteral("pkcs11:serial=") + serial});
}

}  // namespace testcertificates

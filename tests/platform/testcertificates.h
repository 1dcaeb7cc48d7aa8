#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

// Certificates made up for the tests, in the shapes ICP-Brasil issues them:
// the holder's name in the common name (a company's followed by ":" and its
// CNPJ) and a company's CNPJ in the otherName 2.16.76.1.3.3 of the subject
// alternative name. They are signed with a throw-away key; nothing checks
// the signature.
namespace testcertificates {

struct Spec {
    QString holder;           // the name before the ":" of the common name
    QString cnpj;             // empty: a person's certificate, without the otherName
    QDate validUntil;         // notAfter at 23:59:59 local time
    QByteArray serial;        // the serial's bytes, big-endian
    QString issuer = QStringLiteral("AC TESTE RFB v5");
    QDate validFrom = QDate(2020, 1, 1);
};

QByteArray der(const Spec& spec);
QByteArray pem(const Spec& spec);
QByteArray pfx(const Spec& spec, const QString& password);

// A SoftHSM2 token of its own: a configuration and a token folder in a
// temporary folder, SOFTHSM2_CONF pointing there while the object lives.
class SoftHsmToken {
public:
    static QString module() { return QStringLiteral("/usr/lib/softhsm/libsofthsm2.so"); }

    SoftHsmToken(const QString& label, const QString& pin);
    ~SoftHsmToken();
    SoftHsmToken(const SoftHsmToken&) = delete;
    SoftHsmToken& operator=(const SoftHsmToken&) = delete;

    // Empty text, or what the tool said when it failed.
    QString initError() const { return initError_; }
    // The serial number SoftHSM gave the first token.
    QString serial() const { return serial_; }
    // Another token beside the first, in the same configuration (its label
    // may be one another token carries); its serial number in `serial` when
    // asked for. Empty text, or what the tool said.
    QString addToken(const QString& label, const QString& pin, QString* serial = nullptr);
    // A certificate on the token of that serial number or label (the first
    // token when empty); a private object shows only after a login. Empty
    // text, or what the tool said.
    QString addCertificate(const Spec& spec, const QString& objectLabel, bool privateObject = false,
                           const QString& token = {});

    // A login with the token's right PIN by a tool of its own, as its user
    // would make one; it clears the token's count of wrong PINs. Empty text,
    // or what the tool said.
    QString logInWithTool(const QString& token = {});

private:
    QTemporaryDir dir_;
    QString serial_;
    QMap<QString, QString> pins_;    // by serial number
    QMap<QString, QString> labels_;  // serial number by label, the first token of each
    QString initError_;
    QByteArray savedConf_;
    bool hadConf_ = false;
};

}  // namespace testcertificates

#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The certificate store of a Linux installation: what the Windows certificate
// store gave the programs.
//
//  - A1 certificates are files in a folder: PKCS#12 (.pfx, .p12) opened with
//    a password, and PEM or DER certificates (.pem, .crt, .cer, .der).
//  - A3 certificates live on tokens and smart cards, read through PKCS#11:
//    the modules p11-kit is configured with, or the modules a setting names.
//
// Settings (section "Certificados" of the settings file):
//   Pasta          the folder of the A1 files (a Windows path is mapped);
//                  none read when empty
//   SenhaPFX       the password of the PKCS#12 files
//   ModulosPKCS11  module files separated by ";"; empty for p11-kit's
//                  configured modules, "NENHUM" for no token at all
//   PinToken       the PIN of the company's token, for a token that shows
//                  its certificates only after a login (most show them
//                  without it)
//   TokenDoPin     that token's serial number (spaces and case aside, as
//                  printed on the device), or its label when no other
//                  token present carries the same: the one token the PIN
//                  is ever given to; a value that names no token present
//                  is a problem of the listing
// Passwords and PINs are only handed to OpenSSL and the tokens, never logged
// or shown. Tokens are listed without a login; a token that is not
// initialised (an empty reader slot, SoftHSM's free slot) is left out. A
// token two modules show (one driver named under two file names) is one
// token: read once, its PIN tried at most once per listing.
namespace platform::certstore {

struct Certificate {
    // The serial number as the Windows store shows it: the bytes of the
    // number, two upper-case hexadecimal digits each, no separators, with the
    // leading 00 a number whose first byte has its top bit set carries
    // ("00A1B2..."). VEXA finds the certificate again by this text.
    QString serialNumber;
    // The holder: the subject's common name up to a ':' (ICP-Brasil names
    // read "COMPANY NAME:CNPJ").
    QString holderName;
    // The company's CNPJ from the ICP-Brasil subject alternative name
    // (otherName 2.16.76.1.3.3) as written there; empty for a person's
    // certificate.
    QString cnpj;
    QDateTime expiry;  // notAfter, local time
    QString issuer;    // the issuer's common name
    QString source;    // the file or the token it came from
};

struct Settings {
    QString folder;
    QString pkcs12Password;
    QStringList pkcs11Modules;  // empty: p11-kit's configured modules
    bool readTokens = true;
    QString tokenPin;
    QString pinToken;  // label or serial number of the token the PIN belongs to
    QString file;      // the settings file they were read from, where the user corrects them

    // From the installation's settings file.
    static Settings fromInstallation();
};

struct Listing {
    QList<Certificate> certificates;  // files by name, then tokens by slot
    QStringList problems;             // one line per file or token that could not be read
};

// Whether the listing logs in to a token with the PIN, from what the token
// says of itself (its CK_TOKEN_INFO flags) and what it showed without one.
// A login only when the token showed no certificate, asks for a login, is
// the token the settings name and a PIN is set; never when the token says
// the PIN is locked, the next try is the last, or a wrong PIN was given
// since the last right one (count low: the PIN set is likely stale, and each
// start would spend a try). `problem` tells the user why a token that hides
// its certificates was not opened, and what to do; empty when nothing is
// worth a word.
struct LoginDecision {
    bool logIn = false;
    QString problem;
};
// The token against TokenDoPin. SharedLabel: TokenDoPin is this token's
// label, and another token present carries it too; only a serial number
// tells them apart.
enum class PinOwner { ThisToken, AnotherToken, NoneNamed, SharedLabel };
LoginDecision loginDecision(unsigned long tokenFlags, bool certificatesShown, PinOwner owner, bool pinSet);
// Why a login the token did not take failed, by its return value, each
// said as what it is with what to do; "PIN recusado" only for a PIN the token
// refused. A refused PIN names the PIN setting and settingsFile, where it is
// kept, and says that after correcting it one login with the token's own
// tool comes before the next start (later starts do not try the PIN, see
// loginDecision); an expired PIN is changed with that tool; a token pulled
// out, a device error, an entry cancelled on the reader, another user
// logged in are not the PIN's fault; a PIN found locked sends the user to
// the token's issuer.
QString loginFailure(unsigned long rv, const QString& settingsFile);

// Every certificate of the folder and of the tokens. A file or a token that
// cannot be read is a problem of the listing; the others are still read.
Listing read(const Settings& settings);

// One certificate from its DER bytes; raises std::runtime_error with a
// Portuguese reason when they are not a certificate.
Certificate fromDer(const QByteArray& der, const QString& source);

}  // namespace platform::certstore

#include "certstore.h"

#include "settings.h"
#include "winpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <p11-kit/p11-kit.h>
#include <p11-kit/pkcs11.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace platform::certstore {

namespace {

// The ICP-Brasil otherName of a company certificate that holds its CNPJ.
constexpr const char* kCnpjOid = "2.16.76.1.3.3";

template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using X509Ptr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using Pkcs12Ptr = std::unique_ptr<PKCS12, Deleter<PKCS12, PKCS12_free>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using NamesPtr = std::unique_ptr<GENERAL_NAMES, Deleter<GENERAL_NAMES, GENERAL_NAMES_free>>;

void freeChain(STACK_OF(X509)* chain) { sk_X509_pop_free(chain, X509_free); }
using ChainPtr = std::unique_ptr<STACK_OF(X509), Deleter<STACK_OF(X509), freeChain>>;

// OpenSSL's last reason, or the fallback when it left none.
QString opensslReason(const QString& fallback)
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return fallback;
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return fallback + QStringLiteral(" (") + QString::fromLatin1(text) + QLatin1Char(')');
}

[[noreturn]] void fail(const QString& reason) { throw std::runtime_error(reason.toStdString()); }

// The content bytes of the serial's DER INTEGER, in hexadecimal.
QString serialText(const ASN1_INTEGER* serial)
{
    unsigned char* der = nullptr;
    const int length = i2d_ASN1_INTEGER(serial, &der);
    if (length < 2)
        return {};
    const QByteArray encoded(reinterpret_cast<const char*>(der), length);
    OPENSSL_free(der);
    const auto lengthByte = static_cast<unsigned char>(encoded.at(1));
    const int header = lengthByte < 0x80 ? 2 : 2 + (lengthByte & 0x7f);
    return QString::fromLatin1(encoded.mid(header).toHex().toUpper());
}

QString asn1Text(const ASN1_STRING* value)
{
    unsigned char* utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, value);
    if (length < 0) {
        ERR_clear_error();
        // Types without a character set (an OCTET STRING): the bytes as they are.
        return QString::fromLatin1(reinterpret_cast<const char*>(ASN1_STRING_get0_data(value)), ASN1_STRING_length(value));
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(utf8), length);
    OPENSSL_free(utf8);
    return text;
}

QString commonName(const X509_NAME* name)
{
    const int index = X509_NAME_get_index_by_NID(name, NID_commonName, -1);
    if (index < 0)
        return {};
    return asn1Text(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index)));
}

QString cnpjOf(const X509* certificate)
{
    const NamesPtr names(static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr)));
    if (!names)
        return {};
    for (int i = 0; i < sk_GENERAL_NAME_num(names.get()); ++i) {
        GENERAL_NAME* name = sk_GENERAL_NAME_value(names.get(), i);
        ASN1_OBJECT* oid = nullptr;
        ASN1_TYPE* value = nullptr;
        if (!GENERAL_NAME_get0_otherName(name, &oid, &value))
            continue;
        char oidText[80];
        OBJ_obj2txt(oidText, sizeof oidText, oid, 1);
        if (qstrcmp(oidText, kCnpjOid) != 0 || value == nullptr)
            continue;
        if (value->type == V_ASN1_BOOLEAN || value->type == V_ASN1_NULL || value->type == V_ASN1_OBJECT)
            continue;
        return asn1Text(value->value.asn1_string).trimmed();
    }
    return {};
}

QDateTime expiryOf(const X509* certificate)
{
    tm when{};
    if (!ASN1_TIME_to_tm(X509_get0_notAfter(certificate), &when))
        return {};
    const QDateTime utc(QDate(when.tm_year + 1900, when.tm_mon + 1, when.tm_mday),
                        QTime(when.tm_hour, when.tm_min, when.tm_sec), QTimeZone::utc());
    return utc.toLocalTime();
}

Certificate describe(const X509* x509, const QString& source)
{
    Certificate certificate;
    certificate.serialNumber = serialText(X509_get0_serialNumber(x509));
    certificate.holderName = commonName(X509_get_subject_name(x509)).section(QLatin1Char(':'), 0, 0);
    certificate.cnpj = cnpjOf(x509);
    certificate.expiry = expiryOf(x509);
    certificate.issuer = commonName(X509_get_issuer_name(x509));
    certificate.source = source;
    return certificate;
}

// Windows exports PKCS#12 files with ciphers OpenSSL 3 keeps in its legacy
// provider; load it once beside the default one (where it is installed).
void loadLegacyCiphers()
{
    static const bool loaded = [] {
        OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER_load(nullptr, "default");
        ERR_clear_error();
        return true;
    }();
    (void)loaded;
}

QList<Certificate> readPkcs12(const QByteArray& bytes, const QString& password, const QString& source)
{
    loadLegacyCiphers();
    const BioPtr bio(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
    const Pkcs12Ptr p12(d2i_PKCS12_bio(bio.get(), nullptr));
    if (!p12)
        fail(opensslReason(QStringLiteral("arquivo PKCS#12 inválido")));
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    STACK_OF(X509)* chain = nullptr;
    if (!PKCS12_parse(p12.get(), password.toUtf8().constData(), &key, &certificate, &chain))
        fail(opensslReason(QStringLiteral("senha do PKCS#12 recusada ou arquivo inválido")));
    const KeyPtr keyOwner(key);
    const X509Ptr owner(certificate);
    const ChainPtr chainOwner(chain);
    // The holder's certificate only: the chain's authorities are no company's.
    if (!certificate)
        fail(QStringLiteral("arquivo PKCS#12 sem certificado"));
    return {describe(certificate, source)};
}

QList<Certificate> readPemOrDer(const QByteArray& bytes, const QString& source)
{
    QList<Certificate> certificates;
    if (bytes.contains("-----BEGIN")) {
        const BioPtr bio(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
        while (X509Ptr certificate{PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)})
            certificates << describe(certificate.get(), source);
        ERR_clear_error();  // the end of the file
        if (certificates.isEmpty())
            fail(QStringLiteral("arquivo PEM sem certificado"));
        return certificates;
    }
    return {fromDer(bytes, source)};
}

void readFolder(const QString& folder, const Settings& settings, Listing& listing)
{
    const QDir dir(folder);
    if (!dir.exists()) {
        listing.problems << QStringLiteral("Pasta de certificados não encontrada: ") + folder;
        return;
    }
    const QStringList pkcs12 = {QStringLiteral("pfx"), QStringLiteral("p12")};
    const QStringList single = {QStringLiteral("pem"), QStringLiteral("crt"), QStringLiteral("cer"), QStringLiteral("der")};
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name)) {
        const QString suffix = info.suffix().toLower();
        if (!pkcs12.contains(suffix) && !single.contains(suffix))
            continue;
        try {
            QFile file(info.filePath());
            if (!file.open(QIODevice::ReadOnly))
                fail(file.errorString());
            const QByteArray bytes = file.readAll();
            listing.certificates << (pkcs12.contains(suffix) ? readPkcs12(bytes, settings.pkcs12Password, info.filePath())
                                                             : readPemOrDer(bytes, info.filePath()));
        } catch (const std::runtime_error& e) {
            listing.problems << info.fileName() + QStringLiteral(": ") + QString::fromStdString(e.what());
        }
    }
}

// ------------------------------------------------------------------ tokens

QString blankPadded(const CK_UTF8CHAR* text, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text), static_cast<qsizetype>(size)).trimmed();
}

QString pkcs11Reason(const char* call, CK_RV rv)
{
    return QStringLiteral("%1 falhou (CKR 0x%2)").arg(QString::fromLatin1(call)).arg(rv, 0, 16);
}

// The certificate objects a session sees.
std::vector<CK_OBJECT_HANDLE> certificateObjects(CK_FUNCTION_LIST* module, CK_SESSION_HANDLE session)
{
    CK_OBJECT_CLASS certificateClass = CKO_CERTIFICATE;
    CK_ATTRIBUTE wanted = {CKA_CLASS, &certificateClass, sizeof certificateClass};
    CK_RV rv = module->C_FindObjectsInit(session, &wanted, 1);
    if (rv != CKR_OK)
        fail(pkcs11Reason("C_FindObjectsInit", rv));
    std::vector<CK_OBJECT_HANDLE> objects;
    CK_OBJECT_HANDLE batch[32];
    CK_ULONG found = 0;
    while ((rv = module->C_FindObjects(session, batch, 32, &found)) == CKR_OK && found > 0)
        objects.insert(objects.end(), batch, batch + found);
    module->C_FindObjectsFinal(session);
    if (rv != CKR_OK)
        fail(pkcs11Reason("C_FindObjects", rv));
    return objects;
}

QByteArray valueOf(CK_FUNCTION_LIST* module, CK_SESSION_HANDLE session, CK_OBJECT_HANDLE object)
{
    CK_ATTRIBUTE value = {CKA_VALUE, nullptr, 0};
    CK_RV rv = module->C_GetAttributeValue(session, object, &value, 1);
    if (rv != CKR_OK || value.ulValueLen == CK_UNAVAILABLE_INFORMATION)
        fail(pkcs11Reason("C_GetAttributeValue", rv));
    QByteArray bytes(static_cast<qsizetype>(value.ulValueLen), '\0');
    value.pValue = bytes.data();
    rv = module->C_GetAttributeValue(session, object, &value, 1);
    if (rv != CKR_OK)
        fail(pkcs11Reason("C_GetAttributeValue", rv));
    return bytes;
}

// The certificates a session sees, added to the listing; false when it saw none.
bool readCertificates(CK_FUNCTION_LIST* module, CK_SESSION_HANDLE session, const QString& token, Listing& listing)
{
    try {
        const std::vector<CK_OBJECT_HANDLE> objects = certificateObjects(module, session);
        for (CK_OBJECT_HANDLE object : objects)
            listing.certificates << fromDer(valueOf(module, session, object), token);
        return !objects.empty();
    } catch (const std::runtime_error& e) {
        listing.problems << token + QStringLiteral(": ") + QString::fromStdString(e.what());
        return true;  // it showed something, but not as a certificate
    }
}

// An initialised token in a slot of a module.
struct PresentToken {
    CK_FUNCTION_LIST* module = nullptr;
    CK_SLOT_ID slot = 0;
    CK_TOKEN_INFO info{};

    QString label() const { return blankPadded(info.label, sizeof info.label); }
    QString serial() const { return blankPadded(info.serialNumber, sizeof info.serialNumber); }
    // One device, also when two modules reach it: its serial number; a slot
    // of its own for a token without one.
    QString device() const
    {
        const QString number = serial();
        return number.isEmpty() ? QStringLiteral("%1/%2").arg(reinterpret_cast<quintptr>(module)).arg(slot) : number;
    }
};

// A serial number as TokenDoPin compares it: spaces and case aside, so that
// the number as printed on the device, in groups ("dcf1 09d6 d4b9 554d"),
// names its token.
QString serialKey(const QString& text)
{
    QString key;
    for (const QChar c : text) {
        if (!c.isSpace())
            key += c.toLower();
    }
    return key;
}

bool namesSerial(const QString& named, const PresentToken& token)
{
    return !token.serial().isEmpty() && serialKey(named) == serialKey(token.serial());
}

bool namesLabel(const QString& named, const PresentToken& token) { return named.compare(token.label(), Qt::CaseInsensitive) == 0; }

// The token against TokenDoPin, among every token present: a serial number
// names its token; a label names a token only when no other device carries
// it (tokens of one model often share the factory's label).
PinOwner pinOwner(const PresentToken& token, const std::vector<PresentToken>& present, const Settings& settings)
{
    const QString named = settings.pinToken.trimmed();
    if (named.isEmpty())
        return PinOwner::NoneNamed;
    if (std::any_of(present.begin(), present.end(), [&](const PresentToken& t) { return namesSerial(named, t); }))
        return namesSerial(named, token) ? PinOwner::ThisToken : PinOwner::AnotherToken;
    if (!namesLabel(named, token))
        return PinOwner::AnotherToken;
    std::set<QString> carriers;
    for (const PresentToken& t : present) {
        if (namesLabel(named, t))
            carriers.insert(t.device());
    }
    return carriers.size() == 1 ? PinOwner::ThisToken : PinOwner::SharedLabel;
}

// A PIN set for a token TokenDoPin names, when no token present is the one
// it names (a serial mistyped, or the token not plugged in): the line that
// says so, with the serial numbers present; empty otherwise.
QString pinTokenAbsent(const std::vector<PresentToken>& present, const Settings& settings)
{
    const QString named = settings.pinToken.trimmed();
    if (named.isEmpty() || settings.tokenPin.isEmpty())
        return {};
    QStringList serials;
    for (const PresentToken& t : present) {
        if (namesSerial(named, t) || namesLabel(named, t))
            return {};
        if (!t.serial().isEmpty())
            serials << t.serial();
    }
    return QStringLiteral("[Certificados] TokenDoPin \"%1\" não é o número de série nem o rótulo de nenhum token presente; "
                          "o PIN não foi dado a nenhum token (números de série presentes: %2)")
        .arg(named, serials.isEmpty() ? QStringLiteral("nenhum") : serials.join(QStringLiteral(", ")));
}

void readToken(const PresentToken& present, PinOwner owner, const Settings& settings, Listing& listing)
{
    CK_FUNCTION_LIST* module = present.module;
    const CK_TOKEN_INFO& info = present.info;
    const QString token = QStringLiteral("token ") + present.label();
    CK_SESSION_HANDLE session = 0;
    CK_RV rv = module->C_OpenSession(present.slot, CKF_SERIAL_SESSION, nullptr, nullptr, &session);
    if (rv != CKR_OK) {
        listing.problems << token + QStringLiteral(": ") + pkcs11Reason("C_OpenSession", rv);
        return;
    }
    const bool shown = readCertificates(module, session, token, listing);
    const LoginDecision decision = loginDecision(info.flags, shown, owner, !settings.tokenPin.isEmpty());
    if (!decision.problem.isEmpty()) {
        const QString which = owner == PinOwner::SharedLabel
                                  ? QStringLiteral(" (número de série deste token: %1)").arg(present.serial())
                                  : QString();
        listing.problems << token + QStringLiteral(": ") + decision.problem + which;
    }
    if (decision.logIn) {
        QByteArray pin = settings.tokenPin.toUtf8();
        rv = module->C_Login(session, CKU_USER, reinterpret_cast<CK_UTF8CHAR*>(pin.data()), static_cast<CK_ULONG>(pin.size()));
        pin.fill('\0');
        if (rv == CKR_OK || rv == CKR_USER_ALREADY_LOGGED_IN) {
            readCertificates(module, session, token, listing);
            if (rv == CKR_OK)
                module->C_Logout(session);
        } else {
            listing.problems << token + QStringLiteral(": ") + loginFailure(rv, settings.file);
        }
    }
    module->C_CloseSession(session);
}

// The initialised tokens in the slots of a module, added to `tokens`.
void findTokens(CK_FUNCTION_LIST* module, std::vector<PresentToken>& tokens, Listing& listing)
{
    CK_ULONG count = 0;
    CK_RV rv = module->C_GetSlotList(CK_TRUE, nullptr, &count);
    std::vector<CK_SLOT_ID> slotIds(count);
    if (rv == CKR_OK && count > 0)
        rv = module->C_GetSlotList(CK_TRUE, slotIds.data(), &count);
    if (rv != CKR_OK) {
        char* name = p11_kit_module_get_name(module);
        listing.problems << QString::fromUtf8(name ? name : "PKCS#11") + QStringLiteral(": ")
                                + pkcs11Reason("C_GetSlotList", rv);
        free(name);
        return;
    }
    slotIds.resize(count);
    for (CK_SLOT_ID slot : slotIds) {
        PresentToken token{module, slot, {}};
        rv = module->C_GetTokenInfo(slot, &token.info);
        if (rv != CKR_OK) {
            listing.problems << QStringLiteral("token %1: ").arg(slot) + pkcs11Reason("C_GetTokenInfo", rv);
            continue;
        }
        // Nothing to list on a token that was never initialised. A device
        // another module already showed (one driver named under two file
        // names) is the same token: kept once, so that its PIN is tried once
        // and its certificates listed once.
        const bool seen = std::any_of(tokens.begin(), tokens.end(),
                                      [&](const PresentToken& t) { return t.device() == token.device(); });
        if ((token.info.flags & CKF_TOKEN_INITIALIZED) && !seen)
            tokens.push_back(token);
    }
}

// The tokens of the modules, one per device, each weighed against
// TokenDoPin among all of them.
void readModules(const std::vector<CK_FUNCTION_LIST*>& modules, const Settings& settings, Listing& listing)
{
    std::vector<PresentToken> tokens;
    for (CK_FUNCTION_LIST* module : modules)
        findTokens(module, tokens, listing);
    if (const QString absent = pinTokenAbsent(tokens, settings); !absent.isEmpty())
        listing.problems << absent;
    for (const PresentToken& token : tokens)
        readToken(token, pinOwner(token, tokens, settings), settings, listing);
}

// Modules that hold the trusted authorities of the system, never a holder's certificate.
bool isTrustModule(CK_FUNCTION_LIST* module)
{
    char* option = p11_kit_config_option(module, "trust-policy");
    const bool trust = option && qstrcmp(option, "yes") == 0;
    free(option);
    return trust;
}

QString p11KitReason()
{
    const char* message = p11_kit_message();
    return message ? QString::fromUtf8(message) : QStringLiteral("erro desconhecido");
}

void readTokens(const Settings& settings, Listing& listing)
{
    if (settings.pkcs11Modules.isEmpty()) {
        CK_FUNCTION_LIST** modules = p11_kit_modules_load_and_initialize(0);
        if (!modules) {
            listing.problems << QStringLiteral("Módulos PKCS#11: ") + p11KitReason();
            return;
        }
        std::vector<CK_FUNCTION_LIST*> holders;
        for (CK_FUNCTION_LIST** module = modules; *module; ++module) {
            if (!isTrustModule(*module))
                holders.push_back(*module);
        }
        readModules(holders, settings, listing);
        p11_kit_modules_finalize_and_release(modules);
        return;
    }
    // All loaded at once, so that each token is weighed against the tokens of
    // every module; a module named twice is loaded once.
    QStringList paths = settings.pkcs11Modules;
    paths.removeDuplicates();
    std::vector<CK_FUNCTION_LIST*> loaded;
    for (const QString& path : paths) {
        CK_FUNCTION_LIST* module = p11_kit_module_load(QFile::encodeName(path).constData(), 0);
        if (!module) {
            listing.problems << path + QStringLiteral(": ") + p11KitReason();
            continue;
        }
        const CK_RV rv = p11_kit_module_initialize(module);
        if (rv == CKR_OK) {
            loaded.push_back(module);
        } else {
            listing.problems << path + QStringLiteral(": ") + pkcs11Reason("C_Initialize", rv);
            p11_kit_module_release(module);
        }
    }
    readModules(loaded, settings, listing);
    for (CK_FUNCTION_LIST* module : loaded) {
        p11_kit_module_finalize(module);
        p11_kit_module_release(module);
    }
}

// A locked PIN, seen in the token's flags or met at the login (`code` then
// says the login's return value): only the token's issuer unlocks it.
QString pinLocked(const QString& code = {})
{
    return QStringLiteral("PIN bloqueado%1; os certificados do token não foram lidos: leve o token a quem o emitiu "
                          "para desbloqueá-lo e inicie de novo")
        .arg(code.isEmpty() ? QString() : QLatin1Char(' ') + code);
}

}  // namespace

Settings Settings::fromInstallation()
{
    const QString section = QStringLiteral("Certificados");
    Settings result;
    const QString folder = settings::value(section, QStringLiteral("Pasta")).trimmed();
    result.folder = folder.isEmpty() ? QString() : winpath::toLocal(folder);
    result.pkcs12Password = settings::value(section, QStringLiteral("SenhaPFX"));
    const QString modules = settings::value(section, QStringLiteral("ModulosPKCS11")).trimmed();
    result.readTokens = modules.compare(QLatin1String("NENHUM"), Qt::CaseInsensitive) != 0;
    if (result.readTokens) {
        for (const QString& module : modules.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!module.trimmed().isEmpty())
                result.pkcs11Modules << module.trimmed();
        }
    }
    result.tokenPin = settings::value(section, QStringLiteral("PinToken"));
    result.pinToken = settings::value(section, QStringLiteral("TokenDoPin")).trimmed();
    result.file = settings::path();
    return result;
}

LoginDecision loginDecision(unsigned long tokenFlags, bool certificatesShown, PinOwner owner, bool pinSet)
{
    // A token that shows its certificates, or asks for no login, needs no PIN
    // for them; without a PIN there is nothing to try.
    if (certificatesShown || !(tokenFlags & CKF_LOGIN_REQUIRED) || !pinSet)
        return {};
    // Another company's or a person's token: the PIN is not theirs.
    if (owner == PinOwner::AnotherToken)
        return {};
    if (owner == PinOwner::NoneNamed)
        return {false, QStringLiteral("os certificados só aparecem com o PIN; o PIN configurado só é dado ao token "
                                      "indicado em [Certificados] TokenDoPin (rótulo ou número de série)")};
    if (owner == PinOwner::SharedLabel)
        return {false, QStringLiteral("o rótulo indicado em [Certificados] TokenDoPin é de mais de um token presente; "
                                      "o PIN não foi dado a nenhum deles: indique ali o número de série do token da empresa")};
    // The token counts the wrong PIN until a right one is given; a PIN
    // corrected in the settings is not tried either, so the way out is one
    // login with the token's own tool.
    const QString loginOnce = QStringLiteral(": entre uma vez com o PIN pela ferramenta do próprio token e inicie de novo");
    if (tokenFlags & CKF_USER_PIN_LOCKED)
        return {false, pinLocked()};
    if (tokenFlags & CKF_USER_PIN_FINAL_TRY)
        return {false, QStringLiteral("o token está na última tentativa do PIN; o PIN configurado não foi usado") + loginOnce};
    if (tokenFlags & CKF_USER_PIN_COUNT_LOW)
        return {false, QStringLiteral("o token recusou um PIN desde o último aceito; o PIN configurado não foi usado "
                                      "para não gastar outra tentativa")
                           + loginOnce};
    return {true, {}};
}

QString loginFailure(unsigned long rv, const QString& settingsFile)
{
    const QString code = QStringLiteral("(CKR 0x%1)").arg(rv, 0, 16);
    const QString pinSetting = QStringLiteral("[Certificados] PinToken ")
                               + (settingsFile.isEmpty() ? QStringLiteral("no arquivo de configurações")
                                                         : QStringLiteral("em ") + settingsFile);
    // What a failed login leaves out, and what to do.
    const auto notRead = [&code](const QString& what, const QString& remedy) {
        return what + QLatin1Char(' ') + code + QStringLiteral("; os certificados que só aparecem com o PIN não foram lidos: ")
               + remedy;
    };
    switch (rv) {
    case CKR_PIN_INCORRECT:
        return QStringLiteral("PIN recusado %1: confira %2; depois de corrigi-lo, entre uma vez com o PIN pela ferramenta "
                              "do próprio token antes de iniciar de novo (até lá o PIN configurado não é usado, para não "
                              "gastar outra tentativa)")
            .arg(code, pinSetting);
    case CKR_PIN_INVALID:
    case CKR_PIN_LEN_RANGE:
        return QStringLiteral("PIN recusado %1: o PIN configurado tem caracteres ou tamanho que o token não aceita; "
                              "confira %2 e inicie de novo")
            .arg(code, pinSetting);
    case CKR_PIN_EXPIRED:
        return notRead(QStringLiteral("o PIN do token expirou"),
                       QStringLiteral("troque o PIN pela ferramenta do próprio token, ponha o novo em %1 e inicie de novo").arg(pinSetting));
    case CKR_PIN_LOCKED:
        return pinLocked(code);
    case CKR_USER_PIN_NOT_INITIALIZED:
        return notRead(QStringLiteral("o token não tem PIN de usuário definido"),
                       QStringLiteral("defina o PIN pela ferramenta do próprio token, ponha-o em %1 e inicie de novo").arg(pinSetting));
    case CKR_DEVICE_REMOVED:
    case CKR_TOKEN_NOT_PRESENT:
        return notRead(QStringLiteral("o token foi retirado durante a entrada do PIN"),
                       QStringLiteral("recoloque o token e inicie de novo"));
    case CKR_FUNCTION_CANCELED:
        return notRead(QStringLiteral("a entrada do PIN foi cancelada no leitor"),
                       QStringLiteral("inicie de novo e confirme o PIN no leitor"));
    case CKR_DEVICE_ERROR:
    case CKR_DEVICE_MEMORY:
    case CKR_TOKEN_NOT_RECOGNIZED:
        return notRead(QStringLiteral("o token falhou durante a entrada do PIN (erro do dispositivo; o PIN não foi recusado)"),
                       QStringLiteral("retire e recoloque o token e inicie de novo; se a falha se repetir, leve o token a "
                                      "quem o emitiu"));
    case CKR_USER_ANOTHER_ALREADY_LOGGED_IN:
    case CKR_USER_TOO_MANY_TYPES:
    case CKR_SESSION_READ_ONLY_EXISTS:
        return notRead(QStringLiteral("outro programa está conectado ao token com outro usuário"),
                       QStringLiteral("feche o programa que usa o token e inicie de novo"));
    case CKR_SESSION_CLOSED:
    case CKR_SESSION_HANDLE_INVALID:
        return notRead(QStringLiteral("a conexão com o token foi fechada durante a entrada do PIN"),
                       QStringLiteral("inicie de novo"));
    default:
        return notRead(QStringLiteral("o login no token falhou sem que o token recusasse o PIN"),
                       QStringLiteral("inicie de novo; se a falha se repetir, informe o código ao suporte"));
    }
}

Certificate fromDer(const QByteArray& der, const QString& source)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    const X509Ptr certificate(d2i_X509(nullptr, &bytes, static_cast<long>(der.size())));
    if (!certificate)
        fail(opensslReason(QStringLiteral("certificado inválido")));
    return describe(certificate.get(), source);
}

Listing read(const Settings& settings)
{
    Listing listing;
    if (!settings.folder.isEmpty())
        readFolder(settings.folder, settings, listing);
    if (settings.readTokens)
        readTokens(settings, listing);
    return listing;
}

}  // namespace platform::certstore

#pragma once
#include "firebird.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Which of VEXA's customers (CLIENTES) a person that another system sends
// (a web order's buyer, a restaurant's customer) is. One answer for every
// import that needs it.
namespace shared {

// The condition on CLIENTES of a customer in use: neither blocked nor
// deactivated (BLOQUEAR empty or NORMAL; DESATIVAR and MARCARDESATIVADO not
// SIM; ATIVO_INATICO not INATIVO), in any letters and blanks.
extern const QString kClienteEmUso;

// The condition on CLIENTES of a customer without a document: its CPF null,
// or without any digit but 0 (empty, "-", "ISENTO", 000.000.000-00).
extern const QString kClienteSemDocumento;

// A CPF or CNPJ as it is compared: its digits without the zeros in front
// (a CPF that lost its leading zeros is the same). Empty for a text without
// digits or with zeros only: that is no document.
QString DigitosDoDocumento(const QString& documento);

// A CPF or CNPJ as two documents are compared: its digits with the leading
// zeros put back, to 11 for a CPF (up to 11 digits as written) and to 14 for
// a CNPJ (12 to 14), longer ones as they are; so a CPF that lost its leading
// zeros is the same CPF, and never a CNPJ whose digits end alike
// (000.123.456-78 is not 00.000.012/3456-78). Empty for no document.
QString DocumentoComparavel(const QString& documento);

// The usual ways VEXA's CPF column holds the document, for a look-up by
// equality that an index on CPF answers: as given (trimmed), its digits
// alone, without their leading zeros, and with the usual punctuation
// (000.000.000-00 for up to 11 digits, 00.000.000/0000-00 for 12 to 14,
// leading zeros put back). Empty for no document (DigitosDoDocumento).
QStringList GrafiasDoDocumento(const QString& documento);

// The document as a new customer's CPF column takes it: with the usual
// punctuation (as GrafiasDoDocumento) when it has 9 to 14 digits, else
// trimmed as given: one of GrafiasDoDocumento, which an index answers.
QString DocumentoGravado(const QString& documento);

// An e-mail as it is compared, and as a new customer's EMAIL column takes
// it: without any blank, tab, line break or no-break space; case is left to
// the comparison.
QString EmailComparavel(const QString& email);

// What is known of the person, as the other system sends it (before any
// fitting to WIN1252: a document or an e-mail that WIN1252 cannot hold as
// it is identifies nobody, as if it were empty).
struct PessoaProcurada {
    // A CPF or CNPJ: when it is one (DigitosDoDocumento), the customer is
    // one holding its digits, and the e-mail is not looked at.
    QString documento;
    // The e-mail, compared case aside and without whitespace on both sides.
    QString email;
    // The CPFs or CNPJs that the person's account at the other system keeps
    // (read only when several customers hold the e-mail).
    std::function<QStringList()> documentosDaConta;
    // A customer that is the one when it is among those that hold the key
    // (the customer an earlier import gave the person); 0 for none.
    int preferido = 0;
};

struct ClienteAchado {
    int codigo = 0;
    QString nome;
};

// The answer: the customer, or none; or, when several customers hold the
// key and nothing tells which, their codes (ascending), for the caller to
// refuse naming them, and whether the key was the document (else the
// e-mail).
struct Identificacao {
    std::optional<ClienteAchado> cliente;
    QList<int> empatados;
    bool porDocumento = false;
};

// The key a person is looked up by: its document when it has one usable,
// else its e-mail (comparable); both empty when neither identifies it.
struct ChaveDaPessoa {
    QString digitos;  // DigitosDoDocumento
    QString email;    // EmailComparavel; empty when there are digits
    // The document as given, trimmed (for the usual writings).
    QString documento;
    bool vazia() const { return digitos.isEmpty() && email.isEmpty(); }
};
ChaveDaPessoa ChaveDe(const PessoaProcurada& pessoa);

// Whether two look-ups ask the same: the same key.
bool MesmaProcura(const PessoaProcurada& uma, const PessoaProcurada& outra);

// How a look-up reads CLIENTES.
enum class Alcance {
    // The look-up made first. A document in its usual writings
    // (GrafiasDoDocumento), by equality: an index on CPF answers it. An
    // e-mail as Todas: in any case, with blanks anywhere, an index on EMAIL
    // has nothing to answer, and every customer holding it counts.
    Grafias,
    // Every customer: the CPF or EMAIL column read once and compared as
    // normalised (DocumentoComparavel; EmailComparavel, case aside), which
    // finds what Grafias finds and every other writing. The look-up made
    // again before a new customer is written.
    Todas,
};

// The customer of the person, read in t as `alcance` says. By the document
// when there is one,
// else by the e-mail: its one holder; among several, the preferred one, else
// the one whose CPF or CNPJ (DocumentoComparavel) the account keeps, else the only
// one in use (kClienteEmUso); else none is chosen and `empatados` names them
// all. An e-mail longer than 254 characters matches nobody, and an empty
// key nobody (VEXA keeps '' for customers without one). Raises
// firebird::Error.
Identificacao IdentificaCliente(platform::firebird::Transaction& t, const PessoaProcurada& pessoa, Alcance alcance);

}  // namespace shared

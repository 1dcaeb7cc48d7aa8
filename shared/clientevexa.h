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

// The ways VEXA's CPF column may hold a CPF or CNPJ: as given (trimmed), its
// digits alone, and with the usual punctuation (000.000.000-00 for 11
// digits, 00.000.000/0000-00 for 14). Empty for a document without digits.
QStringList GrafiasDoDocumento(const QString& documento);

// An e-mail as it is compared: without any blank, tab, line break or
// no-break space; case is left to the comparison.
QString EmailComparavel(const QString& email);

// What is known of the person.
struct PessoaProcurada {
    // A CPF or CNPJ: when it has digits, the customer is the one holding it
    // (written any of the ways of GrafiasDoDocumento), and the e-mail is not
    // looked at.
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
// e-mail and nothing tells which, their codes (ascending), for the caller
// to refuse naming them.
struct Identificacao {
    std::optional<ClienteAchado> cliente;
    QList<int> empatados;
};

// Whether two look-ups ask the same: the same ways of writing a document,
// or neither with a document and the same e-mail (EmailComparavel, case
// aside).
bool MesmaProcura(const PessoaProcurada& uma, const PessoaProcurada& outra);

// The customer of the person, read in t. By the document when there is one
// (the preferred one among its holders, else the lowest code); else by the
// e-mail: its one holder; among several, the preferred one, else the one
// whose CPF or CNPJ (by its digits) the account keeps, else the only one in
// use (kClienteEmUso); else none is chosen and `empatados` names them all.
// An empty e-mail or one longer than 254 characters matches nobody (VEXA
// keeps '' for customers without one). Raises firebird::Error.
Identificacao IdentificaCliente(platform::firebird::Transaction& t, const PessoaProcurada& pessoa);

}  // namespace shared

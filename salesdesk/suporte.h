#pragma once
#include <QString>

namespace salesdesk {

struct ContextoFV;

// Support mode opens with the installation's support password (setting
// [salesdesk] SenhaSuporte), typed all in lower case or all in upper case.
// Without the setting support mode does not open.
bool SenhaSuporteConfere(const QString& digitada, const QString& senha);

// The sample requests of the test tab "Dev".
enum class ExemploDev { Vendedor, Clientes, Produtos, Pvenda, FormaPagamento, Parcelas };

struct Exemplo {
    QString caminho;  // after the REST base address
    QString json;     // made-up test data
};

Exemplo exemploDev(ExemploDev escolha);

// What the test export keeps between clicks and shows.
struct TesteDev {
    QString carimbo;  // the test stamp: empty until "Produtos" is sent once
    QString url;      // EdtUrl
    QString produtos;  // Memo3: the product array, built but not sent
};

// "Enviar" of the test tab for the chosen sample:
// - Vendedor: the service's salespeople into MOBILE.ID_SERVER;
// - Clientes: the active customers changed after the test stamp, one POST
//   per salesperson's ID_SERVER (refused while the test stamp is empty);
// - Produtos: the product array from the fixed test stamp, shown only.
// Raises firebird::Error.
void EnviaTeste(ContextoFV& c, ExemploDev escolha, TesteDev& teste);

}  // namespace salesdesk

#pragma once
#include "firebird.h"

#include <QString>

namespace salesdesk {

struct ConfigFV;
struct ContextoFV;

// What the export tab asks of a run.
struct OpcoesExportacao {
    bool clientes = true;                // "Clientes"
    bool produtos = true;                // "Produto"
    bool todos = false;                  // support mode with "Todos": everything, not only the changes
    bool primeiraSincronizacao = false;  // support mode's "Primeira Sincronização"
};

// The export tab's progress bars with their count labels.
class PainelExportacao {
public:
    enum class Barra { Clientes, Produtos, Precos };
    virtual ~PainelExportacao() = default;
    virtual void maximo(Barra barra, int valor) = 0;
    // One step; the bar's label shows how many are left.
    virtual void avanca(Barra barra) = 0;
    // Position 0, maximum 100.
    virtual void reinicia(Barra barra) = 0;
    // Makes "Enviar Servidor" the active tab.
    virtual void mostraEnvio() = 0;
    // Clears the memos of the previous run's requests.
    virtual void limpaMemos() = 0;
};

// A panel that shows nothing, for runs without a window.
class SemPainel : public PainelExportacao {
public:
    void maximo(Barra, int) override {}
    void avanca(Barra) override {}
    void reinicia(Barra) override {}
    void mostraEnvio() override {}
    void limpaMemos() override {}
};

// The export run of "Enviar Servidor" and of the scheduler: company and
// price-table look-ups, customers, products with their prices and
// deactivations. A stamp moves only when the service took everything it
// covers (a 2xx answer to every request); otherwise the next run sends the
// same changes again. True when the run reached its end (the window then
// closes the export tab); false when it stopped early (no Internet, no
// company id, a failed price-table look-up). Database errors are raised.
bool ExportaServidor(ContextoFV& c, const OpcoesExportacao& opcoes, PainelExportacao& painel);

// The customers of every salesperson, in batches of 200 per salesperson.
// Raises firebird::Error.
void At_CLIENTES(ContextoFV& c, const OpcoesExportacao& opcoes, PainelExportacao& painel);

// The products in batches of 100, then their prices and the deactivations,
// then the product stamp. Raises firebird::Error for the products' reading.
void At_PRODUTOS(ContextoFV& c, const OpcoesExportacao& opcoes, PainelExportacao& painel, const QString& idTabelaPreco);

// The stamp reset of support mode: FV_DTSIC_CLIENTE := now (day.month.year
// and time), then every customer and every product marked as changed now.
void BTAtualizarDataClick(ContextoFV& c);

// The JSON objects the export sends, from rows of CLIENTES and PRODUTO.
QString ObjetoCliente(const platform::firebird::Row& cliente, const ConfigFV& config);
QString ObjetoProduto(const platform::firebird::Row& produto);
QString ObjetoPreco(const platform::firebird::Row& produto, const QString& idTabelaPreco);

// A customer object of the test tab (support mode): names as they are, the
// business e-mail as VEXA has it.
QString ObjetoClienteTeste(const platform::firebird::Row& cliente, const ConfigFV& config);

// Accented letters to plain ones, "#" and "$" to "_", "/", "\", "*", "%" and
// the double quote to a blank; the length does not change.
QString TiraAcentos(const QString& texto);

// Only the letters A to Z and a to z of the text, in order.
QString SoLetras(const QString& texto);

// A decimal as "###0.00" writes it: at least one integer digit, two
// decimals, a point, halves away from zero. Null is 0.00.
QString DuasCasas(const QVariant& valor);

// A decimal in its shortest form with a point ("12.5", "40"); null is empty.
QString DecimalCurto(const QVariant& valor);

}  // namespace salesdesk

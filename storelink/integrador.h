#pragma once
#include "TDMLocal.h"
#include "TDMWeb.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace platform {
class Dialogs;
class Progress;
}  // namespace platform

namespace storelink {

// The jobs of the VEXA-online button, as the tab's check boxes choose them.
struct OpcoesIntegrador {
    bool exportar = false;         // "Exportar Cliente e Produto": groups, products, stock
    bool importarProduto = false;  // "Importar Produto"
    bool importarVendas = false;   // "Importar da NF-e + NFC-e"
    std::optional<int> loja;       // one store row; every store with a host when empty
};

// The tab's progress bars, one per job.
enum class BarraIntegrador { Grupos, Produtos, Estoque, Vendas, ImportaProduto };

// Where a run shows itself on the tab; a missing function shows nothing.
struct TelaIntegrador {
    std::function<void(const QString&)> loja;       // Label15: the store at work, empty at the end
    std::function<void(const QString&)> produto;    // Label34: the product exported, empty hides it
    std::function<void(const QString&)> descricao;  // the hidden description label: the row at work
    std::function<void(const QString&)> memo;       // the hidden memo Memo2: the errors of the rows
    std::function<void(BarraIntegrador, int maximo, int posicao)> progresso;
    std::function<void()> fim;  // the run is over: the cursor goes back before the closing message
};

struct ResultadoIntegrador {
    QStringList falhas;      // what failed, in order; "Concluido!" only when empty
    int vendasCopiadas = 0;  // cash sales copied into the front store
    int vendasMarcadas = 0;  // found there already (a mark that had failed): only marked
    int produtosImportados = 0;  // online products written into VEXA's PRODUTO
    int produtosJaNoVexa = 0;    // whose code VEXA holds already: left as they are
};

// The protocol number the front store gets for an authorised sale of the
// online system, which keeps none: records 61 count a sale only with one.
inline constexpr char kProtocoloVexaOnline[] = "99999999999999999";

// The consumer's taxpayer number written into the copied sales: the setting
// [storelink] CpfConsumidor, "000.000.000-00" when it is not set.
QString CpfConsumidor();

// VEXA's exchange with the online point-of-sale system, one MySQL database
// per store row of LOJAS: VEXA's groups, products and stock go there, its
// products come into VEXA, and its cash sales are copied into the front
// store's database (a terminal of TERMINAL), where the SINTEGRA records read
// them as NFC-e sales.
//
// Faults: a row that fails is reported in the memo and in the result and the
// job goes on; a store connection that was lost is opened again for the next
// row. A job waits for a store once per run: after a statement that got no
// answer for the whole EsperaMySql (a table another session holds, a server
// gone silent), or a store that cannot be reached again, the job's remaining
// rows are not tried but counted and named in one line of the list; a store
// that could not be reached again is not waited for by the later jobs. A
// product of the online system whose code VEXA holds already is left as VEXA
// has it and counted, not reported. A cash sale's items are read from the
// online system first; then the sale is copied whole in one transaction of
// the front store (header, items and the products created for it), whose
// boxes are shown after it ended, and marked imported in the online system
// only after that committed; a sale found in the front store already (by its
// NFC-e key, or by its store and online id) is only marked, never copied
// twice. A job with
// nothing to do shows its bar full.
class Integrador {
public:
    Integrador(TDMLocal& local, TDMWeb& web, platform::Progress& status, platform::Dialogs& dialogs, TelaIntegrador tela = {});

    // The whole run (SBVEXAOnLineClick) over the stores, ending with
    // "Concluido!" or the list of what failed. VEXA's database must be open.
    ResultadoIntegrador SBVEXAOnLine(const OpcoesIntegrador& opcoes);

    // The jobs on one store, connected by conectaLoja.
    void conectaLoja(const Loja& loja);
    void Integrador_Grupo();
    void Integrador_Produto();
    void Integrador_Estoque();
    void Importar_Produto();
    void Integrador_NFCe();

    // "A" when the online table has a row whose key column holds the value,
    // else "I". Table and column are the program's own names.
    QString VerificarReg_VEXAONLINE(const QString& tabela, const QString& campo, const QVariant& valor);

    const ResultadoIntegrador& resultado() const { return resultado_; }

private:
    struct Espera;
    struct ItensDaVenda;

    void reconecta();
    void reconectaLoja();
    bool naLoja(Espera& espera, const QString& rotulo, const std::function<void()>& trabalho);
    void listaNaoTentadas(const Espera& espera);
    bool exportaLinha(Espera& espera, const QString& rotulo, const std::function<void()>& escreve);
    bool jaNoVexa(const QSqlRecord& produto);
    bool gravaProduto(const QSqlRecord& produto);
    void falha(const QString& texto);
    void comecaBarra(BarraIntegrador barra, int total);
    void progresso(BarraIntegrador barra, int maximo, int posicao);
    void mostra(const std::function<void(const QString&)>& onde, const QString& texto);

    std::optional<QString> enderecoDaFrente();
    void importaVenda(QSqlRecord venda);
    ItensDaVenda itensDaVenda(const QSqlRecord& venda);
    bool jaNaFrente(platform::firebird::Transaction& t, const QSqlRecord& venda);
    void copiaVenda(platform::firebird::Transaction& t, const QSqlRecord& venda, const ItensDaVenda& itens, platform::Dialogs& caixas);
    void Importar_Itens(platform::firebird::Transaction& t, const QSqlRecord& venda, int numero, const ItensDaVenda& itens,
                        platform::Dialogs& caixas);
    // Its box goes to `caixas`, shown once the sale's transaction has ended.
    void Cadastrar_Produto(platform::firebird::Transaction& t, const QVariant& id, const QString& nome, const QString& ncm,
                           platform::Dialogs& caixas);

    TDMLocal& local_;
    TDMWeb& web_;
    platform::Progress& status_;
    platform::Dialogs& dialogs_;
    TelaIntegrador tela_;
    BancoWeb banco_;
    int codLoja_ = 0;  // COD_EMPRESA of the store connected
    std::optional<QString> inalcancavel_;  // why the store could not be reached again in this run
    ResultadoIntegrador resultado_;
};

}  // namespace storelink

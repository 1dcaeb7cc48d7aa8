#pragma once
#include "TDM.h"

#include <QStringList>

namespace platform {
class Dialogs;
class Progress;
}

namespace catalogfix {

// ---- "Conta Corrente": stock movements recorded with quantity zero ----

// "Buscar lanc. zerado".
Resultado buscaLancamentosZerados(TDM& dm);

// "Atualizar Conta Correte c/ Lançamento": each movement of kind "A" with
// quantity 0 gets the quantity of its product's item in its NF-e entry. A
// movement whose entry has no item of its product stays as it is; one whose
// entry holds the product more than once is left as it is and named. Each
// correction is committed on its own. The movements left and the failures
// are shown after "Processo concluido!" and put in `avisos`. False when the
// question was answered No.
bool atualizarContaCorrente(TDM& dm, platform::Dialogs& dialogs, platform::Progress& status,
                            QStringList* avisos = nullptr);
// "Setar estoque M = A": the average stock of every product := its fiscal stock.
bool setarEstoqueMA(TDM& dm, platform::Dialogs& dialogs);
// "Remover lançamento Velkar": the movements of the old integration.
bool removerLancamentoVelkar(TDM& dm, platform::Dialogs& dialogs);

// ---- "Ajustar Preço" ----

enum class BuscaPreco {
    CustoMaiorNF,     // "PCusto > PCusto [NF]"
    CustoMaiorVenda,  // "PCusto > Pvenda [Produto]"
    SemCusto,         // "Sem PCusto"
    SemVenda,         // "Sem PVenda"
};

// The products of a search. "PCusto > PCusto [NF]" lists each product with
// stock whose cost is above the unit value of its item in its latest NF-e
// entry: the entry closed last, and of two entries closed the same day the
// one entered later (the higher NLANC).
Resultado buscaPreco(TDM& dm, BuscaPreco busca);

// "PCusto / Contabil =  última NF-e Entrada": the cost and the accounting cost
// of each product of "PCusto > PCusto [NF]" from its latest entry, each
// committed on its own. A product whose item has a quantity of 0, a negative
// or no quantity, or no total, or that the entry holds more than once, keeps
// its costs; it and every failure are added to `erros` ("code - reason").
// False when the question was answered No.
bool custoUltimaEntrada(TDM& dm, platform::Dialogs& dialogs, platform::Progress& status, QStringList& erros);
// "Setar PCusto -20% do PVenda": the products of "PCusto > Pvenda [Produto]"
// get a cost 20% below their price (nothing when the search lists none).
bool setarCustoMenos20(TDM& dm, platform::Dialogs& dialogs, platform::Progress& status);
// "Desativar produto com preço de venda zerado": products without a price.
bool desativarSemPrecoVenda(TDM& dm, platform::Dialogs& dialogs);
// "Limpar promoção zerada ou em branco".
bool limparPromocao(TDM& dm, platform::Dialogs& dialogs);

// ---- "Estoque" ----

enum class BuscaEstoque {
    SemMovimento,   // "Sem mov. estoque"
    SemMovimentoA,  // "Sem mov. estoque (A)"
    SemMovimentoM,  // "Sem mov. estoque (M)"
    NegativoM,      // "Estoque (M) negativo"
    NegativoA,      // "Estoque (A) negativo"
};

Resultado buscaEstoque(TDM& dm, BuscaEstoque busca);

// "Desativar produtos sem movimentação de estoque".
bool desativarSemMovimento(TDM& dm, platform::Dialogs& dialogs);
// "Excluir produtos sem movimentação de estoque": a product that a DAV item,
// a stock movement, an NF-e entry item or an extra barcode still names is
// kept (deactivating it is the way out); how many were kept, and where they
// are named, is shown as a warning and put in `aviso` (empty when none).
bool excluirSemMovimento(TDM& dm, platform::Dialogs& dialogs, QString* aviso = nullptr);
// "Desativar produto com estoque fiscal negativo" / "... médio negativo":
// run without the question; products with stock 0 stay active.
bool desativarFiscalNegativo(TDM& dm, platform::Dialogs& dialogs);
bool desativarMedioNegativo(TDM& dm, platform::Dialogs& dialogs);

}  // namespace catalogfix

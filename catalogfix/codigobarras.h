#pragma once
#include "TDM.h"

#include <QString>
#include <QStringList>

namespace platform {
class Dialogs;
class Progress;
}

namespace catalogfix {

// The searches of the "Código de Barras" tab.
enum class BuscaBarras {
    BarraProduto,   // "Código de barras duplicado (Produto)"
    BarraTabela,    // "Código de barras duplicado na (TB_Barra)"
    CodigoInterno,  // "Código interno duplicado"
    Descricao,      // "Descrição duplicada"
};

// The duplicates: one row per duplicated value with its count.
Resultado buscaDuplicados(TDM& dm, BuscaBarras busca);
// The rows behind one duplicated barcode (no rows in the other two searches).
Resultado buscaDetalhes(TDM& dm, BuscaBarras busca, const QString& codigo);

// "Limpar ou Remover selecionado": the product loses its barcode (and that
// barcode among its extra ones), or the extra barcode row goes. `selecionado`
// is the details row. False when nothing was changed.
bool limparSelecionado(TDM& dm, platform::Dialogs& dialogs, BuscaBarras busca, const platform::firebird::Row& selecionado);
// "Excluir código de barras (tbarras) sem produtos".
bool excluirSemProduto(TDM& dm, platform::Dialogs& dialogs);
// "Excluir código de barras (tbarras) SEM GTIN".
bool excluirSemGtin(TDM& dm, platform::Dialogs& dialogs);
// "Fomatar cód.barras 13 digitos (Produtos e tbarras)": the product and the
// extra barcodes made of fewer than 13 digits get zeros in front.
bool formatar13(TDM& dm, platform::Dialogs& dialogs, platform::Progress& status);
// "Corrigir cód.barras duplicados". False when the question was answered No.
// The products left as they were because their new barcode belongs to
// another product are shown and put in `pulados`.
bool corrigirDuplicados(TDM& dm, platform::Dialogs& dialogs, platform::Progress& status, BuscaBarras busca,
                        QStringList* pulados = nullptr);

}  // namespace catalogfix

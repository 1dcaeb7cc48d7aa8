#pragma once
#include "TDMLocal.h"

#include <QString>

#include <optional>

namespace storelink {

// What the send tab shows of one product: its row of PRODUTO and its web
// stock in stores 1 to 3 (LOJA_ESTOQUE), as the tab's fields show them.
struct ProdutoEnvio {
    QString codigo;
    QString pvenda;            // as VEXA shows a number: decimal comma, no trailing zeros
    bool pvendaZero = false;
    QString descricao;
    QString grupo;
    QString descrEcommerce;
    QString imgEcommerce;
    QString pvendaEcommerce;   // "###0.00"
    QString pesoBruto;
    QString comprimento;
    QString largura;
    QString altura;
    QString estoqueLoja[3];    // stores 1, 2 and 3
};

// A number column as VEXA's fields show it as text: decimal comma, no
// trailing zeros ("18.9000" shows as 18,9, "40.0000" as 40); NULL is empty.
QString TextoCampo(const QVariant& v);

// A number typed in a field of the send tab, with a decimal comma or point,
// as decimal text with a point ("15,5" gives 15.5); empty when it is not a
// number.
QString NumeroDigitado(const QString& texto);

// The product with that code; nothing when there is no such product.
// Raises firebird::Error.
std::optional<ProdutoEnvio> LeProdutoEnvio(TDMLocal& dm, const QString& codigo);

}  // namespace storelink

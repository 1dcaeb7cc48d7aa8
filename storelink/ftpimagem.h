#pragma once
#include "TDMLocal.h"

#include <QString>

#include <functional>

namespace storelink {

// Product pictures: the path in PRODUTO.IMG_ECOMMERCE and their upload to a
// store's FTP folder.

// Remote name on the shop-tables path: "img" + product code + the extension
// of the local file as written ("C:\Fotos\Cafe.PNG" of 55 gives img55.PNG).
QString FTP_FormaNomeIMG(const QString& caminho, const QString& codigoProduto);

// The remote name of a picture: FTP_FormaNomeIMG on the shop-tables path,
// the local file's own name when the store API is in use (switch ECOMMERCE4).
QString NomeRemotoIMG(const QString& caminho, const QString& codigoProduto, bool ecommerce4);

// Uploads the picture to the store's FTP folder (created when missing),
// replacing a remote file of the same name. True only when the file arrived;
// a failure is written to `registra` as "Erro ao enviar imagem: " + reason.
bool FTP_EnviaIMG(const Loja& loja, const QString& caminhoIMG, const QString& nomeRemoto,
                  const std::function<void(const QString&)>& registra);

// Stores the picture path of a product. A code that is not a number raises
// Falha; the database's refusal, firebird::Error.
void GravaImagemProduto(TDMLocal& dm, const QString& codigo, const QString& caminho);

}  // namespace storelink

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

// The remote name of a picture: FTP_FormaNomeIMG on the shop-tables path;
// when the store API is in use (switch ECOMMERCE4), the product code, "_"
// and the local file's own name ("C:\Fotos\Cafe\IMG_0001.JPG" of 1 gives
// 1_IMG_0001.JPG), so pictures of the same file name in different folders
// never replace each other at the store.
QString NomeRemotoIMG(const QString& caminho, const QString& codigoProduto, bool ecommerce4);

// Uploads the picture to the store's FTP folder (created when missing),
// replacing a remote file of the same name. True only when the file arrived;
// a failure is written to `registra` as "Erro ao enviar imagem: " + reason.
bool FTP_EnviaIMG(const Loja& loja, const QString& caminhoIMG, const QString& nomeRemoto,
                  const std::function<void(const QString&)>& registra);

// Stores the picture path of a product and stamps it changed (the
// server's time in DATAATUALIZACAO). A code that is not a number raises
// Falha; the database's refusal, firebird::Error.
void GravaImagemProduto(TDMLocal& dm, const QString& codigo, const QString& caminho);

}  // namespace storelink

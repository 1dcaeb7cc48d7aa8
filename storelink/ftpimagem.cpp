#include "ftpimagem.h"

#include "falha.h"
#include "ftpclient.h"
#include "winpath.h"

#include <algorithm>

namespace storelink {

using namespace platform;

namespace {

// The file name of a Windows or local path.
QString nomeArquivo(const QString& caminho)
{
    const QString c = caminho.trimmed();
    return c.mid(std::max(c.lastIndexOf(QLatin1Char('\\')), c.lastIndexOf(QLatin1Char('/'))) + 1);
}

}  // namespace

QString FTP_FormaNomeIMG(const QString& caminho, const QString& codigoProduto)
{
    const QString nome = nomeArquivo(caminho);
    const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
    return QStringLiteral("img") + codigoProduto.trimmed() + (ponto < 0 ? QString() : nome.mid(ponto));
}

QString NomeRemotoIMG(const QString& caminho, const QString& codigoProduto, bool ecommerce4)
{
    return ecommerce4 ? codigoProduto.trimmed() + QLatin1Char('_') + nomeArquivo(caminho) : FTP_FormaNomeIMG(caminho, codigoProduto);
}

bool FTP_EnviaIMG(const Loja& loja, const QString& caminhoIMG, const QString& nomeRemoto,
                  const std::function<void(const QString&)>& registra)
{
    const ftp::Account conta{loja.ftpHost, loja.ftpPorta, loja.ftpUsuario, loja.ftpSenha};
    const QString erro = ftp::upload(conta, loja.ftpCaminhoImg, nomeRemoto, winpath::toLocal(caminhoIMG.trimmed()));
    if (erro.isEmpty())
        return true;
    registra(QStringLiteral("Erro ao enviar imagem: ") + erro);
    return false;
}

void GravaImagemProduto(TDMLocal& dm, const QString& codigo, const QString& caminho)
{
    bool numero = false;
    const int cod = codigo.trimmed().toInt(&numero);
    if (!numero)
        throw Falha(QStringLiteral("Código de produto inválido: '%1'.").arg(codigo));
    // A new picture is a change of the product: the store's next run of the
    // changed products sends it.
    dm.executa(QStringLiteral("UPDATE PRODUTO set IMG_ECOMMERCE = :IMAGEM, DATAATUALIZACAO = current_timestamp where CODIGO = :COD"),
               {{QStringLiteral("IMAGEM"), caminho}, {QStringLiteral("COD"), cod}});
}

}  // namespace storelink

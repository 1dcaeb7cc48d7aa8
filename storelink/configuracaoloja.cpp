#include "configuracaoloja.h"

#include "falha.h"
#include "produtoenvio.h"
#include "settings.h"

namespace storelink {

using namespace platform;

bool AcessoRestritoCorreto(const QString& digitado)
{
    const QString codigo = settings::value(QStringLiteral("storelink"), QStringLiteral("CodigoAcessoRestrito")).trimmed();
    return !codigo.isEmpty() && digitado == codigo;
}

void GravaConfiguracaoLoja(TDMLocal& dm, TDMWeb& web, const QString& email)
{
    const Resultado r = dm.executa(QStringLiteral("select CODIGO, NOMEFANTASIA, NOME, ENDERECO, TELEFONE1 from EMPRESA"));
    if (r.vazio())
        throw Falha(QStringLiteral("A empresa não está cadastrada no VEXA (tabela EMPRESA)."));
    const firebird::Row& e = r.primeira();
    const std::pair<QString, QString> valores[] = {
        {QStringLiteral("config_name"), e.text(QStringLiteral("NOMEFANTASIA"))},
        {QStringLiteral("config_owner"), e.text(QStringLiteral("NOME"))},
        {QStringLiteral("Config_address"), e.text(QStringLiteral("ENDERECO"))},
        {QStringLiteral("config_email"), email.trimmed()},
        {QStringLiteral("config_telephone"), e.text(QStringLiteral("TELEFONE1"))},
        {QStringLiteral("config_title"), e.text(QStringLiteral("NOMEFANTASIA"))},
        {QStringLiteral("config_meta_description"), e.text(QStringLiteral("NOME"))},
        {QStringLiteral("config_invoice_prefix"), e.value(QStringLiteral("CODIGO")).toString() + QLatin1Char('-')},
    };
    for (const auto& [chave, valor] : valores) {
        if (chave == QLatin1String("config_email") && valor.isEmpty())
            continue;
        web.executa(QStringLiteral("update setting set `value` = :VALOR where `key` = :CHAVE"),
                    {{QStringLiteral("VALOR"), valor.isNull() ? QStringLiteral("") : valor}, {QStringLiteral("CHAVE"), chave}});
    }
}

QString LeEmailLoja(TDMWeb& web)
{
    try {
        return web.valor(QStringLiteral("select `value` from setting where `key` = 'config_email'")).toString();
    } catch (const ErroWeb&) {
        return {};  // ignored: the field keeps what it holds
    }
}

void GravaEstoqueWeb(TDMLocal& dm, const QString& codigo, const QString& estoque)
{
    bool ok = false;
    const int produto = codigo.trimmed().toInt(&ok);
    if (!ok)
        throw Falha(QStringLiteral("Código de produto inválido: '%1'.").arg(codigo));
    const QString quantidade = NumeroDigitado(estoque);
    if (quantidade.isEmpty())
        throw Falha(QStringLiteral("Estoque inválido: '%1'.").arg(estoque));

    firebird::Transaction t = dm.transacao();
    const bool existe = t.exec(QStringLiteral("select codloja, codprod, estoque from LOJA_ESTOQUE where codprod  = :CODPROD  and codloja = 1"),
                               {{QStringLiteral("CODPROD"), produto}})
                            .next();
    if (existe)
        t.exec(QStringLiteral("update LOJA_ESTOQUE set estoque = :estoque where codprod = :codprod and codloja = 1"),
               {{QStringLiteral("estoque"), quantidade}, {QStringLiteral("codprod"), produto}});
    else
        t.exec(QStringLiteral("insert into LOJA_ESTOQUE (estoque,codprod,codloja,NLIGACAO_NF) Values (:estoque,:codprod,:codloja,1) "),
               {{QStringLiteral("estoque"), quantidade}, {QStringLiteral("codprod"), produto}, {QStringLiteral("codloja"), 1}});
    t.commit();
}

}  // namespace storelink

#include "suporte.h"

#include "buscaids.h"
#include "clientefv.h"
#include "contextofv.h"
#include "dialogs.h"
#include "exportacao.h"
#include "jsontexto.h"
#include "sessao.h"
#include "TDM.h"

#include <QStringList>

namespace salesdesk {

using namespace platform;
using namespace shared;

namespace {

void vendedoresNoMobile(ContextoFV& c, TesteDev& teste)
{
    teste.url = c.cliente.enderecoREST(QStringLiteral("/api/usuarios/") + emCaminho(c.sessao.idEmpresa));
    c.cliente.enviaAPI(teste.url, QString(), QStringLiteral("GET"));
    QString id;
    QString codigo;
    for (const QString& linha : c.sessao.bufferResposta) {
        if (LinhaTemChave(linha, QStringLiteral("id")))
            id = Valor_Linha_Json(linha);
        if (LinhaTemChave(linha, QStringLiteral("codigo_usuario")))
            codigo = Valor_Linha_Json(linha);
        if (id.isEmpty() || codigo.isEmpty())
            continue;
        c.dm.Conectar_Banco();
        c.dm.executa(QStringLiteral("UPDATE MOBILE SET ID_SERVER=:ID_SERVER where codfunc =:codfunc"),
                     {{QStringLiteral("ID_SERVER"), id}, {QStringLiteral("codfunc"), codigo}},
                     TDM::Transacao::TransUpdate);
        id.clear();
        codigo.clear();
    }
}

// One array per salesperson's ID_SERVER, sent to that salesperson.
void clientesPorVendedor(ContextoFV& c, TesteDev& teste)
{
    if (teste.carimbo.isEmpty()) {
        c.dialogs.message(QStringLiteral("Data de teste vazia: envie \"Produtos\" uma vez antes de enviar clientes."));
        return;
    }
    const QList<firebird::Row> clientes = c.dm.executa(
        QStringLiteral("select s.codfunc, m.id_mobile, m.id_server, c.* from sertor s "
                       "inner join local l on l.codsetor=s.codigo  inner join clientes c on c.codlocal=l.codigo "
                       "inner join mobile m on m.codfunc=s.codfunc where DATAALT > :DESDE "
                       "AND (desativar <> 'SIM'  or desativar is null) order by s.codfunc, c.codigo"),
        {{QStringLiteral("DESDE"), teste.carimbo}});
    for (qsizetype inicio = 0; inicio < clientes.size();) {
        const QString idServidor = clientes[inicio].value(QStringLiteral("ID_SERVER")).toString();
        QStringList objetos;
        qsizetype fim = inicio;
        for (; fim < clientes.size() && clientes[fim].value(QStringLiteral("ID_SERVER")).toString() == idServidor; ++fim)
            objetos << ObjetoClienteTeste(clientes[fim], c.cliente.config());
        if (idServidor.isEmpty()) {
            c.sessao.erro(QStringLiteral("Vendedor %1 sem ID_SERVER: %2 cliente(s) não enviado(s).")
                              .arg(clientes[inicio].value(QStringLiteral("CODFUNC")).toString())
                              .arg(objetos.size()));
        } else {
            teste.url = c.cliente.enderecoREST(QStringLiteral("/api/clientes/") + emCaminho(idServidor));
            c.cliente.enviaAPI(teste.url, ListaJson(objetos), QStringLiteral("POST"));
        }
        inicio = fim;
    }
}

void produtosMostrados(ContextoFV& c, TesteDev& teste)
{
    teste.carimbo = QStringLiteral("05.12.2023 01:24:55");
    const QList<firebird::Row> produtos = c.dm.executa(
        QStringLiteral("select codigo,descricao,ref,est1,codigobarra,FABRICANTE from produto where DATAATUALIZACAO > :DESDE "),
        {{QStringLiteral("DESDE"), teste.carimbo}});
    teste.url = c.cliente.enderecoREST(QStringLiteral("/api/produtos/") + emCaminho(c.sessao.idEmpresa));
    QStringList objetos;
    for (const firebird::Row& p : produtos) {
        QString descricao = p.value(QStringLiteral("DESCRICAO")).toString();
        descricao.replace(u'"', QStringLiteral("polegada")).remove(u'*');
        objetos << ObjetoJson()
                       .texto(QStringLiteral("codigo_produto"), p.value(QStringLiteral("CODIGO")).toString())
                       .texto(QStringLiteral("descricao"), descricao)
                       .texto(QStringLiteral("referencia"), p.value(QStringLiteral("REF")).toString())
                       .texto(QStringLiteral("marca"), p.value(QStringLiteral("FABRICANTE")).toString())
                       .texto(QStringLiteral("estoque"), DecimalCurto(p.value(QStringLiteral("EST1"))))
                       .texto(QStringLiteral("imagem"), QString())
                       .texto(QStringLiteral("codigobarra"), p.value(QStringLiteral("CODIGOBARRA")).toString())
                       .json();
    }
    teste.produtos = ListaJson(objetos);
}

}  // namespace

bool SenhaSuporteConfere(const QString& digitada, const QString& senha)
{
    return !senha.isEmpty() && (digitada == senha.toLower() || digitada == senha.toUpper());
}

Exemplo exemploDev(ExemploDev escolha)
{
    switch (escolha) {
    case ExemploDev::Vendedor:
        return {QStringLiteral("/api/usuario/2"),
                QStringLiteral(R"([{"codigo_usuario":"901","nome_usuario":"VENDEDOR TESTE UM","mac_auth":"00-00-00-00-00-01","email":"teste1@exemplo.invalid"},)"
                               R"({"codigo_usuario":"902","nome_usuario":"VENDEDOR TESTE DOIS","mac_auth":"00-00-00-00-00-02","email":"teste2@exemplo.invalid"}])")};
    case ExemploDev::Clientes: {
        QStringList clientes;
        for (const char* n : {"1", "2"}) {
            const QString i = QLatin1String(n);
            clientes << ObjetoJson()
                            .texto(QStringLiteral("codigo_cliente"), QStringLiteral("90") + i)
                            .texto(QStringLiteral("razao_social"), QStringLiteral("CLIENTE TESTE ") + i)
                            .texto(QStringLiteral("nome_fantasia"), QStringLiteral("TESTE ") + i)
                            .texto(QStringLiteral("cnpj"), QStringLiteral("00000000000"))
                            .texto(QStringLiteral("IE"), QStringLiteral("00000000"))
                            .texto(QStringLiteral("segmento"), QStringLiteral("OUTROS"))
                            .texto(QStringLiteral("email_empresarial"), QStringLiteral("90") + i + QStringLiteral("@empresa.invalid"))
                            .texto(QStringLiteral("endereco"), QStringLiteral("RUA DE TESTE"))
                            .texto(QStringLiteral("bairro"), QStringLiteral("CENTRO"))
                            .texto(QStringLiteral("cidade"), QStringLiteral("CIDADE TESTE"))
                            .texto(QStringLiteral("cep"), QStringLiteral("00000000"))
                            .texto(QStringLiteral("uf"), QStringLiteral("SP"))
                            .texto(QStringLiteral("numero"), i)
                            .texto(QStringLiteral("telefone"), QStringLiteral("---"))
                            .texto(QStringLiteral("whatsapp"), QStringLiteral("000000000"))
                            .texto(QStringLiteral("contador"), QStringLiteral("1"))
                            .texto(QStringLiteral("resp_empresa"), QStringLiteral("---"))
                            .texto(QStringLiteral("email"), QStringLiteral("90") + i + QStringLiteral("@cliente.invalid"))
                            .texto(QStringLiteral("observacao"), QStringLiteral("---"))
                            .json();
        }
        return {QStringLiteral("/api/cliente_user/35"), ListaJson(clientes)};
    }
    case ExemploDev::Produtos:
        return {QStringLiteral("/api/produto/2"),
                QStringLiteral(R"([{"codigo_produto":"901","descricao":"PRODUTO TESTE UM","referencia":"TST","marca":"MARCA TESTE","estoque":10,"imagem":"","codigobarra":"0000000000901"},)"
                               R"({"codigo_produto":"902","descricao":"PRODUTO TESTE DOIS","referencia":"TST","marca":"MARCA TESTE","estoque":2.5,"imagem":"","codigobarra":"0000000000902"}])")};
    case ExemploDev::Pvenda:
        return {QStringLiteral("/api/tabela_pv/2"),
                QStringLiteral(R"([{"id_produto":901,"id_tipo_pv":1,"valor_nominal":10.50,"desc_valor":0.00},)"
                               R"({"id_produto":902,"id_tipo_pv":1,"valor_nominal":3.90,"desc_valor":0.10}])")};
    case ExemploDev::FormaPagamento:
        return {QStringLiteral("/api/formapgto/2"), QStringLiteral(R"({"codigo_formaspgto":"1","descricao":"A VISTA TESTE"})")};
    case ExemploDev::Parcelas:
        return {QStringLiteral("/api/parcela/2"), QStringLiteral(R"({"codigo_parcelas":"1","descricao":"30 DIAS TESTE"})")};
    }
    return {};
}

void EnviaTeste(ContextoFV& c, ExemploDev escolha, TesteDev& teste)
{
    Buscar_IdEmpresa(c);
    switch (escolha) {
    case ExemploDev::Vendedor: vendedoresNoMobile(c, teste); break;
    case ExemploDev::Clientes: clientesPorVendedor(c, teste); break;
    case ExemploDev::Produtos: produtosMostrados(c, teste); break;
    default: break;
    }
}

}  // namespace salesdesk

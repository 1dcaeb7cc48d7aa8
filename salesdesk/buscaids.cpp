#include "buscaids.h"

#include "clientefv.h"
#include "contextofv.h"
#include "cps.h"
#include "dialogs.h"
#include "jsontexto.h"
#include "sessao.h"
#include "TDM.h"

namespace salesdesk {

using namespace platform;
using namespace shared;

namespace {

const QString naoEncontrada = QStringLiteral("Empresa não encontrada no servidor.");
const QString naoCadastrada = QStringLiteral("Empresa não cadastrada no servidor, VERIFIQUE!");

// The member "id" of a reply; a null id counts as not found ("0").
QString idDaResposta(const QString& resposta)
{
    const QString id = PegaValorJson(resposta, QStringLiteral("id"));
    return id == QLatin1String("null") ? QStringLiteral("0") : id;
}

// A PHP script's reply with its array brackets removed, so that an array of
// one object reads as that object.
QString semColchetes(const QString& resposta)
{
    return AparaTexto(TrocaCaractere(TrocaCaractere(resposta, QStringLiteral("["), QString()),
                                     QStringLiteral("]"), QString()));
}

QString semAspas(const QString& texto)
{
    return TrocaCaractere(texto, QStringLiteral("\""), QString());
}

}  // namespace

void Buscar_IdEmpresa(ContextoFV& c)
{
    const QList<firebird::Row> empresa = c.dm.executa(QStringLiteral("select FV_IDEMPRESA, CPF_CGC from EMPRESA"));
    if (empresa.isEmpty() || !empresa.first().value(0).toString().isEmpty())
        return;
    // The CNPJ as stored, slash included ("12.345.678/0001-95"): servers
    // commonly refuse an encoded slash in a path.
    const QString cnpj = empresa.first().value(1).toString();
    try {
        const QString id = semAspas(idDaResposta(
            c.cliente.GetInfor(c.cliente.enderecoREST(QStringLiteral("/api/empresacnpj/") + emCaminho(cnpj)))));
        if (id == QLatin1String("0")) {
            c.dialogs.message(naoEncontrada);
            return;
        }
        if (id.isEmpty()) {
            // Nothing came back (no Internet, a failed request): the column
            // stays as empty as it was.
            c.dialogs.message(naoCadastrada);
        } else {
            c.dm.executa(QStringLiteral("update EMPRESA set FV_IDEMPRESA = :FV_IDEMPRESA"),
                         {{QStringLiteral("FV_IDEMPRESA"), id}}, TDM::Transacao::TransUpdate);
            if (c.sessao.idEmpresa.isEmpty())
                c.sessao.idEmpresa = id;
        }
    } catch (const std::exception&) {
        c.dialogs.message(naoCadastrada);
    }
    c.dm.Status(QString());
}

QString Buscar_IdForPgto(ContextoFV& c, const QString& empresa)
{
    if (!c.sessao.cacheIdForPgto.isEmpty())
        return c.sessao.cacheIdForPgto;
    const QString resposta = c.cliente.GetInfor(c.cliente.enderecoPHP(
        QStringLiteral("api_busca_forpgto.php"),
        {{QStringLiteral("funcao"), QStringLiteral("get_buscaforpgto")}, {QStringLiteral("empresa"), empresa}}));
    const QString id = idDaResposta(semColchetes(resposta));
    if (id != QLatin1String("0")) {
        c.sessao.cacheIdForPgto = id;
        return id;
    }
    // Not found is not remembered: the next export asks again, so a table
    // registered at the service in the meantime is found.
    c.dialogs.message(naoEncontrada);
    return {};
}

QString Buscar_IdServidor_Func(ContextoFV& c, int codigo, const QString& empresa)
{
    const QList<firebird::Row> funcionario = c.dm.executa(
        QStringLiteral("select ID_SERVER_FV from FUNCION where CODIGO = :CODIGO"),
        {{QStringLiteral("CODIGO"), codigo}});
    const QString guardado = funcionario.isEmpty() ? QString() : funcionario.first().value(0).toString();
    if (!guardado.isEmpty())
        return guardado;
    const QString resposta = c.cliente.GetInfor(c.cliente.enderecoPHP(
        QStringLiteral("api_busca_idfunc.php"), {{QStringLiteral("funcao"), QStringLiteral("get_buscaidfunc")},
                                                 {QStringLiteral("empresa"), empresa},
                                                 {QStringLiteral("codusuario"), QString::number(codigo)}}));
    QString id = semAspas(idDaResposta(semColchetes(resposta)));
    if (id == QLatin1String("0"))
        id.clear();
    if (id.isEmpty())
        return {};
    c.dm.executa(QStringLiteral("update FUNCION set ID_SERVER_FV = :ID_SERVER_FV where CODIGO = :CODIGO"),
                 {{QStringLiteral("ID_SERVER_FV"), id}, {QStringLiteral("CODIGO"), codigo}},
                 TDM::Transacao::TransUpdate);
    return id;
}

}  // namespace salesdesk

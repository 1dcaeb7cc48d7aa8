// Records 10 and 11: the establishment and the informant, from the company row.
#include "cps.h"
#include "conversionerror.h"
#include "convert.h"
#include "dialogs.h"
#include "sintegrarecords.h"
#include "sintegrasections.h"

namespace fiscalbay {

using namespace shared;

QString ieDoInformante(const Empresa& empresa)
{
    const QString digitos = SomenteNumeros(empresa.ie);
    if (digitos.isEmpty() && empresa.ie.trimmed().compare(QStringLiteral("ISENTO"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ISENTO");
    return digitos;
}

void registro10(Geracao& g)
{
    const Empresa& e = g.empresa;
    g.monitor.tipo(QStringLiteral("Tipo 10"));
    g.RegistroAtual = QStringLiteral("TIPO10");
    // An IE without digits that is not ISENTO leaves the field blank.
    const QString ie = ieDoInformante(e);
    g.confereIe(ie, e.ie, QStringLiteral("da empresa"));
    Registro r(kRegistro10);
    r.set("cnpj", SomenteNumeros(e.cnpj))
        .set("ie", ie)
        .set("nome", e.nome)
        .set("municipio", e.cidade)
        .set("uf", e.estado)
        .set("fax", AlinhaDireita(SomenteNumeros(e.telefone).left(10), 10, QLatin1Char('0')))
        .set("inicio", g.inicio)
        .set("fim", g.fim)
        .set("finalidade", g.pedido.retificacao ? QStringLiteral("2") : QStringLiteral("1"));
    g.escreve(10, r);
}

void registro11(Geracao& g)
{
    const Empresa& e = g.empresa;
    g.monitor.tipo(QStringLiteral("Tipo 11"));
    g.RegistroAtual = QStringLiteral("TIPO11");
    QString numero = StrZero(StrToInt(e.endNumero), 5);
    if (numero == QStringLiteral("00000"))
        numero = QStringLiteral("00001");
    Registro r(kRegistro11);
    r.set("logradouro", e.endereco)
        .set("numero", numero)
        .set("complemento", Space(22))
        .set("bairro", e.bairro)
        .set("contato", e.contato)
        .set("telefone", g.numerico(e.telefone, 12, QStringLiteral("TELEFONE1"), QStringLiteral("do cadastro da empresa")));
    if (e.cep.trimmed().isEmpty())
        g.dialogs.information(QStringLiteral("Campo CEP no cadastro da empresa não pode estar em branco, VERIFIQUE"));
    else
        r.set("cep", SomenteNumeros(e.cep));
    if (e.contato.trimmed().isEmpty())
        g.dialogs.information(QStringLiteral("Campo contato no cadastro da empresa não pode estar em branco, VERIFIQUE"));
    g.escreve(11, r);
}

}  // namespace fiscalbay

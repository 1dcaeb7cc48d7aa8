// Records 10 and 11: the establishment and the informant, from the company row.
#include "cps.h"
#include "conversionerror.h"
#include "convert.h"
#include "dialogs.h"
#include "sintegrarecords.h"
#include "sintegrasections.h"

namespace fiscalbay {

using namespace shared;

void registro10(Geracao& g)
{
    const Empresa& e = g.empresa;
    g.monitor.tipo(QStringLiteral("Tipo 10"));
    g.RegistroAtual = QStringLiteral("TIPO10");
    Registro r(kRegistro10);
    r.set("cnpj", SomenteNumeros(e.cnpj))
        .set("ie", SomenteNumeros(e.ie))
        .set("nome", e.nome)
        .set("municipio", e.cidade)
        .set("uf", e.estado)
        .set("fax", SomenteNumeros(e.telefone))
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
    const QString digitosFone = SomenteNumeros(e.telefone);
    Registro r(kRegistro11);
    r.set("logradouro", e.endereco)
        .set("numero", numero)
        .set("complemento", Space(22))
        .set("bairro", e.bairro)
        .set("contato", e.contato)
        .set("telefone", e.telefone.size() == 10 ? QStringLiteral("00") + digitosFone : digitosFone);
    if (e.cep.trimmed().isEmpty())
        g.dialogs.information(QStringLiteral("Campo CEP no cadastro da empresa não pode estar em branco, VERIFIQUE"));
    else
        r.set("cep", SomenteNumeros(e.cep));
    if (e.contato.trimmed().isEmpty())
        g.dialogs.information(QStringLiteral("Campo contato no cadastro da empresa não pode estar em branco, VERIFIQUE"));
    g.escreve(11, r);
}

}  // namespace fiscalbay

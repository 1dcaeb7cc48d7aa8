#include "clientevexa.h"

#include "cps.h"

#include <algorithm>

namespace shared {

using namespace platform;
using firebird::Transaction;

const QString kClienteEmUso = QStringLiteral(
    "upper(trim(coalesce(BLOQUEAR, ''))) in ('', 'NORMAL') and upper(trim(coalesce(DESATIVAR, ''))) <> 'SIM' "
    "and upper(trim(coalesce(MARCARDESATIVADO, ''))) <> 'SIM' and upper(trim(coalesce(ATIVO_INATICO, ''))) <> 'INATIVO'");

namespace {

// The longest e-mail there is; a longer text is nobody's.
constexpr int kMaiorEmail = 254;
// The longest writing of a document looked up.
constexpr int kMaiorDocumento = 40;

// The characters EmailComparavel drops, as VEXA's WIN1252 columns hold them:
// blank, tab, line feed, vertical tab, form feed, carriage return, no-break
// space.
const int kBrancos[] = {32, 9, 10, 11, 12, 13, 160};

// VEXA's EMAIL column as EmailComparavel leaves an e-mail, upper-cased.
QString emailDoVexa()
{
    QString sql = QStringLiteral("EMAIL");
    for (const int c : kBrancos)
        sql = QStringLiteral("replace(%1, _win1252 x'%2', '')").arg(sql).arg(c, 2, 16, QLatin1Char('0'));
    return QStringLiteral("upper(%1)").arg(sql);
}

QString comPontuacao(const QString& digitos, const QString& mascara)
{
    QString texto;
    qsizetype i = 0;
    for (const QChar c : mascara)
        texto += c == QLatin1Char('0') ? digitos.at(i++) : c;
    return texto;
}

// One customer that holds the key, with what tells it apart.
struct Titular {
    ClienteAchado cliente;
    QString documento;  // its CPF or CNPJ, digits only
    bool emUso = false;
};

std::vector<Titular> titulares(Transaction& t, const QString& onde, const firebird::Params& valores)
{
    firebird::Statement s = t.exec(QStringLiteral("select CODIGO, NOME, CPF, case when %1 then 1 else 0 end EM_USO from CLIENTES "
                                                  "where %2 order by CODIGO")
                                       .arg(kClienteEmUso, onde),
                                   valores);
    std::vector<Titular> lista;
    while (s.next()) {
        const firebird::Row linha = s.row();
        lista.push_back({{linha.value(QLatin1StringView("CODIGO")).toInt(), linha.text(QStringLiteral("NOME"))},
                         SomenteNumeros(linha.text(QStringLiteral("CPF"))),
                         linha.value(QLatin1StringView("EM_USO")).toInt() == 1});
    }
    return lista;
}

// The one holder that `escolhe` picks; none when it picks none or several.
std::optional<ClienteAchado> oUnico(const std::vector<Titular>& lista, const std::function<bool(const Titular&)>& escolhe)
{
    std::optional<ClienteAchado> achado;
    for (const Titular& titular : lista) {
        if (!escolhe(titular))
            continue;
        if (achado)
            return std::nullopt;
        achado = titular.cliente;
    }
    return achado;
}

std::optional<ClienteAchado> preferido(const std::vector<Titular>& lista, int codigo)
{
    if (codigo == 0)
        return std::nullopt;
    return oUnico(lista, [codigo](const Titular& titular) { return titular.cliente.codigo == codigo; });
}

Identificacao peloDocumento(Transaction& t, const QStringList& grafias, int codigoPreferido)
{
    firebird::Params valores;
    QStringList marcas;
    for (const QString& grafia : grafias) {
        const QString marca = QStringLiteral("D%1").arg(marcas.size());
        marcas << QStringLiteral("cast(:%1 as varchar(%2))").arg(marca).arg(kMaiorDocumento);
        valores.append({marca, grafia});
    }
    const std::vector<Titular> lista = titulares(t, QStringLiteral("CPF in (%1)").arg(marcas.join(QStringLiteral(", "))), valores);
    if (lista.empty())
        return {};
    const std::optional<ClienteAchado> oDeAntes = preferido(lista, codigoPreferido);
    return {oDeAntes ? oDeAntes : lista.front().cliente, {}};
}

Identificacao peloEmail(Transaction& t, const PessoaProcurada& pessoa)
{
    const QString email = EmailComparavel(pessoa.email);
    if (email.isEmpty() || email.size() > kMaiorEmail)
        return {};
    // Only a longer e-mail can be the same once its whitespace goes: the
    // others are compared as they are, which spares most rows the replaces.
    const QString chave = QStringLiteral("upper(cast(:EMAIL as varchar(%1)))").arg(kMaiorEmail);
    const std::vector<Titular> lista = titulares(
        t, QStringLiteral("(upper(EMAIL) = %1 or (char_length(EMAIL) > :TAMANHO and %2 = %1))").arg(chave, emailDoVexa()),
        {{QStringLiteral("EMAIL"), email}, {QStringLiteral("TAMANHO"), int(email.size())}});
    if (lista.size() <= 1)
        return {lista.empty() ? std::nullopt : std::optional(lista.front().cliente), {}};
    if (std::optional<ClienteAchado> oDeAntes = preferido(lista, pessoa.preferido))
        return {oDeAntes, {}};
    QStringList daConta;
    if (pessoa.documentosDaConta) {
        for (const QString& documento : pessoa.documentosDaConta()) {
            if (const QString digitos = SomenteNumeros(documento); !digitos.isEmpty())
                daConta << digitos;
        }
    }
    if (std::optional<ClienteAchado> daqueleDocumento =
            oUnico(lista, [&daConta](const Titular& titular) { return !titular.documento.isEmpty() && daConta.contains(titular.documento); }))
        return {daqueleDocumento, {}};
    if (std::optional<ClienteAchado> emUso = oUnico(lista, [](const Titular& titular) { return titular.emUso; }))
        return {emUso, {}};
    Identificacao empate;
    for (const Titular& titular : lista)
        empate.empatados << titular.cliente.codigo;
    return empate;
}

}  // namespace

QStringList GrafiasDoDocumento(const QString& documento)
{
    const QString digitos = SomenteNumeros(documento);
    if (digitos.isEmpty())
        return {};
    QStringList grafias{documento.trimmed(), digitos};
    if (digitos.size() == 11)
        grafias << comPontuacao(digitos, QStringLiteral("000.000.000-00"));
    else if (digitos.size() == 14)
        grafias << comPontuacao(digitos, QStringLiteral("00.000.000/0000-00"));
    grafias.removeDuplicates();
    grafias.removeIf([](const QString& grafia) { return grafia.size() > kMaiorDocumento; });
    return grafias;
}

QString EmailComparavel(const QString& email)
{
    QString texto = email;
    texto.removeIf([](QChar c) { return c.isSpace(); });
    return texto;
}

bool MesmaProcura(const PessoaProcurada& uma, const PessoaProcurada& outra)
{
    QStringList grafias = GrafiasDoDocumento(uma.documento);
    QStringList outras = GrafiasDoDocumento(outra.documento);
    grafias.sort();
    outras.sort();
    return grafias == outras
           && (!grafias.isEmpty() || EmailComparavel(uma.email).compare(EmailComparavel(outra.email), Qt::CaseInsensitive) == 0);
}

Identificacao IdentificaCliente(Transaction& t, const PessoaProcurada& pessoa)
{
    const QStringList grafias = GrafiasDoDocumento(pessoa.documento);
    if (!grafias.isEmpty())
        return peloDocumento(t, grafias, pessoa.preferido);
    return peloEmail(t, pessoa);
}

}  // namespace shared

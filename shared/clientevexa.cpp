#include "clientevexa.h"

#include "cps.h"

#include <algorithm>

namespace shared {

using namespace platform;
using firebird::Transaction;

const QString kClienteEmUso = QStringLiteral(
    "upper(trim(coalesce(BLOQUEAR, ''))) in ('', 'NORMAL') and upper(trim(coalesce(DESATIVAR, ''))) <> 'SIM' "
    "and upper(trim(coalesce(MARCARDESATIVADO, ''))) <> 'SIM' and upper(trim(coalesce(ATIVO_INATICO, ''))) <> 'INATIVO'");

const QString kClienteSemDocumento = QStringLiteral("coalesce(CPF, '') similar to '[^1-9]*'");

namespace {

// The longest e-mail there is; a longer text is nobody's.
constexpr int kMaiorEmail = 254;
// The longest writing of a document looked up.
constexpr int kMaiorDocumento = 40;
// The characters EmailComparavel drops, as VEXA's WIN1252 columns hold them:
// blank, tab, line feed, vertical tab, form feed, carriage return, no-break
// space; as a class of a SIMILAR TO pattern.
const QString kBrancos = QStringLiteral("[ \t\n\v\f\r\u00A0]*");
// The characters a SIMILAR TO pattern gives a meaning, escaped with "\".
const QString kEspeciais = QStringLiteral("[]()|^-+*%_?{}\\");

QString comPontuacao(const QString& digitos, const QString& mascara)
{
    QString texto;
    qsizetype i = 0;
    for (const QChar c : mascara)
        texto += c == QLatin1Char('0') ? digitos.at(i++) : c;
    return texto;
}

// The document with the usual punctuation when its digits are a CPF (9 to
// 11, leading zeros put back) or a CNPJ (12 to 14); empty otherwise.
QString pontuado(const QString& documento)
{
    const QString digitos = SomenteNumeros(documento);
    if (digitos.size() >= 9 && digitos.size() <= 11)
        return comPontuacao(digitos.rightJustified(11, QLatin1Char('0')), QStringLiteral("000.000.000-00"));
    if (digitos.size() >= 12 && digitos.size() <= 14)
        return comPontuacao(digitos.rightJustified(14, QLatin1Char('0')), QStringLiteral("00.000.000/0000-00"));
    return {};
}

// Whether fitting the text to WIN1252 changes more than its whitespace: such
// a text ("李@exemplo.com.br" as "?@exemplo.com.br") may stand for several.
bool mudaNoWin1252(const QString& texto)
{
    return EmailComparavel(TextoWin1252(texto)) != EmailComparavel(texto);
}

// One customer that holds the key, with what tells it apart.
struct Titular {
    ClienteAchado cliente;
    QString documento;  // its CPF or CNPJ, DocumentoComparavel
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
                         DocumentoComparavel(linha.text(QStringLiteral("CPF"))),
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

// Of the customers that hold the key: its one holder; among several, the
// preferred one, else the one whose document the account keeps, else the
// only one in use; else none, naming them all.
Identificacao escolhe(const std::vector<Titular>& lista, const PessoaProcurada& pessoa, bool porDocumento)
{
    if (lista.size() <= 1)
        return {lista.empty() ? std::nullopt : std::optional(lista.front().cliente), {}, porDocumento};
    const int preferido = pessoa.preferido;
    if (preferido != 0) {
        if (std::optional<ClienteAchado> oDeAntes = oUnico(lista, [preferido](const Titular& titular) { return titular.cliente.codigo == preferido; }))
            return {oDeAntes, {}, porDocumento};
    }
    QStringList daConta;
    if (pessoa.documentosDaConta) {
        for (const QString& documento : pessoa.documentosDaConta()) {
            if (const QString comparavel = DocumentoComparavel(documento); !comparavel.isEmpty())
                daConta << comparavel;
        }
    }
    if (std::optional<ClienteAchado> daqueleDocumento =
            oUnico(lista, [&daConta](const Titular& titular) { return !titular.documento.isEmpty() && daConta.contains(titular.documento); }))
        return {daqueleDocumento, {}, porDocumento};
    if (std::optional<ClienteAchado> emUso = oUnico(lista, [](const Titular& titular) { return titular.emUso; }))
        return {emUso, {}, porDocumento};
    Identificacao empate{{}, {}, porDocumento};
    for (const Titular& titular : lista)
        empate.empatados << titular.cliente.codigo;
    return empate;
}

// The customers whose column matches the SIMILAR TO pattern.
std::vector<Titular> titularesDoPadrao(Transaction& t, const QString& coluna, const QString& padrao)
{
    return titulares(t, QStringLiteral("%1 similar to cast(:PADRAO as varchar(%2)) escape '\\'").arg(coluna).arg(padrao.size()),
                     {{QStringLiteral("PADRAO"), padrao}});
}

std::vector<Titular> peloDocumento(Transaction& t, const ChaveDaPessoa& chave, Alcance alcance)
{
    if (alcance == Alcance::Grafias) {
        firebird::Params valores;
        QStringList marcas;
        for (const QString& grafia : GrafiasDoDocumento(chave.documento)) {
            const QString marca = QStringLiteral("D%1").arg(marcas.size());
            marcas << QStringLiteral("cast(:%1 as varchar(%2))").arg(marca).arg(kMaiorDocumento);
            valores.append({marca, grafia});
        }
        if (marcas.isEmpty())
            return {};
        return titulares(t, QStringLiteral("CPF in (%1)").arg(marcas.join(QStringLiteral(", "))), valores);
    }
    // the digits in order, anything but a digit around and between them,
    // zeros in front
    QString padrao = QStringLiteral("[^1-9]*");
    for (const QChar digito : chave.digitos)
        padrao += digito + QStringLiteral("[^0-9]*");
    return titularesDoPadrao(t, QStringLiteral("CPF"), padrao);
}

// The e-mail's characters in order, each in either case, with whitespace
// around and between them.
std::vector<Titular> peloEmail(Transaction& t, const ChaveDaPessoa& chave)
{
    QString padrao = kBrancos;
    for (const QChar c : chave.email) {
        const QChar minuscula = c.toLower();
        const QChar maiuscula = c.toUpper();
        if (minuscula != maiuscula && minuscula.unicode() < 256 && maiuscula.unicode() < 256)
            padrao += QStringLiteral("[%1%2]").arg(minuscula, maiuscula);
        else if (kEspeciais.contains(c))
            padrao += QLatin1Char('\\') + c;
        else
            padrao += c;
        padrao += kBrancos;
    }
    return titularesDoPadrao(t, QStringLiteral("EMAIL"), padrao);
}

}  // namespace

QString DigitosDoDocumento(const QString& documento)
{
    const QString digitos = SomenteNumeros(documento);
    qsizetype zeros = 0;
    while (zeros < digitos.size() && digitos.at(zeros) == QLatin1Char('0'))
        ++zeros;
    return digitos.mid(zeros);
}

QString DocumentoComparavel(const QString& documento)
{
    if (DigitosDoDocumento(documento).isEmpty())
        return {};
    const QString digitos = SomenteNumeros(documento);
    return digitos.rightJustified(digitos.size() <= 11 ? 11 : 14, QLatin1Char('0'));
}

QStringList GrafiasDoDocumento(const QString& documento)
{
    const QString digitos = DigitosDoDocumento(documento);
    if (digitos.isEmpty())
        return {};
    QStringList grafias{documento.trimmed(), SomenteNumeros(documento), digitos, pontuado(documento)};
    grafias.removeAll(QString());
    grafias.removeDuplicates();
    grafias.removeIf([](const QString& grafia) { return grafia.size() > kMaiorDocumento; });
    return grafias;
}

QString DocumentoGravado(const QString& documento)
{
    const QString comPontos = DigitosDoDocumento(documento).isEmpty() ? QString() : pontuado(documento);
    return comPontos.isEmpty() ? documento.trimmed() : comPontos;
}

QString EmailComparavel(const QString& email)
{
    QString texto = email;
    texto.removeIf([](QChar c) { return c.isSpace(); });
    return texto;
}

ChaveDaPessoa ChaveDe(const PessoaProcurada& pessoa)
{
    if (!mudaNoWin1252(pessoa.documento)) {
        if (const QString digitos = DigitosDoDocumento(pessoa.documento); !digitos.isEmpty())
            return {digitos, {}, pessoa.documento.trimmed()};
    }
    const QString email = EmailComparavel(pessoa.email);
    if (mudaNoWin1252(pessoa.email) || email.size() > kMaiorEmail)
        return {};
    return {{}, email, {}};
}

bool MesmaProcura(const PessoaProcurada& uma, const PessoaProcurada& outra)
{
    const ChaveDaPessoa a = ChaveDe(uma);
    const ChaveDaPessoa b = ChaveDe(outra);
    return DocumentoComparavel(a.documento) == DocumentoComparavel(b.documento) && a.email.compare(b.email, Qt::CaseInsensitive) == 0;
}

Identificacao IdentificaCliente(Transaction& t, const PessoaProcurada& pessoa, Alcance alcance)
{
    const ChaveDaPessoa chave = ChaveDe(pessoa);
    if (!chave.digitos.isEmpty()) {
        // the writings and the digits in order find a CPF and a CNPJ whose
        // digits end alike: only the same document counts
        std::vector<Titular> lista = peloDocumento(t, chave, alcance);
        const QString documento = DocumentoComparavel(chave.documento);
        std::erase_if(lista, [&documento](const Titular& titular) { return titular.documento != documento; });
        return escolhe(lista, pessoa, true);
    }
    if (!chave.email.isEmpty())
        return escolhe(peloEmail(t, chave), pessoa, false);
    return {};
}

}  // namespace shared

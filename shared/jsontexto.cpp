#include "jsontexto.h"

#include "cps.h"

#include <QList>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <utility>

namespace shared {

namespace {

// One JSON value as the reply wrote it. Scalars keep their text; objects and
// arrays keep their members in order (an array's members have no key).
struct Valor {
    enum Tipo { Escalar, Objeto, Lista };
    Tipo tipo = Escalar;
    QString texto;                           // a scalar as written
    QList<std::pair<QString, Valor>> filhos;  // key as written (with quotes), value
};

struct ErroJson {
    QString texto;
};

// Recursive-descent reader of RFC 8259 JSON that keeps the text of scalars.
class Leitor {
public:
    explicit Leitor(const QString& s) : s_(s) {}

    Valor documento()
    {
        Valor v = valor(0);
        espacos();
        if (i_ < s_.size())
            falha(QStringLiteral("texto após o fim do JSON"));
        return v;
    }

private:
    static constexpr int profundidadeMaxima = 512;

    [[noreturn]] void falha(const QString& motivo) const
    {
        throw ErroJson{QStringLiteral("%1 na posição %2").arg(motivo).arg(i_ + 1)};
    }

    QChar atual() const { return i_ < s_.size() ? s_[i_] : QChar(); }

    void espacos()
    {
        while (i_ < s_.size() && (s_[i_] == u' ' || s_[i_] == u'\t' || s_[i_] == u'\r' || s_[i_] == u'\n'))
            ++i_;
    }

    void espera(QChar c)
    {
        if (atual() != c)
            falha(QStringLiteral("esperado '%1'").arg(c));
        ++i_;
    }

    Valor valor(int nivel)
    {
        if (nivel > profundidadeMaxima)
            falha(QStringLiteral("aninhamento profundo demais"));
        espacos();
        const QChar c = atual();
        if (c == u'{')
            return composto(Valor::Objeto, u'}', nivel);
        if (c == u'[')
            return composto(Valor::Lista, u']', nivel);
        Valor v;
        if (c == u'"')
            v.texto = texto();
        else if (c == u'-' || (c >= u'0' && c <= u'9'))
            v.texto = numero();
        else if (!palavra(QStringLiteral("true"), v) && !palavra(QStringLiteral("false"), v) &&
                 !palavra(QStringLiteral("null"), v))
            falha(QStringLiteral("valor inválido"));
        return v;
    }

    bool palavra(const QString& p, Valor& v)
    {
        if (QStringView(s_).mid(i_, p.size()) != p)
            return false;
        i_ += p.size();
        v.texto = p;
        return true;
    }

    Valor composto(Valor::Tipo tipo, QChar fecha, int nivel)
    {
        Valor v;
        v.tipo = tipo;
        ++i_;
        espacos();
        if (atual() == fecha) {
            ++i_;
            return v;
        }
        for (;;) {
            QString chave;
            if (tipo == Valor::Objeto) {
                espacos();
                if (atual() != u'"')
                    falha(QStringLiteral("esperado o nome de um membro"));
                chave = texto();
                espacos();
                espera(u':');
            }
            v.filhos.append({chave, valor(nivel + 1)});
            espacos();
            if (atual() == u',') {
                ++i_;
                continue;
            }
            espera(fecha);
            return v;
        }
    }

    QString texto()
    {
        const qsizetype inicio = i_;
        ++i_;
        for (;;) {
            if (i_ >= s_.size())
                falha(QStringLiteral("texto sem aspas de fechamento"));
            const QChar c = s_[i_++];
            if (c == u'"')
                break;
            if (c.unicode() < 0x20)
                falha(QStringLiteral("caractere de controle dentro de um texto"));
            if (c == u'\\')
                escape();
        }
        return s_.mid(inicio, i_ - inicio);
    }

    void escape()
    {
        const QChar e = atual();
        ++i_;
        if (QStringLiteral("\"\\/bfnrt").contains(e))
            return;
        if (e != u'u')
            falha(QStringLiteral("escape inválido"));
        for (int k = 0; k < 4; ++k, ++i_)
            if (!isxdigit(atual().toLatin1()))
                falha(QStringLiteral("escape \\u inválido"));
    }

    void digitos()
    {
        if (atual() < u'0' || atual() > u'9')
            falha(QStringLiteral("número inválido"));
        while (i_ < s_.size() && s_[i_] >= u'0' && s_[i_] <= u'9')
            ++i_;
    }

    QString numero()
    {
        const qsizetype inicio = i_;
        if (atual() == u'-')
            ++i_;
        if (atual() == u'0')
            ++i_;
        else
            digitos();
        if (atual() == u'.') {
            ++i_;
            digitos();
        }
        if (atual() == u'e' || atual() == u'E') {
            ++i_;
            if (atual() == u'+' || atual() == u'-')
                ++i_;
            digitos();
        }
        return s_.mid(inicio, i_ - inicio);
    }

    const QString& s_;
    qsizetype i_ = 0;
};

// The UTF-16 unit of the four hex digits at `i`.
char16_t unidade(const QString& escrito, qsizetype i)
{
    return static_cast<char16_t>(escrito.mid(i, 4).toUShort(nullptr, 16));
}

// The text of a JSON string as written (a string the reader accepted), without
// its quotes and escapes. A \u pair of surrogates is one character; a
// surrogate without its partner becomes U+FFFD.
QString semEscapes(const QString& escrito)
{
    QString r;
    for (qsizetype i = 1; i + 1 < escrito.size(); ++i) {
        const QChar c = escrito[i];
        if (c != u'\\') {
            r += c;
            continue;
        }
        const QChar e = escrito[++i];
        switch (e.unicode()) {
        case 'b': r += u'\b'; break;
        case 'f': r += u'\f'; break;
        case 'n': r += u'\n'; break;
        case 'r': r += u'\r'; break;
        case 't': r += u'\t'; break;
        case 'u': {
            const char16_t u = unidade(escrito, i + 1);
            i += 4;
            const bool par = QChar::isHighSurrogate(u) && QStringView(escrito).mid(i + 1, 2) == u"\\u"
                             && QChar::isLowSurrogate(unidade(escrito, i + 3));
            if (par) {
                r += QChar(u);
                r += QChar(unidade(escrito, i + 3));
                i += 6;
            } else {
                r += QChar::isSurrogate(u) ? QChar(QChar::ReplacementCharacter) : QChar(u);
            }
            break;
        }
        default: r += e;
        }
    }
    return r;
}

// Whether a scalar as written is a string with escapes in it.
bool textoComEscapes(const QString& escrito)
{
    return escrito.startsWith(u'"') && escrito.contains(u'\\');
}

// The text of a line's value when it is one JSON string with escapes (a
// trailing comma allowed), decoded; nothing for any other value.
std::optional<QString> textoEscapado(const QString& valor)
{
    const QString token = valor.endsWith(u',') ? valor.chopped(1) : valor;
    if (!textoComEscapes(token))
        return std::nullopt;
    try {
        const Valor v = Leitor(token).documento();
        if (v.tipo == Valor::Escalar && textoComEscapes(v.texto))
            return semEscapes(v.texto);
    } catch (const ErroJson&) {
    }
    return std::nullopt;
}

// The first n characters of a text, a surrogate pair never split.
QString primeiros(const QString& texto, qsizetype n)
{
    if (texto.size() > n && n > 0 && texto[n - 1].isHighSurrogate())
        --n;
    return texto.left(n);
}

QString compacto(const Valor& v)
{
    if (v.tipo == Valor::Escalar)
        return v.texto;
    QStringList partes;
    for (const auto& [chave, filho] : v.filhos)
        partes << (v.tipo == Valor::Objeto ? chave + u':' : QString()) + compacto(filho);
    const bool objeto = v.tipo == Valor::Objeto;
    return (objeto ? u'{' : u'[') + partes.join(u',') + (objeto ? u'}' : u']');
}

void formata(const Valor& v, int nivel, const QString& prefixo, bool virgula, QStringList& linhas)
{
    const QString recuo(2 * nivel, u' ');
    const QString fim = virgula ? QStringLiteral(",") : QString();
    if (v.tipo == Valor::Escalar) {
        linhas << recuo + prefixo + v.texto + fim;
        return;
    }
    const bool objeto = v.tipo == Valor::Objeto;
    if (!prefixo.isEmpty())
        linhas << recuo + prefixo;
    linhas << recuo + (objeto ? u'{' : u'[');
    for (qsizetype k = 0; k < v.filhos.size(); ++k) {
        const auto& [chave, filho] = v.filhos[k];
        formata(filho, nivel + 1, objeto ? chave + u':' : QString(), k + 1 < v.filhos.size(), linhas);
    }
    linhas << recuo + (objeto ? u'}' : u']') + fim;
}

void avisa(const QString& classe, const QString& texto)
{
    const QByteArray linha = (QStringLiteral("Erro: ") + classe + QStringLiteral(" - ") + texto + u'\n').toLocal8Bit();
    std::fputs(linha.constData(), stdout);
    std::fflush(stdout);
}

}  // namespace

QString FormataJson(const QString& texto)
{
    if (AparaTexto(texto).isEmpty())
        return {};
    try {
        QStringList linhas;
        formata(Leitor(texto).documento(), 0, QString(), false, linhas);
        return linhas.join(QStringLiteral("\r\n"));
    } catch (const ErroJson&) {
        return {};
    }
}

QString PegaValorJson(const QString& texto, const QString& chave)
{
    const QString aparado = AparaTexto(texto);
    if (aparado.isEmpty() || aparado == QLatin1String("[]"))
        return {};
    try {
        const Valor v = Leitor(texto).documento();
        if (v.tipo != Valor::Objeto) {
            avisa(QStringLiteral("ErroJson"), QStringLiteral("o JSON não é um objeto"));
            return QStringLiteral("0");
        }
        for (const auto& [nome, filho] : v.filhos)
            if (semEscapes(nome) == chave)
                return textoComEscapes(filho.texto) ? u'"' + semEscapes(filho.texto) + u'"' : compacto(filho);
        avisa(QStringLiteral("ErroJson"), QStringLiteral("membro %1 não encontrado").arg(chave));
    } catch (const ErroJson& e) {
        avisa(QStringLiteral("ErroLeituraJson"), e.texto);
    }
    return QStringLiteral("0");
}

QString Valor_Linha_Json(const QString& linha)
{
    const QString aparada = AparaTexto(linha);
    const qsizetype doisPontos = aparada.indexOf(u':');
    // A string's escapes are decoded; the limit counts the decoded
    // characters, and the opening quote as the plain text's limit does.
    if (doisPontos >= 0)
        if (const std::optional<QString> texto = textoEscapado(aparada.mid(doisPontos + 1)))
            return primeiros(*texto, 199);
    QString valor = doisPontos < 0 ? QString() : aparada.mid(doisPontos + 1, 200);
    valor = TrocaCaractere(valor, QStringLiteral("\""), QString());
    if (valor.endsWith(u','))
        valor.chop(1);
    return valor;
}

bool LinhaTemChave(const QString& linha, const QString& chave)
{
    return linha.contains(u'"' + chave + QStringLiteral("\":"));
}

QString TextoJson(const QString& texto)
{
    QString r;
    r.reserve(texto.size() + 2);
    r += u'"';
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case '"': r += QStringLiteral("\\\""); break;
        case '\\': r += QStringLiteral("\\\\"); break;
        case '\b': r += QStringLiteral("\\b"); break;
        case '\f': r += QStringLiteral("\\f"); break;
        case '\n': r += QStringLiteral("\\n"); break;
        case '\r': r += QStringLiteral("\\r"); break;
        case '\t': r += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                r += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                r += c;
        }
    }
    r += u'"';
    return r;
}

ObjetoJson& ObjetoJson::texto(const QString& chave, const QString& valor)
{
    return literal(chave, TextoJson(valor));
}

ObjetoJson& ObjetoJson::literal(const QString& chave, const QString& valor)
{
    membros_ << TextoJson(chave) + u':' + valor;
    return *this;
}

QString ObjetoJson::json() const
{
    return u'{' + membros_.join(u',') + u'}';
}

QString ListaJson(const QStringList& valores)
{
    return u'[' + valores.join(u',') + u']';
}

}  // namespace shared

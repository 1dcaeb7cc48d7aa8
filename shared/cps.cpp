#include "cps.h"

#include "cp1252.h"
#include "settings.h"

#include <QFile>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace shared {

using namespace platform;

int DiasDoMes(int ano, int mes)
{
    static const int dias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mes < 1 || mes > 12)
        return 0;
    return dias[mes - 1] + (mes == 2 && AnoBissexto(ano) ? 1 : 0);
}

bool AnoBissexto(int ano)
{
    return ano % 4 == 0 && (ano % 100 != 0 || ano % 400 == 0);
}

QString FormataNumeroZeros(double valor, int largura, int decimais)
{
    QString numero = QString::number(valor, 'f', qMax(decimais, 0));
    // A negative value that rounds to zero is written without its sign.
    if (numero.startsWith(QLatin1Char('-')) && numero.toDouble() == 0.0)
        numero.remove(0, 1);
    return DireitaTexto(RepeteTexto(QStringLiteral("0"), largura) + numero, largura);
}

QString RepeteTexto(const QString& texto, int vezes)
{
    if (vezes <= 0 || texto.isEmpty())
        return {};
    return texto.repeated(vezes);
}

QString AlinhaDireita(const QString& texto, int largura, QChar preenche)
{
    if (largura <= 0)
        return {};
    if (texto.size() >= largura)
        return texto.right(largura);
    return QString(largura - texto.size(), preenche) + texto;
}

QString DireitaTexto(const QString& texto, int quantidade)
{
    if (quantidade <= 0)
        return {};
    return texto.right(quantidade);
}

QString SomenteNumeros(const QString& texto)
{
    QString resultado;
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            resultado += c;
    return resultado;
}

QString TrocaCaractere(const QString& texto, const QString& caractere, const QString& troca)
{
    QString resultado = texto;
    const qsizetype tamanhoInicial = texto.size();
    if (caractere.size() != 1)
        return resultado;
    for (qsizetype i = 0; i < tamanhoInicial; ++i) {
        if (i < resultado.size() && resultado.at(i) == caractere.at(0)) {
            resultado.remove(i, 1);
            resultado.insert(i, troca);
        }
    }
    return resultado;
}

QString AparaTexto(const QString& texto)
{
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto.at(inicio) <= QLatin1Char(' '))
        ++inicio;
    while (fim > inicio && texto.at(fim - 1) <= QLatin1Char(' '))
        --fim;
    return texto.mid(inicio, fim - inicio);
}

QString DesembaralhaTexto(const QString& texto)
{
    const QString aparado = AparaTexto(texto);
    const QString origem = settings::value(QStringLiteral("Desembaralha"), QStringLiteral("Origem"));
    const QString destino = settings::value(QStringLiteral("Desembaralha"), QStringLiteral("Destino"));
    // Without a valid pair of tables there is nothing to decode with: the
    // text comes back trimmed but otherwise as stored, rather than as a
    // run of made-up characters.
    if (origem.size() != 64 || destino.size() != 64)
        return aparado;
    QString resultado;
    resultado.reserve(aparado.size());
    for (const QChar c : aparado) {
        const qsizetype posicao = origem.indexOf(c);
        resultado += destino.at(posicao < 0 ? 0 : posicao);
    }
    return resultado;
}

namespace {

// "a.b.c.d;" at the start of text: the four numbers (16 bits each) run
// together, or empty when the text has another shape.
QString versionDigits(const QByteArray& text)
{
    const qsizetype end = text.indexOf(';');
    if (end < 0)
        return {};
    const QList<QByteArray> parts = text.left(end).split('.');
    if (parts.size() != 4)
        return {};
    QString digits;
    for (const QByteArray& part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok);
        if (!ok || part.isEmpty() || value > 0xFFFF || SomenteNumeros(QString::fromLatin1(part)).size() != part.size())
            return {};
        digits += QString::number(value);
    }
    return digits;
}

}  // namespace

QString GetVersionApp(const QString& caminhoExecutavel)
{
    static const QString falha = QStringLiteral("1000");
    // The build writes "VEXA-FILEVERSION:a.b.c.d;" into every executable
    // (cmake/version_stamp.cmake). The marker's first part is also found in
    // the code that looks for it, so the first occurrence that is followed
    // by a well-formed version counts.
    static const QByteArray marca = QByteArrayLiteral("VEXA-FILEVERSION:");
    QFile arquivo(caminhoExecutavel);
    if (!arquivo.open(QIODevice::ReadOnly))
        return falha;
    const QByteArray conteudo = arquivo.readAll();
    for (qsizetype pos = conteudo.indexOf(marca); pos >= 0; pos = conteudo.indexOf(marca, pos + 1)) {
        const QString digitos = versionDigits(conteudo.mid(pos + marca.size(), 4 * 6));
        if (!digitos.isEmpty())
            return digitos;
    }
    return falha;
}

QString VersaoComPontos(const QString& digitos)
{
    QString texto = digitos;
    for (const qsizetype posicao : {1, 3, 5})
        texto.insert(qMin(posicao, texto.size()), QLatin1Char('.'));
    return texto;
}

QString RemoveAcentos(const QString& texto)
{
    static const QString origem = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ áâãíéêóôõúçÇÕ");
    static const QString destino = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ AAAIEEOOOUCCO");
    QString resultado;
    for (const QChar c : AparaTexto(texto)) {
        const qsizetype posicao = origem.indexOf(c);
        resultado += posicao < 0 ? c : destino.at(posicao);
    }
    return resultado;
}

namespace {

bool cabeEmWin1252(QStringView texto)
{
    return std::all_of(texto.begin(), texto.end(), [](QChar c) { return cp1252::holds(c); });
}

// A control character (NUL, BEL, TAB, CR, LF, ESC, DEL, and those of
// U+0080 to U+009F, NEL among them) or a line break of Unicode (the line and
// paragraph separators).
bool controleOuQuebra(QChar c)
{
    return c.category() == QChar::Other_Control || c.unicode() == 0x2028 || c.unicode() == 0x2029;
}

// One character as a reader sees it (a base with its accents and joiners),
// WIN1252 lacking some part of it: its letter, or "?".
QChar letraWin1252(const QString& grafema)
{
    QString letra;
    for (const QChar c : grafema.normalized(QString::NormalizationForm_KD)) {
        const QChar::Category categoria = c.category();
        if (categoria != QChar::Mark_NonSpacing && categoria != QChar::Mark_SpacingCombining &&
            categoria != QChar::Mark_Enclosing && categoria != QChar::Other_Format)
            letra += c;
    }
    return letra.size() == 1 && cabeEmWin1252(letra) ? letra.front() : QLatin1Char('?');
}

}  // namespace

QString TextoWin1252(const QString& texto, bool* alterado)
{
    // Composed first, so that a letter sent with its combining accent is
    // the WIN1252 letter it makes.
    const QString composto = texto.normalized(QString::NormalizationForm_C);
    QString resultado;
    resultado.reserve(composto.size());
    QTextBoundaryFinder grafemas(QTextBoundaryFinder::Grapheme, composto);
    for (qsizetype inicio = 0; grafemas.toNextBoundary() >= 0; inicio = grafemas.position()) {
        const QStringView grafema = QStringView(composto).sliced(inicio, grafemas.position() - inicio);
        if (std::any_of(grafema.begin(), grafema.end(), controleOuQuebra))
            resultado += QLatin1Char(' ');
        else if (cabeEmWin1252(grafema))
            resultado += grafema;
        else
            resultado += letraWin1252(grafema.toString());
    }
    if (alterado)
        *alterado = resultado != texto;
    return resultado;
}

}  // namespace shared

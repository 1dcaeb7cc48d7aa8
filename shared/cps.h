#pragma once
#include <QString>

namespace shared {

// Small text, number and date helpers shared by the programs. They keep no
// state, work character by character and behave the same whatever the
// system's locale.

// Days of month 1..12 of the year (February follows AnoBissexto); 0 for a
// month outside 1..12.
int DiasDoMes(int ano, int mes);

// Gregorian leap year; negative years follow the same rule.
bool AnoBissexto(int ano);

// The value with the given decimals ("." as separator, no thousands
// separator) in exactly `largura` characters, zeros in front; a longer number
// loses its left-most characters, a minus sign stays after the zeros
// (-5 in 4 gives "00-5").
QString FormataNumeroZeros(double valor, int largura, int decimais);

// The text repeated `vezes` times; empty for 0 or less.
QString RepeteTexto(const QString& texto, int vezes);

// The text right-aligned in `largura` characters filled with `preenche`;
// a longer text keeps only its right-most characters.
QString AlinhaDireita(const QString& texto, int largura, QChar preenche);

// The right-most `quantidade` characters; the whole text when it is shorter,
// empty for 0 or less.
QString DireitaTexto(const QString& texto, int quantidade);

// The digits 0 to 9 of the text, in order.
QString SomenteNumeros(const QString& texto);

// Replaces the one-character text `caractere` by `troca` in one pass from the
// left: after a replacement the scan goes on at the next position of the
// changed text, so "a..b" without "." gives "a.b". A `caractere` of another
// length never matches.
QString TrocaCaractere(const QString& texto, const QString& caractere, const QString& troca);

// Decodes a terminal's scrambled serial number with the two 64-character
// substitution tables of the settings (section "Desembaralha", keys "Origem"
// and "Destino").
QString DesembaralhaTexto(const QString& texto);

// The text without leading and trailing blanks and control characters.
QString AparaTexto(const QString& texto);

// The file version of an executable of the family, its four numbers run
// together as decimal digits (2.1.10.0 gives "21100"); "1000" when the file
// cannot be read or carries no version.
QString GetVersionApp(const QString& caminhoExecutavel);

// The version digits as captions show them: a dot after each of the first
// three digits ("1032" shows as "1.0.3.2", "21100" as "2.1.1.00").
QString VersaoComPontos(const QString& digitos);

// The trimmed text with the accented letters of Portuguese names turned into
// plain capitals (á, â, ã -> A; é, ê -> E; í -> I; ó, ô, õ, Õ -> O; ú -> U;
// ç, Ç -> C); every other character stays as it is.
QString RemoveAcentos(const QString& texto);

// The text as a WIN1252 column of VEXA can hold it, for text that another
// system sends. Characters WIN1252 has stay as they are (é, ç, Ó, €), also
// when they came as a letter followed by its combining accent. A control
// character (NUL, BEL, TAB, ESC, DEL, U+0080 to U+009F) or a line break
// (CR LF counts as one) becomes a blank: the texts that pass here are
// names, descriptions and payment terms, one line each. Every other
// character (a letter with its accents, an emoji with its modifiers: what a
// reader sees as one character) becomes one: its letter without the accent
// where its decomposition gives a single letter WIN1252 has (Ź gives Z, ő
// gives o, ① gives 1), else "?" (Ł, an emoji, a lone surrogate, U+FFFD). The
// result is never longer than the text. `alterado`, when given, tells
// whether anything changed.
QString TextoWin1252(const QString& texto, bool* alterado = nullptr);

}  // namespace shared

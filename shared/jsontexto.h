#pragma once
#include <QString>
#include <QStringList>

namespace shared {

// JSON replies read as text: members stay in the order the
// sender wrote them and numbers stay exactly as written (10.50 is not 10.5),
// which a parsed JSON document would not keep.

// The reply re-written one member per line for the line scanner: every
// bracket and brace on a line of its own, each member or element ending its
// line (with its comma when one follows), a member whose value is an object
// or array keeping its key and colon on its line, two blanks of indent per
// level, strings copied unchanged, CR LF between lines. Empty when the reply
// is empty or not valid JSON.
QString FormataJson(const QString& texto);

// The JSON text of member `chave` of the object `texto`: a string with its
// double quotes and its escapes decoded (\u00e9 as é, \/ as /), a number as
// written, null as "null", an object or array in compact form. Empty when
// `texto` is blank or "[]"; "0" when `texto` is not an object or has no such
// member (the reason goes to standard output).
QString PegaValorJson(const QString& texto, const QString& chave);

// The value part of one line of a formatted reply: what follows the first
// colon (at most 200 characters), double quotes removed with TrocaCaractere,
// a trailing comma dropped. A string with escapes is decoded instead
// (\uXXXX with surrogate pairs, \/, \\, \", \n, \t ...): its text without
// quotes and comma, at most 199 characters (the opening quote counts as in
// the plain text).
QString Valor_Linha_Json(const QString& linha);

// Whether a line of a formatted reply carries member `chave` (the key in
// double quotes followed by a colon; a plain substring test).
bool LinhaTemChave(const QString& linha, const QString& chave);

// Request bodies are written as text too, member by member in the
// order the receiving service documents them, so that numbers go out exactly as
// formatted ("34.50") and strings exactly as given.

// The text as a JSON string: in double quotes, with the double quote, the
// backslash and the control characters escaped; everything else as it is.
QString TextoJson(const QString& texto);

// One JSON object written in the order its members are added, with no
// blanks: {"a":"1","b":true}.
class ObjetoJson {
public:
    // A member whose value is a string.
    ObjetoJson& texto(const QString& chave, const QString& valor);
    // A member whose value is already JSON text (a number, true, false).
    ObjetoJson& literal(const QString& chave, const QString& valor);
    QString json() const;

private:
    QStringList membros_;
};

// A JSON array of values already written as JSON text: "[" + the values
// separated by "," + "]".
QString ListaJson(const QStringList& valores);

}  // namespace shared

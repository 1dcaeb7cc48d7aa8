#pragma once
#include <QByteArray>
#include <QString>

// Windows-1252 text, the 8-bit character set of VEXA's INI files, databases
// and the fiscal files. Characters outside it become '?'.
namespace platform::cp1252 {
QString decode(const QByteArray& bytes);
QByteArray encode(const QString& text);
// Whether Windows-1252 has the character (a surrogate never is).
bool holds(QChar c);
}  // namespace platform::cp1252

#pragma once
#include <QByteArray>
#include <QString>

// Windows-1252 text, the 8-bit character set of VEXA's INI files, databases
// and the fiscal files. Characters outside it become '?'.
namespace platform::cp1252 {
QString decode(const QByteArray& bytes);
QByteArray encode(const QString& text);
}  // namespace platform::cp1252

#pragma once
#include <QString>

namespace platform {

// Appends text (Windows-1252, as the programs' logs are read on Windows) to a
// log file, creating its folder and the file when missing. False when the
// file could not be written.
bool appendToLog(const QString& path, const QString& text);

}  // namespace platform

#pragma once
#include <QString>

// Windows locations of a VEXA installation, mapped to real paths.
//
// A Windows path "X:\dir\file" becomes "<root>/x/dir/file", each part matched
// without regard to case against what already exists, so "C:\Windows\Conf.ini"
// and "C:\WINDOWS\CONF.INI" name the same file. VEXA's program folder, under
// either of its Windows names ("C:\Program Files\Vexa" and the Portuguese
// "C:\Arquivos de Programas\VEXA"), is the programs' own folder, appDir().
//
//   VEXA_ROOT     the root of the mapped drives (default /opt/vexa)
//   VEXA_APP_DIR  the programs' folder (default: the executable's folder)
namespace platform::winpath {

QString root();
QString appDir();

// Path under appDir() for a name given relative to it ("Logs/fiscalbay.log"),
// matched without regard to case like the Windows paths.
QString inAppDir(const QString& relative);

bool isWindowsPath(const QString& path);

// A Windows path mapped as above; any other path is returned unchanged.
QString toLocal(const QString& path);

// The shared configuration file C:\Windows\CONF.INI.
QString confIni();

}  // namespace platform::winpath

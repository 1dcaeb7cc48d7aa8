#pragma once
#include "inifile.h"

#include <QString>

// The installation's settings file: passwords, access codes, keys, service
// addresses, paths of outside programs. It is an INI file whose location is
// VEXA_SETTINGS, by default "settings.ini" in the root of the mapped drives
// (winpath::root()). Secret values are read here and handed to whoever uses
// them; nothing in the programs logs or shows them.
namespace platform::settings {

QString path();
QString value(const QString& section, const QString& key, const QString& def = {});

// The Firebird administrator (SYSDBA) password of every data module.
QString dbaPassword();

}  // namespace platform::settings

#pragma once
#include <QStringList>

namespace platform {
class Dialogs;
}

namespace certificado {

// The program from its arguments (without the program name: the database
// path, when VEXA starts it) to the end of its message loop; the exit code.
// A multi-company installation without the database, or a database that
// cannot be reached, ends at once with 0 after its message, as VEXA expects.
int runCertificado(const QStringList& arguments, const QString& executablePath, platform::Dialogs& dialogs);

}  // namespace certificado

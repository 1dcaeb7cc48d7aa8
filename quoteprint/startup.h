#pragma once
#include <QStringList>

namespace platform {
class Dialogs;
class Shell;
namespace report {
class Output;
}
}

namespace quoteprint {

// The program from its arguments (without the program name) to the end of
// its message loop; the process's exit code. A multi-company installation
// started without its database ends at once with 0; a database that cannot
// be opened ends with 1 after its message.
int runQuoteprint(const QStringList& arguments, const QString& executablePath, platform::Dialogs& dialogs,
                  platform::report::Output& output, platform::Shell& shell);

}  // namespace quoteprint

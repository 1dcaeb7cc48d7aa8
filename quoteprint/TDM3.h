#pragma once
#include "firebird.h"

namespace quoteprint {

// The data module of the hidden export to a cash terminal: the terminal's
// database, VEXA's database (a connection of its own) and the cash database,
// with the named transactions the export runs in.
class TDM3 {
public:
    enum class Trans {
        TransFiscal,  // the terminal's database: the pre-sale, the front stock
        TransVEXA,    // VEXA's database: the DAV read
        TransCaixa,   // the cash database: the copy of the DAV
    };

    // Starts a named transaction on its connection. Raises firebird::Error
    // when that connection is closed or the database refuses.
    platform::firebird::Transaction start(Trans name);

    // Closes the connection (if open) and opens it on the database given.
    // Raises firebird::Error (Kind Connection).
    void open(Trans name, const QString& databaseName);
    void closeAll();

    platform::firebird::Attachment DatabaseFiscal;
    platform::firebird::Attachment DatabaseVexa;
    platform::firebird::Attachment DBcaixa;

private:
    platform::firebird::Attachment& attachmentOf(Trans name);
};

}  // namespace quoteprint

#include "TDM3.h"

namespace quoteprint {

using namespace platform;

namespace {

const firebird::TransactionOptions& optionsOf(TDM3::Trans name)
{
    switch (name) {
    case TDM3::Trans::TransFiscal:
    case TDM3::Trans::TransCaixa:
        // Both named by VEXA's module: read committed, record versions, no
        // wait. A row the cashier holds fails at once instead of freezing the
        // export.
        return firebird::kReadCommittedNoWait;
    case TDM3::Trans::TransVEXA:
        // Named without parameters; it only reads the DAV.
        return firebird::kReadOnly;
    }
    return firebird::kReadCommittedNoWait;
}

}  // namespace

firebird::Attachment& TDM3::attachmentOf(Trans name)
{
    switch (name) {
    case Trans::TransFiscal:
        return DatabaseFiscal;
    case Trans::TransVEXA:
        return DatabaseVexa;
    case Trans::TransCaixa:
        return DBcaixa;
    }
    return DatabaseFiscal;
}

firebird::Transaction TDM3::start(Trans name) { return firebird::Transaction(attachmentOf(name), optionsOf(name)); }

void TDM3::open(Trans name, const QString& databaseName)
{
    firebird::Attachment& attachment = attachmentOf(name);
    attachment.close();
    attachment.open(databaseName);
}

void TDM3::closeAll()
{
    DatabaseFiscal.close();
    DatabaseVexa.close();
    DBcaixa.close();
}

}  // namespace quoteprint

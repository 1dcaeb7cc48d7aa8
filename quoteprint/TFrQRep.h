#pragma once
#include "firebird.h"
#include "report.h"

#include <QString>

#include <functional>

namespace platform {
class Dialogs;
}

namespace quoteprint {

// The summary print: the DAV on Letter paper in bands, printed without a
// preview, used instead of the page layouts when the shop asks for it.
class TFrQRep {
public:
    // Reads in a transaction of the main form's connection.
    TFrQRep(platform::firebird::Transaction& transaction, platform::Dialogs& dialogs, std::function<bool(const QString&)> isOn);

    // Loads the company, header, items and the two memos of the DAV; an
    // error shows "Erro: " + message and the report keeps what loaded.
    void BuscarDAV(const QString& davNumber);

    // Whether the last BuscarDAV found the DAV's MOV row.
    bool davFound() const { return found_; }
    const platform::report::Data& data() const { return data_; }
    platform::report::Document QRDAV() const;

private:
    platform::firebird::Transaction& transaction_;
    platform::Dialogs& dialogs_;
    std::function<bool(const QString&)> isOn_;
    platform::report::Data data_;
    bool found_ = false;
};

}  // namespace quoteprint

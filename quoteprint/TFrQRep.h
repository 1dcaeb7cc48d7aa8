#pragma once
#include "firebird.h"
#include "report.h"

#include <QString>

#include <functional>

class Dialogs;

// The summary print: the DAV on Letter paper in bands, printed without a
// preview, used instead of the page layouts when the shop asks for it.
class TFrQRep {
public:
    // Reads in a transaction of the main form's connection.
    TFrQRep(firebird::Transaction& transaction, Dialogs& dialogs, std::function<bool(const QString&)> isOn);

    // Loads the company, header, items and the two memos of the DAV; an
    // error shows "Erro: " + message and the report keeps what loaded.
    void BuscarDAV(const QString& davNumber);

    const report::Data& data() const { return data_; }
    report::Document QRDAV() const;

private:
    firebird::Transaction& transaction_;
    Dialogs& dialogs_;
    std::function<bool(const QString&)> isOn_;
    report::Data data_;
};

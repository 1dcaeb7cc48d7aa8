#pragma once
#include "report.h"

#include <QString>

namespace quoteprint {

// The DAV page layouts: one design with a few parameters. Each layout keeps
// the name and engine it has always had, since the shop's switches and the
// PDF step name them.
enum class Sheet {
    Half,       // half an A4 sheet, one copy
    TwoCopies,  // two half-page copies on one A4 sheet
    Full,       // a full A4 page
};

struct DavLayoutKind {
    QString name;
    QString engine;
    Sheet sheet = Sheet::Half;
    bool logo = false;            // the company logo in place of its name
    bool whatsapp = false;        // company phone labelled "WhatsApp: "
    bool term = false;            // the two term lines of EMPRESA
    bool receipt = false;         // DEUPOCONTA and the receipt sentence
    bool deliverer = false;       // "Entreg.:"
    bool entregar = false;        // "Entregar:"
    bool deliveryHeader = false;  // the delivery header and check lines; no nickname, IE, batch, reference
    bool deliverySheet = false;   // header and customer only, with the delivery lines
};

// The layout of that name; nothing for a name no layout has.
const DavLayoutKind* davLayoutKind(const QString& name);

// The band layout of one copy of the DAV, on a Half or Full page. Its header
// prints the value CABECALHO (the company's name, empty when the logo file
// LOGO stands in its place).
platform::report::Layout davLayout(const DavLayoutKind& kind);

// The printed document: the layout filled with the DAV, and the two copies
// put on one sheet where the layout has them.
platform::report::Document davDocument(const DavLayoutKind& kind, const platform::report::Data& data);

}  // namespace quoteprint

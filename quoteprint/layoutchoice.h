#pragma once
#include <QString>

#include <functional>

namespace quoteprint {

// Which page layout prints a DAV: chosen from the item count, the copies
// option, "Gerar PDF" and the shop's CONFTELA switches.
struct LayoutChoice {
    int itemCount = 0;
    bool simples = false;   // "Impressão simples" (else "Impressão dupla")
    bool gerarPdf = false;  // "Gerar PDF" ticked
};

struct PrintPlan {
    QString marker;           // progress marker after the choice
    QString printLayout;      // layout printed; empty when nothing is printed
    bool withImage = false;   // the logo path goes to the layout
    bool rereadDeliverer = false;
    QString pdfLayout;        // layout written as PDF; empty for none
};

// isOn(switch) reads a switch; it is asked only for the switches the choice
// reaches, in order. setMarker receives the markers passed on the way.
PrintPlan chooseLayout(const LayoutChoice& choice, const std::function<bool(const QString&)>& isOn,
                       const std::function<void(const QString&)>& setMarker = {});

}  // namespace quoteprint

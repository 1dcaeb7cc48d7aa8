#include "layoutchoice.h"

namespace quoteprint {

namespace {

const QString kDupla = QStringLiteral("RvProjectDavDupla");

PrintPlan print(const QString& layout, bool withImage)
{
    PrintPlan plan;
    plan.printLayout = layout;
    plan.withImage = withImage;
    return plan;
}

PrintPlan pdfOnly(const QString& layout)
{
    PrintPlan plan;
    plan.pdfLayout = layout;
    return plan;
}

// Full-page rows: the copies option does not count.
PrintPlan fullPage(const LayoutChoice& choice, const std::function<bool(const QString&)>& isOn)
{
    if (isOn(QStringLiteral("RAV_IMP_LOGO"))) {
        PrintPlan plan;
        if (isOn(QStringLiteral("RAV_HDR_LOGO"))) {
            plan = print(QStringLiteral("Inteira_via_hdr"), true);
            plan.rereadDeliverer = true;
        } else {
            plan = print(QStringLiteral("RvPaginaInteira_LOGO"), true);
        }
        plan.marker = QStringLiteral("663");
        return plan;
    }
    if (isOn(QStringLiteral("RAV_IMP_TERMO")))
        return print(QStringLiteral("rvprjctDav_Inteira_Termo"), true);
    if (isOn(QStringLiteral("DAV_TEL_ZAP")))
        return print(QStringLiteral("WhatsApp_Inteira_Via"), true);
    if (choice.gerarPdf)
        return pdfOnly(kDupla);
    return print(QStringLiteral("RvPaginaInteira_"), false);
}

PrintPlan halfPageWithLogo(const LayoutChoice& choice, const std::function<bool(const QString&)>& isOn)
{
    const bool hdr = isOn(QStringLiteral("RAV_HDR_LOGO"));
    PrintPlan plan;
    if (choice.simples) {
        plan = print(hdr ? QStringLiteral("Simples_via_hdr") : QStringLiteral("RvProject_Simples_Logo"), true);
        plan.marker = QStringLiteral("726");
    } else {
        plan = print(hdr ? QStringLiteral("dupla_via_hdr") : QStringLiteral("RvProject_Duplo_Logo"), true);
        plan.rereadDeliverer = hdr;
        plan.marker = QStringLiteral("720");
    }
    if (choice.gerarPdf)
        plan.pdfLayout = kDupla;
    return plan;
}

PrintPlan halfPage(const LayoutChoice& choice, const std::function<bool(const QString&)>& isOn)
{
    if (choice.simples) {
        if (choice.gerarPdf) {
            PrintPlan plan = pdfOnly(QStringLiteral("RvProjectDavSimples"));
            plan.marker = QStringLiteral("763");
            return plan;
        }
        if (isOn(QStringLiteral("RAV_IMP_TERMO")))
            return print(QStringLiteral("rvprjctDavSimples_Termo"), false);
        if (isOn(QStringLiteral("DAV_TEL_ZAP")))
            return print(QStringLiteral("WhatsApp_1_Via"), true);
        return print(QStringLiteral("RvProjectDavSimples"), false);
    }
    if (choice.gerarPdf)
        return pdfOnly(kDupla);
    if (isOn(QStringLiteral("RAV_IMP_TERMO")))
        return print(QStringLiteral("rvprjctDavDupla_Termo"), false);
    if (isOn(QStringLiteral("DAV_TEL_ZAP")))
        return print(QStringLiteral("WhatsApp_2_Via"), true);
    return print(kDupla, false);
}

}  // namespace

PrintPlan chooseLayout(const LayoutChoice& choice, const std::function<bool(const QString&)>& isOn,
                       const std::function<void(const QString&)>& setMarker)
{
    const auto mark = [&setMarker](const QString& marker) {
        if (setMarker)
            setMarker(marker);
    };
    QString marker;
    PrintPlan plan;
    if (choice.itemCount >= 15) {
        marker = QStringLiteral("655");
        mark(marker);
        plan = fullPage(choice, isOn);
    } else {
        mark(QStringLiteral("689"));
        marker = QStringLiteral("717");
        mark(marker);
        plan = isOn(QStringLiteral("RAV_IMP_LOGO")) ? halfPageWithLogo(choice, isOn) : halfPage(choice, isOn);
    }
    if (plan.marker.isEmpty())
        plan.marker = marker;
    else
        mark(plan.marker);
    return plan;
}

}  // namespace quoteprint

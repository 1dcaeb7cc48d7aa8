#include "davlayout.h"

#include <QList>

namespace quoteprint {

using namespace platform;

namespace {

using report::Align;
using report::Band;
using report::Field;
using report::Font;

const QList<DavLayoutKind>& kinds()
{
    static const QList<DavLayoutKind> all = [] {
        QList<DavLayoutKind> list;
        const auto add = [&list](const char* name, const char* engine, Sheet sheet) -> DavLayoutKind& {
            DavLayoutKind kind;
            kind.name = QString::fromLatin1(name);
            kind.engine = QString::fromLatin1(engine);
            kind.sheet = sheet;
            list << kind;
            return list.last();
        };
        add("RvProjectDavSimples", "RvSystemDavSimples", Sheet::Half);
        add("RvProjectDavDupla", "RvSystemDavDupla", Sheet::TwoCopies);
        add("RvPaginaInteira_", "RvPaginaInteira", Sheet::Full).receipt = true;
        add("rvprjctDavSimples_Termo", "RvSystem3", Sheet::Half).term = true;
        add("rvprjctDavDupla_Termo", "RvSystem4", Sheet::TwoCopies).term = true;
        add("rvprjctDav_Inteira_Termo", "RvSystem6", Sheet::Full).term = true;
        add("WhatsApp_1_Via", "RvSystemLogo1", Sheet::Half).whatsapp = true;
        add("WhatsApp_2_Via", "RvSystem_Inteira_LOGO", Sheet::TwoCopies).whatsapp = true;
        {
            DavLayoutKind& s = add("WhatsApp_Inteira_Via", "RvSystem2", Sheet::Full);
            s.whatsapp = s.receipt = true;
        }
        add("RvProject_Simples_Logo", "RvSystemLogo1", Sheet::Half).logo = true;
        {
            DavLayoutKind& s = add("RvProject_Duplo_Logo", "RvSystem2", Sheet::TwoCopies);
            s.logo = s.deliverer = true;
        }
        {
            DavLayoutKind& s = add("RvPaginaInteira_LOGO", "RvSystem_Inteira_LOGO", Sheet::Full);
            s.logo = s.entregar = s.receipt = true;
        }
        for (const auto& [name, engine, sheet] :
             {std::tuple{"Simples_via_hdr", "RvSystemLogo1", Sheet::Half},
              std::tuple{"dupla_via_hdr", "RvSystem_Inteira_LOGO", Sheet::TwoCopies},
              std::tuple{"Inteira_via_hdr", "RvSystem2", Sheet::Full}}) {
            DavLayoutKind& s = add(name, engine, sheet);
            s.logo = s.deliveryHeader = true;
        }
        add("RVPEntrega", "RV_Entrega", Sheet::Full).deliverySheet = true;
        return list;
    }();
    return all;
}

const Font kSmall{.size = 7};
const Font kNormal{.size = 8};
const Font kBold{.size = 8, .bold = true};
const Font kTitle{.size = 11, .bold = true};
constexpr double kLine = 3.6;  // mm per printed line of the small fonts

// Fills a band line by line. A field with a value and a width wraps inside
// it: a text longer than its box takes more lines and moves the lines below
// it down, so nothing a DAV holds is cut off.
class BandWriter {
public:
    explicit BandWriter(Band& band) : band_(band) {}

    // Starts a new line; fields added after it sit on that line.
    BandWriter& line(double height = kLine)
    {
        y_ = band_.height;
        h_ = height;
        band_.height += height;
        return *this;
    }
    BandWriter& at(double x, const QString& text, const Font& font = kNormal, double width = 0,
                   Align align = Align::Left)
    {
        band_.fields << Field{.at = {x, y_}, .text = text, .font = font, .width = width, .align = align,
                              .wrap = width > 0 && text.contains(QLatin1Char('{')), .height = h_};
        return *this;
    }
    BandWriter& rule(double width)
    {
        band_.lines << report::LineItem{.line = QLineF(0, y_ + kLine / 2, width, y_ + kLine / 2)};
        return *this;
    }

private:
    Band& band_;
    double y_ = 0;
    double h_ = kLine;
};

report::PageSetup pageOf(Sheet sheet)
{
    if (sheet == Sheet::Full)
        return report::PageSetup::a4().withMargins(10, 8, 10, 8);
    return report::PageSetup::custom(210, 148.5).withMargins(10, 6, 10, 6);
}

Band pageHeader(const DavLayoutKind& kind, double width)
{
    Band band;
    BandWriter w(band);
    double x = 0;
    if (kind.logo) {
        band.pictures << report::Picture{.box = QRectF(0, 0, 30, 16), .file = QStringLiteral("{LOGO}")};
        x = 33;
    }
    const QString phoneLabel = kind.whatsapp ? QStringLiteral("WhatsApp: ") : QStringLiteral("Telefone: ");
    w.line(5).at(x, QStringLiteral("{CABECALHO}"), kTitle, width - x - 55)
        .at(width - 55, QStringLiteral("DAV Nº {NUMERO}"), kTitle, 55, Align::Right);
    w.line().at(x, QStringLiteral("CNPJ: {EMP_CPF_CGC}   I.E.: {EMP_IE}"), kNormal, width - x - 55)
        .at(width - 55, QStringLiteral("EMISSÃO: {DATAMOV} {HORA}"), kNormal, 55, Align::Right);
    w.line().at(x, QStringLiteral("{EMP_ENDERECO}, {EMP_ENDNUMERO} - {EMP_BAIRRO}"), kNormal, width - x - 55)
        .at(width - 55, QStringLiteral("Página {page} de {pages}"), kSmall, 55, Align::Right);
    w.line().at(x, QStringLiteral("{EMP_CIDADE} - {EMP_ESTADO}   ") + phoneLabel + QStringLiteral("{EMP_TELEFONE1}"),
                kNormal, width - x);
    if (kind.logo && band.height < 17)
        band.height = 17;
    w.line(2).rule(width);
    return band;
}

Band customerBlock(const DavLayoutKind& kind, double width)
{
    // Three columns: the customer's name and street, short codes, and the
    // longer details on the right.
    constexpr double b = 80, c = 125;
    const double wa = b - 2, wb = c - b - 2, wc = width - c;
    Band band;
    BandWriter w(band);
    w.line().at(0, QStringLiteral("Cliente: {CODC} - {NOME}"), kBold, wa)
        .at(b, kind.deliveryHeader ? QStringLiteral("Nome Fant: {RAZSOCIAL}") : QStringLiteral("Apelido: {APELIDO}"),
            kNormal, width - b);
    w.line().at(0, QStringLiteral("Endereço: {ENDERECO}"), kNormal, wa)
        .at(b, QStringLiteral("Num: {NUM_END}"), kNormal, wb)
        .at(c, QStringLiteral("Bairro: {BAIRRO}"), kNormal, wc);
    w.line().at(0, QStringLiteral("Cidade: {CIDADE} - {ESTADO}"), kNormal, wa)
        .at(b, QStringLiteral("CEP: {CEP}"), kNormal, wb)
        .at(c, QStringLiteral("Telefone: {TELEFONE} {CELULAR}"), kNormal, wc);
    w.line().at(0, QStringLiteral("CPF CNPJ: {CPF}"), kNormal, wa);
    if (kind.deliveryHeader)
        w.at(b, QStringLiteral("Entregar: {ENTREGAR}"), kNormal, wb).at(c, QStringLiteral("Volumes: {VOLUME}"), kNormal, wc);
    else
        w.at(b, QStringLiteral("Insc. Est.: {RG}"), kNormal, wb).at(c, QStringLiteral("Ref.Resid: {REFRESID}"), kNormal, wc);
    if (kind.deliverySheet) {  // the sheet names salesperson and payment itself
        w.line(2).rule(width);
        return band;
    }
    w.line().at(0, QStringLiteral("Vend.: {CODFUNC} - {NOMEFUNC}"), kNormal, wa)
        .at(b, QStringLiteral("Cond Venda: {CONDPGTP}"), kNormal, wb);
    if (kind.deliverer)
        w.at(c, QStringLiteral("Entreg.: {ENTREGADOR}"), kNormal, wc);
    else if (kind.deliveryHeader)
        w.at(c, QStringLiteral("Entregador: {ENTREGADOR}"), kNormal, wc);
    else if (kind.entregar)
        w.at(c, QStringLiteral("Entregar: {ENTREGAR}"), kNormal, wc);
    w.line(2).rule(width);
    return band;
}

report::Section itemsSection(const DavLayoutKind& kind, double width)
{
    report::Section section;
    section.dataset = QStringLiteral("itens");
    // Columns: code, product, quantity, unit price, discount, total.
    const double cCode = 0, cProduct = 18, cQty = width - 86, cUnit = width - 64, cDisc = width - 40,
                 cTotal = width - 25;
    BandWriter t(section.title);
    t.line().at(cCode, QStringLiteral("Código"), kBold)
        .at(cProduct, QStringLiteral("Produto"), kBold)
        .at(cQty, QStringLiteral("Qtde"), kBold, 20, Align::Right)
        .at(cUnit, QStringLiteral("Vlr.Unit."), kBold, 22, Align::Right)
        .at(cDisc, QStringLiteral("Desc.%"), kBold, 13, Align::Right)
        .at(cTotal, QStringLiteral("Vlr Total"), kBold, 25, Align::Right);
    BandWriter r(section.row);
    const QString product = kind.deliveryHeader ? QStringLiteral("{DESCRICAO}")
                                                : QStringLiteral("{DESCRICAO}  Ref.: {REF}  Lote: {LOTE}");
    r.line().at(cCode, QStringLiteral("{CODP}"), kNormal, cProduct - 1)
        .at(cProduct, product, kNormal, cQty - cProduct)
        .at(cQty, QStringLiteral("{QTDEMOV}"), kNormal, 20, Align::Right)
        .at(cUnit, QStringLiteral("{VALORUNIT}"), kNormal, 22, Align::Right)
        .at(cDisc, QStringLiteral("{DESCMAX}"), kNormal, 13, Align::Right)
        .at(cTotal, QStringLiteral("{VALORTOTAL}"), kNormal, 25, Align::Right);
    return section;
}

// The installments go three to a line, in due-date order read across.
constexpr int kInstallmentColumns = 3;

report::Section installmentsSection()
{
    report::Section section;
    section.dataset = QStringLiteral("parcelas");
    BandWriter t(section.title);
    BandWriter r(section.row);
    t.line(2).line();
    r.line();
    for (int column = 0; column < kInstallmentColumns; ++column) {
        const double x = column * 63;
        const QString n = QString::number(column + 1);
        t.at(x, QStringLiteral("Parcela"), kBold).at(x + 14, QStringLiteral("Vencimento"), kBold)
            .at(x + 33, QStringLiteral("Valor"), kBold, 22, Align::Right);
        r.at(x, QStringLiteral("{PARCELA%1}").arg(n), kNormal, 13)
            .at(x + 14, QStringLiteral("{DATA%1}").arg(n), kNormal, 19)
            .at(x + 33, QStringLiteral("{VALOR%1}").arg(n), kNormal, 22, Align::Right);
    }
    return section;
}

// The installment rows as the section prints them: PARCELA1, DATA1,
// VALOR1, PARCELA2, ... for each line.
QList<report::Row> installmentLines(const QList<report::Row>& installments)
{
    QList<report::Row> lines;
    for (int i = 0; i < installments.size(); ++i) {
        if (i % kInstallmentColumns == 0)
            lines << report::Row{};
        const QString n = QString::number(i % kInstallmentColumns + 1);
        for (const char* column : {"PARCELA", "DATA", "VALOR"})
            lines.last().insert(QString::fromLatin1(column) + n, installments[i].value(QString::fromLatin1(column)));
    }
    return lines;
}

report::Section paymentsSection(double width)
{
    report::Section section;
    section.dataset = QStringLiteral("pagamentos");
    BandWriter t(section.title);
    t.line(2).line().at(0, QStringLiteral("Pagamento"), kBold).at(70, QStringLiteral("Valor"), kBold, 25, Align::Right);
    BandWriter r(section.row);
    r.line().at(0, QStringLiteral("{DESCRICAO_CONTROLE} - {DESCRICAO}"), kNormal, 68)
        .at(70, QStringLiteral("{VALOR}"), kNormal, 25, Align::Right);
    (void)width;
    return section;
}

Band summary(const DavLayoutKind& kind, double width)
{
    Band band;
    BandWriter w(band);
    w.line(2).rule(width);
    w.line().at(0, QStringLiteral("Tot. Produto: {VALORVENDA}"), kNormal, 60)
        .at(62, QStringLiteral("Desc/Ac.: {DESCONTO} {ACRECDESCONT}"), kNormal, 60)
        .at(width - 60, QStringLiteral("Total da DAV: {VTOTAL_LIQ}"), kBold, 60, Align::Right);
    if (kind.receipt)
        w.line().at(0, QStringLiteral("Entrada/A Vista/Cartão: {DEUPOCONTA}"), kNormal, width);
    w.line().at(0, QStringLiteral("Obs: {OBS} {OBS1}"), kNormal, width);
    w.line().at(0, QStringLiteral("{EMP_DAV_OBS1_RAV}"), kSmall, width);
    w.line().at(0, QStringLiteral("{EMP_DAV_OBS2_RAV}"), kSmall, width);
    if (kind.term) {
        w.line().at(0, QStringLiteral("{EMP_DAV_TERMO_L1}"), kSmall, width);
        w.line().at(0, QStringLiteral("{EMP_DAV_TERMO_L2}"), kSmall, width);
    }
    if (kind.deliveryHeader) {
        w.line();
        double x = 0;
        for (const char* check : {"Acrilico", "Caixa", "Perfil", "Sacola", "Vinil"}) {
            w.at(x, QStringLiteral("______ ") + QString::fromLatin1(check));
            x += 30;
        }
    }
    if (kind.receipt)
        w.line().at(0, QStringLiteral("Declaro que recebi a mercadoria relacionada acima, em perfeito estado."),
                    kNormal, width);
    w.line(6).line().at(width / 2 - 50, QStringLiteral("________________________________________________"), kNormal,
                        100, Align::Center);
    w.line().at(width / 2 - 50, QStringLiteral("{NOME}"), kNormal, 100, Align::Center);
    return band;
}

Band deliverySheetBody(double width)
{
    Band band;
    BandWriter w(band);
    w.line().at(0, QStringLiteral("Vendedor: {CODFUNC} - {NOMEFUNC}"), kNormal, width / 2)
        .at(width / 2 + 2, QStringLiteral("Forma Pgto: {CONDPGTP}"), kNormal, width / 2 - 2);
    w.line(8).at(0, QStringLiteral("Data de entrega:   /   /"));
    w.line(8).at(0, QStringLiteral("Entregue por: ______________________________________"));
    w.line(8).at(0, QStringLiteral("Liberado por: ______________________________________"));
    w.line(8).at(0, QStringLiteral("DECLARO QUE RECEBI AS MERCADORIAS RELACIONADAS NA DAV, EM PERFEITO ESTADO"),
                 kBold, width);
    w.line(10).line().at(width / 2 - 50, QStringLiteral("________________________________________________"),
                         kNormal, 100, Align::Center);
    w.line().at(width / 2 - 50, QStringLiteral("{NOME}   CPF CNPJ: {CPF}"), kNormal, 100, Align::Center);
    return band;
}

}  // namespace

const DavLayoutKind* davLayoutKind(const QString& name)
{
    for (const DavLayoutKind& kind : kinds()) {
        if (kind.name == name)
            return &kind;
    }
    return nullptr;
}

report::Layout davLayout(const DavLayoutKind& kind)
{
    report::Layout layout;
    layout.page = pageOf(kind.sheet);
    const double width = layout.page.contentRect().width();
    layout.pageHeader = pageHeader(kind, width);
    layout.title = customerBlock(kind, width);
    if (kind.deliverySheet) {
        layout.summary = deliverySheetBody(width);
        return layout;
    }
    layout.sections = {itemsSection(kind, width), installmentsSection(), paymentsSection(width)};
    layout.summary = summary(kind, width);
    return layout;
}

report::Document davDocument(const DavLayoutKind& kind, const report::Data& data)
{
    report::Data lines = data;
    lines.datasets.insert(QStringLiteral("parcelas"), installmentLines(data.datasets.value(QStringLiteral("parcelas"))));
    // A DAV without installments or payment lines leaves their titles out.
    report::Layout layout = davLayout(kind);
    layout.sections.removeIf(
        [&lines](const report::Section& section) { return lines.datasets.value(section.dataset).isEmpty(); });
    const report::Document copy = report::layOut(layout, lines);
    if (kind.sheet != Sheet::TwoCopies)
        return copy;
    return report::stackCopies(copy, report::PageSetup::a4(), 2);
}

}  // namespace quoteprint

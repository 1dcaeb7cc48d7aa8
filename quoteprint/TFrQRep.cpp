#include "TFrQRep.h"

#include "davdata.h"
#include "dialogs.h"
#include "guardedapplication.h"

#include <stdexcept>

namespace quoteprint {

using namespace platform;
using namespace shared;

namespace {

using report::Align;
using report::Field;
using report::Font;

const Font kArial{.family = QStringLiteral("Arial"), .size = 8};
const Font kArialBold{.family = QStringLiteral("Arial"), .size = 8, .bold = true};

// A field on a line of the given height; one with a value and a width
// wraps inside it, moving what lies below down, so that no text is cut off.
Field at(double x, double y, const QString& text, const Font& font = kArial, double width = 0,
         Align align = Align::Left, double height = 4)
{
    return Field{.at = {x, y}, .text = text, .font = font, .width = width, .align = align,
                 .wrap = width > 0 && text.contains(QLatin1Char('{')), .height = height};
}

}  // namespace

TFrQRep::TFrQRep(firebird::Transaction& transaction, Dialogs& dialogs, std::function<bool(const QString&)> isOn)
    : transaction_(transaction), dialogs_(dialogs), isOn_(std::move(isOn))
{
}

void TFrQRep::BuscarDAV(const QString& davNumber)
{
    data_ = {};
    data_.values.insert(QStringLiteral("ROTULO_AJUSTE"), QStringLiteral("DESC.:"));
    found_ = false;
    try {
        bool isNumber = false;
        const qlonglong dav = davNumber.trimmed().toLongLong(&isNumber);
        if (!isNumber)
            throw std::runtime_error("Número de DAV inválido: " + davNumber.toStdString());
        const firebird::Param numero{QStringLiteral("NUMERO"), dav};

        firebird::Statement company =
            transaction_.exec(isOn_(QStringLiteral("DAV_NOME_FANTASIA"))
                                  ? QStringLiteral("select (nomefantasia)nome, e.* from empresa e")
                                  : QStringLiteral("select * from empresa"));
        if (company.next())
            data_.values.insert(QStringLiteral("EMPRESA"), rowOf(company.row()).value(QStringLiteral("NOME")));

        firebird::Statement mov =
            transaction_.exec(QStringLiteral("select ACRECDESCONT, CONDPGTP from MOV where numero = :NUMERO"), {numero});
        if (mov.next()) {
            found_ = true;
            const std::optional<HeaderTotals> totals =
                headerTotals(mov.value(0).toString(), mov.value(1).toString().trimmed());
            if (!totals)
                throw std::runtime_error("Tipo de acréscimo/desconto desconhecido: " + mov.value(0).toString().toStdString());
            firebird::Statement header = transaction_.exec(headerSql(*totals, true), {numero});
            if (header.next())
                data_.values.insert(rowOf(header.row()));
            // An addition is shown as one, as the DAV's page shows its kind.
            if (mov.value(0).toString().trimmed() == QLatin1String("A"))
                data_.values.insert(QStringLiteral("ROTULO_AJUSTE"), QStringLiteral("ACRÉSC.:"));
        }

        firebird::Statement items =
            transaction_.exec(QStringLiteral("select p.ref, m.* from movprod m inner join produto p on "
                                             "p.codigo = m.codp where m.numero = :NUMERO"),
                              {numero});
        data_.datasets.insert(QStringLiteral("itens"), rowsOf(items));

        const firebird::Param ndav{QStringLiteral("NDAV"), dav};
        QStringList parcelas;
        firebird::Statement installments =
            transaction_.exec(QStringLiteral("select data, valor from parcelas where ndav = :NDAV"), {ndav});
        while (installments.next())
            parcelas << formatValue(installments.value(0)) + QStringLiteral("   ")
                            + formatAmount(Currency::fromVariant(installments.value(1)));
        data_.values.insert(QStringLiteral("QRMEMO1"), parcelas.join(QLatin1Char('\n')));

        QStringList pagamentos;
        firebird::Statement payments =
            transaction_.exec(QStringLiteral("select f.DESCRICAO_CONTROLE, f.valor, c.descricao from forpgto "
                                             "f left join form_codicao c on c.id = f.id_condpgto where f.dav = :DAV"),
                              {{QStringLiteral("DAV"), dav}});
        while (payments.next())
            pagamentos << payments.value(0).toString() + QStringLiteral(" - ") + payments.value(2).toString();
        data_.values.insert(QStringLiteral("QRMEMO2"), pagamentos.join(QLatin1Char('\n')));
    } catch (const std::exception& e) {
        dialogs_.information(QStringLiteral("Erro: ") + errorMessage(e));
    }
}

report::Document TFrQRep::QRDAV() const
{
    report::Layout layout;
    layout.page = report::PageSetup::letter().withMargins(10, 10, 10, 10);
    const double w = layout.page.contentRect().width();

    report::Band& header = layout.pageHeader;
    header.height = 44;
    header.fields = {
        at(0, 0, QStringLiteral("{EMPRESA}"), Font{.family = QStringLiteral("Arial"), .size = 12, .bold = true}, w,
           Align::Left, 7),
        at(0, 7, QStringLiteral("DAV: {NUMERO}"), kArialBold, 50),
        at(55, 7, QStringLiteral("Data: {DATAMOV} {HORA}"), kArial, 60),
        at(120, 7, QStringLiteral("OP: {CONDPGTP}"), kArial, w - 120),
        at(0, 11, QStringLiteral("Func: {CODFUNC} {NOMEFUNC}"), kArial, w),
        at(0, 15, QStringLiteral("CLIENTE: {CODC}-{NOME}"), kArial, w),
        at(0, 19, QStringLiteral("ENDEREÇO: {ENDERECO}"), kArial, 140),
        at(145, 19, QStringLiteral("Num: {NUM_END}"), kArial, w - 145),
        at(0, 23, QStringLiteral("BAIRRO: {BAIRRO}"), kArial, 90),
        at(95, 23, QStringLiteral("CIDADE: {CIDADE}"), kArial, w - 95),
        at(0, 27, QStringLiteral("CPF/CNPJ: {CPF}"), kArial, 90),
        at(95, 27, QStringLiteral("TELEFONE: {TELEFONE}"), kArial, w - 95),
    };
    const double cols[] = {0, 20, 45, 105, 125, 148, w - 25};
    const char* titles[] = {"CÓDIGO", "REF", "DESCRIÇÃO", "QTDE", "V.UNIT", "DESC.", "V.TOTAL"};
    const char* fields[] = {"{CODP}", "{REF}", "{DESCRICAO}", "{QTDEMOV}", "{VALORUNIT}", "{DESCMAX}", "{VALORTOTAL}"};
    report::Section items;
    items.dataset = QStringLiteral("itens");
    items.row.height = 4;
    for (int i = 0; i < 7; ++i) {
        const bool number = i >= 3;
        const double width = (i < 6 ? cols[i + 1] : w) - cols[i] - 1;
        header.fields << at(cols[i], 38, QString::fromUtf8(titles[i]), kArialBold, width,
                            number ? Align::Right : Align::Left);
        items.row.fields << at(cols[i], 0, QString::fromLatin1(fields[i]), kArial, width,
                               number ? Align::Right : Align::Left);
    }
    header.lines << report::LineItem{.line = QLineF(0, 43, w, 43)};

    // Totals and remarks, then the two memos line by line side by side: as
    // rows they run on to a new page when the installments fill this one.
    report::Section totals;
    totals.dataset = QStringLiteral("totais");
    totals.row.height = 13;
    totals.row.lines << report::LineItem{.line = QLineF(0, 1, w, 1)};
    totals.row.fields = {
        at(0, 3, QStringLiteral("SUB. TOTAL: {VALORVENDA}"), kArial, 60),
        at(65, 3, QStringLiteral("{ROTULO_AJUSTE} {DESCONTO}"), kArial, 50),
        at(w - 60, 3, QStringLiteral("TOTAL: {VTOTAL_LIQ}"), kArialBold, 60, Align::Right),
        at(0, 8, QStringLiteral("OBS: {OBS} {OBS1}"), kArial, w),
    };
    report::Section memos;
    memos.dataset = QStringLiteral("memos");
    memos.row.height = 4;
    memos.row.fields = {at(0, 0, QStringLiteral("{QRMEMO1}"), kArial, 90),
                        at(95, 0, QStringLiteral("{QRMEMO2}"), kArial, w - 95)};
    layout.sections = {items, totals, memos};

    report::Band& summary = layout.summary;
    summary.height = 20;
    summary.fields = {
        at(0, 3, QStringLiteral("ASSINATURA:_____________________________________________"), kArial, w),
        at(22, 7, QStringLiteral("{NOME}"), kArial, w - 22),
        at(0, 12, QStringLiteral("NÃO É DOCUMENTO FISCAL NÃO É VÁLIDO COMO RECIBO"), kArialBold, w),
        at(0, 16, QStringLiteral("É VEDADA A AUTENTICACAO DESTE DOCUMENTO "), kArial, w),
    };

    report::Data data = data_;
    data.datasets.insert(QStringLiteral("totais"), {report::Row{}});
    const QStringList installments = data_.values.value(QStringLiteral("QRMEMO1")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList payments = data_.values.value(QStringLiteral("QRMEMO2")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QList<report::Row> lines;
    for (qsizetype i = 0; i < qMax(installments.size(), payments.size()); ++i)
        lines << report::Row{{QStringLiteral("QRMEMO1"), installments.value(i)}, {QStringLiteral("QRMEMO2"), payments.value(i)}};
    data.datasets.insert(QStringLiteral("memos"), lines);
    return report::layOut(layout, data);
}

}  // namespace quoteprint

#include "davdata.h"

#include "dialogs.h"
#include "guardedapplication.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <stdexcept>

namespace quoteprint {

using namespace platform;
using namespace shared;

namespace {

const QLocale& brazil()
{
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

void addValues(report::Row& values, const report::Row& row, const QString& prefix = {})
{
    for (auto it = row.begin(); it != row.end(); ++it)
        values.insert(prefix + it.key(), it.value());
}

// Runs one block of the load; an error shows "Erro: " + message.
template <typename Block>
void guarded(Dialogs& dialogs, Block&& block)
{
    try {
        block();
    } catch (const std::exception& e) {
        dialogs.information(QStringLiteral("Erro: ") + errorMessage(e));
    }
}

const QString kCompanyColumns = QStringLiteral("select e.nome NOME_LEGAL, (e.nomefantasia) nome, e.* from ");

// The item columns a weight or a price per kilogram may fill with more
// than two decimals.
const QSet<QString> kMeasures = {QStringLiteral("QTDEMOV"), QStringLiteral("VALORUNIT")};

firebird::Param param(const char* name, const QVariant& value) { return {QString::fromLatin1(name), value}; }

}  // namespace


QString formatAmount(Currency value)
{
    return value.toString(brazil(), 2, Currency::Rounding::HalfAwayFromZero);
}

QString formatMeasure(Currency value)
{
    int decimals = 2;
    while (decimals < 4 && value.rounded(decimals) != value)
        ++decimals;
    return value.toString(brazil(), decimals, Currency::Rounding::HalfAwayFromZero);
}

Currency parseAmount(const QString& text)
{
    return text.trimmed().isEmpty() ? Currency() : Currency::fromText(text, brazil());
}

QString formatValue(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return formatAmount(Currency::fromDouble(value.toDouble()));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    default:
        return value.toString().trimmed();
    }
}

report::Row rowOf(const firebird::Row& row)
{
    report::Row values;
    for (int i = 0; i < row.count(); ++i) {
        const QString name = row.name(i).toUpper();
        if (values.contains(name))
            continue;  // the first column of a name wins, as in the query's own look-ups
        const QVariant value = row.value(i);
        if (row.decimals(i) <= 0 || value.isNull())
            values.insert(name, formatValue(value));
        else if (kMeasures.contains(name))
            values.insert(name, formatMeasure(Currency::fromVariant(value)));
        else
            values.insert(name, formatAmount(Currency::fromVariant(value)));
    }
    return values;
}

QList<report::Row> rowsOf(firebird::Statement& statement)
{
    QList<report::Row> rows;
    while (statement.next())
        rows << rowOf(statement.row());
    return rows;
}

QString itemOrderColumn(bool alphabetical)
{
    return alphabetical ? QStringLiteral("DESCRICAO") : QStringLiteral("CODLANC");
}

std::optional<HeaderTotals> headerTotals(const QString& adjustmentKind, const QString& condPgto)
{
    QString kind = adjustmentKind.trimmed();
    if (kind == QLatin1String("0"))
        kind.clear();
    const bool devolucao = condPgto == QStringLiteral("DEVOLUÇÃO");
    const QString plusDiscount = QStringLiteral("p.valortotal + p.val_desc");
    const QString minusDiscount = QStringLiteral("p.valortotal - p.val_desc");
    if (kind.isEmpty())
        return HeaderTotals{QStringLiteral("m.valorvenda"), plusDiscount};
    if (kind == QLatin1String("D"))
        return devolucao ? HeaderTotals{QStringLiteral("m.valorvenda + m.desconto"), minusDiscount}
                         : HeaderTotals{QStringLiteral("m.valorvenda - m.desconto"), plusDiscount};
    if (kind == QLatin1String("A"))
        return devolucao ? HeaderTotals{QStringLiteral("m.valorvenda - m.desconto"), minusDiscount}
                         : HeaderTotals{QStringLiteral("m.valorvenda + m.desconto"), plusDiscount};
    return std::nullopt;
}

QString headerSql(const HeaderTotals& totals, bool customerRequired)
{
    return QStringLiteral("select %1 vtotal_Liq, c.nome, c.refresid, c.REFCOMERCIAL1, c.razsocial, c.endereco, "
                          "c.num_end, c.bairro, c.telefone, c.celular, c.cpf, c.rg, c.cidade, c.cep, c.apelido, "
                          "c.estado, f.nome NomeFunc, m.ENTREGAR, m.*, "
                          "(select sum(%2) from movprod p where p.numero = m.numero) v_Liq "
                          "from mov m %3 join clientes c on c.codigo = m.codc "
                          "inner join funcion f on f.codigo = m.codfunc where m.numero = :NUMERO")
        .arg(totals.vtotalLiq, totals.vLiq, customerRequired ? QStringLiteral("inner") : QStringLiteral("left"));
}

DavLoader::DavLoader(firebird::Transaction& transaction, Dialogs& dialogs, Marker marker, Switch isOn)
    : transaction_(transaction), dialogs_(dialogs), marker_(std::move(marker)), isOn_(std::move(isOn))
{
}

report::Row DavLoader::companyFor(const QString& codFunc)
{
    if (isOn_(QStringLiteral("MULTEMP_DB")) && isOn_(QStringLiteral("DAV_NOME_FANTASIA"))) {
        firebird::Statement code =
            transaction_.exec(QStringLiteral("select m.codigo from funcion f left join multiemp m on m.codigo = "
                                             "f.id_multemp where f.codigo = :CODIGO"),
                              {param("CODIGO", codFunc.toLongLong())});
        if (code.next() && !code.value(0).isNull()) {
            firebird::Statement company = transaction_.exec(
                kCompanyColumns + QStringLiteral("multiemp e where e.codigo = :CODIGO"), {param("CODIGO", code.value(0))});
            if (company.next())
                return rowOf(company.row());
        }
    }
    firebird::Statement company = transaction_.exec(kCompanyColumns + QStringLiteral("empresa e"));
    return company.next() ? rowOf(company.row()) : report::Row();
}

void DavLoader::loadHeader(qlonglong dav, DavData& out)
{
    marker_(QStringLiteral("545"));
    guarded(dialogs_, [&] {
        const firebird::Param numero = param("NUMERO", dav);
        firebird::Statement mov = transaction_.exec(
            QStringLiteral("select ACRECDESCONT, CONDPGTP, codfunc from MOV where numero = :NUMERO"), {numero});
        if (!mov.next())
            return;  // the caller reports an unknown DAV
        out.headerFound = true;
        const QString kind = mov.value(0).toString();
        const QString condPgto = mov.value(1).toString().trimmed();
        const QString codFunc = mov.value(2).toString();

        addValues(out.data.values, companyFor(codFunc), QStringLiteral("EMP_"));

        marker_(QStringLiteral("552"));
        out.data.values.insert(QStringLiteral("ORDEM_ITENS"), itemOrderColumn(isOn_(QStringLiteral("RAV_ORD_ALB"))));

        marker_(QStringLiteral("562"));
        const std::optional<HeaderTotals> totals = headerTotals(kind, condPgto);
        if (!totals)
            throw std::runtime_error("Tipo de acréscimo/desconto desconhecido: " + kind.toStdString());
        marker_(QStringLiteral("569"));
        firebird::Statement header = transaction_.exec(headerSql(*totals, false), {numero});
        marker_(QStringLiteral("575"));
        if (header.next()) {
            const report::Row row = rowOf(header.row());
            addValues(out.data.values, row);
            out.entregar = row.value(QStringLiteral("ENTREGAR"));
            const QString deliverer = row.value(QStringLiteral("COD_ENTREGADOR"));
            out.codEntregador = deliverer.isEmpty() ? QStringLiteral("0") : deliverer;
        }
    });
}

void DavLoader::loadDetail(qlonglong dav, DavData& out)
{
    guarded(dialogs_, [&] {
        const firebird::Param numero = param("NUMERO", dav);
        marker_(QStringLiteral("595"));
        const QString order = QStringLiteral("m.")
                              + out.data.values.value(QStringLiteral("ORDEM_ITENS"), itemOrderColumn(false));
        firebird::Statement items =
            transaction_.exec(QStringLiteral("select p.ref, m.* from movprod m inner join produto p on p.codigo = "
                                             "m.codp where m.numero = :NUMERO order by ")
                                  + order,
                              {numero});
        out.data.datasets.insert(QStringLiteral("itens"), rowsOf(items));

        marker_(QStringLiteral("605"));
        loadDeliverer(out);

        // Every installment once, in due-date order; the layouts run them
        // over as many lines and pages as they need.
        marker_(QStringLiteral("614"));
        firebird::Statement installments = transaction_.exec(
            QStringLiteral("select distinct * from parcelas where ndav = :NDAV order by data"), {param("NDAV", dav)});
        QList<report::Row> parcelas = rowsOf(installments);
        for (int i = 0; i < parcelas.size(); ++i)
            parcelas[i].insert(QStringLiteral("PARCELA"), QStringLiteral("%1/%2").arg(i + 1).arg(parcelas.size()));
        marker_(QStringLiteral("622"));
        out.data.datasets.insert(QStringLiteral("parcelas"), parcelas);

        marker_(QStringLiteral("630"));
        firebird::Statement payments =
            transaction_.exec(QStringLiteral("select f.DESCRICAO_CONTROLE, f.valor, c.descricao from forpgto f "
                                             "left join form_codicao c on c.id = f.id_condpgto where f.dav = :DAV"),
                              {param("DAV", dav)});
        out.data.datasets.insert(QStringLiteral("pagamentos"), rowsOf(payments));

        marker_(QStringLiteral("646"));
        firebird::Statement count =
            transaction_.exec(QStringLiteral("select count(*) from movprod where numero = :NUMERO"), {numero});
        out.itemCount = count.next() ? static_cast<int>(count.value(0).toLongLong()) : 0;
    });
}

void DavLoader::loadDeliverer(DavData& out)
{
    firebird::Statement deliverer =
        transaction_.exec(QStringLiteral("select VEN_APELIDO entregador from funcion where codigo = :CODIGO"),
                          {param("CODIGO", out.codEntregador.isEmpty() ? 0LL : out.codEntregador.toLongLong())});
    out.data.values.insert(QStringLiteral("ENTREGADOR"),
                           deliverer.next() ? formatValue(deliverer.value(0)) : QString());
}

void DavLoader::loadLogoColumns(DavData& out)
{
    firebird::Statement logo = transaction_.exec(QStringLiteral("select IMP_DESC_DAV, NFE_LOGOMARCA from EMPRESA"));
    if (logo.next())
        addValues(out.data.values, rowOf(logo.row()), QStringLiteral("EMP_"));
}

}  // namespace quoteprint

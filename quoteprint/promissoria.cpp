#include "promissoria.h"

#include "cps.h"
#include "davdata.h"
#include "extenso.h"

#include <QDate>

namespace quoteprint {

using namespace platform;
using namespace shared;

namespace {

QString value(const report::Row& row, const char* name) { return row.value(QString::fromLatin1(name)); }

// The due date in words; an installment without one gets room to write
// the date by hand.
QString dueDate(const QDate& due)
{
    return due.isValid() ? DataExtenso(due) : QStringLiteral("____ de ______________ de ______");
}

// A column of the company row as it reads; "" when the row lacks it.
QString value(const firebird::Row& row, const char* name)
{
    const QString column = QString::fromLatin1(name);
    return row.contains(column) ? row.value(column).toString() : QString();
}

}  // namespace

report::TextPageSetup promissoriaSetup()
{
    report::TextPageSetup setup;
    setup.columns = 80;
    setup.lines = 32;
    setup.cpi = 10;
    setup.lpi = 6;
    setup.page = report::PageSetup::a4().withMargins(10, 10, 10, 10);
    setup.family = QStringLiteral("Courier New");
    return setup;
}

void Parcelas_MeiaFolha(report::TextReport& rd, const report::Data& dav, const firebird::Row& payee)
{
    const report::Row& v = dav.values;
    const QList<report::Row> parcelas = dav.datasets.value(QStringLiteral("parcelas"));
    const QString payeeName = value(payee, "NOME");
    const QString payeeCnpj = value(payee, "CPF_CGC");

    rd.open();
    for (int k = 1; k <= parcelas.size(); ++k) {
        const report::Row& parcela = parcelas.at(k - 1);
        const QDate due = QDate::fromString(value(parcela, "DATA"), QStringLiteral("dd/MM/yyyy"));
        const Currency amount = parseAmount(value(parcela, "VALOR"));

        rd.print(1, 1, value(v, "EMP_NOME"));
        rd.print(3, 1, RepeteTexto(QStringLiteral("="), 80));
        rd.print(4, 1, value(v, "EMP_ENDERECO"));
        rd.print(5, 1, value(v, "EMP_BAIRRO") + QStringLiteral(", ") + value(v, "EMP_CIDADE") + QStringLiteral(", ")
                           + value(v, "EMP_ESTADO") + QStringLiteral(", ") + value(v, "EMP_TELEFONE1"));
        rd.print(6, 1, RepeteTexto(QStringLiteral("-"), 80));
        rd.print(7, 1, QStringLiteral("Nº DOC.: ") + value(v, "NUMERO"));
        rd.print(7, 20, QStringLiteral("Data...: ") + value(v, "DATALANC"));
        rd.print(8, 1, QStringLiteral("Func...: ") + value(v, "CODFUNC"));
        rd.print(9, 1, QStringLiteral("Cliente: ") + value(v, "CODC") + QStringLiteral("-") + value(v, "NOMECLI"),
                 {.bold = true});
        rd.print(10, 1, QStringLiteral("CPF....: ") + value(v, "CPF"));
        rd.print(11, 1, RepeteTexto(QStringLiteral("-"), 78));
        rd.print(13, 1, QStringLiteral("Aos ") + dueDate(due) + QStringLiteral(", pagarei  por  esta única"));
        rd.print(14, 1, QStringLiteral("via de NOTA PROMISSRORIA a ") + payeeName);
        rd.print(15, 1, QStringLiteral("CNPJ:") + payeeCnpj + QStringLiteral(" ou a sua ordem a quantia de ")
                            + formatAmount(amount));
        rd.print(16, 1, ValorExtenso(amount).trimmed());
        rd.print(20, 1, RepeteTexto(QStringLiteral(" "), 15) + RepeteTexto(QStringLiteral("-"), 50));
        rd.print(21, 1, QStringLiteral("                     Assinatura do Cliente Responsavel"));
        rd.print(22, 1, QStringLiteral("                       Obrigado pela Preferencia!"));
        rd.print(23, 1, QStringLiteral("                               Volte Sempre!"));
        if (k < parcelas.size())
            rd.newPage();
    }
}

}  // namespace quoteprint

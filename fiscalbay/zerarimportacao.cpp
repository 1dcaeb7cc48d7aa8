#include "zerarimportacao.h"

#include "TDtm04.h"
#include "firebird.h"

namespace fiscalbay {

using namespace platform;

ApagadosPeriodo apagaPeriodo(TDtm04& dtm, const QDate& inicio, const QDate& fim,
                             const std::function<void(const QString&, const QString&)>& progresso)
{
    const auto mostra = [&](const QString& tipo, const QString& data) {
        if (progresso)
            progresso(tipo, data);
    };
    const firebird::Params periodo{{QStringLiteral("INICIO"), inicio}, {QStringLiteral("FIM"), fim}};
    const QString textoPeriodo = inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ") + fim.toString(QStringLiteral("dd/MM/yyyy"));
    ApagadosPeriodo a;
    firebird::Transaction t = dtm.start(QStringLiteral("TransResumoD"));
    const auto apaga = [&](const QString& tipo, const QString& sql, const firebird::Params& p) {
        mostra(tipo, textoPeriodo);
        return t.exec(sql, p).rowsAffected();
    };

    a.reducoes = apaga(QStringLiteral("RESUMOD"), QStringLiteral("delete from RESUMOD where DATA_MOV >= :INICIO and DATA_MOV <= :FIM"), periodo);
    // An item belongs to the coupon of its terminal, company and printer
    // whose REGISTRO is its ORDEM: two printers of a terminal reuse coupon
    // numbers and records, and the other printer's items may lie outside the period.
    a.itens = apaga(QStringLiteral("CUPOM"),
                    QStringLiteral("delete from CUPOM2 it where exists (select 1 from CUPOM cp where cp.CUPOM = it.CUPOM"
                                   " and cp.REGISTRO = it.ORDEM and cp.COD_TERMINAL = it.COD_TERMINAL and cp.COD_EMPRESA = it.COD_EMPRESA"
                                   " and cp.NSERIEECF = it.NSERIEECF and cp.DATA >= :INICIO and cp.DATA <= :FIM)"),
                    periodo);
    a.cupons = apaga(QStringLiteral("CUPOM"), QStringLiteral("delete from CUPOM where DATA >= :INICIO and DATA <= :FIM"), periodo);
    a.tipo60D = apaga(QStringLiteral("TIPO60D"),
                      QStringLiteral("delete from TIPO60D where DATAEMISSAO >= :INICIO and DATAEMISSAO <= :FIM"), periodo);
    a.tipo60I = apaga(QStringLiteral("TIPO60I"),
                      QStringLiteral("delete from TIPO60I where DATAEMISSAO >= :INICIO and DATAEMISSAO <= :FIM"), periodo);
    // 60R is kept per month: only months wholly inside the period go.
    for (QDate mes(inicio.year(), inicio.month(), 1); mes <= fim; mes = mes.addMonths(1)) {
        if (mes < inicio || mes.addMonths(1).addDays(-1) > fim)
            continue;
        const QString mesAno = mes.toString(QStringLiteral("MMyyyy"));
        mostra(QStringLiteral("TIPO60R"), mesAno);
        a.tipo60R += t.exec(QStringLiteral("delete from TIPO60R where MES_ANO = :MES_ANO"), {{QStringLiteral("MES_ANO"), mesAno}}).rowsAffected();
    }
    t.commit();
    return a;
}

}  // namespace fiscalbay

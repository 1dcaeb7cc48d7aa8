#include "davlancado.h"

#include "tabauxiliar.h"

namespace shared {

using platform::firebird::Params;
using platform::firebird::Row;
using platform::firebird::Statement;
using platform::firebird::Transaction;

namespace {

// The length the programs that write a DAV cut its customer's name to
// (MOV.NOMECLI); the audit trail keeps the name whole.
constexpr qsizetype kNomeDoDav = 45;

// A name as the DAV's customer is compared: blanks and case aside.
QString nomeComparavel(const QVariant& nome)
{
    return nome.toString().simplified().toUpper();
}

// Whether two customer codes are both known and differ.
bool outro(const QString& doDav, const QString& daLinha)
{
    return !doDav.isEmpty() && !daLinha.isEmpty() && doDav != daLinha;
}

// Whether two names are both known and differ, blanks and case aside. A
// name of the DAV's length or longer may have been cut: the longer name
// that begins with it is the same.
bool outroNome(const QVariant& doDav, const QVariant& daLinha)
{
    const QString a = nomeComparavel(doDav);
    const QString b = nomeComparavel(daLinha);
    if (a.isEmpty() || b.isEmpty() || a == b)
        return false;
    const bool aCurto = doDav.toString().size() <= daLinha.toString().size();
    const QString& curto = aCurto ? a : b;
    const QString& longo = aCurto ? b : a;
    return (aCurto ? doDav : daLinha).toString().size() < kNomeDoDav || !longo.startsWith(curto);
}

}  // namespace

DavLancado davLancado(Transaction& t, int dav)
{
    const Params numero{{QStringLiteral("DAV"), dav}};
    QString codc;
    QVariant nomecli;
    {
        Statement mov = t.exec(QStringLiteral("select CODC, NOMECLI from MOV where NUMERO = :DAV"), numero);
        if (mov.next()) {
            codc = mov.row().text(QStringLiteral("CODC"));
            nomecli = mov.value(1);
        }
    }

    DavLancado lancado;
    const auto le = [&](Livro livro, const QString& sql, const auto& deOutro) {
        Statement s = t.exec(sql, numero);
        while (s.next()) {
            const Row& r = s.row();
            (deOutro(r) ? lancado.deOutroCliente : lancado.doCliente).push_back({livro, r});
        }
    };
    le(Livro::Auditoria,
       QStringLiteral("select NREQ, NNOTA, NOMECLI, DATA, HORA, VALOR, NTITULO from AUDITO "
                      "where NNOTA = :DAV and ORIGEM = 'CONTAS A RECEBER' order by NREQ"),
       [&](const Row& r) { return outroNome(nomecli, r.value(QStringLiteral("NOMECLI"))); });
    le(Livro::NotasPagas,
       QStringLiteral("select CONTLANC, CODCLI, NOME, NNOTA, NTITULO, DATALANC, DATAVENC, VALOR from NOTAS_PG "
                      "where NNOTA = :DAV order by CONTLANC"),
       [&](const Row& r) { return outro(codc, r.text(QStringLiteral("CODCLI"))); });
    le(Livro::ContasReceber,
       QStringLiteral("select CONTLANC, CODCLI, NOME, NNOTA, NDAV, NTITULO, DATALANC, DATAVENC, VALOR from CONTREC "
                      "where NNOTA = :DAV or NDAV = :DAV order by CONTLANC"),
       [&](const Row& r) {
           return r.value(QStringLiteral("NDAV")).toInt() != dav && outro(codc, r.text(QStringLiteral("CODCLI")));
       });
    lancado.parcelas = inteiro(primeiroValor(t, QStringLiteral("select count(*) from PARCELAS where NDAV = :DAV"), numero));
    lancado.formasPagamento = inteiro(primeiroValor(t, QStringLiteral("select count(*) from FORPGTO where DAV = :DAV"), numero));
    return lancado;
}

}  // namespace shared

#include "davlancado.h"

#include "tabauxiliar.h"

namespace shared {

using platform::firebird::Params;
using platform::firebird::Row;
using platform::firebird::Statement;
using platform::firebird::Transaction;

namespace {

// A name as the DAV's customer is compared: blanks and case aside.
QString nomeComparavel(const QVariant& nome)
{
    return nome.toString().simplified().toUpper();
}

// Whether two customer codes or names are both known and differ.
bool outro(const QString& doDav, const QString& daLinha)
{
    return !doDav.isEmpty() && !daLinha.isEmpty() && doDav != daLinha;
}

}  // namespace

DavLancado davLancado(Transaction& t, int dav)
{
    const Params numero{{QStringLiteral("DAV"), dav}};
    QString codc;
    QString nomecli;
    {
        Statement mov = t.exec(QStringLiteral("select CODC, NOMECLI from MOV where NUMERO = :DAV"), numero);
        if (mov.next()) {
            codc = mov.row().text(QStringLiteral("CODC"));
            nomecli = nomeComparavel(mov.value(1));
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
       [&](const Row& r) { return outro(nomecli, nomeComparavel(r.value(QStringLiteral("NOMECLI")))); });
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

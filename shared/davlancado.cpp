#include "davlancado.h"

#include "tabauxiliar.h"

#include <algorithm>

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
QString nomeComparavel(const QString& nome)
{
    return nome.simplified().toUpper();
}

// The length of a name as written, the blanks after it aside.
qsizetype tamanho(const QString& nome)
{
    qsizetype n = nome.size();
    while (n > 0 && nome.at(n - 1).isSpace())
        --n;
    return n;
}

// Whether a name may have been cut at 45 characters: it fills them, the cut
// falling inside a word or on the blank after one. A short name padded with
// blanks up to 45 is whole.
bool cortado(const QString& nome)
{
    return nome.size() >= kNomeDoDav && tamanho(nome) >= kNomeDoDav - 1;
}

// Whether two names are both known and differ, blanks and case aside. A
// name that may have been cut is the same as the longer name that begins
// with it (with a blank after it, when the cut fell on one).
bool outroNome(const QString& umNome, const QString& outro)
{
    const QString a = nomeComparavel(umNome);
    const QString b = nomeComparavel(outro);
    if (a.isEmpty() || b.isEmpty() || a == b)
        return false;
    const bool aCurto = tamanho(umNome) <= tamanho(outro);
    const QString& curto = aCurto ? umNome : outro;
    const QString inicio = (aCurto ? a : b) + (tamanho(curto) < curto.size() ? QStringLiteral(" ") : QString());
    return !cortado(curto) || !(aCurto ? b : a).startsWith(inicio);
}

// Whether a customer code is known and differs from the customer's.
bool outroCodigo(const ClienteDoDav& cliente, const QString& daLinha)
{
    const QString codigo = cliente.codigo.toString().trimmed();
    return !codigo.isEmpty() && !daLinha.isEmpty() && codigo != daLinha;
}

// A book read once for the DAV: the rows that carry its number, and those
// of its customer due within the installments' dates.
struct Livros {
    Livro livro;
    const char* sql;
};

}  // namespace

DavLancado davLancado(Transaction& t, int dav, const LeituraDav& leitura)
{
    const Params numero{{QStringLiteral("DAV"), dav}};
    std::vector<ClienteDoDav> clientes(1);
    {
        Statement mov = t.exec(QStringLiteral("select CODC, NOMECLI from MOV where NUMERO = :DAV"), numero);
        if (mov.next())
            clientes.front() = {mov.value(0), mov.value(1)};
    }
    if (leitura.tambemDe)
        clientes.push_back(*leitura.tambemDe);

    DavLancado lancado;
    {
        Statement s = t.exec(QStringLiteral("select NREG, DATA, VALOR from PARCELAS where NDAV = :DAV order by DATA, NREG"), numero);
        while (s.next())
            lancado.parcelas.push_back(s.row());
    }
    // The due dates the customer's rows under other numbers are looked for on.
    QList<QDate> vencimentos = leitura.vencimentos;
    if (leitura.mesmosVencimentos)
        for (const Row& p : lancado.parcelas)
            vencimentos << p.value(QStringLiteral("DATA")).toDate();
    vencimentos.removeAll(QDate());
    const auto [primeiro, ultimo] = std::minmax_element(vencimentos.cbegin(), vencimentos.cend());
    const bool comVencimentos = leitura.mesmosVencimentos && !vencimentos.isEmpty() && !clientes.front().codigo.isNull();
    const Params busca{{QStringLiteral("DAV"), dav},
                       {QStringLiteral("CODC"), comVencimentos ? clientes.front().codigo : QVariant()},
                       {QStringLiteral("DE"), comVencimentos ? QVariant(*primeiro) : QVariant()},
                       {QStringLiteral("ATE"), comVencimentos ? QVariant(*ultimo) : QVariant()}};

    // A row of the number is another customer's when every customer it may
    // be of names it otherwise.
    const auto deOutro = [&](const auto& outro) {
        return std::all_of(clientes.begin(), clientes.end(), outro);
    };
    {
        Statement s = t.exec(QStringLiteral("select NREQ, NNOTA, NOMECLI, DATA, HORA, VALOR, NTITULO from AUDITO "
                                            "where NNOTA = :DAV and ORIGEM = 'CONTAS A RECEBER' order by NREQ"),
                             numero);
        while (s.next()) {
            const QString nome = s.row().text(QStringLiteral("NOMECLI"));
            const bool outro = deOutro([&](const ClienteDoDav& c) { return outroNome(c.nome.toString(), nome); });
            (outro ? lancado.deOutroCliente : lancado.doCliente).push_back({Livro::Auditoria, s.row()});
        }
    }
    const Livros livros[] = {
        {Livro::NotasPagas,
         "select CONTLANC, CODCLI, NOME, NNOTA, NTITULO, DATALANC, DATAVENC, VALOR from NOTAS_PG "
         "where NNOTA = :DAV or (CODCLI = :CODC and DATAVENC between :DE and :ATE) order by CONTLANC"},
        {Livro::ContasReceber,
         "select CONTLANC, CODCLI, NOME, NNOTA, NDAV, NTITULO, DATALANC, DATAVENC, VALOR from CONTREC "
         "where NNOTA = :DAV or NDAV = :DAV or (CODCLI = :CODC and DATAVENC between :DE and :ATE and NDAV is null) "
         "order by CONTLANC"},
    };
    const QString doNumero = QString::number(dav);
    for (const auto& [livro, sql] : livros) {
        Statement s = t.exec(QString::fromLatin1(sql), busca);
        while (s.next()) {
            const Row& r = s.row();
            const bool daDav = livro == Livro::ContasReceber && r.value(QStringLiteral("NDAV")).toInt() == dav;
            if (!daDav && r.text(QStringLiteral("NNOTA")) != doNumero) {
                if (vencimentos.contains(r.value(QStringLiteral("DATAVENC")).toDate()))
                    lancado.outrosNumeros.push_back({livro, r});
                continue;
            }
            const QString codcli = r.text(QStringLiteral("CODCLI"));
            const bool outro = !daDav && deOutro([&](const ClienteDoDav& c) { return outroCodigo(c, codcli); });
            (outro ? lancado.deOutroCliente : lancado.doCliente).push_back({livro, r});
        }
    }
    lancado.formasPagamento = inteiro(primeiroValor(t, QStringLiteral("select count(*) from FORPGTO where DAV = :DAV"), numero));
    return lancado;
}

}  // namespace shared

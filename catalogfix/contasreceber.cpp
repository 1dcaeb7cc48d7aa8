#include "contasreceber.h"

#include "acao.h"
#include "currency.h"
#include "davlancado.h"
#include "dialogs.h"
#include "progress.h"
#include "tabauxiliar.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace catalogfix {

using namespace platform;

namespace {

using firebird::Params;
using firebird::Row;
using firebird::Transaction;

const QString kRestante = QStringLiteral("RESTANTE");
constexpr int kUltimaLinha = 63;
constexpr int kPrimeiraLinha = 7;
constexpr double kComprimido = 20;
// DAV numbers per line of the closing list of DAVs to check.
constexpr qsizetype kDavsPorLinha = 8;
// The columns of a line at 12 characters per inch, and where the lines
// under an installment begin.
constexpr qsizetype kColunas = 85;
constexpr qsizetype kColunaDoAchado = 6;
// DAV numbers looked up in one statement.
constexpr std::size_t kNumerosPorBusca = 500;

const report::CellStyle kNormal{};
const report::CellStyle kNegrito{.bold = true};
const report::CellStyle kFino{.cpi = kComprimido};
const report::CellStyle kNegritoVermelho{.bold = true, .color = Qt::red};
const report::CellStyle kNegritoFinoVermelho{.bold = true, .cpi = kComprimido, .color = Qt::red};

QString data(const QVariant& v)
{
    return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// An amount as "#,##0.00" writes it here: "1.075,50".
QString valor(const QVariant& v)
{
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return shared::Currency::fromVariant(v).toString(brasil, 2, shared::Currency::Rounding::HalfAwayFromZero);
}

// An amount compared with the receivables as it is stored (four decimals).
QString valorGravado(const QVariant& v)
{
    return shared::Currency::fromVariant(v).toString();
}

// The pages of the report: the header on each page, the body from line 7
// to line 63.
class Pagina {
public:
    Pagina(report::TextReport& rd, const QDate& inicio) : rd_(rd), inicio_(inicio) {}

    void Cab()
    {
        ++pagina_;
        const QString hoje = data(QDate::currentDate());
        rd_.print(1, 2, QString(132, QLatin1Char('-')), kFino);
        rd_.print(2, 2, QStringLiteral("RELAÇÃO DE DEU POR CONTA"), kFino);
        rd_.print(2, 35, QStringLiteral("- ") + hoje + QStringLiteral(" -"), kFino);
        rd_.print(3, 2, QStringLiteral("Periodo de ") + data(inicio_) + QStringLiteral(" a ") + hoje, kFino);
        rd_.print(4, 2, QString(132, QLatin1Char('-')), kFino);
        const std::pair<int, const char*> titulos[] = {{2, "Cod"},        {6, "Nome"},  {40, "Op"},
                                                       {50, "DataBaixa"}, {65, "Valor"}, {72, "VencRest."}};
        for (const auto& [coluna, titulo] : titulos)
            rd_.print(5, coluna, QString::fromLatin1(titulo), kNormal);
        rd_.print(6, 2, QString(132, QLatin1Char('=')), kFino);
        linha_ = kPrimeiraLinha;
    }

    void texto(int coluna, const QString& t, const report::CellStyle& estilo = kNormal) { rd_.print(linha_, coluna, t, estilo); }
    // "#,##0.00" right-aligned in 10 characters from the column.
    void valorEm(int coluna, const QVariant& v, const report::CellStyle& estilo = kNormal)
    {
        texto(coluna, valor(v).rightJustified(10), estilo);
    }
    void separador() { texto(2, QString(132, QLatin1Char('-')), kFino); }

    // The next body line; after line 63 a new page with its header.
    void avanca()
    {
        if (linha_ >= kUltimaLinha) {
            rd_.newPage();
            Cab();
        } else {
            ++linha_;
        }
    }

private:
    report::TextReport& rd_;
    QDate inicio_;
    int pagina_ = 0;
    int linha_ = kPrimeiraLinha;
};

// A receivable row found for a settlement or an installment.
struct Achado {
    const char* marcador;
    Row linha;
};

// The first row of the candidates that no earlier line of this trace took.
std::optional<Row> primeiroLivre(TDM& dm, const QString& sql, const Params& params, std::set<int>& tomados)
{
    for (const Row& r : dm.busca(sql, params).linhas) {
        const int chave = r.value(QStringLiteral("CONTLANC")).toInt();
        if (tomados.insert(chave).second)
            return r;
    }
    return std::nullopt;
}

// Not a DAV's installment as "Procurar Parcelas" inserts it, paid or not:
// one is never a settlement's remainder. The installment carries the
// number of a DAV of its customer, is entered and due on one of that DAV's
// installment dates and keeps its amount; owed, it also names the DAV in
// NDAV and no settlement. A remainder VEXA wrote under an invoice number
// that another customer's DAV shares is no installment. `valor` is the
// column that keeps the amount as entered; `marcas` what only an owed one
// shows.
QString naoParcelaInserida(const QString& tabela, const QString& valor, const QString& marcas = {})
{
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM PARCELAS p JOIN MOV m ON m.numero = p.ndav WHERE p.ndav = %1.nnota "
                          "AND m.codc = %1.codcli AND p.data = %1.datavenc AND %1.datalanc = %1.datavenc AND p.valor = %1.%2%3)")
        .arg(tabela, valor, marcas);
}

// The receivable of the settlement: the RESTANTE of its customer that names
// it, whatever its amount now (the one this repair inserted for it names
// it), else one of its amount as stored that names no settlement and that no
// other settlement of this trace took; else the paid RESTANTE note of its
// amount and day. Each settlement takes a receivable of its own.
std::optional<Achado> achaQuitacao(TDM& dm, const Row& q, std::set<int>& contrec, std::set<int>& notas)
{
    const firebird::Param valor{QStringLiteral("VALOR"), valorGravado(q.value(QStringLiteral("RESTANTE")))};
    const firebird::Param codcli{QStringLiteral("CODCLI"), q.value(QStringLiteral("CODCLI"))};
    if (auto r = primeiroLivre(dm,
                               QStringLiteral("SELECT CONTLANC, nome, datalanc, datavenc, valor, ntitulo FROM CONTREC "
                                              "WHERE codcli = :CODCLI AND ntitulo = 'RESTANTE' AND (CONTREC_QUIT = :NREG "
                                              "OR (valor = :VALOR AND (CONTREC_QUIT IS NULL OR CONTREC_QUIT = 0))) AND %1 "
                                              "ORDER BY CASE WHEN CONTREC_QUIT = :NREG THEN 0 ELSE 1 END, CONTLANC")
                                   .arg(naoParcelaInserida(QStringLiteral("CONTREC"), QStringLiteral("VALORINICIAL"),
                                                           QStringLiteral(" AND CONTREC.ndav = CONTREC.nnota "
                                                                          "AND COALESCE(CONTREC.CONTREC_QUIT, 0) = 0"))),
                               {valor, codcli, {QStringLiteral("NREG"), q.value(QStringLiteral("NREG"))}}, contrec))
        return Achado{"[ ENCONTRADO CONTAS RECEBER ]", *r};
    if (auto r = primeiroLivre(dm,
                               QStringLiteral("SELECT CONTLANC, nome, datalanc, datavenc, valor, ntitulo FROM NOTAS_PG "
                                              "WHERE valor = :VALOR AND codcli = :CODCLI AND ntitulo = 'RESTANTE' "
                                              "AND datalanc = :DATALANC AND %1 ORDER BY CONTLANC")
                                   .arg(naoParcelaInserida(QStringLiteral("NOTAS_PG"), QStringLiteral("VALOR"))),
                               {valor, codcli, {QStringLiteral("DATALANC"), q.value(QStringLiteral("DATABAIXA"))}}, notas))
        return Achado{"[ ENCONTRADO NOTAS PAGAS ]", *r};
    return std::nullopt;
}

constexpr const char* kAchadoReceber = "[ ENCONTRADO CONTAS A RECEBER ]";

// The marker of a paid note or receivable found for an installment.
const char* marcador(shared::Livro livro)
{
    return livro == shared::Livro::NotasPagas ? "[ ENCONTRADO NOTAS PAGAS ]" : kAchadoReceber;
}

// Every row of a search, read in t.
std::vector<Row> linhas(Transaction& t, const QString& sql, const Params& params)
{
    std::vector<Row> r;
    firebird::Statement s = t.exec(sql, params);
    while (s.next())
        r.push_back(s.row());
    return r;
}

// The source of a receivable to insert.
struct NovoReceber {
    QVariant codcli;
    QVariant nome;
    QVariant codfunc;
    QVariant data;
    QVariant valor;
    QVariant quitacao;  // the settlement's NREG; null for an installment
    QVariant dav;       // the installment's DAV; null for a settlement
};

// Inserts one receivable in a short transaction of its own, committed at
// once; returns its key. An installment's receivable goes in with its DAV's
// turn: the DAV's MOV row, locked while still closed and not cancelled, and
// only while `podeLancar`, asked in the turn's transaction, holds. A station that
// inserted the DAV's installments meanwhile has committed them by then, so
// the second of two stations running the same trace inserts nothing. 0 when
// the DAV changed or has other rows now.
int insereReceber(TDM& dm, const NovoReceber& n, const std::function<bool(Transaction&)>& podeLancar)
{
    static const QStringList colunas = QStringLiteral(
        "ABATER, BANCO, CAMINHO_PDV, CIMENTO, COD_EMPRESA, CODCLI, CODE, CODFUNC, COMISSAO, CONDPGTO, CONTA, CONTLANC, DATA, "
        "DATABAIXA, DATALANC, DATAVENC, DATAVENCBAR, DESCONTO, HISTORICO, HORA, JUROS, LIBERACLIENTEBLOQ, MARQ, MARQACERTP, "
        "N_DO_BANCO, NBOLETO, NCHEQUE, NDAV, NNOTA, NOME, NOMEFUNC, NSERIEECF, NTITULO, NTITULOINTEIRO, OPERACAO, ORIGEM, "
        "PREVBAIXA, VALOR, VALOR_JUROS, VALORINICIAL, CONTREC_QUIT").split(QStringLiteral(", "));
    QStringList marcas;
    for (const QString& c : colunas)
        marcas << QLatin1Char(':') + c;
    const QString sql = QStringLiteral("insert into CONTREC (%1) values (%2)").arg(colunas.join(QStringLiteral(", ")), marcas.join(QLatin1Char(',')));

    Params params;
    for (const QString& c : colunas)
        params.push_back({c, QVariant()});
    const auto poe = [&](const char* coluna, const QVariant& v) {
        for (firebird::Param& p : params)
            if (p.name == QLatin1String(coluna))
                p.value = v;
    };
    poe("CODCLI", n.codcli);
    poe("NOME", n.nome);
    poe("CODFUNC", n.codfunc);
    poe("OPERACAO", kRestante);
    poe("DATALANC", n.data);
    poe("DATAVENC", n.data);
    poe("VALOR", n.valor);
    poe("VALORINICIAL", n.valor);
    poe("HISTORICO", QString(""));
    poe("NTITULO", kRestante);
    poe("CONTREC_QUIT", n.quitacao);
    poe("NDAV", n.dav);
    poe("NNOTA", n.dav);
    int contlanc = 0;
    dm.curta(TDM::Trans::IBTransVEXA, [&](Transaction& t) {
        contlanc = 0;
        if (!n.dav.isNull()) {
            const QVariant vez = shared::primeiroValor(t, QStringLiteral("SELECT numero FROM MOV WHERE numero = :NDAV AND status = "
                                                                         "'FECHADO' AND (cancela IS NULL OR cancela <> 'CANCELADO') "
                                                                         "WITH LOCK"),
                                                       {{QStringLiteral("NDAV"), n.dav}});
            if (vez.isNull() || !podeLancar(t))
                return;
        }
        contlanc = dm.GERAR_SEQUENCIA(QStringLiteral("NUM_CONTREC"));
        poe("CONTLANC", contlanc);
        t.exec(sql, params);
    });
    return contlanc;
}

// A trace from start to end: the question, the report's pages, the
// receivables inserted and the generator set after them.
class Trace {
public:
    Trace(TDM& dm, Progress& status, const OpcoesReceber& opcoes)
        : dm_(dm), status_(status), opcoes_(opcoes), rd_(paginaDeuPorConta()), pagina_(rd_, opcoes.inicio)
    {
        rd_.open();
        pagina_.Cab();
        status_.status(QStringLiteral("Aguarde, processando dados..."));
    }
    ~Trace() { status_.status(QString()); }
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    Pagina& pagina() { return pagina_; }
    Rastreio& rastreio() { return r_; }
    const OpcoesReceber& opcoes() const { return opcoes_; }
    Progress& status() { return status_; }

    // A missing receivable, inserted when the user asked for it, and
    // CONTREC's generator set to the highest key at once: VEXA draws its
    // receivables' keys from it, also while the trace runs. A failure of
    // either is noted and the trace goes on. An installment whose DAV
    // changed, or got rows of another station or of VEXA since the trace
    // read it, is not inserted: it is noted and the DAV listed to check.
    // `podeLancar` (for an installment) says, in the turn's transaction,
    // whether its DAV may still get it.
    void insere(const NovoReceber& n, const QString& origem, const std::function<bool(Transaction&)>& podeLancar = {})
    {
        if (!opcoes_.alimentar)
            return;
        int contlanc = 0;
        try {
            contlanc = insereReceber(dm_, n, podeLancar);
        } catch (const firebird::Error& e) {
            r_.falhas << origem + QStringLiteral(": ") + e.message();
            return;
        }
        if (contlanc == 0) {
            r_.falhas << origem + QStringLiteral(": a DAV mudou ou ganhou outros lançamentos durante o rastreio; nada foi "
                                                 "lançado, confira a DAV à mão");
            if (!r_.conferir.contains(n.dav.toString()))
                r_.conferir << n.dav.toString();
            return;
        }
        r_.inseridos << contlanc;
        try {
            dm_.SETAR_GENERATOR(QStringLiteral("CONTREC"), QStringLiteral("N"));
        } catch (const firebird::Error& e) {
            r_.falhas << origem + QStringLiteral(": lançado com CONTLANC %1, mas o gerador CONTREC_CONTLANC_GEN não foi "
                                                 "ajustado: ").arg(contlanc)
                             + e.message();
        }
    }

    // The totals, the generator, the report sent.
    Rastreio termina(Dialogs& dialogs, report::Output& saida, const report::Job& job)
    {
        pagina_.avanca();
        if (!opcoes_.somenteNaoEncontrados) {
            pagina_.avanca();
            pagina_.texto(6, QStringLiteral("ENCONTRADO....:") + QString::number(r_.encontrados), kNegrito);
        }
        pagina_.avanca();
        pagina_.texto(6, QStringLiteral("NÃO ENCONTRADO:") + QString::number(r_.naoEncontrados), kNegritoVermelho);
        for (qsizetype i = 0; i < r_.conferir.size(); i += kDavsPorLinha) {
            pagina_.avanca();
            pagina_.texto(6, (i == 0 ? QStringLiteral("CONFERIR DAV..:") : QString(15, QLatin1Char(' ')))
                                 + r_.conferir.mid(i, kDavsPorLinha).join(QStringLiteral(", ")),
                          kNegritoVermelho);
        }
        status_.status(QString());
        r_.relatorio = rd_.close();
        const QString falha = saida.send(r_.relatorio, job);
        if (!falha.isEmpty())
            dialogs.error(falha);
        if (!r_.falhas.isEmpty())
            dialogs.warning(QStringLiteral("Não foi possível lançar no contas a receber:\n") + r_.falhas.join(QLatin1Char('\n')));
        return r_;
    }

private:
    TDM& dm_;
    Progress& status_;
    OpcoesReceber opcoes_;
    report::TextReport rd_;
    Pagina pagina_;
    Rastreio r_;
};

// The titles over a row found: "Nome", the two dates (or date and time),
// "Valor".
void titulos(Pagina& p, const QString& coluna38, const QString& coluna50)
{
    p.texto(6, QStringLiteral("Nome"), kNegrito);
    p.texto(38, coluna38, kNegrito);
    p.texto(50, coluna50, kNegrito);
    p.texto(65, QStringLiteral("Valor"), kNegrito);
}

// The titles and the row of a receivable or paid note found.
void imprimeAchado(Pagina& p, const Row& r, int colunaVencimento, int largura)
{
    p.avanca();
    titulos(p, QStringLiteral("Datalanc"), QStringLiteral("Datavenc"));
    p.avanca();
    p.texto(6, r.text(QStringLiteral("NOME")).left(largura));
    p.texto(38, data(r.value(QStringLiteral("DATALANC"))));
    p.texto(colunaVencimento, data(r.value(QStringLiteral("DATAVENC"))));
    p.valorEm(60, r.value(QStringLiteral("VALOR")));
    p.texto(73, r.text(QStringLiteral("NTITULO")));
}

void quitacao(Trace& trace, TDM& dm, const Row& q, std::set<int>& contrec, std::set<int>& notas)
{
    Pagina& p = trace.pagina();
    const auto linhaQuitacao = [&] {
        p.texto(2, q.text(QStringLiteral("CODCLI")), kNegrito);
        p.texto(9, q.text(QStringLiteral("NOMECLI")).left(25), kNegrito);
        p.texto(45, q.text(QStringLiteral("OPERACAO")), kNegrito);
        p.texto(48, data(q.value(QStringLiteral("DATABAIXA"))), kNegrito);
        p.valorEm(60, q.value(QStringLiteral("RESTANTE")), kNegrito);
        p.texto(73, data(q.value(QStringLiteral("DATARESTANTE"))), kNegrito);
    };
    if (const std::optional<Achado> achado = achaQuitacao(dm, q, contrec, notas)) {
        ++trace.rastreio().encontrados;
        if (trace.opcoes().somenteNaoEncontrados)
            return;
        linhaQuitacao();
        p.avanca();
        p.texto(6, QString::fromUtf8(achado->marcador), kNegrito);
        imprimeAchado(p, achado->linha, 48, 25);
        p.avanca();
        p.separador();
        p.avanca();
        return;
    }
    ++trace.rastreio().naoEncontrados;
    linhaQuitacao();
    p.avanca();
    p.texto(6, QStringLiteral("[ NÃO ENCONTRADO ]"), kNegritoFinoVermelho);
    p.avanca();
    p.separador();
    p.avanca();
    trace.insere({q.value(QStringLiteral("CODCLI")), q.value(QStringLiteral("NOMECLI")), q.value(QStringLiteral("CODFUNC")),
                  q.value(QStringLiteral("DATARESTANTE")), q.value(QStringLiteral("RESTANTE")), q.value(QStringLiteral("NREG")),
                  QVariant()},
                 QStringLiteral("Quitação ") + q.text(QStringLiteral("NREG")));
}

// The DAV of the installments from `inicio` of the list on, as the trace
// meets it: its audit entry, else its rows and, for each of its
// installments, the row that plainly stands for it; a DAV without rows of
// its own, what holds it back from getting its installments inserted.
struct DavDoRastreio {
    QString numero;
    shared::LeituraDav leitura;         // what is read of it, here and in its turn
    std::vector<Row> parcelas;          // of every date
    std::optional<Row> auditoria;       // its own entry in the audit trail
    std::vector<Achado> linhas;         // its own paid notes and receivables
    std::map<int, int> linhaDaParcela;  // by the installment's NREG: an index into the rows, or -1
    std::map<int, QString> retida;      // by NREG, of a DAV without rows held back: what was seen
    bool conferir = false;              // an installment of some date that nothing found, and nothing inserted
};

int nreg(const Row& parcela)
{
    return parcela.value(QStringLiteral("NREG")).toInt();
}

// The DAV's installments of every date, as read; those of the list (since
// the start date) that another station removed meanwhile are weighed as
// listed.
std::vector<Row> parcelasDaDav(std::vector<Row> parcelas, const std::vector<Row>& lista, std::size_t inicio)
{
    std::set<int> lidas;
    for (const Row& p : parcelas)
        lidas.insert(nreg(p));
    const QString dav = lista[inicio].text(QStringLiteral("NDAV"));
    for (std::size_t i = inicio; i < lista.size() && lista[i].text(QStringLiteral("NDAV")) == dav; ++i) {
        if (!lidas.contains(nreg(lista[i])))
            parcelas.push_back(lista[i]);
    }
    return parcelas;
}

// What the trace reads of the DAV: besides its rows, its customer's paid
// notes and receivables under other numbers due on its installments' dates
// (those of the list among them).
shared::LeituraDav leituraDoRastreio(const std::vector<Row>& lista, std::size_t inicio)
{
    shared::LeituraDav leitura;
    leitura.mesmosVencimentos = true;
    const QString dav = lista[inicio].text(QStringLiteral("NDAV"));
    for (std::size_t i = inicio; i < lista.size() && lista[i].text(QStringLiteral("NDAV")) == dav; ++i)
        leitura.vencimentos << lista[i].value(QStringLiteral("DATA")).toDate();
    return leitura;
}

// Whether a row plainly stands for an installment: the same amount as stored
// and the same due date.
bool cobre(const Row& linha, const Row& parcela)
{
    return shared::Currency::fromVariant(linha.value(QStringLiteral("VALOR")))
               == shared::Currency::fromVariant(parcela.value(QStringLiteral("VALOR")))
           && linha.value(QStringLiteral("DATAVENC")).toDate() == parcela.value(QStringLiteral("DATA")).toDate();
}

// The first paid note or receivable of `linhas` that stands for the
// installment.
const shared::Lancamento* queCobre(const std::vector<shared::Lancamento>& linhas, const Row& parcela)
{
    const auto l = std::find_if(linhas.begin(), linhas.end(), [&](const shared::Lancamento& l) {
        return l.livro != shared::Livro::Auditoria && cobre(l.linha, parcela);
    });
    return l == linhas.end() ? nullptr : &*l;
}

QString nomeDoLivro(shared::Livro livro)
{
    return livro == shared::Livro::NotasPagas ? QStringLiteral("NOTAS PAGAS") : QStringLiteral("CONTAS A RECEBER");
}

// The customer's rows under other numbers, but those another DAV of the
// customer takes: a row whose number is a DAV of the customer is taken by
// one of that DAV's installments of its amount and due date, each
// installment taking the first such row (paid notes first, then
// receivables, by CONTLANC), as the trace weighs that DAV.
std::vector<shared::Lancamento> semAsDeOutrasDavs(Transaction& t, int dav, const std::vector<shared::Lancamento>& doCliente)
{
    // The other DAVs of the customer are looked up by the rows' numbers, so
    // that the DAV's key and PARCELAS.NDAV serve where they are indexed.
    std::set<int> numeros;
    for (const shared::Lancamento& l : doCliente)
        if (const int n = l.linha.value(QStringLiteral("NNOTA")).toInt(); n != 0 && n != dav)
            numeros.insert(n);
    if (numeros.empty())
        return doCliente;
    // Their installments, a few hundred numbers a statement (an IN list is
    // bounded).
    std::vector<Row> parcelas;
    const std::vector<int> lista(numeros.begin(), numeros.end());
    for (std::size_t de = 0; de < lista.size(); de += kNumerosPorBusca) {
        Params params{{QStringLiteral("CODC"), doCliente.front().linha.value(QStringLiteral("CODCLI"))}};
        QStringList marcas;
        for (std::size_t i = de; i < std::min(lista.size(), de + kNumerosPorBusca); ++i) {
            marcas << QStringLiteral(":N%1").arg(i);
            params.push_back({QStringLiteral("N%1").arg(i), lista[i]});
        }
        std::vector<Row> lidas = linhas(t, QStringLiteral("SELECT p.ndav, p.data, p.valor FROM PARCELAS p JOIN MOV m ON m.numero = p.ndav "
                                                          "WHERE p.ndav IN (%1) AND m.codc = :CODC")
                                               .arg(marcas.join(QStringLiteral(", "))),
                                        params);
        parcelas.insert(parcelas.end(), lidas.begin(), lidas.end());
    }
    // The installments still free, by DAV, due date and amount as stored.
    std::map<std::tuple<int, QDate, QString>, int> livres;
    for (const Row& p : parcelas)
        ++livres[{p.value(QStringLiteral("NDAV")).toInt(), p.value(QStringLiteral("DATA")).toDate(),
                  valorGravado(p.value(QStringLiteral("VALOR")))}];
    std::vector<shared::Lancamento> sobra;
    for (const shared::Lancamento& l : doCliente) {
        const auto livre = livres.find({l.linha.value(QStringLiteral("NNOTA")).toInt(), l.linha.value(QStringLiteral("DATAVENC")).toDate(),
                                        valorGravado(l.linha.value(QStringLiteral("VALOR")))});
        if (livre != livres.end() && livre->second > 0)
            --livre->second;
        else
            sobra.push_back(l);
    }
    return sobra;
}

// What holds a DAV without rows of its own back from getting its
// installments inserted, by installment: a paid note or receivable of its
// number and an installment's amount and due date, whoever's it is (VEXA
// lets a DAV's customer be changed after its rows were booked); a row of
// its customer of an installment's amount and due date under another
// number (the invoice the DAV became; not one another DAV of the customer
// takes, nor a receivable that names another DAV in NDAV); an audit entry
// of its number under another name (the audit trail has no customer code,
// and a renamed customer looks the same). One holds the whole DAV. Empty
// when nothing does.
std::map<int, QString> retencoes(Transaction& t, int dav, const shared::DavLancado& lancado, const std::vector<Row>& parcelas)
{
    std::map<int, QString> retida;
    const std::vector<shared::Lancamento> faturas = semAsDeOutrasDavs(t, dav, lancado.outrosNumeros);
    for (const Row& parcela : parcelas) {
        if (const shared::Lancamento* l = queCobre(lancado.deOutroCliente, parcela)) {
            retida[nreg(parcela)] = QStringLiteral("[ CONFERIR À MÃO: mesmo valor e vencimento em %1, cliente %2, nota %3 ]")
                                        .arg(nomeDoLivro(l->livro), l->linha.text(QStringLiteral("CODCLI")),
                                             l->linha.text(QStringLiteral("NNOTA")));
        } else if (const shared::Lancamento* f = queCobre(faturas, parcela)) {
            const QString nota = f->linha.text(QStringLiteral("NNOTA"));
            retida[nreg(parcela)] = QStringLiteral("[ CONFERIR À MÃO: mesmo valor e vencimento em %1, nota %2 ]")
                                        .arg(nomeDoLivro(f->livro), nota.isEmpty() ? QStringLiteral("sem número") : nota);
        }
    }
    const auto auditoria = std::find_if(lancado.deOutroCliente.begin(), lancado.deOutroCliente.end(),
                                        [](const shared::Lancamento& l) { return l.livro == shared::Livro::Auditoria; });
    if (retida.empty() && auditoria == lancado.deOutroCliente.end())
        return retida;
    const QString porQue = auditoria != lancado.deOutroCliente.end()
                               ? QStringLiteral("[ CONFERIR À MÃO: auditoria em nome de %1 ]")
                                     .arg(auditoria->linha.text(QStringLiteral("NOMECLI")).left(25))
                               : QStringLiteral("[ CONFERIR À MÃO: outra parcela da DAV tem mesmo valor e vencimento ]");
    for (const Row& parcela : parcelas)
        retida.try_emplace(nreg(parcela), porQue);
    return retida;
}

DavDoRastreio leDav(TDM& dm, const std::vector<Row>& lista, std::size_t inicio)
{
    DavDoRastreio dav;
    dav.numero = lista[inicio].text(QStringLiteral("NDAV"));
    dav.leitura = leituraDoRastreio(lista, inicio);
    Transaction t = dm.start(TDM::Trans::Busca);
    const shared::DavLancado lancado = shared::davLancado(t, dav.numero.toInt(), dav.leitura);
    dav.parcelas = parcelasDaDav(lancado.parcelas, lista, inicio);
    for (const shared::Lancamento& l : lancado.doCliente) {
        if (l.livro != shared::Livro::Auditoria)
            dav.linhas.push_back(Achado{marcador(l.livro), l.linha});
        else if (!dav.auditoria)
            dav.auditoria = l.linha;
    }
    if (dav.auditoria) {
        t.commit();
        return dav;
    }
    if (dav.linhas.empty())
        dav.retida = retencoes(t, dav.numero.toInt(), lancado, dav.parcelas);
    t.commit();
    // Each installment takes a row of its own.
    std::vector<bool> tomada(dav.linhas.size(), false);
    for (const Row& parcela : dav.parcelas) {
        int linha = -1;
        for (std::size_t j = 0; j < dav.linhas.size() && linha < 0; ++j) {
            if (!tomada[j] && cobre(dav.linhas[j].linha, parcela)) {
                tomada[j] = true;
                linha = static_cast<int>(j);
            }
        }
        dav.linhaDaParcela[nreg(parcela)] = linha;
        dav.conferir = dav.conferir || (linha < 0 && !dav.linhas.empty());
    }
    dav.conferir = dav.conferir || !dav.retida.empty();
    return dav;
}

// Whether, read in t, the DAV still has no row of its own but those of
// `proprios` (the receivables this trace inserted) and nothing holds it
// back.
bool aindaSemLancamentos(Transaction& t, const DavDoRastreio& dav, const QList<int>& proprios)
{
    const shared::DavLancado lancado = shared::davLancado(t, dav.numero.toInt(), dav.leitura);
    const bool soProprios = std::all_of(lancado.doCliente.begin(), lancado.doCliente.end(), [&](const shared::Lancamento& l) {
        return l.livro == shared::Livro::ContasReceber && proprios.contains(l.linha.value(QStringLiteral("CONTLANC")).toInt());
    });
    return soProprios && retencoes(t, dav.numero.toInt(), lancado, dav.parcelas).empty();
}

void imprimeAuditoria(Pagina& p, const Row& a)
{
    p.texto(6, QStringLiteral("[ ENCONTRADO AUDITORIA ]"), kNegrito);
    p.avanca();
    titulos(p, QStringLiteral("Data"), QStringLiteral("Hora"));
    p.avanca();
    p.texto(6, a.text(QStringLiteral("NOMECLI")).left(31));
    p.texto(38, data(a.value(QStringLiteral("DATA"))));
    p.texto(50, a.value(QStringLiteral("HORA")).toTime().toString(QStringLiteral("hh:mm:ss")));
    p.valorEm(60, a.value(QStringLiteral("VALOR")));
    p.texto(73, a.text(QStringLiteral("NTITULO")));
}

// One installment of the list.
void parcela(Trace& trace, const Row& parc, const DavDoRastreio& dav)
{
    Pagina& p = trace.pagina();
    p.texto(2, parc.text(QStringLiteral("CODC")), kNegrito);
    p.texto(6, parc.text(QStringLiteral("NOMECLI")).left(25), kNegrito);
    p.texto(37, parc.text(QStringLiteral("NDAV")), kNegrito);
    p.texto(44, parc.text(QStringLiteral("CONDPGTP")), kNegrito);
    p.texto(52, data(parc.value(QStringLiteral("DATA"))), kNegrito);
    p.valorEm(63, parc.value(QStringLiteral("VALOR")), kNegrito);
    p.texto(76, parc.text(QStringLiteral("STATUS")), kNegrito);
    p.avanca();

    if (dav.auditoria) {
        imprimeAuditoria(p, *dav.auditoria);
    } else if (const int linha = dav.linhaDaParcela.at(nreg(parc)); linha >= 0) {
        const Achado& achado = dav.linhas.at(static_cast<std::size_t>(linha));
        p.texto(6, QString::fromUtf8(achado.marcador), kNegrito);
        imprimeAchado(p, achado.linha, 50, 31);
        ++trace.rastreio().encontrados;
    } else {
        p.texto(6, QStringLiteral("[ NÃO ENCONTRADO ]"), kNegritoVermelho);
        ++trace.rastreio().naoEncontrados;
        if (!dav.linhas.empty()) {
            // Renegotiated, merged, partly paid or missing: the DAV's rows
            // cannot tell, so nothing is inserted.
            p.avanca();
            p.texto(6, QStringLiteral("[ CONFERIR À MÃO: a DAV tem outros lançamentos (%1) ]").arg(dav.linhas.size()),
                    kNegritoVermelho);
        } else if (const auto retida = dav.retida.find(nreg(parc)); retida != dav.retida.end()) {
            p.avanca();
            p.texto(6, retida->second, kColunaDoAchado + retida->second.size() > kColunas ? kNegritoFinoVermelho : kNegritoVermelho);
        } else {
            trace.insere({parc.value(QStringLiteral("CODC")), parc.value(QStringLiteral("NOMECLI")),
                          parc.value(QStringLiteral("CODFUNC")), parc.value(QStringLiteral("DATA")),
                          parc.value(QStringLiteral("VALOR")), QVariant(), parc.value(QStringLiteral("NDAV"))},
                         QStringLiteral("Parcela %1 da DAV %2").arg(parc.text(QStringLiteral("NREG")), dav.numero),
                         [&](Transaction& t) { return aindaSemLancamentos(t, dav, trace.rastreio().inseridos); });
        }
    }
    p.avanca();
    p.separador();
    p.avanca();
}

// Runs a trace over the rows of `sql`, one line per row by `linha`.
template <class Linha>
std::optional<Rastreio> rastreia(TDM& dm, Dialogs& dialogs, Progress& status, const OpcoesReceber& opcoes,
                                 report::Output& saida, const report::Job& job, const QString& sql, Linha&& linha)
{
    if (opcoes.alimentar && !confirmaAcao(dialogs))
        return std::nullopt;
    try {
        Trace trace(dm, status, opcoes);
        trace.rastreio().lista = dm.busca(sql, {{QStringLiteral("DATAINI"), opcoes.inicio}});
        for (const Row& r : trace.rastreio().lista.linhas) {
            linha(trace, r);
            QCoreApplication::processEvents();
        }
        return trace.termina(dialogs, saida, job);
    } catch (const firebird::Error& e) {
        dialogs.error(mensagemAcaoNegada(e.message()));
    } catch (const report::FontError& e) {
        dialogs.error(QString::fromUtf8(e.what()));
    }
    return std::nullopt;
}

}  // namespace

report::TextPageSetup paginaDeuPorConta()
{
    report::TextPageSetup setup;
    setup.columns = kColunas;
    setup.lines = 66;
    setup.cpi = 12;
    setup.lpi = 6;
    setup.page = report::PageSetup::a4().withMargins(10, 5, 10, 5);
    return setup;
}

report::Job jobDeuPorConta(report::Destination destino, const QString& pdf)
{
    report::Job job;
    job.destination = destino;
    job.title = QStringLiteral("Relacao de Deu por Conta");
    job.pdfFile = pdf;
    return job;
}

std::optional<Rastreio> rastreioNotasOrfas(TDM& dm, Dialogs& dialogs, Progress& status, const OpcoesReceber& opcoes,
                                           report::Output& saida, const report::Job& job)
{
    std::set<int> contrec;
    std::set<int> notas;
    return rastreia(dm, dialogs, status, opcoes, saida, job,
                    QStringLiteral("SELECT nreg, databaixa, operacao, codcli, nomecli, totalnotas, vrrestante AS Restante, "
                                   "datarestante, codfunc FROM CONTREC_QUIT WHERE databaixa >= :DATAINI AND operacao = 'D' "
                                   "ORDER BY databaixa, nreg"),
                    [&](Trace& trace, const Row& q) { quitacao(trace, dm, q, contrec, notas); });
}

std::optional<Rastreio> procurarParcelas(TDM& dm, Dialogs& dialogs, Progress& status, const OpcoesReceber& opcoes,
                                         report::Output& saida, const report::Job& job)
{
    std::size_t n = 0;
    DavDoRastreio dav;
    return rastreia(dm, dialogs, status, opcoes, saida, job,
                    QStringLiteral("SELECT m.codc, m.nomecli, p.ndav, m.condpgtp, p.data, p.valor, m.status, m.codfunc, p.nreg "
                                   "FROM PARCELAS p JOIN MOV m ON m.numero = p.ndav WHERE p.data >= :DATAINI "
                                   "AND m.status = 'FECHADO' AND (m.cancela IS NULL OR m.cancela <> 'CANCELADO') "
                                   "ORDER BY p.ndav, p.data, p.nreg"),
                    [&](Trace& trace, const Row& parc) {
                        const std::vector<Row>& lista = trace.rastreio().lista.linhas;
                        const std::size_t indice = n++;
                        trace.status().status(QStringLiteral("Aguarde, processando dados... ") + QString::number(n));
                        if (indice == 0 || lista[indice - 1].text(QStringLiteral("NDAV")) != parc.text(QStringLiteral("NDAV"))) {
                            dav = leDav(dm, lista, indice);
                            if (dav.conferir)
                                trace.rastreio().conferir << dav.numero;
                        }
                        parcela(trace, parc, dav);
                    });
}

}  // namespace catalogfix

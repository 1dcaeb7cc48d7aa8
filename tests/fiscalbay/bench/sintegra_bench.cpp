// Benchmark of the SINTEGRA generation on a large synthetic month.
//
//   build/tests/fiscalbay/fiscalbay_sintegra_bench [scale]
//
// At scale 1 the month (April 2026) holds, in VEXA's database, 5,000 invoices
// with 50,000 items over 20,000 products and an inventory of 20,000 lines;
// in the SINTEGRA database 30 terminals of 30 daily reductions with 200,000
// coupon items; and three terminal databases (two of kind VEXA, one of kind
// ZELVOR) with their NFC-e sales. A quarter of that month runs first, so the
// figures of both sizes can be compared.
//
// Two runs are measured: the invoices' records (10 to 90 without 60 and 61)
// and the terminals' records (60M/60A/60D/60I and 61/61R, with the record 75
// they bring). Each is timed twice on identical copies of the databases:
// the bare reading replays the statements a generation runs (recorded on a
// third copy), with the same values, fetching every row they give and
// writing nothing; the generation is the whole run, file included.
#include "TDtm04.h"
#include "firebird.h"
#include "inifile.h"
#include "progress.h"
#include "scripteddialogs.h"
#include "sintegragenerator.h"
#include "sqlquery.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

using namespace platform;
using namespace fiscalbay;

namespace {

// Peak resident memory (VmHWM) since the last reset, in KB.
long picoMemoriaKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& linha : status.readAll().split('\n')) {
        if (linha.startsWith("VmHWM:"))
            return linha.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Starts a new peak: writing 5 to clear_refs resets VmHWM to the current size.
void zeraPicoMemoria()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void falha(const QString& texto)
{
    std::fprintf(stderr, "%s\n", qPrintable(texto));
    std::exit(1);
}

// Time per section: each section's status text ("SINTEGRA TIPO 54") starts it.
class CronometroSecoes : public Progress {
public:
    void status(const QString& texto) override
    {
        // Called for every row: a plain comparison, so the clock costs the run little.
        static const QString inicio = QStringLiteral("SINTEGRA TIPO ");
        if (texto.size() != inicio.size() + 2 || !texto.startsWith(inicio) || !texto[14].isDigit() || !texto[15].isDigit())
            return;
        fecha();
        atual_ = texto.right(2);
        relogio_.start();
    }
    void fecha()
    {
        if (!atual_.isEmpty() && relogio_.elapsed() >= 5)
            tempos_ += QStringLiteral("%1: %2 s  ").arg(atual_).arg(relogio_.elapsed() / 1000.0, 0, 'f', 2);
        atual_.clear();
    }
    QString tempos() const { return tempos_; }

private:
    QString atual_;
    QString tempos_;
    QElapsedTimer relogio_;
};

struct Tamanho {
    int notas;
    int itensPorNota;
    int produtos;
    int inventario;
    int cuponsPorReducao;  // of 10 items each, in 30 terminals x 30 reductions
    int vendasPorTerminal; // NFC-e sales of 5 items in each terminal database
};

const int kTerminais = 30;
const int kDias = 30;

QString codigoBarra(int codigo)
{
    return QStringLiteral("789%1").arg(codigo, 10, 10, QLatin1Char('0'));
}

// ---- filling ----

void preencheVexa(firebird::Transaction& db, const Tamanho& t, const QStringList& terminais)
{
    firebird::Statement produto(db, QStringLiteral("insert into PRODUTO (CODIGO, CODIGOBARRA, DESCRICAO, REF, NBM, SITTRIBUTARIA, "
                                                   "ALIQ, ALIQ_ECF, IPI, DESATIVA) values (:CODIGO, :CODIGOBARRA, :DESCRICAO, "
                                                   "'UN', '21069090', 'ICMS', '18', '18', 0, 'NAO')"));
    for (int i = 0; i < t.produtos; ++i) {
        const int codigo = 100000 + i;
        produto.execute({{QStringLiteral("CODIGO"), codigo},
                         {QStringLiteral("CODIGOBARRA"), codigoBarra(codigo)},
                         {QStringLiteral("DESCRICAO"), QStringLiteral("PRODUTO SINTETICO %1").arg(codigo)}});
    }
    firebird::Statement nota(db, QStringLiteral("insert into LANCNF1 (NLANC, NDOC, MODELO, SERIE, DATAENTREGA, PROPRIO_TERCEIRO, "
                                                "PROD_SERVICO, SITUACAO_NFE, CNPJ_EMPRESA, CNPJ_DESTIN, INSCEST_DESTIN, NOME_DESTIN, "
                                                "UF_DESTIN, DIG_FRETE_NF, DIG_VRICMS_SUB_NF) values (:NLANC, :NDOC, '55', '1', "
                                                ":DATAENTREGA, :PROPRIO_TERCEIRO, 'P', :SITUACAO_NFE, '12.345.678/0001-95', "
                                                ":CNPJ_DESTIN, '110042490114', 'PARCEIRO', 'SP', 'S', 'N')"));
    firebird::Statement item(db, QStringLiteral("insert into LANCNF2 (NLANC, CODP, DESCRICAO, REFCX, TIPO_PROD, CFOP, CST, QTDE, "
                                                "VALORTOTAL, DESCONTO_VALOR, FRETE_IT, IPI_IT, ICMS, BCI_IT, VRICMS_IT, BASE_ICMSUB, "
                                                "VALOR_ICMSUB, RATEIO_ISENTO) values (:NLANC, :CODP, 'ITEM', 'UN', 'P', :CFOP, '00', "
                                                "2.5, 25.35, 0, 0.5, 0, :ICMS, 25.35, 4.56, 0, 0, 0)"));
    for (int n = 0; n < t.notas; ++n) {
        const int nlanc = 100000 + n;
        const bool propria = n % 2 == 1;
        nota.execute({{QStringLiteral("NLANC"), nlanc},
                      {QStringLiteral("NDOC"), QStringLiteral("%1").arg(10000 + n, 9, 10, QLatin1Char('0'))},
                      {QStringLiteral("DATAENTREGA"), QDate(2026, 4, 1 + n % 30)},
                      {QStringLiteral("PROPRIO_TERCEIRO"), propria ? QStringLiteral("P") : QStringLiteral("T")},
                      {QStringLiteral("SITUACAO_NFE"), propria ? QVariant(QStringLiteral("Autorizada")) : QVariant()},
                      {QStringLiteral("CNPJ_DESTIN"), QStringLiteral("%1").arg(10000000000000LL + n % 700)}});
        for (int i = 0; i < t.itensPorNota; ++i) {
            item.execute({{QStringLiteral("NLANC"), nlanc},
                          {QStringLiteral("CODP"), 100000 + (n * t.itensPorNota + i) % t.produtos},
                          {QStringLiteral("CFOP"), propria ? QStringLiteral("5102") : QStringLiteral("1102")},
                          {QStringLiteral("ICMS"), i % 2 ? 18 : 12}});
        }
    }
    db.exec(QStringLiteral("insert into MANUT_INV (NREG, DATA_CAB, DT_IMPRESSAO) values (9001, '2026-03-31', '2026-04-02')"));
    firebird::Statement estoque(db, QStringLiteral("insert into ESTOQUE_INI (NREG, CODIGO, GRUPO, DATA_INV, ESTOQUE, PCUSTO) "
                                                   "values (:NREG, :CODIGO, 1, '2026-04-02', 3.5, 2.333)"));
    for (int i = 0; i < t.inventario; ++i)
        estoque.execute({{QStringLiteral("NREG"), 100000 + i}, {QStringLiteral("CODIGO"), 100000 + i % t.produtos}});
    // The month's terminals replace the fixture's.
    db.exec(QStringLiteral("update TERMINAL set DESATIVAR = 'SIM'"));
    firebird::Statement terminal(db, QStringLiteral("insert into TERMINAL (NREG, TERMINAL, ENDERECO, DESATIVAR) "
                                                    "values (:NREG, :TERMINAL, :ENDERECO, 'NAO')"));
    for (int i = 0; i < terminais.size(); ++i) {
        terminal.execute({{QStringLiteral("NREG"), 900 + i},
                          {QStringLiteral("TERMINAL"), QStringLiteral("Caixa %1").arg(90 + i)},
                          {QStringLiteral("ENDERECO"), terminais[i]}});
    }
}

// The named values of a statement in the order of its marks.
firebird::Params valores(const QStringList& nomes, const QVariantList& dados)
{
    firebird::Params p;
    for (qsizetype i = 0; i < nomes.size(); ++i)
        p << firebird::Param{nomes[i], dados[i]};
    return p;
}

// 30 terminals with one printer each, a reduction per day and its coupons,
// whose items sell VEXA's products by barcode.
void preencheSintegra(firebird::Transaction& db, const Tamanho& t)
{
    firebird::Statement terminal(db, QStringLiteral("insert into TERMINAL (COD_TERMINAL, NOME_TERMINAL, DESATIVAR) "
                                                    "values (:COD, :NOME, 'NAO')"));
    firebird::Statement confImp(db, QStringLiteral("insert into CONFIMP (NSERIEECF, COD_EMPRESA, REGISTRO, ISSSEQUENCIA, NSERIEMAQ, "
                                                   "MODELODOCF, COD_TERMINAL) values (:SERIE, 1, 1, '05', :SERIE, '2D', :COD)"));
    firebird::Statement reducao(db, QStringLiteral("insert into RESUMOD (COD_TERMINAL, NSERIEECF, COD_EMPRESA, DATA_MOV, SEQINI, "
                                                   "SEQFIN, NREDUCOES, VLVENDAB, VLTOTGERAL, CRO_MOV, CRO, T1, V1, T2, V2, T11, V11) "
                                                   "values (:COD, :SERIE, 1, :DIA, :SEQINI, :SEQFIN, :NREDUCOES, :VENDA, 100000, 1, "
                                                   "'1', '1800', :V1, '1200', :V2, 'F', :V11)"));
    const QStringList colunasReducao{QStringLiteral("COD"),       QStringLiteral("SERIE"), QStringLiteral("DIA"),
                                     QStringLiteral("SEQINI"),    QStringLiteral("SEQFIN"), QStringLiteral("NREDUCOES"),
                                     QStringLiteral("VENDA"),     QStringLiteral("V1"),    QStringLiteral("V2"),
                                     QStringLiteral("V11")};
    firebird::Statement cupom(db, QStringLiteral("insert into CUPOM (COD_TERMINAL, REGISTRO, CUPOM, DATA, NSERIEECF, COD_EMPRESA) "
                                                 "values (:COD, :NUMERO, :NUMERO, :DIA, :SERIE, 1)"));
    firebird::Statement item(db, QStringLiteral("insert into CUPOM2 (COD_TERMINAL, CUPOM, ORDEM, NSERIEECF, COD_EMPRESA, NITEM, "
                                                "CODBARRA, QUANTIDADE, ALIQUOTA_IT, TOTAL, DESCR_IT, PERC_DESC, RAT_DG, RAT_ACRES) "
                                                "values (:COD, :NUMERO, :NUMERO, :SERIE, 1, :NITEM, :CODBARRA, 1.5, :ALIQUOTA, "
                                                "12.3, 'ITEM DE CUPOM', 0, 0, 0)"));
    const QStringList colunasItem{QStringLiteral("COD"), QStringLiteral("NUMERO"), QStringLiteral("SERIE"),
                                  QStringLiteral("NITEM"), QStringLiteral("CODBARRA"), QStringLiteral("ALIQUOTA")};
    const QStringList taxas{QStringLiteral("18"), QStringLiteral("12"), QStringLiteral("F")};
    int numero = 0;
    for (int tm = 0; tm < kTerminais; ++tm) {
        const int cod = 100 + tm;
        const QString serie = QStringLiteral("BN%1").arg(cod, 18, 10, QLatin1Char('0'));
        terminal.execute({{QStringLiteral("COD"), cod}, {QStringLiteral("NOME"), QStringLiteral("Caixa %1").arg(cod)}});
        confImp.execute({{QStringLiteral("SERIE"), serie}, {QStringLiteral("COD"), cod}});
        for (int d = 0; d < kDias; ++d) {
            const QDate dia(2026, 4, 1 + d);
            const double venda = t.cuponsPorReducao * 10 * 12.3;
            reducao.execute(valores(colunasReducao, {cod, serie, dia, numero + 1, numero + t.cuponsPorReducao, d + 1, venda,
                                                     venda * 0.5, venda * 0.3, venda * 0.2}));
            for (int c = 0; c < t.cuponsPorReducao; ++c) {
                ++numero;
                cupom.execute({{QStringLiteral("COD"), cod},
                               {QStringLiteral("NUMERO"), numero},
                               {QStringLiteral("DIA"), dia},
                               {QStringLiteral("SERIE"), serie}});
                for (int i = 0; i < 10; ++i)
                    item.execute(valores(colunasItem, {cod, numero, serie, i + 1,
                                                       codigoBarra(100000 + (numero * 10 + i) % t.produtos), taxas[i % 3]}));
            }
        }
    }
}

// The NFC-e sales of a terminal database, authorised, five items each.
void preencheTerminal(firebird::Transaction& db, const Tamanho& t, bool zelvor)
{
    if (zelvor) {
        firebird::Statement nota(db, QStringLiteral("insert into NFCE (COD_NFCE, NUM_NF, DATA_LANC, MODELO, SERIE, SITUACAO_NFCE) "
                                                    "values (:COD, :COD, :DATA, '65', '2', 'Autorizada')"));
        firebird::Statement item(db, QStringLiteral("insert into NFCE_ITEM (COD_NFCE, ITEM, VPROD, VDESC, VFRETE, VSEG, VOUTRO, "
                                                    "ICM_VBC, ICM_VICMS) values (:COD, :ITEM, 10.5, 0.5, 0, 0, 0, 10, 1.8)"));
        for (int v = 0; v < t.vendasPorTerminal; ++v) {
            nota.execute({{QStringLiteral("COD"), 900000 + v},
                          {QStringLiteral("DATA"), QDateTime(QDate(2026, 4, 1 + v % kDias), QTime(10, 0))}});
            for (int i = 0; i < 5; ++i)
                item.execute({{QStringLiteral("COD"), 900000 + v}, {QStringLiteral("ITEM"), i + 1}});
        }
    } else {
        db.exec(QStringLiteral("insert into GRUPO_ICMS (COD_GRP, TIPO_GRP, ALIQUOTA_GRP) values (900, 'TRI', 18)"));
        firebird::Statement produto(db, QStringLiteral("insert into PRODUTO (COD_PRO, CODIGO_BARRA_PRO, NOME_PRO, ICMS_CF_EST) "
                                                       "values (:COD, :BARRA, :NOME, 900)"));
        const int produtos = qMax(1, t.produtos / 10);
        for (int p = 0; p < produtos; ++p) {
            produto.execute({{QStringLiteral("COD"), 900000 + p},
                             {QStringLiteral("BARRA"), codigoBarra(100000 + p)},
                             {QStringLiteral("NOME"), QStringLiteral("PRODUTO DO CAIXA %1").arg(p)}});
        }
        firebird::Statement venda(db, QStringLiteral("insert into VENDAS (COD_VEN, DATA_VEN, COD_EMP, TOTAL_VEN, CANCELADA_VEN, "
                                                     "CODIFICACAO_FISCAL, CHAVE_NFCE, OFFLINE, NFCE_NUM, NFCE_SERIE, NFCE_PROTOCOLO, "
                                                     "NFCE_CANCELADA, NFCE_STATUS, NFCE_DATA_AUT) values (:COD, :DIA, 1, 52.5, 0, "
                                                     "'02', :CHAVE, 0, :COD, '001', '135260000000001', 'N', 'Autorizada', :AUT)"));
        firebird::Statement item(db, QStringLiteral("insert into ITENS_VENDA (COD_VEN, ORDEM, COD_PRO, COD_EMP, QUANT, VALOR, "
                                                    "DESCONTO, RATEIO_VALORDESC, CANCELADO) values (:COD, :ORDEM, :PRODUTO, 1, 1.5, "
                                                    "7, 0, 0, 0)"));
        for (int v = 0; v < t.vendasPorTerminal; ++v) {
            const QDate dia(2026, 4, 1 + v % kDias);
            venda.execute({{QStringLiteral("COD"), 900000 + v},
                           {QStringLiteral("DIA"), dia},
                           {QStringLiteral("CHAVE"), QStringLiteral("3526%1").arg(v, 40, 10, QLatin1Char('0'))},
                           {QStringLiteral("AUT"), QDateTime(dia, QTime(10, 0))}});
            for (int i = 0; i < 5; ++i) {
                item.execute({{QStringLiteral("COD"), 900000 + v},
                              {QStringLiteral("ORDEM"), i + 1},
                              {QStringLiteral("PRODUTO"), 900000 + (v * 5 + i) % produtos}});
            }
        }
    }
}

QString constroi(const QString& caminho, const char* tipo)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    try {
        firebird::buildDatabase(caminho, QStringLiteral(VEXA_FIXTURES_DIR "/") + QLatin1String(tipo));
    } catch (const firebird::Error& e) {
        falha(QString::fromStdString(e.what()));
    }
    return caminho;
}

// Opens a database for a moment to fill it, in one transaction.
template <typename Preenche>
void preencheBanco(const QString& caminho, Preenche preenche)
{
    try {
        firebird::Attachment banco;
        banco.open(caminho);
        firebird::Transaction t(banco, firebird::kShortWrite);
        preenche(t);
        t.commit();
    } catch (const firebird::Error& e) {
        falha(QString::fromStdString(e.what()));
    }
}

// ---- the bare reading: a generation's statements replayed ----

struct Comando {
    QString banco;  // database file
    QString sql;
    firebird::Params valores;
};

class Replay {
public:
    // Runs the commands on the databases they name (VEXA's read through
    // `vexa` instead), each database in one transaction with the parameters
    // of the generation's reading, and returns the rows.
    qint64 roda(const std::vector<Comando>& comandos, const QString& vexaGravado, const QString& vexa)
    {
        qint64 linhas = 0;
        try {
            for (const Comando& c : comandos) {
                firebird::Statement& s = statement(c.banco == vexaGravado ? vexa : c.banco, c.sql);
                s.execute(c.valores);
                while (s.next()) {
                    s.row();
                    ++linhas;
                }
            }
            fecha();
        } catch (const firebird::Error& e) {
            falha(QString::fromStdString(e.what()));
        }
        return linhas;
    }

private:
    struct Banco {
        firebird::Attachment attachment;
        std::unique_ptr<firebird::Transaction> transaction;
    };

    firebird::Statement& statement(const QString& banco, const QString& sql)
    {
        auto& s = statements_[{banco, sql}];
        if (!s) {
            auto& b = bancos_[banco];
            if (!b) {
                b = std::make_unique<Banco>();
                b->attachment.open(banco);
                b->transaction.reset(new firebird::Transaction(b->attachment, firebird::kReadCommittedNoWait));
            }
            s = std::make_unique<firebird::Statement>(*b->transaction, sql);
        }
        return *s;
    }
    void fecha()
    {
        statements_.clear();
        for (auto& [nome, b] : bancos_)
            b->transaction->commit();
        bancos_.clear();
    }

    std::map<std::pair<QString, QString>, std::unique_ptr<firebird::Statement>> statements_;
    std::map<QString, std::unique_ptr<Banco>> bancos_;
};

// ---- measuring ----

struct Bancos {
    QString vexaGravacao;  // where the statements are recorded
    QString vexaLeitura;   // read by the replay
    QString vexaGeracao;   // generated from
    QString sintegra;
};

struct Medida {
    double segundos = 0;
    long inicioKb = 0;
    long picoKb = 0;
};

ResultadoSintegra gera(const PedidoSintegra& pedido, const QString& vexa, const QString& sintegra, Progress& progresso)
{
    TDtm04 dtm;
    for (const auto& [banco, caminho] : {std::pair{TDtm04::Database::DB_DAT, vexa}, std::pair{TDtm04::Database::DB_SINT, sintegra}}) {
        if (const QString erro = dtm.connect(banco, caminho); !erro.isEmpty())
            falha(erro);
    }
    ScriptedDialogs dialogos;
    ResultadoSintegra r = generateSintegra(pedido, dtm, progresso, dialogos);
    if (r.estado != ResultadoSintegra::Estado::Concluido)
        falha(QStringLiteral("generation failed: %1 %2").arg(r.mensagem, dialogos.shown.join(QLatin1Char('|'))));
    return r;
}

template <typename Trabalho>
Medida mede(Trabalho trabalho)
{
    Medida m;
    zeraPicoMemoria();
    m.inicioKb = picoMemoriaKb();
    QElapsedTimer relogio;
    relogio.start();
    trabalho();
    m.segundos = relogio.elapsed() / 1000.0;
    m.picoKb = picoMemoriaKb();
    return m;
}

// The floor: the same tables read whole, one set-based query per table and
// database the generation's statements name.
std::vector<Comando> porTabela(const std::vector<Comando>& comandos)
{
    static const QRegularExpression tabela(QStringLiteral("\\b(?:from|join)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    std::map<std::pair<QString, QString>, bool> vistas;
    std::vector<Comando> r;
    for (const Comando& c : comandos) {
        for (auto it = tabela.globalMatch(c.sql); it.hasNext();) {
            const QString nome = it.next().captured(1).toUpper();
            if (!vistas.emplace(std::pair{c.banco, nome}, true).second)
                continue;
            r.push_back(Comando{c.banco, QStringLiteral("select * from ") + nome, {}});
        }
    }
    return r;
}

void compara(const char* titulo, const PedidoSintegra& pedido, const Bancos& b)
{
    std::vector<Comando> comandos;
    observaSql([&comandos](const firebird::Transaction& transacao, const QString& sql, const firebird::Params& valores) {
        comandos.push_back(Comando{transacao.attachment().databaseName(), sql, valores});
    });
    NoProgress nada;
    gera(pedido, b.vexaGravacao, b.sintegra, nada);
    observaSql(nullptr);

    qint64 lidas = 0;
    const Medida leitura = mede([&] { lidas = Replay().roda(comandos, b.vexaGravacao, b.vexaLeitura); });
    const size_t executados = comandos.size();
    const std::vector<Comando> tabelas = porTabela(comandos);
    qint64 lidasPorTabela = 0;
    const Medida piso = mede([&] { lidasPorTabela = Replay().roda(tabelas, b.vexaGravacao, b.vexaLeitura); });
    comandos = {};
    comandos.shrink_to_fit();

    CronometroSecoes secoes;
    ResultadoSintegra r;
    const Medida geracao = mede([&] { r = gera(pedido, b.vexaGeracao, b.sintegra, secoes); });
    secoes.fecha();
    std::printf("  %s\n", titulo);
    std::printf("    bare reading:  %7.2f s (%zu statements, %lld rows); memory %ld KB at the start, %ld KB at the peak\n",
                leitura.segundos, executados, lidas, leitura.inicioKb, leitura.picoKb);
    std::printf("    generation:    %7.2f s (%d lines); memory %ld KB at the start, %ld KB at the peak\n", geracao.segundos,
                r.totais.total(), geracao.inicioKb, geracao.picoKb);
    std::printf("    ratio:         %7.2f   (one set-based query per table: %.2f s, %zu tables, %lld rows; generation / that: %.2f)\n",
                geracao.segundos / leitura.segundos, piso.segundos, tabelas.size(), lidasPorTabela,
                geracao.segundos / piso.segundos);
    std::printf("    per section:   %s\n", qPrintable(secoes.tempos()));
}

PedidoSintegra pedidoAbril()
{
    PedidoSintegra p;
    p.dataInicial = QStringLiteral("01/04/2026");
    p.dataFinal = QStringLiteral("30/04/2026");
    p.dataInventario = QStringLiteral("31/03/2026");
    return p;
}

void mes(const QString& pasta, const Tamanho& t)
{
    QElapsedTimer relogio;
    relogio.start();
    const QStringList terminais{constroi(pasta + QStringLiteral("/caixa1/VENDAS.FDB"), "terminal-vexa"),
                                constroi(pasta + QStringLiteral("/caixa2/VENDAS.FDB"), "terminal-vexa"),
                                constroi(pasta + QStringLiteral("/caixa3/FISCAL.FDB"), "terminal-zelvor")};
    for (const QString& terminal : terminais)
        preencheBanco(terminal, [&](firebird::Transaction& db) { preencheTerminal(db, t, terminal.endsWith(QLatin1String("FISCAL.FDB"))); });
    Bancos b;
    b.sintegra = constroi(pasta + QStringLiteral("/SINTEGRA.FDB"), "sintegra");
    preencheBanco(b.sintegra, [&](firebird::Transaction& db) { preencheSintegra(db, t); });
    b.vexaGravacao = constroi(pasta + QStringLiteral("/VEXA-gravacao.FDB"), "vexa");
    preencheBanco(b.vexaGravacao, [&](firebird::Transaction& db) { preencheVexa(db, t, terminais); });
    b.vexaLeitura = pasta + QStringLiteral("/VEXA-leitura.FDB");
    b.vexaGeracao = pasta + QStringLiteral("/VEXA-geracao.FDB");
    if (!QFile::copy(b.vexaGravacao, b.vexaLeitura) || !QFile::copy(b.vexaGravacao, b.vexaGeracao))
        falha(QStringLiteral("could not copy %1").arg(b.vexaGravacao));
    std::printf("month: %d invoices, %d items, %d products, %d inventory lines; %d reductions, %d coupon items; "
                "3 terminal databases of %d NFC-e (filled in %.1f s)\n",
                t.notas, t.notas * t.itensPorNota, t.produtos, t.inventario, kTerminais * kDias,
                kTerminais * kDias * t.cuponsPorReducao * 10, t.vendasPorTerminal, relogio.elapsed() / 1000.0);

    PedidoSintegra notas = pedidoAbril();
    notas.registro74 = true;
    compara("invoices (records 10, 11, 50, 54, 70, 74, 75, 90)", notas, b);

    PedidoSintegra terminaisPedido = pedidoAbril();
    terminaisPedido.registro50 = terminaisPedido.registro54 = terminaisPedido.registro70 = false;
    terminaisPedido.registro60 = terminaisPedido.registro60D = terminaisPedido.registro60I = terminaisPedido.registro61 = true;
    compara("terminals (records 10, 11, 60, 61, 75, 90)", terminaisPedido, b);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double escala = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 1.0;
    QTemporaryDir pasta;
    qputenv("VEXA_ROOT", (pasta.path() + QStringLiteral("/root")).toLocal8Bit());
    qputenv("VEXA_APP_DIR", (pasta.path() + QStringLiteral("/app")).toLocal8Bit());
    qputenv("VEXA_SETTINGS", (pasta.path() + QStringLiteral("/settings.ini")).toLocal8Bit());
    QDir(pasta.path()).mkpath(QStringLiteral("app"));
    IniFile(pasta.path() + QStringLiteral("/settings.ini"))
        .writeString(QStringLiteral("Firebird"), QStringLiteral("SenhaSYSDBA"), QString::fromLocal8Bit(qgetenv("VEXA_TEST_DBA_PASSWORD")));

    for (const double fracao : {0.25, 1.0}) {
        const auto n = [&](int total) { return qMax(1, int(total * escala * fracao)); };
        // 200,000 coupon items: 30 x 30 reductions of 22 coupons of 10 items.
        const Tamanho t{n(5000), 10, n(20000), n(20000), n(22), n(10000)};
        mes(pasta.path() + QStringLiteral("/mes%1").arg(fracao), t);
    }
    return 0;
}

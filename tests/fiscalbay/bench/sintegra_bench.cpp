// Benchmark of the SINTEGRA generation on a large synthetic month.
//
//   build/tests/fiscalbay/fiscalbay_sintegra_bench [scale]
//
// Builds an embedded VEXA database (fixture scripts plus, at scale 1, 5,000
// invoices with 50,000 items over 20,000 products and an inventory of 20,000
// lines), then times the whole generation and, for comparison, reading the
// same rows with the same kind of statements and writing nothing. A quarter
// month runs first, so the peak memory of both sizes can be compared.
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
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>


#include <cstdio>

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

// Time per section: each section's status text ("SINTEGRA TIPO 54") starts it.
class CronometroSecoes : public Progress {
public:
    void status(const QString& texto) override
    {
        static const QRegularExpression secao(QStringLiteral("^SINTEGRA TIPO \\d\\d$"));
        if (!secao.match(texto).hasMatch())
            return;
        fecha();
        atual_ = texto.right(2);
        relogio_.start();
    }
    void fecha()
    {
        if (!atual_.isEmpty())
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
};

void preenche(const QSqlDatabase& db, const Tamanho& t)
{
    // The look-ups by document number (records 50 and 54) and by barcode
    // (record 75) want indexes on those columns.
    for (const char* indice : {"create index LANCNF1_NDOC on LANCNF1 (NDOC)", "create index PRODUTO_CODIGOBARRA on PRODUTO (CODIGOBARRA)",
                               "create index BARRA_CODBARRA on BARRA (CODBARRA)"})
        runQuery(db, QString::fromLatin1(indice));
    QSqlDatabase banco = db;
    banco.transaction();
    Statement produto(db, QStringLiteral("insert into PRODUTO (CODIGO, CODIGOBARRA, DESCRICAO, REF, NBM, SITTRIBUTARIA, "
                                         "ALIQ, ALIQ_ECF, IPI, DESATIVA) values (?, ?, ?, 'UN', '21069090', 'ICMS', '18', '18', 0, 'NAO')"));
    for (int i = 0; i < t.produtos; ++i) {
        const int codigo = 100000 + i;
        produto.run({codigo, QStringLiteral("789%1").arg(codigo, 10, 10, QLatin1Char('0')),
                     QStringLiteral("PRODUTO SINTETICO %1").arg(codigo)});
    }
    Statement nota(db, QStringLiteral("insert into LANCNF1 (NLANC, NDOC, MODELO, SERIE, DATAENTREGA, PROPRIO_TERCEIRO, "
                                      "PROD_SERVICO, SITUACAO_NFE, CNPJ_EMPRESA, CNPJ_DESTIN, INSCEST_DESTIN, NOME_DESTIN, "
                                      "UF_DESTIN, DIG_FRETE_NF, DIG_VRICMS_SUB_NF) values (?, ?, '55', '1', ?, ?, 'P', ?, "
                                      "'12.345.678/0001-95', ?, '110042490114', 'PARCEIRO', 'SP', 'S', 'N')"));
    Statement item(db, QStringLiteral("insert into LANCNF2 (NLANC, CODP, DESCRICAO, REFCX, TIPO_PROD, CFOP, CST, QTDE, "
                                      "VALORTOTAL, DESCONTO_VALOR, FRETE_IT, IPI_IT, ICMS, BCI_IT, VRICMS_IT, BASE_ICMSUB, "
                                      "VALOR_ICMSUB, RATEIO_ISENTO) values (?, ?, 'ITEM', 'UN', 'P', ?, '00', 2.5, 25.35, 0, "
                                      "0.5, 0, ?, 25.35, 4.56, 0, 0, 0)"));
    for (int n = 0; n < t.notas; ++n) {
        const int nlanc = 100000 + n;
        const bool propria = n % 2 == 1;
        nota.run({nlanc, QStringLiteral("%1").arg(10000 + n, 9, 10, QLatin1Char('0')), QDate(2026, 4, 1 + n % 30),
                  propria ? QStringLiteral("P") : QStringLiteral("T"), propria ? QVariant(QStringLiteral("Autorizada")) : QVariant(),
                  QStringLiteral("%1").arg(10000000000000LL + n % 700)});
        for (int i = 0; i < t.itensPorNota; ++i) {
            item.run({nlanc, 100000 + (n * t.itensPorNota + i) % t.produtos,
                      propria ? QStringLiteral("5102") : QStringLiteral("1102"), i % 2 ? 18 : 12});
        }
    }
    runQuery(db, QStringLiteral("insert into MANUT_INV (NREG, DATA_CAB, DT_IMPRESSAO) values (9001, '2026-03-31', '2026-04-02')"));
    Statement estoque(db, QStringLiteral("insert into ESTOQUE_INI (NREG, CODIGO, GRUPO, DATA_INV, ESTOQUE, PCUSTO) "
                                         "values (?, ?, 1, '2026-04-02', 3.5, 2.333)"));
    for (int i = 0; i < t.inventario; ++i)
        estoque.run({100000 + i, 100000 + i % t.produtos});
    banco.commit();
}

// The sections' reading alone: documents and their groups, items with their
// product and model look-ups, inventory lines; nothing formatted or written.
qint64 leitura(const QSqlDatabase& db)
{
    const QVariantList periodo{QDate(2026, 4, 1), QDate(2026, 4, 30)};
    QSqlDatabase banco = db;
    banco.transaction();  // as the generation reads
    qint64 linhas = 0;
    Statement grupos(db, QStringLiteral(
        "select ndoc, i.cfop, i.icms, sum(i.ValorTotal - i.DESCONTO_VALOR + i.frete_it + i.ipi_it) as Total, "
        "sum(i.BCI_IT), sum(i.VRICMS_IT), sum(i.rateio_isento) from LancNF1 c, LancNF2 i where C.NLanc = I.NLanc "
        "and ndoc = ? and CNPJ_Destin = ? and DataEntrega >= ? and DataEntrega <= ? group by ndoc, i.cfop, i.icms"));
    QSqlQuery docs = runQuery(db, QStringLiteral("select * from LancNF1 c where c.dataentrega >= ? and c.dataentrega <= ? "
                                                 "order by c.ndoc"), periodo);
    Linhas documentos(docs);
    while (documentos.next()) {
        const QSqlRecord& doc = documentos.atual();
        QSqlQuery& g = grupos.run({doc.value(QStringLiteral("NDOC")), doc.value(QStringLiteral("CNPJ_DESTIN")), periodo[0], periodo[1]});
        while (g.next()) {
            grupos.linha();
            ++linhas;
        }
    }
    Statement produto(db, QStringLiteral("Select codigo,codigobarra,descricao,ref,aliq,ipi,nbm,grupo,aliq_ecf from produto where codigo = ?"));
    Statement modelo(db, QStringLiteral("select serie,modelo from LancNF1 c WHERE c.ndoc = ? and c.CNPJ_DESTIN = ? and dataentrega = ?"));
    QSqlQuery itens = runQuery(db, QStringLiteral("select c.NDOC, c.CNPJ_DESTIN, c.DATAENTREGA, i.* from LancNF1 c, LancNF2 i "
                                                  "where C.NLanc = I.NLanc and DataEntrega >= ? and DataEntrega <= ? "
                                                  "order by c.NDoc, cnpj_destin, i.icms"), periodo);
    Linhas linhasItens(itens);
    while (linhasItens.next()) {
        const QSqlRecord& item = linhasItens.atual();
        if (produto.run({item.value(QStringLiteral("CODP"))}).next())
            produto.linha();
        modelo.run({item.value(0), item.value(1), item.value(2)}).next();
        ++linhas;
    }
    QSqlQuery inventario = runQuery(db, QStringLiteral("select distinct i.*, p.codigo, p.descricao from estoque_ini i "
                                                       "inner join produto p on p.codigo = i.codigo where DATA_INV = '2026-04-02' "
                                                       "order by p.descricao"));
    Linhas linhasInventario(inventario);
    while (linhasInventario.next()) {
        linhasInventario.atual();
        ++linhas;
    }
    inventario.finish();
    banco.commit();
    return linhas;
}

void mede(const QSqlDatabase& db, const Tamanho& t);

void constroiEMede(const QString& pasta, const Tamanho& t)
{
    const QString banco = pasta + QStringLiteral("/VEXA%1.FDB").arg(t.notas);
    const QString erro = firebird::buildDatabase(banco, QStringLiteral(VEXA_FIXTURES_DIR "/vexa"));
    if (!erro.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        std::exit(1);
    }
    const QString conexao = QStringLiteral("bench%1").arg(t.notas);
    firebird::open(conexao, banco);
    mede(QSqlDatabase::database(conexao), t);
    firebird::close(conexao);
}

void mede(const QSqlDatabase& db, const Tamanho& t)
{
    QElapsedTimer relogio;
    relogio.start();
    preenche(db, t);
    std::printf("month: %d invoices, %d items, %d products, %d inventory lines (filled in %.1f s)\n", t.notas,
                t.notas * t.itensPorNota, t.produtos, t.inventario, relogio.elapsed() / 1000.0);

    relogio.restart();
    const qint64 lidas = leitura(db);
    const double leituraS = relogio.elapsed() / 1000.0;

    PedidoSintegra pedido;
    pedido.dataInicial = QStringLiteral("01/04/2026");
    pedido.dataFinal = QStringLiteral("30/04/2026");
    pedido.dataInventario = QStringLiteral("31/03/2026");
    pedido.registro74 = true;
    CronometroSecoes progresso;
    ScriptedDialogs dialogos;
    const long antes = picoMemoriaKb();
    zeraPicoMemoria();
    const long inicio = picoMemoriaKb();
    relogio.restart();
    const ResultadoSintegra r = generateSintegra(pedido, ConexoesSintegra{db, QSqlDatabase()}, progresso, dialogos);
    const double geracaoS = relogio.elapsed() / 1000.0;
    progresso.fecha();
    if (r.estado != ResultadoSintegra::Estado::Concluido) {
        std::fprintf(stderr, "generation failed: %s %s\n", qPrintable(r.mensagem), qPrintable(dialogos.shown.join('|')));
        std::exit(1);
    }
    std::printf("  bare reading:  %8.2f s (%lld rows)\n", leituraS, lidas);
    std::printf("  generation:    %8.2f s (%d lines)\n", geracaoS, r.totais.total());
    std::printf("  ratio:         %8.2f\n", geracaoS / leituraS);
    std::printf("  per section:   %s\n", qPrintable(progresso.tempos()));
    std::printf("  memory:        %8ld KB at the start of the generation, %ld KB at its peak (%ld KB peak before)\n",
                inicio, picoMemoriaKb(), antes);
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

    const auto tamanho = [escala](double fracao) {
        const auto n = [&](int total) { return qMax(1, int(total * escala * fracao)); };
        return Tamanho{n(5000), 10, n(20000), n(20000)};
    };
    constroiEMede(pasta.path(), tamanho(0.25));
    constroiEMede(pasta.path(), tamanho(1.0));
    return 0;
}

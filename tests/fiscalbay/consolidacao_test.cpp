#include "ConsolidacaoPDV.h"
#include "TDM.h"
#include "fiscalbaytest.h"
#include "mesconsolidado.h"
#include "localtable.h"
#include "progress.h"
#include "terminaispdv.h"
#include "zerarimportacao.h"

#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

using namespace platform;
using namespace fiscalbay;

namespace {

const QDate kInicio(2026, 4, 1);
const QDate kFim(2026, 4, 30);

class Consolidacao : public MesConsolidado {
protected:
    // The rows of a query, one text per row ("|" between the columns).
    QStringList linhasDe(const QString& query)
    {
        QStringList r;
        try {
            firebird::Transaction t = dtm.start("TransAnalitico");
            firebird::Statement s = t.exec(query);
            while (s.next()) {
                QStringList colunas;
                for (int i = 0; i < s.row().count(); ++i) {
                    const QVariant v = s.value(i);
                    colunas << (v.isNull() ? QStringLiteral("-") : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 4) : s.row().text(s.row().name(i)));
                }
                r << colunas.join('|');
            }
            t.commit();
        } catch (const firebird::Error& e) {
            ADD_FAILURE() << e.what();
        }
        return r;
    }

    // Everything the consolidation writes for the month, in a fixed order.
    QStringList retrato()
    {
        return linhasDe("select * from CUPOM where data >= '2026-04-01' order by cod_terminal, registro")
            + linhasDe("select * from CUPOM2 order by cod_terminal, cupom, ordem, nitem")
            + linhasDe("select * from RESUMOD where data_mov >= '2026-04-01' order by cod_terminal, data_mov")
            + linhasDe("select * from ALIQ order by cod_terminal, sequencia, aliq")
            + linhasDe("select * from CONFIMP order by cod_terminal")
            + linhasDe("select cod_terminal, nome_terminal, end_terminal, nserieecf from TERMINALF order by cod_terminal");
    }

    // A month's SINTEGRA file with the terminals' records (60 with 60D and
    // 60I), checked against the layout; its bytes, and the run's messages in
    // `mensagens`.
    QByteArray geraMes(const QDate& inicio, QStringList* mensagens = nullptr)
    {
        NoProgress progress;
        PedidoSintegra p;
        p.dataInicial = inicio.toString("dd/MM/yyyy");
        p.dataFinal = inicio.addMonths(1).addDays(-1).toString("dd/MM/yyyy");
        p.dataInventario = inicio.addDays(-1).toString("dd/MM/yyyy");
        p.registro60 = p.registro60D = p.registro60I = p.registro61 = true;
        const ResultadoSintegra r = conferido(generateSintegra(p, dtm, progress, dialogs));
        EXPECT_EQ(r.estado, ResultadoSintegra::Estado::Concluido) << r.mensagem.toStdString();
        if (mensagens)
            *mensagens = r.mensagens;
        return r.estado == ResultadoSintegra::Estado::Concluido ? readFile(r.caminho) : QByteArray();
    }

    // Takes April out of the SINTEGRA database: the month's coupons, items,
    // reductions and the terminals' own rates.
    void apagaAbril()
    {
        const firebird::Params series{{"S1", terminaispdv::kSerie1}, {"S3", terminaispdv::kSerie3}};
        exec("Transaction", "delete from CUPOM2 where nserieecf in (:S1, :S3)", series);
        exec("Transaction", "delete from ALIQ where nserieecf in (:S1, :S3)", series);
        exec("Transaction", "delete from CUPOM where data >= '2026-04-01'");
        exec("Transaction", "delete from RESUMOD where data_mov >= '2026-04-01'");
    }

    QString resumo(int terminal, const char* data, const char* colunas)
    {
        return linhasDe(QStringLiteral("select %1 from RESUMOD where cod_terminal = %2 and data_mov = '%3'")
                            .arg(QLatin1String(colunas))
                            .arg(terminal)
                            .arg(QLatin1String(data)))
            .join(';');
    }
};

TEST_F(Consolidacao, CopiesTheMonthOfEachTerminalAndItsTotals)
{
    const QString fim = consolidacao.copia(kInicio, kFim);
    EXPECT_EQ(fim, "Concluído\rTerminais sem cupons no período: PDV 02");
    EXPECT_EQ(dialogs.shown, QStringList{"information: " + fim});

    // The registry: numbers (the idle terminal numbered after the first),
    // serials of both forms, trimmed folders.
    EXPECT_EQ(linhasDe("select cod_terminal, cod_empresa, nome_terminal, end_terminal, mecanico, nserieecf from TERMINALF order by 1"),
              (QStringList{QString("1|1|PDV 01|C:\\PDV1\\DADOS|1|") + terminaispdv::kSerie1,
                           QString("2|1|PDV 02|C:\\PDV2\\DADOS|1|") + terminaispdv::kSerie2,
                           QString("3|1|PDV 03|C:\\PDV3\\DADOS|1|") + terminaispdv::kSerie3}));
    LocalTable conf("C:\\PDV2\\DADOS", "ConfImp");
    ASSERT_TRUE(conf.open() && conf.first());
    EXPECT_EQ(conf.value("COD_TERMINAL").toInt(), 2);
    EXPECT_EQ(linhasDe("select cod_terminal, nserieecf, nseriemaq, registro, impressora, modelodocf from CONFIMP order by 1"),
              (QStringList{QString("1|%1|%1|1|BEMATECH MP4000|2D").arg(terminaispdv::kSerie1),
                           QString("2|%1|%1|1|BEMATECH MP4000|2D").arg(terminaispdv::kSerie2),
                           QString("3|%1|%1|1|BEMATECH MP4000|2D").arg(terminaispdv::kSerie3)}));

    // Coupons of April only, with the terminal's serial.
    EXPECT_EQ(linhasDe("select cod_terminal, registro, cupom, data, nserieecf, acres_desc, status_cp, horaabertura from CUPOM"
                       " where data >= '2026-04-01' order by 1, 2"),
              (QStringList{QString("1|1|101|2026-04-01|%1|D|-|09:15:00").arg(terminaispdv::kSerie1),
                           QString("1|2|102|2026-04-01|%1|-|CANCELADO|09:15:00").arg(terminaispdv::kSerie1),
                           QString("1|3|103|2026-04-02|%1|A|-|09:15:00").arg(terminaispdv::kSerie1),
                           QString("3|1|501|2026-04-01|%1|-|-|09:15:00").arg(terminaispdv::kSerie3)}));
    // Items: positions become the terminal's own rates; discount and
    // surcharge apportioned unrounded.
    EXPECT_EQ(linhasDe("select cod_terminal, cupom, nitem, aliquota_it, total, perc_desc, rat_dg, rat_acres from CUPOM2"
                       " where nserieecf in ('" + QString(terminaispdv::kSerie1) + "', '" + terminaispdv::kSerie3 + "') order by 1, 2, 3"),
              (QStringList{"1|101|1.0000|17|30.0000|0.0000|3.0000|0.0000", "1|101|2.0000|18|70.0000|0.0000|7.0000|0.0000",
                           "1|102|1.0000|17|20.0000|0.0000|0.0000|0.0000", "1|103|1.0000|FF|10.0000|0.0000|0.0000|1.0000",
                           "1|103|2.0000|7|40.0000|2.0000|0.0000|4.0000", "3|501|1.0000|12|10.0000|0.0000|0.0000|0.0000",
                           "3|501|2.0000|II|5.0000|0.0000|0.0000|0.0000"}));

    // Reductions: the terminal's own columns, then the totals of its coupons.
    struct Caso {
        int terminal;
        const char* data;
        const char* esperado;
    };
    const char* colunas = "seqini, nreducoes, t1, v1, t2, v2, t11, v11, t12, v12, t14, v14, t15, v15";
    const Caso casos[] = {
        // A cancelled coupon and a 10.00 discount: the cancelled sale only in CANC.
        {1, "2026-04-01", "101|31|17|27.0000|18|63.0000|-|-|-|-|CANC|20.0000|DESC|10.0000"},
        // A 5.00 surcharge and a 2.00 item discount.
        {1, "2026-04-02", "103|32|7|42.0000|-|-|F|11.0000|-|-|-|-|DESC|2.0000"},
        // The idle terminal: its reduction as the terminal has it.
        {2, "2026-04-01", "10|5|1700|0.0000|-|-|-|-|-|-|-|-|-|-"},
        {3, "2026-04-01", "501|9|12|10.0000|-|-|-|-|I|5.0000|-|-|DESC|0.0000"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(resumo(c.terminal, c.data, colunas), c.esperado) << c.terminal << " " << c.data;
}

TEST_F(Consolidacao, ARunStoppedAfterACouponAndRunAgainEqualsACleanRun)
{
    int cupons = 0;
    consolidacao.cancelar = [&] { return ++cupons == 1; };
    consolidacao.copia(kInicio, kFim);
    consolidacao.cancelar = nullptr;
    EXPECT_EQ(linhasDe("select count(*) from CUPOM where cod_terminal = 1 and data >= '2026-04-01'"), QStringList{"1"});
    consolidacao.copia(kInicio, kFim);
    const QStringList retomada = retrato();

    apagaAbril();
    consolidacao.copia(kInicio, kFim);
    consolidacao.copia(kInicio, kFim);
    EXPECT_EQ(retomada, retrato());
}

// A terminal table held by another program (the front end selling): a
// connection of its own on the table's file, in an exclusive transaction.
class TabelaSegura {
public:
    TabelaSegura(const QString& pasta, const QString& tabela)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", kConexao);
        db.setDatabaseName(LocalTable(pasta, tabela).filePath());
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec("BEGIN EXCLUSIVE")) << q.lastError().text().toStdString();
    }
    ~TabelaSegura()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(kConexao);
            QSqlQuery(db).exec("ROLLBACK");
            db.close();
        }
        QSqlDatabase::removeDatabase(kConexao);
    }

private:
    static constexpr const char* kConexao = "frente-de-caixa";
};

// A table of terminal 1 held from a step of the copy on: the step is undone
// and reported with the table, the run goes on, and the next run (the table
// free again) leaves what a clean run leaves.
TEST_F(Consolidacao, ATableHeldByTheFrontEndUndoesItsStepAndTheNextRunCopiesItWhole)
{
    consolidacao.copia(kInicio, kFim);
    const QStringList limpo = retrato();
    struct Caso {
        const char* tabela;
        const char* passo;  // the progress text at which it is taken
        int vez;            // the how-manieth time that text shows
        const char* rotulo;
        const char* consulta;  // what terminal 1 has after the run
        const char* esperado;
    } casos[] = {
        // After the first coupon: its items are read no further.
        {"cupom2", "Importando :CUPOM", 2, "CUPOM2",
         "select count(*) from CUPOM where cod_terminal = 1 and data >= '2026-04-01'", "1"},
        {"Aliq", "Importando :ALIQUOTA", 1, "ALIQ",
         "select (select count(*) from ALIQ where nserieecf = 'BE091010100011204455')"
         " + (select count(*) from CUPOM where cod_terminal = 1 and data >= '2026-04-01') from RDB$DATABASE", "0"},
        {"ResumoD", "Importando :RESUMO DIÁRIO", 1, "RESUMOD",
         "select count(*) from RESUMOD where cod_terminal = 1 and data_mov >= '2026-04-01' and seqini is not null", "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        apagaAbril();
        dialogs.shown.clear();
        std::optional<TabelaSegura> segura;
        int vezes = 0;
        consolidacao.progresso = [&](const QString& texto) {
            if (texto == QString::fromUtf8(c.passo) && ++vezes == c.vez)
                segura.emplace("C:\\PDV1\\DADOS", c.tabela);
        };
        consolidacao.copia(kInicio, kFim);
        consolidacao.progresso = nullptr;
        segura.reset();
        ASSERT_EQ(dialogs.shown.size(), 2) << dialogs.shown.join('\n').toStdString();
        EXPECT_TRUE(dialogs.shown[0].startsWith(
            QString("information: Foi corrigido uma inconsistencia nos dados, favor importar novamente!\rTerminal: 1 - %1: ").arg(c.rotulo)))
            << dialogs.shown[0].toStdString();
        EXPECT_TRUE(dialogs.shown[1].startsWith("information: Concluído"));
        EXPECT_EQ(linhasDe(c.consulta), QStringList{c.esperado});
        // Terminal 3 copied all the same.
        EXPECT_EQ(linhasDe("select count(*) from CUPOM2 where nserieecf = 'EP031000000000000777'"), QStringList{"2"});

        consolidacao.copia(kInicio, kFim);
        EXPECT_EQ(retrato(), limpo);
    }
}

// A coupon stored without some of its items (a run cut short by an earlier
// build) is completed; the items it has stay as they are.
TEST_F(Consolidacao, ACouponStoredWithoutSomeItemsIsCompleted)
{
    consolidacao.copia(kInicio, kFim);
    const QStringList limpo = retrato();
    exec("Transaction", "delete from CUPOM2 where cod_terminal = 1 and cupom = 101 and nitem = 2 and nserieecf = :S1", {{"S1", terminaispdv::kSerie1}});
    exec("Transaction", "update CUPOM2 set descr_it = 'GUARDADO' where cod_terminal = 1 and cupom = 103 and nitem = 1 and nserieecf = :S1",
         {{"S1", terminaispdv::kSerie1}});
    consolidacao.copia(kInicio, kFim);
    EXPECT_EQ(linhasDe("select descr_it from CUPOM2 where cod_terminal = 1 and cupom = 103 and nitem = 1 and nserieecf = '"
                       + QString(terminaispdv::kSerie1) + "'"),
              QStringList{"GUARDADO"});
    exec("Transaction", "delete from CUPOM2 where cod_terminal = 1 and cupom = 103 and nitem = 1 and nserieecf = :S1", {{"S1", terminaispdv::kSerie1}});
    consolidacao.copia(kInicio, kFim);
    EXPECT_EQ(retrato(), limpo);
}

TEST_F(Consolidacao, ACancellationCopiedOnALaterRunReachesItsItemsAndTheTotals)
{
    consolidacao.copia(kInicio, kFim);
    LocalTable cupom("C:\\PDV1\\DADOS", "cupom");
    ASSERT_TRUE(cupom.open() && cupom.findKey({1}));
    ASSERT_TRUE(cupom.edit() && cupom.setValue("status_cp", "CANCELADO") && cupom.post());
    cupom.close();

    consolidacao.copia(kInicio, kFim);
    EXPECT_EQ(linhasDe("select status_cp from CUPOM where cod_terminal = 1 and cupom = 101 and data >= '2026-04-01'"), QStringList{"CANCELADO"});
    EXPECT_EQ(linhasDe("select nitem, status_it, aliquota_it from CUPOM2 where cod_terminal = 1 and cupom = 101 and nserieecf = '" + QString(terminaispdv::kSerie1) + "' order by nitem"),
              (QStringList{"1.0000|CANCELADO|CANC", "2.0000|CANCELADO|CANC"}));
    // The whole day is cancelled: no sales slot, no discount.
    EXPECT_EQ(resumo(1, "2026-04-01", "t1, v1, t2, v2, t14, v14, t15, v15"), "-|-|-|-|CANC|110.0000|DESC|0.0000");
}

TEST_F(Consolidacao, ATerminalWithoutAReadableSerialIsSkipped)
{
    // Without the substitution tables only the serial kept in CaminhoMapear is readable.
    inst.setSetting("Desembaralha", "Origem", "");
    const QString fim = consolidacao.copia(kInicio, kFim);
    EXPECT_TRUE(dialogs.shown.contains("information: Terminal: 1 não foi possível abrir  CONFIMP, verifique!"));
    EXPECT_TRUE(dialogs.shown.contains("information: Terminal: 2 não foi possível abrir  CONFIMP, verifique!"));
    EXPECT_EQ(linhasDe("select distinct cod_terminal, nserieecf from CUPOM where data >= '2026-04-01'"),
              QStringList{QString("3|") + terminaispdv::kSerie3});
    EXPECT_EQ(linhasDe("select cod_terminal, nserieecf from TERMINALF where cod_terminal in (1, 2) order by 1"),
              (QStringList{"1|-", "2|-"}));
    EXPECT_EQ(linhasDe("select count(*) from CONFIMP where cod_terminal in (1, 2)"), QStringList{"0"});
}

TEST_F(Consolidacao, AFolderThatDoesNotOpenLeavesItsRowsAndIsReported)
{
    consolidacao.copia(kInicio, kFim);
    const QStringList antes = linhasDe("select * from CONFIMP where cod_terminal = 1");
    exec("TransUPDATE", "update TERMINAL set ENDERECO = 'C:\\PDV9\\DADOS' where NREG = 1");
    dialogs.shown.clear();
    consolidacao.AtTerminal();
    EXPECT_EQ(dialogs.shown, QStringList{"message: Não é possível completar a operação verifique se o PDV(s) esta na rede\rC:\\PDV9\\DADOS"});
    EXPECT_EQ(linhasDe("select * from CONFIMP where cod_terminal = 1"), antes);
}

// VEXA's TERMINAL made of one terminal folder per number (null: none yet),
// named T1, T2, ... in that order.
class Numeracao : public Consolidacao {
protected:
    void terminais(const QVariantList& numeros)
    {
        exec("TransUPDATE", "delete from TERMINAL");
        int n = 0;
        for (const QVariant& numero : numeros) {
            ++n;
            const QString pasta = QString("C:\\NUM%1").arg(n);
            terminaispdv::Tabelas t;
            const bool texto = numero.typeId() == QMetaType::QString;
            t.emplace("ConfImp", std::vector<terminaispdv::Linha>{
                                     {{"COD_TERMINAL", texto ? QVariant() : numero}, {"REGISTRO", 1}, {"CaminhoMapear", QString("SERIE%1").arg(n)}}});
            ASSERT_EQ(terminaispdv::monta(pasta, t), "");
            if (texto)
                comNumeroEmTexto(pasta, numero.toString());
            exec("TransUPDATE", "insert into TERMINAL (NREG, TERMINAL, ENDERECO) values (:NREG, :NOME, :ENDERECO)",
                 {{"NREG", n}, {"NOME", QString("T%1").arg(n)}, {"ENDERECO", pasta}});
        }
    }
    // A front end that keeps its number as text.
    static void comNumeroEmTexto(const QString& pasta, const QString& numero)
    {
        LocalTable conf(pasta, "ConfImp");
        localtable::Layout layout = [&] {
            EXPECT_TRUE(conf.open());
            localtable::Layout l = conf.layout();
            conf.close();
            return l;
        }();
        for (localtable::Field& f : layout.fields)
            if (f.name == "COD_TERMINAL")
                f = {f.name, localtable::FieldType::String, 10};
        ASSERT_TRUE(conf.restructure(layout)) << conf.error().toStdString();
        ASSERT_TRUE(conf.open() && conf.first() && conf.edit() && conf.setValue("COD_TERMINAL", numero) && conf.post()) << conf.error().toStdString();
    }
    QStringList numerados()
    {
        return linhasDe("select nome_terminal, cod_terminal from TERMINALF where nome_terminal starting with 'T' order by nome_terminal");
    }
};

TEST_F(Numeracao, TerminalNumbering)
{
    // 5, -, -, 2, - gives 5, 6, 7, 2, 3; a later terminal given a number
    // already taken is reported and left out.
    terminais({5, QVariant(), QVariant(), 2, QVariant(), 7});
    consolidacao.AtTerminal();
    EXPECT_EQ(numerados(), (QStringList{"T1|5", "T2|6", "T3|7", "T4|2", "T5|3"}));
    EXPECT_EQ(dialogs.shown, QStringList{"message: Os terminais T3 e T6 têm o mesmo número 7: o terminal T6 não foi atualizado, verifique!"});
}

TEST_F(Numeracao, ANumberThatIsNoNumberIsSkippedAndTheCountGoesOn)
{
    terminais({5, "X", QVariant()});
    consolidacao.AtTerminal();
    EXPECT_EQ(numerados(), (QStringList{"T1|5", "T3|6"}));
    EXPECT_EQ(dialogs.shown, QStringList{"message: Terminal T2: número de terminal inválido \"X\" no PDV C:\\NUM2, verifique!"});
    // The number reaches the terminal's own table; the skipped one keeps its text.
    LocalTable terceiro("C:\\NUM3", "ConfImp");
    ASSERT_TRUE(terceiro.open() && terceiro.first());
    EXPECT_EQ(terceiro.text("COD_TERMINAL"), "6");
    LocalTable segundo("C:\\NUM2", "ConfImp");
    ASSERT_TRUE(segundo.open() && segundo.first());
    EXPECT_EQ(segundo.text("COD_TERMINAL"), "X");
}

// March (the base's two printers of terminal 1) and April (its printer of
// April, consolidated after March was generated): each month regenerates the
// same checked file whatever was run in between.
TEST_F(Consolidacao, EachMonthRegeneratesTheSameFileInAnyOrder)
{
    const QDate marco(2026, 3, 1);
    const QByteArray marcoAntes = geraMes(marco);
    ASSERT_FALSE(marcoAntes.isEmpty());
    consolidacao.copia(kInicio, kFim);
    const QByteArray abril = geraMes(kInicio);
    ASSERT_FALSE(abril.isEmpty());
    EXPECT_TRUE(geraMes(marco) == marcoAntes) << "March changed after April's consolidation";
    EXPECT_TRUE(geraMes(kInicio) == abril) << "April changed after March was regenerated";

    // April's items under April's printer only: the base's January coupons
    // 101 and 102 of terminal 1 share their numbers and records.
    QStringList itens;
    for (const QString& l : QString::fromLatin1(abril).split("\r\n"))
        if (l.startsWith("60I20260401"))
            itens << l.mid(11, 20) + " " + l.mid(33, 9);
    EXPECT_EQ(itens, (QStringList{QString(terminaispdv::kSerie1) + " 000101001", QString(terminaispdv::kSerie1) + " 000101002",
                                  QString(terminaispdv::kSerie1) + " 000102001", QString(terminaispdv::kSerie3) + " 000501001",
                                  QString(terminaispdv::kSerie3) + " 000501002"}));
}

// A printer changed after a month was generated: the next month's
// consolidation keeps only the new printer's configuration, and the month
// before still regenerates byte for byte, its records under their 60M's serial.
TEST_F(Consolidacao, AMonthRegeneratesTheSameAfterTheNextIsConsolidatedWithAnotherPrinter)
{
    consolidacao.copia(kInicio, kFim);
    const QByteArray abril = geraMes(kInicio);
    ASSERT_FALSE(abril.isEmpty());

    const QString nova = "BE091010100011205555";
    LocalTable conf("C:\\PDV1\\DADOS", "ConfImp");
    ASSERT_TRUE(conf.open() && conf.first() && conf.edit() && conf.setValue("NSerieMaq", terminaispdv::embaralha(nova)) && conf.post());
    conf.close();
    consolidacao.copia(QDate(2026, 5, 1), QDate(2026, 5, 31));
    ASSERT_EQ(linhasDe("select nserieecf from CONFIMP where cod_terminal = 1"), QStringList{nova});

    QStringList mensagens;
    EXPECT_TRUE(geraMes(kInicio, &mensagens) == abril) << "April changed after May's consolidation";
    EXPECT_TRUE(mensagens.contains(QString("60I - terminal 1 sem configuração da impressora ECF %1 (CONFIMP): gravado o número de série da redução")
                                       .arg(terminaispdv::kSerie1)))
        << mensagens.join('\n').toStdString();
    // May: the new printer's coupon under its own serial.
    EXPECT_EQ(linhasDe("select nserieecf from CUPOM where cod_terminal = 1 and data = '2026-05-01'"), QStringList{nova});
}

// The base's January coupons 101 to 103 of terminal 1 (printer ...1234) share
// their numbers and records with April's (printer ...4455).
TEST_F(Consolidacao, DeletingAMonthKeepsTheItemsOfAnotherPrintersCouponsOfTheSameNumbers)
{
    const QString janeiro = "select cupom, ordem, nitem, total from CUPOM2 where cod_terminal = 1 and nserieecf = 'BE091010100011201234'"
                            " and cupom in (101, 102, 103) order by 1, 2, 3";
    const QStringList itensDeJaneiro = linhasDe(janeiro);
    ASSERT_EQ(itensDeJaneiro.size(), 5);
    consolidacao.copia(kInicio, kFim);
    const QStringList copiado = retrato();

    const ApagadosPeriodo a = apagaPeriodo(dtm, kInicio, kFim);
    EXPECT_EQ(a.cupons, 4);
    EXPECT_EQ(a.itens, 7);
    EXPECT_EQ(linhasDe(janeiro), itensDeJaneiro);
    EXPECT_EQ(linhasDe("select count(*) from CUPOM2 where nserieecf in ('" + QString(terminaispdv::kSerie1) + "', '" + terminaispdv::kSerie3 + "')"),
              QStringList{"0"});

    consolidacao.copia(kInicio, kFim);
    EXPECT_EQ(retrato(), copiado);
}

TEST_F(Consolidacao, TheMonthsFileCarriesTheTerminalsRecords60)
{
    consolidacao.copia(kInicio, kFim);
    NoProgress progress;
    PedidoSintegra p;
    p.dataInicial = "01/04/2026";
    p.dataFinal = "30/04/2026";
    p.dataInventario = "31/03/2026";
    p.registro60 = true;
    p.registro61 = true;  // ticked in the dialog as it opens
    const ResultadoSintegra r = conferido(generateSintegra(p, dtm, progress, dialogs));
    ASSERT_EQ(r.estado, ResultadoSintegra::Estado::Concluido);
    const QStringList todas = linhas(r.caminho);
    // Terminals 1 and 3 are active in the module's TERMINAL; 2 is switched off.
    EXPECT_EQ(doTipo(todas, "60M").size(), 3);
    const QStringList analiticos = doTipo(todas, "60A");
    EXPECT_FALSE(analiticos.filter(terminaispdv::kSerie1).isEmpty());
    EXPECT_FALSE(analiticos.filter(terminaispdv::kSerie3).isEmpty());
}

}  // namespace

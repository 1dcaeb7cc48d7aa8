#include "vexabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <future>
#include <iterator>
#include <numeric>
#include <thread>
#include <tuple>

using namespace platform;
using namespace storelink;

namespace {

using Contadores = VexaBase;
using NumerosDAV = VexaBase;

TEST_F(Contadores, GERAR_SEQUENCIA_CommitsTheNextValueAtOnce)
{
    TDMLocal dm;
    dm.conecta(banco);
    EXPECT_EQ(dm.GERAR_SEQUENCIA(QStringLiteral("NUM_DAV")), 1003);
    // seen at once by another connection: nothing is left locked or pending
    EXPECT_EQ(valor(QStringLiteral("select SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_DAV'")).toInt(), 1003);
    sql(QStringLiteral("update TAB_AUXILIAR set SEQUENCIA = 2000 where TITULO = 'NUM_DAV'"));
    EXPECT_EQ(dm.GERAR_SEQUENCIA(QStringLiteral("NUM_DAV")), 2001);
}

TEST_F(Contadores, GERAR_SEQUENCIA_CreatesAMissingRowAt1)
{
    TDMLocal dm;
    dm.conecta(banco);
    const int proximo = int(valor(QStringLiteral("select max(NREG) from TAB_AUXILIAR")).toInt()) + 1;
    EXPECT_EQ(dm.GERAR_SEQUENCIA(QStringLiteral("NUM_TESTE")), 1);
    const Resultado r = olho.executa(QStringLiteral("select NREG, DESCRICAO, VAL_RETORNO, STATUS, SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_TESTE'"));
    ASSERT_EQ(r.linhas.size(), 1u);
    const firebird::Row& q = r.primeira();
    EXPECT_EQ(q.value(0).toInt(), proximo);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("NUMERO DA TAB. NUM_TESTE"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("1"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("ADICIONAR"));
    EXPECT_EQ(q.value(4).toInt(), 1);
    EXPECT_EQ(dm.GERAR_SEQUENCIA(QStringLiteral("NUM_TESTE")), 2);
}

TEST_F(Contadores, AnEmptyTableGetsItsFirstRowNumbered1)
{
    sql(QStringLiteral("delete from TAB_AUXILIAR"));
    TDMLocal dm;
    dm.conecta(banco);
    EXPECT_EQ(dm.Verificar_Reg(QStringLiteral("NREG"), QStringLiteral("TAB_AUXILIAR")), 1);
    EXPECT_EQ(dm.GERAR_SEQUENCIA(QStringLiteral("NUM_DAV")), 1);
    EXPECT_EQ(valor(QStringLiteral("select NREG from TAB_AUXILIAR where TITULO = 'NUM_DAV'")).toInt(), 1);
}

TEST_F(Contadores, AFailureGives0AndChangesNothing)
{
    sql(QStringLiteral("alter table TAB_AUXILIAR add constraint CK_TESTE check (SEQUENCIA < 1003)"));
    TDMLocal dm;
    dm.conecta(banco);
    EXPECT_EQ(dm.GERAR_SEQUENCIA(QStringLiteral("NUM_DAV")), 0);
    EXPECT_FALSE(dm.ultimoErro().isEmpty());
    EXPECT_EQ(valor(QStringLiteral("select SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_DAV'")).toInt(), 1002);
}

TEST_F(Contadores, Verificar_RegTakesOnlyPlainNames)
{
    TDMLocal dm;
    dm.conecta(banco);
    EXPECT_EQ(dm.Verificar_Reg(QStringLiteral("NUMERO"), QStringLiteral("MOV")), 1003);
    EXPECT_THROW(dm.Verificar_Reg(QStringLiteral("NUMERO"), QStringLiteral("MOV; delete from MOV")), std::runtime_error);
}

TEST_F(Contadores, ATUALIZAR_SEQUENCIAStoresTheValueTwice)
{
    TDMLocal dm;
    dm.conecta(banco);
    EXPECT_TRUE(dm.ATUALIZAR_SEQUENCIA(QStringLiteral("NUM_MOVPROD"), QStringLiteral("77")));
    EXPECT_EQ(valor(QStringLiteral("select SEQUENCIA || '/' || VAL_RETORNO from TAB_AUXILIAR where TITULO = 'NUM_MOVPROD'")).toString(),
              QStringLiteral("77/77"));
}

// One DAV number per case: the counter NUM_DAV, the guard NUM_VERIF (missing
// when negative) and MOV's highest number before, then what comes out.
struct CasoDAV {
    const char* nome;
    int numDav;
    int numVerif;
    bool movVazio;  // else MOV's highest NUMERO is 1002
    int numero;
    int numDavDepois;
    int numVerifDepois;
};

void PrintTo(const CasoDAV& c, std::ostream* os) { *os << c.nome; }

class AlocacaoDAV : public VexaBase, public ::testing::WithParamInterface<CasoDAV> {};

TEST_P(AlocacaoDAV, NeverDrawsANumberMovHolds)
{
    const CasoDAV& c = GetParam();
    sql(QStringLiteral("update TAB_AUXILIAR set SEQUENCIA = :S where TITULO = 'NUM_DAV'"), {{QStringLiteral("S"), c.numDav}});
    if (c.numVerif < 0)
        sql(QStringLiteral("delete from TAB_AUXILIAR where TITULO = 'NUM_VERIF'"));
    else
        sql(QStringLiteral("update TAB_AUXILIAR set SEQUENCIA = :S where TITULO = 'NUM_VERIF'"), {{QStringLiteral("S"), c.numVerif}});
    if (c.movVazio) {
        sql(QStringLiteral("delete from MOVPROD"));
        sql(QStringLiteral("delete from PARCELAS"));
        sql(QStringLiteral("delete from MOV"));
    }
    TDMLocal dm;
    dm.conecta(banco);
    const NumeroDAV dav = dm.alocaNumeroDAV();
    EXPECT_EQ(dav.erro, QString());
    EXPECT_EQ(dav.numero, c.numero);
    EXPECT_EQ(valor(QStringLiteral("select SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_DAV'")).toInt(), c.numDavDepois);
    EXPECT_EQ(valor(QStringLiteral("select SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_VERIF'")).toInt(), c.numVerifDepois);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AlocacaoDAV,
    ::testing::Values(
        CasoDAV{"BelowTheGuardTakesMovsNext", 41, 50, false, 1003, 1003, 50},
        CasoDAV{"AtTheGuardTakesMovsNext", 41, 42, false, 1003, 1003, 42},
        CasoDAV{"MissingGuardIsCreatedAt1AndMovsNextTaken", 41, -1, false, 1003, 1003, 1},
        CasoDAV{"ZeroGuardIsRaisedTo1AndMovsNextTaken", 41, 0, false, 1003, 1003, 1},
        CasoDAV{"CounterAtMovsHighestLessOneWithAGuardAtIt", 1000, 1000, false, 1003, 1003, 1000},
        CasoDAV{"CounterAtMovsHighestWithoutAGuard", 1002, -1, false, 1003, 1003, 1},
        CasoDAV{"AboveMovTheDrawnNumberStays", 1499, 2000, false, 1500, 1500, 2000},
        CasoDAV{"AboveMovWithoutAGuardTheDrawnNumberStays", 1499, -1, false, 1500, 1500, 1},
        CasoDAV{"AnEmptyMovTakesTheDrawnNumber", 41, 50, true, 42, 42, 50}),
    [](const ::testing::TestParamInfo<CasoDAV>& info) { return std::string(info.param.nome); });

// A draw above MOV's highest does not read MOV through: whether MOV holds
// the drawn number is asked through its key, and MOV's highest (a read of
// every row, its key being ascending) only when it does.
TEST_F(NumerosDAV, ADrawAboveMovDoesNotReadTheWholeOfMov)
{
    sql(QStringLiteral("insert into MOV (NUMERO, TIPO, STATUS, CODC, NOMECLI, DATAMOV, VALORVENDA) "
                       "select 10000 + a.N * 400 + b.N * 20 + c.N, 'DAV', 'FECHADO', 1, 'ANA', current_date, 10 from "
                       "(with recursive r(N) as (select 0 from RDB$DATABASE union all select N + 1 from r where N < 19) select N from r) a, "
                       "(with recursive r(N) as (select 0 from RDB$DATABASE union all select N + 1 from r where N < 19) select N from r) b, "
                       "(with recursive r(N) as (select 0 from RDB$DATABASE union all select N + 1 from r where N < 19) select N from r) c"));
    ASSERT_EQ(valor(QStringLiteral("select max(NUMERO) from MOV")).toInt(), 17999);
    TDMLocal dm;
    dm.conecta(banco);
    // the rows this attachment has read one after another so far
    const auto lidas = [&] {
        return dm.executa(QStringLiteral("select r.MON$RECORD_SEQ_READS from MON$ATTACHMENTS a "
                                         "join MON$RECORD_STATS r on r.MON$STAT_ID = a.MON$STAT_ID "
                                         "where a.MON$ATTACHMENT_ID = current_connection"))
            .primeira()
            .value(0)
            .toLongLong();
    };
    for (const auto& [numDav, esperado, leTudo] : {std::tuple{20000, 20001, false}, std::tuple{17000, 18000, true}}) {
        sql(QStringLiteral("update TAB_AUXILIAR set SEQUENCIA = :S where TITULO = 'NUM_DAV'"), {{QStringLiteral("S"), numDav}});
        const qint64 antes = lidas();
        EXPECT_EQ(dm.alocaNumeroDAV().numero, esperado);
        EXPECT_EQ(lidas() - antes >= 8000, leTudo) << numDav << ": " << lidas() - antes;
    }
}

TEST_F(NumerosDAV, TwoAllocationsInARowGiveTwoNumbers)
{
    for (const int guarda : {0, 1000, 5000}) {
        sql(QStringLiteral("update TAB_AUXILIAR set SEQUENCIA = 5 where TITULO = 'NUM_DAV'"));
        sql(QStringLiteral("update TAB_AUXILIAR set SEQUENCIA = :S where TITULO = 'NUM_VERIF'"), {{QStringLiteral("S"), guarda}});
        TDMLocal dm;
        dm.conecta(banco);
        const NumeroDAV primeiro = dm.alocaNumeroDAV();
        const NumeroDAV segundo = dm.alocaNumeroDAV();
        EXPECT_GT(primeiro.numero, 0) << guarda;
        EXPECT_GT(segundo.numero, primeiro.numero) << guarda;
    }
}

TEST_F(NumerosDAV, ACounterThatCannotBeDrawnGivesNoDAVNumberEvenWithAGuardOf0)
{
    sql(QStringLiteral("update TAB_AUXILIAR set SEQUENCIA = 0 where TITULO = 'NUM_VERIF'"));
    sql(QStringLiteral("alter table TAB_AUXILIAR add constraint CK_TESTE check (SEQUENCIA < 1003)"));
    TDMLocal dm;
    dm.conecta(banco);
    const NumeroDAV dav = dm.alocaNumeroDAV();
    EXPECT_EQ(dav.numero, 0);
    EXPECT_TRUE(dav.erro.startsWith(QStringLiteral("Não foi possível gerar o número do DAV"))) << dav.erro.toStdString();
}

TEST_F(NumerosDAV, BuscaUltima_DAVVEXAIsTheNextNumberAfterMov)
{
    TDMLocal dm;
    dm.conecta(banco);
    EXPECT_EQ(dm.BuscaUltima_DAVVEXA(), 1003);
    sql(QStringLiteral("delete from MOVPROD"));
    sql(QStringLiteral("delete from PARCELAS"));
    sql(QStringLiteral("delete from MOV"));
    EXPECT_EQ(dm.BuscaUltima_DAVVEXA(), 1);
}

}  // namespace

namespace {

// What one attachment drew: its numbers and the errors it reported.
struct Sorteio {
    std::vector<int> numeros;
    QStringList erros;
};

Sorteio sorteia(const QString& nomeBanco, int quantos)
{
    Sorteio s;
    TDMLocal dm;
    dm.conecta(nomeBanco);
    for (int i = 0; i < quantos; ++i) {
        const NumeroDAV dav = dm.alocaNumeroDAV();
        if (dav.erro.isEmpty())
            s.numeros.push_back(dav.numero);
        else
            s.erros << dav.erro;
    }
    return s;
}

// The numbers drawn more than once and those never drawn, for the message of
// a failed comparison (both lists sorted).
QString diferencas(const std::vector<int>& sorteados, const std::vector<int>& esperados)
{
    std::vector<int> repetidos;
    for (size_t i = 1; i < sorteados.size(); ++i) {
        if (sorteados[i] == sorteados[i - 1])
            repetidos.push_back(sorteados[i]);
    }
    std::vector<int> faltando;
    std::set_difference(esperados.begin(), esperados.end(), sorteados.begin(), sorteados.end(), std::back_inserter(faltando));
    const auto lista = [](const std::vector<int>& v) {
        QStringList l;
        for (int n : v)
            l << QString::number(n);
        return l.join(QLatin1Char(' '));
    };
    return QStringLiteral("repetidos: %1; faltando: %2").arg(lista(repetidos), lista(faltando));
}

// Programs drawing DAV numbers at the same time, each on its own attachment:
// threads of this process, or storelink processes of their own. The counter
// starts far below MOV's highest number and the guard above it, so the first
// draws are realigned to MOV; or the counter row is missing, and the first
// draws of every program create it at once.
class DAVsAoMesmoTempo : public VexaBase {
protected:
    enum class Contador { Atrasado, Ausente };

    // Each drawer's work, drawn at once by `sorteador` (one drawer's database
    // name and count in, its draws out).
    template <class Sorteador>
    void sorteiaAoMesmoTempo(const QString& nomeBanco, int lados, int porLado, Contador contador, Sorteador sorteador)
    {
        if (contador == Contador::Ausente)
            sql(QStringLiteral("delete from TAB_AUXILIAR where TITULO = 'NUM_DAV'"));
        else
            sql(QStringLiteral("update TAB_AUXILIAR set SEQUENCIA = 10 where TITULO = 'NUM_DAV'"));
        const int maiorMov = valor(QStringLiteral("select max(NUMERO) from MOV")).toInt();
        sql(QStringLiteral("update TAB_AUXILIAR set SEQUENCIA = :S where TITULO = 'NUM_VERIF'"), {{QStringLiteral("S"), maiorMov + 200}});

        std::vector<std::future<Sorteio>> emCurso;
        for (int i = 0; i < lados; ++i)
            emCurso.push_back(std::async(std::launch::async, sorteador, nomeBanco, porLado));
        std::vector<int> todos;
        for (auto& lado : emCurso) {
            const Sorteio s = lado.get();
            EXPECT_TRUE(s.erros.isEmpty()) << s.erros.size() << " erros: " << s.erros.value(0).toStdString();
            todos.insert(todos.end(), s.numeros.begin(), s.numeros.end());
        }
        std::sort(todos.begin(), todos.end());
        // every number once, none lost: the run after MOV's highest
        std::vector<int> esperados(static_cast<size_t>(lados * porLado));
        std::iota(esperados.begin(), esperados.end(), maiorMov + 1);
        EXPECT_EQ(todos, esperados) << diferencas(todos, esperados).toStdString();
        EXPECT_EQ(valor(QStringLiteral("select count(*) from TAB_AUXILIAR where TITULO = 'NUM_DAV'")).toInt(), 1);
        EXPECT_EQ(valor(QStringLiteral("select SEQUENCIA from TAB_AUXILIAR where TITULO = 'NUM_DAV'")).toInt(), maiorMov + lados * porLado);
    }

};

// One storelink process drawing `quantos` numbers.
Sorteio sorteiaEmOutroPrograma(const QString& nomeBanco, int quantos)
{
    QProcess programa;
    programa.start(QStringLiteral(DAV_SORTEADOR), {nomeBanco, QString::number(quantos)});
    Sorteio s;
    if (!programa.waitForStarted() || !programa.waitForFinished(-1)) {
        s.erros << QStringLiteral("o sorteador não rodou: ") + programa.errorString();
        return s;
    }
    for (const QByteArray& linha : programa.readAllStandardOutput().split('\n')) {
        bool numero = false;
        const int n = linha.toInt(&numero);
        if (numero)
            s.numeros.push_back(n);
        else if (!linha.isEmpty())
            s.erros << QString::fromUtf8(linha);
    }
    if (programa.exitCode() != 0)
        s.erros << QStringLiteral("saída %1: ").arg(programa.exitCode()) + QString::fromUtf8(programa.readAllStandardError());
    return s;
}

TEST_F(DAVsAoMesmoTempo, EmbeddedInOneProcess)
{
    sorteiaAoMesmoTempo(banco, 2, 400, Contador::Atrasado, sorteia);
}

TEST_F(DAVsAoMesmoTempo, ThroughTheServer)
{
    const QString nome = bancoPeloServidor();
    if (nome.isEmpty())
        GTEST_SKIP() << "VEXA_TEST_FB_SERVER not set: the test command starts the server";
    sorteiaAoMesmoTempo(nome, 2, 400, Contador::Atrasado, sorteia);
}

TEST_F(DAVsAoMesmoTempo, FourProgramsThroughTheServer)
{
    const QString nome = bancoPeloServidor();
    if (nome.isEmpty())
        GTEST_SKIP() << "VEXA_TEST_FB_SERVER not set: the test command starts the server";
    sorteiaAoMesmoTempo(nome, 4, 500, Contador::Atrasado, sorteiaEmOutroPrograma);
}

TEST_F(DAVsAoMesmoTempo, FourProgramsCreateTheMissingCounterRow)
{
    const QString nome = bancoPeloServidor();
    if (nome.isEmpty())
        GTEST_SKIP() << "VEXA_TEST_FB_SERVER not set: the test command starts the server";
    sorteiaAoMesmoTempo(nome, 4, 50, Contador::Ausente, sorteiaEmOutroPrograma);
}

}  // namespace

namespace {

// Another program (VEXA drawing a number) holding the NUM_DAV row in a
// transaction of its own.
class LinhaDoContadorPresa : public VexaBase {
protected:
    void SetUp() override
    {
        VexaBase::SetUp();
        outro.conecta(banco);
        dm.conecta(banco);
    }
    // The other program draws 1003 and keeps the row until `segura` ends.
    static void prende(firebird::Transaction& segura)
    {
        segura.exec(QStringLiteral("update TAB_AUXILIAR set SEQUENCIA = SEQUENCIA + 1 where TITULO = 'NUM_DAV'"));
    }

    TDMLocal outro;
    TDMLocal dm;
};

TEST_F(LinhaDoContadorPresa, HeldThroughTheWaitGivesNoNumberAndNamesTheTable)
{
    firebird::Transaction segura = outro.transacao();
    prende(segura);
    const NumeroDAV presa = dm.alocaNumeroDAV();
    EXPECT_EQ(presa.numero, 0);
    EXPECT_TRUE(presa.erro.startsWith(QStringLiteral("Não foi possível gerar o número do DAV"))) << presa.erro.toStdString();
    EXPECT_TRUE(presa.erro.contains(QStringLiteral("TAB_AUXILIAR"))) << presa.erro.toStdString();

    segura.commit();
    const NumeroDAV livre = dm.alocaNumeroDAV();
    EXPECT_EQ(livre.erro, QString());
    EXPECT_EQ(livre.numero, 1004);  // after the holder's 1003
}

TEST_F(LinhaDoContadorPresa, LetGoDuringTheWaitIsDrawnAfterTheHoldersNumber)
{
    firebird::Transaction segura = outro.transacao();
    prende(segura);
    auto solta = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        segura.commit();
    });
    const NumeroDAV dav = dm.alocaNumeroDAV();
    solta.get();
    EXPECT_EQ(dav.erro, QString());
    EXPECT_EQ(dav.numero, 1004);
    EXPECT_EQ(dm.GERAR_SEQUENCIA(QStringLiteral("NUM_DAV")), 1005);
}

}  // namespace

#include "TDM.h"

#include "inifile.h"
#include "tabauxiliar.h"
#include "winpath.h"

#include <cmath>

namespace catalogfix {

using namespace platform;
using namespace shared;

namespace {

using firebird::Params;
using firebird::Transaction;

// The named transactions on VEXA's database and their parameters (every one
// read committed with record versions).
struct NamedTransaction {
    TDM::Trans name;
    firebird::TransactionOptions options;
};
const NamedTransaction kTransactions[] = {
    // The repair actions write product and barcode rows that VEXA's own
    // screens write too: a short write, waiting a few seconds for a row
    // another program holds instead of failing at once.
    {TDM::Trans::IBTransVEXA, firebird::kShortWrite},
    // The searches only read, and read all their rows at once: read-only.
    {TDM::Trans::Busca, firebird::kReadOnly},
    // A counter draw: one short write committed at once, so the counter row
    // is held only while the number is drawn.
    {TDM::Trans::Contador, firebird::kShortWrite},
};
// Tries of a whole draw (or another short write) that met a conflict before
// it is reported.
constexpr int kTentativasContador = 5;

const firebird::TransactionOptions& optionsOf(TDM::Trans name)
{
    for (const NamedTransaction& t : kTransactions)
        if (t.name == name)
            return t.options;
    return firebird::kReadOnly;
}

const QString NUM_CONTREC = QStringLiteral("NUM_CONTREC");
const QString NUM_NOTAS_PG = QStringLiteral("NUM_NOTAS_PG");

// SEQUENCIA and VAL_RETORNO of the title, both from the value's text.
void gravaSequencia(Transaction& t, const QString& titulo, const QString& valor)
{
    t.exec(QStringLiteral("update TAB_AUXILIAR set SEQUENCIA=:SEQUENCIA,VAL_RETORNO=:VAL_RETORNO WHERE TITULO = :TITULO"),
           {{QStringLiteral("SEQUENCIA"), valor}, {QStringLiteral("VAL_RETORNO"), valor}, {QStringLiteral("TITULO"), titulo}});
}

// Sets CONTREC's generator to n. The value is bound: GEN_ID moves the
// generator by the difference to its current value. Generators stand outside
// transactions, so the value holds whatever becomes of the draw. A generator
// that cannot be set raises firebird::Error: VEXA draws its receivables' keys
// from it, and a key it draws below the highest would collide.
int setaGenerator(Transaction& t, const QString& tabela, const QString& incrementa)
{
    if (tabela.compare(QLatin1String("CONTREC"), Qt::CaseInsensitive) != 0)
        return 0;
    const int n = maximo(t, QStringLiteral("CONTLANC"), QStringLiteral("CONTREC"))
                  + (incrementa.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0 ? 1 : 0);
    primeiroValor(t, QStringLiteral("SELECT GEN_ID(CONTREC_CONTLANC_GEN, CAST(:N AS BIGINT) - GEN_ID(CONTREC_CONTLANC_GEN, 0)) FROM RDB$DATABASE"),
                  {{QStringLiteral("N"), n}});
    return n;
}

// Keeps the counter of a title above the highest key of its table.
void mantemAcima(Transaction& t, const QString& titulo, const QString& tabela)
{
    const int v = maximo(t, QStringLiteral("CONTLANC"), tabela) + 1;
    if (sequencia(t, titulo) < v)
        t.exec(QStringLiteral("update TAB_AUXILIAR set SEQUENCIA= :SEQ WHERE TITULO = :TITULO"),
               {{QStringLiteral("SEQ"), v}, {QStringLiteral("TITULO"), titulo}});
}

}  // namespace

QString CaminhoDados::databaseName() const
{
    return server.isEmpty() ? database : server + QLatin1Char(':') + database;
}

CaminhoDados separaCaminhoDados(const QString& caminhoDados)
{
    CaminhoDados c{QString(), caminhoDados.trimmed()};
    const auto ehDrive = [](const QString& v) {
        return v.size() >= 3 && v[0].isLetter() && v[1] == QLatin1Char(':')
               && (v[2] == QLatin1Char('\\') || v[2] == QLatin1Char('/'));
    };
    if (ehDrive(c.database))
        return c;
    // Positions 1 up to the value's first length, each looked at in the value
    // as it stands after the splits before it.
    const qsizetype comprimento = c.database.size();
    for (qsizetype i = 0; i < comprimento; ++i) {
        if (i < c.database.size() && c.database[i] == QLatin1Char(':')) {
            c.server = c.database.left(i).trimmed();
            c.database = c.database.mid(i + 1, 255).trimmed();
        }
    }
    return c;
}

bool TDM::ConexaoVEXA()
{
    const QString caminho = LeIni(winpath::confIni(), QStringLiteral("DADOS"), QStringLiteral("Caminho_Dados"));
    return conecta(separaCaminhoDados(caminho).databaseName());
}

bool TDM::conecta(const QString& databaseName)
{
    try {
        IBDataVEXA.close();
        IBDataVEXA.open(databaseName);
        Transaction t(IBDataVEXA, optionsOf(Trans::Busca));
        t.exec(QStringLiteral("SELECT CPF_CGC FROM EMPRESA"));
        t.commit();
        ultimoErro_.clear();
        return true;
    } catch (const firebird::Error& e) {
        ultimoErro_ = e.message();
        return false;
    }
}

QString TDM::caminhoBanco() const
{
    const firebird::Location l = firebird::locate(IBDataVEXA.databaseName());
    return l.host.isEmpty() ? l.path : l.host + QLatin1Char(':') + l.path;
}

bool TDM::embutido() const
{
    return IBDataVEXA.isOpen() && firebird::locate(IBDataVEXA.databaseName()).host.isEmpty();
}

QString TDM::LeIni(const QString& arquivo, const QString& secao, const QString& chave)
{
    return IniFile(arquivo).readString(secao, chave).trimmed();
}

firebird::Transaction TDM::start(Trans name)
{
    return Transaction(IBDataVEXA, optionsOf(name));
}

void TDM::curta(Trans name, const std::function<void(Transaction&)>& trabalho)
{
    firebird::runShort(IBDataVEXA, optionsOf(name), kTentativasContador, trabalho);
}

Resultado TDM::busca(const QString& sql, const Params& params)
{
    Transaction t = start(Trans::Busca);
    Resultado r;
    {
        firebird::Statement s = t.exec(sql, params);
        bool primeira = true;
        while (s.next()) {
            if (primeira) {
                for (int i = 0; i < s.row().count(); ++i)
                    r.colunas << s.row().name(i);
                primeira = false;
            }
            r.linhas.push_back(s.row());
        }
    }
    t.commit();
    return r;
}

// The draw keeps to the counter rules of the family: one short transaction
// for the whole draw, the increment first (its row lock makes concurrent
// draws take turns), the realignments inside it, one commit, a conflict tried
// again a few times and then raised, never a number of 0.
int TDM::GERAR_SEQUENCIA(const QString& titulo)
{
    return firebird::runShort(IBDataVEXA, optionsOf(Trans::Contador), kTentativasContador, [&](Transaction& t) {
        if (incrementaOuCria(t, titulo)) {
            // A new counter of any title brings NUM_CONTREC to CONTREC's generator.
            gravaSequencia(t, NUM_CONTREC, QString::number(setaGenerator(t, QStringLiteral("CONTREC"), QStringLiteral("N"))));
        }
        if (titulo == NUM_CONTREC)
            mantemAcima(t, titulo, QStringLiteral("CONTREC"));
        if (titulo == NUM_NOTAS_PG)
            mantemAcima(t, titulo, QStringLiteral("NOTAS_PG"));
        const int numero = sequencia(t, titulo);
        if (numero <= 0)
            throw firebird::Error(firebird::Error::Kind::Other,
                                  QStringLiteral("O contador %1 da TAB_AUXILIAR não tem valor.").arg(titulo));
        return numero;
    });
}

int TDM::Verificar_Reg(const QString& campo, const QString& tabela)
{
    Transaction t = start(Trans::Busca);
    const int valor = maximo(t, campo, tabela) + 1;
    t.commit();
    return valor;
}

int TDM::SETAR_GENERATOR(const QString& tabela, const QString& incrementa)
{
    return firebird::runShort(IBDataVEXA, optionsOf(Trans::Contador), kTentativasContador,
                              [&](Transaction& t) { return setaGenerator(t, tabela, incrementa); });
}

void TDM::ATUALIZAR_SEQUENCIA(const QString& titulo, const QString& valor)
{
    firebird::runShort(IBDataVEXA, optionsOf(Trans::Contador), kTentativasContador,
                       [&](Transaction& t) { gravaSequencia(t, titulo, valor); });
}

}  // namespace catalogfix

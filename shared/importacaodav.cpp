#include "importacaodav.h"

#include "conversionerror.h"
#include "currency.h"
#include "decimalgrade.h"
#include "tabauxiliar.h"

namespace shared {

using namespace platform;

namespace {

using firebird::Params;
using firebird::Transaction;

const QString kTabelaImportacao = QStringLiteral("STORELINK_IMPORTACAO");

}  // namespace

QString RecusaDaQuantidade(const QString& codigo, const QString& descricao, const QVariant& quantidade, int casas)
{
    const QString item = QStringLiteral("o item %1 - %2").arg(codigo, descricao);
    if (quantidade.isNull())
        return item + QStringLiteral(" não tem quantidade");
    Currency valor;
    try {
        valor = Currency::fromVariant(quantidade);
    } catch (const ConversionError&) {
        return item + QStringLiteral(" tem quantidade \"%1\", que não é um número").arg(quantidade.toString());
    }
    // rounded as the database rounds a value into a column of fewer decimals
    if (valor.units(casas, Currency::Rounding::HalfAwayFromZero) > 0)
        return {};
    return item + QStringLiteral(" tem quantidade %1").arg(DecimalBrasileiro(quantidade));
}

bool ChaveEmUso(const firebird::Error& e)
{
    return e.isLockConflict() || e.isKeyViolation();
}

namespace {

const QString kCriaTabelaImportacao = QStringLiteral(
    "CREATE TABLE STORELINK_IMPORTACAO (ORIGEM VARCHAR(12) NOT NULL, LOJA INTEGER NOT NULL, PEDIDO VARCHAR(40) NOT NULL, DAV INTEGER, "
    "DATA_IMPORTACAO TIMESTAMP DEFAULT CURRENT_TIMESTAMP, CONSTRAINT PK_STORELINK_IMPORTACAO PRIMARY KEY (ORIGEM, LOJA, PEDIDO))");
// The width of PEDIDO.
constexpr int kTamanhoPedido = 40;
// The ORIGEM of the rows that say the DAVs of earlier builds are claimed: one
// row per origin (in PEDIDO) and store.
const QString kDavsAnteriores = QStringLiteral("HISTORICO");

bool existeTabelaImportacao(firebird::Attachment& vexa)
{
    Transaction t(vexa, firebird::kReadOnly);
    return !primeiroValor(t, QStringLiteral("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = :NOME"), {{QStringLiteral("NOME"), kTabelaImportacao}})
                .isNull();
}

}  // namespace

QString CriaTabelaImportacao(firebird::Attachment& vexa, const QString& programa)
{
    if (existeTabelaImportacao(vexa))
        return {};
    try {
        Transaction t(vexa, firebird::kShortWrite);
        t.exec(kCriaTabelaImportacao);
        t.commit();
    } catch (const firebird::Error& e) {
        if (existeTabelaImportacao(vexa))  // another station created it at the same moment
            return {};
        if (e.kind() != firebird::Error::Kind::Other)  // lost, or held by another station's creation
            throw;
        return QStringLiteral("O %4 precisa da tabela %1 no banco de dados do VEXA, onde marca cada pedido importado para que "
                                   "ele vire um só DAV, e não conseguiu criá-la. Peça ao dono do banco de dados, ou a um usuário com "
                                   "direito de criar tabelas, que a crie com o comando:\n%2\nNada foi importado: o pedido continua onde "
                                   "estava, para outra tentativa.\n\nMotivo: %3")
            .arg(kTabelaImportacao, kCriaTabelaImportacao, e.message(), programa);
    }
    return {};
}

namespace {

Params chaveDe(const OrigemDav& o)
{
    return {{QStringLiteral("ORIGEM"), o.origem}, {QStringLiteral("LOJA"), o.loja}, {QStringLiteral("PEDIDO"), o.pedido}};
}

}  // namespace

// Claims, once for the order's origin and store, the DAVs that builds before
// the claims wrote, found by their HISTORICO (the text before the order's id,
// followed by an id) or, for salesdesk's, by NDAV_FVENDA: the lowest DAV of each order, where the order has no
// claim. A row of kDavsAnteriores records it, and from then on the claim
// alone says whether an order has its DAV. A station that finds the row held
// waits for its commit; one the row's holder keeps past the wait (a long
// pass) gets "Registro em uso ..." and writes nothing: the claims are not
// there yet. DAVs that a station of such an earlier build writes
// afterwards are not claimed: every station of the shop claims its orders
// once the table exists.
void ReservaDavsAnteriores(firebird::Attachment& vexa, const OrigemDav& o)
{
    const Params registro{{QStringLiteral("ORIGEM"), kDavsAnteriores}, {QStringLiteral("LOJA"), o.loja}, {QStringLiteral("PEDIDO"), o.origem}};
    const QString marcador = QStringLiteral("select 1 from STORELINK_IMPORTACAO where ORIGEM = :ORIGEM and LOJA = :LOJA and PEDIDO = :PEDIDO");
    {
        Transaction leitura(vexa, firebird::kReadOnly);
        if (!primeiroValor(leitura, marcador, registro).isNull())
            return;
    }
    Transaction t(vexa, firebird::kShortWrite);
    try {
        t.exec(QStringLiteral("insert into STORELINK_IMPORTACAO (ORIGEM, LOJA, PEDIDO) values (:ORIGEM, :LOJA, :PEDIDO)"), registro);
    } catch (const firebird::Error& e) {
        if (!e.isKeyViolation())
            throw;
        firebird::committedKeyRow(t.attachment(), e, marcador, registro);  // another station claimed them meanwhile
        return;
    }
    const QString insere = QStringLiteral("insert into STORELINK_IMPORTACAO (ORIGEM, LOJA, PEDIDO, DAV) "
                                          "select cast(:ORIGEM as varchar(12)), cast(:LOJA as integer), g.PEDIDO, g.DAV from "
                                          "(select h.PEDIDO, min(h.NUMERO) DAV from (%1) h group by h.PEDIDO) g "
                                          "where not exists (select 1 from STORELINK_IMPORTACAO c where c.ORIGEM = :ORIGEM and c.LOJA = :LOJA "
                                          "and c.PEDIDO = g.PEDIDO)");
    Params valores{{QStringLiteral("ORIGEM"), o.origem}, {QStringLiteral("LOJA"), o.loja}};
    if (o.anterior == MarcaAnterior::NdavFvenda) {
        t.exec(insere.arg(QStringLiteral("select cast(m.NDAV_FVENDA as varchar(40)) PEDIDO, m.NUMERO from MOV m where m.NDAV_FVENDA is not null")),
               valores);
        t.commit();
        return;
    }
    const QString prefixo = o.historico.left(o.historico.size() - o.pedido.size());
    valores.append({{QStringLiteral("PREFIXO"), prefixo},
                    {QStringLiteral("INICIO"), int(prefixo.size()) + 1},
                    {QStringLiteral("FIM"), int(prefixo.size()) + kTamanhoPedido}});
    t.exec(insere.arg(QStringLiteral("select substring(m.HISTORICO from cast(:INICIO as integer)) PEDIDO, m.NUMERO "
                                     "from MOV m where m.HISTORICO starting with :PREFIXO "
                                     "and char_length(m.HISTORICO) between cast(:INICIO as integer) and cast(:FIM as integer)")),
           valores);
    t.commit();
}

namespace {

// The order's claim with its DAV, while the DAV is still in MOV.
const QString kDavDaReserva = QStringLiteral(
    "select c.DAV from STORELINK_IMPORTACAO c join MOV m on m.NUMERO = c.DAV "
    "where c.ORIGEM = :ORIGEM and c.LOJA = :LOJA and c.PEDIDO = :PEDIDO");

// The DAV the order became, as t sees what is committed: by its claim, when
// the DAV is still in MOV; 0 for none.
int davDaOrigem(Transaction& t, const OrigemDav& o)
{
    return primeiroValor(t, kDavDaReserva, chaveDe(o)).toInt();
}

// A claim whose DAV was deleted from VEXA, in t: when the order has another
// DAV of the builds before the claims (the lowest by HISTORICO, as they found
// it), the claim takes that one, which is returned; otherwise the claim holds
// the order no longer and goes (0). Nothing without such a claim.
int davQueRestou(Transaction& t, const OrigemDav& o)
{
    const QString semDav = QStringLiteral("c.ORIGEM = :ORIGEM and c.LOJA = :LOJA and c.PEDIDO = :PEDIDO "
                                          "and not exists (select 1 from MOV m where m.NUMERO = c.DAV)");
    if (primeiroValor(t, QStringLiteral("select 1 from STORELINK_IMPORTACAO c where ") + semDav, chaveDe(o)).isNull())
        return 0;  // no such claim: MOV is not searched by HISTORICO for every new order
    const int anterior = o.anterior == MarcaAnterior::NdavFvenda
        ? primeiroValor(t, QStringLiteral("select min(NUMERO) from MOV where NDAV_FVENDA = :PEDIDO"), {{QStringLiteral("PEDIDO"), o.pedido.toInt()}})
              .toInt()
        : primeiroValor(t, QStringLiteral("select min(NUMERO) from MOV where HISTORICO = :HISTORICO"), {{QStringLiteral("HISTORICO"), o.historico}})
              .toInt();
    if (anterior > 0) {
        Params valores = chaveDe(o);
        valores.append({QStringLiteral("DAV"), anterior});
        if (t.exec(QStringLiteral("update STORELINK_IMPORTACAO c set c.DAV = :DAV where ") + semDav, valores).rowsAffected() > 0)
            return anterior;
    }
    t.exec(QStringLiteral("delete from STORELINK_IMPORTACAO c where ") + semDav, chaveDe(o));
    return 0;
}

// Claims the order in t. The DAV it became already, when it has one; 0 when
// the claim is t's.
}  // namespace

int ReservaPedido(Transaction& t, const OrigemDav& o)
{
    if (const int dav = davDaOrigem(t, o))
        return dav;
    try {
        if (const int dav = davQueRestou(t, o))
            return dav;
        t.exec(QStringLiteral("insert into STORELINK_IMPORTACAO (ORIGEM, LOJA, PEDIDO) values (:ORIGEM, :LOJA, :PEDIDO)"), chaveDe(o));
        return 0;
    } catch (const firebird::Error& e) {
        if (!ChaveEmUso(e) || e.isLockTimeout())
            throw;
        // another station's claim, once it has committed it with its DAV
        return firebird::committedKeyRow(t.attachment(), e, kDavDaReserva, chaveDe(o)).toInt();
    }
}

void ConcluiReserva(Transaction& t, const OrigemDav& o, int dav)
{
    Params claim = chaveDe(o);
    claim.append({QStringLiteral("DAV"), dav});
    t.exec(QStringLiteral("update STORELINK_IMPORTACAO set DAV = :DAV where ORIGEM = :ORIGEM and LOJA = :LOJA and PEDIDO = :PEDIDO"), claim);
}

void SeguraPedido(Transaction& t, const OrigemDav& origem, int dav)
{
    Params valores = chaveDe(origem);
    valores.append({QStringLiteral("DAV"), dav});
    t.exec(QStringLiteral("update or insert into STORELINK_IMPORTACAO (ORIGEM, LOJA, PEDIDO, DAV) values (:ORIGEM, :LOJA, :PEDIDO, :DAV) "
                          "matching (ORIGEM, LOJA, PEDIDO)"),
           valores);
}

}  // namespace shared

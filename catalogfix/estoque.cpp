#include "estoque.h"

#include "acao.h"
#include "currency.h"
#include "dialogs.h"
#include "progress.h"

#include <QCoreApplication>

#include <map>

namespace catalogfix {

using namespace platform;

namespace {

using firebird::Transaction;

// Lets the status window repaint inside a loop.
void repinta()
{
    QCoreApplication::processEvents();
}

Comando comando(const char* sql)
{
    return {QString::fromUtf8(sql), {}};
}

// ---- "Conta Corrente" ----

// The quantities of the product's items in the entry.
QStringList quantidadesNaEntrada(Transaction& t, const QVariant& ncompra, const QVariant& codp)
{
    QStringList quantidades;
    firebird::Statement s = t.exec(QStringLiteral("select qtde from lancnf2 where nlanc = :ncompra and codp = :codp"),
                                   {{QStringLiteral("ncompra"), ncompra}, {QStringLiteral("codp"), codp}});
    while (s.next())
        quantidades << s.value(0).toString();
    return quantidades;
}

// Corrects one movement; a text for the user when it was left as it is.
QString corrigeLancamento(Transaction& t, const firebird::Row& es)
{
    const QVariant codes = es.value(QStringLiteral("CODES"));
    const QVariant ncompra = es.value(QStringLiteral("NCOMPRA"));
    const QStringList quantidades = quantidadesNaEntrada(t, ncompra, codes);
    if (quantidades.isEmpty())
        return {};
    if (quantidades.size() > 1)
        return QStringLiteral("Produto %1: a entrada %2 tem o produto mais de uma vez; lançamento não corrigido.")
            .arg(codes.toString(), ncompra.toString());
    // The movement found, by its own key, while it still has no quantity;
    // the quantity as the entry has it, decimals included.
    t.exec(QStringLiteral("update es set qtdees = :vquant where contreg = :contreg and qtdees = 0"),
           {{QStringLiteral("vquant"), quantidades.first()}, {QStringLiteral("contreg"), es.value(QStringLiteral("CONTREG"))}});
    return {};
}

// ---- "Ajustar Preço" ----

const char* const kColunasPreco =
    "SELECT CODIGO, DESCRICAO, PCUSTO, CUSTOCONTAB, PVENDA, ESTMEDIO, est1, DATACADASTRO, dataultimacompra, dataultimavenda, DESATIVA FROM PRODUTO ";
const char* const kCustoMaiorVendaCondicao =
    "pcusto > pvenda AND pcusto > pvenda + (pvenda * 0.20) AND pvenda > 0 AND pvenda <> pcusto AND estmedio > 0 AND desativa <> 'SIM' ";

// The latest entry of a product: the highest closing date, and of two
// entries closed the same day the one entered later. Found once for all
// products (a derived table grouped by product, then its highest entry of
// that day), so the search reads the entries a fixed number of times instead
// of once per product. Missing charges count as 0 in the accounting cost.
const char* const kCustoMaiorNF =
    "SELECT p.codigo, p.descricao, p.pcusto AS Produto_Custo, p.CUSTOCONTAB, i.valor AS NF_custo, "
    "CASE WHEN i.qtde = 0 THEN 0 ELSE CAST((i.ValorTotal - COALESCE(i.DESCONTO_VALOR, 0) + COALESCE(i.frete_it, 0) "
    "+ COALESCE(i.ipi_it, 0) + COALESCE(i.VALOR_ICMSUB, 0) + COALESCE(i.RATEIO_OUTDESP, 0) + COALESCE(i.RATEIO_SEGURO, 0)) "
    "/ i.qtde AS NUMERIC(15,3)) END AS NF_CContabil, "
    "p.estmedio, n.datafechamento, n.nlanc, i.qtde AS NF_qtde "
    "FROM (SELECT d.CODP, MAX(n2.NLANC) AS NLANC "
    "      FROM (SELECT i1.CODP, MAX(n1.DATAFECHAMENTO) AS DATAFECHAMENTO FROM LANCNF2 i1 JOIN LANCNF1 n1 ON n1.NLANC = i1.NLANC "
    "            GROUP BY i1.CODP) d "
    "      JOIN LANCNF2 i2 ON i2.CODP = d.CODP JOIN LANCNF1 n2 ON n2.NLANC = i2.NLANC AND n2.DATAFECHAMENTO = d.DATAFECHAMENTO "
    "      GROUP BY d.CODP) u "
    "JOIN PRODUTO p ON p.CODIGO = u.CODP JOIN LANCNF1 n ON n.NLANC = u.NLANC JOIN LANCNF2 i ON i.NLANC = u.NLANC AND i.CODP = u.CODP "
    "WHERE p.estmedio > 0 AND p.pcusto > i.valor "
    "ORDER BY p.codigo";

// Why a listed product keeps its costs; empty when it can take them. An item
// without a quantity above zero, or without its total, gives no cost.
QString motivoSemCusto(const firebird::Row& linha, const std::map<QString, int>& vezes)
{
    const QString codigo = linha.text(QStringLiteral("CODIGO"));
    if (vezes.at(codigo) > 1)
        return QStringLiteral("a última NF-e de entrada tem o produto mais de uma vez; custo mantido");
    const QVariant quantidade = linha.value(QStringLiteral("NF_QTDE"));
    if (quantidade.isNull())
        return QStringLiteral("quantidade ausente na última NF-e de entrada; custo mantido");
    if (shared::Currency::fromVariant(quantidade) == shared::Currency())
        return QStringLiteral("quantidade zero na última NF-e de entrada; custo mantido");
    if (shared::Currency::fromVariant(quantidade) < shared::Currency())
        return QStringLiteral("quantidade negativa na última NF-e de entrada; custo mantido");
    if (linha.value(QStringLiteral("NF_CCONTABIL")).isNull())
        return QStringLiteral("valor total ausente na última NF-e de entrada; custo mantido");
    return {};
}

// ---- "Estoque" ----

const char* const kSemMovimento =
    "p.datacadastro is null and p.dataultimacompra is null and p.dataultimavenda is null and p.est1 = 0 and p.estmedio = 0";

// The rows that name a product by its code: a product one of them names is
// not deleted, or they would name a product that no longer exists.
struct Citacao {
    const char* tabela;
    const char* coluna;
    const char* nome;  // for the user
};
const Citacao kCitacoes[] = {
    {"MOVPROD", "CODP", "itens de DAV"},
    {"ES", "CODES", "movimentos de estoque"},
    {"LANCNF2", "CODP", "itens de NF-e de entrada"},
    {"BARRA", "CODPRO", "códigos de barras adicionais"},
};

QString citado(const Citacao& c)
{
    return QStringLiteral("exists (select 1 from %1 r where r.%2 = p.codigo)").arg(QString::fromUtf8(c.tabela), QString::fromUtf8(c.coluna));
}

// How many products without movement the delete keeps, and where they are
// named; empty when none.
QString mantidos(Transaction& t)
{
    const QString semMovimento = QStringLiteral("select count(*) from produto p where ") + QString::fromUtf8(kSemMovimento);
    QStringList qualquer;
    QStringList onde;
    for (const Citacao& c : kCitacoes) {
        qualquer << citado(c);
        firebird::Statement s = t.exec(semMovimento + QStringLiteral(" and ") + citado(c));
        const int n = s.next() ? s.value(0).toInt() : 0;
        s.close();
        if (n > 0)
            onde << QStringLiteral("%1: %2").arg(QString::fromUtf8(c.nome)).arg(n);
    }
    firebird::Statement s = t.exec(semMovimento + QStringLiteral(" and (") + qualquer.join(QStringLiteral(" or ")) + QLatin1Char(')'));
    const int total = s.next() ? s.value(0).toInt() : 0;
    s.close();
    if (total == 0)
        return {};
    return QStringLiteral("%1 produto(s) sem movimentação mantido(s): ainda citado(s) em outros registros (%2).")
        .arg(total)
        .arg(onde.join(QStringLiteral("; ")));
}

}  // namespace

Resultado buscaLancamentosZerados(TDM& dm)
{
    return dm.busca(QStringLiteral(
        "select codes, dataes, qtdees, nnota, ncompra, descricao, historico, estatual_medio from es where es.qtdees = 0 and es.estatual_medio='A' "));
}

bool atualizarContaCorrente(TDM& dm, Dialogs& dialogs, Progress& status, QStringList* avisos)
{
    if (!confirmaAcao(dialogs))
        return false;
    QStringList pulados;
    status.status(QStringLiteral("Atualizando lançamentos dos produtos, aguarde..."));
    const bool concluido = executaComStatus(dialogs, status, [&] {
        Transaction t = dm.start(TDM::Trans::IBTransVEXA);
        const Resultado zerados = dm.busca(QStringLiteral(
            "select contreg, codes, dataes, qtdees, nnota, ncompra from es where qtdees = 0 and estatual_medio = 'A' order by contreg"));
        Andamento andamento(status);
        for (const firebird::Row& es : zerados.linhas) {
            andamento.passo(QStringLiteral("Atualizando lançamentos do produto: %1, aguarde...").arg(es.text(QStringLiteral("CODES"))));
            // Each movement stands on its own: a refused one is named and
            // the loop goes on.
            try {
                const QString motivo = corrigeLancamento(t, es);
                if (!motivo.isEmpty())
                    pulados << motivo;
            } catch (const firebird::Error& e) {
                pulados << QStringLiteral("Lançamento %1 do produto %2: %3")
                               .arg(es.text(QStringLiteral("CONTREG")), es.text(QStringLiteral("CODES")), e.message());
            }
            t.commitRetaining();
        }
        t.commit();
    });
    if (!concluido)
        return true;
    dialogs.information(QStringLiteral("Processo concluido!"));
    if (!pulados.isEmpty())
        dialogs.warning(pulados.join(QLatin1Char('\n')));
    if (avisos)
        *avisos = pulados;
    return true;
}

bool setarEstoqueMA(TDM& dm, Dialogs& dialogs)
{
    return acaoPermanente(dm, dialogs, {comando("update produto p set p.est1 = p.estmedio, dataatualizacao=current_date")});
}

bool removerLancamentoVelkar(TDM& dm, Dialogs& dialogs)
{
    return acaoPermanente(dm, dialogs, {comando("delete from es where es.historico = 'ZORTAKE:' ")});
}

Resultado buscaPreco(TDM& dm, BuscaPreco busca)
{
    switch (busca) {
    case BuscaPreco::CustoMaiorNF:
        return dm.busca(QString::fromUtf8(kCustoMaiorNF));
    case BuscaPreco::CustoMaiorVenda:
        return dm.busca(QString::fromUtf8(kColunasPreco) + QStringLiteral("WHERE ") + QString::fromUtf8(kCustoMaiorVendaCondicao)
                        + QStringLiteral("order by pcusto"));
    case BuscaPreco::SemCusto:
        return dm.busca(QString::fromUtf8(kColunasPreco) + QStringLiteral("p WHERE pcusto is null order by codigo"));
    case BuscaPreco::SemVenda:
        break;
    }
    return dm.busca(QStringLiteral("SELECT CODIGO, DESCRICAO, PCUSTO, PVENDA, ESTMEDIO, est1, DATACADASTRO, dataultimacompra, "
                                   "dataultimavenda, DESATIVA FROM PRODUTO WHERE pvenda is null order by codigo"));
}

bool custoUltimaEntrada(TDM& dm, Dialogs& dialogs, Progress& status, QStringList& erros)
{
    if (!confirmaAcao(dialogs))
        return false;
    status.status(QStringLiteral("Atualizando Preço de Custo pela última NF-e de entrada..."));
    executaComStatus(dialogs, status, [&] {
        const Resultado lista = buscaPreco(dm, BuscaPreco::CustoMaiorNF);
        std::map<QString, int> vezes;
        for (const firebird::Row& linha : lista.linhas)
            ++vezes[linha.text(QStringLiteral("CODIGO"))];
        if (!lista.linhas.empty()) {
            Transaction t = dm.start(TDM::Trans::IBTransVEXA);
            firebird::Statement update(t, QStringLiteral("update produto set pcusto=:pcusto, custocontab=:custocontab, "
                                                         "dataatualizacao=current_date WHERE codigo=:codigo"));
            QStringList vistos;
            for (const firebird::Row& linha : lista.linhas) {
                const QString codigo = linha.text(QStringLiteral("CODIGO"));
                status.status(QStringLiteral("Atualizando Preço de Custo do prod.: ") + codigo);
                const QString motivo = motivoSemCusto(linha, vezes);
                if (!motivo.isEmpty()) {
                    if (!vistos.contains(codigo))
                        erros << codigo + QStringLiteral(" - ") + motivo;
                    vistos << codigo;
                    continue;
                }
                try {
                    update.execute({{QStringLiteral("pcusto"), shared::Currency::fromVariant(linha.value(QStringLiteral("NF_CUSTO"))).toString()},
                                    {QStringLiteral("custocontab"), shared::Currency::fromVariant(linha.value(QStringLiteral("NF_CCONTABIL"))).toString()},
                                    {QStringLiteral("codigo"), linha.value(QStringLiteral("CODIGO"))}});
                } catch (const firebird::Error& e) {
                    erros << codigo + QStringLiteral(" - ") + e.message();
                }
                t.commitRetaining();
                repinta();
            }
            t.commit();
        }
    });
    return true;
}

bool setarCustoMenos20(TDM& dm, Dialogs& dialogs, Progress& status)
{
    if (!confirmaAcao(dialogs))
        return false;
    status.status(QStringLiteral("Atualizando Preço de Custo = Preço de Venda -20%..."));
    bool lista = false;
    if (!executaComStatus(dialogs, status, [&] { lista = !buscaPreco(dm, BuscaPreco::CustoMaiorVenda).linhas.empty(); }))
        return true;
    if (lista)
        executaComandos(dm, dialogs,
                        {{QStringLiteral("update produto p set p.pcusto = p.pvenda - (p.pvenda * 0.20), dataatualizacao=current_date "
                                         "WHERE P.pcusto > P.pvenda AND P.pcusto > P.pvenda + (P.pvenda * 0.20) AND P.pvenda > 0 "
                                         "AND P.pvenda <> P.pcusto AND P.estmedio > 0 AND P.desativa <> 'SIM' "),
                          {}}},
                        false);
    return true;
}

bool desativarSemPrecoVenda(TDM& dm, Dialogs& dialogs)
{
    return acaoPermanente(
        dm, dialogs, {comando("UPDATE PRODUTO SET desativa='SIM', pvenda=0, dataatualizacao=current_date WHERE pvenda is null ")});
}

bool limparPromocao(TDM& dm, Dialogs& dialogs)
{
    return acaoPermanente(dm, dialogs,
                          {comando("UPDATE PRODUTO SET precopromocao=NULL, datapromo_ini=NULL, datapromocao=NULL "
                                   "WHERE precopromocao is null OR precopromocao = 0")});
}

Resultado buscaEstoque(TDM& dm, BuscaEstoque busca)
{
    const char* condicao = "datacadastro is null and dataultimacompra is null and dataultimavenda is null and est1 = 0 and estmedio = 0";
    switch (busca) {
    case BuscaEstoque::SemMovimento:
        break;
    case BuscaEstoque::SemMovimentoA:
        condicao = "datacadastro is null and dataultimacompra is null and dataultimavenda is null and estmedio = 0";
        break;
    case BuscaEstoque::SemMovimentoM:
        condicao = "datacadastro is null and dataultimacompra is null and dataultimavenda is null and est1 = 0";
        break;
    case BuscaEstoque::NegativoM:
        condicao = "est1 < 0";
        break;
    case BuscaEstoque::NegativoA:
        condicao = "estmedio < 0";
        break;
    }
    return dm.busca(QStringLiteral("SELECT CODIGO, DESCRICAO, ESTMEDIO, est1, DATACADASTRO, dataultimacompra, dataultimavenda, "
                                   "DESATIVA FROM PRODUTO WHERE ")
                    + QString::fromUtf8(condicao) + QStringLiteral(" order by codigo"));
}

bool desativarSemMovimento(TDM& dm, Dialogs& dialogs)
{
    return acaoPermanente(dm, dialogs,
                          {{QStringLiteral("update produto p set p.desativa ='SIM', dataatualizacao=current_date where ")
                                + QString::fromUtf8(kSemMovimento),
                            {}}});
}

bool excluirSemMovimento(TDM& dm, Dialogs& dialogs, QString* aviso)
{
    if (!confirmaAcao(dialogs))
        return false;
    QString texto;
    try {
        Transaction t = dm.start(TDM::Trans::IBTransVEXA);
        texto = mantidos(t);
        QString sql = QStringLiteral("delete from produto p where ") + QString::fromUtf8(kSemMovimento);
        for (const Citacao& c : kCitacoes)
            sql += QStringLiteral(" and not ") + citado(c);
        t.exec(sql);
        t.commit();
    } catch (const firebird::Error& e) {
        dialogs.error(e.message());
        return false;
    }
    if (!texto.isEmpty())
        dialogs.warning(texto);
    if (aviso)
        *aviso = texto;
    return true;
}

// Only stock below zero: a product with stock 0 may simply be sold out.
bool desativarFiscalNegativo(TDM& dm, Dialogs& dialogs)
{
    return executaComandos(dm, dialogs,
                           {comando("UPDATE PRODUTO SET desativa = 'SIM', dataatualizacao=current_date WHERE estmedio < 0 ")}, false);
}

bool desativarMedioNegativo(TDM& dm, Dialogs& dialogs)
{
    return executaComandos(dm, dialogs,
                           {comando("UPDATE PRODUTO SET desativa = 'SIM', dataatualizacao=current_date WHERE est1 < 0 ")}, false);
}

}  // namespace catalogfix

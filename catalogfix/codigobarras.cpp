#include "codigobarras.h"

#include "acao.h"
#include "dialogs.h"
#include "filltext.h"
#include "progress.h"

namespace catalogfix {

using namespace platform;

namespace {

using firebird::Transaction;

const QString kSucesso = QStringLiteral("Ação executada com sucesso!");
const QString kSemGtin = QStringLiteral("SEM GTIN");

QString duplicadosSql(BuscaBarras busca)
{
    switch (busca) {
    case BuscaBarras::BarraProduto:
        return QStringLiteral("SELECT CODIGOBARRA, Count(CODIGOBARRA) FROM produto group by CODIGOBARRA having Count(CODIGOBARRA) > 1");
    case BuscaBarras::BarraTabela:
        return QStringLiteral("SELECT CODBARRA, Count(CODBARRA) FROM BARRA group by CODBARRA having Count(CODBARRA) > 1");
    case BuscaBarras::CodigoInterno:
        return QStringLiteral("SELECT codigo, Count(codigo) FROM produto group by codigo having Count(codigo) > 1");
    case BuscaBarras::Descricao:
        break;
    }
    return QStringLiteral("SELECT descricao, Count(descricao) FROM produto group by descricao having Count(descricao) > 1");
}

// The codes that padding changes: made of digits only and shorter than 13.
// An empty code, "SEM GTIN" and codes with letters stay as they are.
QString curtoNumerico(const QString& coluna)
{
    return QStringLiteral("char_length(%1) < 13 AND %1 SIMILAR TO '[0-9]+'").arg(coluna);
}

// Padding of the product barcodes; the changed rows count as changed for the
// catalogue exports.
QString padProdutosSql()
{
    return QStringLiteral("UPDATE PRODUTO SET CODIGOBARRA = lpad(CODIGOBARRA, 13, '0'), dataatualizacao=current_date WHERE ")
           + curtoNumerico(QStringLiteral("CODIGOBARRA"));
}

// Padding of the extra barcodes: the fixer stamps the changed rows, the
// padding button does not.
QString padBarraSql(bool marcaAtualizacao)
{
    return QStringLiteral("UPDATE BARRA SET CODBARRA = lpad(CODBARRA, 13, '0')")
           + (marcaAtualizacao ? QStringLiteral(", dataatualizacao=current_date") : QString())
           + QStringLiteral(" WHERE ") + curtoNumerico(QStringLiteral("CODBARRA"));
}

// The extra barcodes of a product code that names no product. A row without
// a product code is not one of them. The codes found only in BARRA come of
// one grouping of both tables' codes, and their rows of one join: the time
// grows with the tables, also where PRODUTO lost its key's index (a look-up
// per row would read the whole of PRODUTO for each row).
const QString kOrfaosSql = QStringLiteral(
    "merge into barra b using (select o.codpro from (select codpro, 1 as so_barra from barra where codpro is not null "
    "union all select codigo, 0 from produto) o group by o.codpro having min(o.so_barra) = 1) s "
    "on b.codpro = s.codpro when matched then delete");
const QString kRemoveBarraDoProdutoSql = QStringLiteral("DELETE FROM BARRA WHERE CODPRO=:CODPRO AND CODBARRA=:CODBARRA ");

bool existe(Transaction& t, const QString& sql, const firebird::Params& params = {})
{
    firebird::Statement s = t.exec(sql, params);
    const bool achou = s.next();
    s.close();
    return achou;
}

QStringList primeiraColuna(Transaction& t, const QString& sql, const firebird::Params& params = {})
{
    QStringList valores;
    firebird::Statement s = t.exec(sql, params);
    while (s.next())
        valores << s.value(0).toString();
    return valores;
}

// The three passes of the product fixer: who gives up the shared barcode
// first (the highest code among the candidates of each pass).
struct Passo {
    const char* status;
    const char* candidatos;
};
const Passo kPassos[] = {
    {"Atualizando produtos sem movimento...",
     "SELECT CODIGO, CODIGOBARRA FROM PRODUTO WHERE CODIGOBARRA=:CODIGOBARRA AND ESTMEDIO < 1 AND EST1 < 1 AND DATACADASTRO IS NULL AND dataultimacompra IS NULL AND dataultimavenda IS NULL ORDER BY CODIGO"},
    {"Atualizando produtos sem venda...",
     "SELECT CODIGO, CODIGOBARRA FROM PRODUTO WHERE CODIGOBARRA=:CODIGOBARRA AND  dataultimavenda IS NULL ORDER BY CODIGO"},
    {"Atualizando produtos sem estoque...",
     "SELECT CODIGO, CODIGOBARRA FROM PRODUTO WHERE CODIGOBARRA=:CODIGOBARRA AND EST1 < 1 ORDER BY CODIGO"},
};

// A barcode that another product already has, as its barcode or among its
// extra ones.
bool pertenceAOutro(Transaction& t, const QString& codigoBarra, int codigo)
{
    const firebird::Params p{{QStringLiteral("CB"), codigoBarra}, {QStringLiteral("CODIGO"), codigo}};
    return existe(t, QStringLiteral("SELECT CODIGO FROM PRODUTO WHERE CODIGOBARRA = :CB AND CODIGO <> :CODIGO"), p)
           || existe(t, QStringLiteral("SELECT CODPRO FROM BARRA WHERE CODBARRA = :CB AND CODPRO IS DISTINCT FROM :CODIGO"), p);
}

// Gives the products that share a barcode their own code as barcode, pass
// by pass, one product per duplicated code and pass.
void corrigeProdutos(Transaction& t, Progress& status, const QStringList& duplicados, QStringList& pulados)
{
    for (const Passo& passo : kPassos) {
        status.status(QString::fromUtf8(passo.status));
        for (const QString& codigoBarra : duplicados) {
            const firebird::Params porBarra{{QStringLiteral("CODIGOBARRA"), codigoBarra}};
            const QStringList portadores =
                primeiraColuna(t, QStringLiteral("SELECT CODIGO FROM PRODUTO WHERE CODIGOBARRA=:CODIGOBARRA"), porBarra);
            if (portadores.size() <= 1)
                continue;
            const QStringList candidatos = primeiraColuna(t, QString::fromUtf8(passo.candidatos), porBarra);
            if (candidatos.isEmpty())
                continue;
            const int codigo = candidatos.last().toInt();
            const QString novo = shared::PreencheEsquerda(QString::number(codigo), 13, QStringLiteral("0"));
            if (pertenceAOutro(t, novo, codigo)) {
                const QString nome = QStringLiteral("Produto %1: o código de barras %2 já pertence a outro produto.").arg(codigo).arg(novo);
                if (!pulados.contains(nome))
                    pulados << nome;
                continue;
            }
            t.exec(QStringLiteral("UPDATE PRODUTO SET CODIGOBARRA=:CODBARRAPROD, dataatualizacao=current_date WHERE CODIGO=:CODIGO AND CODIGOBARRA=:CODIGOBARRA"),
                   {{QStringLiteral("CODBARRAPROD"), novo}, {QStringLiteral("CODIGO"), codigo}, {QStringLiteral("CODIGOBARRA"), codigoBarra}});
            t.exec(kRemoveBarraDoProdutoSql, {{QStringLiteral("CODPRO"), codigo}, {QStringLiteral("CODBARRA"), codigoBarra}});
            t.commitRetaining();
        }
    }
}

// Removes one extra-barcode row of each duplicated code: one row of the
// highest product that holds it, also when that product holds it twice. The
// row goes only while its code still has another row: a code that another
// station has brought down to one row meanwhile keeps it (a delete that
// waited for that station's runs again on what it committed).
void corrigeBarra(Transaction& t, Progress& status, const QStringList& duplicados)
{
    for (const QString& codigoBarra : duplicados) {
        status.status(QStringLiteral("Limpando código duplicado..."));
        const firebird::Params porBarra{{QStringLiteral("CODBARRA"), codigoBarra}};
        firebird::Statement s = t.exec(QStringLiteral("SELECT MAX(CODPRO)CODPRO FROM BARRA WHERE CODBARRA=:CODBARRA"), porBarra);
        const QVariant codpro = s.next() ? s.value(0) : QVariant();
        s.close();
        t.exec(QStringLiteral("DELETE FROM BARRA WHERE CODPRO=:CODPRO AND CODBARRA=:CODBARRA "
                              "AND (SELECT COUNT(*) FROM BARRA o WHERE o.CODBARRA=:CODBARRA) > 1 ROWS 1"),
               {{QStringLiteral("CODPRO"), codpro}, {QStringLiteral("CODBARRA"), codigoBarra}});
        t.commitRetaining();
    }
}

// A shared empty barcode or "SEM GTIN" means "no barcode": nothing to
// re-code.
QStringList semMarcadores(QStringList codigos)
{
    codigos.removeIf([](const QString& c) { return c.trimmed().isEmpty() || c.trimmed() == kSemGtin; });
    return codigos;
}

}  // namespace

Resultado buscaDuplicados(TDM& dm, BuscaBarras busca)
{
    return dm.busca(duplicadosSql(busca));
}

Resultado buscaDetalhes(TDM& dm, BuscaBarras busca, const QString& codigo)
{
    if (busca == BuscaBarras::BarraProduto)
        return dm.busca(QStringLiteral("SELECT CODIGO, CODIGOBARRA, DESCRICAO, (ESTMEDIO)FISCAL, (est1)MEDIO, DATACADASTRO, dataultimacompra, dataultimavenda, PCUSTO, PVENDA, DESATIVA FROM PRODUTO WHERE CODIGOBARRA=:CODIGOBARRA ORDER BY CODIGO"),
                        {{QStringLiteral("CODIGOBARRA"), codigo}});
    if (busca == BuscaBarras::BarraTabela)
        return dm.busca(QStringLiteral("SELECT * FROM BARRA WHERE CODBARRA=:CODBARRA ORDER BY CODPRO"), {{QStringLiteral("CODBARRA"), codigo}});
    return {};
}

bool limparSelecionado(TDM& dm, Dialogs& dialogs, BuscaBarras busca, const firebird::Row& selecionado)
{
    if (selecionado.count() == 0 || (busca != BuscaBarras::BarraProduto && busca != BuscaBarras::BarraTabela))
        return false;
    if (!confirmaAcao(dialogs))
        return false;
    // Each write holds only while the row still holds what the grid showed:
    // a barcode that VEXA changed meanwhile is not the one the user chose.
    const auto mudou = QStringLiteral("%1 não tem mais o código de barras %2 que a lista mostrava: nada foi alterado. "
                                      "Busque novamente para ver os dados atuais.");
    if (busca == BuscaBarras::BarraTabela) {
        const QVariant nreg = selecionado.value(QStringLiteral("NREG"));
        const QVariant codbarra = selecionado.value(QStringLiteral("CODBARRA"));
        return executaComandos(dm, dialogs,
                               {{QStringLiteral("DELETE FROM BARRA WHERE NREG=:NREG AND CODPRO IS NOT DISTINCT FROM :CODPRO AND CODBARRA=:CODBARRA"),
                                 {{QStringLiteral("NREG"), nreg},
                                  {QStringLiteral("CODPRO"), selecionado.value(QStringLiteral("CODPRO"))},
                                  {QStringLiteral("CODBARRA"), codbarra}},
                                 mudou.arg(QStringLiteral("O registro %1 (tbarras)").arg(nreg.toString()), codbarra.toString())}});
    }
    const QVariant codigo = selecionado.value(QStringLiteral("CODIGO"));
    const QVariant codigoBarra = selecionado.value(QStringLiteral("CODIGOBARRA"));
    return executaComandos(
        dm, dialogs,
        {{QStringLiteral("UPDATE PRODUTO SET CODIGOBARRA = NULL, dataatualizacao=current_date WHERE CODIGO=:CODIGO AND CODIGOBARRA=:CODIGOBARRA"),
          {{QStringLiteral("CODIGO"), codigo}, {QStringLiteral("CODIGOBARRA"), codigoBarra}},
          mudou.arg(QStringLiteral("O produto %1").arg(codigo.toString()), codigoBarra.toString())},
         {kRemoveBarraDoProdutoSql, {{QStringLiteral("CODPRO"), codigo}, {QStringLiteral("CODBARRA"), codigoBarra}}}});
}

bool excluirSemProduto(TDM& dm, Dialogs& dialogs)
{
    return acaoPermanente(dm, dialogs, {{kOrfaosSql, {}}});
}

bool excluirSemGtin(TDM& dm, Dialogs& dialogs)
{
    return acaoPermanente(dm, dialogs,
                          {{QStringLiteral("delete from barra where CODBARRA=:CODBARRA"), {{QStringLiteral("CODBARRA"), kSemGtin}}}});
}

bool formatar13(TDM& dm, Dialogs& dialogs, Progress& status)
{
    if (!confirmaAcao(dialogs))
        return false;
    // Each statement stands on its own: a refused one is reported and the
    // next one still runs; what succeeded is committed at the end.
    const std::pair<QString, QString> passos[] = {
        {QStringLiteral("Corrigido 13 digitos nos produtos..."), padProdutosSql()},
        {QStringLiteral("Corrigido 13 digitos na tabela barra..."), padBarraSql(false)},
    };
    try {
        Transaction t = dm.start(TDM::Trans::IBTransVEXA);
        for (const auto& [texto, sql] : passos) {
            status.status(texto);
            try {
                t.exec(sql);
            } catch (const firebird::Error& e) {
                dialogs.error(mensagemAcaoNegada(e.message()));
            }
        }
        t.commit();
        status.status(QString());
        return true;
    } catch (const firebird::Error& e) {
        status.status(QString());
        dialogs.error(e.message());
        return false;
    }
}

bool corrigirDuplicados(TDM& dm, Dialogs& dialogs, Progress& status, BuscaBarras busca, QStringList* naoAlterados)
{
    if (!confirmaAcao(dialogs))
        return false;
    QStringList pulados;
    bool nenhum = false;
    try {
        Transaction t = dm.start(TDM::Trans::IBTransVEXA);
        status.status(QStringLiteral("Analisando dados, aguarde..."));
        if (existe(t, QStringLiteral("SELECT codigo FROM produto WHERE ") + curtoNumerico(QStringLiteral("CODIGOBARRA")))) {
            status.status(QStringLiteral("Corrigido 13 digitos nos produtos..."));
            t.exec(padProdutosSql());
            t.commitRetaining();
        }
        if (existe(t, QStringLiteral("SELECT CODBARRA FROM barra WHERE ") + curtoNumerico(QStringLiteral("CODBARRA")))) {
            status.status(QStringLiteral("Corrigido 13 digitos na tabela barra..."));
            t.exec(padBarraSql(true));
            t.commitRetaining();
        }
        if (busca == BuscaBarras::BarraTabela) {
            status.status(QStringLiteral("Limpando código de barras sem produto associado..."));
            t.exec(kOrfaosSql);
            t.commitRetaining();
            const QStringList duplicados = primeiraColuna(t, duplicadosSql(BuscaBarras::BarraTabela));
            nenhum = duplicados.isEmpty();
            corrigeBarra(t, status, duplicados);
        } else {
            const QStringList duplicados = semMarcadores(primeiraColuna(t, duplicadosSql(BuscaBarras::BarraProduto)));
            nenhum = duplicados.isEmpty();
            corrigeProdutos(t, status, duplicados, pulados);
        }
        t.commit();
    } catch (const firebird::Error& e) {
        status.status(QString());
        dialogs.error(mensagemAcaoNegada(e.message()));
        nenhum = false;
    }
    status.status(QString());
    if (naoAlterados)
        *naoAlterados = pulados;
    if (nenhum)
        dialogs.information(kSucesso);
    if (!pulados.isEmpty())
        dialogs.warning(QStringLiteral("Produtos mantidos com o código de barras duplicado:\n\n") + pulados.join(QLatin1Char('\n')));
    return true;
}

}  // namespace catalogfix

#include "tributacao.h"

#include "acao.h"
#include "dialogs.h"
#include "progress.h"

namespace catalogfix {

using namespace platform;

Resultado buscaTributacao(TDM& dm, BuscaTributacao busca, const QString& texto)
{
    const QString sql = QStringLiteral(
        "SELECT CODIGO, NBM, DESCRICAO, CFOP_DENTROUF, CFOP_FORAUF, CST, CSOSN, sequencia, PCUSTO, ESTMEDIO, est1, PVENDA, "
        "datapromo_ini, datapromocao, DATACADASTRO, dataultimacompra, dataultimavenda, dataatualizacao, DESATIVA FROM PRODUTO p WHERE ");
    switch (busca) {
    case BuscaTributacao::SemTributacao:
        return dm.busca(sql + QStringLiteral("p.sittributaria=:SitTrib"), {{QStringLiteral("SitTrib"), texto}});
    case BuscaTributacao::SemCfopDentro:
        return dm.busca(sql + QStringLiteral("p.cfop_dentrouf is null"));
    case BuscaTributacao::SemCfopFora:
        return dm.busca(sql + QStringLiteral("p.cfop_forauf is null"));
    case BuscaTributacao::SemCst:
        return dm.busca(sql + QStringLiteral("p.cst is null"));
    case BuscaTributacao::SemCsosn:
        return dm.busca(sql + QStringLiteral("p.CSOSN is null"));
    case BuscaTributacao::Descricao:
        break;
    }
    return dm.busca(sql + QStringLiteral("p.DESCRICAO like :DESCRICAO"),
                    {{QStringLiteral("DESCRICAO"), texto.trimmed().toUpper() + QLatin1Char('%')}});
}

std::optional<Tributacao> padroesTributacao(const QString& tributacao, const Tributacao& atual)
{
    Tributacao t = atual;
    t.tributacao = tributacao;
    if (tributacao == QLatin1String("ICMS")) {
        t.cfopDentro = QStringLiteral("5102");
        t.cfopFora = QStringLiteral("6102");
        t.cst = QStringLiteral("000");
        t.csosn = QStringLiteral("102");
        t.aliquota = QStringLiteral("18");
        return t;
    }
    if (tributacao == QLatin1String("SUBTRIBUTARIA")) {
        t.cfopDentro = QStringLiteral("5405");
        t.cfopFora = QStringLiteral("6403");
        t.cst = QStringLiteral("060");
        t.csosn = QStringLiteral("500");
        t.aliquota.clear();
        return t;
    }
    return std::nullopt;
}

QString validaTributacao(const Tributacao& t)
{
    const std::pair<const QString*, const char*> campos[] = {
        {&t.tributacao, "Tributação"}, {&t.cst, "CST"}, {&t.csosn, "CSOSN"}, {&t.seqAliq, "Sequência"},
        {&t.cfopDentro, "CFOP Dentro do Estado"}, {&t.cfopFora, "CFOP Fora do Estado"},
    };
    for (const auto& [valor, nome] : campos)
        if (valor->trimmed().isEmpty())
            return QStringLiteral("Atenção: Campo %1 deve conter um valor, VERIFIQUE!").arg(QString::fromUtf8(nome));
    return {};
}

namespace {

// The tax columns that the grid shows: a product is written only while it
// still holds them.
const char* const kColunasMostradas[] = {"CFOP_DENTROUF", "CFOP_FORAUF", "CST", "CSOSN", "SEQUENCIA"};

QString updateTributacaoSql()
{
    QString sql = QStringLiteral(
        "update produto p set p.sittributaria=:sittributaria, p.cst=:cst, p.csosn=:csosn, p.sequencia=:seq, "
        "p.aliq=:aliq, p.aliq_ecf=:aliq, P.cfop_dentrouf=:cfopd, P.cfop_forauf=:cfopf, "
        "p.dataatualizacao=current_date WHERE p.codigo=:codigo ");
    for (const char* coluna : kColunasMostradas)
        sql += QStringLiteral("AND p.%1 IS NOT DISTINCT FROM :MOSTRADO_%1 ").arg(QString::fromUtf8(coluna));
    return sql;
}

}  // namespace

bool executarTributacao(TDM& dm, Dialogs& dialogs, Progress& status, const Tributacao& t, const std::vector<firebird::Row>& listados)
{
    const QString falta = validaTributacao(t);
    if (!falta.isEmpty()) {
        dialogs.warning(falta);
        return false;
    }
    if (!confirmaAcao(dialogs))
        return false;
    QString erros;
    const firebird::Params valores{{QStringLiteral("sittributaria"), t.tributacao.trimmed()},
                                   {QStringLiteral("cst"), t.cst.trimmed()},
                                   {QStringLiteral("csosn"), t.csosn.trimmed()},
                                   {QStringLiteral("seq"), t.seqAliq.trimmed()},
                                   {QStringLiteral("aliq"), t.aliquota.trimmed()},
                                   {QStringLiteral("cfopd"), t.cfopDentro.trimmed()},
                                   {QStringLiteral("cfopf"), t.cfopFora.trimmed()}};
    try {
        firebird::Transaction transacao = dm.start(TDM::Trans::IBTransVEXA);
        if (!listados.empty()) {
            const QString texto = QStringLiteral("Atualizando tributação dos produtos, aguarde...");
            Andamento andamento(status);
            andamento.mostra(texto);
            firebird::Statement update(transacao, updateTributacaoSql());
            // Each product stands on its own: a refused one, or one whose tax
            // data changed since the search, is noted and the loop goes on;
            // every product's change is committed as it is made.
            for (size_t n = 0; n < listados.size(); ++n) {
                const firebird::Row& linha = listados[n];
                const QVariant codigo = linha.value(QStringLiteral("CODIGO"));
                firebird::Params params = valores;
                params.push_back({QStringLiteral("codigo"), codigo});
                for (const char* coluna : kColunasMostradas)
                    params.push_back({QStringLiteral("MOSTRADO_") + QString::fromUtf8(coluna), linha.value(QString::fromUtf8(coluna))});
                try {
                    if (update.execute(params).rowsAffected() == 0)
                        erros += QStringLiteral("\n\nCod.Prod.: %1\nErro: a tributação do produto mudou depois da busca (ou o produto foi "
                                                "excluído); produto não alterado.")
                                     .arg(codigo.toString());
                } catch (const firebird::Error& e) {
                    erros += QStringLiteral("\n\nCod.Prod.: %1\nErro: %2").arg(codigo.toString(), e.message());
                }
                transacao.commitRetaining();
                andamento.passo(QStringLiteral("%1 (%2 de %3)").arg(texto).arg(n + 1).arg(listados.size()));
            }
        }
        transacao.commit();
    } catch (const firebird::Error& e) {
        status.status(QString());
        dialogs.error(mensagemAcaoNegada(e.message()));
        return true;
    }
    status.status(QString());
    if (!erros.trimmed().isEmpty())
        dialogs.error(erros);
    return true;
}

}  // namespace catalogfix

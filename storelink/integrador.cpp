#include "integrador.h"

#include "caixasadiadas.h"
#include "cps.h"
#include "davvexa.h"
#include "dialogs.h"
#include "falha.h"
#include "guardedapplication.h"
#include "progress.h"
#include "settings.h"
#include "tabauxiliar.h"
#include "terminais.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlQuery>

namespace storelink {

using namespace platform;
using namespace shared;

namespace {

using firebird::Params;
using firebird::Transaction;

const QString A = QStringLiteral("A");
const QString I = QStringLiteral("I");

// Every row of a select, read before the next statement runs on the
// connection.
std::vector<QSqlRecord> registros(QSqlQuery q)
{
    std::vector<QSqlRecord> linhas;
    while (q.next())
        linhas.push_back(q.record());
    return linhas;
}

QString textoDe(const QSqlRecord& r, const char* campo)
{
    return r.value(QLatin1String(campo)).toString();
}

// An insert into the online system's table with these columns; the names
// are the program's own, the values are bound.
QString insertSql(const QString& tabela, const QVariantMap& valores)
{
    QStringList marcas;
    for (const QString& coluna : valores.keys())
        marcas << QLatin1Char(':') + coluna;
    return QStringLiteral("insert into %1 (%2) values (%3)").arg(tabela, valores.keys().join(QLatin1Char(',')), marcas.join(QLatin1Char(',')));
}

// An update of those columns of the row whose `id` is bound as ID.
QString updateSql(const QString& tabela, const QVariantMap& valores)
{
    QStringList pares;
    for (const QString& coluna : valores.keys())
        pares << coluna + QStringLiteral("=:") + coluna;
    return QStringLiteral("update %1 set %2 where ID = :ID").arg(tabela, pares.join(QLatin1Char(',')));
}

// The product's name as the online system shows it: a slash becomes a
// hyphen and each parenthesis a blank.
QString nomeOnline(const QString& descricao)
{
    QString nome = TrocaCaractere(descricao, QStringLiteral("/"), QStringLiteral("-"));
    nome = TrocaCaractere(nome, QStringLiteral("("), QStringLiteral(" "));
    return TrocaCaractere(nome, QStringLiteral(")"), QStringLiteral(" "));
}

// The columns of an exported product, from a row of VEXA's PRODUTO.
QVariantMap produtoOnline(const firebird::Row& p, const QDate& hoje)
{
    const bool icms = p.text(QStringLiteral("SITTRIBUTARIA")) == QLatin1String("ICMS");
    const QString barra = p.text(QStringLiteral("CODIGOBARRA"));
    const QString cfopDentro = p.text(QStringLiteral("CFOP_DENTROUF"));
    const QString blank = QStringLiteral(" ");
    QVariantMap v;
    v[QStringLiteral("codbarras")] = barra.isEmpty() ? QStringLiteral("SEM GTIN") : barra;
    v[QStringLiteral("nome")] = nomeOnline(p.text(QStringLiteral("DESCRICAO")));
    for (const char* coluna : {"cor", "clistserv", "codigo_anp", "descricao_anp", "imagem", "REFERENCIA"})
        v[QLatin1String(coluna)] = blank;
    v[QStringLiteral("ESTOQUE_MINIMO")] = 0;
    v[QStringLiteral("valor_livre")] = 0;
    v[QStringLiteral("categoria_id")] = p.value(QStringLiteral("GRUPO"));
    v[QStringLiteral("valor_venda")] = p.value(QStringLiteral("PVENDA"));
    v[QStringLiteral("ncm")] = p.text(QStringLiteral("NBM"));
    v[QStringLiteral("cest")] = p.text(QStringLiteral("CEST"));
    v[QStringLiteral("cst_csosn")] = icms ? QStringLiteral("102") : QStringLiteral("500");
    v[QStringLiteral("perc_icms")] = icms ? 18 : 0;
    if (!cfopDentro.isEmpty()) {
        v[QStringLiteral("cfop_saida_estadual")] = cfopDentro;
        v[QStringLiteral("cfop_saida_inter_estadual")] = p.text(QStringLiteral("CFOP_FORAUF"));
    } else {
        v[QStringLiteral("cfop_saida_estadual")] = icms ? QStringLiteral("5102") : QStringLiteral("5405");
        v[QStringLiteral("cfop_saida_inter_estadual")] = icms ? QStringLiteral("6102") : QStringLiteral("6403");
    }
    v[QStringLiteral("cst_pis")] = QStringLiteral("49");
    v[QStringLiteral("cst_cofins")] = QStringLiteral("49");
    v[QStringLiteral("cst_ipi")] = QStringLiteral("99");
    v[QStringLiteral("perc_pis")] = 0;
    v[QStringLiteral("alerta_vencimento")] = 0;
    v[QStringLiteral("unidade_compra")] = QStringLiteral("UNID");
    v[QStringLiteral("unidade_venda")] = QStringLiteral("UNID");
    v[QStringLiteral("gerenciar_estoque")] = 0;
    v[QStringLiteral("conversao_unitaria")] = 1;
    v[QStringLiteral("created_at")] = hoje;
    v[QStringLiteral("updated_at")] = hoje;
    return v;
}

// The columns of VEXA's PRODUTO for a product of the online system joined
// to its stock row (whose own id, created_at and updated_at come after the
// product's: a column name finds the product's).
Params produtoVexa(const QSqlRecord& p)
{
    const QVariant id = p.value(QStringLiteral("id"));
    const QString cst = textoDe(p, "cst_csosn");
    QVariant sittributaria, sequencia, cstVexa, aliq;
    if (cst == QLatin1String("500")) {
        sittributaria = QStringLiteral("SUBTRIBUTARIA");
        cstVexa = QStringLiteral("060");
        aliq = QStringLiteral("0");
    } else if (cst == QLatin1String("102")) {
        sittributaria = QStringLiteral("ICMS");
        sequencia = QStringLiteral("01");
        cstVexa = QStringLiteral("000");
        aliq = QStringLiteral("18");
    }
    return {{QStringLiteral("NUMERO"), id},
            {QStringLiteral("CODIGO"), id},
            {QStringLiteral("DESCRICAO"), RemoveAcentos(textoDe(p, "nome")).left(60)},
            {QStringLiteral("REF"), QStringLiteral("UND")},
            {QStringLiteral("PCUSTO"), 0},
            {QStringLiteral("PVENDA"), 0},
            {QStringLiteral("CODFOR"), 1},
            {QStringLiteral("SEQUENCIA"), sequencia},
            {QStringLiteral("CODIGOBARRA"), FormataNumeroZeros(id.toDouble(), 13, 0)},
            {QStringLiteral("SITTRIBUTARIA"), sittributaria},
            {QStringLiteral("ALIQ"), aliq},
            {QStringLiteral("ALIQ_ECF"), aliq},
            {QStringLiteral("CSOSN"), p.value(QStringLiteral("cst_csosn"))},
            {QStringLiteral("SUBGRUPO"), QVariant()},
            {QStringLiteral("CST"), cstVexa},
            {QStringLiteral("ESTMEDIO"), p.value(QStringLiteral("quantidade"))},
            {QStringLiteral("NBM"), p.value(QStringLiteral("ncm"))},
            {QStringLiteral("CFOP_DENTROUF"), p.value(QStringLiteral("cfop_saida_estadual"))},
            {QStringLiteral("CFOP_FORAUF"), p.value(QStringLiteral("cfop_saida_inter_estadual"))},
            {QStringLiteral("CEST"), p.value(QStringLiteral("cest"))}};
}

// ---- the cash sales ----

// Sales of the online system not yet copied: "S" marks a copied one; a sale
// without a mark (NULL) is pending too.
const QString kPendentes = QStringLiteral("observacao is null or observacao <> 'S'");

bool aprovada(const QSqlRecord& venda)
{
    return textoDe(venda, "estado") == QLatin1String("APROVADO");
}

// The front store's NFC-e status of the sale: the SINTEGRA records count only
// the authorised ones.
QString statusNFCe(const QSqlRecord& venda)
{
    const QString estado = textoDe(venda, "estado");
    if (estado == QLatin1String("APROVADO"))
        return QStringLiteral("Autorizada");
    if (estado == QLatin1String("CANCELADO"))
        return QStringLiteral("Cancelada");
    return estado.left(20);
}

// The mark of the online sale in the front store's OBS: it finds a copied
// sale again when its mark in the online system did not go through. Each
// store's online system numbers its sales on its own, so the mark names the
// store (LOJAS.COD_EMPRESA) with the sale's id.
QString origemDaVenda(int loja, const QSqlRecord& venda)
{
    return QStringLiteral("VEXA ONLINE LOJA %1 VENDA %2").arg(loja).arg(textoDe(venda, "id"));
}

// The mark the copies carried before the marks named the store: it does not
// tell one store's sale from another's of the same id.
QString origemSemLoja(const QSqlRecord& venda)
{
    return QStringLiteral("VEXA ONLINE ") + textoDe(venda, "id");
}

// The NFC-e key of the sale; null when it has none (a null never matches).
QVariant chaveDaVenda(const QSqlRecord& venda)
{
    const QString chave = textoDe(venda, "chave").trimmed();
    return chave.isEmpty() ? QVariant() : QVariant(chave);
}

const QString kInsertVenda = QStringLiteral(
    "insert into VENDAS (COD_VEN, DATA_VEN, COD_EMP, COD_CAI, COD_CLI, DESCONTO_VEN, COD_TPV, TOTAL_VEN, CUPOM_FISCAL_VEN, "
    "TOTAL_CUSTO_VEN, DATA_HORA_VEN, DESC_PESSOA_AUTORIZADA, COD_NF, COD_USU, CANCELADA_VEN, CODIGO_PAF, R04_CCF, "
    "R04_NOME_CLIENTE, R04_CNPJ_CLIENTE, NUMERO_NOTA_FISCAL, COD_VEND, SERIE_NOTA_FISCAL, CODIFICACAO_FISCAL, CER, CONSIGNADA, "
    "IMPORTADO_NFE, OBS, STATUS_EXPORTA, EXPORTA_CANCELADA, AUXILIAR, POSTO_PLACA, POSTO_KILOMETRAGEM, DATA_HORA_INS, CHAVE_NFCE, "
    "OFFLINE, NFCE_NUM, NFCE_SERIE, NFCE_PROTOCOLO, NFCE_CANCELADA, NFCE_DATA_AUT, NFCE_STATUS) values (:COD_VEN, :DATA_VEN, "
    ":COD_EMP, :COD_CAI, :COD_CLI, :DESCONTO_VEN, :COD_TPV, :TOTAL_VEN, :CUPOM_FISCAL_VEN, :TOTAL_CUSTO_VEN, :DATA_HORA_VEN, "
    ":DESC_PESSOA_AUTORIZADA, :COD_NF, :COD_USU, :CANCELADA_VEN, :CODIGO_PAF, :R04_CCF, :R04_NOME_CLIENTE, :R04_CNPJ_CLIENTE, "
    ":NUMERO_NOTA_FISCAL, :COD_VEND, :SERIE_NOTA_FISCAL, :CODIFICACAO_FISCAL, :CER, :CONSIGNADA, :IMPORTADO_NFE, :OBS, "
    ":STATUS_EXPORTA, :EXPORTA_CANCELADA, :AUXILIAR, :POSTO_PLACA, :POSTO_KILOMETRAGEM, :DATA_HORA_INS, :CHAVE_NFCE, :OFFLINE, "
    ":NFCE_NUM, :NFCE_SERIE, :NFCE_PROTOCOLO, :NFCE_CANCELADA, :NFCE_DATA_AUT, :NFCE_STATUS)");

// When the sale was registered (data_registro) and last changed
// (updated_at). The online system may leave either NULL (or a zero date):
// each then stands in for the other; a sale with neither is not copied.
struct DatasDaVenda {
    QDateTime registro;
    QDateTime atualizada;
};

DatasDaVenda datasDaVenda(const QSqlRecord& venda)
{
    const QDateTime registro = venda.value(QStringLiteral("data_registro")).toDateTime();
    const QDateTime atualizada = venda.value(QStringLiteral("updated_at")).toDateTime();
    if (!registro.isValid() && !atualizada.isValid())
        throw Falha(QStringLiteral("sem data (data_registro e updated_at vazios): a venda não foi copiada."));
    return {registro.isValid() ? registro : atualizada, atualizada.isValid() ? atualizada : registro};
}

Params vendaFrente(const QSqlRecord& venda, int numero, const QString& origem)
{
    const bool ok = aprovada(venda);
    const DatasDaVenda datas = datasDaVenda(venda);
    const QDateTime& atualizada = datas.atualizada;
    return {{QStringLiteral("COD_VEN"), numero},
            {QStringLiteral("DATA_VEN"), datas.registro.date()},
            {QStringLiteral("COD_EMP"), 1},
            {QStringLiteral("COD_CAI"), 1},
            {QStringLiteral("COD_CLI"), 1},
            {QStringLiteral("DESCONTO_VEN"), 0},
            {QStringLiteral("COD_TPV"), 1},
            {QStringLiteral("TOTAL_VEN"), venda.value(QStringLiteral("valor_total"))},
            {QStringLiteral("CUPOM_FISCAL_VEN"), 0},
            {QStringLiteral("TOTAL_CUSTO_VEN"), 0},
            {QStringLiteral("DATA_HORA_VEN"), atualizada.date()},
            {QStringLiteral("DESC_PESSOA_AUTORIZADA"), QString()},
            {QStringLiteral("COD_NF"), QVariant()},
            {QStringLiteral("COD_USU"), 1},
            {QStringLiteral("CANCELADA_VEN"), ok ? 0 : 1},
            {QStringLiteral("CODIGO_PAF"), QVariant()},
            {QStringLiteral("R04_CCF"), 0},
            {QStringLiteral("R04_NOME_CLIENTE"), QStringLiteral("VENDA AO CONSUMIDOR")},
            {QStringLiteral("R04_CNPJ_CLIENTE"), CpfConsumidor()},
            {QStringLiteral("NUMERO_NOTA_FISCAL"), QVariant()},
            {QStringLiteral("COD_VEND"), 1},
            {QStringLiteral("SERIE_NOTA_FISCAL"), QVariant()},
            {QStringLiteral("CODIFICACAO_FISCAL"), QStringLiteral("2D")},
            {QStringLiteral("CER"), QStringLiteral("0")},
            {QStringLiteral("CONSIGNADA"), QStringLiteral("N")},
            {QStringLiteral("IMPORTADO_NFE"), QStringLiteral("N")},
            {QStringLiteral("OBS"), origem},
            {QStringLiteral("STATUS_EXPORTA"), QStringLiteral("0")},
            {QStringLiteral("EXPORTA_CANCELADA"), QStringLiteral("0")},
            {QStringLiteral("AUXILIAR"), QVariant()},
            {QStringLiteral("POSTO_PLACA"), QVariant()},
            {QStringLiteral("POSTO_KILOMETRAGEM"), QVariant()},
            {QStringLiteral("DATA_HORA_INS"), atualizada},
            {QStringLiteral("CHAVE_NFCE"), chaveDaVenda(venda)},
            {QStringLiteral("OFFLINE"), QStringLiteral("0")},
            {QStringLiteral("NFCE_NUM"), venda.value(QStringLiteral("nfcnumero"))},
            {QStringLiteral("NFCE_SERIE"), QStringLiteral("1")},
            {QStringLiteral("NFCE_PROTOCOLO"), ok ? QString::fromLatin1(kProtocoloVexaOnline) : QString()},
            {QStringLiteral("NFCE_CANCELADA"), ok ? QStringLiteral("N") : QStringLiteral("S")},
            {QStringLiteral("NFCE_DATA_AUT"), atualizada},
            {QStringLiteral("NFCE_STATUS"), statusNFCe(venda)}};
}

const QString kInsertItem = QStringLiteral(
    "insert into ITENS_VENDA (COD_VEN, COD_PRO, ORDEM, DESCONTO, COD_EMP, QUANT, VALOR, VALOR_CUSTO, PRODUTO_PROMOCAO, CANCELADO, "
    "VENDA_CANCELADA, COD_VEND, STATUS_EXPORTA, NOME_PRO_V, REF_V, CST_CF_EST_V, CST_CF_FORA_V, CSOSN_V, ICMS_CF_EST_V, "
    "ICMS_CF_FORA_V, COD_NCM_V, CFOP_VENDAS_CF_EST_V, CFOP_VENDAS_CF_FORA_V) values (:COD_VEN, :COD_PRO, :ORDEM, :DESCONTO, "
    ":COD_EMP, :QUANT, :VALOR, :VALOR_CUSTO, :PRODUTO_PROMOCAO, :CANCELADO, :VENDA_CANCELADA, :COD_VEND, :STATUS_EXPORTA, "
    ":NOME_PRO_V, :REF_V, :CST_CF_EST_V, :CST_CF_FORA_V, :CSOSN_V, :ICMS_CF_EST_V, :ICMS_CF_FORA_V, :COD_NCM_V, "
    ":CFOP_VENDAS_CF_EST_V, :CFOP_VENDAS_CF_FORA_V)");

// An item of a cancelled sale is written cancelled too, so that the
// per-product records leave it out.
Params itemFrente(const QSqlRecord& item, int numero, int ordem, bool cancelada, const QString& ncm)
{
    const QString cst = textoDe(item, "cst_csosn");
    const bool st = cst == QLatin1String("500");
    return {{QStringLiteral("COD_VEN"), numero},
            {QStringLiteral("COD_PRO"), item.value(QStringLiteral("produto_id"))},
            {QStringLiteral("ORDEM"), ordem},
            {QStringLiteral("DESCONTO"), 0},
            {QStringLiteral("COD_EMP"), 1},
            {QStringLiteral("QUANT"), item.value(QStringLiteral("quantidade"))},
            {QStringLiteral("VALOR"), item.value(QStringLiteral("valor"))},
            {QStringLiteral("VALOR_CUSTO"), 0},
            {QStringLiteral("PRODUTO_PROMOCAO"), QStringLiteral("N")},
            {QStringLiteral("CANCELADO"), cancelada ? 1 : 0},
            {QStringLiteral("VENDA_CANCELADA"), cancelada ? 1 : 0},
            {QStringLiteral("COD_VEND"), 1},
            {QStringLiteral("STATUS_EXPORTA"), 1},
            {QStringLiteral("NOME_PRO_V"), textoDe(item, "nome")},
            {QStringLiteral("REF_V"), QStringLiteral("UN")},
            {QStringLiteral("CST_CF_EST_V"), st ? QStringLiteral("060") : QStringLiteral("000")},
            {QStringLiteral("CST_CF_FORA_V"), st ? QStringLiteral("060") : QStringLiteral("000")},
            {QStringLiteral("CSOSN_V"), cst},
            {QStringLiteral("ICMS_CF_EST_V"), QStringLiteral("1")},
            {QStringLiteral("ICMS_CF_FORA_V"), QStringLiteral("0")},
            {QStringLiteral("COD_NCM_V"), ncm},
            {QStringLiteral("CFOP_VENDAS_CF_EST_V"), st ? QStringLiteral("5405") : QStringLiteral("5102")},
            {QStringLiteral("CFOP_VENDAS_CF_FORA_V"), st ? QStringLiteral("6403") : QStringLiteral("6102")}};
}

const QString kInsertProdutoFrente = QStringLiteral(
    "insert into PRODUTO (COD_PRO, COD_LAB, COD_SEC, VALOR_PRO, CONTROLA_ESTOQUE_PRO, NOME_PRO, DESC_CUPOM, ATIVO_PRO, "
    "PRODUTO_PESADO_PRO, COMPLEMENTO_PRO, ST_CONT_EST, CODIGO_TIPO, COD_PRODUTO_ESTOQUE, ISENTO_PIS_COFINS_PRO, PRECO_PRAZO_PRO, "
    "TIPO_PRODUCAO, CODIGO_UNIDADE_SAIDA, CODIGO_UNIDADE_ENTRADA, CODIGO_SETOR_ESTOQUE, COD_NCM, CODIGO_BARRA_PRO) values "
    "(:COD_PRO, :COD_LAB, :COD_SEC, :VALOR_PRO, :CONTROLA_ESTOQUE_PRO, :NOME_PRO, :DESC_CUPOM, :ATIVO_PRO, :PRODUTO_PESADO_PRO, "
    ":COMPLEMENTO_PRO, :ST_CONT_EST, :CODIGO_TIPO, :COD_PRODUTO_ESTOQUE, :ISENTO_PIS_COFINS_PRO, :PRECO_PRAZO_PRO, "
    ":TIPO_PRODUCAO, :CODIGO_UNIDADE_SAIDA, :CODIGO_UNIDADE_ENTRADA, :CODIGO_SETOR_ESTOQUE, :COD_NCM, :CODIGO_BARRA_PRO)");

Params produtoFrente(const QVariant& id, const QString& nome, const QString& ncm)
{
    return {{QStringLiteral("COD_PRO"), id},
            {QStringLiteral("COD_LAB"), 1},
            {QStringLiteral("COD_SEC"), 1},
            {QStringLiteral("VALOR_PRO"), 0},
            {QStringLiteral("CONTROLA_ESTOQUE_PRO"), QStringLiteral("S")},
            {QStringLiteral("NOME_PRO"), nome},
            {QStringLiteral("DESC_CUPOM"), nome},
            {QStringLiteral("ATIVO_PRO"), QStringLiteral("S")},
            {QStringLiteral("PRODUTO_PESADO_PRO"), QStringLiteral("N")},
            {QStringLiteral("COMPLEMENTO_PRO"), QStringLiteral("N")},
            {QStringLiteral("ST_CONT_EST"), QStringLiteral("1")},
            {QStringLiteral("CODIGO_TIPO"), QStringLiteral("1")},
            {QStringLiteral("COD_PRODUTO_ESTOQUE"), QStringLiteral("0")},
            {QStringLiteral("ISENTO_PIS_COFINS_PRO"), QStringLiteral("S")},
            {QStringLiteral("PRECO_PRAZO_PRO"), QStringLiteral("0")},
            {QStringLiteral("TIPO_PRODUCAO"), QStringLiteral("1")},
            {QStringLiteral("CODIGO_UNIDADE_SAIDA"), QStringLiteral("1")},
            {QStringLiteral("CODIGO_UNIDADE_ENTRADA"), QStringLiteral("1")},
            {QStringLiteral("CODIGO_SETOR_ESTOQUE"), QStringLiteral("1")},
            {QStringLiteral("COD_NCM"), ncm},
            {QStringLiteral("CODIGO_BARRA_PRO"), FormataNumeroZeros(id.toDouble(), 13, 0)}};
}

// The text of a box about a database error: "Erro " before it, unless the
// database's text says "Erro" already.
QString comErro(const QString& texto)
{
    return texto.startsWith(QLatin1String("Erro")) ? texto : QStringLiteral("Erro ") + texto;
}

}  // namespace

// The way of one job through its rows on the store. Once the store gave no
// answer for the whole wait (a table another session holds, a server gone
// silent) or could not be reached again, the job does not wait for it again
// in this run: the rows after that are not tried, only counted and named in
// one line of the list.
struct Integrador::Espera {
    QString naoFeitas;  // how those rows are counted: "linha(s) não enviada(s)"
    bool desistiu = false;
    QStringList naoTentadas;
};

// The items of one sale, read from the online system before the front
// store's transaction starts: those whose product the online system has, and
// how many the sale has in all.
struct Integrador::ItensDaVenda {
    std::vector<QSqlRecord> comProduto;
    int todos = 0;
};

QString CpfConsumidor()
{
    const QString cpf = settings::value(QStringLiteral("storelink"), QStringLiteral("CpfConsumidor")).trimmed();
    return cpf.isEmpty() ? QStringLiteral("000.000.000-00") : cpf;
}

Integrador::Integrador(TDMLocal& local, TDMWeb& web, Progress& status, Dialogs& dialogs, TelaIntegrador tela)
    : local_(local), web_(web), status_(status), dialogs_(dialogs), tela_(std::move(tela))
{
}

void Integrador::mostra(const std::function<void(const QString&)>& onde, const QString& texto)
{
    if (onde)
        onde(texto);
}

void Integrador::progresso(BarraIntegrador barra, int maximo, int posicao)
{
    if (tela_.progresso)
        tela_.progresso(barra, maximo, posicao);
}

void Integrador::falha(const QString& texto)
{
    resultado_.falhas << texto;
    mostra(tela_.memo, texto);
}

// A job's bar at its start; a job with nothing to do is done at once.
void Integrador::comecaBarra(BarraIntegrador barra, int total)
{
    if (total > 0)
        progresso(barra, total, 0);
    else
        progresso(barra, 1, 1);
}

void Integrador::conectaLoja(const Loja& loja)
{
    banco_ = BancoDaLoja(loja);
    codLoja_ = loja.codEmpresa;
    inalcancavel_.reset();
    web_.conecta(banco_);
}

// The store's connection, opened again when it was closed. A store that
// could not be reached again is not waited for a second time in the run:
// that failure is raised again at once.
void Integrador::reconecta()
{
    if (web_.conectado())
        return;
    if (inalcancavel_)
        throw ErroWeb(*inalcancavel_);
    try {
        web_.conecta(banco_);
    } catch (const ErroWeb& e) {
        inalcancavel_ = e.texto();
        throw;
    }
}

// After a failed row: the store's connection opened again when it was lost;
// a store that cannot be reached is reported, and the next row fails with it.
void Integrador::reconectaLoja()
{
    try {
        reconecta();
    } catch (const ErroWeb& e) {
        falha(e.texto());
    }
}

// Runs the work of one row of a job on the store, the connection opened
// again first when it was lost; the row's own failure is raised. A row of a
// job that gave the store up is not tried, only counted (see Espera): false
// for it, true for a row tried.
bool Integrador::naLoja(Espera& espera, const QString& rotulo, const std::function<void()>& trabalho)
{
    if (!espera.desistiu) {
        try {
            reconecta();
        } catch (const ErroWeb& e) {
            falha(QStringLiteral("Erro: ") + e.texto());
            espera.desistiu = true;
        }
    }
    if (espera.desistiu) {
        espera.naoTentadas << rotulo;
        return false;
    }
    try {
        trabalho();
    } catch (const ErroWeb& e) {
        espera.desistiu = e.semResposta();
        throw;
    }
    return true;
}

// The line of the list that counts and names the rows a job did not try.
void Integrador::listaNaoTentadas(const Espera& espera)
{
    if (espera.naoTentadas.isEmpty())
        return;
    falha(QStringLiteral("%1 %2: a loja %3 não respondeu e não foi esperada de novo.\n")
              .arg(espera.naoTentadas.size())
              .arg(espera.naoFeitas, banco_.loja) +
          espera.naoTentadas.join(QLatin1Char('\n')));
}

// One row of an export job (see naLoja); a row the online system refuses,
// or that met a lost connection, is listed under its label and the job goes
// on. Whether the row was tried (naLoja).
bool Integrador::exportaLinha(Espera& espera, const QString& rotulo, const std::function<void()>& escreve)
{
    try {
        return naLoja(espera, rotulo, escreve);
    } catch (const ErroWeb& e) {
        falha(rotulo + QLatin1Char('\n') + e.texto());
    }
    return true;
}

QString Integrador::VerificarReg_VEXAONLINE(const QString& tabela, const QString& campo, const QVariant& valor)
{
    QSqlQuery q = web_.executa(QStringLiteral("select id, NOME from %1 where %2 = :VALOR").arg(tabela, campo), {{QStringLiteral("VALOR"), valor}});
    return q.next() ? A : I;
}

ResultadoIntegrador Integrador::SBVEXAOnLine(const OpcoesIntegrador& opcoes)
{
    resultado_ = {};
    const std::vector<Loja> lojas = local_.lojas(opcoes.loja);
    if (lojas.empty() || lojas.front().host.trimmed().isEmpty()) {
        const std::optional<int> codigo = lojas.empty() ? opcoes.loja : std::optional<int>(lojas.front().codEmpresa);
        const QString texto = codigo ? QStringLiteral("Empresa %1 não tem HOST configurado, VERIFIQUE!").arg(*codigo)
                                     : QStringLiteral("Nenhuma empresa com HOST configurado em LOJAS, VERIFIQUE!");
        resultado_.falhas << texto;
        dialogs_.error(texto);
        return resultado_;
    }
    for (const Loja& loja : lojas) {
        mostra(tela_.loja, QStringLiteral("%1-%2").arg(loja.codEmpresa).arg(loja.nome));
        try {
            conectaLoja(loja);
            web_.executa(QStringLiteral("select * from venda_caixas"));
        } catch (const ErroWeb& e) {
            const QString texto = QStringLiteral("Erro na loja %1-%2: o banco %3 não pôde ser lido como banco do VEXA OnLine "
                                                 "(confira a loja em LOJAS e o modo do storelink). Resposta do banco: ")
                                      .arg(loja.codEmpresa)
                                      .arg(loja.nome, loja.dbase) +
                                  e.texto();
            falha(texto);
            dialogs_.error(texto);
            mostra(tela_.loja, QString());
            return resultado_;
        }
        if (opcoes.exportar) {
            Integrador_Grupo();
            Integrador_Produto();
            Integrador_Estoque();
        }
        if (opcoes.importarProduto)
            Importar_Produto();
        if (opcoes.importarVendas)
            Integrador_NFCe();
    }
    mostra(tela_.loja, QString());
    if (tela_.fim)
        tela_.fim();
    // The bars show what each job did while the closing box is up.
    if (resultado_.falhas.isEmpty())
        dialogs_.message(QStringLiteral("Concluido!"));
    else
        dialogs_.error(QStringLiteral("A integração terminou com erros:\n") + resultado_.falhas.join(QLatin1Char('\n')));
    for (BarraIntegrador barra : {BarraIntegrador::Grupos, BarraIntegrador::Produtos, BarraIntegrador::Estoque, BarraIntegrador::Vendas,
                                  BarraIntegrador::ImportaProduto})
        progresso(barra, 0, 0);
    return resultado_;
}

// ---- VEXA to the online system ----

void Integrador::Integrador_Grupo()
{
    try {
        const Resultado grupos = local_.executa(QStringLiteral("select CODIGO, DESCRICAO from GRUPO ORDER BY CODIGO"));
        const int total = int(grupos.linhas.size());
        comecaBarra(BarraIntegrador::Grupos, total);
        const QDate hoje = QDate::currentDate();
        Espera espera{QStringLiteral("grupo(s) não enviado(s)")};
        int feitos = 0;
        for (const firebird::Row& g : grupos.linhas) {
            const QVariant id = g.value(QStringLiteral("CODIGO"));
            const QString nome = RemoveAcentos(g.text(QStringLiteral("DESCRICAO")));
            mostra(tela_.descricao, nome);
            const bool tentado = exportaLinha(espera, QStringLiteral("Grupo %1-%2").arg(id.toString(), g.text(QStringLiteral("DESCRICAO"))), [&] {
                if (VerificarReg_VEXAONLINE(QStringLiteral("categorias"), QStringLiteral("id"), id) == A)
                    web_.executa(QStringLiteral("UPDATE categorias SET nome= :nome, created_at= :created_at,updated_at= :updated_at where id = :ID"),
                                 {{QStringLiteral("nome"), nome}, {QStringLiteral("created_at"), hoje}, {QStringLiteral("updated_at"), hoje},
                                  {QStringLiteral("ID"), id}});
                else
                    web_.executa(QStringLiteral("insert into categorias (id,nome,created_at,updated_at) values (:id,:nome,:created_at,:updated_at)"),
                                 {{QStringLiteral("id"), id}, {QStringLiteral("nome"), nome}, {QStringLiteral("created_at"), hoje},
                                  {QStringLiteral("updated_at"), hoje}});
            });
            if (tentado)
                progresso(BarraIntegrador::Grupos, total, ++feitos);
            QCoreApplication::processEvents();
        }
        listaNaoTentadas(espera);
    } catch (const std::exception& e) {
        const QString texto = QStringLiteral("Erro: ") + errorMessage(e);
        falha(texto);
        dialogs_.error(texto);
    }
}

void Integrador::Integrador_Produto()
{
    try {
        const Resultado produtos = local_.executa(QStringLiteral(
            "select CODIGO, CODIGOBARRA, DESCRICAO, GRUPO, SITTRIBUTARIA,estmedio, PVENDA, PCUSTO, REF, NBM, CEST, CFOP_DENTROUF, "
            "CFOP_FORAUF, DESC_COMPLEM from PRODUTO"));
        const int total = int(produtos.linhas.size());
        comecaBarra(BarraIntegrador::Produtos, total);
        const QDate hoje = QDate::currentDate();
        Espera espera{QStringLiteral("produto(s) não enviado(s)")};
        int feitos = 0;
        for (const firebird::Row& p : produtos.linhas) {
            const QString codigo = p.text(QStringLiteral("CODIGO"));
            const QString rotulo = codigo + QLatin1Char('-') + p.text(QStringLiteral("DESCRICAO"));
            mostra(tela_.produto, QStringLiteral("Produto: ") + rotulo);
            const bool tentado = exportaLinha(espera, rotulo, [&] {
                QVariantMap valores = produtoOnline(p, hoje);
                if (VerificarReg_VEXAONLINE(QStringLiteral("produtos"), QStringLiteral("id"), codigo.toInt()) == A) {
                    const QString sql = updateSql(QStringLiteral("produtos"), valores);
                    valores[QStringLiteral("ID")] = codigo.toInt();
                    web_.executa(sql, valores);
                } else {
                    valores[QStringLiteral("id")] = codigo.toInt();
                    web_.executa(insertSql(QStringLiteral("produtos"), valores), valores);
                }
            });
            if (tentado)
                progresso(BarraIntegrador::Produtos, total, ++feitos);
        }
        listaNaoTentadas(espera);
    } catch (const std::exception& e) {
        falha(QStringLiteral("Erro: ") + errorMessage(e));
    }
    mostra(tela_.produto, QString());
}

void Integrador::Integrador_Estoque()
{
    try {
        const Resultado produtos = local_.executa(QStringLiteral("select CODIGO, DESCRICAO,ESTMEDIO from PRODUTO"));
        const int total = int(produtos.linhas.size());
        comecaBarra(BarraIntegrador::Estoque, total);
        const QDate hoje = QDate::currentDate();
        Espera espera{QStringLiteral("estoque(s) não enviado(s)")};
        int feitos = 0;
        for (const firebird::Row& p : produtos.linhas) {
            const QVariant codigo = p.value(QStringLiteral("CODIGO"));
            const bool tentado = exportaLinha(espera, QStringLiteral("Estoque %1-%2").arg(codigo.toString(), p.text(QStringLiteral("DESCRICAO"))), [&] {
                const QVariant id = web_.valor(QStringLiteral("select id from `estoques` where produto_id = :produto_id"),
                                               {{QStringLiteral("produto_id"), codigo}});
                QVariantMap valores{{QStringLiteral("quantidade"), p.value(QStringLiteral("ESTMEDIO"))},
                                    {QStringLiteral("valor_compra"), 0},
                                    {QStringLiteral("created_at"), hoje},
                                    {QStringLiteral("updated_at"), hoje}};
                if (id.isValid()) {
                    valores[QStringLiteral("id")] = id;
                    web_.executa(QStringLiteral("update estoques set quantidade=:quantidade, valor_compra=:valor_compra, created_at=:created_at, "
                                                "updated_at=:updated_at where id=:id"),
                                 valores);
                } else {
                    valores[QStringLiteral("produto_id")] = codigo;
                    web_.executa(QStringLiteral("insert into estoques (produto_id,quantidade,valor_compra,created_at,updated_at) values "
                                                "(:produto_id,:quantidade,:valor_compra,:created_at,:updated_at)"),
                                 valores);
                }
            });
            if (tentado)
                progresso(BarraIntegrador::Estoque, total, ++feitos);
        }
        listaNaoTentadas(espera);
    } catch (const std::exception& e) {
        falha(QStringLiteral("Erro: ") + errorMessage(e));
    }
}

// ---- the online system's products to VEXA ----

// True for a product of the online system whose code VEXA holds already;
// VEXA's own row is then kept as it is.
bool Integrador::jaNoVexa(const QSqlRecord& produto)
{
    const QVariant codigo = produto.value(QStringLiteral("id"));
    return !local_.executa(QStringLiteral("select CODIGO from PRODUTO where CODIGO = :CODIGO"), {{QStringLiteral("CODIGO"), codigo}}).vazio();
}

// Inserts the online product into VEXA; false when another station imported
// it meanwhile (its row committed). One that another station still holds
// through the wait is "Registro em uso"; another unique key of PRODUTO that
// refused it raises the database's own error.
bool Integrador::gravaProduto(const QSqlRecord& produto)
{
    const QString insere = QStringLiteral(
        "insert into PRODUTO (numero, codigo, descricao, ref, pcusto, pvenda, codfor, SEQUENCIA, codigobarra, "
        "sittributaria, aliq, aliq_ecf, csosn, subgrupo, cst, estmedio, nbm, cfop_dentroUF, CFOP_ForaUF, cest) "
        "values (:NUMERO, :CODIGO, :DESCRICAO, :REF, :PCUSTO, :PVENDA, :CODFOR, :SEQUENCIA, :CODIGOBARRA, "
        ":SITTRIBUTARIA, :ALIQ, :ALIQ_ECF, :CSOSN, :SUBGRUPO, :CST, :ESTMEDIO, :NBM, :CFOP_DENTROUF, "
        ":CFOP_FORAUF, :CEST)");
    Transaction t = local_.transacao();
    try {
        t.exec(insere, produtoVexa(produto));
    } catch (const firebird::Error& e) {
        if (!e.isKeyViolation() || !ChaveDaColuna(t, QStringLiteral("PRODUTO"), QStringLiteral("CODIGO"), e.key()))
            throw;
        firebird::committedKeyRow(t.attachment(), e, QStringLiteral("select CODIGO from PRODUTO where CODIGO = :CODIGO"),
                                  {{QStringLiteral("CODIGO"), produto.value(QStringLiteral("id"))}});
        return false;
    }
    t.commit();
    return true;
}

void Integrador::Importar_Produto()
{
    try {
        reconecta();
        const std::vector<QSqlRecord> produtos =
            registros(web_.executa(QStringLiteral("select * from produtos p inner join estoques e on e.produto_id=p.id")));
        const int total = int(produtos.size());
        comecaBarra(BarraIntegrador::ImportaProduto, total);
        int feitos = 0;
        for (QSqlRecord p : produtos) {
            const QString id = textoDe(p, "id");
            status_.status(QStringLiteral("CODIGO: ") + id);
            mostra(tela_.descricao, id + QLatin1Char('-') + textoDe(p, "nome"));
            try {
                if (jaNoVexa(p)) {
                    ++resultado_.produtosJaNoVexa;
                } else {
                    textosWeb(p, QStringLiteral("Produto %1 do VEXA OnLine").arg(id));
                    if (gravaProduto(p))
                        ++resultado_.produtosImportados;
                    else
                        ++resultado_.produtosJaNoVexa;  // another station imported it meanwhile
                }
            } catch (const firebird::Error& e) {
                status_.status(QString());
                reconectaLoja();
                falha(QStringLiteral("Produto %1: %2").arg(id, e.message()));
            }
            progresso(BarraIntegrador::ImportaProduto, total, ++feitos);
        }
    } catch (const std::exception& e) {
        falha(QStringLiteral("Erro: ") + errorMessage(e));
    }
    status_.status(QString());
}

// ---- the online system's cash sales to the front store ----

// The front store the sales go to: the first active terminal whose database
// is of the kind the SINTEGRA records read the sales of (VEXA's own front
// store, not a FISCAL.FDB) and that has an address.
std::optional<QString> Integrador::enderecoDaFrente()
{
    for (const firebird::Row& t : local_.executa(terminaisAtivos()).linhas) {
        const QString endereco = t.text(QStringLiteral("ENDERECO"));
        if (!endereco.isEmpty() && !terminalZelvor(endereco))
            return endereco;
    }
    return std::nullopt;
}

void Integrador::Integrador_NFCe()
{
    std::optional<QString> endereco;
    std::vector<QSqlRecord> vendas;
    try {
        reconecta();
        endereco = enderecoDaFrente();
        if (!endereco) {
            const QString texto = QStringLiteral("Nenhum terminal ativo da frente de loja com endereço em TERMINAL: "
                                                 "as vendas do VEXA OnLine não foram importadas, VERIFIQUE!");
            falha(texto);
            dialogs_.error(texto);
            return;
        }
        vendas = registros(web_.executa(QStringLiteral("select * from venda_caixas where ") + kPendentes + QStringLiteral(" order by id")));
        local_.conectaFrente(*endereco);
    } catch (const firebird::Error& e) {
        const QString texto = endereco ? QStringLiteral("Erro conexão, VERIFIQUE A REDE!\n") + *endereco : QStringLiteral("Erro: ") + e.message();
        falha(texto);
        dialogs_.error(texto);
        return;
    } catch (const ErroWeb& e) {
        falha(QStringLiteral("Erro: ") + e.texto());
        return;
    }

    const int total = int(vendas.size());
    comecaBarra(BarraIntegrador::Vendas, total);
    Espera espera{QStringLiteral("venda(s) não importada(s), que continuam pendentes")};
    int feitas = 0;
    for (const QSqlRecord& venda : vendas) {
        const QString id = textoDe(venda, "id");
        const QString rotulo = QStringLiteral("Venda ") + id;
        mostra(tela_.descricao, rotulo);
        bool tentada = true;
        try {
            tentada = naLoja(espera, rotulo, [&] { importaVenda(venda); });
        } catch (const std::exception& e) {
            status_.status(QString());
            falha(QStringLiteral("Venda %1: %2").arg(id, errorMessage(e)));
        }
        if (tentada)
            progresso(BarraIntegrador::Vendas, total, ++feitas);
    }
    listaNaoTentadas(espera);
    local_.desconectaFrente();
}

// One pending sale: its items read from the online system first, then the
// sale copied into the front store in one transaction (whose boxes wait for
// its end, so that no cashier drawing the next sale number waits on a box),
// then marked copied in the online system.
void Integrador::importaVenda(QSqlRecord venda)
{
    const QVariant id = venda.value(QStringLiteral("id"));
    textosWeb(venda, QStringLiteral("Venda %1 do VEXA OnLine").arg(id.toString()));
    const ItensDaVenda itens = itensDaVenda(venda);
    const bool copiada = DepoisDaTransacao(dialogs_, [&](Dialogs& caixas) {
        Transaction t = local_.transacaoFrente();
        const bool nova = !jaNaFrente(t, venda);
        if (nova)
            copiaVenda(t, venda, itens, caixas);
        t.commit();
        return nova;
    });
    ++(copiada ? resultado_.vendasCopiadas : resultado_.vendasMarcadas);
    web_.executa(QStringLiteral("update venda_caixas set observacao = 'S' where id = :id"), {{QStringLiteral("id"), id}});
}

// A sale is in the front store when a row there carries its NFC-e key
// (unique), or carries its store's and id's mark and no key: a sale copied
// before it had a key. A row of the same mark with another key is another
// sale (an online system whose ids started again). A row that may be this
// sale but cannot be told from another one (the mark without the store of
// the copies made before the marks named it, or the mark of this store
// with a key while the sale has none) stops the sale for a person to check:
// it is neither copied a second time nor marked.
bool Integrador::jaNaFrente(Transaction& t, const QSqlRecord& venda)
{
    const QVariant chave = chaveDaVenda(venda);
    const QString origem = origemDaVenda(codLoja_, venda);
    firebird::Statement s = t.exec(QStringLiteral("select COD_VEN, OBS, CHAVE_NFCE from VENDAS where CHAVE_NFCE = :CHAVE or OBS = :OBS or "
                                        "OBS = :OBS_SEM_LOJA order by COD_VEN"),
                         {{QStringLiteral("CHAVE"), chave},
                          {QStringLiteral("OBS"), origem},
                          {QStringLiteral("OBS_SEM_LOJA"), origemSemLoja(venda)}});
    std::optional<QString> duvida;
    while (s.next()) {
        const QString chaveFrente = s.value(2).toString().trimmed();
        if (!chave.isNull() && chaveFrente == chave.toString())
            return true;
        if (!chave.isNull() && !chaveFrente.isEmpty())
            continue;  // another NFC-e: another sale
        if (s.value(1).toString() == origem && chaveFrente.isEmpty())
            return true;
        if (!duvida)
            duvida = QStringLiteral("%1 (%2)").arg(s.value(0).toString(), s.value(1).toString());
    }
    if (duvida)
        throw Falha(QStringLiteral("a frente de loja já tem a venda %1, que pode ser esta mesma: a venda não foi copiada nem "
                                   "marcada, confira.")
                        .arg(*duvida));
    return false;
}

// The sale with its items and their products, in the caller's transaction:
// the sale takes the number after the front store's highest.
void Integrador::copiaVenda(Transaction& t, const QSqlRecord& venda, const ItensDaVenda& itens, Dialogs& caixas)
{
    const int numero = maximo(t, QStringLiteral("COD_VEN"), QStringLiteral("VENDAS")) + 1;
    t.exec(kInsertVenda, vendaFrente(venda, numero, origemDaVenda(codLoja_, venda)));
    Importar_Itens(t, venda, numero, itens, caixas);
}

Integrador::ItensDaVenda Integrador::itensDaVenda(const QSqlRecord& venda)
{
    const QVariantMap daVenda{{QStringLiteral("id"), venda.value(QStringLiteral("id"))}};
    ItensDaVenda itens;
    itens.comProduto = registros(web_.executa(
        QStringLiteral("select i.*,p.cst_csosn,p.ncm,p.nome from item_venda_caixas i inner join produtos p on p.id=i.produto_id "
                       "where i.venda_caixa_id=:id order by i.id"),
        daVenda));
    itens.todos = web_.valor(QStringLiteral("select count(*) from item_venda_caixas where venda_caixa_id = :id"), daVenda).toInt();
    return itens;
}

void Integrador::Importar_Itens(Transaction& t, const QSqlRecord& venda, int numero, const ItensDaVenda& itens, Dialogs& caixas)
{
    const int semProduto = itens.todos - int(itens.comProduto.size());
    if (semProduto != 0)
        throw Falha(QStringLiteral("%1 item(ns) da venda sem produto em produtos: a venda não foi copiada.").arg(semProduto));
    const bool cancelada = !aprovada(venda);
    int ordem = 0;
    for (QSqlRecord item : itens.comProduto) {
        textosWeb(item, QStringLiteral("Venda %1 do VEXA OnLine, produto %2").arg(textoDe(venda, "id"), textoDe(item, "produto_id")));
        const QString ncm = SomenteNumeros(textoDe(item, "ncm"));
        Cadastrar_Produto(t, item.value(QStringLiteral("produto_id")), textoDe(item, "nome"), ncm, caixas);
        t.exec(kInsertItem, itemFrente(item, numero, ++ordem, cancelada, ncm));
    }
}

void Integrador::Cadastrar_Produto(Transaction& t, const QVariant& id, const QString& nome, const QString& ncm, Dialogs& caixas)
{
    try {
        if (!primeiroValor(t, QStringLiteral("select COD_PRO from produto where COD_PRO = :COD_PRO"), {{QStringLiteral("COD_PRO"), id}}).isNull())
            return;
        t.exec(kInsertProdutoFrente, produtoFrente(id, nome, ncm));
    } catch (const firebird::Error& e) {
        status_.status(QString());
        caixas.error(comErro(e.message()));
        throw;
    }
}

}  // namespace storelink

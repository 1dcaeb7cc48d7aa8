#include "davvexa.h"

#include "currency.h"
#include "falha.h"
#include "tabauxiliar.h"
#include "TDMLocal.h"

#include <QDate>
#include <QDateTime>

namespace storelink {

using namespace platform;
using namespace shared;

namespace {

using firebird::Params;
using firebird::Transaction;

const QStringList kColunasCliente = QStringLiteral(
    "ANIVERSARIO,APELIDO,ATIVO_INATICO,BAIRRO,BLOQUEAR,CARGO,CATEGORIA,CELULAR,CEP,CIDADE,CLONE,CODCIDADE,CODCONVENIO,"
    "CODDEP1,CODDEP2,CODDEP3,CODDEP4,CODDEP5,CODE,CODFUNC,CODIGO,CODIGOBARRA,CODLOCAL,CODSETOR,CONJUGE,CPF,CPF_CONJ,"
    "DATAATUALIZACAO,DATACADASTRO,DATACOMPRA,DATACONSULTA,DATANAS,DATANASC_CONJ,DEP1,DEP2,DEP3,DEP4,DEP5,DESATIVAR,"
    "DISTRITO,EMAIL,ENDERECO,ESTADO,ESTADOCIVIL,EXP_FVENDA,EXPORTAR,FAX,INSCRICAO_PRODUTOR,LIMITECOMPRA,LIMITESALDO,"
    "LINHA,LOCALTRABALHO,MAE,MAE_CONJ,MARCARDESATIVADO,MATRICULA,MEMO,NATURALIDADE,NCONTROLE,NOME,NOMECONTATO,NOMELOCAL,"
    "NUM_END,OBS,OBS1,OBS2,OBS3,OBSBLOQ,ORDEMENTREGA,PAI,PAI_CONJ,PARENT1,PARENT2,PARENT3,PARENT4,PARENT5,RAZSOCIAL,"
    "RECCARTASIMPLES,REFCOMERCIAL1,REFCOMERCIAL2,REFRESID,RENDAMENSAL,RG,RG_CONJ,SENHA,TELEFONE,VAREJ_ATACADO").split(QLatin1Char(','));

const QStringList kColunasMov = QStringLiteral(
    "NUMERO,ACRECDESCONT,CANCELA,CLIENTE_LIBERADO,COD_CAIXA,COD_EMPRESA,CODC,CODFUNC,COMISSAO,CONDPGTOBANC,CONDPGTP,"
    "CONFCAIXA,CONTABANC,DATA_CANCELAMENTO,DATACOND,DATAFECHAMENTO,DATALANCBANC,DATAMOV,DATAVENC,DESCONTO,DEUPOCONTA,"
    "DIAS,ENTREGAR,FORMAPGTO,HISTORICO,HORA,NOMECLI,NTITULO,OBS,OBS1,PERC_COMISSAO,PESO,PORC_DESC,QTDEPGTO,STATUS,TIPO,"
    "VALORVENDA,VRTOTALDESCMAX").split(QLatin1Char(','));

const QStringList kColunasMovProd = QStringLiteral(
    "ALIQ_PROD,CANCELADO,CFOPPRODUTO,CODCLI,CODFUNC,CODLANC,CODLOCAL,CODP,CODSETOR,COMISSAO,CONDPGTO,CONFCAIXA,DATAMOV,"
    "DESCMAX,DESCRICAO,ESTCONF,NOMECLI,NOMEFUNC,NOMELOCAL,NOMESETOR,NUMERO,PER_DESC,QTDEMOV,SOMADESCONTO,SOMATOTAL,"
    "VAL_DESC,VALORTOTAL,VALORUNIT").split(QLatin1Char(','));

// An insert that names every column of `colunas`; those without a value in
// `valores` receive none (null).
void insere(Transaction& t, const QString& tabela, const QStringList& colunas, const QVariantMap& valores)
{
    Params params;
    QStringList marcas;
    for (const QString& c : colunas) {
        marcas << QLatin1Char(':') + c;
        params.append({c, valores.value(c)});
    }
    t.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(tabela, colunas.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
           params);
}

}  // namespace

QString decimalWeb(const QVariant& valor)
{
    return Currency::fromVariant(valor).toString();
}

QVariant dataWeb(const QVariant& valor)
{
    const QDate d = valor.toDate();
    return d.isValid() ? QVariant(d) : QVariant();
}

bool ChaveEmUso(const firebird::Error& e)
{
    return e.isLockConflict() || e.message().contains(QLatin1String("violation of PRIMARY or UNIQUE KEY constraint"))
           || e.message().contains(QLatin1String("attempt to store duplicate value"));
}

QString RegistroEmUso(const QString& tabela)
{
    return QStringLiteral("Registro em uso por outro usuário (tabela %1). Aguarde alguns instantes e tente novamente.").arg(tabela);
}

std::optional<ClienteDav> ClienteOnde(TDMLocal& dm, const QString& coluna, const QString& valor)
{
    if (!firebird::isPlainName(coluna))
        throw firebird::Error(firebird::Error::Kind::Other, QStringLiteral("Coluna inválida: %1").arg(coluna));
    const Resultado r = dm.executa(QStringLiteral("select CODIGO, NOME from CLIENTES where %1 = :VALOR").arg(coluna),
                                   {{QStringLiteral("VALOR"), valor}});
    if (r.vazio())
        return std::nullopt;
    return ClienteDav{r.primeira().value(QStringLiteral("CODIGO")).toInt(), r.primeira().text(QStringLiteral("NOME")).left(45)};
}

ClienteDav CadastraCliente(Transaction& t, QVariantMap valores)
{
    const int codigo = maximo(t, QStringLiteral("CODIGO"), QStringLiteral("CLIENTES")) + 1;
    valores[QStringLiteral("CODIGO")] = codigo;
    insere(t, QStringLiteral("CLIENTES"), kColunasCliente, valores);
    return ClienteDav{codigo, valores.value(QStringLiteral("NOME")).toString().left(45)};
}

void GravaDav(TDMLocal& dm, const DavNovo& dav, const MensagensDav& mensagens)
{
    Transaction t = dm.transacao();
    QVariantMap cabecalho = dav.cabecalho;
    cabecalho[QStringLiteral("NUMERO")] = dav.numero;
    cabecalho[QStringLiteral("CODC")] = dav.cliente.codigo;
    cabecalho[QStringLiteral("NOMECLI")] = dav.cliente.nome;
    cabecalho[QStringLiteral("CODFUNC")] = 0;
    try {
        insere(t, QStringLiteral("MOV"), kColunasMov, cabecalho);
    } catch (const firebird::Error& e) {
        throw Falha(mensagens.cabecalho + e.message());
    }
    for (QVariantMap item : dav.itens) {
        item[QStringLiteral("NUMERO")] = dav.numero;
        item[QStringLiteral("CODCLI")] = dav.cliente.codigo;
        item[QStringLiteral("NOMECLI")] = dav.cliente.nome;
        item[QStringLiteral("CODFUNC")] = 0;
        try {
            insere(t, QStringLiteral("MOVPROD"), kColunasMovProd, item);
        } catch (const firebird::Error& e) {
            throw Falha(mensagens.item
                        + QStringLiteral("Produto %1 - %2: ").arg(item.value(QStringLiteral("CODP")).toString(),
                                                                   item.value(QStringLiteral("DESCRICAO")).toString())
                        + e.message());
        }
    }
    try {
        t.commit();
    } catch (const firebird::Error& e) {
        throw Falha(mensagens.commit + e.message());
    }
}

}  // namespace storelink

#include "davvexa.h"

#include "clientevexa.h"
#include "conversionerror.h"
#include "cps.h"
#include "currency.h"
#include "davlancado.h"
#include "decimalgrade.h"
#include "falha.h"
#include "logerros.h"
#include "tabauxiliar.h"
#include "TDMLocal.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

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
    "VALORVENDA,VRTOTALDESCMAX,VR_DAV_LIQ").split(QLatin1Char(','));

const QStringList kColunasMovProd = QStringLiteral(
    "ALIQ_PROD,CANCELADO,CFOPPRODUTO,CODCLI,CODFUNC,CODLANC,CODLOCAL,CODP,CODSETOR,COMISSAO,CONDPGTO,CONFCAIXA,DATAMOV,"
    "DESCMAX,DESCRICAO,ESTCONF,NOMECLI,NOMEFUNC,NOMELOCAL,NOMESETOR,NUMERO,PER_DESC,QTDEMOV,SOMADESCONTO,SOMATOTAL,"
    "VAL_DESC,VALORTOTAL,VALORUNIT").split(QLatin1Char(','));

// The fields that tell who a person is (a document, an e-mail), in the web
// systems and in VEXA: changed for WIN1252, they identify nobody.
const QStringList kCamposDaPessoa{QStringLiteral("cpf"), QStringLiteral("cnpj"), QStringLiteral("cf1"), QStringLiteral("email")};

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

QVariant textoWeb(const QVariant& valor, const QString& origem, const QString& campo)
{
    if (valor.typeId() != QMetaType::QString)
        return valor;
    bool alterado = false;
    const QString texto = TextoWin1252(valor.toString(), &alterado);
    if (!alterado)
        return valor;
    RegistraAviso(QStringLiteral("%1: %2 com caractere que o VEXA não grava, gravado como \"%3\"%4")
                      .arg(origem, campo, texto,
                           kCamposDaPessoa.contains(campo, Qt::CaseInsensitive) ? QStringLiteral(", que não identifica o cliente") : QString()));
    return texto;
}

void textosWeb(QSqlRecord& registro, const QString& origem)
{
    for (int i = 0; i < registro.count(); ++i)
        registro.setValue(i, textoWeb(registro.value(i), origem, registro.fieldName(i)));
}

void textosWeb(QVariantMap& valores, const QString& origem)
{
    for (auto v = valores.begin(); v != valores.end(); ++v)
        v.value() = textoWeb(v.value(), origem, v.key());
}

QString RegistroEmUso(const QString& tabela)
{
    return QStringLiteral("Registro em uso por outro usuário (tabela %1). Aguarde alguns instantes e tente novamente.").arg(tabela);
}

bool ChaveDaColuna(Transaction& t, const QString& tabela, const QString& coluna, const QString& chave)
{
    if (chave.isEmpty())
        return true;
    return !primeiroValor(t,
                          QStringLiteral("select 1 from RDB$INDICES i where i.RDB$RELATION_NAME = :TABELA and i.RDB$SEGMENT_COUNT = 1 "
                                         "and (i.RDB$INDEX_NAME = :CHAVE or i.RDB$INDEX_NAME = (select c.RDB$INDEX_NAME from "
                                         "RDB$RELATION_CONSTRAINTS c where c.RDB$CONSTRAINT_NAME = :CHAVE)) "
                                         "and exists (select 1 from RDB$INDEX_SEGMENTS s where s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                                         "and s.RDB$FIELD_NAME = :COLUNA)"),
                          {{QStringLiteral("TABELA"), tabela}, {QStringLiteral("CHAVE"), chave}, {QStringLiteral("COLUNA"), coluna}})
                .isNull();
}

QString ChaveRepetida(const QString& tabela, const QString& chave)
{
    return QStringLiteral("O registro não foi gravado: outro registro da tabela %1 já tem o mesmo valor na chave única %2.").arg(tabela, chave);
}

int GravaComChaveLivre(Transaction& t, const QString& tabela, const QString& coluna, const std::function<int()>& proximo,
                       const std::function<void(int)>& grava, const std::function<bool()>& gravada)
{
    constexpr int kTentativas = 5;
    int chave = proximo();
    for (int tentativa = 1;; ++tentativa) {
        try {
            grava(chave);
            return chave;
        } catch (const firebird::Error& e) {
            if (!ChaveEmUso(e))
                throw;
            if (gravada && gravada())
                return 0;
            if (e.isKeyViolation() && !ChaveDaColuna(t, tabela, coluna, e.key()))
                throw Falha(ChaveRepetida(tabela, e.key()));
            if (tentativa >= kTentativas)
                throw Falha(RegistroEmUso(tabela));
        }
        chave = std::max(chave + 1, proximo());
    }
}

std::optional<ClienteDav> ClienteDaPessoa(TDMLocal& dm, const PessoaProcurada& pessoa, const RecusaPorEmail& recusa, Alcance alcance)
{
    Transaction t = dm.transacao();
    const Identificacao quem = IdentificaCliente(t, pessoa, alcance);
    if (!quem.empatados.isEmpty()) {
        QStringList codigos;
        for (const int codigo : quem.empatados)
            codigos << QString::number(codigo);
        if (quem.porDocumento)
            throw Falha(QStringLiteral("%1: o CPF ou CNPJ %2 é de mais de um cliente do VEXA (códigos %3), e não há como saber de qual "
                                       "deles é %4. Deixe o CPF ou o CNPJ em um só desses clientes.")
                            .arg(recusa.recusado, pessoa.documento.trimmed(), codigos.join(QStringLiteral(", ")), recusa.deQuem));
        throw Falha(QStringLiteral("%1: o e-mail %2 é de mais de um cliente do VEXA (códigos %3), e não há como saber de qual deles é "
                                   "%4. Deixe o e-mail em um só desses clientes, ou informe o CPF ou o CNPJ do cliente %5.")
                        .arg(recusa.recusado, EmailComparavel(pessoa.email), codigos.join(QStringLiteral(", ")), recusa.deQuem, recusa.onde));
    }
    if (!quem.cliente)
        return std::nullopt;
    return ClienteDav{quem.cliente->codigo, quem.cliente->nome.left(45)};
}

namespace {


// Takes, in t until it ends, the turn of the stations creating customers: a
// row of storelink's own table that each creator writes first. A second
// creator waits there until the first has committed its customer, so that
// its own look-up then finds it (a look-up before the turn cannot see a
// customer still uncommitted).
void vezDeCadastrar(Transaction& t)
{
    const QString vez = QStringLiteral(
        "update or insert into STORELINK_IMPORTACAO (ORIGEM, LOJA, PEDIDO, DATA_IMPORTACAO) "
        "values ('CLIENTE NOVO', 0, '', current_timestamp) matching (ORIGEM, LOJA, PEDIDO)");
    try {
        t.exec(vez);
        return;
    } catch (const firebird::Error& e) {
        if (!e.isKeyViolation())  // only the row's first creation can meet another station's
            throw;
        // the row another station created, once committed; its creation
        // still held is the table in use
        firebird::committedKeyRow(t.attachment(), e,
                                  QStringLiteral("select 1 from STORELINK_IMPORTACAO where ORIGEM = 'CLIENTE NOVO' and LOJA = 0 and PEDIDO = ''"));
    }
    t.exec(vez);
}

}  // namespace

ClienteDav CadastraCliente(Transaction& t, QVariantMap valores, const ProcuraCliente& procura)
{
    const auto grava = [&valores](const QString& coluna, QString (*grafia)(const QString&)) {
        if (valores.value(coluna).typeId() == QMetaType::QString)
            valores[coluna] = grafia(valores.value(coluna).toString());
    };
    grava(QStringLiteral("CPF"), DocumentoGravado);
    grava(QStringLiteral("EMAIL"), EmailComparavel);
    vezDeCadastrar(t);
    std::optional<ClienteDav> achado = procura();
    if (achado)
        return *achado;
    const int codigo = GravaComChaveLivre(
        t, QStringLiteral("CLIENTES"), QStringLiteral("CODIGO"), [&] { return maximo(t, QStringLiteral("CODIGO"), QStringLiteral("CLIENTES")) + 1; },
        [&](int livre) {
            valores[QStringLiteral("CODIGO")] = livre;
            insere(t, QStringLiteral("CLIENTES"), kColunasCliente, valores);
        },
        [&] {
            achado = procura();
            return achado.has_value();
        });
    if (codigo == 0)
        return *achado;
    return ClienteDav{codigo, valores.value(QStringLiteral("NOME")).toString().left(45)};
}

void GaranteTabelaImportacao(TDMLocal& dm)
{
    if (const QString recusa = CriaTabelaImportacao(dm.vexa(), QStringLiteral("storelink")); !recusa.isEmpty())
        throw Falha(recusa);
}

namespace {
// The texts of the header and of every item as VEXA's columns hold them.
void textosDoDav(DavNovo& dav, const OrigemDav& origem)
{
    textosWeb(dav.cabecalho, origem.historico);
    for (QVariantMap& item : dav.itens)
        textosWeb(item, QStringLiteral("%1, produto %2").arg(origem.historico, item.value(QStringLiteral("CODP")).toString()));
}

// A header's or an item's values with what every row of the DAV carries:
// its number, its customer (code in `colunaCliente`, name) and CODFUNC 0.
QVariantMap doDav(QVariantMap valores, const DavNovo& dav, const QString& colunaCliente)
{
    valores[QStringLiteral("NUMERO")] = dav.numero;
    valores[colunaCliente] = dav.cliente.codigo;
    valores[QStringLiteral("NOMECLI")] = dav.cliente.nome;
    valores[QStringLiteral("CODFUNC")] = 0;
    return valores;
}

// The DAV's items, in t. Raises Falha naming the item that failed.
void gravaItens(Transaction& t, const DavNovo& dav, const MensagensDav& mensagens)
{
    for (const QVariantMap& valores : dav.itens) {
        const QVariantMap item = doDav(valores, dav, QStringLiteral("CODCLI"));
        try {
            insere(t, QStringLiteral("MOVPROD"), kColunasMovProd, item);
        } catch (const firebird::Error& e) {
            throw Falha(mensagens.item
                        + QStringLiteral("Produto %1 - %2: ").arg(item.value(QStringLiteral("CODP")).toString(),
                                                                   item.value(QStringLiteral("DESCRICAO")).toString())
                        + e.message());
        }
    }
}

// The header and every item, in t. Raises Falha with the message of the
// write that failed.
void gravaDav(Transaction& t, const DavNovo& dav, const MensagensDav& mensagens)
{
    try {
        insere(t, QStringLiteral("MOV"), kColunasMov, doDav(dav.cabecalho, dav, QStringLiteral("CODC")));
    } catch (const firebird::Error& e) {
        throw Falha(mensagens.cabecalho + e.message());
    }
    gravaItens(t, dav, mensagens);
}

}  // namespace

DavImportado ImportaDav(TDMLocal& dm, const OrigemDav& origem, const MontaDav& monta, const MensagensDav& mensagens)
{
    GaranteTabelaImportacao(dm);
    ReservaDavsAnteriores(dm.vexa(), origem);
    Transaction t = dm.transacao();
    if (const int existente = ReservaPedido(t, origem)) {
        t.commit();  // a claim taken over by the order's other earlier DAV
        return {existente, true};
    }
    std::optional<DavNovo> dav = monta();
    if (!dav)
        return {};
    textosDoDav(*dav, origem);
    const NumeroDAV numero = dm.alocaNumeroDAV();
    if (numero.numero <= 0)
        throw Falha(numero.erro.isEmpty() ? QStringLiteral("Não foi possível gerar o número do DAV.") : numero.erro);
    dav->numero = numero.numero;
    gravaDav(t, *dav, mensagens);
    try {
        ConcluiReserva(t, origem, numero.numero);
        t.commit();
    } catch (const firebird::Error& e) {
        throw Falha(mensagens.commit + e.message());
    }
    return {numero.numero, false};
}

bool RegravaDav(Transaction& t, const OrigemDav& origem, DavNovo dav, const MensagensDav& mensagens)
{
    textosDoDav(dav, origem);
    QStringList colunas;
    const firebird::Param numero{QStringLiteral("NUMERO"), dav.numero};
    Params valores{numero};
    QVariantMap cabecalho = dav.cabecalho;
    cabecalho[QStringLiteral("CODC")] = dav.cliente.codigo;
    cabecalho[QStringLiteral("NOMECLI")] = dav.cliente.nome;
    for (auto c = cabecalho.cbegin(); c != cabecalho.cend(); ++c) {
        colunas << QStringLiteral("%1 = :%1").arg(c.key());
        valores.append({c.key(), c.value()});
    }
    // Still as the import left it, and held while it is looked at and
    // written: VEXA has not closed it at the cash, billed it or cancelled
    // it, nor booked anything of it (installments, payment lines, or
    // receivables, paid notes or audit entries of its customer, as VEXA
    // holds it now or as the order names it).
    const QString aberto = QStringLiteral(
        "select NUMERO from MOV where NUMERO = :NUMERO and STATUS is not distinct from :STATUS_GRAVADO "
        "and coalesce(CANCELA, '') in ('', 'NAO') and DATA_CANCELAMENTO is null "
        "and coalesce(CONFCAIXA, '') in ('', 'NAO') and coalesce(COD_CAIXA, 0) = 0 and DATAFECHAMENTO is null "
        "and coalesce(NTITULO, '') = '' with lock");
    try {
        const Params estado{numero, {QStringLiteral("STATUS_GRAVADO"), dav.cabecalho.value(QStringLiteral("STATUS"))}};
        const shared::LeituraDav tambemDoPedido{shared::ClienteDoDav{dav.cliente.codigo, dav.cliente.nome}, false, {}};
        if (shared::primeiroValor(t, aberto, estado).isNull() || shared::davLancado(t, dav.numero, tambemDoPedido).assumido())
            return false;
        t.exec(QStringLiteral("update MOV set %1 where NUMERO = :NUMERO").arg(colunas.join(QStringLiteral(", "))), valores);
        t.exec(QStringLiteral("delete from MOVPROD where NUMERO = :NUMERO"), {numero});
    } catch (const firebird::Error& e) {
        if (e.isLockConflict())
            throw;
        throw Falha(mensagens.cabecalho + e.message());
    }
    gravaItens(t, dav, mensagens);
    return true;
}

}  // namespace storelink

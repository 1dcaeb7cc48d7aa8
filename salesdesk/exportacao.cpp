#include "exportacao.h"

#include "alteracoes.h"
#include "buscaids.h"
#include "clientefv.h"
#include "contextofv.h"
#include "cps.h"
#include "currency.h"
#include "jsontexto.h"
#include "sessao.h"
#include "TDM.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <utility>

namespace salesdesk {

using namespace platform;
using namespace shared;

namespace {

using Barra = PainelExportacao::Barra;

// The customer stamp and VEXA's stamp of its latest customer change.
const QString carimboClientes = QStringLiteral("FV_DTSIC_CLIENTE");
const QString descricaoCarimboClientes = QStringLiteral("ATUALIZAÇÃO CLIENTE FV");
const QString ultimaVexaClientes = QStringLiteral("DT_ULTVEXA_CLI");
const QString descricaoUltimaVexaClientes = QStringLiteral("ULTIMA ATUALIZAÇÃO DO CLIENTE NO VEXA");
// The product stamp and VEXA's stamp of its latest product change.
const QString carimboProdutos = QStringLiteral("FV_DTSIC_PRODUTO");
const QString descricaoCarimboProdutos = QStringLiteral("ATUALIZAÇÃO PRODUTO FV");
const QString ultimaVexaProdutos = QStringLiteral("DT_ULTVEXA_PROD");
const QString descricaoUltimaVexaProdutos = QStringLiteral("ULTIMA ATUALIZAÇÃO DO PRODUTO NO VEXA");

// VEXA's seed of DT_ULTVEXA_CLI: while it stays, every export sends all
// customers.
const QString semente = QStringLiteral("01.01.1001 01:00:00");
// Where a first export starts.
const QString inicioPrimeiraExportacao = QStringLiteral("01.12.2023 18:09:54");

constexpr int loteClientes = 200;
constexpr int loteProdutos = 100;

const QString colunasProduto = QStringLiteral("select codigo,descricao,ref,est1,codigobarra,FABRICANTE,local,DESATIVA from produto ");
const QString colunasPreco = QStringLiteral(
    "select codigo,pvenda,DESC_FORCA_VENDA from produto where  (DESATIVA = '' OR DESATIVA IS NULL OR  DESATIVA = 'NAO')  ");

// The stamp of a first export: the server's clock less the margin for
// changes still uncommitted (shared/alteracoes.h).
QString agoraCarimbo(ContextoFV& c)
{
    return c.dm.emTransacao(TDM::Transacao::IBTransaction, [](firebird::Transaction& t) { return CarimboDoEnvio(t); })
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The stamp an export of changes keeps: VEXA's stamp of its latest change,
// but never later than the server's clock less the margin. VEXA stamps with
// its stations' clocks, and another station may commit a change stamped
// before that latest one after the export selected its rows: a stamp ahead
// of the server would leave those rows, and every repair of the day, out.
QString carimboNovo(ContextoFV& c, const QString& alterado)
{
    const QString servidor = agoraCarimbo(c);
    const QDateTime vexa = LeCarimbo(alterado);
    return vexa.isValid() && vexa > LeCarimbo(servidor) ? servidor : alterado;
}

// A stamp as stored, as a date and time; a text that is none (a stamp VEXA
// wrote in another form) counts from the first export's date, so nothing
// changed since is left out.
QDateTime desdeCarimbo(const QString& carimbo)
{
    const QDateTime desde = LeCarimbo(carimbo);
    return desde.isValid() ? desde : LeCarimbo(inicioPrimeiraExportacao);
}

// Whether a row of the table changed after the stamp: VEXA moves its own
// stamp of the latest change (DT_ULTVEXA_*), but a repair of catalogfix
// changes rows without it, so equal stamps alone do not say that nothing
// changed.
bool algoAlterado(ContextoFV& c, const QString& tabela, const QString& coluna, const QString& carimbo)
{
    const AlteradosDesde alterados = alteradosDesde(coluna, desdeCarimbo(carimbo));
    return !c.dm.executa(QStringLiteral("select first 1 1 from %1 where %2").arg(tabela, alterados.condicao), alterados.valores)
                .isEmpty();
}

QString texto(const firebird::Row& r, const char* coluna)
{
    return r.value(QLatin1String(coluna)).toString();
}

bool desativado(const firebird::Row& r, const char* coluna)
{
    return texto(r, coluna).trimmed() == QLatin1String("SIM");
}

// A step's line: on screen as `tela`, in the log as `log` when ticked.
void marca(ContextoFV& c, const QString& tela, const QString& log)
{
    c.sessao.mostra(tela);
    c.sessao.logSeHabilitado(log);
}

void status(ContextoFV& c, const QString& texto)
{
    if (!c.sessao.automatico)
        c.dm.Status(texto);
}

QString semCaracteres(QString texto, std::initializer_list<const char*> caracteres)
{
    for (const char* caractere : caracteres)
        texto = TrocaCaractere(texto, QLatin1String(caractere), QString());
    return texto;
}

// A member whose value is a column's text, or a default when that is empty.
struct MembroPadrao {
    const char* chave;
    const char* coluna;
    const char* padrao;
};

void membros(ObjetoJson& o, const firebird::Row& r, std::initializer_list<MembroPadrao> lista)
{
    for (const MembroPadrao& m : lista) {
        const QString valor = texto(r, m.coluna);
        o.texto(QLatin1String(m.chave), valor.isEmpty() ? QString::fromLatin1(m.padrao) : valor);
    }
}

const std::initializer_list<MembroPadrao> documentos = {{"cnpj", "CPF", "00000000000"}, {"IE", "RG", "00000000"}};
const std::initializer_list<MembroPadrao> localizacao = {{"cidade", "CIDADE", "---"}, {"cep", "CEP", "00000000"},
                                                          {"uf", "ESTADO", "---"},    {"numero", "NUM_END", "0"},
                                                          {"telefone", "TELEFONE", "---"},
                                                          {"whatsapp", "CELULAR", "000000000"}};

// BAIRRO as it is when it holds more than blanks.
QString bairro(const firebird::Row& r)
{
    const QString valor = texto(r, "BAIRRO");
    return AparaTexto(valor).isEmpty() ? QStringLiteral("---") : valor;
}

QString emailOuInventado(const firebird::Row& r, const ConfigFV& config)
{
    const QString email = texto(r, "EMAIL");
    return email.isEmpty() ? texto(r, "CODIGO") + u'@' + config.dominioEmailCliente : email;
}

// Sends objects in batches: a batch goes when it is full or when the last
// object is added. Remembers whether the service took every batch.
class Lotes {
public:
    Lotes(ContextoFV& c, QString url, int tamanho, std::function<QString(int)> aviso)
        : c_(c), url_(std::move(url)), tamanho_(tamanho), aviso_(std::move(aviso))
    {
    }

    void adiciona(const QString& objeto, bool ultimo)
    {
        objetos_ << objeto;
        ++contados_;
        if (objetos_.size() < tamanho_ && !ultimo)
            return;
        c_.sessao.mostra(aviso_(contados_));
        if (!envia(ListaJson(objetos_)))
            todosAceitos_ = false;
        objetos_.clear();
    }

    bool todosAceitos() const { return todosAceitos_; }

private:
    // enviaAPI reports a request without reply, or answered 5xx, itself; any
    // other answer that is not the service's confirmation is told here.
    bool envia(const QString& json)
    {
        c_.cliente.enviaAPI(url_, json, QStringLiteral("POST"));
        const TrocaAPI& troca = c_.cliente.ultimaTroca();
        const QString falha = FalhaDaResposta(troca, FormaResposta::Confirmacao);
        if (falha.isEmpty())
            return true;
        if (troca.erro.isEmpty())
            c_.sessao.erro(QStringLiteral(" Except: Recusado pelo servidor: ") + falha);
        return false;
    }

    ContextoFV& c_;
    QString url_;
    int tamanho_;
    std::function<QString(int)> aviso_;
    QStringList objetos_;
    int contados_ = 0;
    bool todosAceitos_ = true;
};

void guardaCarimbo(ContextoFV& c, const QString& titulo, const QString& descricao, const QString& valor)
{
    c.dm.Verif_TabAuxiliar(titulo, descricao, valor, QStringLiteral("ADICIONAR"));
}

void carimboMantido(ContextoFV& c, const QString& oque)
{
    c.sessao.erro(QStringLiteral("Envio de %1 incompleto: a data de atualização foi mantida e o que faltou "
                                 "será enviado de novo na próxima exportação.")
                      .arg(oque));
}

// The customers of one salesperson to send: all of them, or those changed
// at or after the stamp `desde` (the stamp reset of the support mode marks
// every customer with the stamp itself).
QList<firebird::Row> clientesDoVendedor(ContextoFV& c, int codfunc, bool todos, const QString& desde)
{
    const QString base = QStringLiteral(
        "select s.codfunc, c.* from sertor s inner join local l on l.codsetor=s.codigo  "
        "inner join clientes c on c.codlocal=l.codigo where ");
    const QString ordem = QStringLiteral("s.codfunc = :CODFUNC order by s.codfunc,C.CODIGO");
    if (todos)
        return c.dm.executa(base + ordem, {{QStringLiteral("CODFUNC"), codfunc}});
    AlteradosDesde alterados = alteradosDesde(QStringLiteral("c.DATAALT"), desdeCarimbo(desde).addSecs(-1));
    alterados.valores.append({QStringLiteral("CODFUNC"), codfunc});
    return c.dm.executa(base + alterados.condicao + QStringLiteral(" and ") + ordem, alterados.valores);
}

// A product without a sale price (PVENDA NULL) has no price to send: it is
// left out of the prices, so the service keeps the one it has, and named.
void semPreco(ContextoFV& c, QList<firebird::Row>& precos)
{
    precos.removeIf([&](const firebird::Row& r) {
        if (!r.value(QStringLiteral("PVENDA")).isNull())
            return false;
        c.sessao.erro(QStringLiteral("Produto %1 sem preço de venda: o preço não foi enviado.").arg(texto(r, "CODIGO")));
        return true;
    });
}

// The prices of the changed (or, with "Todos", of all) active products.
// False when a price was not taken or could not be sent.
bool At_PRECO(ContextoFV& c, const OpcoesExportacao& opcoes, PainelExportacao& painel, const QString& idTabelaPreco,
              const QString& desde)
{
    try {
        marca(c, QStringLiteral(" At Preco Posição codigo 2410 **"), QStringLiteral("At Preco Posição codigo 2410 **"));
        status(c, QStringLiteral("Analisando dados de Produto"));
        const AlteradosDesde alterados = alteradosDesde(QStringLiteral("DATAATUALIZACAO"), desdeCarimbo(desde));
        QList<firebird::Row> precos = opcoes.todos ? c.dm.executa(colunasPreco)
                                                   : c.dm.executa(colunasPreco + QStringLiteral("and ") + alterados.condicao,
                                                                  alterados.valores);
        semPreco(c, precos);
        if (precos.isEmpty()) {
            status(c, QString());
            return true;
        }
        const QString tabela = TrocaCaractere(idTabelaPreco, QStringLiteral("\""), QString());
        static const QRegularExpression numero(QStringLiteral("^[1-9][0-9]*$"));
        if (!numero.match(tabela).hasMatch()) {
            c.sessao.erro(QStringLiteral("Preços não enviados: a tabela de preço da empresa não foi encontrada no servidor."));
            status(c, QString());
            return false;
        }
        painel.maximo(Barra::Precos, static_cast<int>(precos.size()));
        const int total = static_cast<int>(precos.size());
        Lotes lotes(c, c.cliente.enderecoREST(QStringLiteral("/api/tabelas_pv/") + emCaminho(c.sessao.idEmpresa)),
                    loteProdutos, [total](int) { return QStringLiteral("Aguarde enviando até... %1 preços").arg(total); });
        for (qsizetype i = 0; i < precos.size(); ++i) {
            painel.avanca(Barra::Precos);
            lotes.adiciona(ObjetoPreco(precos[i], tabela), i + 1 == precos.size());
        }
        status(c, QString());
        return lotes.todosAceitos();
    } catch (const firebird::Error& e) {
        c.sessao.erro(QStringLiteral("Enviando Preço... ") + e.message());
    } catch (const std::exception& e) {
        c.sessao.erro(QStringLiteral("Enviando Preço... ") + QString::fromUtf8(e.what()));
    }
    return false;
}

// One request per product deactivated since `desde`. False when one was
// not confirmed (a 2xx answer) or the products could not be read.
bool At_DESATIVADOS(ContextoFV& c, PainelExportacao& painel, const QString& desde)
{
    bool todosAceitos = true;
    try {
        const AlteradosDesde alterados = alteradosDesde(QStringLiteral("DATAATUALIZACAO"), desdeCarimbo(desde));
        const QList<firebird::Row> desativados = c.dm.executa(
            QStringLiteral("select codigo from produto where  (DESATIVA = 'SIM') and ") + alterados.condicao, alterados.valores);
        if (!desativados.isEmpty())
            painel.maximo(Barra::Produtos, static_cast<int>(desativados.size()));
        QCoreApplication::processEvents();
        for (const firebird::Row& produto : desativados) {
            const QString codigo = texto(produto, "CODIGO");
            c.cliente.GetInfor(c.cliente.enderecoPHP(QStringLiteral("api_desatprod.php"),
                                                     {{QStringLiteral("funcao"), QStringLiteral("get_desatprod")},
                                                      {QStringLiteral("empresa"), c.sessao.idEmpresa},
                                                      {QStringLiteral("codproduto"), codigo}}));
            if (!c.cliente.getAceito()) {
                c.sessao.erro(QStringLiteral("Desativação do produto %1 não confirmada pelo servidor.").arg(codigo));
                todosAceitos = false;
            }
            painel.avanca(Barra::Produtos);
            QCoreApplication::processEvents();
        }
    } catch (const firebird::Error& e) {
        c.sessao.erro(QStringLiteral("Enviando desativados... ") + e.message());
        todosAceitos = false;
    }
    painel.reinicia(Barra::Produtos);
    return todosAceitos;
}

}  // namespace

QString TiraAcentos(const QString& texto)
{
    static const QString de = QStringLiteral("àâãáêéíôõóûúüçÀÂÃÁÊÉÍÔÕÓÛÚÜÇ#$/\\*%\"");
    static const QString para = QStringLiteral("aaaaeeiooouuucAAAAEEIOOOUUUC__     ");
    QString r = texto;
    for (QChar& ch : r) {
        const qsizetype i = de.indexOf(ch);
        if (i >= 0)
            ch = para[i];
    }
    return r;
}

QString SoLetras(const QString& texto)
{
    QString r;
    for (const QChar ch : texto)
        if ((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z'))
            r += ch;
    return r;
}

QString DuasCasas(const QVariant& valor)
{
    const qint64 centavos = Currency::fromVariant(valor).units(2, Currency::Rounding::HalfAwayFromZero);
    const qint64 absoluto = centavos < 0 ? -centavos : centavos;
    return (centavos < 0 ? QStringLiteral("-") : QString()) + QString::number(absoluto / 100) + u'.' +
           QStringLiteral("%1").arg(absoluto % 100, 2, 10, QLatin1Char('0'));
}

QString DecimalCurto(const QVariant& valor)
{
    QString r = TrocaCaractere(valor.toString(), QStringLiteral(","), QStringLiteral(".")).trimmed();
    if (r.contains(u'.')) {
        while (r.endsWith(u'0'))
            r.chop(1);
        if (r.endsWith(u'.'))
            r.chop(1);
    }
    return r;
}

QString ObjetoCliente(const firebird::Row& r, const ConfigFV& config)
{
    const QString codigo = texto(r, "CODIGO");
    const QString nome = TiraAcentos(texto(r, "NOME"));
    const QString apelido = texto(r, "APELIDO");
    const bool ativo = !desativado(r, "DESATIVAR");
    const QString endereco =
        AparaTexto(semCaracteres(AparaTexto(texto(r, "ENDERECO")), {"\"", ":", "*", "\\", "-"}));

    ObjetoJson o;
    o.texto(QStringLiteral("codigo_cliente"), codigo)
        .texto(QStringLiteral("nome_fantasia"), nome)
        .texto(QStringLiteral("razao_social"), apelido.isEmpty() ? nome : TiraAcentos(apelido));
    membros(o, r, documentos);
    o.texto(QStringLiteral("segmento"), QStringLiteral("OUTROS"));
    if (!texto(r, "EMAIL").isEmpty())
        o.texto(QStringLiteral("email_empresarial"), codigo + u'@' + config.dominioEmailEmpresarial);
    o.texto(QStringLiteral("endereco"), endereco.isEmpty() ? QStringLiteral("---") : endereco)
        .texto(QStringLiteral("bairro"), bairro(r));
    membros(o, r, localizacao);
    o.texto(QStringLiteral("contador"), ativo ? QStringLiteral("1") : QStringLiteral("0"));
    membros(o, r, {{"resp_empresa", "NOMECONTATO", "---"}});
    o.texto(QStringLiteral("email"), emailOuInventado(r, config));
    membros(o, r, {{"observacao", "OBS", "---"}});
    o.literal(QStringLiteral("ativo"), ativo ? QStringLiteral("true") : QStringLiteral("false"));
    return o.json();
}

QString ObjetoClienteTeste(const firebird::Row& r, const ConfigFV& config)
{
    const QString nome = texto(r, "NOME");
    const QString apelido = texto(r, "APELIDO");
    const QString email = texto(r, "EMAIL");
    const QString situacao = texto(r, "DESATIVAR");
    ObjetoJson o;
    o.texto(QStringLiteral("codigo_cliente"), texto(r, "CODIGO"))
        .texto(QStringLiteral("razao_social"), nome)
        .texto(QStringLiteral("nome_fantasia"), apelido.isEmpty() ? nome : apelido);
    membros(o, r, documentos);
    o.texto(QStringLiteral("segmento"), QStringLiteral("OUTROS"))
        .texto(QStringLiteral("email_empresarial"), email.isEmpty() ? QStringLiteral("---") : email)
        .texto(QStringLiteral("endereco"), AparaTexto(texto(r, "ENDERECO")))
        .texto(QStringLiteral("bairro"), bairro(r));
    membros(o, r, localizacao);
    o.texto(QStringLiteral("contador"), QStringLiteral("---"));
    membros(o, r, {{"resp_empresa", "NOMECONTATO", "---"}});
    o.texto(QStringLiteral("email"), emailOuInventado(r, config));
    membros(o, r, {{"observacao", "OBS", "---"}});
    const bool ativo = situacao.isEmpty() || situacao == QLatin1String("True");
    o.literal(QStringLiteral("ativo"), ativo ? QStringLiteral("true") : QStringLiteral("false"));
    return o.json();
}

QString ObjetoProduto(const firebird::Row& r)
{
    QString descricao = AparaTexto(TrocaCaractere(texto(r, "DESCRICAO"), QStringLiteral("\""), QString()));
    descricao = semCaracteres(descricao, {"*", "\""});
    descricao = AparaTexto(TrocaCaractere(descricao, QStringLiteral("\\"), QStringLiteral("-")));
    return ObjetoJson()
        .texto(QStringLiteral("codigo_produto"), texto(r, "CODIGO"))
        .texto(QStringLiteral("descricao"), descricao)
        .texto(QStringLiteral("referencia"), AparaTexto(SoLetras(texto(r, "REF"))))
        .texto(QStringLiteral("marca"), AparaTexto(TrocaCaractere(texto(r, "FABRICANTE"), QStringLiteral("\""), QString())))
        .texto(QStringLiteral("estoque"), DecimalCurto(r.value(QStringLiteral("EST1"))))
        .texto(QStringLiteral("codigobarra"), texto(r, "CODIGOBARRA"))
        .texto(QStringLiteral("local"), AparaTexto(texto(r, "LOCAL")))
        .texto(QStringLiteral("ativo"), desativado(r, "DESATIVA") ? QStringLiteral("0") : QStringLiteral("1"))
        .json();
}

QString ObjetoPreco(const firebird::Row& r, const QString& idTabelaPreco)
{
    return ObjetoJson()
        .texto(QStringLiteral("codigo_produto"), texto(r, "CODIGO"))
        .literal(QStringLiteral("id_tipo_pv"), idTabelaPreco)
        .literal(QStringLiteral("valor_nominal"), DuasCasas(r.value(QStringLiteral("PVENDA"))))
        .literal(QStringLiteral("desc_valor"), DuasCasas(r.value(QStringLiteral("DESC_FORCA_VENDA"))))
        .json();
}

void At_CLIENTES(ContextoFV& c, const OpcoesExportacao& opcoes, PainelExportacao& painel)
{
    painel.mostraEnvio();
    marca(c, QStringLiteral("At Cliente - Posição codigo 2096 **"), QStringLiteral(" ** At Cliente - Posição codigo 2096 **"));
    const QString buscar = QStringLiteral("BUSCAR");
    QString ultimo = c.dm.Verif_TabAuxiliar(carimboClientes, descricaoCarimboClientes, QString(), buscar);
    const QString alterado = c.dm.Verif_TabAuxiliar(ultimaVexaClientes, descricaoUltimaVexaClientes, QString(), buscar);
    if (ultimo == alterado && ultimo != semente && !opcoes.todos &&
        !algoAlterado(c, QStringLiteral("clientes"), QStringLiteral("DATAALT"), ultimo))
        return;

    QString novo;
    if (ultimo != QLatin1String("0") && !ultimo.isEmpty()) {
        novo = carimboNovo(c, alterado);
    } else {
        novo = agoraCarimbo(c);
        ultimo = inicioPrimeiraExportacao;
        guardaCarimbo(c, ultimaVexaClientes, descricaoUltimaVexaClientes, semente);
    }
    const bool todos = opcoes.todos || ultimo == semente;

    bool completo = true;
    const QList<firebird::Row> vendedores =
        c.dm.executa(QStringLiteral("select * from funcion where (cargo = 'FORÇA VEND') OR (cargo = 'VENDEDOR') "), {},
                     TDM::Transacao::TransFunc);
    for (const firebird::Row& vendedor : vendedores) {
        const int codfunc = vendedor.value(QStringLiteral("CODIGO")).toInt();
        const QString id = Buscar_IdServidor_Func(c, codfunc, c.sessao.idEmpresa);
        status(c, QStringLiteral("Buscando clientes..."));
        const QList<firebird::Row> clientes = clientesDoVendedor(c, codfunc, todos, ultimo);
        if (id.isEmpty()) {
            if (!clientes.isEmpty()) {
                c.sessao.erro(QStringLiteral("Vendedor %1 sem id no servidor: %2 cliente(s) não enviado(s).")
                                  .arg(codfunc)
                                  .arg(clientes.size()));
                completo = false;
            }
            status(c, QString());
            continue;
        }
        if (!clientes.isEmpty())
            painel.maximo(Barra::Clientes, static_cast<int>(clientes.size()));
        Lotes lotes(c, c.cliente.enderecoREST(QStringLiteral("/api/clientes/") + emCaminho(id)), loteClientes,
                    [](int contados) { return QStringLiteral("Aguarde enviando até... %1 clientes").arg(contados); });
        for (qsizetype i = 0; i < clientes.size(); ++i) {
            status(c, QStringLiteral("Gerando dados do Clientes...") + texto(clientes[i], "CODIGO") + u'-' +
                          texto(clientes[i], "NOME"));
            const QString objeto = ObjetoCliente(clientes[i], c.cliente.config());
            painel.avanca(Barra::Clientes);
            lotes.adiciona(objeto, i + 1 == clientes.size());
        }
        completo = completo && lotes.todosAceitos();
        status(c, QString());
    }
    if (completo)
        guardaCarimbo(c, carimboClientes, descricaoCarimboClientes, novo);
    else
        carimboMantido(c, QStringLiteral("clientes"));
}

void At_PRODUTOS(ContextoFV& c, const OpcoesExportacao& opcoes, PainelExportacao& painel, const QString& idTabelaPreco)
{
    painel.mostraEnvio();
    marca(c, QStringLiteral("At Produto - Posição codigo 2332 **"), QStringLiteral("At Produto Posição codigo 2332 **"));
    const QString buscar = QStringLiteral("BUSCAR");
    QString ultimo = c.dm.Verif_TabAuxiliar(carimboProdutos, descricaoCarimboProdutos, QString(), buscar);
    const QString alterado = c.dm.Verif_TabAuxiliar(ultimaVexaProdutos, descricaoUltimaVexaProdutos, QString(), buscar);
    if (ultimo == QLatin1String("0") && alterado == QLatin1String("0"))
        ultimo = QStringLiteral("1");
    if (ultimo == alterado && !opcoes.todos &&
        !algoAlterado(c, QStringLiteral("produto"), QStringLiteral("DATAATUALIZACAO"), ultimo))
        return;

    ultimo = c.dm.Verif_TabAuxiliar(carimboProdutos, descricaoCarimboProdutos, QString(), buscar);
    QString novo;
    if (ultimo != QLatin1String("0") && !ultimo.isEmpty()) {
        novo = carimboNovo(c, alterado);
    } else {
        novo = agoraCarimbo(c);
        ultimo = inicioPrimeiraExportacao;
    }
    status(c, QStringLiteral("Analisando dados de Produto"));

    QList<firebird::Row> produtos;
    if (opcoes.primeiraSincronizacao)
        produtos = c.dm.executa(colunasProduto + QStringLiteral("ORDER BY CODIGO"));
    else if (opcoes.todos)
        produtos = c.dm.executa(colunasProduto + QStringLiteral("where DESATIVA <> 'SIM' ORDER BY CODIGO"));
    else {
        const AlteradosDesde alterados = alteradosDesde(QStringLiteral("DATAATUALIZACAO"), desdeCarimbo(ultimo));
        produtos = c.dm.executa(colunasProduto + QStringLiteral("where ") + alterados.condicao + QStringLiteral(" ORDER BY CODIGO"),
                                alterados.valores);
    }
    const int total = static_cast<int>(produtos.size());
    if (total > 0)
        painel.maximo(Barra::Produtos, total);
    QCoreApplication::processEvents();

    Lotes lotes(c, c.cliente.enderecoREST(QStringLiteral("/api/produtos/") + emCaminho(c.sessao.idEmpresa)),
                loteProdutos, [total](int) { return QStringLiteral("Aguarde enviando até... %1 produtos").arg(total); });
    for (qsizetype i = 0; i < produtos.size(); ++i) {
        status(c, QStringLiteral("Gerando Produtos... ") + texto(produtos[i], "DESCRICAO"));
        const QString objeto = ObjetoProduto(produtos[i]);
        painel.avanca(Barra::Produtos);
        lotes.adiciona(objeto, i + 1 == produtos.size());
    }
    status(c, QString());
    const bool precos = At_PRECO(c, opcoes, painel, idTabelaPreco, ultimo);
    const bool desativados = At_DESATIVADOS(c, painel, ultimo);
    if (lotes.todosAceitos() && precos && desativados)
        guardaCarimbo(c, carimboProdutos, descricaoCarimboProdutos, novo);
    else
        carimboMantido(c, QStringLiteral("produtos"));
}

bool ExportaServidor(ContextoFV& c, const OpcoesExportacao& opcoes, PainelExportacao& painel)
{
    marca(c, agora() + QStringLiteral(" ** Envia - Posição codigo 2743 **"), QStringLiteral(" ** Envia - Posição codigo 2743 **"));
    if (!c.cliente.TemInternet()) {
        c.sessao.erro(QStringLiteral("Sem conexão com a Internet: nada foi enviado."));
        return false;
    }
    if (opcoes.primeiraSincronizacao) {
        guardaCarimbo(c, carimboProdutos, descricaoCarimboProdutos, QStringLiteral("01.01.2025 00:00:00"));
        BTAtualizarDataClick(c);
    }
    painel.limpaMemos();
    status(c, QStringLiteral("Analisando alterações..."));
    Buscar_IdEmpresa(c);
    if (c.sessao.idEmpresa.isEmpty()) {
        c.dm.Status(QString());
        return false;
    }
    marca(c, QStringLiteral("Posição codigo 2037 **"), QStringLiteral(" ** Posição codigo 2037 **"));
    QString idTabelaPreco;
    try {
        idTabelaPreco = Buscar_IdForPgto(c, c.sessao.idEmpresa);
    } catch (const std::exception& e) {
        c.sessao.erro(QStringLiteral(" Except: ") + QString::fromUtf8(e.what()));
        c.dm.Status(QString());
        return false;
    }
    if (opcoes.clientes)
        At_CLIENTES(c, opcoes, painel);
    if (opcoes.produtos)
        At_PRODUTOS(c, opcoes, painel, idTabelaPreco);
    c.dm.Status(QStringLiteral("...."));
    c.dm.Status(QString());
    marca(c, QStringLiteral("Finalizou envio - Posição codigo 2097 **"),
          QStringLiteral(" ** Finalizou envio - Posição codigo 2097 **"));
    return true;
}

void BTAtualizarDataClick(ContextoFV& c)
{
    QDateTime momento = QDateTime::currentDateTime();
    momento = momento.addMSecs(-momento.time().msec());
    const QString carimbo = momento.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    c.dm.executa(QStringLiteral("update TAB_AUXILIAR set VAL_RETORNO=:VAL_RETORNO WHERE TITULO = 'FV_DTSIC_CLIENTE' "),
                 {{QStringLiteral("VAL_RETORNO"), carimbo}});
    // Marking every customer and product is best effort: a row VEXA holds
    // at this moment leaves that table as it was.
    for (const char* sql : {"update clientes set dataalt=:MOMENTO", "update produto set DATAATUALIZACAO=:MOMENTO"}) {
        try {
            c.dm.executa(QLatin1String(sql), {{QStringLiteral("MOMENTO"), momento}});
        } catch (const firebird::Error&) {
        }
    }
}

}  // namespace salesdesk

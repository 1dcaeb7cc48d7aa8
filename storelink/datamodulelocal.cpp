#include "datamodulelocal.h"

#include "falha.h"
#include "firebird.h"
#include "firebird_qt.h"

#include <QSqlError>
#include <QSqlRecord>

#include <algorithm>
#include <atomic>

namespace {

const QString NUM_DAV = QStringLiteral("NUM_DAV");
const QString NUM_VERIF = QStringLiteral("NUM_VERIF");

QString nomeNovo()
{
    static std::atomic<int> contador{0};
    return QStringLiteral("storelink-vexa-%1").arg(++contador);
}

// Column and table names go into the SQL text; only plain names are taken.
void exigeNome(const QString& nome)
{
    if (!firebird::isPlainName(nome))
        throw Falha(QStringLiteral("Nome de coluna ou tabela inválido: %1").arg(nome));
}

QString texto(const QSqlRecord& r, const char* coluna)
{
    return r.value(QLatin1String(coluna)).toString().trimmed();
}

}  // namespace

TDMLocal::TDMLocal() : nome_(nomeNovo()) {}

TDMLocal::~TDMLocal()
{
    desconecta();
}

void TDMLocal::conecta(const QString& banco)
{
    if (conectado() && banco == banco_)
        return;
    if (const QString erro = firebird::open(nome_, banco); !erro.isEmpty())
        throw Falha(erro);
    banco_ = banco;
}

void TDMLocal::desconecta()
{
    firebird::close(nome_);
}

bool TDMLocal::conectado() const
{
    return QSqlDatabase::contains(nome_) && QSqlDatabase::database(nome_, false).isOpen();
}

QSqlDatabase TDMLocal::db() const
{
    if (!conectado())
        throw Falha(QStringLiteral("Banco de dados do VEXA não conectado."));
    return QSqlDatabase::database(nome_, false);
}

QSqlQuery TDMLocal::executa(const QString& sql, const QVariantMap& valores)
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw Falha(QStringLiteral("Erro no banco de dados do VEXA: %1").arg(q.lastError().text()));
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        throw Falha(QStringLiteral("Erro no banco de dados do VEXA: %1").arg(q.lastError().text()));
    return q;
}

QString TDMLocal::Verificar_ConfTela(const QString& sigla)
{
    QSqlQuery q = executa(QStringLiteral("Select STATUS from conftela where sigla = :SIGLA"), {{QStringLiteral("SIGLA"), sigla}});
    return q.next() && q.value(0).toString().trimmed() == QLatin1String("SIM") ? QStringLiteral("SIM") : QStringLiteral("NAO");
}

int TDMLocal::sequencia(const QString& titulo)
{
    QSqlQuery q = executa(QStringLiteral("SELECT SEQUENCIA FROM TAB_AUXILIAR WHERE TITULO = :TITULO"),
                          {{QStringLiteral("TITULO"), titulo}});
    return q.next() ? q.value(0).toInt() : 0;
}

int TDMLocal::GERAR_SEQUENCIA(const QString& titulo)
{
    try {
        Transacao t(db());
        QSqlQuery soma = executa(QStringLiteral("update TAB_AUXILIAR set SEQUENCIA=(SEQUENCIA+1) WHERE TITULO = :TITULO"),
                                 {{QStringLiteral("TITULO"), titulo}});
        if (soma.numRowsAffected() <= 0) {
            executa(QStringLiteral("insert into TAB_AUXILIAR (NREG,TITULO,DESCRICAO,VAL_RETORNO,STATUS,SEQUENCIA) "
                                   "values (:NREG,:TITULO,:DESCRICAO,:VAL_RETORNO,:STATUS,:SEQUENCIA)"),
                    {{QStringLiteral("NREG"), Verificar_Reg(QStringLiteral("NREG"), QStringLiteral("TAB_AUXILIAR"))},
                     {QStringLiteral("TITULO"), titulo},
                     {QStringLiteral("DESCRICAO"), QStringLiteral("NUMERO DA TAB. ") + titulo},
                     {QStringLiteral("VAL_RETORNO"), QStringLiteral("1")},
                     {QStringLiteral("STATUS"), QStringLiteral("ADICIONAR")},
                     {QStringLiteral("SEQUENCIA"), 1}});
        }
        const int valor = sequencia(titulo);
        t.commit();
        return valor;
    } catch (const Falha& f) {
        ultimoErro_ = f.texto();
        return 0;
    }
}

int TDMLocal::Verificar_Reg(const QString& campo, const QString& tabela)
{
    exigeNome(campo);
    exigeNome(tabela);
    QSqlQuery q = executa(QStringLiteral("select MAX(%1) from %2").arg(campo, tabela));
    return (q.next() ? q.value(0).toInt() : 0) + 1;
}

bool TDMLocal::ATUALIZAR_SEQUENCIA(const QString& titulo, const QString& valor)
{
    try {
        executa(QStringLiteral("update TAB_AUXILIAR set SEQUENCIA=:SEQUENCIA,VAL_RETORNO=:VAL_RETORNO WHERE TITULO = :TITULO"),
                {{QStringLiteral("SEQUENCIA"), valor}, {QStringLiteral("VAL_RETORNO"), valor}, {QStringLiteral("TITULO"), titulo}});
        return true;
    } catch (const Falha& f) {
        ultimoErro_ = f.texto();
        return false;
    }
}

int TDMLocal::BuscaUltima_DAVVEXA()
{
    return Verificar_Reg(QStringLiteral("NUMERO"), QStringLiteral("MOV"));
}

// A number drawn below the guard NUM_VERIF is not trusted: the DAV then takes
// the next number after MOV's highest, or the drawn one when that is higher
// (so that two numbers drawn in a row never coincide), and the counter follows.
// A guard of 0 is raised to 1 and checks nothing this time.
NumeroDAV TDMLocal::alocaNumeroDAV()
{
    const int sorteado = GERAR_SEQUENCIA(NUM_DAV);
    if (sorteado <= 0)
        return {0, QStringLiteral("Não foi possível gerar o número do DAV (%1).").arg(ultimoErro_)};
    try {
        const int guarda = sequencia(NUM_VERIF);
        if (guarda == 0) {
            GERAR_SEQUENCIA(NUM_VERIF);
            return {sorteado, {}};
        }
        if (sorteado >= guarda)
            return {sorteado, {}};
        const int numero = std::max(sorteado, BuscaUltima_DAVVEXA());
        executa(QStringLiteral("update TAB_AUXILIAR set SEQUENCIA=:SEQUENCIA WHERE TITULO = :TITULO"),
                {{QStringLiteral("SEQUENCIA"), numero}, {QStringLiteral("TITULO"), NUM_DAV}});
        return {numero, {}};
    } catch (const Falha& f) {
        return {0, QStringLiteral("Não foi possível gerar o número do DAV (%1).").arg(f.texto())};
    }
}

std::vector<Loja> TDMLocal::lojas(std::optional<int> codEmpresa)
{
    QSqlQuery q = codEmpresa ? executa(QStringLiteral("select * from lojas where cod_empresa = :COD"), {{QStringLiteral("COD"), *codEmpresa}})
                             : executa(QStringLiteral("select * from lojas WHERE host is not null order by cod_empresa"));
    std::vector<Loja> result;
    while (q.next()) {
        const QSqlRecord r = q.record();
        Loja l;
        l.codEmpresa = r.value(QStringLiteral("COD_EMPRESA")).toInt();
        l.nome = texto(r, "NOME");
        l.host = texto(r, "HOST");
        l.ftpHost = texto(r, "FTP_HOST");
        l.ftpPorta = r.value(QStringLiteral("FTP_PORTA")).isNull() ? 21 : r.value(QStringLiteral("FTP_PORTA")).toInt();
        l.ftpUsuario = texto(r, "FTP_USUARIO");
        l.ftpSenha = r.value(QStringLiteral("FTP_SENHA")).toString();
        l.ftpCaminhoImg = texto(r, "FTP_CAMINHO_IMG");
        result.push_back(l);
    }
    return result;
}

Transacao::Transacao(QSqlDatabase db) : db_(std::move(db))
{
    if (!db_.transaction())
        throw Falha(QStringLiteral("Não foi possível iniciar a transação: %1").arg(db_.lastError().text()));
    aberta_ = true;
}

Transacao::~Transacao()
{
    if (aberta_)
        db_.rollback();
}

void Transacao::commit()
{
    if (!db_.commit())
        throw Falha(QStringLiteral("Não foi possível gravar a transação: %1").arg(db_.lastError().text()));
    aberta_ = false;
}

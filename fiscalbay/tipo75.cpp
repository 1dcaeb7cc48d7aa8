#include "tipo75.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <stdexcept>

namespace {

std::runtime_error falha(const QString& onde, const QString& motivo)
{
    return std::runtime_error((onde + QStringLiteral(": ") + motivo).toStdString());
}

void executa(QSqlQuery& query, const QString& sql)
{
    if (!query.exec(sql))
        throw falha(sql, query.lastError().text());
}

QVariant valor(const std::optional<Currency>& v)
{
    return v ? QVariant(v->raw()) : QVariant();
}

std::optional<Currency> moeda(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return Currency::fromRaw(v.toLongLong());
}

}  // namespace

struct Tipo75::Dados {
    QString conexao = QStringLiteral("tipo75-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::optional<QSqlQuery> busca;
    std::optional<QSqlQuery> inclusao;
    QSqlDatabase db() const { return QSqlDatabase::database(conexao, false); }
};

Tipo75::Tipo75() : d_(std::make_unique<Dados>()) {}

Tipo75::~Tipo75()
{
    fecha();
}

void Tipo75::prepara(const QString& pasta)
{
    fecha();
    if (!QDir().mkpath(pasta))
        throw falha(pasta, QStringLiteral("pasta não pode ser criada"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d_->conexao);
        db.setDatabaseName(QDir(pasta).filePath(QStringLiteral("tipo75.db")));
        if (!db.open())
            throw falha(pasta, db.lastError().text());
        QSqlQuery q(db);
        executa(q, QStringLiteral("PRAGMA synchronous = OFF"));
        executa(q, QStringLiteral("CREATE TABLE IF NOT EXISTS Tipo75 (NREG INTEGER PRIMARY KEY AUTOINCREMENT, "
                                  "GRUPO INTEGER, CODIGO VARCHAR(14), DESCRICAO VARCHAR(40), REF VARCHAR(3), "
                                  "IPI INTEGER, ALIQ INTEGER)"));
        executa(q, QStringLiteral("CREATE INDEX IF NOT EXISTS CODIGO ON Tipo75 (CODIGO COLLATE NOCASE)"));
        executa(q, QStringLiteral("DELETE FROM Tipo75"));
        db.transaction();
        d_->busca.emplace(db);
        d_->busca->prepare(QStringLiteral("SELECT 1 FROM Tipo75 WHERE CODIGO = ? COLLATE NOCASE"));
        d_->inclusao.emplace(db);
        d_->inclusao->prepare(QStringLiteral("INSERT INTO Tipo75 (GRUPO, CODIGO, DESCRICAO, REF, IPI, ALIQ) "
                                             "VALUES (?, ?, ?, ?, ?, ?)"));
    }
}

bool Tipo75::aberta() const
{
    return d_->busca.has_value();
}

bool Tipo75::contem(const QString& codigo)
{
    d_->busca->bindValue(0, codigo);
    if (!d_->busca->exec())
        throw falha(QStringLiteral("Tipo75"), d_->busca->lastError().text());
    const bool achou = d_->busca->next();
    d_->busca->finish();
    return achou;
}

void Tipo75::inclui(const LinhaTipo75& linha)
{
    QSqlQuery& q = *d_->inclusao;
    q.bindValue(0, linha.grupo);
    q.bindValue(1, linha.codigo.left(14));
    q.bindValue(2, linha.descricao.left(40));
    q.bindValue(3, linha.ref.left(3));
    q.bindValue(4, valor(linha.ipi));
    q.bindValue(5, valor(linha.aliq));
    if (!q.exec())
        throw falha(QStringLiteral("Tipo75"), q.lastError().text());
}

qint64 Tipo75::quantidade()
{
    QSqlQuery q(d_->db());
    executa(q, QStringLiteral("SELECT COUNT(*) FROM Tipo75"));
    return q.next() ? q.value(0).toLongLong() : 0;
}

void Tipo75::percorre(const std::function<void(const LinhaTipo75&)>& fazer)
{
    QSqlQuery q(d_->db());
    q.setForwardOnly(true);
    executa(q, QStringLiteral("SELECT GRUPO, CODIGO, DESCRICAO, REF, IPI, ALIQ FROM Tipo75 "
                              "ORDER BY CODIGO COLLATE NOCASE, NREG"));
    while (q.next()) {
        fazer(LinhaTipo75{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                          moeda(q.value(4)), moeda(q.value(5))});
    }
}

void Tipo75::fecha()
{
    if (!QSqlDatabase::contains(d_->conexao))
        return;
    d_->busca.reset();
    d_->inclusao.reset();
    {
        QSqlDatabase db = d_->db();
        if (db.isOpen()) {
            db.commit();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(d_->conexao);
}

#include "udm.h"

#include "cp1252.h"
#include "firebird.h"
#include "firebird_qt.h"
#include "inifile.h"
#include "progress.h"
#include "sessao.h"
#include "winpath.h"

#include <QDir>
#include <QFile>
#include <QSqlError>

#include <stdexcept>

TDM::TDM(Sessao& sessao, Progress* status) : sessao_(sessao), status_(status)
{
    sessao_.cacheIdForPgto.clear();
}

TDM::~TDM()
{
    firebird::close(conexao);
}

QString TDM::DataModuleCreate(const QString& argumento)
{
    caminho_ = argumento;
    if (caminho_.isEmpty())
        caminho_ = IniFile(winpath::confIni()).readString(QStringLiteral("DADOS"), QStringLiteral("Caminho_Dados"));
    const QString erro = firebird::open(conexao, caminho_);
    return erro.isEmpty() ? QString() : QStringLiteral("Erro de conexão com banco de dados! ") + erro;
}

QString TDM::Conectar_Banco()
{
    return conectado() ? QString() : firebird::open(conexao, caminho_);
}

bool TDM::conectado() const
{
    return QSqlDatabase::contains(conexao) && banco().isOpen();
}

QSqlDatabase TDM::banco() const
{
    return QSqlDatabase::database(conexao, false);
}

QSqlQuery TDM::executa(const QString& sql, const Parametros& parametros) const
{
    QSqlQuery q(banco());
    if (!q.prepare(sql))
        throw std::runtime_error(q.lastError().text().toStdString());
    for (const auto& [nome, valor] : parametros)
        q.bindValue(nome, valor);
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
    return q;
}

QString TDM::arquivoLog()
{
    return QDir(winpath::inAppDir(QStringLiteral("Logs"))).filePath(QStringLiteral("fvenda.log"));
}

void TDM::doSaveLog(const QString& msg)
{
    const QString arquivo = arquivoLog();
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QFile f(arquivo);
    if (f.open(QIODevice::Append))
        f.write(cp1252::encode(agora() + QStringLiteral(" : ") + msg + QStringLiteral("\r\n")));
}

QString TDM::Verif_TabAuxiliar(const QString& titulo, const QString& descricao, const QString& val_retorno,
                               const QString& status)
{
    QString resultado;
    try {
        if (status == QLatin1String("ADICIONAR"))
            Adicionar_TabAuxiliar(titulo, descricao, val_retorno, status);
        else if (status == QLatin1String("BUSCAR"))
            Buscar_TabAuxiliar(titulo, descricao, val_retorno, status, resultado);
    } catch (const std::exception& e) {
        sessao_.erro(QStringLiteral("Verif_TabAuxiliar ") + QString::fromStdString(e.what()));
    }
    return resultado;
}

void TDM::Adicionar_TabAuxiliar(const QString& titulo, const QString& descricao, const QString& val_retorno,
                                const QString& status)
{
    sessao_.mostra(agora() + QStringLiteral(" Entrou no Verif_TabAuxiliar"));
    const Parametros porTitulo{{QStringLiteral(":TITULO"), titulo}};
    if (executa(QStringLiteral("select NREG from TAB_AUXILIAR where TITULO = :TITULO"), porTitulo).next())
        executa(QStringLiteral("update TAB_AUXILIAR set VAL_RETORNO = :VAL_RETORNO where TITULO = :TITULO"),
                porTitulo + Parametros{{QStringLiteral(":VAL_RETORNO"), val_retorno}});
    else
        executa(QStringLiteral("insert into TAB_AUXILIAR (TITULO, DESCRICAO, VAL_RETORNO, STATUS) "
                               "values (:TITULO, :DESCRICAO, :VAL_RETORNO, :STATUS)"),
                porTitulo + Parametros{{QStringLiteral(":DESCRICAO"), descricao},
                                       {QStringLiteral(":VAL_RETORNO"), val_retorno},
                                       {QStringLiteral(":STATUS"), status}});
}

void TDM::Buscar_TabAuxiliar(const QString& titulo, const QString& descricao, const QString& val_retorno,
                             const QString& status, QString& resultado)
{
    const Parametros porTitulo{{QStringLiteral(":TITULO"), titulo}};
    QSqlQuery busca = executa(QStringLiteral("select VAL_RETORNO from TAB_AUXILIAR where TITULO = :TITULO"), porTitulo);
    const bool achou = busca.next();
    const QString valor = achou ? busca.value(0).toString() : QString();
    resultado = valor.isEmpty() ? QStringLiteral("0") : valor;
    if (!achou)
        executa(QStringLiteral("insert into TAB_AUXILIAR (NREG, TITULO, DESCRICAO, VAL_RETORNO, STATUS) "
                               "values (:NREG, :TITULO, :DESCRICAO, :VAL_RETORNO, :STATUS)"),
                porTitulo + Parametros{{QStringLiteral(":NREG"), Verificar_Reg(QStringLiteral("NREG"), QStringLiteral("TAB_AUXILIAR"))},
                                       {QStringLiteral(":DESCRICAO"), descricao},
                                       {QStringLiteral(":VAL_RETORNO"), val_retorno},
                                       {QStringLiteral(":STATUS"), status}});
    sessao_.logSeHabilitado(QStringLiteral("Entrou Verif_TabAuxiliar"));
}

int TDM::Verificar_Reg(const QString& campo, const QString& tabela) const
{
    // Column and table are the program's own names; anything else is refused
    // rather than put into the statement.
    if (!firebird::isPlainName(campo) || !firebird::isPlainName(tabela))
        throw std::runtime_error("Verificar_Reg: nome inválido");
    QSqlQuery q = executa(QStringLiteral("select MAX(%1) from %2").arg(campo, tabela));
    return (q.next() ? q.value(0).toInt() : 0) + 1;
}

void TDM::Status(const QString& texto)
{
    if (status_)
        status_->status(texto);
}

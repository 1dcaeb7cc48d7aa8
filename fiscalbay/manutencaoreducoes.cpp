#include "manutencaoreducoes.h"

#include "TDtm04.h"
#include "firebird.h"
#include "settings.h"

#include <QLocale>

namespace fiscalbay {

using namespace platform;
using namespace shared;

namespace {

const QString kChave[] = {QStringLiteral("COD_TERMINAL"), QStringLiteral("NSERIEECF"), QStringLiteral("COD_EMPRESA"),
                          QStringLiteral("DATA_MOV")};

Campos campos(const firebird::Row& row)
{
    Campos c;
    for (int i = 0; i < row.count(); ++i)
        c.insert(row.name(i).toUpper(), row.value(i));
    return c;
}

QList<Campos> todas(TDtm04& dtm, const QString& sql, const firebird::Params& params)
{
    QList<Campos> r;
    firebird::Transaction t = dtm.start(QStringLiteral("Transaction"));
    firebird::Statement s = t.exec(sql, params);
    while (s.next())
        r << campos(s.row());
    t.commit();
    return r;
}

firebird::Params parametros(const Campos& c, const QString& prefixo = {})
{
    firebird::Params p;
    for (auto it = c.constBegin(); it != c.constEnd(); ++it)
        p << firebird::Param{prefixo + it.key(), it.value()};
    return p;
}

}  // namespace

QList<TerminalF> leTerminaisF(TDtm04& dtm)
{
    QList<TerminalF> r;
    for (const Campos& c : todas(dtm, QString::fromLatin1(dtm04sql::QrTerminalF), {}))
        r << TerminalF{c.value(QStringLiteral("COD_TERMINAL")).toInt(), c.value(QStringLiteral("COD_EMPRESA")).toInt(),
                       c.value(QStringLiteral("NSERIEECF")).toString().trimmed(), c.value(QStringLiteral("NOME_TERMINAL")).toString().trimmed(),
                       c.value(QStringLiteral("END_TERMINAL")).toString().trimmed()};
    return r;
}

QList<Campos> leReducoes(TDtm04& dtm, const TerminalF& terminal, const std::optional<QDate>& dia)
{
    if (dia)
        return todas(dtm,
                     QStringLiteral("select * from RESUMOD where DATA_MOV >= :DIA and NSERIEECF = :SERIE and COD_TERMINAL = :COD"
                                    " order by DATA_MOV"),
                     {{QStringLiteral("DIA"), *dia}, {QStringLiteral("SERIE"), terminal.serie}, {QStringLiteral("COD"), terminal.codTerminal}});
    return todas(dtm,
                 QStringLiteral("select * from RESUMOD where NSERIEECF containing :SERIE and COD_TERMINAL = :COD order by DATA_MOV"),
                 {{QStringLiteral("SERIE"), terminal.serie}, {QStringLiteral("COD"), terminal.codTerminal}});
}

SomaReducao somaReducao(const Campos& reducao)
{
    SomaReducao s;
    for (int n = 1; n <= 15; ++n)
        s.soma = s.soma + Currency::fromVariant(reducao.value(QStringLiteral("V%1").arg(n)));
    s.diferenca = s.soma - Currency::fromVariant(reducao.value(QStringLiteral("VLVENDAB")));
    return s;
}

QString textoCurto(Currency valor)
{
    QString t = valor.toString(QLocale(QLocale::Portuguese, QLocale::Brazil), 4, Currency::Rounding::HalfEven);
    t.remove(QLatin1Char('.'));
    if (t.contains(QLatin1Char(','))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char(',')))
            t.chop(1);
    }
    return t;
}

void gravaReducao(TDtm04& dtm, const std::optional<Campos>& chave, const Campos& reducao)
{
    QStringList colunas, marcas, atribuicoes;
    for (auto it = reducao.constBegin(); it != reducao.constEnd(); ++it) {
        if (!firebird::isPlainName(it.key()))
            throw firebird::Error(firebird::Error::Kind::Other, QStringLiteral("Coluna inválida: ") + it.key());
        colunas << it.key();
        marcas << QLatin1Char(':') + it.key();
        atribuicoes << it.key() + QStringLiteral(" = :") + it.key();
    }
    firebird::Transaction t = dtm.start(QStringLiteral("TransResumoD"));
    if (!chave) {
        t.exec(QStringLiteral("insert into RESUMOD (%1) values (%2)").arg(colunas.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
               parametros(reducao));
    } else {
        QStringList onde;
        Campos velha;
        for (const QString& k : kChave) {
            onde << k + QStringLiteral(" = :OLD_") + k;
            velha.insert(k, chave->value(k));
        }
        t.exec(QStringLiteral("update RESUMOD set %1 where %2").arg(atribuicoes.join(QLatin1Char(',')), onde.join(QStringLiteral(" and "))),
               parametros(reducao) + parametros(velha, QStringLiteral("OLD_")));
    }
    t.commit();
}

void excluiReducao(TDtm04& dtm, const Campos& chave)
{
    firebird::Params p;
    for (const QString& k : kChave)
        p << firebird::Param{k, chave.value(k)};
    firebird::Transaction t = dtm.start(QStringLiteral("TransResumoD"));
    t.exec(QStringLiteral("delete from RESUMOD where COD_TERMINAL = :COD_TERMINAL and NSERIEECF = :NSERIEECF"
                          " and COD_EMPRESA = :COD_EMPRESA and DATA_MOV = :DATA_MOV"),
           p);
    t.commit();
}

bool senhaAceita(const QString& digitada)
{
    const QString senha = digitada.trimmed();
    if (senha.isEmpty())
        return false;
    const QStringList aceitas = settings::value(QStringLiteral("fiscalbay"), QStringLiteral("SenhasManutencao")).split(QLatin1Char(';'));
    for (const QString& a : aceitas) {
        if (!a.trimmed().isEmpty() && a.trimmed() == senha)
            return true;
    }
    return false;
}

void gravaTerminalF(TDtm04& dtm, const std::optional<TerminalF>& anterior, const TerminalF& terminal)
{
    const firebird::Params p{{QStringLiteral("COD_TERMINAL"), terminal.codTerminal},
                             {QStringLiteral("NSERIEECF"), terminal.serie},
                             {QStringLiteral("NOME_TERMINAL"), terminal.nome},
                             {QStringLiteral("END_TERMINAL"), terminal.endereco}};
    firebird::Transaction t = dtm.start(QStringLiteral("Transaction"));
    if (!anterior) {
        t.exec(QStringLiteral("insert into TERMINALF (COD_TERMINAL, COD_EMPRESA, NSERIEECF, NOME_TERMINAL, END_TERMINAL)"
                              " values (:COD_TERMINAL, 1, :NSERIEECF, :NOME_TERMINAL, :END_TERMINAL)"),
               p);
    } else {
        t.exec(QStringLiteral("update TERMINALF set COD_TERMINAL = :COD_TERMINAL, COD_EMPRESA = 1, NSERIEECF = :NSERIEECF,"
                              " NOME_TERMINAL = :NOME_TERMINAL, END_TERMINAL = :END_TERMINAL"
                              " where COD_TERMINAL = :OLD_COD and COD_EMPRESA = :OLD_EMPRESA"),
               p + firebird::Params{{QStringLiteral("OLD_COD"), anterior->codTerminal}, {QStringLiteral("OLD_EMPRESA"), anterior->codEmpresa}});
    }
    t.commit();
}

Resultado buscaImportados(TDtm04& dtm, Busca busca, const QDate& dia, const QString& serie)
{
    QString sql;
    firebird::Params p{{QStringLiteral("DIA"), dia}};
    switch (busca) {
    case Busca::Tipo60I:
        sql = QStringLiteral("select * from tipo60i where dataemissao = :DIA and NSERIEECFO = :SERIE");
        p << firebird::Param{QStringLiteral("SERIE"), serie};
        break;
    case Busca::Tipo60D:
        sql = QStringLiteral("select * from tipo60D where dataemissao = :DIA and NSERIEECF = :SERIE");
        p << firebird::Param{QStringLiteral("SERIE"), serie};
        break;
    case Busca::Tipo60R:
        sql = QStringLiteral("select * from tipo60R where mes_ano = :MES_ANO");
        p = {{QStringLiteral("MES_ANO"), dia.toString(QStringLiteral("MMyyyy"))}};
        break;
    case Busca::Tipo75:
        sql = QStringLiteral("select * from tipo75 where datainicial >= :DIA");
        break;
    }
    Resultado r;
    firebird::Transaction t = dtm.start(QStringLiteral("Transaction"));
    firebird::Statement s = t.exec(sql, p);
    while (s.next()) {
        if (r.colunas.isEmpty())
            for (int i = 0; i < s.row().count(); ++i)
                r.colunas << s.row().name(i);
        QVariantList linha;
        for (int i = 0; i < s.row().count(); ++i)
            linha << s.value(i);
        r.linhas << linha;
    }
    t.commit();
    return r;
}

}  // namespace fiscalbay

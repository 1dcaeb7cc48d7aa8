#include "tabauxiliar.h"

#include <cmath>

namespace shared {

using platform::firebird::Transaction;

int inteiro(const QVariant& valor)
{
    return valor.isNull() ? 0 : static_cast<int>(std::llround(valor.toDouble()));
}

QVariant primeiroValor(Transaction& t, const QString& sql, const platform::firebird::Params& valores)
{
    platform::firebird::Statement s = t.exec(sql, valores);
    return s.next() ? s.value(0) : QVariant();
}

int maximo(Transaction& t, const QString& campo, const QString& tabela)
{
    for (const QString& nome : {campo, tabela}) {
        if (!platform::firebird::isPlainName(nome))
            throw platform::firebird::Error(platform::firebird::Error::Kind::Other,
                                            QStringLiteral("Nome de coluna ou tabela inválido: %1").arg(nome));
    }
    return inteiro(primeiroValor(t, QStringLiteral("select MAX(%1) from %2").arg(campo, tabela)));
}

int sequencia(Transaction& t, const QString& titulo)
{
    return inteiro(primeiroValor(t, QStringLiteral("SELECT SEQUENCIA FROM TAB_AUXILIAR WHERE TITULO = :TITULO"),
                                 {{QStringLiteral("TITULO"), titulo}}));
}

bool incrementaOuCria(Transaction& t, const QString& titulo)
{
    const QString conta = QStringLiteral("update TAB_AUXILIAR set SEQUENCIA=(SEQUENCIA+1) WHERE TITULO = :TITULO");
    const platform::firebird::Params valores{{QStringLiteral("TITULO"), titulo}};
    if (t.exec(conta, valores).rowsAffected() > 0)
        return false;
    // Programs that create a row take turns on the table's first row (locked
    // as it is fetched): one that created a row meanwhile has committed it by
    // now, and the count below sees it.
    primeiroValor(t, QStringLiteral("select NREG from TAB_AUXILIAR where NREG = (select min(NREG) from TAB_AUXILIAR) with lock"));
    // Nothing counted although the row is there: another draw changed it and
    // committed while this statement was reading it, and read committed let
    // the row go by; or another program created it meanwhile. That is a
    // conflict (the draw runs again), never a reason for a second row of the
    // same title.
    if (inteiro(primeiroValor(t, QStringLiteral("select count(*) from TAB_AUXILIAR where TITULO = :TITULO"), valores)) > 0)
        throw platform::firebird::lockConflict(conta);
    const QString cria = QStringLiteral("insert into TAB_AUXILIAR (NREG,TITULO,DESCRICAO,VAL_RETORNO,STATUS,SEQUENCIA) "
                                        "values (:NREG,:TITULO,:DESCRICAO,:VAL_RETORNO,:STATUS,:SEQUENCIA)");
    const int nreg = maximo(t, QStringLiteral("NREG"), QStringLiteral("TAB_AUXILIAR")) + 1;
    try {
        t.exec(cria, {{QStringLiteral("NREG"), nreg},
                      {QStringLiteral("TITULO"), titulo},
                      {QStringLiteral("DESCRICAO"), QStringLiteral("NUMERO DA TAB. ") + titulo},
                      {QStringLiteral("VAL_RETORNO"), QStringLiteral("1")},
                      {QStringLiteral("STATUS"), QStringLiteral("ADICIONAR")},
                      {QStringLiteral("SEQUENCIA"), 1}});
    } catch (const platform::firebird::Error& e) {
        if (!e.isKeyViolation())
            throw;
        // Another program created a row with the same NREG (a program that
        // does not take turns, or an empty table, where there is no first row
        // to take turns on): once committed, a conflict, and the draw runs
        // again; still held, the table is in use and the draw ends here.
        platform::firebird::committedKeyRow(t.attachment(), e,
                                            QStringLiteral("select NREG from TAB_AUXILIAR where NREG = :NREG or TITULO = :TITULO"),
                                            {{QStringLiteral("NREG"), nreg}, {QStringLiteral("TITULO"), titulo}});
        throw platform::firebird::lockConflict(cria);
    }
    return true;
}

}  // namespace shared

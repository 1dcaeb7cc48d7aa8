#pragma once
#include "vexabase.h"

#include <QDir>

// The VEXA test base with the front store's database where VEXA's first
// terminal row names it (C:\VEXAFRENTE\DADOS\FRENTE.FDB), and an attachment
// of the test's own to look at it.
class FrenteBase : public VexaBase {
protected:
    FrenteBase()
        : bancoFrente(inst.makeDatabase(QStringLiteral("terminal-vexa"), inst.root() + QStringLiteral("/c/VEXAFRENTE/DADOS/FRENTE.FDB")))
    {
    }

    void SetUp() override
    {
        VexaBase::SetUp();
        olhoFrente.conecta(bancoFrente);
    }

    // The front store's settings file C:\VEXAFRENTE\CONF.INI with that text.
    void confFrente(const QByteArray& texto) { writeFile(inst.root() + QStringLiteral("/c/VEXAFRENTE/CONF.INI"), texto); }

    // The rows of a select on the front store, each row's columns as text
    // joined by "|" (NULL as "NULL").
    QStringList frente(const QString& select)
    {
        QStringList linhas;
        for (const platform::firebird::Row& r : olhoFrente.executa(select).linhas) {
            QStringList colunas;
            for (int i = 0; i < r.count(); ++i)
                colunas << (r.value(i).isNull() ? QStringLiteral("NULL") : r.value(i).toString());
            linhas << colunas.join(QLatin1Char('|'));
        }
        return linhas;
    }

    // What the front store holds of pre-sales and salespeople.
    QStringList preVendas()
    {
        return frente(QStringLiteral("select CODIGO, SEQUENCIA_DAV, COD_EMP, DATA, COD_CLI, COD_TPV, COD_VEND, TOTAL, STATUS, COO, "
                                     "COO_VENDA, COD_CAI, CCF_VENDA, CHAVE from ORCAMENTO order by CODIGO"));
    }
    QStringList itensPreVenda(int codigo)
    {
        return frente(QStringLiteral("select ORDEM, COD_PRO, DESCONTO, COD_EMP, QUANT, VALOR, PRODUTO_PROMOCAO, CANCELADO "
                                     "from ITENS_ORCAMENTO where CODIGO = %1 order by ORDEM").arg(codigo));
    }
    QStringList vendedores() { return frente(QStringLiteral("select COD_VEND, NOME_VEND, ATIVO_VEND from VENDEDOR order by COD_VEND")); }
    // Everything the front store holds of pre-sales, to compare before and after.
    QStringList estadoDoFrente()
    {
        return preVendas() + frente(QStringLiteral("select CODIGO, ORDEM, COD_PRO, QUANT, VALOR from ITENS_ORCAMENTO order by 1, 2"))
               + vendedores();
    }

    QString bancoFrente;
    storelink::TDMLocal olhoFrente;
};

#pragma once
#include "TDMLocal.h"
#include "testenv.h"

#include <QVariant>

#include <gtest/gtest.h>

// A test installation with its own copy of the VEXA fixture database, and an
// attachment of the test's own to look at what storelink wrote.
class VexaBase : public ::testing::Test {
protected:
    VexaBase() : banco(inst.makeDatabase(QStringLiteral("vexa"), inst.root() + QStringLiteral("/c/VEXA/DADOS/VEXA.FDB"))) {}

    // The counter cases count from the two DAVs of the base sample (highest
    // number 1002, NUM_DAV 1002); the printing samples' DAVs are taken out.
    void SetUp() override
    {
        olho.conecta(banco);
        sql(QStringLiteral("delete from PARCELAS where NDAV > 1002"));
        sql(QStringLiteral("delete from MOVPROD where NUMERO > 1002"));
        sql(QStringLiteral("delete from MOV where NUMERO > 1002"));
    }

    // Runs a statement on the test's own attachment (committed at once).
    void sql(const QString& statement, const platform::firebird::Params& valores = {}) { olho.executa(statement, valores); }

    // The first column of the first row, read on the test's own attachment.
    QVariant valor(const QString& select, const platform::firebird::Params& valores = {})
    {
        const storelink::Resultado r = olho.executa(select, valores);
        return r.vazio() ? QVariant() : r.primeira().value(0);
    }

    TestInstallation inst;
    QString banco;
    storelink::TDMLocal olho;
};

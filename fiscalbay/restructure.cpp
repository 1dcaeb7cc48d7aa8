#include "restructure.h"

#include "TDtm04.h"

namespace fiscalbay {

using namespace platform;

namespace {

// A TIPO60 table with its key generator and the trigger that fills NLANC
// when an insert leaves it null.
QString tipo60Script(const QString& table, const QString& columns)
{
    return QStringLiteral(
               "CREATE TABLE \"%1\" (\"NLANC\" INTEGER NOT NULL, %2, CONSTRAINT \"PK_%1\" PRIMARY KEY (\"NLANC\"));\n"
               "CREATE GENERATOR \"%1_NLANC_GEN\";\n"
               "SET TERM ^ ;\n"
               "CREATE TRIGGER \"AI_%1_NLANC\" FOR \"%1\" ACTIVE BEFORE INSERT POSITION 0 AS\n"
               "BEGIN\n"
               "  IF (NEW.\"NLANC\" IS NULL) THEN NEW.\"NLANC\" = GEN_ID(\"%1_NLANC_GEN\", 1);\n"
               "END^\n"
               "SET TERM ; ^\n")
        .arg(table, columns);
}

}  // namespace

QStringList sintegraRestructureSteps()
{
    return {
        QStringLiteral("ALTER TABLE CONFIMP ADD MAX_DESC_PERC DOUBLE PRECISION"),
        QStringLiteral("ALTER TABLE RESUMOD ADD IMPSINTEGRA VARCHAR(10)"),
        QStringLiteral("ALTER TABLE RESUMOD ADD NEQUIPCUPOM VARCHAR(3)"),
        QStringLiteral("ALTER TABLE RESUMOD ADD CRO VARCHAR(3)"),
        QStringLiteral("ALTER TABLE RESUMOD ADD MODELODOCF VARCHAR(2)"),
        tipo60Script(QStringLiteral("TIPO60I"),
                     QStringLiteral("\"DATAEMISSAO\" DATE, \"NSERIEECFO\" VARCHAR(30), \"MODELO\" VARCHAR(2), "
                                    "\"NUMEROORDEM\" VARCHAR(6), \"NUMEROITEM\" VARCHAR(3), \"CODIGOPRODUTO\" VARCHAR(14), "
                                    "\"QUANTIDADE\" VARCHAR(13), \"VALOR\" VARCHAR(13), \"BCI\" VARCHAR(12), "
                                    "\"SIT_TRIB_ALIQ\" VARCHAR(4), \"VALORICMS\" VARCHAR(12)")),
        tipo60Script(QStringLiteral("TIPO60D"),
                     QStringLiteral("\"DATAEMISSAO\" DATE, \"NSERIEECF\" VARCHAR(30), \"CODIGOPRODUTO\" VARCHAR(20), "
                                    "\"QUANTIDADE\" VARCHAR(13), \"VALOR\" VARCHAR(16), \"BCI\" VARCHAR(16), "
                                    "\"SIT_TRIB_ALIQ\" VARCHAR(4), \"VALORICMS\" VARCHAR(13)")),
        tipo60Script(QStringLiteral("TIPO60R"),
                     QStringLiteral("\"MES_ANO\" VARCHAR(6), \"CODIGOPRODUTO\" VARCHAR(20), \"QUANTIDADE\" VARCHAR(13), "
                                    "\"VALOR\" VARCHAR(16), \"BCI\" VARCHAR(16), \"SIT_TRIB_ALIQ\" VARCHAR(4)")),
    };
}

bool runStep(firebird::Transaction& transaction, const QString& script)
{
    try {
        for (const QString& statement : firebird::splitScript(script))
            transaction.exec(statement);
        transaction.commit();
    } catch (const firebird::Error&) {
        transaction.rollback();
        return false;
    }
    return true;
}

namespace {

// A step in a transaction of its own; false when the step fails or the
// transaction cannot start (its database is not connected).
bool runStep(TDtm04& dtm, const QString& transaction, const QString& script)
{
    try {
        firebird::Transaction t = dtm.start(transaction);
        return fiscalbay::runStep(t, script);
    } catch (const firebird::Error&) {
        return false;
    }
}

}  // namespace

bool restructureSintegra(TDtm04& dtm)
{
    bool changed = false;
    for (const QString& step : sintegraRestructureSteps())
        changed = runStep(dtm, QStringLiteral("TransRestVEXA"), step) || changed;
    return changed;
}

void restructureVexa(TDtm04& dtm)
{
    runStep(dtm, QStringLiteral("TransRest"), QStringLiteral("ALTER TABLE CONFIMP ADD MAX_DESC_PERC T_VL_TODOS"));
}

}  // namespace fiscalbay

#pragma once
#include "ConsolidacaoPDV.h"
#include "TDM.h"
#include "fiscalbaytest.h"
#include "terminaispdv.h"

// The installation of the consolidation month (April 2026): VEXA's TERMINAL
// names the three terminal folders of terminaispdv (the idle one in the
// middle), the settings carry the serials' substitution tables and the
// default mapping path.
class MesConsolidado : public FiscalbayTest {
protected:
    fiscalbay::TDM dm;
    fiscalbay::ConsolidacaoPDV consolidacao{dtm, dm, dialogs};

    void SetUp() override
    {
        makeVexa(sintegraWindowsPath());
        makeSintegra();
        start();
        ASSERT_TRUE(dtm.connected(fiscalbay::TDtm04::Database::DB_SINT));
        inst.setSetting("Desembaralha", "Origem", terminaispdv::origem());
        inst.setSetting("Desembaralha", "Destino", terminaispdv::destino());
        inst.setSetting("fiscalbay", "CaminhoMapearPadrao", terminaispdv::caminhoPadrao());
        exec("TransUPDATE", "delete from TERMINAL");
        int nreg = 0;
        for (const terminaispdv::Terminal& t : terminaispdv::doMes()) {
            ASSERT_EQ(terminaispdv::monta(t.pasta, t.tabelas), "") << t.pasta.toStdString();
            // As VEXA may keep it: padded; switched off, as a folder of local
            // tables is no database for the SINTEGRA file's record 61 (the
            // consolidation reads every row).
            exec("TransUPDATE", "insert into TERMINAL (NREG, TERMINAL, ENDERECO, DESATIVAR) values (:NREG, :NOME, :ENDERECO, 'SIM')",
                 {{"NREG", ++nreg}, {"NOME", t.nome}, {"ENDERECO", t.pasta + "   "}});
        }
    }
};

#include "TDM.h"

#include "dialogs.h"
#include "inifile.h"
#include "winpath.h"


namespace certificado {

using namespace platform;

namespace {

// IBTransVEXA reads the company and writes its certificate columns while
// VEXA may be open on the same row: it waits a few seconds for a row another
// program holds rather than failing at once.
const firebird::TransactionOptions& optionsOf(TDM::Trans name)
{
    switch (name) {
    case TDM::Trans::IBTransVEXA:
        break;
    }
    return firebird::kShortWrite;
}

}  // namespace

TDM::TDM(Dialogs& dialogs) : dialogs_(dialogs) {}

QString TDM::LeIni(const QString& sArqIni, const QString& sSecao, const QString& sVariavel)
{
    return IniFile(sArqIni).readString(sSecao, sVariavel);
}

firebird::Transaction TDM::start(Trans name) { return firebird::Transaction(IBDataVEXA, optionsOf(name)); }

bool TDM::ConexaoVEXA()
{
    cnpjEmpresa_.clear();
    nomeEmpresa_.clear();
    if (caminhoDados_.isEmpty())
        caminhoDados_ = LeIni(winpath::confIni(), QStringLiteral("DADOS"), QStringLiteral("Caminho_Dados")).trimmed();

    try {
        IBDataVEXA.open(caminhoDados_);
    } catch (const firebird::Error& e) {
        dialogs_.error(e.message());
        return false;
    }
    try {
        firebird::Transaction transaction = start(Trans::IBTransVEXA);
        firebird::Statement empresa = transaction.exec(QStringLiteral("SELECT NOME, CPF_CGC FROM EMPRESA"));
        if (empresa.next()) {
            cnpjEmpresa_ = empresa.value(QStringLiteral("CPF_CGC")).toString();
            nomeEmpresa_ = empresa.value(QStringLiteral("NOME")).toString();
        }
        transaction.commit();
        return true;
    } catch (const firebird::Error&) {
        return false;  // the caller's message says the connection failed
    }
}

void TDM::gravaCertificado(const QString& numeroSerie, const QDate& validade, const QString& senha)
{
    firebird::Transaction transaction = start(Trans::IBTransVEXA);
    transaction.exec(QStringLiteral("UPDATE EMPRESA SET NFE_NUMSERIE_CERT=:NFE_NUMSERIE_CERT, "
                                    "DATA_VAL_CERT=:DATA_VAL_CERT, NFE_SENHA_CERT=:NFE_SENHA_CERT"),
                     {{QStringLiteral("NFE_NUMSERIE_CERT"), numeroSerie},
                      {QStringLiteral("DATA_VAL_CERT"), validade},
                      {QStringLiteral("NFE_SENHA_CERT"), senha}});
    transaction.commit();
}

}  // namespace certificado

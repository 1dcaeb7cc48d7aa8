#include "TDM.h"

#include "dialogs.h"

namespace fiscalbay {

using namespace platform;

using localtable::Field;
using localtable::FieldType;
using localtable::Index;

TDM::TDM()
    : TBTipo75(QStringLiteral("C:\\Program Files\\Vexa\\dados"), QStringLiteral("Tipo75"))
    , TBConfImp(QString(), QStringLiteral("confimp"))
{
}

localtable::Layout TDM::tipo75Layout()
{
    localtable::Layout layout;
    layout.fields = {
        Field{QStringLiteral("NREG"), FieldType::AutoInc},
        Field{QStringLiteral("GRUPO"), FieldType::Integer},
        Field{QStringLiteral("CODIGO"), FieldType::String, 14},
        Field{QStringLiteral("DESCRICAO"), FieldType::String, 40},
        Field{QStringLiteral("REF"), FieldType::String, 3},
        Field{QStringLiteral("IPI"), FieldType::Currency},
        Field{QStringLiteral("ALIQ"), FieldType::Currency},
    };
    layout.indexes = {
        Index{QString(), {QStringLiteral("NREG")}, true, true, false},
        Index{QStringLiteral("CODIGO"), {QStringLiteral("CODIGO")}, false, false, true},
    };
    return layout;
}

void TDM::DataModuleCreate(Dialogs& dialogs)
{
    if (!TBTipo75.open()) {
        LocalTable tipo75(QStringLiteral("C:\\Arquivos de Programas\\VEXA\\DADOS"), QStringLiteral("tipo75.dat"));
        const bool made = tipo75.exists() ? tipo75.restructure(tipo75Layout()) : tipo75.create(tipo75Layout());
        if (!made)
            dialogs.error(QStringLiteral("Não foi possível preparar a tabela de trabalho Tipo75 (%1): %2")
                              .arg(tipo75.filePath(), tipo75.error()));
    }
    TBTipo75.close();
}

}  // namespace fiscalbay

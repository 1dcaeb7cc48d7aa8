#include "TDMWeb.h"

#include <atomic>

namespace storelink {

TDMWeb::TDMWeb()
{
    static std::atomic<int> contador{0};
    nome_ = QStringLiteral("storelink-web-%1").arg(++contador);
}

TDMWeb::~TDMWeb()
{
    desconecta();
}

bool TDMWeb::conectado() const
{
    return QSqlDatabase::contains(nome_) && QSqlDatabase::database(nome_, false).isOpen();
}

void TDMWeb::desconecta()
{
    if (!QSqlDatabase::contains(nome_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(nome_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(nome_);
}

}  // namespace storelink

#pragma once
#include <QSqlDatabase>
#include <QString>

namespace storelink {

// The web side of storelink: the connection to one web system's MySQL
// database (FDConnection). The store connection routine opens it from a
// LOJAS row; it stays open until an operation or the window closes it.
class TDMWeb {
public:
    TDMWeb();
    ~TDMWeb();
    TDMWeb(const TDMWeb&) = delete;
    TDMWeb& operator=(const TDMWeb&) = delete;

    QString nomeConexao() const { return nome_; }
    bool conectado() const;
    void desconecta();

private:
    QString nome_;
};

}  // namespace storelink

// Fills a new web shop of the demo installation with VEXA's catalogue as
// storelink's "Enviar" sends it (every product of a group sent to the web,
// to store 1), so that the shop's products are VEXA's. Used by
// scripts/demo.sh when it makes the shop's database.
//
//   storelink_demo_catalogo DATABASE SHOP_DATABASE
//
// DATABASE is VEXA's database as VEXA passes it; store 1 of its LOJAS must
// name SHOP_DATABASE, so that nothing is sent to another mode's database.
#include "dialogs.h"
#include "publicacaoloja.h"
#include "TDMLocal.h"
#include "TDMWeb.h"

#include <QApplication>

#include <cstdio>
#include <exception>

namespace {

// The closing boxes of the send, written to standard error.
class CaixasNoTerminal : public platform::Dialogs {
public:
    bool concluido = false;
    void message(const QString& texto) override { escreve(texto); }
    void information(const QString& texto) override
    {
        concluido = texto == QLatin1String("Concluido");
        escreve(texto);
    }
    void warning(const QString& texto) override { escreve(texto); }
    void error(const QString& texto) override { escreve(texto); }
    bool confirm(const QString& texto, const QString&) override
    {
        escreve(texto);
        return false;
    }
    std::optional<QString> input(const QString&, const QString& texto, const QString&) override
    {
        escreve(texto);
        return std::nullopt;
    }

private:
    static void escreve(const QString& texto) { std::fprintf(stderr, "%s\n", qPrintable(texto)); }
};

}  // namespace

int main(int argc, char** argv)
{
    // Nothing is shown: no display needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "uso: storelink_demo_catalogo BANCO BANCO_DA_LOJA\n");
        return 2;
    }
    try {
        storelink::TDMLocal dm;
        dm.conecta(QString::fromLocal8Bit(argv[1]));
        const std::vector<storelink::Loja> lojas = dm.lojas(1);
        if (lojas.empty() || lojas.front().dbase != QString::fromLocal8Bit(argv[2])) {
            std::fprintf(stderr, "a loja 1 de LOJAS não é o banco %s\n", argv[2]);
            return 1;
        }
        storelink::TDMWeb web;
        CaixasNoTerminal caixas;
        storelink::PublicacaoLoja(dm, web, caixas, {}).Envia({}, 1);
        return caixas.concluido ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

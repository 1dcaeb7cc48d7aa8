#pragma once
#include "dialogs.h"

#include <QString>

#include <type_traits>
#include <utility>
#include <vector>

namespace storelink {

// Boxes that wait: what a piece of work shows while it holds a write
// transaction open (a claim that another station waits on) is kept, and
// shown once the transaction has ended. A question or an input box needs its
// answer at once and is shown when asked.
class CaixasAdiadas : public platform::Dialogs {
public:
    explicit CaixasAdiadas(platform::Dialogs& destino) : destino_(destino) {}

    void message(const QString& text) override { guarda(&platform::Dialogs::message, text); }
    void information(const QString& text) override { guarda(&platform::Dialogs::information, text); }
    void warning(const QString& text) override { guarda(&platform::Dialogs::warning, text); }
    void error(const QString& text) override { guarda(&platform::Dialogs::error, text); }
    bool confirm(const QString& text, const QString& title = {}) override { return destino_.confirm(text, title); }
    std::optional<QString> input(const QString& title, const QString& prompt, const QString& initial) override
    {
        return destino_.input(title, prompt, initial);
    }

    // Shows the boxes kept, in the order they came, and forgets them.
    void mostra();

private:
    using Tipo = void (platform::Dialogs::*)(const QString&);
    void guarda(Tipo tipo, const QString& texto) { guardadas_.emplace_back(tipo, texto); }

    platform::Dialogs& destino_;
    std::vector<std::pair<Tipo, QString>> guardadas_;
};

// Runs `trabalho` with boxes that wait, and shows them once it has returned
// or raised: its transactions have ended by then.
template <class Trabalho>
auto DepoisDaTransacao(platform::Dialogs& dialogs, Trabalho&& trabalho) -> decltype(trabalho(std::declval<platform::Dialogs&>()))
{
    CaixasAdiadas caixas(dialogs);
    try {
        if constexpr (std::is_void_v<decltype(trabalho(caixas))>) {
            trabalho(caixas);
            caixas.mostra();
        } else {
            auto resultado = trabalho(caixas);
            caixas.mostra();
            return resultado;
        }
    } catch (...) {
        caixas.mostra();
        throw;
    }
}

}  // namespace storelink

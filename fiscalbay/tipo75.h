#pragma once
#include "currency.h"
#include "localtable.h"

#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace fiscalbay {

// A row of the work table Tipo75: a product code that the file mentions and
// what record 75 needs to describe it.
struct LinhaTipo75 {
    int grupo = 1;
    QString codigo;  // 14 characters
    QString descricao;
    QString ref;
    std::optional<shared::Currency> ipi;
    std::optional<shared::Currency> aliq;
};

// The work table Tipo75 ("tipo75.dat", layout of TDM) of a generation run.
class Tipo75 {
public:
    // Closes the table, points it at the folder, empties it (creating it
    // when the folder has none) and opens it on its CODIGO index, in bulk
    // writing until the rows are read (percorre) or the table is closed.
    // Raises std::runtime_error with the engine's message on failure.
    void prepara(const QString& pasta);
    // Whether a row has this code (compared without regard to case).
    bool contem(const QString& codigo);
    void inclui(const LinhaTipo75& linha);
    int quantidade() const { return tabela_.recordCount(); }
    // Every row in ascending order of code.
    void percorre(const std::function<void(const LinhaTipo75&)>& fazer);
    void fecha() { tabela_.close(); }

private:
    void verifica(bool ok) const;
    int posicao(const QString& campo) const;
    LinhaTipo75 comoGravada(const LinhaTipo75& linha) const;

    // Positions of the fields in the layout, looked up once per run.
    struct Campos {
        int grupo = -1;
        int codigo = -1;
        int descricao = -1;
        int ref = -1;
        int ipi = -1;
        int aliq = -1;
    };

    platform::LocalTable tabela_;
    Campos campos_;
    QSet<QString> codigos_;  // the codes in the table, upper case, so a look-up reads no row
    // The rows as the table keeps them, in the order appended until percorre
    // puts them in the index's order, so reading them back costs no query.
    std::vector<LinhaTipo75> linhas_;
};

}  // namespace fiscalbay

#pragma once
#include "TDM.h"

#include <QString>

#include <optional>
#include <vector>

namespace platform {
class Dialogs;
class Progress;
}

namespace catalogfix {

// The searches of the "Tributação" tab.
enum class BuscaTributacao {
    SemTributacao,  // "Sem tributação": the tax situation given in `texto`
    SemCfopDentro,  // "Sem CFOP Dentro"
    SemCfopFora,    // "Sem CFOP Fora"
    SemCst,         // "Sem CST"
    SemCsosn,       // "Sem CSOSN"
    Descricao,      // "Descrição do produto": descriptions starting with `texto`
};

Resultado buscaTributacao(TDM& dm, BuscaTributacao busca, const QString& texto);

// The tax data written into every listed product (the fields of "Definir
// tributação").
struct Tributacao {
    QString tributacao;
    QString cfopDentro;
    QString cfopFora;
    QString cst;
    QString csosn;
    QString seqAliq;
    QString aliquota;
};

// The fields that a "Tributação" fills in ("Seq. Aliq." is kept as typed);
// nothing for a text without defaults.
std::optional<Tributacao> padroesTributacao(const QString& tributacao, const Tributacao& atual);

// The warning for the first required field left blank; empty when all are filled.
QString validaTributacao(const Tributacao& t);

// "Executar": writes the tax data into each listed product (`listados`, the
// rows of the grid). A product is written only while its tax columns that
// the grid shows (CFOP inside and outside the state, CST, CSOSN, sequence)
// are still as shown. Each product's change is committed on its own; the
// products that failed or had changed are named in one error box at the end.
// False when nothing was run (a blank field, or No).
bool executarTributacao(TDM& dm, platform::Dialogs& dialogs, platform::Progress& status, const Tributacao& t,
                        const std::vector<platform::firebird::Row>& listados);

}  // namespace catalogfix

#pragma once
#include "currency.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace fiscalbay {

class TDtm04;

// The data of the reductions maintenance screen (TFrManuRes): terminals of
// TERMINALF, daily reductions of RESUMOD, and the imported rows of a
// reduction's day. Reads run in the module's Transaction, writes in one
// TransResumoD each, committed at once; errors raise firebird::Error.

using Campos = QMap<QString, QVariant>;  // column name (upper case) -> value

struct TerminalF {
    int codTerminal = 0;
    int codEmpresa = 1;
    QString serie;
    QString nome;
    QString endereco;
};
QList<TerminalF> leTerminaisF(TDtm04& dtm);

// A terminal's reductions in day order: from `dia` on with the serial equal
// to the terminal's, or all whose serial contains it when no day is given.
QList<Campos> leReducoes(TDtm04& dtm, const TerminalF& terminal, const std::optional<QDate>& dia);

// The sum of V1..V15 (empty counts 0) and that sum less VLVENDAB, exact.
struct SomaReducao {
    shared::Currency soma;
    shared::Currency diferenca;
};
SomaReducao somaReducao(const Campos& reducao);
// A value as the screen shows it: the shortest text ("0", "12,5", "-0,01").
QString textoCurto(shared::Currency valor);

// Saves a reduction: a new row when `chave` is empty, else the row with
// that key (COD_TERMINAL, NSERIEECF, COD_EMPRESA, DATA_MOV) changed.
void gravaReducao(TDtm04& dtm, const std::optional<Campos>& chave, const Campos& reducao);
void excluiReducao(TDtm04& dtm, const Campos& chave);

// The maintenance passwords: setting [fiscalbay] SenhasManutencao, separated
// by ';'. None configured: no password is accepted.
bool senhaAceita(const QString& digitada);

// Saves a terminal: new when `anterior` is empty, else the terminal with
// that code and company changed. COD_EMPRESA is always 1.
void gravaTerminalF(TDtm04& dtm, const std::optional<TerminalF>& anterior, const TerminalF& terminal);

// The imported rows of a reduction's day (second page).
enum class Busca { Tipo60I, Tipo60D, Tipo60R, Tipo75 };
struct Resultado {
    QStringList colunas;
    QList<QVariantList> linhas;
};
Resultado buscaImportados(TDtm04& dtm, Busca busca, const QDate& dia, const QString& serie);

}  // namespace fiscalbay

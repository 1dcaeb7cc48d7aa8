#pragma once
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <map>
#include <vector>

// The cash terminals' local tables (cupom, cupom2, Aliq, ConfImp, ResumoD) as
// the terminal's front end keeps them, built through the embedded table
// engine in a terminal folder, and the three terminals of the consolidation
// month (April 2026) used by the tests and the demo installation.
namespace terminaispdv {

// The installation's pair of substitution tables for the terminals'
// scrambled serials (settings [Desembaralha] Origem / Destino): each
// character stands for its mirror in the table, so scrambling is the same
// mapping as decoding.
QString origem();
QString destino();
QString embaralha(const QString& serie);

// The terminals' default mapping path of the month's installation
// (setting [fiscalbay] CaminhoMapearPadrao).
QString caminhoPadrao();

using Linha = QList<QPair<QString, QVariant>>;
// Rows of each table, by table name ("cupom", "cupom2", "Aliq", "ConfImp", "ResumoD").
using Tabelas = std::map<QString, std::vector<Linha>>;

// Creates the five tables in the folder (a Windows path or a local one) and
// appends the rows; empty text on success, else the reason.
QString monta(const QString& pasta, const Tabelas& tabelas);

// The month's terminals, by folder (Windows paths):
//   C:\PDV1\DADOS  terminal 1; serial in NSerieMaq (scrambled), CaminhoMapear the
//                  default path; rates 17, 18, 7; on 01/04 a coupon with a 10.00
//                  discount over 30.00 and 70.00 and a cancelled coupon, on 02/04
//                  a coupon with a 5.00 surcharge and an item discount, on 01/05 one
//                  outside the month; reductions of 01/04 and 02/04.
//   C:\PDV2\DADOS  no number yet; idle (no coupon in April), one reduction.
//   C:\PDV3\DADOS  terminal 3; serial in CaminhoMapear; rates 12 and 25; one coupon
//                  on 01/04 with an exempt item.
struct Terminal {
    QString pasta;
    QString nome;
    Tabelas tabelas;
};
std::vector<Terminal> doMes();
inline constexpr char kSerie1[] = "BE091010100011204455";
inline constexpr char kSerie2[] = "BE091010100011206677";
inline constexpr char kSerie3[] = "EP031000000000000777";

}  // namespace terminaispdv

#pragma once
#include "firebird.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class Dialogs;
}

namespace fiscalbay {

// fiscalbay's database module: VEXA's database (DB_DAT), the module's own
// SINTEGRA database (DB_SINT) and one terminal's database at a time
// (DBFiscal), each one attachment, plus the TXT import's own connection to
// the SINTEGRA database (DB_TXT), and the module's named transactions on
// them. Callers ask for a transaction by its name; the parameters it runs
// with are the module's (see the table in TDtm04.cpp).
class TDtm04 {
public:
    enum class Database { DB_DAT, DB_SINT, DBFiscal, DB_TXT };

    TDtm04() = default;
    TDtm04(const TDtm04&) = delete;
    TDtm04& operator=(const TDtm04&) = delete;

    // Start-up: finds VEXA's database (first argument, else CONF.INI), writes
    // Caminho_Sintegra = DESATIVADO into CONF.INI, connects DB_DAT and, when
    // the company row names one that may be used, DB_SINT. Failures are shown
    // in an information box; the program goes on without the connection.
    void DataModuleCreate(const QStringList& arguments, platform::Dialogs& dialogs);

    // The database name a connection was given (as VEXA spells it).
    QString databaseName(Database database) const;
    bool connected(Database database) const;
    // Gives the connection a database name and opens it; an empty text on
    // success, else the reason. Transactions still running on the database
    // it had are rolled back.
    QString connect(Database database, const QString& name);
    void disconnect(Database database);

    // Starts a named transaction: TransVEXA, TransUPDATE, TransRest,
    // Trans_EstINI on DB_DAT; Transaction, TransConfImp, TransResumoD,
    // TransAnalitico, TransRestVEXA (the main window's) on DB_SINT;
    // TransFiscal on DBFiscal; TransTXT on DB_TXT. While its database is not connected this
    // raises firebird::Error (kind Connection); an unknown name raises
    // std::logic_error.
    platform::firebird::Transaction start(const QString& name);

private:
    platform::firebird::Attachment& attachment(Database database);
    const platform::firebird::Attachment& attachment(Database database) const;

    platform::firebird::Attachment dat_;
    platform::firebird::Attachment sint_;
    platform::firebird::Attachment fiscal_;
    platform::firebird::Attachment txt_;
    QMap<Database, QString> names_;
};

// The database name DB_SINT connects to for the company's Caminho_Sintegra,
// or nothing: an empty path, or a loopback path ("127.0.0.1:C:\...") whose
// file is missing on this machine.
std::optional<QString> sintegraDatabaseName(const QString& caminhoSintegra);

// The SQL texts the module's queries are created with; users that need
// another text say so where they run it.
namespace dtm04sql {
inline constexpr char TQEmpresa[] = "select * from EMPRESA";
inline constexpr char TQTerminal[] = "SELECT * FROM TERMINAL";
inline constexpr char TQBarra[] = "select * from Barra";
inline constexpr char TQProduto[] = "select * from PRODUTO";
inline constexpr char TQInventario[] = "select * from ESTOQUE_INI";
inline constexpr char QrTerminalF[] = "select * from TERMINALF";
inline constexpr char QRResumoD[] = "select * from resumod where data_mov >= :vdata1  and cod_terminal = :cod_term";
inline constexpr char TBConfImp[] = "select * from CONFIMP";
inline constexpr char Tecf[] = "select * from cupom where data >= :vdata1 and data <= :vdata2 and cod_terminal = :cod_term";
inline constexpr char Tecf2[] =
    "select * from CUPOM2 where cupom = :vcupom and ordem = :vord and cod_terminal = :cod_term"
    " and COD_EMPRESA = :COD_EMPRESA";
inline constexpr char QrSomaIt[] =
    "select sum(Total) as soma from cupom2 where cupom = :vcupom and ordem = :vord and cod_terminal = :cod_term"
    " and cod_empresa = :COD_EMPRESA";
inline constexpr char QrAnDesc[] =
    "select data, sum(valorAcres_Desc) as soma from cupom where data = :vdata1 and acres_desc = 'D'"
    " and cod_terminal = :cod_term and cod_empresa = :COD_EMPRESA group by data";
inline constexpr char QrAliq[] =
    "select * from aliq where aliq = :vseq and COD_TERMINAL = :cod_terminal and COD_EMPRESA = :COD_EMPRESA";
#define DTM04_CUPOM_JOIN                                                                                       \
    " from cupom2 it join cupom cp on it.cupom = cp.cupom and it.ordem = cp.registro"                          \
    " and it.cod_empresa = cp.cod_empresa and it.cod_terminal = cp.cod_terminal"
inline constexpr char QrAnalitico[] =
    "select cp.data, it.aliquota_it, sum((it.total-(it.Rat_dg+it.perc_desc))+it.Rat_Acres) as soma" DTM04_CUPOM_JOIN
    " where cp.data >= :vdata1 and cp.data <= :vdata2 and cp.cod_terminal = :vcod_term"
    " and cp.cod_empresa = :COD_EMPRESA group by cp.data,it.aliquota_it";
inline constexpr char DescPercIt[] =
    "select sum(it.perc_desc)" DTM04_CUPOM_JOIN
    " where cp.data = :vdata1 and cp.cod_terminal = :cod_term and cp.cod_empresa = :COD_EMPRESA";
inline constexpr char QrItensCp[] =
    "select cp.cupom, it.nitem, cp.data, it.codbarra, it.aliquota_it, it.quantidade,"
    " ((it.total-(it.perc_desc+Rat_dg))+it.Rat_Acres) as soma" DTM04_CUPOM_JOIN
    " where cp.data >= :vdata1 and cp.data <= :vdata2 and cp.cod_terminal = :cod_term"
    " and cp.cod_empresa = :COD_EMPRESA order by cp.data,cp.cupom,it.nitem";
inline constexpr char QrDetal[] =
    "select cp.data, it.codbarra, it.aliquota_it, sum(it.quantidade) as somaQtde,"
    " sum((it.total-(it.perc_desc+Rat_dg))+it.Rat_Acres) as somaRat" DTM04_CUPOM_JOIN
    " where cp.data >= :vdata1 and cp.data <= :vdata2 and cp.cod_terminal = :cod_term"
    " and cp.cod_empresa = :COD_EMPRESA group by cp.data,it.codbarra,it.aliquota_it";
#undef DTM04_CUPOM_JOIN
inline constexpr char QrDetal2[] = "Select descr_it from cupom2";
inline constexpr char QRFiscal[] = "select * from PRODUTO";
}  // namespace dtm04sql

}  // namespace fiscalbay

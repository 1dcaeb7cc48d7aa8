#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {
class Dialogs;
}

namespace fiscalbay {

class TDtm04;

// The import of the terminals' SINTEGRA-layout TXT files into the SINTEGRA
// database (records 60M, 60A, 60D, 60I, 60R and 75) and, behind a hidden
// button, of their records 74 into VEXA's ESTOQUE_INI.
//
// A file is read whole and checked before anything of it is written: a
// malformed line (too short, an unknown record type, letters in a number, an
// impossible date, a 60A/60D/60I before the file's first 60M or for a day
// without a 60M of its ECF) is reported with its file and line number, and
// the file is left out, keeping its name. A sound file is written in one
// transaction (TransTXT on the module's DB_TXT): all of it or, on a database
// error, nothing. Values read from a file are always bound.

// The [PDV] keys of CONF.INI the import reads; a key read empty is written
// back with its default.
struct ConfiguracaoTXT {
    QString pasta;  // Local_Envio_arq, as written (a Windows path)
    QString nEcf;   // N_ECF: CRO_MOV of new reductions; "000": from the file
};
ConfiguracaoTXT leConfiguracaoTXT();

// The files of a folder whose extension is `extensao` ("TXT" or "TX_"),
// compared without regard to case, in name order, with their real names.
QStringList arquivosTXT(const QString& pasta, const QString& extensao);
// The name an imported file takes: its last character replaced by "_".
QString nomeProcessado(const QString& nome);

// One line of a file, cut at the layout's columns.
struct LinhaTXT {
    int numero = 0;  // 1-based
    QString tipo;    // "60M", "60A", "60D", "60I", "60R", "75", "74"
    QString texto;
    // The text of columns coluna..coluna+tamanho-1 (1-based), as cut.
    QString corte(int coluna, int tamanho) const { return texto.mid(coluna - 1, tamanho); }
};

// What checking a file gives: the lines to write and the problems found.
struct LeituraTXT {
    QList<LinhaTXT> linhas;
    QStringList problemas;  // "arquivo, linha N: motivo"
};

// Reads and checks the lines of a file's bytes (CP1252; lines ending in CR LF,
// LF or CR alike; the last line counts even without its line end). A line
// longer than the layout's 126 characters is refused whatever its type. `estoque`: only the records 74 of the
// stock import are read, every other line is passed over; otherwise the
// records of the SINTEGRA import are read and the types it leaves out by
// design (10, 11, 50, 54, 61, 70, 74, 90) are passed over silently.
LeituraTXT leArquivoTXT(const QByteArray& bytes, const QString& arquivo, bool estoque);

// A digit text with implied decimals as decimal text: ("0000000012345", 2)
// gives "123.45".
QString comDecimais(const QString& digitos, int decimais);

class ImportacaoTXT {
public:
    ImportacaoTXT(TDtm04& dtm, platform::Dialogs& dialogs, ConfiguracaoTXT configuracao);

    // The step in progress ("Exportando Mestre :15/03/2026"); the window shows
    // it and lets its events run. By default nowhere.
    std::function<void(const QString&)> progresso;

    // Gravar_GDB: imports one file into the SINTEGRA database. True when it
    // was imported; false when it was left out (reported).
    bool Gravar_GDB(const QString& caminho);
    // Gravar_ESTOQUE_VEXA: the file's records 74 into VEXA's ESTOQUE_INI,
    // one row per product and inventory date (the record's own date).
    bool Gravar_ESTOQUE_VEXA(const QString& caminho);

    // The walk of "Processar TXT" (and of the hidden stock button): the files
    // of the folder from `inicio` on, each imported and, when imported,
    // renamed to nomeProcessado; a file left out (reported) does not stop it.
    // Returns the number of files imported, or nothing when the walk failed:
    // a database error (reported; it ends the walk, the files imported
    // before it stay imported and renamed) or a non-numeric N_ECF (reported,
    // nothing imported).
    std::optional<int> processa(const QString& pasta, const QStringList& arquivos, int inicio, bool estoque);

private:
    struct Escrita;
    bool importa(const QString& caminho, bool estoque);
    void mostra(const QString& texto);

    TDtm04& dtm_;
    platform::Dialogs& dialogs_;
    ConfiguracaoTXT configuracao_;
};

}  // namespace fiscalbay

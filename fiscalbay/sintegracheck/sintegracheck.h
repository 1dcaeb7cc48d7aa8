#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// Checks a SINTEGRA file against the published layout of its records
// (Convênio ICMS 57/95): lines of 126 characters ending in CR LF, known
// record types in the order of the layout, every field's form at its
// columns, dates inside the period of record 10, the type-60 records under
// their 60M in the order 60A, 60D, 60I, every record 54 under a record 50 of
// its document, one 61R per month, product and rate, every product code
// backed by one record 75, and record 90's counts. The layouts are written here from the published format, apart from
// the program's record tables, so a mistake in those tables shows up here.
namespace fiscalbay::sintegracheck {

enum class Gravidade {
    Erro,    // the file breaks the layout
    Dado,    // well formed, but the value the database holds looks wrong (check digits)
};

struct Achado {
    int linha = 0;     // 1-based; 0 for the file as a whole
    QString registro;  // "50", "60M", "61R", ...
    QString campo;     // the field's name, or what was checked
    QString texto;     // what is wrong, with the columns' content
    Gravidade gravidade = Gravidade::Erro;
};

struct Relatorio {
    QList<Achado> achados;

    QList<Achado> de(Gravidade gravidade) const;
    // One line per finding of that kind, for test output and the tool.
    QString lista(Gravidade gravidade) const;
};

// The file's bytes as written (8-bit text, CR LF).
Relatorio verifica(const QByteArray& arquivo);

// Reads the whole file into `conteudo`; false when it cannot, with the
// reason in Portuguese in `motivo` ("arquivo não encontrado", ...).
bool leArquivo(const QString& caminho, QByteArray& conteudo, QString& motivo);

// The record type of a line as the layout names it: "10", "60M", "61R", ...;
// empty when the line starts with no known type.
QString tipoDaLinha(const QString& linha);

}  // namespace fiscalbay::sintegracheck

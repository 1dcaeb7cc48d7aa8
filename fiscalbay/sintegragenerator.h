#pragma once
#include "TotaisRegistro.h"
#include "sintegrafile.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace platform {
class Dialogs;
class Progress;
}

namespace fiscalbay {

class TDtm04;

// What the generation dialog asks for: the period and inventory date as
// typed (dd/mm/yyyy; an empty mask is "  /  /    "), the purpose and the
// sections ticked. Records 10, 11 and 90 sit in a disabled panel: always on.
struct PedidoSintegra {
    QString dataInicial;
    QString dataFinal;
    QString dataInventario;
    bool retificacao = false;  // "Retificação total do arquivo" instead of "Normal"
    bool registro10 = true;
    bool registro11 = true;
    bool registro50 = true;
    bool registro54 = true;
    bool registro60 = false;   // 60M and 60A
    bool registro60D = false;
    bool registro60I = false;
    bool registro61 = false;   // series D, NFC-e and 61R
    bool registro70 = true;
    bool registro74 = false;
    bool registro75 = true;
    bool registro90 = true;
};

// The dialog's busy-state labels and bar; the form implements it and lets
// pending window events run in passo(). Every call may be ignored.
class MonitorSintegra {
public:
    virtual ~MonitorSintegra() = default;
    virtual void tipo(const QString&) {}       // the "Tipo" label
    virtual void contador(const QString&) {}   // the small counter label
    virtual void inicioSecao(int) {}           // progress bar: rows of the section
    virtual void passo() {}                    // one row done
    virtual void arquivo(const QString&) {}    // full path of the file being written
    virtual void mensagem(const QString&) {}   // a line of the "Mensagens:" list
};

struct ResultadoSintegra {
    enum class Estado {
        Concluido,  // the month's file is in place
        Recusado,   // a check failed; no file touched
        Abortado,   // a section stopped the run after its message
        Falhou,     // an error ended the run; `mensagem` holds it
    };
    Estado estado = Estado::Falhou;
    QString caminho;           // the month's file
    QString mensagem;          // abort or error text
    enum class Foco { Nenhum, DataInicial, DataFinal } foco = Foco::Nenhum;
    bool registro75Desmarcado = false;  // step 4 unticked "Tipo 75"
    TotaisRegistro totais;
    QStringList mensagens;     // what the run put in the "Mensagens:" list
};

// SetarCampoZero: empty amounts of VEXA's invoice items become 0, one
// statement per column, each in a TransUPDATE of its own; a failing
// statement is skipped.
void SetarCampoZero(TDtm04& dtm, platform::Progress& progress);

// The name of the month's file: "F" + MMYYYY of the start + "_" + the first
// four characters of the company name + "_" + its CNPJ + ".TXT", without the
// characters a file name cannot hold.
QString nomeArquivoSintegra(const QDate& inicio, const QString& nome, const QString& cnpj);

// The generation run of "Gerar": writes the period's SINTEGRA file into the
// Sintegra folder beside the program. It reads VEXA's database in one
// TransVEXA, the SINTEGRA database (when connected) in one Transaction and
// each terminal's database, connected as DBFiscal, in one TransFiscal.
// Refusals and aborts are shown through `dialogs` and leave any earlier file
// of the month untouched; other errors come back in the result (estado
// Falhou) for the program's error handler.
ResultadoSintegra generateSintegra(const PedidoSintegra& pedido, TDtm04& dtm, platform::Progress& progress, platform::Dialogs& dialogs,
                                   MonitorSintegra* monitor = nullptr);

// The name of the older run's file: "F" + MMYYYY of the start + ".TXT".
QString nomeArquivoTipo50(const QDate& inicio);

// The older, reduced run of the dialog's hidden "Gerar Tipo 50": only
// records 10, 11 and 50 (those of the three ticked), without record 90 and
// without the company check, into the program's own folder. Record 10 always
// says "Normal"; record 50 sums each run of item rows of one document, rate
// and partner. The path is announced before the file is written.
ResultadoSintegra gerarTipo50(const PedidoSintegra& pedido, TDtm04& dtm, platform::Progress& progress, platform::Dialogs& dialogs,
                              MonitorSintegra* monitor = nullptr);

}  // namespace fiscalbay

#pragma once
// The sections of a generation run and what they share; used by the
// generator and the record builders only.
#include "TDtm04.h"
#include "sintegragenerator.h"
#include "sintegralayout.h"
#include "tipo75.h"

#include <QDate>

#include <array>

#include <optional>
#include <stdexcept>

namespace fiscalbay {

// The company row of VEXA (the first row of EMPRESA).
struct Empresa {
    QString cnpj;  // CPF_CGC as stored
    QString ie;
    QString nome;
    QString cidade;
    QString estado;
    QString telefone;
    QString endereco;
    QString endNumero;
    QString bairro;
    QString cep;
    QString contato;
    QString caminhoSintegra;
    int nfceSerie = 0;
};

Empresa leEmpresa(platform::firebird::Transaction& vexa);

// The company's state registration as records 10 and 90 write it: its
// digits, at most 14; "ISENTO" when that is what the register holds.
QString ieDoInformante(const Empresa& empresa);

// A section stops the run after its message; the generator shows it in a
// warning box (an information box where the section says so).
class AbortoSintegra : public std::runtime_error {
public:
    enum class Caixa { Aviso, Informacao };
    explicit AbortoSintegra(const QString& mensagem, Caixa caixa = Caixa::Aviso)
        : std::runtime_error(mensagem.toStdString()), mensagem(mensagem), caixa(caixa) {}
    QString mensagem;
    Caixa caixa;
};

// What a run reads through: one transaction per database for the whole run.
struct Leitura {
    TDtm04& dtm;                       // DBFiscal is connected per terminal
    platform::firebird::Transaction& vexa;       // TransVEXA on DB_DAT
    platform::firebird::Transaction* sintegra;   // Transaction on DB_SINT; none when it is not connected
};

// One run: its request, transactions, file, counts and work table.
struct Geracao {
    const PedidoSintegra& pedido;
    Leitura& leitura;
    platform::Progress& progress;
    platform::Dialogs& dialogs;
    MonitorSintegra& monitor;
    ArquivoSintegra& arquivo;
    TotaisRegistro& totais;
    Tipo75& tipo75;
    const Empresa& empresa;
    QDate inicio;
    QDate fim;
    QString RegistroAtual;
    LinhaSintegra linha;
    QStringList mensagens;

    // Builds the record on the line, writes it, blanks the line and counts it.
    void escreve(int tipo, const Registro& registro);
    // Writes a line built whole (placed from column 1) and counts it.
    void escreveLinha(int tipo, const QString& texto);
    // Adds a line to the dialog's message list.
    void avisa(const QString& mensagem);
    // A numeric field from a text as stored (a CNPJ, a telephone, a model):
    // its digits, right-aligned and zero-padded to the width. A text with
    // letters, without a digit, or with more digits than the width holds no
    // usable number: the message list names the field, the value and `onde`
    // (the document it belongs to), and the digits are written as they fit.
    QString numerico(const QString& armazenado, int largura, const QString& nome, const QString& onde);
    // A state registration as its record writes it (`gravada`): the state's
    // layout takes "ISENTO" or digits (a rural producer's "P" before them).
    // Anything else is written as the record's rule gives it, and the
    // message list names the value stored and `onde`, once.
    void confereIe(const QString& gravada, const QString& armazenada, const QString& onde);
};

// Text of a column of a row, by name (the first column of that name), as
// stored (CHAR keeps its blanks); null reads as empty.
inline QString texto(const platform::firebird::Row& linha, const char* coluna)
{
    return linha.value(QLatin1StringView(coluna)).toString();
}

inline shared::Currency valor(const platform::firebird::Row& linha, const char* coluna)
{
    return shared::Currency::fromVariant(linha.value(QLatin1StringView(coluna)));
}

// The values of the run's period, as the sections' statements name them:
// :INICIO and :FIM.
inline platform::firebird::Params periodo(const Geracao& g)
{
    return {{QStringLiteral("INICIO"), g.inicio}, {QStringLiteral("FIM"), g.fim}};
}

void registro10(Geracao& g);
void registro11(Geracao& g);
void registros50(Geracao& g);
// Record 50 of the older run: one line per run of item rows with the same
// document number, rate and partner, with the run's summed item values.
void registros50Antigo(Geracao& g);
void registros54(Geracao& g);
void registros60(Geracao& g);
// The amounts of a reduction row of RESUMOD that the 60A records weigh: the
// totalizers' values V1 to V15 and the gross sale.
struct ValoresReducao {
    std::array<shared::Currency, 15> totalizadores;  // V1 .. V15
    shared::Currency vendaBruta;                     // VLVENDAB
    static ValoresReducao de(const platform::firebird::Row& reducao);
    shared::Currency totalizador(int n) const { return totalizadores[static_cast<size_t>(n - 1)]; }
};
// The rules of the 60A records, for a reduction.
shared::Currency Vericar_Diferenca(const ValoresReducao& reducao);
std::optional<QString> codigoTotalizador60A(const QString& codigo);
shared::Currency valor60A(const ValoresReducao& reducao, int n, shared::Currency diferenca);
void registros61(Geracao& g);
// The whole 61R line: the parts joined, never cut.
QString MontaLinha61R(const QDate& dia, const QString& codigo, shared::Currency quantidade, shared::Currency valor, shared::Currency base,
                      shared::Currency aliquota);
void registros70(Geracao& g);
void registros74(Geracao& g);
void registros75(Geracao& g);
void registro90(Geracao& g);

}  // namespace fiscalbay

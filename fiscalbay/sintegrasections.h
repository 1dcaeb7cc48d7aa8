#pragma once
// The sections of a generation run and what they share; used by the
// generator and the record builders only.
#include "sintegragenerator.h"
#include "sintegralayout.h"
#include "tipo75.h"

#include <QDate>
#include <QSqlRecord>

#include <optional>
#include <stdexcept>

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

Empresa leEmpresa(const QSqlDatabase& vexa);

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

// One run: its request, connections, file, counts and work table.
struct Geracao {
    const PedidoSintegra& pedido;
    const ConexoesSintegra& conexoes;
    Progress& progress;
    Dialogs& dialogs;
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
};

// Text of a column of the current row, by name (the first column of that
// name); null reads as empty.
inline QString texto(const QSqlRecord& linha, const char* coluna)
{
    return linha.value(QString::fromLatin1(coluna)).toString();
}

inline Currency valor(const QSqlRecord& linha, const char* coluna)
{
    return Currency::fromVariant(linha.value(QString::fromLatin1(coluna)));
}

void registro10(Geracao& g);
void registro11(Geracao& g);
void registros50(Geracao& g);
void registros54(Geracao& g);
void registros60(Geracao& g);
// The rules of the 60A records, for a reduction row of RESUMOD.
Currency Vericar_Diferenca(const QSqlRecord& reducao);
std::optional<QString> codigoTotalizador60A(const QString& codigo);
Currency valor60A(const QSqlRecord& reducao, int n, Currency diferenca);
void registros61(Geracao& g);
// A terminal database of kind ZELVOR: its file name is FISCAL.FDB.
bool terminalZelvor(const QString& endereco);
// The whole 61R line: the parts joined, never cut.
QString MontaLinha61R(const QDate& dia, const QString& codigo, Currency quantidade, Currency valor, Currency base,
                      Currency aliquota);
void registros70(Geracao& g);
void registros74(Geracao& g);
void registros75(Geracao& g);
void registro90(Geracao& g);

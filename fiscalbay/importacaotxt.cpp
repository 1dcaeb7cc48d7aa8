#include "importacaotxt.h"

#include "TDtm04.h"
#include "cp1252.h"
#include "cps.h"
#include "dialogs.h"
#include "firebird.h"
#include "inifile.h"
#include "winpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <span>

namespace fiscalbay {

using namespace platform;
using namespace shared;

namespace {

const QString kPDV = QStringLiteral("PDV");

// ---- The layout of the lines read ----

enum class Formato {
    Texto,       // anything
    Preenchido,  // not blank
    Numero,      // digits only
    Data,        // YYYYMMDD
    MesAno,      // MMYYYY
};

struct Campo {
    const char* nome;
    int coluna;
    int tamanho;
    Formato formato;
};

const Campo k60M[] = {{"data", 4, 8, Formato::Data},          {"número de série", 12, 20, Formato::Preenchido},
                      {"número do equipamento", 32, 3, Formato::Numero}, {"modelo", 35, 2, Formato::Texto},
                      {"COO inicial", 37, 6, Formato::Numero}, {"COO final", 43, 6, Formato::Numero},
                      {"contador de reduções", 49, 6, Formato::Numero}, {"reinício de operação", 55, 3, Formato::Numero},
                      {"venda bruta", 58, 16, Formato::Numero}, {"totalizador geral", 74, 16, Formato::Numero}};
const Campo k60A[] = {{"data", 4, 8, Formato::Data},
                      {"totalizador", 32, 4, Formato::Preenchido},
                      {"valor", 36, 12, Formato::Numero}};
const Campo k60D[] = {{"data", 4, 8, Formato::Data},           {"código do produto", 32, 14, Formato::Preenchido},
                      {"quantidade", 46, 13, Formato::Numero}, {"valor", 59, 16, Formato::Numero},
                      {"base de cálculo", 75, 16, Formato::Numero}, {"situação tributária", 91, 4, Formato::Preenchido},
                      {"valor do ICMS", 95, 13, Formato::Numero}};
const Campo k60I[] = {{"data", 4, 8, Formato::Data},           {"modelo", 32, 2, Formato::Texto},
                      {"COO", 34, 6, Formato::Numero},         {"item", 40, 3, Formato::Numero},
                      {"código do produto", 43, 14, Formato::Preenchido}, {"quantidade", 57, 13, Formato::Numero},
                      {"valor", 70, 13, Formato::Numero},      {"base de cálculo", 83, 12, Formato::Numero},
                      {"situação tributária", 95, 4, Formato::Preenchido}, {"valor do ICMS", 99, 12, Formato::Numero}};
const Campo k60R[] = {{"mês e ano", 4, 6, Formato::MesAno},     {"código do produto", 10, 14, Formato::Preenchido},
                      {"quantidade", 24, 13, Formato::Numero}, {"valor", 37, 16, Formato::Numero},
                      {"base de cálculo", 53, 16, Formato::Numero}, {"situação tributária", 69, 4, Formato::Preenchido}};
const Campo k75[] = {{"data inicial", 3, 8, Formato::Data},     {"data final", 11, 8, Formato::Data},
                     {"código do produto", 19, 14, Formato::Preenchido}, {"NCM", 33, 8, Formato::Texto},
                     {"descrição", 41, 53, Formato::Texto},     {"unidade", 94, 6, Formato::Texto},
                     {"alíquota do IPI", 100, 5, Formato::Numero}, {"alíquota do ICMS", 105, 4, Formato::Numero},
                     {"redução da base", 109, 5, Formato::Numero}, {"base do ICMS-ST", 114, 13, Formato::Numero}};
const Campo k74[] = {{"data do inventário", 3, 8, Formato::Data},
                     {"código do produto", 11, 14, Formato::Numero},
                     {"quantidade", 25, 13, Formato::Numero}};

struct Leiaute {
    const char* tipo;
    std::span<const Campo> campos;
};
const Leiaute kLeiautes[] = {{"60M", k60M}, {"60A", k60A}, {"60D", k60D}, {"60I", k60I}, {"60R", k60R}, {"75", k75}};
const Leiaute kLeiaute74{"74", k74};

// The length of every record of the layout.
constexpr int kTamanhoLinha = 126;

// Record types the SINTEGRA import leaves out by design.
const char* const kTiposIgnorados[] = {"10", "11", "50", "54", "61", "70", "74", "90"};

QDate dataDoArquivo(const QString& yyyymmdd)
{
    return QDate::fromString(yyyymmdd, QStringLiteral("yyyyMMdd"));
}

bool soDigitos(const QString& texto)
{
    return !texto.isEmpty() && SomenteNumeros(texto) == texto;
}

// Why a field of a line breaks the layout; empty when it does not.
QString problemaDoCampo(const LinhaTXT& linha, const Campo& campo)
{
    const QString valor = linha.corte(campo.coluna, campo.tamanho);
    const QString nome = QString::fromUtf8(campo.nome);
    switch (campo.formato) {
    case Formato::Texto:
        return {};
    case Formato::Preenchido:
        return valor.trimmed().isEmpty() ? nome + QStringLiteral(" em branco") : QString();
    case Formato::Numero:
        return soDigitos(valor) ? QString() : nome + QStringLiteral(" não numérico: '") + valor + QLatin1Char('\'');
    case Formato::Data:
        return dataDoArquivo(valor).isValid() ? QString() : nome + QStringLiteral(" inválida: '") + valor + QLatin1Char('\'');
    case Formato::MesAno:
        return QDate::fromString(QStringLiteral("01") + valor, QStringLiteral("ddMMyyyy")).isValid()
                   ? QString()
                   : nome + QStringLiteral(" inválido: '") + valor + QLatin1Char('\'');
    }
    return {};
}

// Why a line breaks its record's layout (length and fields); empty when sound.
QString problemaDaLinha(const LinhaTXT& linha, const Leiaute& leiaute)
{
    int fim = 0;
    for (const Campo& c : leiaute.campos)
        fim = std::max(fim, c.coluna + c.tamanho - 1);
    if (linha.texto.size() < fim)
        return QStringLiteral("registro %1 curto (%2 caracteres, esperados ao menos %3)").arg(linha.tipo).arg(linha.texto.size()).arg(fim);
    QStringList problemas;
    for (const Campo& c : leiaute.campos) {
        if (const QString p = problemaDoCampo(linha, c); !p.isEmpty())
            problemas << p;
    }
    return problemas.isEmpty() ? QString() : QStringLiteral("registro %1: ").arg(linha.tipo) + problemas.join(QStringLiteral("; "));
}

const Leiaute* leiauteDe(const QString& texto)
{
    for (const Leiaute& l : kLeiautes) {
        if (texto.startsWith(QLatin1String(l.tipo)))
            return &l;
    }
    return nullptr;
}

bool ignorado(const QString& texto)
{
    // A 60 of another kind than those read is an unknown record, not a skipped one.
    if (texto.startsWith(QLatin1String("60")))
        return false;
    for (const char* tipo : kTiposIgnorados) {
        if (texto.startsWith(QLatin1String(tipo)))
            return true;
    }
    return false;
}

// The lines of a file whose lines end in CR LF, LF or CR alike.
QStringList linhasDoArquivo(const QByteArray& bytes)
{
    QByteArray texto = bytes;
    texto.replace("\r\n", "\n").replace('\r', '\n');
    QList<QByteArray> partes = texto.split('\n');
    if (!partes.isEmpty() && partes.last().isEmpty())
        partes.removeLast();  // the line end of the last line
    QStringList linhas;
    for (const QByteArray& p : partes)
        linhas << cp1252::decode(p);
    return linhas;
}

// The lines 60A, 60D and 60I belong to the reduction of the last 60M: the
// file must have had a 60M of that ECF for their day.
class OrdemDoArquivo {
public:
    QString problema(const LinhaTXT& linha)
    {
        if (linha.tipo == QLatin1String("60M")) {
            serie_ = linha.corte(12, 20).trimmed();
            dias_[serie_].insert(dataDoArquivo(linha.corte(4, 8)));
            return {};
        }
        if (linha.tipo != QLatin1String("60A") && linha.tipo != QLatin1String("60D") && linha.tipo != QLatin1String("60I"))
            return {};
        if (serie_.isEmpty())
            return QStringLiteral("registro %1 antes do primeiro 60M do arquivo").arg(linha.tipo);
        const QDate dia = dataDoArquivo(linha.corte(4, 8));
        if (!dias_[serie_].contains(dia))
            return QStringLiteral("registro %1 de %2 sem redução (60M) do ECF %3 nesse dia")
                .arg(linha.tipo, dia.toString(QStringLiteral("dd/MM/yyyy")), serie_);
        return {};
    }

private:
    QString serie_;
    QHash<QString, QSet<QDate>> dias_;
};

}  // namespace

// ---- Settings, files and lines ----

ConfiguracaoTXT leConfiguracaoTXT()
{
    IniFile conf(winpath::confIni());
    const auto le = [&](const char* chave, const char* padrao) {
        const QString key = QLatin1String(chave);
        QString valor = conf.readString(kPDV, key);
        if (valor.isEmpty()) {
            valor = QLatin1String(padrao);
            conf.writeString(kPDV, key, valor);
        }
        return valor;
    };
    ConfiguracaoTXT c;
    c.pasta = le("Local_Envio_arq", "0");
    le("Alimentar_Sintegra", "SIM");
    le("TERMINAL", "0");
    c.nEcf = le("N_ECF", "0");
    return c;
}

QStringList arquivosTXT(const QString& pasta, const QString& extensao)
{
    QStringList nomes;
    const QString sufixo = QLatin1Char('.') + extensao;
    for (const QFileInfo& f : QDir(pasta).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (f.fileName().endsWith(sufixo, Qt::CaseInsensitive))
            nomes << f.fileName();
    }
    return nomes;
}

QString nomeProcessado(const QString& nome)
{
    return nome.isEmpty() ? nome : nome.chopped(1) + QLatin1Char('_');
}

QString comDecimais(const QString& digitos, int decimais)
{
    QString inteiro = digitos.left(digitos.size() - decimais);
    while (inteiro.size() > 1 && inteiro.startsWith(QLatin1Char('0')))
        inteiro.remove(0, 1);
    if (inteiro.isEmpty())
        inteiro = QStringLiteral("0");
    return inteiro + QLatin1Char('.') + digitos.right(decimais).rightJustified(decimais, QLatin1Char('0'));
}

namespace {

// Why a line cannot be read; nothing for a line to pass over, empty for a
// sound one (whose type is then set).
std::optional<QString> problemaDe(LinhaTXT& linha, OrdemDoArquivo& ordem, bool estoque)
{
    // Longer than any record: lines run together (an unread line end),
    // whatever type the first one is.
    if (linha.texto.size() > kTamanhoLinha)
        return QStringLiteral("linha de %1 caracteres, o leiaute tem %2").arg(linha.texto.size()).arg(kTamanhoLinha);
    const Leiaute* leiaute = nullptr;
    if (estoque) {
        if (!linha.texto.startsWith(QLatin1String("74")))
            return std::nullopt;
        leiaute = &kLeiaute74;
    } else {
        leiaute = leiauteDe(linha.texto);
        if (!leiaute && ignorado(linha.texto))
            return std::nullopt;
    }
    if (!leiaute)
        return QStringLiteral("tipo de registro desconhecido '%1'").arg(linha.texto.left(3).trimmed());
    linha.tipo = QLatin1String(leiaute->tipo);
    const QString problema = problemaDaLinha(linha, *leiaute);
    return problema.isEmpty() ? ordem.problema(linha) : problema;
}

}  // namespace

LeituraTXT leArquivoTXT(const QByteArray& bytes, const QString& arquivo, bool estoque)
{
    LeituraTXT leitura;
    OrdemDoArquivo ordem;
    const QStringList textos = linhasDoArquivo(bytes);
    for (int i = 0; i < textos.size(); ++i) {
        LinhaTXT linha{i + 1, {}, textos[i]};
        if (linha.texto.isEmpty())
            continue;
        const std::optional<QString> problema = problemaDe(linha, ordem, estoque);
        if (!problema)
            continue;
        if (problema->isEmpty())
            leitura.linhas << linha;
        else
            leitura.problemas << QStringLiteral("%1, linha %2: %3").arg(arquivo).arg(linha.numero).arg(*problema);
    }
    return leitura;
}

// ---- Writing a file's lines ----

// One file's rows, written in one transaction. Each record's key decides
// between insert and leaving it out; an existing row is never changed but
// for the reduction slots of 60A.
struct ImportacaoTXT::Escrita {
    Escrita(ImportacaoTXT& importacao, firebird::Transaction& t, const QString& arquivo)
        : imp(importacao), t(t), arquivo(arquivo)
    {
    }

    ImportacaoTXT& imp;
    firebird::Transaction& t;
    QString arquivo;
    QStringList avisos;
    QString serie;  // of the last 60M
    int codTerminal = 0;

    QVariant um(const QString& sql, const firebird::Params& p)
    {
        firebird::Statement s = t.exec(sql, p);
        const QVariant v = s.next() ? s.value(0) : QVariant();
        s.close();
        return v;
    }
    bool existe(const QString& sql, const firebird::Params& p) { return um(sql, p).toInt() > 0; }
    void aviso(const LinhaTXT& l, const QString& texto)
    {
        avisos << QStringLiteral("%1, linha %2: %3").arg(arquivo).arg(l.numero).arg(texto);
    }

    void escreve(const LinhaTXT& l)
    {
        if (l.tipo == QLatin1String("60M"))
            registro60M(l);
        else if (l.tipo == QLatin1String("60A"))
            registro60A(l);
        else if (l.tipo == QLatin1String("60D"))
            registro60D(l);
        else if (l.tipo == QLatin1String("60I"))
            registro60I(l);
        else if (l.tipo == QLatin1String("60R"))
            registro60R(l);
        else if (l.tipo == QLatin1String("75"))
            registro75(l);
        else if (l.tipo == QLatin1String("74"))
            registro74(l);
    }

    int terminalDaSerie()
    {
        const QVariant cod = um(QStringLiteral("select COD_TERMINAL from TERMINALF where NSERIEECF = :SERIE"),
                                {{QStringLiteral("SERIE"), serie}});
        if (!cod.isNull())
            return cod.toInt();
        const int novo = um(QStringLiteral("select max(cod_terminal) from TERMINALF"), {}).toInt() + 1;
        t.exec(QStringLiteral("insert into TERMINALF (COD_TERMINAL, COD_EMPRESA, NSERIEECF, NOME_TERMINAL)"
                              " values (:COD_TERMINAL, 1, :SERIE, 'PDV1')"),
               {{QStringLiteral("COD_TERMINAL"), novo}, {QStringLiteral("SERIE"), serie}});
        if (!existe(QStringLiteral("select count(*) from confimp where NSERIEECF = :SERIE"), {{QStringLiteral("SERIE"), serie}})) {
            imp.mostra(QStringLiteral("Exportando :CONFIGURAÇÃO IMPRESSORA"));
            t.exec(QStringLiteral("insert into CONFIMP (REGISTRO, COD_EMPRESA, MODELODOCF, COD_TERMINAL, NSERIEMAQ, NSERIEECF)"
                                  " values (:COD_TERMINAL, 1, '2D', :COD_TERMINAL, :SERIE, :SERIE)"),
                   {{QStringLiteral("COD_TERMINAL"), novo}, {QStringLiteral("SERIE"), serie}});
        }
        return novo;
    }

    // CRO_MOV of a new reduction. "000": the line's equipment number.
    // Otherwise the ECF's own number: the one its reductions already carry;
    // for an ECF without reductions N_ECF while no other ECF holds it, else
    // the highest number in use + 1.
    int croMov(const LinhaTXT& l)
    {
        const QString nEcf = imp.configuracao_.nEcf.trimmed();
        if (nEcf == QLatin1String("000"))
            return l.corte(32, 3).toInt();
        const QVariant proprio = um(QStringLiteral("select first 1 CRO_MOV from RESUMOD where NSERIEECF = :SERIE"
                                                   " and CRO_MOV is not null order by DATA_MOV desc"),
                                    {{QStringLiteral("SERIE"), serie}});
        if (!proprio.isNull())
            return proprio.toInt();
        const int configurado = nEcf.toInt();
        if (!existe(QStringLiteral("select count(*) from RESUMOD where CRO_MOV = :CRO_MOV and NSERIEECF <> :SERIE"),
                    {{QStringLiteral("CRO_MOV"), configurado}, {QStringLiteral("SERIE"), serie}}))
            return configurado;
        return um(QStringLiteral("select max(CRO_MOV) from RESUMOD"), {}).toInt() + 1;
    }

    void registro60M(const LinhaTXT& l)
    {
        serie = l.corte(12, 20).trimmed();
        codTerminal = terminalDaSerie();
        const QDate dia = dataDoArquivo(l.corte(4, 8));
        const firebird::Params chave{{QStringLiteral("DATA_MOV"), dia}, {QStringLiteral("SERIE"), serie}};
        if (existe(QStringLiteral("select count(*) from RESUMOD where DATA_MOV = :DATA_MOV and NSERIEECF = :SERIE"), chave))
            return;
        imp.mostra(QStringLiteral("Exportando Mestre :") + dia.toString(QStringLiteral("dd/MM/yyyy")));
        t.exec(QStringLiteral("insert into RESUMOD (COD_TERMINAL, NSERIEECF, COD_EMPRESA, DATA_MOV, CRO_MOV, MODELODOCF, SEQINI,"
                              " SEQFIN, NREDUCOES, CRO, VLVENDAB, VLTOTGERAL) values (:COD_TERMINAL, :SERIE, 1, :DATA_MOV,"
                              " :CRO_MOV, :MODELODOCF, :SEQINI, :SEQFIN, :NREDUCOES, :CRO, :VLVENDAB, :VLTOTGERAL)"),
               chave + firebird::Params{{QStringLiteral("COD_TERMINAL"), codTerminal},
                                        {QStringLiteral("CRO_MOV"), croMov(l)},
                                        {QStringLiteral("MODELODOCF"), l.corte(35, 2)},
                                        {QStringLiteral("SEQINI"), l.corte(37, 6).toInt()},
                                        {QStringLiteral("SEQFIN"), l.corte(43, 6).toInt()},
                                        {QStringLiteral("NREDUCOES"), l.corte(49, 6).toInt()},
                                        {QStringLiteral("CRO"), l.corte(55, 3)},
                                        {QStringLiteral("VLVENDAB"), comDecimais(l.corte(58, 16), 2)},
                                        {QStringLiteral("VLTOTGERAL"), comDecimais(l.corte(74, 16), 2)}});
    }

    // The slot of a totalizer code: the special ones have theirs (11-15);
    // a rate or ISS code takes the first free rate slot (1-10) unless one
    // already holds it. 0: nothing to write.
    int slot60A(const LinhaTXT& l, const QString& codigo, const firebird::Row& reducao)
    {
        static const char* const kEspeciais[] = {"F", "I", "N", "CANC", "DESC"};
        for (int i = 0; i < 5; ++i) {
            if (codigo == QLatin1String(kEspeciais[i]))
                return 11 + i;
        }
        for (int n = 1; n <= 10; ++n) {
            if (reducao.text(QStringLiteral("T%1").arg(n)) == codigo)
                return 0;
        }
        for (int n = 1; n <= 10; ++n) {
            if (reducao.value(QStringLiteral("V%1").arg(n)).isNull())
                return n;
        }
        aviso(l, QStringLiteral("60A: alíquota '%1' além das dez da redução de %2 do ECF %3: não gravada")
                     .arg(codigo, dataDoArquivo(l.corte(4, 8)).toString(QStringLiteral("dd/MM/yyyy")), serie));
        return 0;
    }

    void registro60A(const LinhaTXT& l)
    {
        const QDate dia = dataDoArquivo(l.corte(4, 8));
        const firebird::Params chave{{QStringLiteral("DATA_MOV"), dia}, {QStringLiteral("SERIE"), serie}};
        imp.mostra(QStringLiteral("Exportando Mestre :") + dia.toString(QStringLiteral("dd/MM/yyyy")));
        firebird::Statement s = t.exec(QStringLiteral("select * from RESUMOD where DATA_MOV = :DATA_MOV and NSERIEECF = :SERIE"), chave);
        if (!s.next())
            return;  // cannot happen: the 60M of the day came first
        const firebird::Row reducao = s.row();
        s.close();
        const QString codigo = l.corte(32, 4).trimmed();
        const int n = slot60A(l, codigo, reducao);
        if (n == 0)
            return;
        // Column names from the slot number alone; the values are bound.
        t.exec(QStringLiteral("update RESUMOD set T%1 = :CODIGO, V%1 = :VALOR where DATA_MOV = :DATA_MOV and NSERIEECF = :SERIE").arg(n),
               chave + firebird::Params{{QStringLiteral("CODIGO"), codigo}, {QStringLiteral("VALOR"), comDecimais(l.corte(36, 12), 2)}});
    }

    void registro60D(const LinhaTXT& l)
    {
        const QDate dia = dataDoArquivo(l.corte(4, 8));
        const QString produto = l.corte(32, 14);
        imp.mostra(QStringLiteral("Exportando TIPO 60D :") + dia.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('-') + produto);
        if (existe(QStringLiteral("select count(*) from TIPO60D where DataEMISSAO = :DIA and NSERIEECF = :SERIE and codigoproduto = :PRODUTO"),
                   {{QStringLiteral("DIA"), dia}, {QStringLiteral("SERIE"), serie}, {QStringLiteral("PRODUTO"), produto}}))
            return;
        t.exec(QStringLiteral("insert into TIPO60D(DATAEMISSAO,NSERIEECF,CODIGOPRODUTO,QUANTIDADE,VALOR,BCI,SIT_TRIB_ALIQ,VALORICMS)"
                              " values (:DATAEMISSAO,:NSERIEECF, :CODIGOPRODUTO, :QUANTIDADE, :VALOR, :BCI, :SIT_TRIB_ALIQ,:VALORICMS)"),
               {{QStringLiteral("DATAEMISSAO"), dia},
                {QStringLiteral("NSERIEECF"), l.corte(12, 20)},
                {QStringLiteral("CODIGOPRODUTO"), produto},
                {QStringLiteral("QUANTIDADE"), l.corte(46, 13)},
                {QStringLiteral("VALOR"), l.corte(59, 16)},
                {QStringLiteral("BCI"), l.corte(75, 16)},
                {QStringLiteral("SIT_TRIB_ALIQ"), l.corte(91, 4)},
                {QStringLiteral("VALORICMS"), l.corte(95, 13)}});
    }

    void registro60I(const LinhaTXT& l)
    {
        const QDate dia = dataDoArquivo(l.corte(4, 8));
        imp.mostra(QStringLiteral("Exportando TIPO 60I :") + dia.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('-') + l.corte(43, 15));
        if (existe(QStringLiteral("select count(*) from TIPO60I where DataEMISSAO = :DIA and NSERIEECFO = :SERIE"
                                  " and numeroordem = :COO and numeroitem = :ITEM"),
                   {{QStringLiteral("DIA"), dia},
                    {QStringLiteral("SERIE"), serie},
                    {QStringLiteral("COO"), l.corte(34, 6)},
                    {QStringLiteral("ITEM"), l.corte(40, 3)}}))
            return;
        t.exec(QStringLiteral("insert into TIPO60I(DATAEMISSAO,NSERIEECFO,MODELO,NUMEROORDEM,NUMEROITEM,CODIGOPRODUTO,QUANTIDADE,VALOR,BCI,"
                              "SIT_TRIB_ALIQ,VALORICMS) values (:DATAEMISSAO,:NSERIEECFO, :MODELO, :NUMEROORDEM, :NUMEROITEM,"
                              " :CODIGOPRODUTO, :QUANTIDADE,:VALOR,:BCI,:SIT_TRIB_ALIQ,:VALORICMS)"),
               {{QStringLiteral("DATAEMISSAO"), dia},
                {QStringLiteral("NSERIEECFO"), l.corte(12, 20)},
                {QStringLiteral("MODELO"), l.corte(32, 2)},
                {QStringLiteral("NUMEROORDEM"), l.corte(34, 6)},
                {QStringLiteral("NUMEROITEM"), l.corte(40, 3)},
                {QStringLiteral("CODIGOPRODUTO"), l.corte(43, 14)},
                {QStringLiteral("QUANTIDADE"), l.corte(57, 13)},
                {QStringLiteral("VALOR"), l.corte(70, 13)},
                {QStringLiteral("BCI"), l.corte(83, 12)},
                {QStringLiteral("SIT_TRIB_ALIQ"), l.corte(95, 4)},
                {QStringLiteral("VALORICMS"), l.corte(99, 12)}});
    }

    // 60R is kept by month and product, without the ECF: a row already there
    // with the same values is this line imported before; with other values
    // it is another ECF's (or another import's), and the line is left out
    // with a message.
    void registro60R(const LinhaTXT& l)
    {
        const QString mesAno = l.corte(4, 6).trimmed();
        const QString produto = l.corte(10, 14);
        imp.mostra(QStringLiteral("Exportando TIPO 60R :") + mesAno + QLatin1Char('-') + produto);
        const firebird::Params valores{{QStringLiteral("QUANTIDADE"), l.corte(24, 13)},
                                       {QStringLiteral("VALOR"), l.corte(37, 16)},
                                       {QStringLiteral("BCI"), l.corte(53, 16)},
                                       {QStringLiteral("SIT_TRIB_ALIQ"), l.corte(69, 4)}};
        const firebird::Params chave{{QStringLiteral("MES_ANO"), mesAno}, {QStringLiteral("CODIGOPRODUTO"), produto.trimmed()}};
        firebird::Statement s = t.exec(
            QStringLiteral("select QUANTIDADE, VALOR, BCI, SIT_TRIB_ALIQ from TIPO60R where MES_ANO = :MES_ANO AND CODIGOPRODUTO = :CODIGOPRODUTO"),
            chave);
        if (s.next()) {
            bool iguais = true;
            for (int i = 0; i < valores.size(); ++i)
                iguais = iguais && s.value(i).toString() == valores[i].value.toString();
            s.close();
            if (!iguais)
                aviso(l, QStringLiteral("60R de %1 do produto %2 já importado com outros valores (outro ECF?): não gravado")
                             .arg(mesAno, produto.trimmed()));
            return;
        }
        t.exec(QStringLiteral("insert into TIPO60R (MES_ANO, CODIGOPRODUTO, QUANTIDADE, VALOR, BCI, SIT_TRIB_ALIQ)"
                              " values (:MES_ANO, :CODIGOPRODUTO, :QUANTIDADE, :VALOR, :BCI, :SIT_TRIB_ALIQ)"),
               firebird::Params{{QStringLiteral("MES_ANO"), mesAno}, {QStringLiteral("CODIGOPRODUTO"), produto}} + valores);
    }

    void registro75(const LinhaTXT& l)
    {
        const QDate inicio = dataDoArquivo(l.corte(3, 8));
        const QString produto = l.corte(19, 14);
        imp.mostra(QStringLiteral("Exportando TIPO 75 : -") + produto);
        if (existe(QStringLiteral("select count(*) from TIPO75 where DataInicial = :INICIO and CODIGOPRODUTO = :PRODUTO"),
                   {{QStringLiteral("INICIO"), inicio}, {QStringLiteral("PRODUTO"), produto}}))
            return;
        t.exec(QStringLiteral("insert into TIPO75 (DATAINICIAL, DATAFINAL, CODIGOPRODUTO, NCM, DESCRICAO, UNIDADE_MEDIDA, ALIQ_IPI,"
                              " ALIQ_ICMS, REDUZCAOBCI, BC_ICMS_ST) values (:DATAINICIAL, :DATAFINAL, :CODIGOPRODUTO, :NCM,"
                              " :DESCRICAO, :UNIDADE_MEDIDA, :ALIQ_IPI, :ALIQ_ICMS, :REDUZCAOBCI, :BC_ICMS_ST)"),
               {{QStringLiteral("DATAINICIAL"), inicio},
                {QStringLiteral("DATAFINAL"), dataDoArquivo(l.corte(11, 8))},
                {QStringLiteral("CODIGOPRODUTO"), produto},
                {QStringLiteral("NCM"), l.corte(33, 8)},
                {QStringLiteral("DESCRICAO"), l.corte(41, 53)},
                {QStringLiteral("UNIDADE_MEDIDA"), l.corte(94, 6)},
                {QStringLiteral("ALIQ_IPI"), l.corte(100, 5)},
                {QStringLiteral("ALIQ_ICMS"), l.corte(105, 4)},
                {QStringLiteral("REDUZCAOBCI"), l.corte(109, 5)},
                {QStringLiteral("BC_ICMS_ST"), l.corte(114, 13)}});
    }

    // The inventory of a product on the record's own date; a product already
    // counted on that date is left as it is.
    void registro74(const LinhaTXT& l)
    {
        const QDate dia = dataDoArquivo(l.corte(3, 8));
        const qlonglong codigo = l.corte(11, 14).toLongLong();
        const firebird::Params chave{{QStringLiteral("CODIGO"), codigo}, {QStringLiteral("DATA_INV"), dia}};
        if (existe(QStringLiteral("select count(*) from estoque_ini where codigo = :CODIGO and data_inv = :DATA_INV"), chave))
            return;
        t.exec(QStringLiteral("insert into ESTOQUE_INI (NREG, GRUPO, DATA_INV, CODIGO, ESTOQUE, CODIGOBARRA)"
                              " values (gen_id(ESTOQUE_INI_NREG_GEN, 1), 1, :DATA_INV, :CODIGO, :ESTOQUE, :CODIGOBARRA)"),
               chave + firebird::Params{{QStringLiteral("ESTOQUE"), comDecimais(l.corte(25, 13), 3)},
                                        {QStringLiteral("CODIGOBARRA"), l.corte(11, 14)}});
    }
};

// ---- The import ----

ImportacaoTXT::ImportacaoTXT(TDtm04& dtm, Dialogs& dialogs, ConfiguracaoTXT configuracao)
    : dtm_(dtm)
    , dialogs_(dialogs)
    , configuracao_(std::move(configuracao))
{
}

void ImportacaoTXT::mostra(const QString& texto)
{
    if (progresso)
        progresso(texto);
}

bool ImportacaoTXT::Gravar_GDB(const QString& caminho)
{
    return importa(caminho, false);
}

bool ImportacaoTXT::Gravar_ESTOQUE_VEXA(const QString& caminho)
{
    return importa(caminho, true);
}

// Raises firebird::Error (the file's rows rolled back).
bool ImportacaoTXT::importa(const QString& caminho, bool estoque)
{
    const QString arquivo = QFileInfo(caminho).fileName();
    mostra(QStringLiteral("Conectando Banco de Dados"));
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        dialogs_.warning(QStringLiteral("Não foi possível abrir o arquivo %1, VERIFIQUE!").arg(QDir::toNativeSeparators(caminho)));
        return false;
    }
    const LeituraTXT leitura = leArquivoTXT(f.readAll(), arquivo, estoque);
    if (!leitura.problemas.isEmpty()) {
        dialogs_.warning(QStringLiteral("Arquivo %1 não importado: linhas fora do leiaute SINTEGRA, VERIFIQUE!\n\n").arg(arquivo) +
                         leitura.problemas.join(QLatin1Char('\n')));
        return false;
    }
    firebird::Transaction t = dtm_.start(estoque ? QStringLiteral("Trans_EstINI") : QStringLiteral("TransTXT"));
    Escrita escrita(*this, t, arquivo);
    for (const LinhaTXT& l : leitura.linhas)
        escrita.escreve(l);
    t.commit();
    if (!escrita.avisos.isEmpty())
        dialogs_.warning(QStringLiteral("Arquivo %1 importado; linhas não gravadas:\n\n").arg(arquivo) + escrita.avisos.join(QLatin1Char('\n')));
    return true;
}

std::optional<int> ImportacaoTXT::processa(const QString& pasta, const QStringList& arquivos, int inicio, bool estoque)
{
    const QString nEcf = configuracao_.nEcf.trimmed();
    bool numero = false;
    nEcf.toInt(&numero);
    if (!estoque && !numero) {
        dialogs_.error(QStringLiteral("N_ECF '%1' da seção PDV do CONF.INI não é numérico, VERIFIQUE!").arg(nEcf));
        return std::nullopt;
    }
    int importados = 0;
    for (int i = std::max(inicio, 0); i < arquivos.size(); ++i) {
        const QString caminho = QDir(pasta).filePath(arquivos[i]);
        try {
            if (!importa(caminho, estoque))
                continue;
        } catch (const firebird::Error& e) {
            dialogs_.error(QStringLiteral("Erro ao importar o arquivo %1: ").arg(arquivos[i]) + e.message());
            return std::nullopt;
        }
        ++importados;
        QFile::rename(caminho, QDir(pasta).filePath(nomeProcessado(arquivos[i])));  // a failed rename is ignored
    }
    return importados;
}

}  // namespace fiscalbay

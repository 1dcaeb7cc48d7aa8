#include "sintegracheck.h"

#include "cp1252.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <span>

namespace fiscalbay::sintegracheck {

namespace {

constexpr int kLargura = 126;

// How the columns of a field must look.
enum class Forma {
    Fixo,       // exactly `valores`
    Digitos,    // digits only
    Texto,      // printable characters, blanks allowed
    Nome,       // printable, not blank
    Codigo,     // a product code: printable, not blank, starting in the first column
    Branco,     // blanks only
    Data,       // YYYYMMDD, a real date
    MesAno,     // MMYYYY
    Uf,         // a state's two letters, or EX
    Cnpj,       // 14 digits
    Ie,         // "ISENTO" or the registration's digits, left-aligned
    Cfop,       // 4 digits of an existing CFOP group
    Opcao,      // one of the '|'-separated `valores`, filled with blanks
    Aliquota60, // 4 digits (rate in hundredths) or a situation code of the ECF records
};

struct Campo {
    const char* nome;
    int coluna;
    int largura;
    Forma forma;
    const char* valores = nullptr;
};

bool soDigitos(const QString& t)
{
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool branco(const QString& t)
{
    return t.trimmed().isEmpty();
}

bool imprimivel(const QString& t)
{
    for (QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

const QSet<QString> kUfs = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                            "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO", "EX"};

const Campo k10[] = {
    {"tipo", 1, 2, Forma::Fixo, "10"},
    {"cnpj", 3, 14, Forma::Cnpj},
    {"ie", 17, 14, Forma::Ie},
    {"nome", 31, 35, Forma::Nome},
    {"municipio", 66, 30, Forma::Nome},
    {"uf", 96, 2, Forma::Uf},
    {"fax", 98, 10, Forma::Digitos},
    {"dataInicial", 108, 8, Forma::Data},
    {"dataFinal", 116, 8, Forma::Data},
    {"estrutura", 124, 1, Forma::Opcao, "1|2|3"},
    {"natureza", 125, 1, Forma::Opcao, "1|2|3"},
    {"finalidade", 126, 1, Forma::Opcao, "1|2|3|5"},
};

const Campo k11[] = {
    {"tipo", 1, 2, Forma::Fixo, "11"},
    {"logradouro", 3, 34, Forma::Nome},
    {"numero", 37, 5, Forma::Digitos},
    {"complemento", 42, 22, Forma::Texto},
    {"bairro", 64, 15, Forma::Texto},
    {"cep", 79, 8, Forma::Digitos},
    {"contato", 87, 28, Forma::Texto},
    {"telefone", 115, 12, Forma::Digitos},
};

const Campo k50[] = {
    {"tipo", 1, 2, Forma::Fixo, "50"},
    {"cnpj", 3, 14, Forma::Cnpj},
    {"ie", 17, 14, Forma::Ie},
    {"data", 31, 8, Forma::Data},
    {"uf", 39, 2, Forma::Uf},
    {"modelo", 41, 2, Forma::Digitos},
    {"serie", 43, 3, Forma::Texto},
    {"numero", 46, 6, Forma::Digitos},
    {"cfop", 52, 4, Forma::Cfop},
    {"emitente", 56, 1, Forma::Opcao, "P|T"},
    {"valorTotal", 57, 13, Forma::Digitos},
    {"baseIcms", 70, 13, Forma::Digitos},
    {"valorIcms", 83, 13, Forma::Digitos},
    {"isenta", 96, 13, Forma::Digitos},
    {"outras", 109, 13, Forma::Digitos},
    {"aliquota", 122, 4, Forma::Digitos},
    {"situacao", 126, 1, Forma::Opcao, "N|S|E|X|2|4"},
};

const Campo k54[] = {
    {"tipo", 1, 2, Forma::Fixo, "54"},
    {"cnpj", 3, 14, Forma::Cnpj},
    {"modelo", 17, 2, Forma::Digitos},
    {"serie", 19, 3, Forma::Texto},
    {"numero", 22, 6, Forma::Digitos},
    {"cfop", 28, 4, Forma::Cfop},
    {"cst", 32, 3, Forma::Digitos},
    {"item", 35, 3, Forma::Digitos},
    {"produto", 38, 14, Forma::Codigo},
    {"quantidade", 52, 11, Forma::Digitos},
    {"valorProduto", 63, 12, Forma::Digitos},
    {"desconto", 75, 12, Forma::Digitos},
    {"baseIcms", 87, 12, Forma::Digitos},
    {"baseSt", 99, 12, Forma::Digitos},
    {"valorIpi", 111, 12, Forma::Digitos},
    {"aliquota", 123, 4, Forma::Digitos},
};

const Campo k60M[] = {
    {"tipo", 1, 3, Forma::Fixo, "60M"},
    {"data", 4, 8, Forma::Data},
    {"serie", 12, 20, Forma::Nome},
    {"ordem", 32, 3, Forma::Digitos},
    {"modelo", 35, 2, Forma::Opcao, "2B|2C|2D"},
    {"cooInicial", 37, 6, Forma::Digitos},
    {"cooFinal", 43, 6, Forma::Digitos},
    {"crz", 49, 6, Forma::Digitos},
    {"cro", 55, 3, Forma::Digitos},
    {"vendaBruta", 58, 16, Forma::Digitos},
    {"totalGeral", 74, 16, Forma::Digitos},
    {"brancos", 90, 37, Forma::Branco},
};

const Campo k60A[] = {
    {"tipo", 1, 3, Forma::Fixo, "60A"},
    {"data", 4, 8, Forma::Data},
    {"serie", 12, 20, Forma::Nome},
    {"aliquota", 32, 4, Forma::Aliquota60, "F|I|N|CANC|DESC|ISS"},
    {"valor", 36, 12, Forma::Digitos},
    {"brancos", 48, 79, Forma::Branco},
};

const Campo k60D[] = {
    {"tipo", 1, 3, Forma::Fixo, "60D"},
    {"data", 4, 8, Forma::Data},
    {"serie", 12, 20, Forma::Nome},
    {"produto", 32, 14, Forma::Codigo},
    {"quantidade", 46, 13, Forma::Digitos},
    {"valor", 59, 16, Forma::Digitos},
    {"baseIcms", 75, 16, Forma::Digitos},
    {"aliquota", 91, 4, Forma::Aliquota60, "F|I|N|CANC|ISS"},
    {"valorIcms", 95, 13, Forma::Digitos},
    {"brancos", 108, 19, Forma::Branco},
};

const Campo k60I[] = {
    {"tipo", 1, 3, Forma::Fixo, "60I"},
    {"data", 4, 8, Forma::Data},
    {"serie", 12, 20, Forma::Nome},
    {"modelo", 32, 2, Forma::Opcao, "2B|2C|2D"},
    {"coo", 34, 6, Forma::Digitos},
    {"item", 40, 3, Forma::Digitos},
    {"produto", 43, 14, Forma::Codigo},
    {"quantidade", 57, 13, Forma::Digitos},
    {"valorUnitario", 70, 13, Forma::Digitos},
    {"baseIcms", 83, 12, Forma::Digitos},
    {"aliquota", 95, 4, Forma::Aliquota60, "F|I|N|CANC|ISS"},
    {"valorIcms", 99, 12, Forma::Digitos},
    {"brancos", 111, 16, Forma::Branco},
};

const Campo k61[] = {
    {"tipo", 1, 2, Forma::Fixo, "61"},
    {"brancos", 3, 28, Forma::Branco},
    {"data", 31, 8, Forma::Data},
    {"modelo", 39, 2, Forma::Digitos},
    {"serie", 41, 3, Forma::Texto},
    {"subserie", 44, 2, Forma::Texto},
    {"numeroInicial", 46, 6, Forma::Digitos},
    {"numeroFinal", 52, 6, Forma::Digitos},
    {"valorTotal", 58, 13, Forma::Digitos},
    {"baseIcms", 71, 13, Forma::Digitos},
    {"valorIcms", 84, 12, Forma::Digitos},
    {"isenta", 96, 13, Forma::Digitos},
    {"outras", 109, 13, Forma::Digitos},
    {"aliquota", 122, 4, Forma::Digitos},
    {"branco", 126, 1, Forma::Branco},
};

const Campo k61R[] = {
    {"tipo", 1, 3, Forma::Fixo, "61R"},
    {"mesAno", 4, 6, Forma::MesAno},
    {"produto", 10, 14, Forma::Codigo},
    {"quantidade", 24, 13, Forma::Digitos},
    {"valorBruto", 37, 16, Forma::Digitos},
    {"baseIcms", 53, 16, Forma::Digitos},
    {"aliquota", 69, 4, Forma::Digitos},
    {"brancos", 73, 54, Forma::Branco},
};

const Campo k70[] = {
    {"tipo", 1, 2, Forma::Fixo, "70"},
    {"cnpj", 3, 14, Forma::Cnpj},
    {"ie", 17, 14, Forma::Ie},
    {"data", 31, 8, Forma::Data},
    {"uf", 39, 2, Forma::Uf},
    {"modelo", 41, 2, Forma::Digitos},
    {"serie", 43, 1, Forma::Texto},
    {"subserie", 44, 2, Forma::Texto},
    {"numero", 46, 6, Forma::Digitos},
    {"cfop", 52, 4, Forma::Cfop},
    {"valorTotal", 56, 13, Forma::Digitos},
    {"baseIcms", 69, 14, Forma::Digitos},
    {"valorIcms", 83, 14, Forma::Digitos},
    {"isenta", 97, 14, Forma::Digitos},
    {"outras", 111, 14, Forma::Digitos},
    {"cifFob", 125, 1, Forma::Opcao, "0|1|2"},
    {"situacao", 126, 1, Forma::Opcao, "S|N"},
};

const Campo k74[] = {
    {"tipo", 1, 2, Forma::Fixo, "74"},
    {"data", 3, 8, Forma::Data},
    {"produto", 11, 14, Forma::Codigo},
    {"quantidade", 25, 13, Forma::Digitos},
    {"valor", 38, 13, Forma::Digitos},
    {"posse", 51, 1, Forma::Opcao, "1|2|3"},
    {"cnpjPossuidor", 52, 14, Forma::Digitos},
    {"iePossuidor", 66, 14, Forma::Texto},
    {"uf", 80, 2, Forma::Uf},
    {"brancos", 82, 45, Forma::Branco},
};

const Campo k75[] = {
    {"tipo", 1, 2, Forma::Fixo, "75"},
    {"dataInicial", 3, 8, Forma::Data},
    {"dataFinal", 11, 8, Forma::Data},
    {"produto", 19, 14, Forma::Codigo},
    {"ncm", 33, 8, Forma::Digitos},
    {"descricao", 41, 53, Forma::Nome},
    {"unidade", 94, 6, Forma::Nome},
    {"aliquotaIpi", 100, 5, Forma::Digitos},
    {"aliquotaIcms", 105, 4, Forma::Digitos},
    {"reducaoBase", 109, 5, Forma::Digitos},
    {"baseSt", 114, 13, Forma::Digitos},
};

// The fixed part of record 90; the list of counts from column 31 is read apart.
const Campo k90[] = {
    {"tipo", 1, 2, Forma::Fixo, "90"},
    {"cnpj", 3, 14, Forma::Cnpj},
    {"ie", 17, 14, Forma::Ie},
    {"quantidade90", 126, 1, Forma::Digitos},
};

const QHash<QString, std::span<const Campo>>& leiautes()
{
    static const QHash<QString, std::span<const Campo>> l = {
        {"10", k10},   {"11", k11},   {"50", k50},   {"54", k54}, {"60M", k60M}, {"60A", k60A},
        {"60D", k60D}, {"60I", k60I}, {"61", k61},   {"61R", k61R}, {"70", k70}, {"74", k74},
        {"75", k75},   {"90", k90},
    };
    return l;
}

// Position of each type in the file; the type-60 records share one.
int ordem(const QString& tipo)
{
    static const QStringList sequencia = {"10", "11", "50", "54", "60", "61", "61R", "70", "74", "75", "90"};
    return sequencia.indexOf(tipo.startsWith(QLatin1String("60")) ? QStringLiteral("60") : tipo);
}

// The group that record 90 counts a type under.
QString grupo90(const QString& tipo)
{
    return tipo.left(2);
}

bool opcao(const QString& t, const char* valores, int largura)
{
    for (const QString& v : QString::fromLatin1(valores).split(QLatin1Char('|')))
        if (t == v.leftJustified(largura, QLatin1Char(' ')))
            return true;
    return false;
}

QDate data(const QString& t)
{
    return soDigitos(t) ? QDate::fromString(t, QStringLiteral("yyyyMMdd")) : QDate();
}

// Empty when the columns have the field's form, else what is wrong.
QString confere(const Campo& c, const QString& t)
{
    switch (c.forma) {
    case Forma::Fixo:
        return t == QLatin1String(c.valores) ? QString() : QStringLiteral("esperado \"%1\"").arg(c.valores);
    case Forma::Digitos:
        return soDigitos(t) ? QString() : QStringLiteral("só dígitos");
    case Forma::Texto:
        return imprimivel(t) ? QString() : QStringLiteral("caractere de controle");
    case Forma::Nome:
        return imprimivel(t) && !branco(t) ? QString() : QStringLiteral("texto obrigatório");
    case Forma::Codigo:
        return imprimivel(t) && !branco(t) && t[0] != QLatin1Char(' ') ? QString()
                                                                        : QStringLiteral("código alinhado à esquerda");
    case Forma::Branco:
        return branco(t) ? QString() : QStringLiteral("brancos");
    case Forma::Data:
        return data(t).isValid() ? QString() : QStringLiteral("data AAAAMMDD válida");
    case Forma::MesAno:
        return data(t.mid(2) + t.left(2) + QStringLiteral("01")).isValid() ? QString()
                                                                           : QStringLiteral("mês e ano MMAAAA");
    case Forma::Uf:
        return kUfs.contains(t) ? QString() : QStringLiteral("sigla de UF");
    case Forma::Cnpj:
        return soDigitos(t) && t != QString(14, QLatin1Char('0')) ? QString() : QStringLiteral("CNPJ de 14 dígitos");
    case Forma::Ie: {
        const QString ie = t.trimmed();
        const bool ok = t.startsWith(ie) && (ie == QLatin1String("ISENTO") || soDigitos(ie) ||
                                             (ie.startsWith(QLatin1Char('P')) && soDigitos(ie.mid(1))));
        return ok ? QString() : QStringLiteral("\"ISENTO\" ou os dígitos da IE à esquerda");
    }
    case Forma::Cfop:
        return soDigitos(t) && QStringLiteral("123567").contains(t[0]) ? QString() : QStringLiteral("CFOP");
    case Forma::Opcao:
        return opcao(t, c.valores, c.largura) ? QString() : QStringLiteral("um de %1").arg(c.valores);
    case Forma::Aliquota60:
        return soDigitos(t) || opcao(t, c.valores, c.largura) ? QString()
                                                               : QStringLiteral("alíquota ou um de %1").arg(c.valores);
    }
    return {};
}

bool cnpjValido(const QString& d)
{
    auto digito = [&](int n) {
        int soma = 0;
        int peso = n - 7;
        for (int i = 0; i < n; ++i) {
            soma += d[i].digitValue() * peso;
            peso = peso == 2 ? 9 : peso - 1;
        }
        const int r = soma % 11;
        return r < 2 ? 0 : 11 - r;
    };
    return digito(12) == d[12].digitValue() && digito(13) == d[13].digitValue();
}

bool cpfValido(const QString& d)
{
    auto digito = [&](int n) {
        int soma = 0;
        for (int i = 0; i < n; ++i)
            soma += d[i].digitValue() * (n + 1 - i);
        return soma * 10 % 11 % 10;
    };
    return digito(9) == d[9].digitValue() && digito(10) == d[10].digitValue();
}

// A CNPJ field that holds "000" + a CPF is checked as that CPF.
bool documentoValido(const QString& campo14)
{
    if (campo14.startsWith(QLatin1String("000")) && cpfValido(campo14.mid(3)))
        return true;
    return cnpjValido(campo14);
}

class Verificacao {
public:
    Relatorio relatorio;

    void linha(int n, const QString& texto)
    {
        numero_ = n;
        const QString tipo = tipoDaLinha(texto);
        if (texto.size() != kLargura)
            erro(tipo, QStringLiteral("largura"), QStringLiteral("%1 caracteres em vez de 126").arg(texto.size()));
        if (tipo.isEmpty() || !leiautes().contains(tipo)) {
            erro(QString(), QStringLiteral("tipo"), QStringLiteral("tipo de registro desconhecido: \"%1\"").arg(texto.left(3)));
            return;
        }
        const QString linha = texto.leftJustified(kLargura, QLatin1Char(' '), true);
        campos(tipo, linha);
        ordemDoArquivo(tipo);
        ++contagem_[grupo90(tipo)];
        ++total_;
        if (tipo == QLatin1String("10"))
            registro10(linha);
        else if (tipo.startsWith(QLatin1String("60")))
            tipo60(tipo, linha);
        else if (tipo == QLatin1String("75"))
            registro75(linha);
        else if (tipo == QLatin1String("90"))
            noventa_ << qMakePair(n, linha);
        datasNoPeriodo(tipo, linha);
        codigoDeProduto(tipo, linha);
        documentos(tipo, linha);
        resumo61R(tipo, linha);
    }

    void fim()
    {
        numero_ = 0;
        if (contagem_.value("10") != 1 || contagem_.value("11") != 1)
            erro(QString(), QStringLiteral("mestre"), QStringLiteral("um registro 10 e um 11 no início"));
        for (auto it = codigosUsados_.cbegin(); it != codigosUsados_.cend(); ++it) {
            if (!codigos75_.contains(it.key())) {
                numero_ = it.value().first;
                erro(it.value().second, QStringLiteral("produto"),
                     QStringLiteral("código \"%1\" sem registro 75").arg(it.key()));
            }
        }
        for (auto it = itens54_.cbegin(); it != itens54_.cend(); ++it) {
            if (!documentos50_.contains(it.key())) {
                numero_ = it.value();
                erro("54", QStringLiteral("documento"),
                     QStringLiteral("documento \"%1\" (CNPJ, modelo, série, número) sem registro 50").arg(it.key()));
            }
        }
        numero_ = 0;
        registros90();
    }

private:
    int numero_ = 0;
    int total_ = 0;
    int ordemAnterior_ = -1;
    QString tipoAnterior_;
    QMap<QString, int> contagem_;
    QDate inicio_, fim_;
    QString cnpj10_, ie10_;
    QString linha60M_;
    QSet<QString> codigos75_;
    QMap<QString, QPair<int, QString>> codigosUsados_;  // code -> first line and type that uses it
    QList<QPair<int, QString>> noventa_;
    QSet<QString> documentos50_;          // CNPJ, model, series and number of each record 50
    QMap<QString, int> itens54_;          // the same key of each record 54 -> its first line
    QSet<QString> chaves61R_;             // month, product and rate of each 61R
    QString subtipo60_;                   // the last 60 subtype under the current 60M

    void achado(const QString& registro, const QString& campo, const QString& texto, Gravidade g)
    {
        relatorio.achados << Achado{numero_, registro, campo, texto, g};
    }
    void erro(const QString& registro, const QString& campo, const QString& texto)
    {
        achado(registro, campo, texto, Gravidade::Erro);
    }

    void campos(const QString& tipo, const QString& linha)
    {
        int coberto = 0;
        for (const Campo& c : leiautes().value(tipo)) {
            const QString t = linha.mid(c.coluna - 1, c.largura);
            const QString falta = confere(c, t);
            const QString texto = QStringLiteral("colunas %1-%2 \"%3\": %4")
                                      .arg(c.coluna).arg(c.coluna + c.largura - 1).arg(t, falta);
            if (!falta.isEmpty())
                erro(tipo, c.nome, texto);
            if (c.forma == Forma::Cnpj && soDigitos(t) && !documentoValido(t))
                achado(tipo, c.nome, QStringLiteral("\"%1\": dígitos verificadores não conferem").arg(t), Gravidade::Dado);
            coberto = c.coluna + c.largura - 1;
        }
        if (tipo != QLatin1String("90") && coberto != kLargura)
            erro(tipo, QStringLiteral("leiaute"), QStringLiteral("campos até a coluna %1").arg(coberto));
    }

    void ordemDoArquivo(const QString& tipo)
    {
        const int o = ordem(tipo);
        if (o < ordemAnterior_)
            erro(tipo, QStringLiteral("ordem"), QStringLiteral("registro %1 depois de %2").arg(tipo, tipoAnterior_));
        if ((tipo == QLatin1String("10") && numero_ != 1) || (tipo == QLatin1String("11") && numero_ != 2))
            erro(tipo, QStringLiteral("ordem"), QStringLiteral("registro %1 na linha %2").arg(tipo).arg(numero_));
        if (tipoAnterior_ == QLatin1String("90") && tipo != QLatin1String("90"))
            erro(tipo, QStringLiteral("ordem"), QStringLiteral("registro depois do 90"));
        ordemAnterior_ = std::max(ordemAnterior_, o);
        tipoAnterior_ = tipo;
    }

    void registro10(const QString& linha)
    {
        cnpj10_ = linha.mid(2, 14);
        ie10_ = linha.mid(16, 14);
        inicio_ = data(linha.mid(107, 8));
        fim_ = data(linha.mid(115, 8));
        if (inicio_.isValid() && fim_.isValid() && inicio_ > fim_)
            erro("10", QStringLiteral("periodo"), QStringLiteral("data inicial depois da final"));
    }

    // 60A, 60D and 60I belong to the 60M before them: same day and printer.
    void tipo60(const QString& tipo, const QString& linha)
    {
        if (tipo == QLatin1String("60M")) {
            linha60M_ = linha;
            subtipo60_ = tipo;
            return;
        }
        // Under each 60M: its 60A, then 60D, then 60I.
        static const QString sequencia = QStringLiteral("MADI");
        if (sequencia.indexOf(tipo.back()) < sequencia.indexOf(subtipo60_.back()))
            erro(tipo, QStringLiteral("ordem"), QStringLiteral("registro %1 depois de %2 do mesmo 60M").arg(tipo, subtipo60_));
        subtipo60_ = tipo;
        if (linha60M_.isEmpty())
            erro(tipo, QStringLiteral("60M"), QStringLiteral("sem registro 60M antes"));
        else if (linha.mid(3, 28) != linha60M_.mid(3, 28))
            erro(tipo, QStringLiteral("60M"), QStringLiteral("data e série \"%1\" diferentes do 60M \"%2\"")
                                                  .arg(linha.mid(3, 28), linha60M_.mid(3, 28)));
    }

    // Every record 54 belongs to a document that has its record 50.
    void documentos(const QString& tipo, const QString& linha)
    {
        if (tipo == QLatin1String("50"))
            documentos50_.insert(linha.mid(2, 14) + linha.mid(40, 2) + linha.mid(42, 3) + linha.mid(45, 6));
        else if (tipo == QLatin1String("54") && !itens54_.contains(linha.mid(2, 14) + linha.mid(16, 11)))
            itens54_.insert(linha.mid(2, 14) + linha.mid(16, 11), numero_);
    }

    // 61R is the month's summary: one line per month, product and rate.
    void resumo61R(const QString& tipo, const QString& linha)
    {
        if (tipo != QLatin1String("61R"))
            return;
        const QString chave = linha.mid(3, 6) + QLatin1Char(' ') + linha.mid(9, 14) + QLatin1Char(' ') + linha.mid(68, 4);
        if (chaves61R_.contains(chave))
            erro(tipo, QStringLiteral("resumo"), QStringLiteral("mês, produto e alíquota \"%1\" repetidos").arg(chave));
        chaves61R_.insert(chave);
    }

    void registro75(const QString& linha)
    {
        const QString codigo = linha.mid(18, 14);
        if (codigos75_.contains(codigo))
            erro("75", QStringLiteral("produto"), QStringLiteral("código \"%1\" repetido").arg(codigo));
        codigos75_.insert(codigo);
        if (data(linha.mid(2, 8)) > data(linha.mid(10, 8)))
            erro("75", QStringLiteral("dataInicial"), QStringLiteral("depois da data final"));
    }

    void datasNoPeriodo(const QString& tipo, const QString& linha)
    {
        static const QHash<QString, QList<int>> colunas = {
            {"50", {31}}, {"60M", {4}}, {"60A", {4}}, {"60D", {4}}, {"60I", {4}},
            {"61", {31}}, {"70", {31}}, {"75", {3, 11}},
        };
        if (!inicio_.isValid() || !fim_.isValid())
            return;
        for (int coluna : colunas.value(tipo)) {
            const QDate d = data(linha.mid(coluna - 1, 8));
            if (d.isValid() && (d < inicio_ || d > fim_))
                erro(tipo, QStringLiteral("data"), QStringLiteral("%1 fora do período do registro 10")
                                                       .arg(linha.mid(coluna - 1, 8)));
        }
        if (tipo == QLatin1String("61R")) {
            const QDate mes = data(linha.mid(5, 4) + linha.mid(3, 2) + QStringLiteral("01"));
            if (mes.isValid() && (mes.addMonths(1) <= inicio_ || mes > fim_))
                erro(tipo, QStringLiteral("mesAno"), QStringLiteral("%1 fora do período").arg(linha.mid(3, 6)));
        }
    }

    void codigoDeProduto(const QString& tipo, const QString& linha)
    {
        static const QHash<QString, int> colunas = {{"54", 38}, {"60D", 32}, {"60I", 43}, {"61R", 10}, {"74", 11}};
        if (!colunas.contains(tipo))
            return;
        const QString codigo = linha.mid(colunas.value(tipo) - 1, 14);
        if (!codigosUsados_.contains(codigo))
            codigosUsados_.insert(codigo, qMakePair(numero_, tipo));
    }

    void registros90()
    {
        if (noventa_.isEmpty()) {
            erro("90", QStringLiteral("totais"), QStringLiteral("sem registro 90"));
            return;
        }
        QMap<QString, int> listados;
        int total = -1;
        QString anterior;
        for (const auto& [n, linha] : noventa_) {
            numero_ = n;
            if (linha.mid(2, 14) != cnpj10_ || linha.mid(16, 14) != ie10_)
                erro("90", QStringLiteral("cnpj"), QStringLiteral("CNPJ e IE diferentes dos do registro 10"));
            if (linha.mid(125, 1) != QString::number(noventa_.size()))
                erro("90", QStringLiteral("quantidade90"), QStringLiteral("\"%1\" para %2 registros 90")
                                                                 .arg(linha.mid(125, 1)).arg(noventa_.size()));
            int c = 30;
            for (; c + 10 <= 125 && !branco(linha.mid(c, 10)); c += 10) {
                const QString tipo = linha.mid(c, 2);
                const QString quantidade = linha.mid(c + 2, 8);
                if (!soDigitos(tipo) || !soDigitos(quantidade)) {
                    erro("90", QStringLiteral("totais"), QStringLiteral("colunas %1-%2 \"%3\": tipo e quantidade em dígitos")
                                                             .arg(c + 1).arg(c + 10).arg(linha.mid(c, 10)));
                    continue;
                }
                if (tipo == QLatin1String("99")) {
                    total = quantidade.toInt();
                    c += 10;
                    break;
                }
                if (!anterior.isEmpty() && tipo <= anterior)
                    erro("90", QStringLiteral("totais"), QStringLiteral("tipo %1 fora de ordem").arg(tipo));
                anterior = tipo;
                listados[tipo] += quantidade.toInt();
            }
            if (!branco(linha.mid(c, 125 - c)))
                erro("90", QStringLiteral("totais"), QStringLiteral("colunas %1-125 não estão em branco").arg(c + 1));
        }
        for (const QString& t : QStringList{"10", "11", "90"})
            contagem_.remove(t);
        for (auto it = contagem_.cbegin(); it != contagem_.cend(); ++it)
            if (listados.value(it.key()) != it.value())
                erro("90", QStringLiteral("totais"), QStringLiteral("tipo %1: %2 linhas, registro 90 diz %3")
                                                         .arg(it.key()).arg(it.value()).arg(listados.value(it.key())));
        for (auto it = listados.cbegin(); it != listados.cend(); ++it)
            if (!contagem_.contains(it.key()))
                erro("90", QStringLiteral("totais"), QStringLiteral("tipo %1 listado sem linhas").arg(it.key()));
        if (total != total_)
            erro("90", QStringLiteral("total"), QStringLiteral("total 99 = %1, o arquivo tem %2 linhas").arg(total).arg(total_));
    }
};

}  // namespace

QString tipoDaLinha(const QString& linha)
{
    const QString dois = linha.left(2);
    if (dois == QLatin1String("60"))
        return QStringLiteral("60") + linha.mid(2, 1);
    if (dois == QLatin1String("61") && linha.mid(2, 1) == QLatin1String("R"))
        return QStringLiteral("61R");
    return soDigitos(dois) ? dois : QString();
}

QList<Achado> Relatorio::de(Gravidade gravidade) const
{
    QList<Achado> r;
    for (const Achado& a : achados)
        if (a.gravidade == gravidade)
            r << a;
    return r;
}

QString Relatorio::lista(Gravidade gravidade) const
{
    QString texto;
    for (const Achado& a : de(gravidade)) {
        texto += QStringLiteral("linha %1 registro %2 %3: %4").arg(a.linha).arg(a.registro, a.campo, a.texto);
        texto += QLatin1Char('\n');
    }
    return texto;
}

Relatorio verifica(const QByteArray& arquivo)
{
    Verificacao v;
    const QList<QByteArray> partes = arquivo.split('\n');
    if (!arquivo.endsWith('\n'))
        v.relatorio.achados << Achado{0, {}, QStringLiteral("fim de linha"), QStringLiteral("última linha sem CR LF")};
    const int quantas = arquivo.endsWith('\n') ? partes.size() - 1 : partes.size();
    for (int i = 0; i < quantas; ++i) {
        QByteArray linha = partes[i];
        if (linha.endsWith('\r'))
            linha.chop(1);
        else if (i < quantas - 1 || arquivo.endsWith('\n'))
            v.relatorio.achados << Achado{i + 1, {}, QStringLiteral("fim de linha"), QStringLiteral("linha sem CR LF")};
        v.linha(i + 1, platform::cp1252::decode(linha));
    }
    v.fim();
    return v.relatorio;
}

bool leArquivo(const QString& caminho, QByteArray& conteudo, QString& motivo)
{
    QFile f(caminho);
    if (f.open(QIODevice::ReadOnly)) {
        conteudo = f.readAll();
        if (f.error() == QFileDevice::NoError)
            return true;
    }
    // Qt gives the system's reason in English: the usual ones are told here.
    const QFileInfo info(caminho);
    if (!info.exists())
        motivo = QStringLiteral("arquivo não encontrado");
    else if (info.isDir())
        motivo = QStringLiteral("é uma pasta, não um arquivo");
    else if (!info.isReadable())
        motivo = QStringLiteral("sem permissão de leitura");
    else
        motivo = QStringLiteral("erro de leitura (%1)").arg(f.errorString());
    return false;
}

}  // namespace fiscalbay::sintegracheck

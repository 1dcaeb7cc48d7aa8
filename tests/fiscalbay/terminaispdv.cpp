#include "terminaispdv.h"

#include "localtable.h"

#include <QTime>

#include <algorithm>

namespace terminaispdv {

using platform::LocalTable;
using platform::localtable::Field;
using platform::localtable::FieldType;
using platform::localtable::Index;
using platform::localtable::Layout;

QString origem()
{
    return QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_");
}

QString destino()
{
    QString d = origem();
    std::reverse(d.begin(), d.end());
    return d;
}

QString embaralha(const QString& serie)
{
    const QString o = origem();
    const QString d = destino();
    QString r;
    for (const QChar c : serie)
        r += o.at(d.indexOf(c));
    return r;
}

QString caminhoPadrao()
{
    return QStringLiteral("\\\\SERVIDOR\\VEXA");
}

namespace {

Field f(const char* nome, FieldType tipo, int tamanho = 0)
{
    return Field{QString::fromLatin1(nome), tipo, tamanho};
}

Layout layoutDe(const QString& tabela)
{
    Layout l;
    if (tabela == QLatin1String("cupom")) {
        l.fields = {f("registro", FieldType::AutoInc), f("cupom", FieldType::Integer), f("data", FieldType::Date),
                    f("cliente", FieldType::String, 6), f("formapag", FieldType::String, 20), f("valorpago", FieldType::Currency),
                    f("total", FieldType::Currency), f("CondPgto", FieldType::String, 10), f("Acres_Desc", FieldType::String, 1),
                    f("ValorAcres_Desc", FieldType::Currency), f("colaborador", FieldType::Integer), f("status_cp", FieldType::String, 10),
                    f("HoraAbertura", FieldType::Time), f("HoraFechamento", FieldType::Time), f("HoraSubtotal", FieldType::Time),
                    f("ValorCupom", FieldType::Currency), f("DA", FieldType::String, 6), f("OS", FieldType::String, 6),
                    f("Prevenda", FieldType::String, 10)};
        l.indexes = {Index{QString(), {QStringLiteral("registro")}, true, true, false},
                     Index{QStringLiteral("data"), {QStringLiteral("data")}, false, false, false}};
    } else if (tabela == QLatin1String("cupom2")) {
        l.fields = {f("registro", FieldType::AutoInc), f("nItem", FieldType::Float), f("Cupom", FieldType::Integer),
                    f("ordem", FieldType::Integer), f("codpro", FieldType::Integer), f("codbarra", FieldType::String, 20),
                    f("quantidade", FieldType::Float), f("preco", FieldType::Currency), f("aliquota_it", FieldType::String, 4),
                    f("status_it", FieldType::String, 10), f("Total", FieldType::Currency), f("Descr_it", FieldType::String, 29),
                    f("perc_desc", FieldType::Currency), f("Rat_Dg", FieldType::Currency), f("Rat_Acres", FieldType::Currency)};
        l.indexes = {Index{QString(), {QStringLiteral("registro")}, true, true, false}};
    } else if (tabela == QLatin1String("Aliq")) {
        l.fields = {f("Aliq", FieldType::Float), f("Sequencia", FieldType::String, 3)};
    } else if (tabela == QLatin1String("ConfImp")) {
        l.fields = {f("COD_TERMINAL", FieldType::Integer), f("REGISTRO", FieldType::Integer), f("IMPRESSORA", FieldType::String, 15),
                    f("PORTA", FieldType::Integer), f("NSerieMaq", FieldType::String, 20), f("CaminhoMapear", FieldType::String, 40),
                    f("MODELODOCF", FieldType::String, 2), f("CRO", FieldType::Integer), f("NEQUIPCUPOM", FieldType::String, 3),
                    f("ISSSEQUENCIA", FieldType::String, 3), f("DIAABERTO", FieldType::Date)};
    } else if (tabela == QLatin1String("ResumoD")) {
        l.fields = {f("Data_Mov", FieldType::Date), f("SEQINI", FieldType::Integer), f("SEQFIN", FieldType::Integer),
                    f("NREDUCOES", FieldType::Integer), f("VLVENDAB", FieldType::Currency), f("VLTOTGERAL", FieldType::Currency),
                    f("CRO_MOV", FieldType::Integer), f("T1", FieldType::String, 5), f("V1", FieldType::Currency)};
        l.indexes = {Index{QStringLiteral("Data_Mov"), {QStringLiteral("Data_Mov")}, false, false, false}};
    }
    return l;
}

}  // namespace

QString monta(const QString& pasta, const Tabelas& tabelas)
{
    for (const char* nome : {"cupom", "cupom2", "Aliq", "ConfImp", "ResumoD"}) {
        LocalTable t(pasta, QString::fromLatin1(nome));
        if (!t.create(layoutDe(QString::fromLatin1(nome))) || !t.open())
            return t.error();
        const auto linhas = tabelas.find(QString::fromLatin1(nome));
        if (linhas == tabelas.end())
            continue;
        for (const Linha& linha : linhas->second) {
            if (!t.append())
                return t.error();
            for (const auto& [coluna, valor] : linha)
                if (!t.setValue(coluna, valor))
                    return t.error();
            if (!t.post())
                return t.error();
        }
    }
    return QString();
}

namespace {

QDate abril(int dia)
{
    return QDate(2026, 4, dia);
}

Linha cupom(int registro, int numero, const QDate& data, double total, const QString& acresDesc = {}, double valor = 0,
            const QString& status = {})
{
    return {{"registro", registro},
            {"cupom", numero},
            {"data", data},
            {"cliente", "000001"},
            {"formapag", "DINHEIRO"},
            {"valorpago", total},
            {"total", total},
            {"Acres_Desc", acresDesc},
            {"ValorAcres_Desc", valor},
            {"colaborador", 7},
            {"status_cp", status},
            {"HoraAbertura", QTime(9, 15, 0)},
            {"HoraFechamento", QTime(9, 17, 30)},
            {"ValorCupom", total},
            {"Prevenda", "PV" + QString::number(numero)}};
}

Linha item(int nItem, int numero, int ordem, const QString& codbarra, const QString& aliquota, double total,
           const QVariant& percDesc = 0.0)
{
    return {{"nItem", nItem},
            {"Cupom", numero},
            {"ordem", ordem},
            {"codpro", nItem},
            {"codbarra", codbarra},
            {"quantidade", 1.0},
            {"preco", total},
            {"aliquota_it", aliquota},
            {"Total", total},
            {"Descr_it", "PRODUTO " + codbarra.right(4)},
            {"perc_desc", percDesc}};
}

Linha resumo(const QDate& data, int seqIni, int seqFin, int reducoes, double venda, double geral)
{
    return {{"Data_Mov", data}, {"SEQINI", seqIni},  {"SEQFIN", seqFin}, {"NREDUCOES", reducoes},
            {"VLVENDAB", venda}, {"VLTOTGERAL", geral}, {"CRO_MOV", 1},    {"T1", "1700"},
            {"V1", venda}};
}

Linha confImp(const QVariant& codTerminal, const QString& nSerieMaq, const QString& caminho)
{
    return {{"COD_TERMINAL", codTerminal}, {"REGISTRO", 1},          {"IMPRESSORA", "BEMATECH MP4000"},
            {"PORTA", 1},                  {"NSerieMaq", nSerieMaq}, {"CaminhoMapear", caminho},
            {"MODELODOCF", "2D"},          {"CRO", 1},               {"NEQUIPCUPOM", "001"},
            {"ISSSEQUENCIA", "05"},        {"DIAABERTO", abril(1)}};
}

Linha aliq(const char* sequencia, double taxa)
{
    return {{"Sequencia", sequencia}, {"Aliq", taxa}};
}

}  // namespace

std::vector<Terminal> doMes()
{
    const QString serie1 = QString::fromLatin1(kSerie1);
    const QString serie2 = QString::fromLatin1(kSerie2);
    Terminal pdv1{QStringLiteral("C:\\PDV1\\DADOS"), QStringLiteral("PDV 01"), {}};
    pdv1.tabelas["ConfImp"] = {confImp(1, embaralha(serie1), caminhoPadrao())};
    pdv1.tabelas["Aliq"] = {aliq("01", 17), aliq("02", 18), aliq("03", 7)};
    pdv1.tabelas["cupom"] = {cupom(1, 101, abril(1), 90, QStringLiteral("D"), 10),
                             cupom(2, 102, abril(1), 20, {}, 0, QStringLiteral("CANCELADO")),
                             cupom(3, 103, abril(2), 53, QStringLiteral("A"), 5),
                             cupom(4, 104, QDate(2026, 5, 1), 12)};
    pdv1.tabelas["cupom2"] = {item(1, 101, 1, "7891000100011", "T1", 30), item(2, 101, 1, "7891000100059", "02", 70),
                              item(1, 102, 2, "7891000100011", "T1", 20), item(1, 103, 3, "7891000100035", "FF", 10),
                              item(2, 103, 3, "7890000000017", "T3", 40, 2.0), item(1, 104, 4, "7891000100011", "T1", 12)};
    pdv1.tabelas["ResumoD"] = {resumo(abril(1), 101, 102, 31, 110, 50110), resumo(abril(2), 103, 103, 32, 50, 50160)};

    Terminal pdv2{QStringLiteral("C:\\PDV2\\DADOS"), QStringLiteral("PDV 02"), {}};
    pdv2.tabelas["ConfImp"] = {confImp(QVariant(), embaralha(serie2), QString())};
    pdv2.tabelas["Aliq"] = {aliq("01", 17)};
    pdv2.tabelas["ResumoD"] = {resumo(abril(1), 10, 10, 5, 0, 900)};

    Terminal pdv3{QStringLiteral("C:\\PDV3\\DADOS"), QStringLiteral("PDV 03"), {}};
    pdv3.tabelas["ConfImp"] = {confImp(3, embaralha(QStringLiteral("XX")), QString::fromLatin1(kSerie3))};
    pdv3.tabelas["Aliq"] = {aliq("01", 12), aliq("02", 25)};
    pdv3.tabelas["cupom"] = {cupom(1, 501, abril(1), 15)};
    pdv3.tabelas["cupom2"] = {item(1, 501, 1, "7891000100011", "01", 10), item(2, 501, 1, "7890000000024", "II", 5)};
    pdv3.tabelas["ResumoD"] = {resumo(abril(1), 501, 501, 9, 15, 7015)};
    return {pdv1, pdv2, pdv3};
}

}  // namespace terminaispdv

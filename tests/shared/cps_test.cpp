#include "cp1252.h"
#include "cps.h"
#include "testenv.h"

#include <QLocale>

#include <string_view>

#include <gtest/gtest.h>

using namespace shared;

namespace {

TEST(Cps, DiasDoMesAndAnoBissexto)
{
    struct Case { int ano, mes, dias; };
    for (const Case c : {Case{2024, 2, 29}, Case{1900, 2, 28}, Case{2000, 2, 29}, Case{2023, 4, 30},
                         Case{2023, 2, 28}, Case{2023, 12, 31}, Case{2023, 1, 31}, Case{2023, 13, 0}})
        EXPECT_EQ(DiasDoMes(c.ano, c.mes), c.dias) << c.ano << "/" << c.mes;
    EXPECT_TRUE(AnoBissexto(-4));
    EXPECT_FALSE(AnoBissexto(-100));
    EXPECT_TRUE(AnoBissexto(-400));
    EXPECT_FALSE(AnoBissexto(2100));
}

TEST(Cps, FormataNumeroZerosIgnoresTheLocale)
{
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    struct Case { double valor; int largura, decimais; const char* esperado; };
    for (const Case c : {Case{5, 4, 0, "0005"}, Case{98765, 4, 0, "8765"}, Case{1.5, 6, 2, "001.50"},
                         Case{-5, 4, 0, "00-5"}, Case{2.345, 8, 1, "000002.3"}, Case{0.125, 5, 2, "00.13"},
                         Case{1234567.5, 10, 1, "01234567.5"}, Case{-0.001, 5, 2, "00.00"},
                         Case{7, 0, 0, ""}})
        EXPECT_EQ(FormataNumeroZeros(c.valor, c.largura, c.decimais), QString::fromLatin1(c.esperado))
            << c.valor << " " << c.largura << " " << c.decimais;
    QLocale::setDefault(antes);
}

TEST(Cps, RepeteAlinhaDireitaSomenteNumeros)
{
    EXPECT_EQ(RepeteTexto("ab", 0), "");
    EXPECT_EQ(RepeteTexto("ab", -2), "");
    EXPECT_EQ(RepeteTexto("ab", 3), "ababab");
    EXPECT_EQ(AlinhaDireita("42", 5, ' '), "   42");
    EXPECT_EQ(AlinhaDireita("98765", 4, '0'), "8765");
    EXPECT_EQ(AlinhaDireita(QString::fromUtf8("açã"), 4, '*'), QString::fromUtf8("*açã"));
    EXPECT_EQ(DireitaTexto("abc", 5), "abc");
    EXPECT_EQ(DireitaTexto("abc", 0), "");
    EXPECT_EQ(DireitaTexto("abc", 2), "bc");
    EXPECT_EQ(SomenteNumeros("98.76-54/3"), "9876543");
    EXPECT_EQ(SomenteNumeros(QString::fromUtf8("R$ ½ ٣ 1")), "1");
}

TEST(Cps, TrocaCaractereScansOncePastEachReplacement)
{
    struct Case { const char *texto, *caractere, *troca, *esperado; };
    for (const Case c : {Case{"1.234,56", ",", ".", "1.234.56"}, Case{"a..b", ".", "", "a.b"},
                         Case{"a.b", ".", "xy", "axyb"}, Case{"a.b", ".", "..", "a...b"},
                         Case{"a.b.c", "b.", "-", "a.b.c"}, Case{"a.b", "", "-", "a.b"},
                         Case{"", ".", "-", ""}})
        EXPECT_EQ(TrocaCaractere(c.texto, c.caractere, c.troca), QString::fromLatin1(c.esperado))
            << c.texto << " / " << c.caractere << " / " << c.troca;
}

TEST(Cps, AparaTextoRemovesBlanksAndControlCharacters)
{
    EXPECT_EQ(AparaTexto(" \t a b\r\n"), "a b");
    EXPECT_EQ(AparaTexto("   "), "");
}

// Text from other systems, as WIN1252 columns hold it: what WIN1252 has stays,
// a control character or a line break becomes a blank, every other character
// a reader sees becomes one, its plain letter or "?".
TEST(Cps, TextoWin1252KeepsWhatWin1252HasAndReplacesEachOtherCharacterByOne)
{
    using namespace std::string_view_literals;  // "sv": a text with a NUL in it
    struct Caso { const char* nome; std::u16string_view texto; std::u16string_view esperado; };
    const Caso casos[] = {
        {"acentos do WIN1252 ficam", u"JOSÉ DA CONCEIÇÃO Ó ÿ ñ Œ Š Ž Ÿ", u"JOSÉ DA CONCEIÇÃO Ó ÿ ñ Œ Š Ž Ÿ"},
        {"símbolos do WIN1252 ficam", u"€ ‚ „ … † ‡ ‰ ‹ › ™ – — “ ” • µ ß ½ ¿", u"€ ‚ „ … † ‡ ‰ ‹ › ™ – — “ ” • µ ß ½ ¿"},
        {"tabulação e CR LF viram um espaço cada", u"A\tB\r\nC", u"A B C"},
        {"LF, CR e quebras de linha do Unicode", u"A\nB\rC\x0085" u"D\x2028" u"E\x2029" u"F", u"A B C D E F"},
        {"NUL, BEL, ESC e DEL", u"ANA\x0000SILVA\x0007\x001B[0m\x007F"sv, u"ANA SILVA  [0m "},
        {"vazio", u"", u""},
        {"Ł sem decomposição, Ź vira Z", u"ŁÓDŹ IMPORTADORA", u"?ÓDZ IMPORTADORA"},
        {"letras com acentos de fora", u"ŐRSÉG ȘTEFAN ĂĘĞ ǕĐ", u"ORSÉG STEFAN AEG U?"},
        {"acento combinado que compõe", u"JOSE\u0301 CONCEIC\u0327A\u0303O", u"JOSÉ CONCEIÇÃO"},
        {"acento combinado sem forma composta", u"Q\u0301X", u"QX"},
        {"formas de compatibilidade", u"①Ａſ", u"1As"},
        {"ligadura de duas letras", u"ﬁM", u"?M"},
        {"emoji", u"ANA \xD83D\xDE00 LTDA", u"ANA ? LTDA"},
        {"emoji com seletor de variação", u"A\x2764\xFE0F", u"A?"},
        {"emoji com tom de pele", u"\xD83D\xDC4D\xD83C\xDFFD!", u"?!"},
        {"família com ZWJ", u"\xD83D\xDC68\x200D\xD83D\xDC69\x200D\xD83D\xDC67", u"?"},
        {"bandeira", u"\xD83C\xDDE7\xD83C\xDDF7 BR", u"? BR"},
        {"tecla com número", u"1\xFE0F\x20E3", u"1"},
        {"substituto alto sozinho", u"A\xD800" u"B", u"A?B"},
        {"substituto baixo sozinho no fim", u"AB\xDC00", u"AB?"},
        {"caractere de substituição", u"\xFFFD" u"CASA", u"?CASA"},
        {"controles de U+0080 a U+009F, posições vagas do WIN1252 também", u"A\x0080" u"B\x0081" u"C\x009D" u"D\x009F" u"E",
         u"A B C D E"},
        {"outras escritas", u"Ω Ж 中 가", u"? ? ? ?"},
        {"espaço e junção invisíveis", u"A\x200B" u"B\xFEFF", u"A?B?"},
    };
    for (const Caso& c : casos) {
        const QString texto = QString::fromUtf16(c.texto.data(), c.texto.size());
        const QString esperado = QString::fromUtf16(c.esperado.data(), c.esperado.size());
        bool alterado = texto == esperado;
        const QString resultado = TextoWin1252(texto, &alterado);
        EXPECT_EQ(resultado, esperado) << c.nome;
        EXPECT_EQ(alterado, texto != esperado) << c.nome;
        // WIN1252 holds every character of it, and it is never longer: a
        // text cut to a column's width before still fits.
        EXPECT_EQ(platform::cp1252::decode(platform::cp1252::encode(resultado)), resultado) << c.nome;
        EXPECT_LE(resultado.size(), texto.size()) << c.nome;
    }
}

// A synthetic pair of tables: the target is the source turned around, so
// each character decodes to its mirror in the table.
struct Desembaralha : ::testing::Test {
    const QString origem = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_");
    QString destino() const
    {
        QString d = origem;
        std::reverse(d.begin(), d.end());
        return d;
    }
    TestInstallation inst;
};

TEST_F(Desembaralha, DecodesTheTrimmedTextThroughTheTables)
{
    inst.setSetting("Desembaralha", "Origem", origem);
    inst.setSetting("Desembaralha", "Destino", destino());
    EXPECT_EQ(DesembaralhaTexto("  019_  "), "_-s0");
    EXPECT_EQ(DesembaralhaTexto(""), "");
    EXPECT_EQ(DesembaralhaTexto("    "), "");
    // A character outside the source table gives the target's first one.
    EXPECT_EQ(DesembaralhaTexto("0#1 0"), "__-__");
}

TEST_F(Desembaralha, WithoutValidTablesGivesTheTrimmedTextUnchanged)
{
    EXPECT_EQ(DesembaralhaTexto(" ABC "), "ABC");
    inst.setSetting("Desembaralha", "Origem", origem);
    inst.setSetting("Desembaralha", "Destino", destino().left(63));
    EXPECT_EQ(DesembaralhaTexto(" ABC "), "ABC");
}

}  // namespace

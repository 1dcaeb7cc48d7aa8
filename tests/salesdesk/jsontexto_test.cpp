#include "jsontexto.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace shared;

namespace {

struct FormatCase {
    const char* name;
    QString reply;
    QStringList lines;  // empty: the formatted text is empty
};

class FormataJsonTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormataJsonTest, FormatsOneMemberPerLine)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormataJson(c.reply).toStdString(), c.lines.join("\r\n").toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, FormataJsonTest,
    ::testing::Values(
        FormatCase{"ArrayOfOneObject", R"([{"id":7,"nome":"A"}])",
                   {"[", "  {", "    \"id\":7,", "    \"nome\":\"A\"", "  }", "]"}},
        FormatCase{"NestedValuesPutTheirBracketOnTheNextLine", R"({"a":{"b":[1,2]},"c":"x"})",
                   {"{", "  \"a\":", "  {", "    \"b\":", "    [", "      1,", "      2", "    ]", "  },",
                    "  \"c\":\"x\"", "}"}},
        FormatCase{"MembersKeepTheOrderSent", R"({"zeta":1,"alfa":2,"meio":3})",
                   {"{", "  \"zeta\":1,", "  \"alfa\":2,", "  \"meio\":3", "}"}},
        FormatCase{"NumbersStayAsWritten", R"({"preco":10.50,"peso":1.0E+2,"saldo":-0.000})",
                   {"{", "  \"preco\":10.50,", "  \"peso\":1.0E+2,", "  \"saldo\":-0.000", "}"}},
        FormatCase{"StringsAreCopiedUnchanged", R"({"obs":"diz \"[oi]\" {x}, y:1 \\","nome":"José \u00e9"})",
                   {"{", R"(  "obs":"diz \"[oi]\" {x}, y:1 \\",)", "  \"nome\":\"José \\u00e9\"", "}"}},
        FormatCase{"BlanksAndLineBreaksOfTheReplyGo", "{\r\n  \"a\" : 1 ,\r\n\t\"b\" : [ ] ,\"c\":{ }\r\n}\r\n",
                   {"{", "  \"a\":1,", "  \"b\":", "  [", "  ],", "  \"c\":", "  {", "  }", "}"}},
        FormatCase{"LiteralsAndEmptyArray", R"([null,true,false,[]])",
                   {"[", "  null,", "  true,", "  false,", "  [", "  ]", "]"}},
        FormatCase{"EmptyArrayAlone", "[]", {"[", "]"}},
        FormatCase{"Empty", "", {}},
        FormatCase{"Blank", "  \r\n", {}},
        FormatCase{"Html", "<html><body>Erro 500</body></html>", {}},
        FormatCase{"TrailingComma", R"({"a":1,})", {}},
        FormatCase{"MissingColon", R"({"a" 1})", {}},
        FormatCase{"Unclosed", R"([{"a":1})", {}},
        FormatCase{"TextAfterTheEnd", R"({"a":1} x)", {}},
        FormatCase{"LeadingZero", R"({"a":01})", {}},
        FormatCase{"UnclosedString", R"({"a":"abc})", {}},
        FormatCase{"BadEscape", R"({"a":"\x"})", {}},
        FormatCase{"BareWord", R"({"a":tru})", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineScanner, FindsTheMemberOfAFormattedReply)
{
    const QStringList lines = FormataJson(R"([{"id":7,"nome":"A"}])").split("\r\n");
    qsizetype found = -1;
    for (qsizetype i = 0; i < lines.size() && found < 0; ++i)
        if (LinhaTemChave(lines[i], "id"))
            found = i;
    ASSERT_EQ(found, 2);
    EXPECT_EQ(Valor_Linha_Json(lines[found]), "7");
    EXPECT_FALSE(LinhaTemChave(lines[3], "id"));
}

struct LineCase {
    QString line;
    QString value;
};

class ValorLinhaJsonTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ValorLinhaJsonTest, GivesTheValuePart)
{
    EXPECT_EQ(Valor_Linha_Json(GetParam().line).toStdString(), GetParam().value.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ValorLinhaJsonTest,
    ::testing::Values(
        LineCase{R"(    "id":7,)", "7"},
        LineCase{R"(    "nome":"A")", "A"},
        LineCase{R"(    "datahora":"2024-03-05 10:20:30",)", "2024-03-05 10:20:30"},
        LineCase{R"(    "obs":"",)", "\""},
        LineCase{R"(    "preco":10.50,)", "10.50"},
        LineCase{"  {", ""},
        LineCase{R"("a": 5)", " 5"},
        LineCase{"\"longo\":\"" + QString(250, 'x') + "\"", QString(199, 'x')},
        // Escapes are decoded, as services that escape every letter outside
        // ASCII and every "/" write them.
        LineCase{R"(    "razao_social":"Jos\u00e9 \/ Cia",)", "José / Cia"},
        LineCase{R"(    "Descricao":"CABO 1\/2\" A\u00e7o")", "CABO 1/2\" Aço"},
        LineCase{R"(    "obs":"a\tb\nc\\d\r\b\f",)", "a\tb\nc\\d\r\b\f"},
        LineCase{R"(    "obs":"\ud83d\ude00 ok",)", QString::fromUtf8("\xF0\x9F\x98\x80 ok")},
        LineCase{R"(    "obs":"\ud83d x \ude00",)", QString::fromUtf8("\xEF\xBF\xBD x \xEF\xBF\xBD")},
        LineCase{R"(    "obs":"\"",)", "\""},
        // The limit counts decoded characters and never splits a pair.
        LineCase{"\"longo\":\"" + QString(250, 'x').replace(0, 1, "\\/") + "\"", '/' + QString(198, 'x')},
        LineCase{"\"longo\":\"" + QString(198, 'x') + "\\ud83d\\ude00 \"", QString(198, 'x')},
        // Text that is not one whole string is read as written.
        LineCase{R"(    "obs":"a\/b)", "a\\/b"}));

TEST(PegaValorJson, ReadsTheMemberAsWritten)
{
    EXPECT_EQ(PegaValorJson(R"({"id":31})", "id"), "31");
    EXPECT_EQ(PegaValorJson(R"({"id":"31"})", "id"), "\"31\"");
    EXPECT_EQ(PegaValorJson(R"({"preco":10.50,"id":2})", "preco"), "10.50");
    EXPECT_EQ(PegaValorJson(R"({"id":null})", "id"), "null");
    EXPECT_EQ(PegaValorJson(R"({"id": {"b": 1, "a" : [1, "x y"]}})", "id"), R"({"b":1,"a":[1,"x y"]})");
    EXPECT_EQ(PegaValorJson(R"({"id":1,"id":2})", "id"), "1");
    EXPECT_EQ(PegaValorJson(R"({"i\u0064":5})", "id"), "5");
    EXPECT_EQ(PegaValorJson(" \r\n{\"id\" : 4}\r\n", "id"), "4");
    // A string's escapes are decoded; objects and arrays stay JSON text.
    EXPECT_EQ(PegaValorJson(R"({"nome":"Jos\u00e9 \/ Cia"})", "nome"), "\"José / Cia\"");
    EXPECT_EQ(PegaValorJson(R"({"id":"3\/4"})", "id"), "\"3/4\"");
    EXPECT_EQ(PegaValorJson(R"({"id":["a\/b"]})", "id"), R"(["a\/b"])");
}

TEST(PegaValorJson, EmptyForNothingAndZeroForWhatIsNotThere)
{
    EXPECT_EQ(PegaValorJson("", "id"), "");
    EXPECT_EQ(PegaValorJson("   ", "id"), "");
    EXPECT_EQ(PegaValorJson(" [] ", "id"), "");
    EXPECT_EQ(PegaValorJson(R"({"nome":"x"})", "id"), "0");
    EXPECT_EQ(PegaValorJson(R"({"ID":3})", "id"), "0");
    EXPECT_EQ(PegaValorJson(R"([{"id":1}])", "id"), "0");
    EXPECT_EQ(PegaValorJson("null", "id"), "0");
    EXPECT_EQ(PegaValorJson("[ ]", "id"), "0");
}

TEST(PegaValorJson, ReportsTheReasonOnStandardOutput)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(PegaValorJson("<html>erro</html>", "id"), "0");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Erro: ", 0), 0u) << out;
    EXPECT_NE(out.find(" - "), std::string::npos) << out;
}

}  // namespace

#include "clientevexa.h"

#include <gtest/gtest.h>

using namespace shared;

namespace {

// The ways a document is looked up in VEXA's CPF column.
TEST(ClienteVexa, GrafiasDoDocumentoAreTheGivenTheDigitsAndThePunctuated)
{
    struct Caso {
        const char* documento;
        QStringList grafias;
    };
    const Caso casos[] = {
        {"123.456.789-09", {"123.456.789-09", "12345678909"}},
        {" 12345678909 ", {"12345678909", "123.456.789-09"}},
        {"23456789000195", {"23456789000195", "23.456.789/0001-95"}},
        {"23.456.789/0001-95", {"23.456.789/0001-95", "23456789000195"}},
        {"123456789-09", {"123456789-09", "12345678909", "123.456.789-09"}},
        {"1234", {"1234"}},  // neither a CPF nor a CNPJ: as given only
        // a CPF that lost its leading zero, and one that kept it
        {"1234567890", {"1234567890", "012.345.678-90"}},
        {"012.345.678-90", {"012.345.678-90", "01234567890", "1234567890"}},
        {"", {}},
        {" - / . ", {}},  // no digits: no document
        {"ISENTO", {}},
        {"000.000.000-00", {}},  // zeros only: a placeholder, no document
    };
    for (const Caso& c : casos)
        EXPECT_EQ(GrafiasDoDocumento(QString::fromUtf8(c.documento)), c.grafias) << c.documento;
}

// A document is its digits without the leading zeros, however it is
// written; none without digits or with zeros only.
TEST(ClienteVexa, DigitosDoDocumentoAreTheDigitsWithoutLeadingZeros)
{
    struct Caso {
        const char* documento;
        const char* digitos;
    };
    const Caso casos[] = {
        {"123.456.789-09", "12345678909"},
        {" 123 456 789\t09\u00A0", "12345678909"},
        {"123.456.789.09", "12345678909"},
        {"012.345.678-90", "1234567890"},
        {"00.012.345/0001-95", "12345000195"},
        {"-", ""},
        {"ISENTO", ""},
        {"000.000.000-00", ""},
        {"", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(DigitosDoDocumento(QString::fromUtf8(c.documento)), QString::fromUtf8(c.digitos)) << c.documento;
}

// Two documents are the same with the same digits and of the same kind: a
// CPF (up to 11 digits) or a CNPJ (12 to 14), leading zeros put back, so a
// CPF and a CNPJ whose digits end alike stay apart.
TEST(ClienteVexa, DocumentoComparavelKeepsACpfApartFromACnpj)
{
    struct Caso {
        const char* documento;
        const char* comparavel;
    };
    const Caso casos[] = {
        {"123.456.789-09", "12345678909"},
        {" 123 456 789\t09\u00A0", "12345678909"},
        {"1234567890", "01234567890"},
        {"012.345.678-90", "01234567890"},
        {"000.123.456-78", "00012345678"},
        {"00.000.012/3456-78", "00000012345678"},
        {"00.012.345/0001-95", "00012345000195"},
        {"1234567000195", "01234567000195"},  // a CNPJ that lost its leading zero
        {"1234", "00000001234"},
        {"-", ""},
        {"000.000.000-00", ""},
        {"", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(DocumentoComparavel(QString::fromUtf8(c.documento)), QString::fromUtf8(c.comparavel)) << c.documento;
}

// A new customer's document is written in VEXA's usual punctuation when it
// is a CPF or CNPJ (leading zeros put back), else trimmed as it came; it is
// among the writings the look-up tries first.
TEST(ClienteVexa, DocumentoGravadoIsPunctuatedAndFoundAgain)
{
    struct Caso {
        const char* documento;
        const char* gravado;
    };
    const Caso casos[] = {
        {" 12.345.678/0001-95", "12.345.678/0001-95"},
        {"12.345.678/0001-95\u00A0", "12.345.678/0001-95"},
        {"12345678000195", "12.345.678/0001-95"},
        {"123456789-09", "123.456.789-09"},
        {"1234567890", "012.345.678-90"},
        {" - ", "-"},
        {"ISENTO", "ISENTO"},
        {"000.000.000-00", "000.000.000-00"},
        {"1234", "1234"},
    };
    for (const Caso& c : casos) {
        const QString gravado = DocumentoGravado(QString::fromUtf8(c.documento));
        EXPECT_EQ(gravado, QString::fromUtf8(c.gravado)) << c.documento;
        const QStringList grafias = GrafiasDoDocumento(QString::fromUtf8(c.documento));
        if (!grafias.isEmpty()) {
            EXPECT_TRUE(grafias.contains(gravado)) << c.documento;
        }
    }
}

// The key a person is looked up by: a document with digits before the
// e-mail; a text that WIN1252 cannot hold as it is identifies nobody
// (whitespace aside, which the comparison drops anyway).
TEST(ClienteVexa, ChaveDeTakesTheDocumentElseTheEmailAndNothingWin1252Changed)
{
    struct Caso {
        const char* documento;
        const char* email;
        const char* digitos;
        const char* chaveEmail;
    };
    const Caso casos[] = {
        {"123.456.789-09", "ana@x.com", "12345678909", ""},
        {"-", " Ana@X.com\t", "", "Ana@X.com"},
        {"000.000.000-00", "ana@x.com", "", "ana@x.com"},
        {"", "\u738B@exemplo.com.br", "", ""},                // 王: "?" in WIN1252
        {"\uFF11\uFF12\uFF13", "ana@x.com", "", "ana@x.com"},  // full-width digits, changed: no document
        {"", "jos\u00E9@x.com", "", "jos\u00E9@x.com"},      // é is WIN1252's
        {"", "", "", ""},
    };
    for (const Caso& c : casos) {
        const ChaveDaPessoa chave = ChaveDe({QString::fromUtf8(c.documento), QString::fromUtf8(c.email), {}, 0});
        EXPECT_EQ(chave.digitos, QString::fromUtf8(c.digitos)) << c.documento << " " << c.email;
        EXPECT_EQ(chave.email, QString::fromUtf8(c.chaveEmail)) << c.documento << " " << c.email;
    }
}

TEST(ClienteVexa, EmailComparavelDropsEveryKindOfWhitespace)
{
    EXPECT_EQ(EmailComparavel(QStringLiteral(" Ana.Conceicao @Exemplo.com.br\t\u00A0\r\n")), QStringLiteral("Ana.Conceicao@Exemplo.com.br"));
    EXPECT_EQ(EmailComparavel(QStringLiteral(" \t\u00A0")), QString());
}

// Two look-ups that ask the same are run once.
TEST(ClienteVexa, MesmaProcuraComparesDocumentsByTheirWritingsElseEmails)
{
    struct Caso {
        const char* documento1;
        const char* email1;
        const char* documento2;
        const char* email2;
        bool mesma;
    };
    const Caso casos[] = {
        {"123.456.789-09", "a@x.com", "123.456.789-09", "b@x.com", true},  // the document decides
        {"", " A@X.com", "", "a@x.com\t", true},
        {"", "a@x.com", "", "b@x.com", false},
        {"123.456.789-09", "a@x.com", "", "a@x.com", false},
        {"123.456.789-09", "", "987.654.321-00", "", false},
        {"123456789-09", "", " 123 456 789 09", "", true},  // by the digits
        {"01234567890", "", "1234567890", "", true},
        {"-", "a@x.com", "", "A@x.com", true},  // no document either way: the e-mail decides
        // a CPF and a CNPJ whose digits end alike are two people
        {"000.123.456-78", "", "00.000.012/3456-78", "", false},
        {"381.660.001-05", "", "00.038.166/0001-05", "", false},
    };
    for (const Caso& c : casos) {
        const PessoaProcurada uma{QString::fromUtf8(c.documento1), QString::fromUtf8(c.email1), {}, 0};
        const PessoaProcurada outra{QString::fromUtf8(c.documento2), QString::fromUtf8(c.email2), {}, 0};
        EXPECT_EQ(MesmaProcura(uma, outra), c.mesma) << c.documento1 << " " << c.email1 << " / " << c.documento2 << " " << c.email2;
    }
}

}  // namespace

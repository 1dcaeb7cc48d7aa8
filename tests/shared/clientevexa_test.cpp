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
        {"", {}},
        {" - / . ", {}},  // no digits: no document
    };
    for (const Caso& c : casos)
        EXPECT_EQ(GrafiasDoDocumento(QString::fromUtf8(c.documento)), c.grafias) << c.documento;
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
    };
    for (const Caso& c : casos) {
        const PessoaProcurada uma{QString::fromUtf8(c.documento1), QString::fromUtf8(c.email1), {}, 0};
        const PessoaProcurada outra{QString::fromUtf8(c.documento2), QString::fromUtf8(c.email2), {}, 0};
        EXPECT_EQ(MesmaProcura(uma, outra), c.mesma) << c.documento1 << " " << c.email1 << " / " << c.documento2 << " " << c.email2;
    }
}

}  // namespace

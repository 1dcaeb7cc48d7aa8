#include "davlancado.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <optional>

using namespace platform;

namespace {

// A fresh VEXA database with DAV 7001 of customer 40 named `nome`, in t.
template <class Caso>
class ComDav : public ::testing::TestWithParam<Caso> {
protected:
    void abre(const QString& nome)
    {
        db.open(inst.makeDatabase(QStringLiteral("vexa"), inst.dir() + QStringLiteral("/VEXA.FDB")));
        t.emplace(db, firebird::kShortWrite);
        t->exec(QStringLiteral("insert into MOV (NUMERO, STATUS, CODC, NOMECLI) values (7001, 'FECHADO', 40, :NOME)"),
                {{QStringLiteral("NOME"), nome}});
    }

    TestInstallation inst;
    firebird::Attachment db;
    std::optional<firebird::Transaction> t;
};

// DAV 7001 of customer 40, ANA BEATRIZ CONCEIÇÃO, and one more row that
// carries its number (or not): where the row lands in what VEXA booked of
// the DAV, and whether VEXA took the DAV on.
struct CasoLancado {
    const char* nome;
    const char* linha;
    const char* onde;  // "cliente", "outro" or "" (not a row of the DAV at all)
    bool assumido;
};

void PrintTo(const CasoLancado& c, std::ostream* os) { *os << c.nome; }

using DavLancado = ComDav<CasoLancado>;

TEST_P(DavLancado, SortsTheRowsByTheDavsCustomer)
{
    const CasoLancado& c = GetParam();
    abre(QStringLiteral("ANA BEATRIZ CONCEIÇÃO"));
    t->exec(QString::fromUtf8(c.linha));

    const shared::DavLancado l = shared::davLancado(*t, 7001);

    const std::size_t cliente = QByteArray(c.onde) == "cliente" ? 1 : 0;
    const std::size_t outro = QByteArray(c.onde) == "outro" ? 1 : 0;
    EXPECT_EQ(l.doCliente.size(), cliente);
    EXPECT_EQ(l.deOutroCliente.size(), outro);
    EXPECT_EQ(l.assumido(), c.assumido);
}

INSTANTIATE_TEST_SUITE_P(
    Linhas, DavLancado,
    ::testing::Values(
        CasoLancado{"AReceivableOfTheCustomer",
                    "insert into CONTREC (CONTLANC, CODCLI, NNOTA, VALOR) values (9001, 40, 7001, 20)", "cliente", true},
        CasoLancado{"AnotherCustomersInvoiceOfTheNumber",
                    "insert into CONTREC (CONTLANC, CODCLI, NNOTA, VALOR) values (9001, 41, 7001, 20)", "outro", false},
        // NDAV holds DAV numbers only: the DAV's whoever owes it now.
        CasoLancado{"AReceivableOfAnotherCustomerThatNamesTheDavInNdav",
                    "insert into CONTREC (CONTLANC, CODCLI, NNOTA, NDAV, VALOR) values (9001, 41, 55123, 7001, 20)", "cliente",
                    true},
        CasoLancado{"AReceivableOfTheNumberWithoutACustomer",
                    "insert into CONTREC (CONTLANC, NNOTA, VALOR) values (9001, 7001, 20)", "cliente", true},
        CasoLancado{"AReceivableOfAnotherNumber",
                    "insert into CONTREC (CONTLANC, CODCLI, NNOTA, VALOR) values (9001, 40, 7002, 20)", "", false},
        CasoLancado{"APaidNoteOfTheCustomer",
                    "insert into NOTAS_PG (CONTLANC, CODCLI, NNOTA, VALOR) values (9001, 40, 7001, 20)", "cliente", true},
        CasoLancado{"AnotherCustomersPaidNoteOfTheNumber",
                    "insert into NOTAS_PG (CONTLANC, CODCLI, NNOTA, VALOR) values (9001, 41, 7001, 20)", "outro", false},
        CasoLancado{"AnAuditEntryOfTheCustomersNameWrittenOtherwise",
                    "insert into AUDITO (NREQ, NNOTA, ORIGEM, NOMECLI, VALOR) "
                    "values (9001, 7001, 'CONTAS A RECEBER', '  ana beatriz  conceição ', 20)",
                    "cliente", true},
        CasoLancado{"AnAuditEntryOfAnotherName",
                    "insert into AUDITO (NREQ, NNOTA, ORIGEM, NOMECLI, VALOR) values (9001, 7001, 'CONTAS A RECEBER', 'OUTRO CLIENTE', 20)",
                    "outro", false},
        CasoLancado{"AnAuditEntryWithoutAName",
                    "insert into AUDITO (NREQ, NNOTA, ORIGEM, VALOR) values (9001, 7001, 'CONTAS A RECEBER', 20)", "cliente", true},
        CasoLancado{"AnAuditEntryOfAnotherOrigin",
                    "insert into AUDITO (NREQ, NNOTA, ORIGEM, NOMECLI, VALOR) values (9001, 7001, 'CAIXA', 'ANA BEATRIZ CONCEIÇÃO', 20)",
                    "", false},
        CasoLancado{"AnInstallment", "insert into PARCELAS (NREG, NDAV, DATA, VALOR) values (9001, 7001, '2025-03-10', 20)", "", true},
        CasoLancado{"APaymentLine", "insert into FORPGTO (NREG, DAV, DESCRICAO_CONTROLE, VALOR) values (9001, 7001, 'DINHEIRO', 20)", "",
                    true}),
    [](const auto& info) { return std::string(info.param.nome); });

// The DAV's customer name as MOV keeps it and an audit entry's name: whether
// the entry is the DAV's. MOV.NOMECLI is cut at 45 characters; the audit
// trail keeps the whole name.
struct CasoNome {
    const char* nome;
    const char* doDav;
    const char* daAuditoria;
    bool doCliente;
};

void PrintTo(const CasoNome& c, std::ostream* os) { *os << c.nome; }

using DavLancadoNome = ComDav<CasoNome>;

TEST_P(DavLancadoNome, TellsTheAuditEntryOfTheDavsCustomer)
{
    const CasoNome& c = GetParam();
    abre(QString::fromUtf8(c.doDav));
    t->exec(QStringLiteral("insert into AUDITO (NREQ, NNOTA, ORIGEM, NOMECLI, VALOR) values (9001, 7001, 'CONTAS A RECEBER', :NOME, 20)"),
            {{QStringLiteral("NOME"), QString::fromUtf8(c.daAuditoria)}});

    const shared::DavLancado l = shared::davLancado(*t, 7001);

    EXPECT_EQ(l.doCliente.size(), c.doCliente ? 1U : 0U);
    EXPECT_EQ(l.deOutroCliente.size(), c.doCliente ? 0U : 1U);
    EXPECT_EQ(l.assumido(), c.doCliente);
}

INSTANTIATE_TEST_SUITE_P(
    Nomes, DavLancadoNome,
    ::testing::Values(
        CasoNome{"TheWholeNameOfANameCutAt45", "MARIA APARECIDA DOS SANTOS OLIVEIRA DE ALMEID",
                 "Maria Aparecida dos Santos Oliveira de Almeida Prado", true},
        CasoNome{"ANameCutAt45AfterABlank", "MARIA APARECIDA DOS SANTOS OLIVEIRA DE ALMEI ",
                 "MARIA APARECIDA DOS SANTOS OLIVEIRA DE ALMEI PRADO", true},
        CasoNome{"AnotherNameOfTheSameStart", "MARIA APARECIDA DOS SANTOS OLIVEIRA DE ALMEID",
                 "MARIA APARECIDA DOS SANTOS OLIVEIRA DE ALMEIXA", false},
        CasoNome{"AShortNameIsNotCut", "ANA MARIA", "ANA MARIA DA SILVA", false},
        CasoNome{"ANameOf44IsNotCut", "MARIA APARECIDA DOS SANTOS OLIVEIRA DE ALMEI",
                 "MARIA APARECIDA DOS SANTOS OLIVEIRA DE ALMEIDA", false},
        CasoNome{"TheSameLongName", "MARIA APARECIDA DOS SANTOS OLIVEIRA DE ALMEIDA PRADO",
                 "maria aparecida dos santos  oliveira de almeida prado", true},
        // A short name padded with blanks up to 45 is whole.
        CasoNome{"AShortNamePaddedTo45", "CLIENTE DA DAV                               ",
                 "CLIENTE DA DAVI MENDES DE OLIVEIRA E SOUZA JUNIOR", false},
        CasoNome{"AShortNamePaddedTo45AndTheSameName", "CLIENTE DA DAV                               ", "Cliente da DAV", true},
        // Cut on the blank after a word: the whole name goes on with another word.
        CasoNome{"ANameCutAt45AfterABlankAndALongerWord", "MARIA APARECIDA DOS SANTOS OLIVEIRA DE ALMEI ",
                 "MARIA APARECIDA DOS SANTOS OLIVEIRA DE ALMEIDA PRADO", false}),
    [](const auto& info) { return std::string(info.param.nome); });

// DAV 7001, which VEXA moved to customer 40 (ANA BEATRIZ CONCEIÇÃO), came
// from an order of customer 2 (JOSE CARLOS): a row of its number of either
// customer is the DAV's; a third customer's is another's.
// One row on VEXA's database, and whether it is the kind the test asks.
struct CasoLinha {
    const char* nome;
    const char* linha;
    bool sim;
};

void PrintTo(const CasoLinha& c, std::ostream* os) { *os << c.nome; }

using DavLancadoTambem = ComDav<CasoLinha>;

TEST_P(DavLancadoTambem, CountsTheRowsOfTheCustomerTheOrderNames)
{
    const CasoLinha& c = GetParam();
    abre(QStringLiteral("ANA BEATRIZ CONCEIÇÃO"));
    t->exec(QString::fromUtf8(c.linha));
    const shared::LeituraDav doPedido{shared::ClienteDoDav{2, QStringLiteral("JOSE CARLOS")}, false, {}};

    const shared::DavLancado l = shared::davLancado(*t, 7001, doPedido);
    const shared::DavLancado soDoMov = shared::davLancado(*t, 7001);

    EXPECT_EQ(l.doCliente.size(), c.sim ? 1U : 0U);
    EXPECT_EQ(l.deOutroCliente.size(), c.sim ? 0U : 1U);
    EXPECT_EQ(l.assumido(), c.sim);
    // Without the order's customer, only MOV's counts.
    EXPECT_FALSE(soDoMov.assumido());
}

INSTANTIATE_TEST_SUITE_P(
    Clientes, DavLancadoTambem,
    ::testing::Values(
        CasoLinha{"AReceivableOfTheOrdersCustomer", "insert into CONTREC (CONTLANC, CODCLI, NNOTA, VALOR) values (9001, 2, 7001, 20)",
                   true},
        CasoLinha{"APaidNoteOfTheOrdersCustomer", "insert into NOTAS_PG (CONTLANC, CODCLI, NNOTA, VALOR) values (9001, 2, 7001, 20)",
                   true},
        CasoLinha{"AnAuditEntryOfTheOrdersCustomer",
                   "insert into AUDITO (NREQ, NNOTA, ORIGEM, NOMECLI, VALOR) values (9001, 7001, 'CONTAS A RECEBER', 'Jose Carlos', 20)",
                   true},
        CasoLinha{"AReceivableOfAThirdCustomer", "insert into CONTREC (CONTLANC, CODCLI, NNOTA, VALOR) values (9001, 3, 7001, 20)",
                   false},
        CasoLinha{"AnAuditEntryOfAThirdName",
                   "insert into AUDITO (NREQ, NNOTA, ORIGEM, NOMECLI, VALOR) values (9001, 7001, 'CONTAS A RECEBER', 'OUTRO CLIENTE', 20)",
                   false}),
    [](const auto& info) { return std::string(info.param.nome); });

// DAV 7001 of customer 40 with installments due 10/03 and 10/04/2025: the
// customer's rows under other numbers due on one of those dates, or on a
// date the caller adds, are read with them; no other row is.
using DavLancadoOutroNumero = ComDav<CasoLinha>;

TEST_P(DavLancadoOutroNumero, ReadsTheCustomersRowsDueOnTheInstallmentsDates)
{
    const CasoLinha& c = GetParam();
    abre(QStringLiteral("ANA BEATRIZ CONCEIÇÃO"));
    t->exec(QStringLiteral("insert into PARCELAS (NREG, NDAV, DATA, VALOR) values (9101, 7001, '2025-04-10', 20)"));
    t->exec(QStringLiteral("insert into PARCELAS (NREG, NDAV, DATA, VALOR) values (9102, 7001, '2025-03-10', 20)"));
    t->exec(QString::fromUtf8(c.linha));
    shared::LeituraDav leitura;
    leitura.mesmosVencimentos = true;
    leitura.vencimentos = {QDate(2025, 5, 10)};

    const shared::DavLancado l = shared::davLancado(*t, 7001, leitura);

    EXPECT_EQ(l.outrosNumeros.size(), c.sim ? 1U : 0U);
    EXPECT_TRUE(l.doCliente.empty());
    ASSERT_EQ(l.parcelas.size(), 2U);
    EXPECT_EQ(l.parcelas.front().value(QStringLiteral("NREG")).toInt(), 9102);
    // Not asked, they are not read.
    EXPECT_TRUE(shared::davLancado(*t, 7001).outrosNumeros.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Linhas, DavLancadoOutroNumero,
    ::testing::Values(
        CasoLinha{"AReceivableOfAnInvoice", "insert into CONTREC (CONTLANC, CODCLI, NNOTA, DATAVENC, VALOR) values (9001, 40, 55123, '2025-04-10', 20)",
                        true},
        CasoLinha{"AReceivableWithoutNumber", "insert into CONTREC (CONTLANC, CODCLI, DATAVENC, VALOR) values (9001, 40, '2025-03-10', 20)",
                        true},
        CasoLinha{"APaidNoteOfAnInvoice", "insert into NOTAS_PG (CONTLANC, CODCLI, NNOTA, DATAVENC, VALOR) values (9001, 40, 55123, '2025-03-10', 20)",
                        true},
        CasoLinha{"APaidNoteDueOnTheAddedDate",
                        "insert into NOTAS_PG (CONTLANC, CODCLI, NNOTA, DATAVENC, VALOR) values (9001, 40, 55123, '2025-05-10', 20)", true},
        CasoLinha{"AReceivableDueBetweenTheDates",
                        "insert into CONTREC (CONTLANC, CODCLI, NNOTA, DATAVENC, VALOR) values (9001, 40, 55123, '2025-03-11', 20)", false},
        CasoLinha{"AnotherCustomersReceivable",
                        "insert into CONTREC (CONTLANC, CODCLI, NNOTA, DATAVENC, VALOR) values (9001, 41, 55123, '2025-04-10', 20)", false},
        CasoLinha{"AReceivableThatNamesAnotherDav",
                        "insert into CONTREC (CONTLANC, CODCLI, NNOTA, NDAV, DATAVENC, VALOR) values (9001, 40, 985, 985, '2025-04-10', 20)",
                        false}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace

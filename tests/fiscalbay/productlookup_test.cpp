#include "conversionerror.h"
#include "firebird.h"
#include "productlookup.h"
#include "fiscalbaytest.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace platform;
using namespace shared;
using namespace fiscalbay;

namespace {

// A database of just products and barcodes, enough to show the look-ups.
// It is VEXA's database of the data module, read in a TransVEXA.
struct ProductLookup : ::testing::Test {
    TestInstallation inst;
    TDtm04 dtm;
    std::unique_ptr<firebird::Transaction> transaction;
    firebird::Transaction& db() { return *transaction; }

    void SetUp() override
    {
        const QString path = inst.makeDatabase("produtos", inst.dir() + "/produtos.fdb");
        ASSERT_EQ(dtm.connect(TDtm04::Database::DB_DAT, path), "");
        transaction.reset(new firebird::Transaction(dtm.start("TransVEXA")));
    }
    void TearDown() override { transaction.reset(); }
};

TEST_F(ProductLookup, BuscaCodBarraReadsTheBarcodeAsANumber)
{
    EXPECT_EQ(BuscaCodBarra(db(), "10"), 7891234567895LL);
    EXPECT_EQ(BuscaCodBarra(db(), "99"), 0);
    EXPECT_THROW(BuscaCodBarra(db(), "11"), ConversionError);
}

TEST_F(ProductLookup, BuscaCampoProdutoReadsAnAllowedColumn)
{
    EXPECT_EQ(BuscaCampoProduto(db(), "Descricao", "10"), "ARROZ 5KG");
    EXPECT_EQ(BuscaCampoProduto(db(), "nbm", "10"), "10063021");
    EXPECT_EQ(BuscaCampoProduto(db(), "NBM", "11"), "");
    EXPECT_EQ(BuscaCampoProduto(db(), "DESCRICAO", "99"), "");
}

TEST_F(ProductLookup, CodeIsBoundAndColumnNamesAreChecked)
{
    // A code carrying SQL finds nothing (or fails as a number); it never runs.
    QString found;
    try { found = BuscaCampoProduto(db(), "DESCRICAO", "10 or 1=1"); } catch (const std::exception&) {}
    EXPECT_EQ(found, "");
    EXPECT_THROW(BuscaCampoProduto(db(), "DESCRICAO from produto --", "10"), std::invalid_argument);
    EXPECT_THROW(BuscaCampoProduto(db(), "SENHA", "10"), std::invalid_argument);
}

}  // namespace

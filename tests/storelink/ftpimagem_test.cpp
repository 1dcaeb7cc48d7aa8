#include "vexabase.h"

#include "ftpimagem.h"

#include <QCoreApplication>
#include <QDir>

using namespace storelink;

namespace {

TEST(NomeDaImagem, FollowsThePublishingPath)
{
    struct Caso {
        const char* caminho;
        const char* codigo;
        bool ecommerce4;
        const char* nome;
    };
    const Caso casos[] = {
        {"C:\\Fotos\\Cafe.PNG", "55", false, "img55.PNG"},
        {"C:\\Fotos\\Cafe.PNG", "55", true, "55_Cafe.PNG"},
        {"C:\\Fotos.2026\\leite.tar.jpg", "7", false, "img7.jpg"},
        {"C:\\Fotos.2026\\sem_extensao", "7", false, "img7"},
        {"/home/loja/fotos/pao.gif", "12", true, "12_pao.gif"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(NomeRemotoIMG(QLatin1String(c.caminho), QLatin1String(c.codigo), c.ecommerce4), QLatin1String(c.nome)) << c.caminho;
    EXPECT_EQ(FTP_FormaNomeIMG(QStringLiteral("C:\\Fotos\\Cafe.PNG"), QStringLiteral("55")), QStringLiteral("img55.PNG"));
}

// A product's picture sent to the FTP account of the store row LOJAS 1,
// pointed at the loopback FTP server of the test command.
class EnvioDaImagem : public VexaBase {
protected:
    void SetUp() override
    {
        VexaBase::SetUp();
        if (!apontaLojaParaFtp(QStringLiteral("storelink"), QStringLiteral("produtos")))
            GTEST_SKIP() << "VEXA_TEST_FTP_HOST not set (run through scripts/services.sh)";
        sql(QStringLiteral("update PRODUTO set IMG_ECOMMERCE = 'C:\\Fotos\\Cafe.PNG' where CODIGO = 1"));
        writeFile(inst.root() + QStringLiteral("/c/Fotos/Cafe.PNG"), "imagem do café");
    }
    Loja loja()
    {
        TDMLocal dm;
        dm.conecta(banco);
        return dm.lojas(1).at(0);
    }

    QStringList registrado;
    std::function<void(const QString&)> registra = [this](const QString& t) { registrado << t; };
};

TEST_F(EnvioDaImagem, ThePictureOfAProductReachesTheStoresFolder)
{
    const QString caminho = valor(QStringLiteral("select IMG_ECOMMERCE from PRODUTO where CODIGO = 1")).toString();
    EXPECT_TRUE(FTP_EnviaIMG(loja(), caminho, NomeRemotoIMG(caminho, QStringLiteral("1"), false), registra));
    EXPECT_EQ(remoto(QStringLiteral("img1.PNG")), QByteArray("imagem do café"));
    EXPECT_TRUE(registrado.isEmpty());

    writeFile(inst.root() + QStringLiteral("/c/Fotos/Cafe.PNG"), "nova");
    EXPECT_TRUE(FTP_EnviaIMG(loja(), caminho, NomeRemotoIMG(caminho, QStringLiteral("1"), false), registra));
    EXPECT_EQ(remoto(QStringLiteral("img1.PNG")), QByteArray("nova"));
}

TEST_F(EnvioDaImagem, AFailedUploadIsReportedAndLoggedWithItsReason)
{
    sql(QStringLiteral("update LOJAS set FTP_SENHA = 'senha-errada' where COD_EMPRESA = 1"));
    EXPECT_FALSE(FTP_EnviaIMG(loja(), QStringLiteral("C:\\Fotos\\Cafe.PNG"), QStringLiteral("Cafe.PNG"), registra));
    ASSERT_EQ(registrado.size(), 1);
    EXPECT_TRUE(registrado[0].startsWith(QStringLiteral("Erro ao enviar imagem: "))) << registrado[0].toStdString();
    EXPECT_TRUE(registrado[0].contains(QStringLiteral("senha do FTP recusados")));
    EXPECT_FALSE(registrado[0].contains(QStringLiteral("senha-errada")));

    registrado.clear();
    sql(QStringLiteral("update LOJAS set FTP_SENHA = :S where COD_EMPRESA = 1"),
        {{QStringLiteral("S"), qEnvironmentVariable("VEXA_TEST_FTP_PASSWORD")}});
    EXPECT_FALSE(FTP_EnviaIMG(loja(), QStringLiteral("C:\\Fotos\\Nao_Existe.PNG"), QStringLiteral("x.PNG"), registra));
    ASSERT_EQ(registrado.size(), 1);
    EXPECT_TRUE(registrado[0].contains(QStringLiteral("Nao_Existe.PNG")));
}

TEST_F(EnvioDaImagem, AHostHoldingMoreThanItsNameIsReportedAndNothingIsSent)
{
    const QString host = qEnvironmentVariable("VEXA_TEST_FTP_HOST") + QLatin1Char(':') + qEnvironmentVariable("VEXA_TEST_FTP_PORT");
    sql(QStringLiteral("update LOJAS set FTP_HOST = :H where COD_EMPRESA = 1"), {{QStringLiteral("H"), host}});
    EXPECT_FALSE(FTP_EnviaIMG(loja(), QStringLiteral("C:\\Fotos\\Cafe.PNG"), QStringLiteral("Cafe.PNG"), registra));
    ASSERT_EQ(registrado.size(), 1);
    EXPECT_TRUE(registrado[0].startsWith(QStringLiteral("Erro ao enviar imagem: Servidor FTP inválido: '%1'").arg(host)))
        << registrado[0].toStdString();
    EXPECT_TRUE(remoto(QStringLiteral("Cafe.PNG")).isEmpty());
}

}  // namespace

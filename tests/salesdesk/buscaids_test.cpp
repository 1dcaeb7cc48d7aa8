#include "buscaids.h"

#include "salesdesktest.h"

using namespace platform;
using namespace salesdesk;

namespace {

// The CNPJ goes into the path as VEXA stores it, its slash included.
const QByteArray empresaPath = "/api/empresacnpj/12.345.678/0001-95";
const QString naoEncontrada = "message: Empresa não encontrada no servidor.";
const QString naoCadastrada = "message: Empresa não cadastrada no servidor, VERIFIQUE!";

class BuscarIdEmpresaTest : public SalesdeskTest {
protected:
    void SetUp() override
    {
        SalesdeskTest::SetUp();
        // A second company row: the id goes into every row.
        dm->executa("insert into EMPRESA (CODIGO, NOME, CPF_CGC) values (2, 'Filial', '98.765.432/0001-10')");
    }

    void busca()
    {
        ContextoFV c = contexto();
        Buscar_IdEmpresa(c);
    }

    QString idsGuardados() { return valor("select list(coalesce(FV_IDEMPRESA, '<null>'), '|') from EMPRESA"); }
};

TEST_F(BuscarIdEmpresaTest, FoundIdGoesIntoEveryCompanyRowAndTheRun)
{
    fake.answer(empresaPath, FakeReply::json(R"({"nome":"Comércio São João","cnpj":"12345678000195","id":12})"));
    busca();
    ASSERT_EQ(fake.requests().size(), 1);
    EXPECT_EQ(fake.requests().first().method, "GET");
    EXPECT_EQ(idsGuardados(), "12|12");
    EXPECT_EQ(sessao.idEmpresa, "12");
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(status.texts, QStringList({""}));
}

TEST_F(BuscarIdEmpresaTest, AnIdSentAsTextIsStoredWithoutItsQuotes)
{
    fake.answer(empresaPath, FakeReply::json(R"({"id":"0012"})"));
    busca();
    EXPECT_EQ(idsGuardados(), "0012|0012");
}

TEST_F(BuscarIdEmpresaTest, AKnownCompanyAsksNothing)
{
    dm->executa("update EMPRESA set FV_IDEMPRESA = '77' where CODIGO = 1");
    busca();
    EXPECT_TRUE(fake.requests().isEmpty());
    EXPECT_EQ(idsGuardados(), "77|<null>");
    EXPECT_TRUE(sessao.idEmpresa.isEmpty());
}

struct CnpjCase {
    const char* name;
    const char* cnpj;
    QByteArray path;  // as it reaches the server
};

class BuscarIdEmpresaPath : public BuscarIdEmpresaTest, public ::testing::WithParamInterface<CnpjCase> {};

TEST_P(BuscarIdEmpresaPath, TheCnpjTravelsAsWrittenWhereTheAddressAllowsIt)
{
    dm->executa("update EMPRESA set CPF_CGC = :CNPJ where CODIGO = 1", {{"CNPJ", QString::fromUtf8(GetParam().cnpj)}});
    fake.answer(GetParam().path, FakeReply::json(R"({"id":12})"));
    busca();
    ASSERT_EQ(fake.requests().size(), 1);
    EXPECT_EQ(fake.requests().first().path, GetParam().path);
    EXPECT_EQ(fake.requests().first().query, "");
    EXPECT_EQ(sessao.idEmpresa, "12");
}

INSTANTIATE_TEST_SUITE_P(
    Cnpjs, BuscarIdEmpresaPath,
    ::testing::Values(CnpjCase{"Formatted", "12.345.678/0001-95", "/api/empresacnpj/12.345.678/0001-95"},
                      CnpjCase{"DigitsOnly", "12345678000195", "/api/empresacnpj/12345678000195"},
                      // characters that would end the path or start an escape
                      CnpjCase{"BlankQueryAndFragmentMarks", "12 345?678#0001%95",
                               "/api/empresacnpj/12%20345%3F678%230001%2595"}),
    [](const auto& info) { return std::string(info.param.name); });

struct NotFoundCase {
    const char* name;
    FakeReply reply;
};

class BuscarIdEmpresaNotFound : public BuscarIdEmpresaTest, public ::testing::WithParamInterface<NotFoundCase> {};

TEST_P(BuscarIdEmpresaNotFound, SaysNotFoundAndWritesNothing)
{
    fake.answer(empresaPath, GetParam().reply);
    busca();
    EXPECT_EQ(dialogs.shown, QStringList({naoEncontrada}));
    EXPECT_EQ(idsGuardados(), "<null>|<null>");
    EXPECT_TRUE(sessao.idEmpresa.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Replies, BuscarIdEmpresaNotFound,
                         ::testing::Values(NotFoundCase{"NoIdMember", FakeReply::json(R"({"erro":"CNPJ não cadastrado"})")},
                                           NotFoundCase{"NullId", FakeReply::json(R"({"id":null})")},
                                           NotFoundCase{"NullReply", FakeReply::json("null")},
                                           NotFoundCase{"Array", FakeReply::json(R"([{"id":4},{"id":5}])")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuscarIdEmpresaTest, EmptyOrFailedReplySaysNotRegistered)
{
    fake.answer(empresaPath, FakeReply{500, "<b>Fatal error</b>", "text/html"});
    busca();
    EXPECT_EQ(dialogs.shown, QStringList({naoCadastrada}));
    EXPECT_EQ(idsGuardados(), "<null>|<null>");
    EXPECT_TRUE(sessao.idEmpresa.isEmpty());
    EXPECT_TRUE(tela.contains("Erro esta no try do GetInfor "));

    dialogs.shown.clear();
    fake.answer(empresaPath, FakeReply::json("[]"));
    busca();
    EXPECT_EQ(dialogs.shown, QStringList({naoCadastrada}));
}

TEST_F(BuscarIdEmpresaTest, ServiceDownSaysNotRegistered)
{
    semInternet();
    busca();
    EXPECT_EQ(dialogs.shown, QStringList({naoCadastrada}));
    EXPECT_TRUE(fake.requests().isEmpty());
    EXPECT_TRUE(sessao.idEmpresa.isEmpty());
}

using BuscarIdForPgtoTest = SalesdeskTest;

TEST_F(BuscarIdForPgtoTest, AskedOncePerRunWithTheIdAsWritten)
{
    fake.answer("/fvendas/api/api_busca_forpgto.php", FakeReply::json(R"([{"descricao":"A VISTA","id":"3"}])"));
    ContextoFV c = contexto();

    EXPECT_EQ(Buscar_IdForPgto(c, "12"), "\"3\"");
    EXPECT_EQ(Buscar_IdForPgto(c, "12"), "\"3\"");

    ASSERT_EQ(fake.requests().size(), 1);
    EXPECT_EQ(fake.requests().first().query, "funcao=get_buscaforpgto&empresa=12");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(BuscarIdForPgtoTest, NotFoundIsAskedAgainAndNeverGivesZero)
{
    fake.answer("/fvendas/api/api_busca_forpgto.php", FakeReply::json(R"([{"erro":"sem forma"}])"));
    ContextoFV c = contexto();
    EXPECT_EQ(Buscar_IdForPgto(c, "12"), "");
    EXPECT_EQ(dialogs.shown, QStringList({naoEncontrada}));
    EXPECT_EQ(Buscar_IdForPgto(c, "12"), "");
    EXPECT_EQ(dialogs.shown, QStringList({naoEncontrada, naoEncontrada}));
    EXPECT_EQ(fake.requests().size(), 2);
    EXPECT_TRUE(sessao.cacheIdForPgto.isEmpty());

    fake.answer("/fvendas/api/api_busca_forpgto.php", FakeReply::json(R"([{"id":"3"}])"));
    EXPECT_EQ(Buscar_IdForPgto(c, "12"), "\"3\"");
}

TEST_F(BuscarIdForPgtoTest, EmptyReplyAsksAgainNextTime)
{
    fake.answer("/fvendas/api/api_busca_forpgto.php", FakeReply{500, "erro", "text/plain"});
    ContextoFV c = contexto();
    EXPECT_EQ(Buscar_IdForPgto(c, "12"), "");
    fake.answer("/fvendas/api/api_busca_forpgto.php", FakeReply::json(R"([{"id":5}])"));
    EXPECT_EQ(Buscar_IdForPgto(c, "12"), "5");
    EXPECT_EQ(fake.requests().size(), 2);
}

class BuscarIdFuncTest : public SalesdeskTest {
protected:
    QString busca(int codigo)
    {
        ContextoFV c = contexto();
        return Buscar_IdServidor_Func(c, codigo, "12");
    }
    QString guardado(int codigo)
    {
        return valor("select ID_SERVER_FV from FUNCION where CODIGO = :C", {{"C", codigo}});
    }
};

TEST_F(BuscarIdFuncTest, FoundIdIsStoredForThatPerson)
{
    fake.answer("/fvendas/api/api_busca_idfunc.php", FakeReply::json(R"([{"nome":"MARIA","id":"45"}])"));
    EXPECT_EQ(busca(2), "45");
    EXPECT_EQ(guardado(2), "45");
    EXPECT_EQ(guardado(3), "<null>");
    ASSERT_EQ(fake.requests().size(), 1);
    EXPECT_EQ(fake.requests().first().query, "funcao=get_buscaidfunc&empresa=12&codusuario=2");

    EXPECT_EQ(busca(2), "45");
    EXPECT_EQ(fake.requests().size(), 1);
}

struct UnknownCase {
    const char* name;
    FakeReply reply;
};

class BuscarIdFuncUnknown : public BuscarIdFuncTest, public ::testing::WithParamInterface<UnknownCase> {};

TEST_P(BuscarIdFuncUnknown, StoresNothingAndAsksAgainNextTime)
{
    fake.answer("/fvendas/api/api_busca_idfunc.php", GetParam().reply);
    EXPECT_EQ(busca(3), "");
    EXPECT_EQ(busca(3), "");
    EXPECT_EQ(guardado(3), "<null>");
    EXPECT_EQ(fake.requests().size(), 2);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Replies, BuscarIdFuncUnknown,
                         ::testing::Values(UnknownCase{"EmptyArray", FakeReply::json("[]")},
                                           UnknownCase{"NoId", FakeReply::json(R"([{"erro":"nao achou"}])")},
                                           UnknownCase{"ZeroId", FakeReply::json(R"([{"id":0}])")},
                                           UnknownCase{"NullId", FakeReply::json(R"([{"id":null}])")},
                                           UnknownCase{"ServerError", FakeReply{500, "<b>erro</b>", "text/html"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuscarIdFuncTest, AStoredIdIsReturnedWithoutAsking)
{
    dm->executa("update FUNCION set ID_SERVER_FV = '88' where CODIGO = 3");
    EXPECT_EQ(busca(3), "88");
    EXPECT_TRUE(fake.requests().isEmpty());
}

TEST_F(BuscarIdFuncTest, ServiceDownGivesNoId)
{
    semInternet();
    EXPECT_EQ(busca(2), "");
    EXPECT_EQ(guardado(2), "<null>");
}

TEST_F(BuscarIdFuncTest, DatabaseErrorsReachTheCaller)
{
    dm->desconectar();
    EXPECT_THROW(busca(2), firebird::Error);
}

}  // namespace

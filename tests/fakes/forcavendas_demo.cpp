// A local stand-in of the sales-force service for the demo installation: the
// HTTPS fake of the tests, on 127.0.0.1 only, with a certificate of the test
// CA, answering what salesdesk asks of the service for the demo company
// (COMERCIO SAO JOAO, CNPJ 12.345.678/0001-95) and holding a few orders of
// the demo's customers and products, dated April 2026.
//
//   forcavendas_demo FOLDER
//
// Writes FOLDER/ca.pem (the CA that salesdesk trusts through [HTTP]
// ArquivoCA) and then FOLDER/porta (the port it listens on), and runs until
// SIGTERM or SIGINT. What it keeps (the orders' marks, what salesdesk sent)
// lives in memory and starts over with each start.
#include "endsignals.h"
#include "httpsfake.h"
#include "pedidosfake.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QUrlQuery>

#include <cstdio>
#include <exception>

namespace {

const QByteArray idEmpresa = "12";

// What the service has on the demo company: its id, its price table and its
// salespeople, whose ids are 40 plus their code in VEXA (2 MARIA, 3 JOÃO).
void empresa(HttpsFake& servico)
{
    servico.answer("/", FakeReply{200, "ok", "text/plain"});
    servico.answer("/api/empresacnpj/12.345.678/0001-95",
                   FakeReply::json(R"({"nome":"COMERCIO SAO JOAO LTDA","cnpj":"12345678000195","id":)" + idEmpresa + "}"));
    servico.answer("/fvendas/api/api_busca_forpgto.php", FakeReply::json(R"([{"descricao":"A VISTA","id":"3"}])"));
    servico.handle("/fvendas/api/api_busca_idfunc.php", [](const FakeRequest& request) {
        const int codigo = QUrlQuery(QString::fromLatin1(request.query)).queryItemValue(QStringLiteral("codusuario")).toInt();
        if (codigo != 2 && codigo != 3)
            return FakeReply::json("[]");
        return FakeReply::json(QStringLiteral(R"([{"id":"%1"}])").arg(40 + codigo).toUtf8());
    });
}

// What an export run sends: the catalogue, the price table, each
// salesperson's customers; all taken, none to deactivate.
void exportacao(HttpsFake& servico)
{
    const FakeReply recebido = FakeReply::json(R"({"status":"ok"})");
    for (const QByteArray& caminho : {"/api/produtos/" + idEmpresa, "/api/tabelas_pv/" + idEmpresa,
                                      QByteArray("/api/clientes/42"), QByteArray("/api/clientes/43")})
        servico.answer(caminho, recebido);
    servico.answer("/fvendas/api/api_desatprod.php", FakeReply::json("[]"));
}

ItemFake item(int codigo, const char* descricao, const char* qtde, const char* valor, const char* desconto,
              const char* total)
{
    return {QString::number(codigo), QString::fromUtf8(descricao), QString::fromLatin1(qtde), QString::fromLatin1(valor),
            QString::fromLatin1(desconto), QString::fromLatin1(total)};
}

// Orders the salespeople took in April 2026 from the demo's customers, with
// the demo's products at VEXA's prices.
QList<PedidoFake> pedidos()
{
    return {
        {601, "2", "1", "ANA BEATRIZ CONCEIÇÃO", "0.00", "DINHEIRO", "1x", "54.27", "2026-04-14 09:15:00", false,
         {item(1, "CAFÉ TORRADO E MOÍDO 500G", "2", "18.90", "0.00", "37.80"),
          item(2, "AÇÚCAR CRISTAL 1KG", "3", "5.49", "0.00", "16.47")}},
        {602, "3", "2", "PADARIA PÃO DOURADO LTDA", "5.00", "BOLETO", "3x", "124.58", "2026-04-22 10:40:00", false,
         {item(3, "ARROZ TIPO 1 5KG", "4", "27.90", "5.00", "106.60"),
          item(4, "FEIJÃO CARIOCA 1KG", "2", "8.99", "0.00", "17.98")}},
        {603, "2", "3", "CARLOS EDUARDO FONSECA", "0.00", "PIX", "1x", "29.55", "2026-04-28 16:05:00", false,
         {item(11, "ÓLEO DE SOJA 900ML", "3", "7.99", "0.00", "23.97"),
          item(8, "DETERGENTE LÍQUIDO NEUTRO 500ML", "2", "2.79", "0.00", "5.58")}},
    };
}

// FOLDER/NAME with CONTENTS, whole or not at all.
void grava(const QString& pasta, const QString& nome, const QByteArray& conteudo)
{
    QSaveFile arquivo(pasta + u'/' + nome);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit())
        throw std::runtime_error("não foi possível gravar " + arquivo.fileName().toStdString());
}

QByteArray conteudo(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error("não foi possível ler " + caminho.toStdString());
    return arquivo.readAll();
}

}  // namespace

int main(int argc, char** argv)
{
    platform::EndSignals::blockEndSignals();  // before any thread starts: no thread takes SIGTERM, SIGINT
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: forcavendas_demo PASTA\n");
        return 2;
    }
    try {
        const QString pasta = QString::fromLocal8Bit(argv[1]);
        HttpsFake servico;
        empresa(servico);
        exportacao(servico);
        PedidosFake pedidosFake(servico);
        pedidosFake.adiciona(pedidos());
        grava(pasta, QStringLiteral("ca.pem"), conteudo(TestCa::instance().caFile));
        grava(pasta, QStringLiteral("porta"), QByteArray::number(servico.port()) + '\n');
        platform::EndSignals fim([] { QCoreApplication::quit(); });
        return app.exec();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "forcavendas_demo: %s\n", e.what());
        return 1;
    }
}

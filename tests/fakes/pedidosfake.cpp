#include "pedidosfake.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace {

QDateTime momento(const QString& texto)
{
    for (const char* formato : {"yyyy-MM-dd HH:mm:ss", "yyyy.MM.dd HH:mm:ss"}) {
        const QDateTime m = QDateTime::fromString(texto, QLatin1String(formato));
        if (m.isValid())
            return m;
    }
    return {};
}

// A member written as the service writes it: key, colon, JSON value.
QByteArray membro(const char* chave, const QJsonValue& valor)
{
    QJsonArray envolto{valor};
    QByteArray json = QJsonDocument(envolto).toJson(QJsonDocument::Compact);
    return '"' + QByteArray(chave) + "\":" + json.mid(1, json.size() - 2);
}

QByteArray objeto(const QList<QByteArray>& membros)
{
    QByteArray o = "{";
    for (qsizetype i = 0; i < membros.size(); ++i)
        o += (i ? "," : "") + membros[i];
    return o + '}';
}

QByteArray lista(const QList<QByteArray>& objetos)
{
    QByteArray l = "[";
    for (qsizetype i = 0; i < objetos.size(); ++i)
        l += (i ? "," : "") + objetos[i];
    return l + ']';
}

ItemFake item(const char* codigo, const char* descricao, const char* qtde, const char* valor, const char* desconto,
              const char* total)
{
    return {QString::fromUtf8(codigo), QString::fromUtf8(descricao), QString::fromUtf8(qtde), QString::fromUtf8(valor),
            QString::fromUtf8(desconto), QString::fromUtf8(total)};
}

}  // namespace

PedidosFake::PedidosFake(HttpsFake& fake)
{
    fake.handle(caminho, [this](const FakeRequest& request) { return responde(request); });
}

QList<PedidoFake> PedidosFake::exemplos()
{
    return {
        {501, "2", "1", "ANA BEATRIZ CONCEIÇÃO", "0.00", "DINHEIRO", "1x", "56.26", "2026-06-01 09:15:00", false,
         {item("1", "CAFÉ TORRADO E MOÍDO 500G", "2", "18.90", "0.00", "37.80"),
          item("2", "AÇÚCAR CRISTAL 1KG", "3", "5.49", "0.00", "16.47"),
          item("8", "DETERGENTE LÍQUIDO NEUTRO 500ML", "1", "1.99", "0", "1.99")}},
        {502, "3", "2", "PADARIA PÃO DOURADO LTDA", "5.00", "BOLETO", "3x", "106.60", "2026-06-01 10:40:00", false,
         {item("3", "ARROZ TIPO 1 5KG", "4", "27.90", "5.00", "106.60")}},
        {503, "2", "1", "ANA BEATRIZ CONCEIÇÃO", "0.00", "PIX", "1x", "4.80", "2026-06-01 11:05:00", false,
         {item("5", "REFRIGERANTE GUARANÁ 2L", "0,5", "9.60", "0.00", "4.80")}},
        {504, "3", "2", "PADARIA PÃO DOURADO LTDA", "1.00", "DINHEIRO", "1x", "0.00", "2026-06-01 11:30:00", false,
         {item("4", "FEIJÃO CARIOCA 1KG", "0", "8.50", "1.00", "0.00")}},
        {505, "2", "1", "ANA BEATRIZ CONCEIÇÃO", "0.00", "DINHEIRO", "1x", "0.00", "2026-06-01 12:00:00", false, {}},
        {500, "2", "1", "ANA BEATRIZ CONCEIÇÃO", "0.00", "DINHEIRO", "1x", "37.80", "2026-06-01 08:00:00", true,
         {item("1", "CAFÉ TORRADO E MOÍDO 500G", "2", "18.90", "0.00", "37.80")}},
    };
}

void PedidosFake::adiciona(const PedidoFake& pedido)
{
    QMutexLocker lock(&mutex_);
    pedidos_ << pedido;
}

void PedidosFake::adiciona(const QList<PedidoFake>& pedidos)
{
    for (const PedidoFake& p : pedidos)
        adiciona(p);
}

void PedidosFake::falhaItens(int pedido, const FakeReply& resposta)
{
    QMutexLocker lock(&mutex_);
    falhasItens_[pedido] = resposta;
}

void PedidosFake::falhaMarca(int pedido, const FakeReply& resposta)
{
    QMutexLocker lock(&mutex_);
    falhasMarca_[pedido] = resposta;
}

bool PedidosFake::importado(int pedido) const
{
    QMutexLocker lock(&mutex_);
    for (const PedidoFake& p : pedidos_)
        if (p.id == pedido)
            return p.importado;
    return false;
}

QList<int> PedidosFake::marcas() const
{
    QMutexLocker lock(&mutex_);
    return marcas_;
}

QStringList PedidosFake::datasSincronismo() const
{
    QMutexLocker lock(&mutex_);
    return datas_;
}

FakeReply PedidosFake::responde(const FakeRequest& request)
{
    QMutexLocker lock(&mutex_);
    const QUrlQuery consulta(QString::fromLatin1(request.query));
    const auto valor = [&](const char* chave) { return consulta.queryItemValue(QLatin1String(chave), QUrl::FullyDecoded); };
    const QString funcao = valor("funcao");

    if (funcao == QLatin1String("get_VerifPedido")) {
        int espera = 0;
        for (const PedidoFake& p : pedidos_)
            espera += p.importado ? 0 : 1;
        return FakeReply::json(lista({objeto({membro("contped", espera)})}));
    }
    if (funcao == QLatin1String("get_pedido") && consulta.hasQueryItem(QStringLiteral("pedido"))) {
        const int id = valor("pedido").toInt();
        if (falhasMarca_.contains(id))
            return falhasMarca_.take(id);
        for (PedidoFake& p : pedidos_) {
            if (p.id == id) {
                p.importado = true;
                marcas_ << id;
                return FakeReply::json(R"({"status":"ok"})");
            }
        }
        return FakeReply::json(R"({"erro":"pedido não encontrado"})", 404);
    }
    if (funcao == QLatin1String("get_pedido")) {
        datas_ << valor("datasinc");
        const QDateTime desde = momento(valor("datasinc"));
        if (!desde.isValid())
            return FakeReply::json(R"({"erro":"datasinc inválida"})", 400);
        QList<QByteArray> objetos;
        for (const PedidoFake& p : pedidos_) {
            if (momento(p.datahora) < desde)
                continue;
            objetos << objeto({membro("id", p.id), membro("codigo_usuario", p.codigoUsuario),
                               membro("codigo_cliente", p.codigoCliente), membro("razao_social", p.razaoSocial),
                               membro("total_desconto", p.totalDesconto), membro("DescForpgto", p.formaPgto),
                               membro("DescParcela", p.parcelas), membro("total_pedido", p.totalPedido),
                               membro("datahora", p.datahora), membro("importado", p.importado ? 1 : 0)});
        }
        return FakeReply::json(lista(objetos));
    }
    if (funcao == QLatin1String("get_ped_item")) {
        const int id = valor("pedido").toInt();
        if (falhasItens_.contains(id))
            return falhasItens_.take(id);
        QList<QByteArray> objetos;
        for (const PedidoFake& p : pedidos_)
            if (p.id == id)
                for (const ItemFake& i : p.itens)
                    objetos << objeto({membro("Pedido", p.id), membro("Codigo", i.codigo),
                                       membro("Descricao", i.descricao), membro("qtde", i.qtde),
                                       membro("valor_nominal", i.valorNominal), membro("desc_Valor", i.descValor),
                                       membro("Total_liquido", i.totalLiquido)});
        return FakeReply::json(lista(objetos));
    }
    return FakeReply{404, "funcao desconhecida", "text/plain"};
}

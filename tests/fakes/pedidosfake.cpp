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

// A string as PHP's json_encode writes it by default.
QByteArray textoEscapado(const QString& texto)
{
    QByteArray r = "\"";
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\' || u == u'/')
            r += '\\' + QByteArray(1, static_cast<char>(u));
        else if (u == u'\n')
            r += "\\n";
        else if (u == u'\t')
            r += "\\t";
        else if (u < 0x20 || u > 0x7e)
            r += "\\u" + QByteArray::number(u, 16).rightJustified(4, '0');
        else
            r += static_cast<char>(u);
    }
    return r + '"';
}

// One JSON object as the service writes it: its members in order, each key,
// colon and value, unless `escritos` gives the member's text or leaves it out.
QByteArray objeto(const QList<std::pair<QByteArray, QJsonValue>>& membros, const QMap<QByteArray, QByteArray>& escritos,
                  bool escapa)
{
    QByteArray o;
    for (const auto& [chave, valor] : membros) {
        QByteArray json;
        if (escritos.contains(chave)) {
            json = escritos.value(chave);
            if (json.isEmpty())
                continue;
        } else if (escapa && valor.isString()) {
            json = textoEscapado(valor.toString());
        } else {
            json = QJsonDocument(QJsonArray{valor}).toJson(QJsonDocument::Compact);
            json = json.mid(1, json.size() - 2);
        }
        if (!o.isEmpty())
            o += ',';
        o += '"' + chave + "\":" + json;
    }
    return '{' + o + '}';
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

PedidoFake PedidosFake::daAna(int id, const QString& totalDesconto, const QString& totalPedido, const QList<ItemFake>& itens)
{
    return {id, "2", "1", "ANA BEATRIZ CONCEIÇÃO", totalDesconto, "DINHEIRO", "1x", totalPedido, "2026-06-01 09:00:00", false, itens};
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

void PedidosFake::substitui(const PedidoFake& pedido)
{
    QMutexLocker lock(&mutex_);
    for (PedidoFake& p : pedidos_)
        if (p.id == pedido.id)
            p = pedido;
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

void PedidosFake::escapaTextos(bool escapa)
{
    QMutexLocker lock(&mutex_);
    escapa_ = escapa;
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
        return FakeReply::json(lista({objeto({{"contped", espera}}, {}, false)}));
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
            objetos << objeto({{"id", p.id},
                               {"codigo_usuario", p.codigoUsuario},
                               {"codigo_cliente", p.codigoCliente},
                               {"razao_social", p.razaoSocial},
                               {"total_desconto", p.totalDesconto},
                               {"DescForpgto", p.formaPgto},
                               {"DescParcela", p.parcelas},
                               {"total_pedido", p.totalPedido},
                               {"datahora", p.datahora},
                               {"importado", p.importado ? 1 : 0}},
                              p.escritos, escapa_);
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
                    objetos << objeto({{"Pedido", p.id},
                                       {"Codigo", i.codigo},
                                       {"Descricao", i.descricao},
                                       {"qtde", i.qtde},
                                       {"valor_nominal", i.valorNominal},
                                       {"desc_Valor", i.descValor},
                                       {"Total_liquido", i.totalLiquido}},
                                      i.escritos, escapa_);
        return FakeReply::json(lista(objetos));
    }
    return FakeReply{404, "funcao desconhecida", "text/plain"};
}

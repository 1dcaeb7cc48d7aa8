// Records 70 (freight documents), 74 (inventory) and 75 (the products the
// file mentions, from the work table Tipo75).
#include "conversionerror.h"
#include "convert.h"
#include "cps.h"
#include "productlookup.h"
#include "progress.h"
#include "sintegrarecords.h"
#include "sintegrasections.h"
#include "sqlquery.h"

namespace fiscalbay {

using namespace platform;
using namespace shared;

void registros70(Geracao& g)
{
    g.monitor.tipo(QStringLiteral("Processando Registro tipo 70"));
    g.RegistroAtual = QStringLiteral("TIPO70");
    firebird::Statement conhecimentos =
        runQuery(g.leitura.vexa,
                 QStringLiteral("select * from CONHE_TRANSP c,TRANSP f WHERE c.codigoemit=f.codigo and "
                                "Datacontabil >= :INICIO and Datacontabil <= :FIM "),
                 periodo(g));
    g.arquivo.descarrega();
    while (conhecimentos.next()) {
        const firebird::Row& c = conhecimentos.row();
        g.monitor.passo();
        g.monitor.contador(texto(c, "NUMERO"));
        const QString onde = QStringLiteral("do conhecimento %1").arg(texto(c, "NUMERO").trimmed());
        // A carrier without a state: an operation within the state (CFOP 1 or
        // 5) is the company's state; otherwise the document is left out.
        QString uf = texto(c, "ESTADO").left(2);
        if (uf.trimmed().isEmpty()) {
            const QString cfop = texto(c, "CFOP").trimmed();
            if (cfop.startsWith(QLatin1Char('1')) || cfop.startsWith(QLatin1Char('5'))) {
                uf = g.empresa.estado;
            } else {
                g.avisa(QStringLiteral("TIPO70 - transportador sem UF %1: não gravado").arg(onde));
                continue;
            }
        }
        g.confereIe(texto(c, "INSCEST").left(14), texto(c, "INSCEST"), onde);
        Registro r(kRegistro70);
        r.set("cnpj", g.numerico(texto(c, "CPF_CGC"), 14, QStringLiteral("CPF_CGC"), onde))
            .set("ie", texto(c, "INSCEST"))
            .set("data", c.value(QStringLiteral("DATACONTABIL")).toDate())
            .set("uf", uf)
            .set("modelo", qint64(StrToInt(texto(c, "MODELO"))))
            .set("serie", texto(c, "SERIE"))
            .set("subserie", texto(c, "SUBSERIE"))
            .set("numero", qint64(StrToInt(texto(c, "NUMERO"))))
            .set("cfop", texto(c, "CFOP"))
            .set("total", valor(c, "VR_TOTAL"))
            .set("baseIcms", valor(c, "BC_ICMS"))
            .set("icms", valor(c, "VR_ICMS"))
            .set("isenta", valor(c, "ISENTA"))
            .set("outras", valor(c, "OUTRAS"))
            .set("frete", texto(c, "CIF_FOB").trimmed() == QStringLiteral("CIF") ? QStringLiteral("1") : QStringLiteral("2"))
            .set("situacao", texto(c, "SITUACAO").trimmed() == QStringLiteral("CANCELADO") ? QStringLiteral("S")
                                                                                            : QStringLiteral("N"));
        g.escreve(70, r);
    }
}

void registros74(Geracao& g)
{
    g.monitor.tipo(QStringLiteral("Processando Registro tipo 74"));
    g.RegistroAtual = QStringLiteral("TIPO74");
    firebird::Transaction& db = g.leitura.vexa;
    const QDate dataInventario = StrToDate(g.pedido.dataInventario);
    firebird::Statement cabecalho = runQuery(db, QStringLiteral("select DT_IMPRESSAO from MANUT_INV where DATA_CAB = :DATA_CAB "),
                                             {{QStringLiteral("DATA_CAB"), dataInventario}});
    const QVariant impressao = cabecalho.next() ? cabecalho.value(0) : QVariant();
    cabecalho.close();
    if (impressao.toString().trimmed().isEmpty())
        throw AbortoSintegra(QStringLiteral("Inventário não encontrado,  VERIFIQUE!"), AbortoSintegra::Caixa::Informacao);

    const firebird::Params doInventario{{QStringLiteral("DATA_INV"), impressao}};
    firebird::Statement contagem = runQuery(db, QStringLiteral("Select count(codigo) as nreg from ESTOQUE_INI where DATA_INV = :DATA_INV "
                                                               "and Estoque > 0 and pcusto > 0"), doInventario);
    g.monitor.inicioSecao(contagem.next() ? contagem.value(0).toInt() : 0);
    g.arquivo.descarrega();
    firebird::Statement inventario = runQuery(
        db, QStringLiteral("select distinct i.*, p.codigo, p.codigobarra, p.descricao, p.REF, p.ALIQ_ECF, p.IPI "
                           "from estoque_ini i inner join produto p on p.codigo = i.codigo "
                           "where i.pcusto > 0 and i.estoque > 0 and DATA_INV = :DATA_INV and p.sittributaria is not null "
                           "and (DESATIVA = 'NAO' or DESATIVA IS NULL ) order by p.descricao"),
        doInventario);
    while (inventario.next()) {
        const firebird::Row& l = inventario.row();
        g.monitor.passo();
        g.monitor.contador(texto(l, "CODIGO"));
        const QString codigo = codigoDoNumero(texto(l, "CODIGO"));
        const Currency estoque = valor(l, "ESTOQUE");
        Registro r(kRegistro74);
        r.set("data", dataInventario)
            .set("produto", codigo)
            .set("quantidade", estoque)
            .set("valor", (valor(l, "PCUSTO") * estoque).rounded(2))
            .set("uf", g.empresa.estado);
        if (!g.tipo75.contem(codigo)) {
            LinhaTipo75 linha;
            linha.codigo = codigo;
            linha.descricao = texto(l, "DESCRICAO").trimmed();
            if (linha.descricao.isEmpty())
                linha.descricao = BuscaCampoProduto(db, QStringLiteral("Descricao"), texto(l, "CODIGO")).trimmed();
            linha.ref = texto(l, "REF");
            linha.aliq = texto(l, "ALIQ_ECF").isEmpty() ? Currency() : valor(l, "ALIQ_ECF");
            if (!l.value(QStringLiteral("IPI")).isNull())
                linha.ipi = valor(l, "IPI");
            g.tipo75.inclui(linha);
        }
        g.escreve(74, r);
    }
}

namespace {

// What record 75 learns about a code from VEXA's products.
struct Descricao75 {
    QString descricao;
    QString unidade;
    QString ncm = QStringLiteral("00000000");
};

// The look-ups of record 75, prepared once per run. A code is 14 digits, so
// matching it "like" a barcode is matching it exactly; "=" lets the database
// use its barcode indexes instead of reading every product per code.
class Consultas75 {
public:
    Consultas75(const Geracao& g)
        : porCodigoBarra_(g.leitura.vexa,
                          QStringLiteral("select descricao,ref,aliq,ipi,nbm from produto where codigobarra = :CODIGO")),
          barra_(g.leitura.vexa, QStringLiteral("select first 1 codpro from barra where codbarra = :CODIGO")),
          porCodigo_(g.leitura.vexa, QStringLiteral("select DESCRICAO,ref,ipi,aliq from produto where codigo = :CODIGO"))
    {
        if (g.pedido.registro60 && !g.empresa.caminhoSintegra.trimmed().isEmpty() && g.leitura.sintegra) {
            try {
                sintegra_.emplace(*g.leitura.sintegra,
                                  QStringLiteral("select descricao from tipo75 where CODIGOPRODUTO = :CODIGO"));
            } catch (const firebird::Error&) {
                // The SINTEGRA database's descriptions are a last resort only.
            }
        }
    }

    Descricao75 descreve(const LinhaTipo75& linha, const QString& codigo)
    {
        // The first product with the code as its barcode; its description
        // and unit serve again below when nothing else gave a description.
        const std::optional<Produto75> doCodigoBarra = primeiro(porCodigoBarra_, codigo);
        Descricao75 d;
        d.descricao = linha.descricao.trimmed();
        if (d.descricao.isEmpty() && doCodigoBarra)
            d.descricao = doCodigoBarra->descricao;
        d.unidade = !linha.ref.trimmed().isEmpty() ? linha.ref.trimmed()
                                                   : (doCodigoBarra ? doCodigoBarra->unidade : QString());
        if (doCodigoBarra && !doCodigoBarra->ncm.trimmed().isEmpty())
            d.ncm = doCodigoBarra->ncm.trimmed().left(8);

        const QString semZeros = semZerosAEsquerda(codigo);
        if (d.descricao.trimmed().isEmpty()) {
            std::optional<firebird::Row> barra = barra_.primeiraLinha(chave(codigo));
            if (!barra)
                barra = barra_.primeiraLinha(chave(QStringLiteral("1") + codigo));
            if (barra)
                usa(primeiro(porCodigo_, barra->value(0)), d);
        }
        if (d.descricao.trimmed().isEmpty()) {
            // The product with the code as its barcode gives description and
            // unit, both empty when there is none.
            d.descricao = doCodigoBarra ? doCodigoBarra->descricao : QString();
            d.unidade = doCodigoBarra ? doCodigoBarra->unidade : QString();
        }
        if (d.descricao.trimmed().isEmpty() && semZeros.size() < 8)
            usa(primeiro(porCodigo_, semZeros), d);
        if (d.descricao.trimmed().isEmpty() && sintegra_) {
            try {
                if (const std::optional<firebird::Row> s = sintegra_->primeiraLinha(chave(semZeros)))
                    d.descricao = s->value(0).toString();
            } catch (const firebird::Error&) {
                // Ignored on purpose: the SINTEGRA database's descriptions
                // are a last resort, and the line is written without one.
            }
        }
        return d;
    }

private:
    // What a product statement gives: its first product's description,
    // unit (REF) and, where the statement reads it, NCM (NBM).
    struct Produto75 {
        QString descricao;
        QString unidade;
        QString ncm;
    };

    static QString semZerosAEsquerda(const QString& codigo)
    {
        qsizetype i = 0;
        while (i < codigo.size() && codigo[i] == QLatin1Char('0'))
            ++i;
        return codigo.mid(i);
    }

    static firebird::Params chave(const QVariant& codigo) { return {{QStringLiteral("CODIGO"), codigo}}; }

    static std::optional<Produto75> primeiro(Consulta& consulta, const QVariant& codigo)
    {
        const std::optional<firebird::Row> p = consulta.primeiraLinha(chave(codigo));
        if (!p)
            return std::nullopt;
        // Only the barcode statement reads the NCM.
        return Produto75{texto(*p, "DESCRICAO"), texto(*p, "REF"), p->contains(QStringLiteral("NBM")) ? texto(*p, "NBM") : QString()};
    }

    // Description and unit from the product found, if any.
    static void usa(const std::optional<Produto75>& produto, Descricao75& d)
    {
        if (produto) {
            d.descricao = produto->descricao;
            d.unidade = produto->unidade;
        }
    }

    Consulta porCodigoBarra_;
    Consulta barra_;
    Consulta porCodigo_;
    std::optional<Consulta> sintegra_;
};

}  // namespace

void registros75(Geracao& g)
{
    g.RegistroAtual = QStringLiteral("TIPO75");
    Consultas75 consultas(g);
    g.monitor.inicioSecao(g.tipo75.quantidade());
    g.tipo75.percorre([&](const LinhaTipo75& linha) {
        g.monitor.passo();
        const QString codigo = codigoDoNumero(linha.codigo);
        g.monitor.contador(codigo);
        const Descricao75 d = consultas.descreve(linha, codigo);
        const QString descricao = d.descricao.left(40).trimmed();
        const QString unidade = d.unidade.left(3).trimmed();
        Registro r(kRegistro75);
        r.set("inicio", g.inicio)
            .set("fim", g.fim)
            .set("produto", codigo)
            .set("ncm", d.ncm)
            .set("descricao", descricao.isEmpty() ? QStringLiteral("Produto") : descricao)
            .set("unidade", unidade.isEmpty() ? QStringLiteral("UND   ") : unidade + QStringLiteral("   "))
            .set("ipi", linha.ipi.value_or(Currency()))
            .set("icms", linha.aliq ? ValorCampo(*linha.aliq) : ValorCampo(QStringLiteral("0000")));
        g.escreve(75, r);
    });
}

}  // namespace fiscalbay

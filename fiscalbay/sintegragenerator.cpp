#include "sintegragenerator.h"

#include <algorithm>

#include "conversionerror.h"
#include "convert.h"
#include "cps.h"
#include "dialogs.h"
#include "progress.h"
#include "sintegrarecords.h"
#include "sintegrasections.h"
#include "sqlquery.h"
#include "winpath.h"

#include <QDir>

#include <algorithm>

#include <memory>

namespace fiscalbay {

using namespace platform;
using namespace shared;

namespace {

// A date field left as its mask ("  /  /    ", or "//" as Qt gives it).
bool dataVazia(const QString& texto)
{
    return QString(texto).remove(QLatin1Char('/')).trimmed().isEmpty();
}

class SemMonitor : public MonitorSintegra {};

}  // namespace

Empresa leEmpresa(firebird::Transaction& vexa)
{
    firebird::Statement query = runQuery(vexa, QStringLiteral("select * from EMPRESA"));
    if (!query.next())
        return {};
    const firebird::Row& r = query.row();
    return Empresa{texto(r, "CPF_CGC"),  texto(r, "IE"),        texto(r, "NOME"),     texto(r, "CIDADE"),
                   texto(r, "Estado"),   texto(r, "TELEFONE1"), texto(r, "Endereco"), texto(r, "EndNumero"),
                   texto(r, "BAIRRO"),   texto(r, "CEP"),       texto(r, "Contato"),  texto(r, "Caminho_Sintegra"),
                   r.value(QStringLiteral("NFCE_SERIE")).toInt()};
}

void Geracao::escreve(int tipo, const Registro& registro)
{
    registro.monta(linha);
    arquivo.escreve(linha);
    linha.limpaLinha();
    totais.soma(tipo);
}

void Geracao::escreveLinha(int tipo, const QString& texto)
{
    linha.limpaLinha();
    linha.MontaLinha(1, texto);
    arquivo.escreve(linha);
    linha.limpaLinha();
    totais.soma(tipo);
}

void Geracao::avisa(const QString& mensagem)
{
    mensagens << mensagem;
    monitor.mensagem(mensagem);
}

QString Geracao::numerico(const QString& armazenado, int largura, const QString& nome, const QString& onde)
{
    const QString digitos = SomenteNumeros(armazenado);
    const bool letras = std::any_of(armazenado.begin(), armazenado.end(), [](QChar c) { return c.isLetter(); });
    if (letras || digitos.isEmpty() || digitos.size() > largura) {
        // Said once, however many lines of the document carry the field.
        const QString aviso = QStringLiteral("%1 - %2 '%3' %4 não é um número de até %5 dígitos")
                                  .arg(RegistroAtual, nome, armazenado.trimmed(), onde)
                                  .arg(largura);
        if (!mensagens.contains(aviso))
            avisa(aviso);
    }
    return AlinhaDireita(digitos, largura, QLatin1Char('0'));
}

void Geracao::confereIe(const QString& gravada, const QString& armazenada, const QString& onde)
{
    const QString ie = gravada.trimmed();
    const QString digitos = ie.startsWith(QLatin1Char('P')) ? ie.mid(1) : ie;
    if (ie == QStringLiteral("ISENTO") || (!digitos.isEmpty() && SomenteNumeros(digitos) == digitos))
        return;
    const QString aviso = QStringLiteral("%1 - IE '%2' %3 não é ISENTO nem só dígitos: o validador recusará a linha, VERIFIQUE!")
                              .arg(RegistroAtual, armazenada.trimmed(), onde);
    if (!mensagens.contains(aviso))
        avisa(aviso);
}

void SetarCampoZero(TDtm04& dtm, Progress& progress)
{
    static const QStringList colunas = {
        QStringLiteral("VICMSDESON"),     QStringLiteral("VFCPST"),        QStringLiteral("frete_it"),
        QStringLiteral("frete"),          QStringLiteral("IPI"),           QStringLiteral("desconto"),
        QStringLiteral("RATEIO_OUTDESP"), QStringLiteral("RATEIO_SEGURO"), QStringLiteral("vipidevol"),
        QStringLiteral("VALOR_ICMSUB"),   QStringLiteral("DESCONTO_VALOR"), QStringLiteral("ipi_it"),
        QStringLiteral("BCI_IT"),         QStringLiteral("VRICMS_IT"),     QStringLiteral("BASE_ICMSUB"),
        QStringLiteral("icms"),           QStringLiteral("RATEIO_ISENTO")};
    progress.status(QStringLiteral("Aguarde Processando..."));
    // Every column in one pass over the items; a database that lacks one of
    // them gets one statement per column, and the missing column's fails.
    QStringList zeros;
    QStringList vazias;
    for (const QString& coluna : colunas) {
        zeros << QStringLiteral("%1 = coalesce(%1, 0)").arg(coluna);
        vazias << QStringLiteral("%1 is null").arg(coluna);
    }
    const auto roda = [&dtm](const QString& sql) {
        firebird::Transaction update = dtm.start(QStringLiteral("TransUPDATE"));
        runQuery(update, sql);
        update.commit();
    };
    try {
        roda(QStringLiteral("update LANCNF2 set %1 where %2").arg(zeros.join(QStringLiteral(", ")), vazias.join(QStringLiteral(" or "))));
    } catch (const firebird::Error&) {
        for (const QString& coluna : colunas) {
            try {
                roda(QStringLiteral("update LANCNF2 set %1 = 0 where %1 is null").arg(coluna));
            } catch (const firebird::Error&) {
                // skipped, as any failing column
            }
        }
    }
    progress.status(QString());
}

QString nomeArquivoSintegra(const QDate& inicio, const QString& nome, const QString& cnpj)
{
    const auto semProibidos = [](QString texto) {
        static const QString proibidos = QStringLiteral("/\\:*?\"<>|");
        texto.removeIf([](QChar c) { return proibidos.contains(c); });
        return texto;
    };
    return QStringLiteral("F%1_%2_%3.TXT")
        .arg(inicio.toString(QStringLiteral("MMyyyy")), semProibidos(nome.left(4)), semProibidos(cnpj));
}

namespace {

// Step 6: the first failing check refuses the run; first the period's dates,
bool recusaPeriodo(const PedidoSintegra& pedido, Dialogs& dialogs, ResultadoSintegra& resultado)
{
    if (dataVazia(pedido.dataInicial)) {
        dialogs.information(QStringLiteral("Data inicial vazia"));
        resultado.foco = ResultadoSintegra::Foco::DataInicial;
        return true;
    }
    if (dataVazia(pedido.dataFinal)) {
        dialogs.information(QStringLiteral("Data Final vazia"));
        resultado.foco = ResultadoSintegra::Foco::DataFinal;
        return true;
    }
    return false;
}

// then the company's registration.
bool recusaEmpresa(const Empresa& empresa, Dialogs& dialogs)
{
    for (const QString* campo : {&empresa.cnpj, &empresa.ie, &empresa.nome, &empresa.cidade, &empresa.endNumero, &empresa.telefone}) {
        if (campo->trimmed().isEmpty()) {
            dialogs.information(QStringLiteral("Cadastro da empresa incompleto, VERIFIQUE!"));
            return true;
        }
    }
    return false;
}

// Preparation of Tipo75: a failure stops the run, since record 75 would
// otherwise describe codes left over from an earlier run.
void preparaTipo75(Geracao& g)
{
    const QString pasta = winpath::inAppDir(QStringLiteral("Dados"));
    try {
        g.tipo75.prepara(pasta);
    } catch (const std::exception& e) {
        throw AbortoSintegra(QStringLiteral("Erro: %1 %2").arg(QDir::toNativeSeparators(pasta), QString::fromUtf8(e.what())));
    }
}

// A section: its status text first, then its lines when ticked.
void secao(Geracao& g, const QString& status, bool marcada, void (*escreve)(Geracao&))
{
    g.progress.status(status);
    if (marcada)
        escreve(g);
}

// The terminals' sections: an error that none of their rules expects stops
// the run and says in which record it happened, rather than leaving out the
// rest of the section while the run reports success.
void secaoTerminais(Geracao& g, const QString& status, bool marcada, void (*escreve)(Geracao&))
{
    try {
        secao(g, status, marcada, escreve);
    } catch (const AbortoSintegra&) {
        throw;
    } catch (const std::exception& e) {
        throw AbortoSintegra(QStringLiteral("Erro ao gerar o registro %1 - %2").arg(g.RegistroAtual, QString::fromUtf8(e.what())));
    }
}

void escreveSecoes(Geracao& g)
{
    const PedidoSintegra& p = g.pedido;
    secao(g, QStringLiteral("SINTEGRA TIPO 10"), p.registro10, registro10);
    g.arquivo.descarrega();
    secao(g, QStringLiteral("SINTEGRA TIPO 11"), p.registro11, registro11);
    preparaTipo75(g);
    secao(g, QStringLiteral("SINTEGRA TIPO 50"), p.registro50, registros50);
    secao(g, QStringLiteral("SINTEGRA TIPO 54"), p.registro54, registros54);
    secaoTerminais(g, QStringLiteral("SINTEGRA TIPO 60"), p.registro60, registros60);
    g.arquivo.descarrega();
    g.monitor.tipo(QStringLiteral("Tipo 61  "));
    secaoTerminais(g, QStringLiteral("SINTEGRA TIPO 61"), p.registro61, registros61);
    g.monitor.tipo(QStringLiteral("Tipo 70  "));
    secao(g, QStringLiteral("SINTEGRA TIPO 70"), p.registro70, registros70);
    g.monitor.tipo(QStringLiteral("Tipo 74  "));
    secao(g, QStringLiteral("SINTEGRA TIPO 74"), p.registro74, registros74);
    g.arquivo.descarrega();
    g.monitor.tipo(QStringLiteral("Tipo 75  "));
    secao(g, QStringLiteral("SINTEGRA TIPO 75"), p.registro75, registros75);
    g.tipo75.fecha();
    secao(g, QStringLiteral("SINTEGRA TIPO 90"), p.registro90, registro90);
    g.progress.status(QString());
}

}  // namespace

void registro90(Geracao& g)
{
    g.RegistroAtual = QStringLiteral("TIPO90");
    g.linha.limpaLinha();
    g.totais.define(90, 1);
    QString lista;
    for (int tipo : {50, 51, 53, 54, 55, 60, 61, 70, 74, 75}) {
        if (g.totais.contagem(tipo) != 0)
            lista += StrZero(tipo, 2) + StrZero(g.totais.contagem(tipo), 8);
    }
    lista += QStringLiteral("99") + StrZero(g.totais.total(), 8);
    Registro r(kRegistro90);
    r.set("cnpj", SomenteNumeros(g.empresa.cnpj)).set("ie", ieDoInformante(g.empresa)).set("totais", lista);
    r.monta(g.linha);
    g.arquivo.escreve(g.linha);
    g.linha.limpaLinha();
    g.progress.status(QString());
}

namespace {

// What sets a kind of run apart: the company check, where the file goes,
// its sections and what the user is told before and after.
struct Variante {
    bool confereEmpresa;
    QString (*caminho)(const QDate& inicio, const Empresa& empresa);
    void (*secoes)(Geracao& g);
    QString (*anuncio)(const QString& caminho);  // shown before the file is written; empty for none
    QString (*conclusao)(const QString& caminho);
};

// The main run's file: in the Sintegra folder beside the program, named
// after the month and the company.
QString caminhoSintegra(const QDate& inicio, const Empresa& empresa)
{
    const QString pasta = winpath::inAppDir(QStringLiteral("Sintegra"));
    if (!QDir().mkpath(pasta))
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta).toStdString());
    return QDir(pasta).filePath(nomeArquivoSintegra(inicio, empresa.nome, empresa.cnpj));
}

// The older run's file: in the program's folder, named after the month only.
QString caminhoTipo50(const QDate& inicio, const Empresa&)
{
    return winpath::inAppDir(nomeArquivoTipo50(inicio));
}

// The older run: records 10, 11 and 50, without record 90.
void secoesTipo50(Geracao& g)
{
    const PedidoSintegra& p = g.pedido;
    secao(g, QStringLiteral("SINTEGRA TIPO 10"), p.registro10, registro10);
    g.arquivo.descarrega();
    secao(g, QStringLiteral("SINTEGRA TIPO 11"), p.registro11, registro11);
    secao(g, QStringLiteral("SINTEGRA TIPO 50"), p.registro50, registros50Antigo);
    g.progress.status(QString());
}

const Variante kPrincipal{
    true, caminhoSintegra, escreveSecoes, [](const QString&) { return QString(); },
    [](const QString& caminho) { return QStringLiteral("Arquivo Sintegra gerado em:\n\n") + QDir::toNativeSeparators(caminho); }};

const Variante kTipo50{
    false, caminhoTipo50, secoesTipo50,
    [](const QString& caminho) { return QStringLiteral("O Arquivo será gerado em ") + QDir::toNativeSeparators(caminho); },
    [](const QString&) { return QStringLiteral("Arquivo Magnético Gerado"); }};

ResultadoSintegra gera(const Variante& variante, const PedidoSintegra& pedidoDialogo, TDtm04& dtm, Progress& progress,
                       Dialogs& dialogs, MonitorSintegra* monitor)
{
    SemMonitor semMonitor;
    MonitorSintegra& mon = monitor ? *monitor : semMonitor;
    ResultadoSintegra resultado;
    PedidoSintegra pedido = pedidoDialogo;
    try {
        SetarCampoZero(dtm, progress);
        progress.status(QStringLiteral("Preparando para gerar SINTEGRA..."));
        if (!pedido.registro54 && !pedido.registro60D && !pedido.registro60I && !pedido.registro74) {
            resultado.registro75Desmarcado = pedido.registro75;
            pedido.registro75 = false;
        }
        resultado.totais.zera();
        mon.contador(QString());

        // The sections read in one transaction per database: a transaction
        // per statement would cost a commit per row read.
        firebird::Transaction vexa = dtm.start(QStringLiteral("TransVEXA"));
        std::unique_ptr<firebird::Transaction> sintegra;
        if (dtm.connected(TDtm04::Database::DB_SINT))
            sintegra.reset(new firebird::Transaction(dtm.start(QStringLiteral("Transaction"))));
        Leitura leitura{dtm, vexa, sintegra.get()};
        // The reading ends with a commit when the run is refused, aborted or done.
        const auto encerraLeitura = [&] {
            vexa.commit();
            if (sintegra)
                sintegra->commit();
        };

        const Empresa empresa = leEmpresa(vexa);
        if (recusaPeriodo(pedido, dialogs, resultado) || (variante.confereEmpresa && recusaEmpresa(empresa, dialogs))) {
            encerraLeitura();
            progress.status(QString());
            resultado.estado = ResultadoSintegra::Estado::Recusado;
            return resultado;
        }
        const QDate inicio = StrToDate(pedido.dataInicial);
        const QDate fim = StrToDate(pedido.dataFinal);

        resultado.caminho = variante.caminho(inicio, empresa);
        mon.arquivo(QDir::toNativeSeparators(resultado.caminho));
        if (const QString anuncio = variante.anuncio(resultado.caminho); !anuncio.isEmpty())
            dialogs.information(anuncio);

        ArquivoSintegra arquivo(resultado.caminho);
        arquivo.abre();
        Tipo75 tipo75;
        Geracao g{pedido, leitura, progress, dialogs, mon, arquivo, resultado.totais, tipo75, empresa, inicio, fim, {}, {}};
        try {
            variante.secoes(g);
            resultado.mensagens = g.mensagens;
        } catch (const AbortoSintegra& aborto) {
            resultado.mensagens = g.mensagens;
            encerraLeitura();
            progress.status(QString());
            if (aborto.caixa == AbortoSintegra::Caixa::Informacao)
                dialogs.information(aborto.mensagem);
            else
                dialogs.warning(aborto.mensagem);
            resultado.estado = ResultadoSintegra::Estado::Abortado;
            resultado.mensagem = aborto.mensagem;
            return resultado;
        }
        encerraLeitura();
        arquivo.finish();
        mon.tipo(QString());
        mon.contador(QString());
        dialogs.information(variante.conclusao(resultado.caminho));
        resultado.estado = ResultadoSintegra::Estado::Concluido;
    } catch (const std::exception& e) {
        progress.status(QString());
        resultado.estado = ResultadoSintegra::Estado::Falhou;
        resultado.mensagem = QString::fromUtf8(e.what());
    }
    return resultado;
}

}  // namespace

ResultadoSintegra generateSintegra(const PedidoSintegra& pedido, TDtm04& dtm, Progress& progress, Dialogs& dialogs,
                                   MonitorSintegra* monitor)
{
    return gera(kPrincipal, pedido, dtm, progress, dialogs, monitor);
}

QString nomeArquivoTipo50(const QDate& inicio)
{
    return QStringLiteral("F%1.TXT").arg(inicio.toString(QStringLiteral("MMyyyy")));
}

ResultadoSintegra gerarTipo50(const PedidoSintegra& pedidoDialogo, TDtm04& dtm, Progress& progress, Dialogs& dialogs,
                              MonitorSintegra* monitor)
{
    PedidoSintegra pedido = pedidoDialogo;
    pedido.retificacao = false;  // record 10 always says "Normal"
    return gera(kTipo50, pedido, dtm, progress, dialogs, monitor);
}

}  // namespace fiscalbay

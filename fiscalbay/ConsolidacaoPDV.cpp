#include "ConsolidacaoPDV.h"

#include "TDM.h"
#include "TDtm04.h"
#include "cps.h"
#include "dialogs.h"
#include "firebird.h"
#include "localtable.h"
#include "settings.h"

#include <QMap>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace fiscalbay {

using namespace platform;

namespace {

const QString kEmpresa = QStringLiteral("1");  // the company of every row written here
const QString kCancelado = QStringLiteral("CANCELADO");

// The columns each SINTEGRA table stores from a terminal's table, and the
// key an existing row is found by.
struct Destino {
    const char* tabela;
    QStringList colunas;
    QStringList chave;
};

QStringList lista(const char* nomes)
{
    return QString::fromLatin1(nomes).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QStringList colunasTV(int ate)
{
    QStringList r;
    for (int n = 1; n <= ate; ++n)
        r << QStringLiteral("T%1").arg(n) << QStringLiteral("V%1").arg(n);
    return r;
}

const Destino& destinoAliq()
{
    static const Destino d{"ALIQ", lista("SEQUENCIA ALIQ COD_TERMINAL NSERIEECF COD_EMPRESA"),
                           lista("COD_EMPRESA COD_TERMINAL SEQUENCIA ALIQ NSERIEECF")};
    return d;
}

const Destino& destinoCupom()
{
    static const Destino d{"CUPOM",
                           lista("COD_TERMINAL REGISTRO CUPOM DATA NSERIEECF COD_EMPRESA CLIENTE FORMAPAG VALORPAGO TOTAL "
                                 "CONDPGTO ACRES_DESC VALORACRES_DESC COLABORADOR STATUS_CP HORAABERTURA HORAFECHAMENTO "
                                 "HORASUBTOTAL VALORCUPOM DA OS"),
                           lista("COD_EMPRESA COD_TERMINAL REGISTRO CUPOM DATA NSERIEECF")};
    return d;
}

const Destino& destinoItem()
{
    static const Destino d{"CUPOM2",
                           lista("COD_TERMINAL CUPOM ORDEM NSERIEECF COD_EMPRESA NITEM CODPRO CODBARRA QUANTIDADE PRECO "
                                 "ALIQUOTA_IT STATUS_IT TOTAL DESCR_IT PERC_DESC RAT_DG RAT_ACRES"),
                           lista("COD_EMPRESA COD_TERMINAL CUPOM ORDEM NSERIEECF NITEM")};
    return d;
}

const Destino& destinoResumo()
{
    static const Destino d{"RESUMOD",
                           lista("COD_TERMINAL NSERIEECF COD_EMPRESA DATA_MOV SEQINI SEQFIN NREDUCOES VLVENDAB VLTOTGERAL "
                                 "CRO_MOV IMPSINTEGRA") + colunasTV(10),
                           lista("COD_EMPRESA NSERIEECF DATA_MOV COD_TERMINAL")};
    return d;
}

const Destino& destinoConfImp()
{
    static const Destino d{
        "CONFIMP",
        lista("NSERIEECF COD_EMPRESA REGISTRO IMPRESSORA PORTA ABRIRGAVETA DIAABERTO OBSCUPOM USARCODIGOBARRA ISS "
              "ISSSEQUENCIA MAPEREDE UNIDADEAMAPEAR CAMINHOMAPEAR DIAFECHADO TIPOCONEXAO NSERIEMAQ NEQUIPCUPOM "
              "MODELODOCF CRO TRESDIGITO LEITORSERIAL PORTALEITOR TECPDV ATTODOS USARTEF STRINGADDTEF SUPMERC USBALPDV "
              "QTDCPNF CONSESTOQRET VERIFICARPAPEL COD_TERMINAL ISS1 ISSSEQ1 TPARREDOND USPOLPREC MAX_DESC_PERC"),
        lista("COD_EMPRESA NSERIEECF COD_TERMINAL")};
    return d;
}

// A terminal's value as the SINTEGRA database takes it: times as the
// "hh:mm:ss" text the SINTEGRA columns keep.
QVariant paraFirebird(const QVariant& valor)
{
    if (valor.typeId() == QMetaType::QTime)
        return valor.toTime().toString(QStringLiteral("hh:mm:ss"));
    return valor;
}

// The values a row of destino gets: the terminal row's same-named columns,
// then the values the copy sets itself (which win). Columns the terminal
// table lacks are left out, so an existing row keeps them.
firebird::Params valoresDe(const Destino& destino, const LocalTable* origem, const QMap<QString, QVariant>& proprios)
{
    firebird::Params p;
    for (const QString& coluna : destino.colunas) {
        if (proprios.contains(coluna))
            p.append({coluna, proprios.value(coluna)});
        else if (origem && origem->fieldPosition(coluna) >= 0)
            p.append({coluna, paraFirebird(origem->value(coluna))});
    }
    return p;
}

QVariant valorDe(const firebird::Params& p, const QString& nome)
{
    for (const firebird::Param& v : p)
        if (v.name == nome)
            return v.value;
    return {};
}

QString condicaoChave(const Destino& d)
{
    QStringList partes;
    for (const QString& c : d.chave)
        partes << c + QStringLiteral(" = :") + c;
    return partes.join(QStringLiteral(" and "));
}

firebird::Params soChave(const Destino& d, const firebird::Params& valores)
{
    firebird::Params p;
    for (const QString& c : d.chave)
        p.append({c, valorDe(valores, c)});
    return p;
}

bool existe(firebird::Transaction& t, const Destino& d, const firebird::Params& valores)
{
    firebird::Statement s = t.exec(QStringLiteral("select count(*) from %1 where %2").arg(QLatin1String(d.tabela), condicaoChave(d)),
                                   soChave(d, valores));
    return s.next() && s.value(0).toLongLong() > 0;
}

// Stores a row of destino: updates the row with its key, or inserts one.
// Every key column must be among the values.
void grava(firebird::Transaction& t, const Destino& d, const firebird::Params& valores)
{
    if (existe(t, d, valores)) {
        QStringList sets;
        firebird::Params p = soChave(d, valores);
        for (const firebird::Param& v : valores) {
            if (d.chave.contains(v.name))
                continue;
            sets << v.name + QStringLiteral(" = :") + v.name;
            p.append(v);
        }
        if (!sets.isEmpty())
            t.exec(QStringLiteral("update %1 set %2 where %3").arg(QLatin1String(d.tabela), sets.join(QStringLiteral(", ")), condicaoChave(d)), p);
        return;
    }
    QStringList colunas;
    QStringList marcas;
    for (const firebird::Param& v : valores) {
        colunas << v.name;
        marcas << QLatin1Char(':') + v.name;
    }
    t.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(QLatin1String(d.tabela), colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))), valores);
}

// A terminal table that could not be read (the front end holding it while it
// sells, a row gone): the rows read so far are no whole set.
struct LeituraFalhou {
    QString tabela;
    QString motivo;
};

// The result of a move or search on a terminal table; a failed read is an
// error, never the end of the rows (a search that finds nothing is no failure).
bool lido(const LocalTable& tabela, bool ok)
{
    if (!ok && !tabela.error().isEmpty())
        throw LeituraFalhou{tabela.tableName().toUpper(), tabela.error()};
    return ok;
}

// One of the terminal's local tables, opened in its folder.
struct TabelaPdv {
    const char* nome;     // the table's name in the folder
    const char* rotulo;   // its name in the messages
    LocalTable tabela;
};

// A coupon's items (chaveItens: company, terminal, coupon, order, serial)
// from the terminal's cupom2 into CUPOM2, rate positions turned into the
// terminal's rates. soFaltantes: only when CUPOM2 holds fewer items than the
// terminal, and then only the missing ones (the stored stay as they are).
void copiaItens(firebird::Transaction& t, LocalTable& itens, const firebird::Params& chaveItens, const QMap<QString, double>& taxas,
                bool soFaltantes)
{
    const QVariant numero = valorDe(chaveItens, QStringLiteral("CUPOM"));
    const QVariant registro = valorDe(chaveItens, QStringLiteral("ORDEM"));
    const auto percorre = [&](const std::function<void()>& porItem) {
        for (bool ha = lido(itens, itens.findKey({numero, registro}));
             ha && !itens.eof() && itens.value(QStringLiteral("Cupom")) == numero && itens.value(QStringLiteral("ordem")) == registro;
             ha = lido(itens, itens.next()))
            porItem();
    };
    if (soFaltantes) {
        int doTerminal = 0;
        percorre([&] { ++doTerminal; });
        firebird::Statement guardados = t.exec(QStringLiteral("select count(*) from cupom2 where cod_empresa = :COD_EMPRESA and cod_terminal = :COD_TERMINAL"
                                                              " and cupom = :CUPOM and ordem = :ORDEM and nserieecf = :NSERIEECF"),
                                               chaveItens);
        const bool completo = guardados.next() && guardados.value(0).toLongLong() >= doTerminal;
        guardados.close();
        if (completo)
            return;
    }
    percorre([&] {
        QString codigo = itens.text(QStringLiteral("aliquota_it")).trimmed();
        for (int n = 1; n <= 8; ++n) {
            const QString posicao = QStringLiteral("0%1").arg(n);
            if (codigo == QStringLiteral("T%1").arg(n) || codigo == posicao)
                codigo = taxas.contains(posicao) ? textoAliquota(taxas.value(posicao)) : QString();
        }
        QMap<QString, QVariant> proprios;
        for (const firebird::Param& k : chaveItens)
            proprios.insert(k.name, k.value);
        proprios.insert(QStringLiteral("ALIQUOTA_IT"), codigo);
        for (const char* zero : {"DESCR_IT", "PERC_DESC", "RAT_DG", "RAT_ACRES"})
            if (itens.isNull(QString::fromLatin1(zero)))
                proprios.insert(QString::fromLatin1(zero), 0);
        const firebird::Params item = valoresDe(destinoItem(), &itens, proprios);
        // A stored item stays as it is (a later cancellation may have marked it).
        if (!soFaltantes || !existe(t, destinoItem(), item))
            grava(t, destinoItem(), item);
    });
}

}  // namespace

QString textoAliquota(double aliquota)
{
    QString t = QString::number(arredonda2(aliquota), 'f', 2);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

double arredonda2(double valor)
{
    return QString::number(valor, 'f', 2).toDouble();
}

struct ConsolidacaoPDV::Terminal {
    int codigo = 0;
    QString nome;
    QString endereco;  // trimmed
};

ConsolidacaoPDV::ConsolidacaoPDV(TDtm04& dtm, TDM& dm, Dialogs& dialogs)
    : dtm_(dtm)
    , dm_(dm)
    , dialogs_(dialogs)
{
}

QString ConsolidacaoPDV::caminhoMapearPadrao()
{
    return settings::value(QStringLiteral("fiscalbay"), QStringLiteral("CaminhoMapearPadrao")).trimmed();
}

std::optional<QString> ConsolidacaoPDV::serieEcf(const LocalTable& confImp)
{
    const QString caminho = confImp.text(QStringLiteral("CaminhoMapear")).trimmed();
    if (!caminho.isEmpty() && caminho.compare(caminhoMapearPadrao(), Qt::CaseInsensitive) != 0)
        return caminho;
    // Without the installation's pair of substitution tables the stored text
    // cannot be decoded: it is no serial.
    const QString origem = settings::value(QStringLiteral("Desembaralha"), QStringLiteral("Origem"));
    const QString destino = settings::value(QStringLiteral("Desembaralha"), QStringLiteral("Destino"));
    if (origem.size() != 64 || destino.size() != 64)
        return std::nullopt;
    const QString serie = shared::DesembaralhaTexto(confImp.text(QStringLiteral("NSerieMaq")));
    if (serie.isEmpty())
        return std::nullopt;
    return serie;
}

void ConsolidacaoPDV::mostra(const QString& texto)
{
    if (progresso)
        progresso(texto);
}

// ---- The terminal registry ----

void ConsolidacaoPDV::AtTerminal()
{
    struct Lido {
        QString nome;
        QString endereco;
        int numero = 0;
        std::optional<QString> serie;
        QVariant registro, porta, modelo, cro;
    };
    std::vector<Lido> lidos;
    {
        firebird::Transaction vexa = dtm_.start(QStringLiteral("TransVEXA"));
        // In the order of their registration, so that the numbering does not
        // depend on where the database keeps the rows.
        firebird::Statement terminais = vexa.exec(QString::fromLatin1(dtm04sql::TQTerminal) + QStringLiteral(" order by NREG"));
        int contador = 0;
        QMap<int, QString> numerados;  // number -> the terminal that has it
        LocalTable& conf = dm_.TBConfImp;
        while (terminais.next()) {
            Lido l;
            l.nome = terminais.row().text(QStringLiteral("TERMINAL"));
            l.endereco = terminais.row().text(QStringLiteral("ENDERECO"));
            conf.close();
            conf.setFolder(l.endereco);
            if (l.endereco.isEmpty() || !conf.open() || !conf.first()) {
                dialogs_.message(QStringLiteral("Não é possível completar a operação verifique se o PDV(s) esta na rede\r") + l.endereco);
                continue;
            }
            const QString numero = conf.text(QStringLiteral("COD_TERMINAL")).trimmed();
            bool ok = true;
            const int proprio = numero.isEmpty() ? 0 : numero.toInt(&ok);
            if (!ok) {
                // Skipped without touching the count: the next unnumbered
                // terminal follows the last good number.
                dialogs_.message(QStringLiteral("Terminal %1: número de terminal inválido \"%2\" no PDV %3, verifique!").arg(l.nome, numero, l.endereco));
                continue;
            }
            contador = numero.isEmpty() ? contador + 1 : proprio;
            l.numero = contador;
            if (numerados.contains(l.numero)) {
                dialogs_.message(QStringLiteral("Os terminais %1 e %2 têm o mesmo número %3: o terminal %2 não foi atualizado, verifique!")
                                     .arg(numerados.value(l.numero), l.nome)
                                     .arg(l.numero));
                continue;
            }
            numerados.insert(l.numero, l.nome);
            l.serie = serieEcf(conf);
            l.registro = conf.value(QStringLiteral("REGISTRO"));
            l.porta = conf.value(QStringLiteral("PORTA"));
            l.modelo = conf.value(QStringLiteral("MODELODOCF"));
            l.cro = conf.value(QStringLiteral("CRO"));
            lidos.push_back(l);
        }
        conf.close();
        vexa.commit();
    }

    // The rows of every terminal read, in two transactions that commit only
    // when all are written.
    firebird::Transaction terminalF = dtm_.start(QStringLiteral("Transaction"));
    firebird::Transaction confImp = dtm_.start(QStringLiteral("TransConfImp"));
    static const Destino kTerminalF{"TERMINALF", {}, lista("COD_TERMINAL")};
    for (const Lido& l : lidos) {
        const QVariant serie = l.serie ? QVariant(*l.serie) : QVariant();
        grava(terminalF, kTerminalF,
              {{QStringLiteral("COD_TERMINAL"), l.numero},
               {QStringLiteral("COD_EMPRESA"), 1},
               {QStringLiteral("NOME_TERMINAL"), l.nome},
               {QStringLiteral("END_TERMINAL"), l.endereco},
               {QStringLiteral("MECANICO"), 1},
               {QStringLiteral("NSERIEECF"), serie}});
        confImp.exec(QStringLiteral("delete from confimp where cod_terminal = :COD_TERMINAL"), {{QStringLiteral("COD_TERMINAL"), l.numero}});
        if (!l.serie)
            continue;
        grava(confImp, destinoConfImp(),
              {{QStringLiteral("NSERIEECF"), serie},
               {QStringLiteral("COD_TERMINAL"), l.numero},
               {QStringLiteral("COD_EMPRESA"), 1},
               {QStringLiteral("REGISTRO"), l.registro.isNull() ? QVariant(0) : l.registro},
               {QStringLiteral("PORTA"), l.porta},
               {QStringLiteral("NSERIEMAQ"), serie},
               {QStringLiteral("MODELODOCF"), l.modelo},
               {QStringLiteral("CRO"), l.cro}});
    }
    terminalF.commit();
    confImp.commit();

    // The numbers, back into the terminals' own tables.
    LocalTable& conf = dm_.TBConfImp;
    for (const Lido& l : lidos) {
        conf.close();
        conf.setFolder(l.endereco);
        if (!(conf.open() && conf.first() && conf.edit() && conf.setValue(QStringLiteral("COD_TERMINAL"), l.numero) && conf.post()))
            dialogs_.message(QStringLiteral("Terminal %1: não foi possível gravar o número %2 no PDV %3: %4")
                                 .arg(l.nome)
                                 .arg(l.numero)
                                 .arg(l.endereco, conf.error()));
    }
    conf.close();
}

// ---- The copy run ----

QString ConsolidacaoPDV::copia(const QDate& inicio, const QDate& fim)
{
    AtTerminal();
    std::vector<Terminal> terminais;
    {
        firebird::Transaction t = dtm_.start(QStringLiteral("Transaction"));
        firebird::Statement s = t.exec(QString::fromLatin1(dtm04sql::QrTerminalF));
        while (s.next())
            terminais.push_back({s.value(QStringLiteral("COD_TERMINAL")).toInt(), s.row().text(QStringLiteral("NOME_TERMINAL")),
                                 s.row().text(QStringLiteral("END_TERMINAL"))});
        t.commit();
    }
    if (!terminais.empty())
        mostra(QStringLiteral("Importando :") + terminais.front().nome);

    QStringList semCupons;
    for (const Terminal& terminal : terminais)
        copiaTerminal(terminal, inicio, fim, semCupons);

    atualizaReducao(inicio, fim);
    QString fimTexto = QStringLiteral("Concluído");
    if (!semCupons.isEmpty())
        fimTexto += QStringLiteral("\rTerminais sem cupons no período: ") + semCupons.join(QStringLiteral(", "));
    mostra(QString());
    dialogs_.information(fimTexto);
    return fimTexto;
}

void ConsolidacaoPDV::copiaTerminal(const Terminal& terminal, const QDate& inicio, const QDate& fim, QStringList& semCupons)
{
    const QString cod = QString::number(terminal.codigo);
    std::array<TabelaPdv, 5> tabelas{{{"cupom", "CUPOM", {}}, {"ResumoD", "RESUMOD", {}}, {"cupom2", "CUPOM2", {}},
                                      {"ConfImp", "CONFIMP", {}}, {"Aliq", "ALIQ", {}}}};
    bool abertas = true;
    for (TabelaPdv& t : tabelas) {
        t.tabela.setFolder(terminal.endereco);
        t.tabela.setTableName(QString::fromLatin1(t.nome));
        if (!terminal.endereco.isEmpty() && t.tabela.open())
            continue;
        abertas = false;
        QString texto = QStringLiteral("Terminal: %1 não é possível abrir %2 do %1").arg(cod, QLatin1String(t.rotulo));
        texto += QLatin1String(t.rotulo) == QLatin1String("CUPOM2") ? QStringLiteral("\r- Saia do sistema entre novamente para restruturar.")
                                                                  : QStringLiteral(", VERIFIQUE!");
        dialogs_.information(texto);
    }
    if (!abertas)
        return;
    LocalTable& cupom = tabelas[0].tabela;
    LocalTable& resumo = tabelas[1].tabela;
    LocalTable& itens = tabelas[2].tabela;
    LocalTable& confImp = tabelas[3].tabela;
    LocalTable& aliq = tabelas[4].tabela;

    const std::optional<QString> serieLida = confImp.first() ? serieEcf(confImp) : std::nullopt;
    if (!serieLida) {
        dialogs_.information(QStringLiteral("Terminal: %1 não foi possível abrir  CONFIMP, verifique!").arg(cod));
        return;
    }
    const QString serie = *serieLida;

    // Rates: added when missing, never changed.
    mostra(QStringLiteral("Importando :ALIQUOTA"));
    QMap<QString, double> taxas;  // position ("01") -> rate, of this terminal
    const bool comTaxas = passo(cod, QStringLiteral("ALIQ"), [&] {
        firebird::Transaction t = dtm_.start(QStringLiteral("Transaction"));
        for (bool ha = lido(aliq, aliq.first()); ha && !aliq.eof(); ha = lido(aliq, aliq.next())) {
            const QString sequencia = aliq.text(QStringLiteral("Sequencia")).trimmed();
            const double taxa = aliq.value(QStringLiteral("Aliq")).toDouble();
            if (!taxas.contains(sequencia))
                taxas.insert(sequencia, taxa);
            const firebird::Params p{{QStringLiteral("SEQUENCIA"), sequencia},
                                     {QStringLiteral("ALIQ"), taxa},
                                     {QStringLiteral("COD_TERMINAL"), terminal.codigo},
                                     {QStringLiteral("NSERIEECF"), serie},
                                     {QStringLiteral("COD_EMPRESA"), 1}};
            if (!existe(t, destinoAliq(), p))
                grava(t, destinoAliq(), p);
        }
        t.commit();
    });
    // The items' rate positions are read from the rates: without them the
    // coupons wait for the next run.
    if (!comTaxas)
        return;

    // Coupons of the period, each with its items in one transaction.
    passo(cod, QStringLiteral("CUPOM"), [&] {
        lido(cupom, cupom.setIndexFieldNames(QStringLiteral("data")));
        lido(itens, itens.setIndexFieldNames(QStringLiteral("Cupom;ordem")));
        if (!lido(cupom, cupom.setRange({inicio}, {fim})) || cupom.eof())
            semCupons << terminal.nome;
        for (; !cupom.eof(); lido(cupom, cupom.next())) {
            mostra(QStringLiteral("Importando :CUPOM"));
            const QVariant numero = cupom.value(QStringLiteral("cupom"));
            const QVariant registro = cupom.value(QStringLiteral("registro"));
            const firebird::Params cabecalho = valoresDe(destinoCupom(), &cupom,
                                                         {{QStringLiteral("COD_EMPRESA"), 1},
                                                          {QStringLiteral("COD_TERMINAL"), terminal.codigo},
                                                          {QStringLiteral("REGISTRO"), registro},
                                                          {QStringLiteral("CUPOM"), numero},
                                                          {QStringLiteral("NSERIEECF"), serie}});
            const firebird::Params chaveItens{{QStringLiteral("COD_EMPRESA"), 1},
                                              {QStringLiteral("COD_TERMINAL"), terminal.codigo},
                                              {QStringLiteral("CUPOM"), numero},
                                              {QStringLiteral("ORDEM"), registro},
                                              {QStringLiteral("NSERIEECF"), serie}};
            firebird::Transaction t = dtm_.start(QStringLiteral("Transaction"));
            std::optional<QString> situacao;  // the stored coupon's status, when it is there
            {
                firebird::Statement ja = t.exec(QStringLiteral("select status_cp from cupom where ") + condicaoChave(destinoCupom()),
                                                soChave(destinoCupom(), cabecalho));
                if (ja.next())
                    situacao = ja.row().text(QStringLiteral("STATUS_CP"));
                ja.close();
            }
            if (!situacao) {
                grava(t, destinoCupom(), cabecalho);
                copiaItens(t, itens, chaveItens, taxas, false);
            } else {
                // A coupon stored without some of its items (a copy cut short
                // by an earlier build) gets the missing ones.
                copiaItens(t, itens, chaveItens, taxas, true);
                if (cupom.text(QStringLiteral("status_cp")).trimmed() == kCancelado && situacao->isEmpty()) {
                    mostra(QStringLiteral("Importando :CUPOM CANCELADO"));
                    t.exec(QStringLiteral("update cupom set status_cp = :STATUS where ") + condicaoChave(destinoCupom()),
                           soChave(destinoCupom(), cabecalho) + firebird::Params{{QStringLiteral("STATUS"), kCancelado}});
                    t.exec(QStringLiteral("update cupom2 set status_it = :STATUS, aliquota_it = 'CANC' where cod_empresa = :COD_EMPRESA"
                                          " and cod_terminal = :COD_TERMINAL and cupom = :CUPOM and ordem = :ORDEM and nserieecf = :NSERIEECF"),
                           chaveItens + firebird::Params{{QStringLiteral("STATUS"), kCancelado}});
                }
            }
            t.commit();
            if (cancelar && cancelar())
                break;
        }
    });

    // Daily reductions of the period: overwritten.
    mostra(QStringLiteral("Importando :RESUMO DIÁRIO"));
    passo(cod, QStringLiteral("RESUMOD"), [&] {
        firebird::Transaction t = dtm_.start(QStringLiteral("TransResumoD"));
        lido(resumo, resumo.setIndexFieldNames(QStringLiteral("Data_Mov")));
        for (bool ha = lido(resumo, resumo.setRange({inicio}, {fim})); ha && !resumo.eof(); ha = lido(resumo, resumo.next()))
            grava(t, destinoResumo(),
                  valoresDe(destinoResumo(), &resumo,
                            {{QStringLiteral("DATA_MOV"), resumo.value(QStringLiteral("Data_Mov"))},
                             {QStringLiteral("COD_EMPRESA"), 1},
                             {QStringLiteral("COD_TERMINAL"), terminal.codigo},
                             {QStringLiteral("NSERIEECF"), serie}}));
        t.commit();
    });

    // Printer configuration.
    mostra(QStringLiteral("Importando :CONFIGURAÇÃO IMPRESSORA"));
    firebird::Transaction t = dtm_.start(QStringLiteral("TransConfImp"));
    grava(t, destinoConfImp(),
          valoresDe(destinoConfImp(), &confImp,
                    {{QStringLiteral("COD_EMPRESA"), 1},
                     {QStringLiteral("NSERIEECF"), serie},
                     {QStringLiteral("NSERIEMAQ"), serie},
                     {QStringLiteral("COD_TERMINAL"), terminal.codigo},
                     {QStringLiteral("REGISTRO"), confImp.isNull(QStringLiteral("REGISTRO")) ? QVariant(0) : confImp.value(QStringLiteral("REGISTRO"))}}));
    t.commit();
}

bool ConsolidacaoPDV::passo(const QString& cod, const QString& tabela, const std::function<void()>& corpo)
{
    QString onde = tabela;
    QString motivo;
    try {
        corpo();
        return true;
    } catch (const LeituraFalhou& e) {
        onde = e.tabela;
        motivo = e.motivo;
    } catch (const firebird::Error& e) {
        motivo = e.message();
    }
    dialogs_.information(QStringLiteral("Foi corrigido uma inconsistencia nos dados, favor importar novamente!\rTerminal: %1 - %2: %3")
                             .arg(cod, onde, motivo));
    return false;
}

// ---- The reduction totals ----

void ConsolidacaoPDV::atualizaReducao(const QDate& inicio, const QDate& fim)
{
    std::vector<int> terminais;
    {
        firebird::Transaction t = dtm_.start(QStringLiteral("Transaction"));
        firebird::Statement s = t.exec(QString::fromLatin1(dtm04sql::QrTerminalF));
        while (s.next())
            terminais.push_back(s.value(QStringLiteral("COD_TERMINAL")).toInt());
        t.commit();
    }
    const firebird::Params periodo{{QStringLiteral("INICIO"), inicio}, {QStringLiteral("FIM"), fim}};
    auto doTerminal = [&](int codigo) { return periodo + firebird::Params{{QStringLiteral("COD_TERMINAL"), codigo}}; };

    // Phase 1: a coupon's discount or surcharge spread over its items in
    // proportion to their totals.
    for (int codigo : terminais) {
        firebird::Transaction t = dtm_.start(QStringLiteral("Transaction"));
        struct Rateio {
            QVariant cupom, registro, serie;
            bool acrescimo;
            double valor;
        };
        std::vector<Rateio> rateios;
        firebird::Statement cupons = t.exec(
            QStringLiteral("select cupom, registro, nserieecf, acres_desc, valoracres_desc from cupom where data >= :INICIO and data <= :FIM"
                           " and cod_terminal = :COD_TERMINAL and acres_desc in ('D', 'A') and valoracres_desc > 0"),
            doTerminal(codigo));
        while (cupons.next())
            rateios.push_back({cupons.value(0), cupons.value(1), cupons.value(2), cupons.row().text(QStringLiteral("ACRES_DESC")) == QLatin1String("A"),
                               cupons.value(4).toDouble()});
        for (const Rateio& r : rateios) {
            // The items of that coupon of that printer: another printer of the
            // terminal may have a coupon with the same number and order.
            const firebird::Params item{{QStringLiteral("CUPOM"), r.cupom},
                                        {QStringLiteral("ORDEM"), r.registro},
                                        {QStringLiteral("COD_TERMINAL"), codigo},
                                        {QStringLiteral("NSERIEECF"), r.serie}};
            const QString doCupom = QStringLiteral(" where cupom = :CUPOM and ordem = :ORDEM and cod_terminal = :COD_TERMINAL"
                                                   " and cod_empresa = 1 and nserieecf = :NSERIEECF");
            firebird::Statement soma = t.exec(QStringLiteral("select sum(total) from cupom2") + doCupom, item);
            const double total = soma.next() ? soma.value(0).toDouble() : 0;
            soma.close();
            if (total <= 0)
                continue;
            t.exec(QStringLiteral("update cupom2 set %1 = :VALOR * (total * 100 / :SOMA) / 100")
                           .arg(r.acrescimo ? QStringLiteral("rat_acres") : QStringLiteral("rat_dg"))
                       + doCupom,
                   item + firebird::Params{{QStringLiteral("VALOR"), r.valor}, {QStringLiteral("SOMA"), total}});
        }
        t.commit();
    }

    // Phase 2: each day's totals per tax code, recomputed from the coupons.
    QStringList avisos;
    const QString ativo = QStringLiteral("coalesce(cp.status_cp, '') <> 'CANCELADO'");
    const QString junta = QStringLiteral(
        " from cupom2 it join cupom cp on it.cupom = cp.cupom and it.ordem = cp.registro and it.cod_empresa = cp.cod_empresa"
        " and it.cod_terminal = cp.cod_terminal and it.nserieecf = cp.nserieecf"
        " where cp.data >= :INICIO and cp.data <= :FIM and cp.cod_terminal = :COD_TERMINAL and cp.cod_empresa = 1");
    for (int codigo : terminais) {
        firebird::Transaction t = dtm_.start(QStringLiteral("TransResumoD"));
        std::vector<double> taxas;
        {
            firebird::Statement s = t.exec(QStringLiteral("select aliq from aliq where cod_terminal = :COD_TERMINAL and cod_empresa = 1"),
                                           {{QStringLiteral("COD_TERMINAL"), codigo}});
            while (s.next())
                taxas.push_back(s.value(0).toDouble());
        }
        struct Dia {
            QDate data;
            QString serie;
            QStringList t = QStringList(15);
            std::array<std::optional<double>, 15> v;
            double descontos = 0;
        };
        QMap<QPair<QDate, QString>, Dia> dias;
        auto dia = [&](const firebird::Statement& s) -> Dia& {
            const QPair<QDate, QString> chave{s.value(0).toDate(), s.row().text(QStringLiteral("NSERIEECF"))};
            Dia& d = dias[chave];
            d.data = chave.first;
            d.serie = chave.second;
            return d;
        };
        auto soma = [](Dia& d, int slot, const QString& codigo, double valor) {
            d.t[slot - 1] = codigo;
            d.v[size_t(slot - 1)] = d.v[size_t(slot - 1)].value_or(0) + valor;
        };

        firebird::Statement somas = t.exec(
            QStringLiteral("select data, nserieecf, codigo, sum(liquido) from (select cp.data, cp.nserieecf,"
                           " case when not (%1) or it.status_it = 'CANCELADO' then 'CANC' else trim(it.aliquota_it) end as codigo,"
                           " (it.total - (coalesce(it.rat_dg, 0) + coalesce(it.perc_desc, 0))) + coalesce(it.rat_acres, 0) as liquido %2) x"
                           " group by data, nserieecf, codigo order by data, nserieecf, codigo")
                .arg(ativo, junta),
            doTerminal(codigo));
        while (somas.next()) {
            Dia& d = dia(somas);
            const QString cod = somas.row().text(QStringLiteral("CODIGO"));
            const double valor = somas.value(3).toDouble();
            static const QMap<QString, std::pair<int, QString>> especiais{
                {QStringLiteral("FF"), {11, QStringLiteral("F")}},  {QStringLiteral("F"), {11, QStringLiteral("F")}},
                {QStringLiteral("II"), {12, QStringLiteral("I")}},  {QStringLiteral("I"), {12, QStringLiteral("I")}},
                {QStringLiteral("NN"), {13, QStringLiteral("N")}},  {QStringLiteral("N"), {13, QStringLiteral("N")}},
                {QStringLiteral("CANC"), {14, QStringLiteral("CANC")}}};
            if (especiais.contains(cod)) {
                soma(d, especiais.value(cod).first, especiais.value(cod).second, valor);
                continue;
            }
            bool ok = false;
            const double taxa = QString(cod).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            const bool cadastrada = ok && std::any_of(taxas.begin(), taxas.end(), [&](double x) { return std::abs(x - taxa) < 0.005; });
            if (!cadastrada) {
                avisos << QStringLiteral("Terminal %1, %2: código de tributação \"%3\" sem alíquota cadastrada (%4 fora dos totais)")
                              .arg(codigo)
                              .arg(d.data.toString(QStringLiteral("dd/MM/yyyy")), cod, QString::number(valor, 'f', 2));
                continue;
            }
            const QString texto = textoAliquota(taxa);
            int slot = 1;
            while (slot <= 10 && !d.t[slot - 1].isEmpty() && d.t[slot - 1] != texto)
                ++slot;
            if (slot > 10) {
                avisos << QStringLiteral("Terminal %1, %2: mais de dez alíquotas; a de %3 ficou fora dos totais")
                              .arg(codigo)
                              .arg(d.data.toString(QStringLiteral("dd/MM/yyyy")), texto);
                continue;
            }
            soma(d, slot, texto, valor);
        }
        firebird::Statement descontos = t.exec(
            QStringLiteral("select cp.data, cp.nserieecf, sum(cp.valoracres_desc) from cupom cp where cp.data >= :INICIO and cp.data <= :FIM"
                           " and cp.cod_terminal = :COD_TERMINAL and cp.cod_empresa = 1 and cp.acres_desc = 'D' and %1"
                           " group by cp.data, cp.nserieecf"
                           " union all select cp.data, cp.nserieecf, sum(it.perc_desc) %2 and %1 group by cp.data, cp.nserieecf")
                .arg(ativo, junta),
            doTerminal(codigo));
        while (descontos.next())
            dia(descontos).descontos += descontos.value(2).toDouble();

        const Destino& r = destinoResumo();
        for (Dia& d : dias) {
            mostra(QStringLiteral("Atualizando: ") + d.data.toString(QStringLiteral("dd/MM/yyyy")));
            d.t[14] = QStringLiteral("DESC");
            d.v[14] = std::round(d.descontos * 10000) / 10000;
            firebird::Params p{{QStringLiteral("COD_EMPRESA"), 1},
                               {QStringLiteral("NSERIEECF"), d.serie},
                               {QStringLiteral("DATA_MOV"), d.data},
                               {QStringLiteral("COD_TERMINAL"), codigo}};
            for (int n = 1; n <= 15; ++n) {
                const auto& v = d.v[size_t(n - 1)];
                p.append({QStringLiteral("T%1").arg(n), d.t[n - 1].isEmpty() ? QVariant() : QVariant(d.t[n - 1])});
                p.append({QStringLiteral("V%1").arg(n), !v ? QVariant() : QVariant(n == 15 ? *v : arredonda2(*v))});
            }
            grava(t, r, p);
        }
        t.commit();
    }
    mostra(QString());
    if (!avisos.isEmpty())
        dialogs_.information(avisos.join(QLatin1Char('\r')));
}

}  // namespace fiscalbay

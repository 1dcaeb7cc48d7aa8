#include "cp1252.h"
#include "fiscalbaytest.h"
#include "progress.h"
#include "sintegragenerator.h"
#include "sintegrarecords.h"
#include "sintegrasections.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace platform;
using namespace shared;
using namespace fiscalbay;

namespace {

const QString kExpectedDir = QStringLiteral(VEXA_FIXTURES_DIR "/../fiscalbay/expected");

// The VEXA fixture (with its March 2026 test month) opened as DB_DAT.
class Generator : public ::testing::Test {
protected:
    TestInstallation inst;
    ScriptedDialogs dialogs;
    NoProgress progress;
    TDtm04 dtm;
    QString vexaPath;

    void SetUp() override
    {
        vexaPath = inst.makeDatabase("vexa", inst.dir() + "/VEXA.FDB");
        ASSERT_EQ(dtm.connect(TDtm04::Database::DB_DAT, vexaPath), "");
    }

    static PedidoSintegra marco()
    {
        PedidoSintegra p;
        p.dataInicial = "01/03/2026";
        p.dataFinal = "31/03/2026";
        p.dataInventario = "28/02/2026";
        p.registro74 = true;
        return p;
    }
    // Only the records of the disabled panel: 10, 11 and 90.
    static PedidoSintegra soPainel()
    {
        PedidoSintegra p = marco();
        p.registro50 = p.registro54 = p.registro70 = p.registro74 = false;
        return p;
    }

    // The run, its file checked against the layout; `erros` are those the run told the user about.
    ResultadoSintegra gera(const PedidoSintegra& p, const QSet<QString>& erros = {})
    {
        return conferido(generateSintegra(p, dtm, progress, dialogs), erros);
    }

    void exec(const QString& statement, const firebird::Params& values = {})
    {
        execIn(dtm, "TransUPDATE", statement, values);
    }

    QString arquivoDoMes() const
    {
        return inst.appDir() + "/Sintegra/" + nomeArquivoSintegra(QDate(2026, 3, 1), QString::fromUtf8("Comércio"), "12.345.678/0001-95");
    }

};

TEST_F(Generator, MonthFileEqualsTheCheckedInFileByteForByte)
{
    const ResultadoSintegra r = gera(marco());
    ASSERT_EQ(r.estado, ResultadoSintegra::Estado::Concluido) << r.mensagem.toStdString();
    EXPECT_EQ(r.caminho, arquivoDoMes());
    EXPECT_EQ(QFileInfo(r.caminho).fileName(), QString::fromUtf8("F032026_Comé_12.345.6780001-95.TXT"));
    EXPECT_EQ(dialogs.shown, QStringList{"information: Arquivo Sintegra gerado em:\n\n" + QDir::toNativeSeparators(r.caminho)});

    const QByteArray actual = readFile(r.caminho);
    const QByteArray expected = readFile(kExpectedDir + "/F032026.TXT");
    if (actual != expected)
        writeFile(QStringLiteral(VEXA_BINARY_DIR "/F032026.actual.TXT"), actual);
    EXPECT_TRUE(actual == expected) << "differs from tests/fiscalbay/expected/F032026.TXT; written to build/F032026.actual.TXT";

    // Every line is 126 characters and CR LF; record 90 counts what was written.
    for (const QByteArray& line : actual.split('\n').mid(0, actual.count('\n')))
        EXPECT_EQ(line.size(), 127) << line.toStdString();
    const QStringList todas = linhas(r.caminho);
    EXPECT_EQ(actual.count("\r\n"), todas.size());
    const QString noventa = todas.last();
    EXPECT_EQ(noventa.mid(30, 60), QStringLiteral("50%1").arg(doTipo(todas, "50").size(), 8, 10, QChar('0')) +
                                       QStringLiteral("54%1").arg(doTipo(todas, "54").size(), 8, 10, QChar('0')) +
                                       QStringLiteral("70%1").arg(doTipo(todas, "70").size(), 8, 10, QChar('0')) +
                                       QStringLiteral("74%1").arg(doTipo(todas, "74").size(), 8, 10, QChar('0')) +
                                       QStringLiteral("75%1").arg(doTipo(todas, "75").size(), 8, 10, QChar('0')) +
                                       QStringLiteral("99%1").arg(todas.size(), 8, 10, QChar('0')));
    EXPECT_EQ(r.totais.total(), todas.size());
}

TEST_F(Generator, Record50StatesAndRegistrations)
{
    ASSERT_EQ(gera(marco()).estado, ResultadoSintegra::Estado::Concluido);
    struct Caso {
        const char* numero;  // columns 46-51
        const char* cfop;
        const char* ie;
        const char* total;
        const char* aliquota;
        const char* situacao;
    } casos[] = {
        {"001234", "1102", "ISENTO", "0000000004550", "1800", "N"},  // other issuer, empty IE, freight added
        {"001234", "1403", "ISENTO", "0000000001014", "1200", "N"},  // 10.125 + 0.015 of IPI
        {"001234", "1949", "ISENTO", "0000000003000", "0000", "N"},  // the service line's group
        {"005555", "1102", "062001234567", "0000000000000", "1800", "S"},  // cancelled: zeros, its rate
        {"000501", "5102", "ISENTO", "0000000010240", "1200", "N"},  // own, blank IE of a CPF
        {"000502", "5102", "626123456110", "0000000000000", "0000", "4"},  // Inutilizada
        {"000503", "5102", "626123456110", "0000000000000", "0000", "2"},  // Denegada
    };
    const QStringList registros = doTipo(linhas(arquivoDoMes()), "50");
    for (const Caso& c : casos) {
        const auto it = std::find_if(registros.begin(), registros.end(), [&](const QString& l) {
            return campo(l, kRegistro50, "numero") == c.numero && campo(l, kRegistro50, "cfop") == c.cfop;
        });
        ASSERT_NE(it, registros.end()) << c.numero << " " << c.cfop;
        EXPECT_EQ(campo(*it, kRegistro50, "ie").trimmed(), c.ie) << c.numero;
        EXPECT_EQ(campo(*it, kRegistro50, "total"), c.total) << c.numero;
        EXPECT_EQ(campo(*it, kRegistro50, "aliquota"), c.aliquota) << c.numero;
        EXPECT_EQ(campo(*it, kRegistro50, "situacao"), c.situacao) << c.numero;
    }
    // A document with only a service line (codp 0) has no record 50; two
    // documents sharing number and partner each write their own group once.
    EXPECT_TRUE(std::none_of(registros.begin(), registros.end(),
                             [](const QString& l) { return campo(l, kRegistro50, "numero") == "000088"; }));
    EXPECT_EQ(std::count_if(registros.begin(), registros.end(),
                            [](const QString& l) { return campo(l, kRegistro50, "numero") == "000777"; }),
              2);
    EXPECT_EQ(registros.size(), 10);
}

TEST_F(Generator, Record54NumbersItemsPerDocumentAndPartner)
{
    ASSERT_EQ(gera(marco()).estado, ResultadoSintegra::Estado::Concluido);
    QStringList chaves;  // number, item, product, quantity
    for (const QString& l : doTipo(linhas(arquivoDoMes()), "54")) {
        chaves << QStringList{campo(l, kRegistro54, "numero"), campo(l, kRegistro54, "item"),
                              campo(l, kRegistro54, "produto"), campo(l, kRegistro54, "quantidade")}
                      .join(' ');
    }
    EXPECT_EQ(chaves, (QStringList{
                          // 000088 has no product item, so no record 50: its service line is left out
                          "000777 001 00000000000602 00000006000",  // same number and partner: one run of items
                          "000777 002 00000000000602 00000004000",
                          "001234 001 00000000000001 00000001000",
                          "001234 002 00000000000602 00000002500",  // no barcode: the product code; 2.5 of quantity
                          "001234 003 07896000000017 00000010000",  // a 13-digit barcode
                          "000501 001 07896000000048 00000001000",  // own invoice, items by rate
                          "000501 002 07896000000017 00000003000",
                      }));
}

TEST_F(Generator, Record54TakesTheAcquirersCstWhenTheSwitchIsOn)
{
    exec("update CONFTELA set STATUS = 'SIM' where SIGLA = 'CST_DEST_NF'");
    exec("update LANCNF1 set CST_DEST = '041' where NLANC = 607");
    ASSERT_EQ(gera(marco(), {"54 cst"}).estado, ResultadoSintegra::Estado::Concluido);  // blank, and said so
    QStringList csts;
    for (const QString& l : doTipo(linhas(arquivoDoMes()), "54"))
        csts << campo(l, kRegistro54, "numero") + ":" + campo(l, kRegistro54, "cst");
    // Entries without CST_DEST leave the field blank and say so once per item line.
    EXPECT_EQ(csts, (QStringList{"000777:   ", "000777:041", "001234:   ", "001234:   ", "001234:   ",
                                 "000501:000", "000501:020"}));
    EXPECT_EQ(dialogs.shown.count(QString::fromUtf8("information: CST adquirinte não informado na NF: 000001234")), 3);
    EXPECT_EQ(dialogs.shown.count(QString::fromUtf8("information: CST adquirinte não informado na NF: 000000777")), 1);
}

// A header column left null reaches record 50 as it is: a null series is a
// blank series, a null model stops the run like an empty one.
TEST_F(Generator, NullSeriesOrModelOfAnEntry)
{
    struct Caso {
        const char* sql;
        ResultadoSintegra::Estado estado;
        const char* aviso;  // the warning shown, if any
        int linhas50;       // records 50 of the document 001234
    } casos[] = {
        {"update LANCNF1 set SERIE = null where NLANC = 601", ResultadoSintegra::Estado::Concluido, nullptr, 3},
        {"update LANCNF1 set MODELO = null where NLANC = 601", ResultadoSintegra::Estado::Abortado,
         "warning: Nota Fiscal N.[ 000001234 ] sem modelo, VERIFIQUE!", 0},
    };
    for (const Caso& c : casos) {
        exec("update LANCNF1 set SERIE = '1', MODELO = '1' where NLANC = 601");
        exec(c.sql);
        dialogs.shown.clear();
        const ResultadoSintegra r = gera(marco());
        EXPECT_EQ(r.estado, c.estado) << c.sql;
        EXPECT_EQ(dialogs.shown.filter("warning:"), c.aviso ? QStringList{QString::fromUtf8(c.aviso)} : QStringList{}) << c.sql;
        if (r.estado != ResultadoSintegra::Estado::Concluido)
            continue;
        const QStringList registros = doTipo(linhas(r.caminho), "50");
        EXPECT_EQ(std::count_if(registros.begin(), registros.end(),
                                [](const QString& l) { return campo(l, kRegistro50, "numero") == "001234"; }),
                  c.linhas50)
            << c.sql;
        for (const QString& l : registros) {
            if (campo(l, kRegistro50, "numero") == "001234") {
                EXPECT_EQ(campo(l, kRegistro50, "serie"), "   ") << c.sql;
            }
        }
    }
}

// A document without product items shares its key with a later one that has
// them: the later one writes the record 50 of the key.
TEST_F(Generator, Record50OfADocumentAfterOneWithoutProducts)
{
    exec("INSERT INTO LANCNF1 (NLANC, NDOC, MODELO, SERIE, DATAENTREGA, PROPRIO_TERCEIRO, PROD_SERVICO, CNPJ_EMPRESA, CNPJ_DESTIN, "
         "INSCEST_DESTIN, NOME_DESTIN, UF_DESTIN, DIG_FRETE_NF, DIG_VRICMS_SUB_NF) VALUES (690, '000000088', '55', '1', "
         "'2026-03-06', 'T', 'P', '12.345.678/0001-95', '44555666000181', '7001234567', 'MONTAGENS RAPIDAS ME', 'SP', 'N', 'N')");
    exec("INSERT INTO LANCNF2 (NLANC, CODP, DESCRICAO, REFCX, TIPO_PROD, CFOP, CST, QTDE, VALORTOTAL, DESCONTO_VALOR, FRETE_IT, "
         "IPI_IT, ICMS, BCI_IT, VRICMS_IT, BASE_ICMSUB, VALOR_ICMSUB, RATEIO_ISENTO) VALUES (690, 601, 'BISCOITO MAISENA 400G', "
         "'PCT', 'P', '1102', '00', 2, 9.0, 0, 0, 0, 18, 9.0, 1.62, 0, 0, 0)");
    const ResultadoSintegra r = gera(marco());
    ASSERT_EQ(r.estado, ResultadoSintegra::Estado::Concluido) << r.mensagem.toStdString();
    QStringList cfops;
    for (const QString& l : doTipo(linhas(r.caminho), "50"))
        if (campo(l, kRegistro50, "numero") == "000088")
            cfops << campo(l, kRegistro50, "cfop");
    cfops.sort();
    EXPECT_EQ(cfops, (QStringList{"1102", "1933"}));  // the groups of both documents, once
}

// Long barcodes keep their last 14 digits exactly, never through a double.
TEST_F(Generator, Record54BarcodeOfMoreThanFourteenDigits)
{
    const std::pair<const char*, const char*> casos[] = {
        {"12345678901234567", "45678901234567"},
        {"98765432109876543210", "32109876543210"},
        {"789-6000000017", "07896000000017"},
    };
    for (const auto& [barra, codigo] : casos) {
        exec("update PRODUTO set CODIGOBARRA = :BARRA where CODIGO = 601", {{"BARRA", QString::fromLatin1(barra)}});
        const ResultadoSintegra r = gera(marco());
        ASSERT_EQ(r.estado, ResultadoSintegra::Estado::Concluido) << barra << " " << r.mensagem.toStdString();
        const QStringList todas = linhas(r.caminho);
        QStringList codigos;
        for (const QString& l : doTipo(todas, "54"))
            codigos << campo(l, kRegistro54, "produto");
        EXPECT_TRUE(codigos.contains(QString::fromLatin1(codigo))) << barra << ": " << codigos.join(' ').toStdString();
        QStringList codigos75;
        for (const QString& l : doTipo(todas, "75"))
            codigos75 << campo(l, kRegistro75, "produto");
        EXPECT_TRUE(codigos75.contains(QString::fromLatin1(codigo))) << barra;
    }
}

// Numeric fields stored with punctuation are written as their digits; a value
// that holds no usable number is still written as digits and named in the
// message list with its document. A carrier without a state takes the
// company's within the state and is left out, with a message, otherwise.
TEST_F(Generator, NumericFieldsFromStoredTexts)
{
    struct Caso {
        const char* sql;
        const char* tipo;      // record and columns 3-16 of its line for the document
        const char* numero;    // record 50/54 document number, or record 70 number (cols 46-51)
        const char* campo;     // columns 3-16 expected
        const char* mensagem;  // in the message list, if any
    } casos[] = {
        {"update LANCNF1 set CNPJ_DESTIN = '987.654.321-00' where NLANC = 604", "50", "000501", "00098765432100", nullptr},
        {"update LANCNF1 set CNPJ_DESTIN = '987.654.321-00' where NLANC = 604", "54", "000501", "00098765432100", nullptr},
        {"update TRANSP set ESTADO = '', CPF_CGC = '22.333.444/0001-81' where CODIGO = 601", "70", "004455", "22333444000181",
         nullptr},
        {"update LANCNF1 set CNPJ_DESTIN = '11222333000X81' where NLANC = 601", "50", "001234", "01122233300081",
         "TIPO50 - CNPJ/CPF '11222333000X81' da Nota Fiscal N.[ 000001234 ] não é um número de até 14 dígitos"},
    };
    for (const Caso& c : casos) {
        exec(c.sql);
        const ResultadoSintegra r = gera(marco());
        ASSERT_EQ(r.estado, ResultadoSintegra::Estado::Concluido) << c.sql;
        QStringList campos;
        for (const QString& l : doTipo(linhas(r.caminho), c.tipo)) {
            const int coluna = QString(c.tipo) == "50" ? 45 : QString(c.tipo) == "54" ? 21 : 45;
            if (l.mid(coluna, 6) == c.numero)
                campos << l.mid(2, 14) + (QString(c.tipo) == "70" ? " " + l.mid(38, 2) : QString());
        }
        ASSERT_FALSE(campos.isEmpty()) << c.sql;
        for (const QString& f : campos)
            EXPECT_EQ(f, QString(c.campo) + (QString(c.tipo) == "70" ? " SP" : "")) << c.sql;  // within the state: the company's
        if (c.mensagem)
            EXPECT_EQ(r.mensagens.count(QString::fromUtf8(c.mensagem)), 1) << r.mensagens.join('\n').toStdString();
        else
            EXPECT_TRUE(r.mensagens.filter("dígitos").isEmpty()) << r.mensagens.join('\n').toStdString();
        EXPECT_TRUE(r.mensagens.contains(QString::fromUtf8("TIPO70 - transportador sem UF do conhecimento 12: não gravado")));
    }
}

// A state registration that the layout does not take (neither ISENTO nor
// digits) is written as its record's rule gives it, the company's as its
// digits (so blank), and named once in the message list with its document;
// the layout checker finds that field and nothing else.
TEST_F(Generator, RegistrationsTheLayoutDoesNotTakeAreTold)
{
    struct Caso {
        const char* sql;
        const char* desfaz;
        const char* tipo;      // the record whose line carries it
        const char* numero;    // that line's document number (cols 46-51), or nullptr for record 10
        const char* ie;        // columns 17-30 written
        const char* mensagem;
        QSet<QString> erros;   // what the checker finds
    } casos[] = {
        {"update EMPRESA set IE = 'XYZ'", "update EMPRESA set IE = '110042490114'", "10", nullptr, "              ",
         "TIPO10 - IE 'XYZ' da empresa não é ISENTO nem só dígitos: o validador recusará a linha, VERIFIQUE!", {"10 ie", "90 ie"}},
        {"update LANCNF1 set INSCEST_DESTIN = 'NAO INSCRITO' where NLANC = 601",
         "update LANCNF1 set INSCEST_DESTIN = '' where NLANC = 601", "50", "001234", "NAO INSCRITO  ",
         "TIPO50 - IE 'NAO INSCRITO' da Nota Fiscal N.[ 000001234 ] não é ISENTO nem só dígitos: o validador recusará a linha, "
         "VERIFIQUE!",
         {"50 ie"}},
        {"update TRANSP set INSCEST = '-' where CODIGO = 601", "update TRANSP set INSCEST = '9012345678' where CODIGO = 601", "70",
         "004455", "-             ",
         "TIPO70 - IE '-' do conhecimento 4455 não é ISENTO nem só dígitos: o validador recusará a linha, VERIFIQUE!", {"70 ie"}},
    };
    for (const Caso& c : casos) {
        exec(c.sql);
        const ResultadoSintegra r = gera(marco(), c.erros);
        exec(c.desfaz);
        ASSERT_EQ(r.estado, ResultadoSintegra::Estado::Concluido) << c.sql;
        QStringList campos;
        for (const QString& l : doTipo(linhas(r.caminho), c.tipo)) {
            if (!c.numero || l.mid(45, 6) == c.numero)
                campos << l.mid(16, 14);
        }
        ASSERT_FALSE(campos.isEmpty()) << c.sql;
        for (const QString& f : campos)
            EXPECT_EQ(f, c.ie) << c.sql;
        EXPECT_EQ(r.mensagens.count(QString::fromUtf8(c.mensagem)), 1) << r.mensagens.join('\n').toStdString();
        EXPECT_EQ(r.mensagens.filter("IE '").size(), 1) << r.mensagens.join('\n').toStdString();
    }
}

TEST_F(Generator, OnlyThePanelRecordsWriteThreeLines)
{
    PedidoSintegra p = soPainel();
    p.registro60 = p.registro60D = p.registro60I = p.registro61 = false;
    const ResultadoSintegra r = gera(p);
    ASSERT_EQ(r.estado, ResultadoSintegra::Estado::Concluido);
    EXPECT_TRUE(r.registro75Desmarcado);  // nothing left that names products
    const QStringList todas = linhas(r.caminho);
    ASSERT_EQ(todas.size(), 3);
    EXPECT_EQ(todas[2].mid(30, 10), "9900000003");
    EXPECT_EQ(todas[2].mid(40), QString(85, ' ') + "1");
    EXPECT_EQ(campo(todas[2], kRegistro90, "cnpj"), "12345678000195");
}

// The older run of the dialog's hidden "Gerar Tipo 50". A second item of
// entry 1234 at 18% (another CST and CFOP) makes a run of two rows there.
class GeracaoTipo50 : public Generator {
protected:
    void SetUp() override
    {
        Generator::SetUp();
        exec("INSERT INTO LANCNF2 (NLANC, CODP, DESCRICAO, REFCX, TIPO_PROD, CFOP, CST, QTDE, VALORTOTAL, ICMS) "
             "VALUES (601, 602, 'QUEIJO MINAS FRESCAL KG', 'KG', 'P', '1403', '10', 1, 9.5, 18)");
    }
    QString arquivo() const { return inst.appDir() + "/F032026.TXT"; }
};

TEST_F(GeracaoTipo50, MonthFileEqualsTheCheckedInFileByteForByte)
{
    PedidoSintegra p = marco();
    p.retificacao = true;  // record 10 says "Normal" all the same
    const ResultadoSintegra r = gerarTipo50(p, dtm, progress, dialogs);
    ASSERT_EQ(r.estado, ResultadoSintegra::Estado::Concluido) << r.mensagem.toStdString();
    EXPECT_EQ(r.caminho, arquivo());
    EXPECT_EQ(dialogs.shown, (QStringList{QString::fromUtf8("information: O Arquivo será gerado em ") + QDir::toNativeSeparators(arquivo()),
                                          QString::fromUtf8("information: Arquivo Magnético Gerado")}));
    const QByteArray actual = readFile(r.caminho);
    const QByteArray expected = readFile(kExpectedDir + "/F032026_tipo50.TXT");
    if (actual != expected)
        writeFile(QStringLiteral(VEXA_BINARY_DIR "/F032026_tipo50.actual.TXT"), actual);
    EXPECT_TRUE(actual == expected)
        << "differs from tests/fiscalbay/expected/F032026_tipo50.TXT; written to build/F032026_tipo50.actual.TXT";
    EXPECT_EQ(r.totais.contagem(50), 9);
    EXPECT_EQ(r.totais.contagem(90), 0);
    EXPECT_FALSE(QFileInfo::exists(inst.appDir() + "/Sintegra"));
}

TEST_F(GeracaoTipo50, TicksChooseTheRecordsAndTheCompanyIsNotChecked)
{
    exec("update EMPRESA set CIDADE = '   '");
    struct Caso {
        bool dez, onze, cinquenta;
        const char* tipos;  // the records' types, in file order
    } casos[] = {
        {true, true, false, "10 11"},
        {false, false, true, "50 50 50 50 50 50 50 50 50"},
        {false, false, false, ""},
    };
    for (const Caso& c : casos) {
        PedidoSintegra p = marco();
        p.registro10 = c.dez;
        p.registro11 = c.onze;
        p.registro50 = c.cinquenta;
        const ResultadoSintegra r = gerarTipo50(p, dtm, progress, dialogs);
        ASSERT_EQ(r.estado, ResultadoSintegra::Estado::Concluido) << r.mensagem.toStdString();
        QStringList tipos;
        for (const QString& l : linhas(r.caminho))
            tipos << l.left(2);
        EXPECT_EQ(tipos.join(' '), c.tipos);
    }
}

TEST_F(GeracaoTipo50, AnEmptyDateRefusesTheRunBeforeAnyFile)
{
    PedidoSintegra p = marco();
    p.dataFinal = "  /  /    ";
    const ResultadoSintegra r = gerarTipo50(p, dtm, progress, dialogs);
    EXPECT_EQ(r.estado, ResultadoSintegra::Estado::Recusado);
    EXPECT_EQ(r.foco, ResultadoSintegra::Foco::DataFinal);
    EXPECT_EQ(dialogs.shown, QStringList{"information: Data Final vazia"});
    EXPECT_FALSE(QFileInfo::exists(arquivo()));
}

TEST_F(Generator, Records10And11FollowTheCompanyRow)
{
    struct Caso {
        const char* telefone;
        const char* ie;
        const char* numero;
        bool retificacao;
        const char* fax;          // record 10, columns 98-107
        const char* ie10;         // record 10, columns 17-30
        const char* telefone11;   // record 11, columns 115-126
        const char* numero11;     // record 11, columns 37-41
        const char* finalidade;
    } casos[] = {
        {"1134567890", "110042490114", "123", false, "1134567890", "110042490114  ", "001134567890", "00123", "1"},
        {"(11) 3456-7890", "110.042.490.114", "0", false, "1134567890", "110042490114  ", "001134567890", "00001", "1"},
        {"11987654321", "ISENTO", "12", true, "1198765432", "ISENTO        ", "011987654321", "00012", "2"},
        {"34567890", "110042490114", "1", false, "0034567890", "110042490114  ", "000034567890", "00001", "1"},
    };
    for (const Caso& c : casos) {
        exec("update EMPRESA set TELEFONE1 = :TELEFONE1, IE = :IE, ENDNUMERO = :ENDNUMERO",
             {{"TELEFONE1", c.telefone}, {"IE", c.ie}, {"ENDNUMERO", c.numero}});
        PedidoSintegra p = soPainel();
        p.retificacao = c.retificacao;
        const ResultadoSintegra r = gera(p);
        ASSERT_EQ(r.estado, ResultadoSintegra::Estado::Concluido) << r.mensagem.toStdString();
        const QStringList todas = linhas(r.caminho);
        EXPECT_EQ(campo(todas[0], kRegistro10, "fax"), c.fax) << c.telefone;
        EXPECT_EQ(campo(todas[0], kRegistro10, "ie"), c.ie10) << c.ie;
        EXPECT_EQ(campo(todas[0], kRegistro10, "finalidade"), c.finalidade);
        EXPECT_EQ(todas[0].mid(107, 16), "2026030120260331");
        EXPECT_EQ(campo(todas[1], kRegistro11, "telefone"), c.telefone11) << c.telefone;
        EXPECT_EQ(campo(todas[1], kRegistro11, "numero"), c.numero11) << c.numero;
        EXPECT_EQ(campo(todas[2], kRegistro90, "ie"), c.ie10) << c.ie;
    }
}

TEST_F(Generator, BlankCepAndContactWarnButTheRecordIsWritten)
{
    exec("update EMPRESA set CEP = '', CONTATO = ' '");
    const ResultadoSintegra r = gera(soPainel(), {"11 cep"});  // blank, and said so
    ASSERT_EQ(r.estado, ResultadoSintegra::Estado::Concluido);
    EXPECT_EQ(dialogs.shown.mid(0, 2),
              (QStringList{QString::fromUtf8("information: Campo CEP no cadastro da empresa não pode estar em branco, VERIFIQUE"),
                           QString::fromUtf8("information: Campo contato no cadastro da empresa não pode estar em branco, VERIFIQUE")}));
    const QString onze = linhas(r.caminho)[1];
    EXPECT_EQ(campo(onze, kRegistro11, "cep"), "        ");
    EXPECT_EQ(campo(onze, kRegistro11, "contato"), QString(28, ' '));
}

TEST_F(Generator, RefusalsTouchNoFile)
{
    const QString anterior = writeFile(arquivoDoMes(), "arquivo anterior\r\n");
    exec("update LANCNF2 set VFCPST = null where NLANC = 601");
    struct Caso {
        const char* inicial;
        const char* final;
        const char* sql;
        const char* mensagem;
        ResultadoSintegra::Foco foco;
    } casos[] = {
        {"  /  /    ", "31/03/2026", nullptr, "information: Data inicial vazia", ResultadoSintegra::Foco::DataInicial},
        {"01/03/2026", "  /  /    ", nullptr, "information: Data Final vazia", ResultadoSintegra::Foco::DataFinal},
        {"01/03/2026", "31/03/2026", "update EMPRESA set CIDADE = '   '", "information: Cadastro da empresa incompleto, VERIFIQUE!",
         ResultadoSintegra::Foco::Nenhum},
    };
    for (const Caso& c : casos) {
        if (c.sql)
            exec(c.sql);
        dialogs.shown.clear();
        PedidoSintegra p = marco();
        p.dataInicial = c.inicial;
        p.dataFinal = c.final;
        const ResultadoSintegra r = gera(p);
        EXPECT_EQ(r.estado, ResultadoSintegra::Estado::Recusado);
        EXPECT_EQ(r.foco, c.foco);
        EXPECT_EQ(dialogs.shown, QStringList{QString::fromUtf8(c.mensagem)});
    }
    EXPECT_EQ(readFile(anterior), "arquivo anterior\r\n");
    EXPECT_EQ(QDir(inst.appDir() + "/Sintegra").entryList(QDir::Files), QStringList{QFileInfo(anterior).fileName()});
    // The empty amounts were set to zero before the checks all the same.
    EXPECT_EQ(scalarIn(dtm, "TransVEXA", "select count(*) from LANCNF2 where VFCPST is null").toInt(), 0);
}

TEST_F(Generator, AbortsLeaveThePreviousFileAndSayWhy)
{
    const QString anterior = writeFile(arquivoDoMes(), "arquivo anterior\r\n");
    struct Caso {
        const char* sql;
        const char* desfaz;
        const char* inventario;
        const char* mensagem;
    } casos[] = {
        {nullptr, nullptr, "27/02/2026", "information: Inventário não encontrado,  VERIFIQUE!"},
        {"update LANCNF1 set NDOC = ' ' where NLANC = 603", "update LANCNF1 set NDOC = '000005555' where NLANC = 603",
         "28/02/2026", "warning: Nota Fiscal não foi informado o número da nota [ CNPJ: ATACADO MINEIRO LTDA ], VERIFIQUE!"},
        {"update LANCNF1 set MODELO = '' where NLANC = 603", "update LANCNF1 set MODELO = '55' where NLANC = 603",
         "28/02/2026", "warning: Nota Fiscal N.[ 000005555 ] sem modelo, VERIFIQUE!"},
        {"update PRODUTO set CODIGOBARRA = 'SEM GTIN' where CODIGO = 601", nullptr, "28/02/2026",
         "warning: Campo Código de Barra no produto 601 contém caracter inválido, VERIFIQUE!"},
    };
    for (const Caso& c : casos) {
        if (c.sql)
            exec(c.sql);
        dialogs.shown.clear();
        PedidoSintegra p = marco();
        p.dataInventario = c.inventario;
        const ResultadoSintegra r = gera(p);
        EXPECT_EQ(r.estado, ResultadoSintegra::Estado::Abortado);
        EXPECT_EQ(dialogs.shown, QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(readFile(anterior), "arquivo anterior\r\n");
        if (c.desfaz)
            exec(c.desfaz);
    }
    EXPECT_EQ(QDir(inst.appDir() + "/Sintegra").entryList(QDir::Files), QStringList{QFileInfo(anterior).fileName()});
}

TEST_F(Generator, ErrorsEndTheRunForTheProgramsHandler)
{
    const QString anterior = writeFile(arquivoDoMes(), "arquivo anterior\r\n");
    exec("update EMPRESA set ENDNUMERO = '12A'");
    const ResultadoSintegra r = gera(marco());
    EXPECT_EQ(r.estado, ResultadoSintegra::Estado::Falhou);
    EXPECT_TRUE(r.mensagem.contains("is not a valid integer value")) << r.mensagem.toStdString();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(readFile(anterior), "arquivo anterior\r\n");

    exec("update EMPRESA set ENDNUMERO = '12'");
    PedidoSintegra p = marco();
    p.dataFinal = "31/02/2026";
    EXPECT_TRUE(gera(p).mensagem.contains("valid date"));
}

TEST_F(Generator, FileNameDropsOnlyWhatAFileNameCannotHold)
{
    const QDate jan(2026, 1, 15);
    EXPECT_EQ(nomeArquivoSintegra(jan, "MERCADO CENTRAL", "12345678000195"), "F012026_MERC_12345678000195.TXT");
    EXPECT_EQ(nomeArquivoSintegra(jan, "A B", "12.345.678/0001-95"), "F012026_A B_12.345.6780001-95.TXT");
    EXPECT_EQ(nomeArquivoSintegra(jan, "C:*?", "1\\2<3>4|5\"6"), "F012026_C_123456.TXT");
}

// Record 75 describes a code from the work table, else from VEXA's products
// by barcode, by the BARRA table, by internal code, in that order.
TEST_F(Generator, Record75DescriptionCascade)
{
    exec("insert into PRODUTO (CODIGO, CODIGOBARRA, DESCRICAO, REF, NBM) values (701, '', 'PRODUTO DA BARRA', 'BR', '')");
    exec("insert into BARRA (NREG, CODPRO, CODBARRA) values (701, 701, '00000000077001')");
    exec("insert into PRODUTO (CODIGO, CODIGOBARRA, DESCRICAO, REF, NBM) values (702, '', 'BARRA COM UM NA FRENTE', 'B1', '')");
    exec("insert into BARRA (NREG, CODPRO, CODBARRA) values (702, 702, '100000000077002')");
    exec("insert into PRODUTO (CODIGO, CODIGOBARRA, DESCRICAO, REF, NBM) values (703, '', 'CODIGO INTERNO', 'CI', '')");
    exec("insert into PRODUTO (CODIGO, CODIGOBARRA, DESCRICAO, REF, NBM) values (704, '00000000077004', '', 'PB', '')");

    ArquivoSintegra arquivo(inst.dir() + "/75.txt");
    arquivo.abre();
    Tipo75 tipo75;
    tipo75.prepara(inst.appDir() + "/Dados");
    const QString longa = "DESCRICAO DO TRABALHO COM MAIS DE QUARENTA CARACTERES";
    tipo75.inclui({1, "00000000000001", longa, "SV", std::nullopt, Currency()});
    tipo75.inclui({1, "00000000077001", "", "", std::nullopt, std::nullopt});
    tipo75.inclui({1, "00000000077002", "", "", std::nullopt, std::nullopt});
    tipo75.inclui({1, "00000000077004", "", "WT", std::nullopt, std::nullopt});
    tipo75.inclui({1, "00000000000703", "", "XY", std::nullopt, std::nullopt});
    tipo75.inclui({1, "00000000099999", "", "", std::nullopt, std::nullopt});
    tipo75.inclui({1, "00000000088888", "", "ZZ", std::nullopt, std::nullopt});
    const Empresa empresa;
    TotaisRegistro totais;
    PedidoSintegra pedido = marco();
    MonitorSintegra monitor;
    firebird::Transaction vexa = dtm.start("TransVEXA");
    Leitura leitura{dtm, vexa, nullptr};
    Geracao g{pedido, leitura, progress, dialogs, monitor, arquivo, totais, tipo75, empresa, QDate(2026, 3, 1), QDate(2026, 3, 31), {}, {}};
    registros75(g);
    arquivo.finish();

    struct Caso {
        const char* descricao;
        const char* unidade;
    } casos[] = {
        {"DESCRICAO DO TRABALHO COM MAIS DE QUAREN", "SV    "},    // the work table's own, first 40 characters
        {"CODIGO INTERNO", "CI    "},                              // internal code; the unit follows that product
        {"PRODUTO DA BARRA", "BR    "},                            // BARRA like the code
        {"BARRA COM UM NA FRENTE", "B1    "},                      // BARRA like "1" + the code
        {"Produto", "PB    "},                                     // barcode product without a description: its unit
        {"Produto", "UND   "},                                     // 88888: no product by barcode empties its unit
        {"Produto", "UND   "},                                     // nothing found
    };
    const QStringList todas = linhas(inst.dir() + "/75.txt");
    ASSERT_EQ(todas.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(campo(todas[i], kRegistro75, "descricao").trimmed(), casos[i].descricao);
        EXPECT_EQ(campo(todas[i], kRegistro75, "unidade"), casos[i].unidade) << casos[i].descricao;
        EXPECT_EQ(campo(todas[i], kRegistro75, "ncm"), "00000000");
        EXPECT_EQ(todas[i].size(), 126);
    }
    EXPECT_EQ(campo(todas[0], kRegistro75, "icms"), "0000");
    EXPECT_EQ(totais.contagem(75), 7);
}

TEST(SintegraLayouts, FieldsLieWithinTheLineWithoutOverlapping)
{
    const std::pair<const char*, Leiaute> leiautes[] = {{"10", kRegistro10}, {"11", kRegistro11}, {"50", kRegistro50},
                                                       {"54", kRegistro54}, {"70", kRegistro70}, {"74", kRegistro74},
                                                       {"75", kRegistro75}, {"90", kRegistro90},
                                                       {"60M", kRegistro60M}, {"60A", kRegistro60A}, {"60D", kRegistro60D},
                                                       {"60I", kRegistro60I}, {"61", kRegistro61}, {"61R", kRegistro61R}};
    for (const auto& [tipo, leiaute] : leiautes) {
        int proxima = 1;
        for (const Campo& c : leiaute) {
            EXPECT_GE(c.coluna, proxima) << tipo << " " << c.nome;
            proxima = c.coluna + c.largura;
        }
        EXPECT_LE(proxima, 127) << tipo;
    }
}

}  // namespace

// SetarCampoZero turns every empty amount of the items into 0 and leaves the
// others alone, also in a database that lacks one of its columns.
TEST_F(Generator, SetarCampoZeroFillsEmptyAmountsEvenWithoutAColumn)
{
    const auto vazios = [this](const char* coluna) {
        const QVariant n = scalarIn(dtm, "TransVEXA", QStringLiteral("select count(*) from LANCNF2 where %1 is null").arg(QString::fromLatin1(coluna)));
        return n.isValid() ? n.toInt() : -1;
    };
    exec("update LANCNF2 set ICMS = null, FRETE_IT = null, VFCPST = null");
    exec("update LANCNF2 set VALORTOTAL = 12.5 where NLANC = (select min(NLANC) from LANCNF2)");
    ASSERT_GT(vazios("ICMS"), 0);
    SetarCampoZero(dtm, progress);
    for (const char* coluna : {"ICMS", "FRETE_IT", "VFCPST", "VICMSDESON", "RATEIO_ISENTO"})
        EXPECT_EQ(vazios(coluna), 0) << coluna;

    exec("update LANCNF2 set ICMS = null, FRETE_IT = null");
    exec("alter table LANCNF2 drop VFCPST");
    SetarCampoZero(dtm, progress);
    EXPECT_EQ(vazios("ICMS"), 0);
    EXPECT_EQ(vazios("FRETE_IT"), 0);
    const QVariant total = scalarIn(dtm, "TransVEXA", "select VALORTOTAL from LANCNF2 where NLANC = (select min(NLANC) from LANCNF2)");
    ASSERT_TRUE(total.isValid());
    EXPECT_EQ(total.toDouble(), 12.5);
}

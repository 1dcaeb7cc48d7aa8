// The SINTEGRA files this program writes, checked against the published
// layout: the checked-in expected files and the demo installation's months.
#include "fiscalbaytest.h"
#include "progress.h"
#include "sintegracheck.h"
#include "sintegragenerator.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>

using namespace platform;
using namespace fiscalbay;

using namespace sintegracheck;

namespace {

const QString kExpectedDir = QStringLiteral(VEXA_FIXTURES_DIR "/../fiscalbay/expected");

// "registro campo" of each finding of a kind, for comparing sets.
QSet<QString> chaves(const Relatorio& r, Gravidade g)
{
    QSet<QString> s;
    for (const Achado& a : r.de(g))
        s << a.registro + QLatin1Char(' ') + a.campo;
    return s;
}

TEST(SintegraCheck, CheckedInFilesAgreeWithTheLayout)
{
    for (const char* arquivo : {"F032026.TXT", "F032026_terminais.TXT"}) {
        const Relatorio r = verifica(readFile(kExpectedDir + QLatin1Char('/') + arquivo));
        EXPECT_TRUE(r.de(Gravidade::Erro).isEmpty()) << arquivo << "\n" << r.lista(Gravidade::Erro).toStdString();
    }
}

// A file that cannot be read gives its reason in Portuguese; a good one its bytes.
TEST(SintegraCheck, TellsWhyAFileCannotBeRead)
{
    QTemporaryDir pasta;
    writeFile(pasta.path() + QStringLiteral("/F.TXT"), "10\r\n");
    const struct {
        const char* nome;
        bool lido;
        const char* motivo;
    } casos[] = {
        {"F.TXT", true, ""},
        {"NAOEXISTE.TXT", false, "arquivo não encontrado"},
        {".", false, "é uma pasta, não um arquivo"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QByteArray conteudo;
        QString motivo;
        EXPECT_EQ(leArquivo(pasta.path() + QLatin1Char('/') + QLatin1String(c.nome), conteudo, motivo), c.lido);
        EXPECT_EQ(motivo, QString::fromUtf8(c.motivo));
        EXPECT_EQ(conteudo, QByteArray(c.lido ? "10\r\n" : ""));
    }
}

// One change to a good file and the finding it must give.
TEST(SintegraCheck, FindsEachKindOfFault)
{
    const QByteArray bom = readFile(kExpectedDir + "/F032026_terminais.TXT");
    const QList<QByteArray> linhas = bom.split('\n').mid(0, bom.count('\n'));
    // Line numbers (1-based) of the good file.
    auto linhaDo = [&](const char* inicio) {
        for (int i = 0; i < linhas.size(); ++i)
            if (linhas[i].startsWith(inicio))
                return i;
        return -1;
    };
    auto troca = [&](int i, int coluna, const QByteArray& texto) {
        QList<QByteArray> l = linhas;
        l[i].replace(coluna - 1, texto.size(), texto);
        return l.join('\n') + '\n';
    };
    auto sem = [&](int i) {
        QList<QByteArray> l = linhas;
        l.removeAt(i);
        return l.join('\n') + '\n';
    };
    auto com = [&](int i, const QByteArray& linha) {
        QList<QByteArray> l = linhas;
        l.insert(i, linha);
        return l.join('\n') + '\n';
    };
    const int l50 = linhaDo("50"), l54 = linhaDo("54"), l60M = linhaDo("60M"), l60A = linhaDo("60A");
    const int l61R = linhaDo("61R"), l70 = linhaDo("70"), l74 = linhaDo("74"), l75 = linhaDo("75"), l90 = linhaDo("90");
    const int l11 = linhaDo("11"), l60D = linhaDo("60D");
    const QByteArray linha75 = linhas[l75];
    QList<QByteArray> curta = linhas;
    curta[l50].remove(40, 1);
    QList<QByteArray> soLf = linhas;
    soLf[l70].chop(1);
    QList<QByteArray> invertidas = linhas;
    invertidas.swapItemsAt(l70, l74);

    const struct {
        const char* caso;
        QByteArray arquivo;
        const char* registro;
        const char* campo;
    } casos[] = {
        {"line of 125 characters", curta.join('\n') + '\n', "50", "largura"},
        {"LF without CR", soLf.join('\n') + '\n', "", "fim de linha"},
        {"blank inside a quantity", troca(l54, 55, " "), "54", "quantidade"},
        {"minus sign in an amount", troca(l50, 60, "-"), "50", "valorTotal"},
        {"30 February", troca(l60M, 8, "0230"), "60M", "data"},
        {"date outside the period", troca(l50, 31, "20260401"), "50", "data"},
        {"unknown state", troca(l50, 39, "XX"), "50", "uf"},
        {"punctuated CNPJ", troca(l54, 3, "33.444.555/000"), "54", "cnpj"},
        {"IE with letters", troca(l50, 17, "ABC"), "50", "ie"},
        {"CFOP of no group", troca(l50, 52, "4102"), "50", "cfop"},
        {"unknown situation", troca(l50, 126, "Z"), "50", "situacao"},
        {"60A of another printer", troca(l60A, 12, "XX"), "60A", "60M"},
        {"unknown rate code", troca(l60A, 32, "T18 "), "60A", "aliquota"},
        {"text beyond the last field", troca(l61R, 100, "X"), "61R", "brancos"},
        {"record type without layout", troca(l70, 1, "52"), "", "tipo"},
        {"records out of order", invertidas.join('\n') + '\n', "70", "ordem"},
        {"code without record 75", sem(linhaDo("75202603012026033107891000100011")), "60D", "produto"},
        {"record 75 twice", com(l75, linha75), "75", "produto"},
        {"record 90 count", troca(l90, 33, "00000011"), "90", "totais"},
        {"record 54 without its record 50", sem(l50), "54", "documento"},
        {"61R twice for a month, product and rate", com(l61R, linhas[l61R]), "61R", "resumo"},
        {"60A after a 60D of its 60M", com(l60D + 1, linhas[l60A]), "60A", "ordem"},
        {"telephone with punctuation", troca(l11, 115, "(11)34567890"), "11", "telefone"},
        {"CPF without its zeros", troca(l70, 3, "12345678909   "), "70", "cnpj"},
        {"CNPJ with letters", troca(l50, 3, "1122233300018X"), "50", "cnpj"},
        {"record 90 total", troca(l90, 103, "9"), "90", "total"},
    };
    for (const auto& c : casos) {
        const Relatorio r = verifica(c.arquivo);
        const QString chave = QString::fromUtf8(c.registro) + QLatin1Char(' ') + QString::fromUtf8(c.campo);
        EXPECT_TRUE(chaves(r, Gravidade::Erro).contains(chave))
            << c.caso << ": expected " << chave.toStdString() << ", found\n" << r.lista(Gravidade::Erro).toStdString();
    }
}

TEST(SintegraCheck, CheckDigitsOfTheDocumentsAreReportedAsData)
{
    const QByteArray arquivo = readFile(kExpectedDir + "/F032026.TXT");
    const Relatorio certo = verifica(arquivo);
    EXPECT_TRUE(certo.de(Gravidade::Dado).isEmpty()) << certo.lista(Gravidade::Dado).toStdString();

    // The last check digit of the CNPJ of a record 50 without items changed: a
    // data warning naming the document, not a layout error.
    QList<QByteArray> linhas = arquivo.split('\n');
    const auto l50 = std::find_if(linhas.begin(), linhas.end(),
                                  [](const QByteArray& l) { return l.startsWith("50") && l.mid(45, 6) == "000502"; });
    ASSERT_NE(l50, linhas.end());
    const QByteArray cnpj = l50->mid(2, 14);
    (*l50)[15] = cnpj.endsWith('9') ? '0' : char(cnpj.back() + 1);
    const Relatorio r = verifica(linhas.join('\n'));
    EXPECT_TRUE(r.de(Gravidade::Erro).isEmpty()) << r.lista(Gravidade::Erro).toStdString();
    QStringList documentos;
    for (const Achado& a : r.de(Gravidade::Dado))
        documentos << a.registro + QLatin1Char(' ') + a.texto.mid(1, 14);
    EXPECT_EQ(documentos, QStringList{"50 " + QString::fromLatin1(l50->mid(2, 14))});
}

// The demo installation (scripts/demo.sh): VEXA's and the SINTEGRA database
// under C:\VEXA\DADOS, the front store's and the FISCAL.FDB terminal at the
// places VEXA's TERMINAL names.
class Demonstracao : public FiscalbayTest {
protected:
    NoProgress progress;

    void SetUp() override
    {
        const QString vexa = inst.makeDatabase("vexa", local("C:\\VEXA\\DADOS\\VEXA.FDB"));
        const QString sintegra = inst.makeDatabase("sintegra", local("C:\\VEXA\\DADOS\\SINTEGRA.FDB"));
        inst.makeDatabase("terminal-vexa", local("C:\\VEXAFRENTE\\DADOS\\FRENTE.FDB"));
        inst.makeDatabase("terminal-zelvor", local("C:\\ZELVOR\\DADOS\\FISCAL.FDB"));
        sql(vexa, "update EMPRESA set CAMINHO_SINTEGRA = :CAMINHO", {{"CAMINHO", QStringLiteral("C:\\VEXA\\DADOS\\SINTEGRA.FDB")}});
        ASSERT_EQ(dtm.connect(TDtm04::Database::DB_DAT, vexa), "");
        ASSERT_EQ(dtm.connect(TDtm04::Database::DB_SINT, sintegra), "");
    }
};

// Every record type ticked; the inventory only where the month has one.
TEST_F(Demonstracao, EveryMonthWithDataGivesAFileThatAgreesWithTheLayout)
{
    const struct {
        const char* inicio;
        const char* fim;
        const char* inventario;
        QSet<QString> tipos;  // record types the month must write
    } meses[] = {
        {"01/01/2026", "31/01/2026", "", {"10", "11", "50", "54", "60M", "60A", "60D", "60I", "61", "70", "75", "90"}},
        {"01/03/2026", "31/03/2026", "28/02/2026",
         {"10", "11", "50", "54", "60M", "60A", "60D", "60I", "61", "61R", "70", "74", "75", "90"}},
    };
    for (const auto& m : meses) {
        PedidoSintegra p;
        p.dataInicial = m.inicio;
        p.dataFinal = m.fim;
        p.dataInventario = m.inventario;
        p.registro60 = p.registro60D = p.registro60I = p.registro61 = true;
        p.registro74 = *m.inventario != '\0';
        const ResultadoSintegra r = conferido(generateSintegra(p, dtm, progress, dialogs));
        ASSERT_EQ(r.estado, ResultadoSintegra::Estado::Concluido) << m.inicio << ": " << r.mensagem.toStdString();

        const QByteArray arquivo = readFile(r.caminho);
        const Relatorio relatorio = verifica(arquivo);
        EXPECT_TRUE(relatorio.de(Gravidade::Erro).isEmpty()) << m.inicio << "\n" << relatorio.lista(Gravidade::Erro).toStdString();
        QSet<QString> tipos;
        for (const QString& l : linhas(r.caminho))
            tipos << tipoDaLinha(l);
        EXPECT_EQ(tipos, m.tipos) << m.inicio;
    }
}

}  // namespace

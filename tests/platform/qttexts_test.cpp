#include "qttexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// The texts of Qt's own dialogs that a user of the programs reads.
TEST(QtTextsTest, QtsOwnDialogsSpeakPortuguese)
{
    ASSERT_TRUE(platform::usePortugueseQtTexts(*QCoreApplication::instance()));
    struct Case {
        const char* context;
        const char* text;
        const char* portuguese;
    };
    const Case cases[] = {
        {"QFileDialog", "Look in:", "Procurar em:"},
        {"QFileDialog", "File &name:", "&Nome do arquivo:"},
        {"QFileDialog", "&Open", "&Abrir"},
        {"QPlatformTheme", "Cancel", "Cancelar"},
        // Missing from the translations Qt ships: the file dialogs' file types.
        {"QAbstractFileIconProvider", "Folder", "Pasta"},
        {"QAbstractFileIconProvider", "Drive", "Unidade"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.text), QString::fromUtf8(c.portuguese)) << c.text;
    // The other tests read Qt's texts as they come.
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>());
}

// What a program started in Brazilian Portuguese shows, and what its child
// processes get, on a machine whose own locale is C (no Brazilian locale of
// the C library installed) and on one that sets LC_ALL.
TEST(BrazilianPortugueseTest, AProgramShowsBrazilianDatesAndNumbersAndLeavesTheEnvironment)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("pdf")));
    const struct {
        const char* name;
        const char* lcAll;  // nullptr: not set
        const char* childLcAll;
    } cases[] = {
        {"LC_ALL not set", nullptr, "(nenhum)"},
        {"LC_ALL set", "C.UTF-8", "C.UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.remove(QStringLiteral("LC_ALL"));
        if (c.lcAll)
            environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(c.lcAll));
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(VEXA_LOCALE_PROBE), {folder.path()});
        ASSERT_TRUE(probe.waitForFinished(30000));
        ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
        const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(lines, QStringList({QStringLiteral("sistema=05 dez. 2026"),
                                      QStringLiteral("padrao=sábado, 5 de dezembro de 2026|1.234,50"),
                                      QStringLiteral("tipo=Pasta"), QStringLiteral("LC_ALL=") + QLatin1String(c.childLcAll),
                                      QStringLiteral("setlocale=C.UTF-8")}));
    }
}

}  // namespace

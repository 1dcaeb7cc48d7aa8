#include "qttexts.h"

#include <QCoreApplication>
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
    };
    for (const Case& c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.text), QString::fromUtf8(c.portuguese)) << c.text;
    // The other tests read Qt's texts as they come.
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>());
}

}  // namespace

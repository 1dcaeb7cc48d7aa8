#include "convert.h"
#include "fiscalbaytest.h"
#include "errorhandler.h"
#include "guardedapplication.h"
#include "scripteddialogs.h"
#include "testenv.h"
#include "winpath.h"

#include <QDir>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace platform;
using namespace fiscalbay;

namespace {

// The message of the conversion error a call raises.
template <typename F>
QString conversionError(F convert)
{
    try {
        convert();
    } catch (const EConvertError& e) {
        return e.message();
    }
    return QString();
}

TEST(ErrorHints, RealConversionErrorsGetTheirHints)
{
    struct Case {
        QString message;
        QString hint;
    } cases[] = {
        {conversionError([] { StrToFloat("1,2,3"); }), "valor informado errado, VERIFIQUE!"},
        {conversionError([] { StrToInt("20x4"); }), "Campo informado inválido, VERIFIQUE!"},
        {conversionError([] { StrToDate("31/02/2024"); }), "Data inválida, VERIFIQUE!"},
        {conversionError([] { StrToDate("  /  /    "); }), "Data inválida, VERIFIQUE!"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.message.isEmpty());
        const auto hint = hintFor(c.message);
        ASSERT_TRUE(hint) << c.message.toStdString();
        EXPECT_EQ(hint->text, c.hint);
        EXPECT_FALSE(hint->errorBox);
    }
    EXPECT_DOUBLE_EQ(StrToFloat("1.234,56"), 1234.56);
    EXPECT_EQ(StrToDate("29/02/2024"), QDate(2024, 2, 29));
}

TEST(ErrorHints, FirstMatchWinsAndMatchingIsCaseSensitive)
{
    struct Case {
        QString message;
        std::optional<QString> hint;
    } cases[] = {
        {"'11949' is not a valid date", QString("O Sistema encontrou um erro de digitação, VERIFIQUE!")},
        {"access denied to table X", QString("Acesso negado, saia do sistema e entre novamente")},
        {"Invalid path: \\\\PDV1\\dados", QString("Não é possível completar a operação verifique se o PDV(s) esta na rede")},
        {"'25:61' is not a valid time", QString("Hora inválida, VERIFIQUE!")},
        {"'x' is not a Valid Date", std::nullopt},
        {"Access Denied", std::nullopt},
        {"Erro qualquer", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto hint = hintFor(c.message);
        EXPECT_EQ(hint ? std::optional<QString>(hint->text) : std::nullopt, c.hint) << c.message.toStdString();
    }
}

TEST(ErrorHints, SecondaryIndexErrorTakesTheMessageFromCharacter23)
{
    const QString message = QStringLiteral("Tabela TBTIPO75 erro: 10022 indice secundario corrompido");
    ASSERT_EQ(message.mid(22, 5), "10022");
    const auto hint = hintFor(message);
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->errorBox);
    EXPECT_EQ(hint->text, "Erro no indice secundário\n10022 indice secundario corrompido");
    EXPECT_FALSE(hintFor("10022 at the start of the message"));
}

TEST(UnhandledErrors, ShowLogAndHint)
{
    TestInstallation inst;
    ScriptedDialogs dialogs;
    const QString message = conversionError([] { StrToDate("32/01/2024"); });
    ASSERT_FALSE(QDir(inst.appDir() + "/Logs").exists());

    reportUnhandledError(message, dialogs);
    reportUnhandledError("segundo erro", dialogs);

    EXPECT_EQ(dialogs.shown, (QStringList{"message: " + message, "message: Data inválida, VERIFIQUE!", "message: segundo erro"}));
    const QStringList lines = QString::fromLatin1(readFile(inst.appDir() + "/Logs/fiscalbay.log")).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    const QRegularExpression line("^ERRO: (.*) Dia: \\d\\d/\\d\\d/\\d{4} Hora: \\d\\d:\\d\\d:\\d\\d SINTEGRA$");
    EXPECT_EQ(line.match(lines[0]).captured(1), message);
    EXPECT_EQ(line.match(lines[1]).captured(1), "segundo erro");
    EXPECT_EQ(errorLogLine("x", QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9))), "ERRO: x Dia: 05/03/2026 Hora: 07:08:09 SINTEGRA");
}

TEST(UnhandledErrors, LogThatCannotBeWrittenIsReported)
{
    TestInstallation inst;
    writeFile(inst.appDir() + "/Logs", "not a folder");
    ScriptedDialogs dialogs;
    reportUnhandledError("falhou", dialogs);
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0], "message: falhou");
    EXPECT_TRUE(dialogs.shown[1].startsWith("warning: Não foi possível gravar o erro")) << dialogs.shown[1].toStdString();
}

TEST(UnhandledErrors, WhatEscapesASlotReachesTheHandler)
{
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, [] { StrToFloat("abc"); });
    QStringList handled;
    const bool delivered = deliverGuarded([&] {
        button.click();
        return true;
    }, [&](const QString& message) { handled << message; });
    EXPECT_FALSE(delivered);
    EXPECT_EQ(handled, QStringList{"'abc' is not invalid float value"});

    handled.clear();
    EXPECT_TRUE(deliverGuarded([] { return true; }, [&](const QString& message) { handled << message; }));
    EXPECT_TRUE(handled.isEmpty());
}

}  // namespace

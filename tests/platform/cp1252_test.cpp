#include "cp1252.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Cp1252, RoundTripsPortugueseAndTheWindowsOnlyCharacters)
{
    const QString text = QString::fromUtf8("Ação Ç é ü € “aspas” – ™");
    const QByteArray bytes = cp1252::encode(text);
    EXPECT_EQ(bytes, QByteArray("A\xe7\xe3o \xc7 \xe9 \xfc \x80 \x93" "aspas\x94 \x96 \x99"));
    EXPECT_EQ(cp1252::decode(bytes), text);
}

TEST(Cp1252, UnknownCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(cp1252::encode(QString::fromUtf8("a✓b")), QByteArray("a?b"));
}

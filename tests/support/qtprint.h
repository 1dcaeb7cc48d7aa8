#pragma once
// Readable Qt values in test failures. Every test target includes this file
// ahead of its sources (see tests/CMakeLists.txt), so GoogleTest finds these
// printers wherever a Qt value is compared.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << "QByteArray(\"" << bytes.toPercentEncoding(" !#$&'()*+,-./:;<=>?@[]^_`{|}~").toStdString() << "\")";
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[';
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", " : "") << '"' << list[i].toStdString() << '"';
    *os << ']';
}

inline void PrintTo(const QVariant& value, std::ostream* os)
{
    *os << "QVariant(" << (value.isValid() ? value.metaType().name() : "invalid");
    if (!value.isNull())
        *os << ", \"" << value.toString().toStdString() << '"';
    *os << ')';
}

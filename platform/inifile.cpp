#include "inifile.h"

#include "cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace platform {

namespace {

struct Lines {
    QStringList lines;
    QString eol = QStringLiteral("\r\n");
};

Lines load(const QString& path)
{
    Lines result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QString text = cp1252::decode(file.readAll());
    if (!text.contains(QLatin1String("\r\n")) && text.contains(QLatin1Char('\n')))
        result.eol = QStringLiteral("\n");
    result.lines = text.split(QLatin1Char('\n'));
    for (QString& line : result.lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    if (!result.lines.isEmpty() && result.lines.last().isEmpty())
        result.lines.removeLast();
    return result;
}

std::optional<QString> sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Key name of a "key=value" line, or nothing for other lines.
std::optional<QString> keyName(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0 || line.trimmed().startsWith(QLatin1Char(';')))
        return std::nullopt;
    return line.left(eq).trimmed();
}

QString cleanValue(const QString& raw)
{
    QString v = raw.trimmed();
    if (v.size() >= 2) {
        const QChar first = v.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && v.back() == first)
            v = v.mid(1, v.size() - 2);
    }
    return v;
}

// Index range [begin, end) of the body of a section, or nothing.
struct Range { int header; int begin; int end; };

std::optional<Range> findSection(const QStringList& lines, const QString& section)
{
    for (int i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines[i]);
        if (!name || !sameName(*name, section))
            continue;
        int end = i + 1;
        while (end < lines.size() && !sectionName(lines[end]))
            ++end;
        return Range{i, i + 1, end};
    }
    return std::nullopt;
}

std::optional<int> findKey(const QStringList& lines, const Range& range, const QString& key)
{
    for (int i = range.begin; i < range.end; ++i) {
        const auto name = keyName(lines[i]);
        if (name && sameName(*name, key))
            return i;
    }
    return std::nullopt;
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

bool IniFile::exists() const
{
    return QFileInfo::exists(path_);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const Lines f = load(path_);
    const auto range = findSection(f.lines, section);
    if (!range)
        return def;
    const auto at = findKey(f.lines, *range, key);
    if (!at)
        return def;
    const QString& line = f.lines[*at];
    return cleanValue(line.mid(line.indexOf(QLatin1Char('=')) + 1));
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    bool ok = false;
    const int v = readString(section, key).toInt(&ok);
    return ok ? v : def;
}

bool IniFile::sectionExists(const QString& section) const
{
    return findSection(load(path_).lines, section).has_value();
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    const Lines f = load(path_);
    const auto range = findSection(f.lines, section);
    return range && findKey(f.lines, *range, key).has_value();
}

QStringList IniFile::readSection(const QString& section) const
{
    QStringList keys;
    const Lines f = load(path_);
    const auto range = findSection(f.lines, section);
    if (!range)
        return keys;
    for (int i = range->begin; i < range->end; ++i)
        if (const auto name = keyName(f.lines[i]))
            keys << *name;
    return keys;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    Lines f = load(path_);
    const QString entry = key + QLatin1Char('=') + value;
    if (const auto range = findSection(f.lines, section)) {
        if (const auto at = findKey(f.lines, *range, key)) {
            f.lines[*at] = entry;
        } else {
            int insertAt = range->end;  // after the last non-blank line of the section
            while (insertAt > range->begin && f.lines[insertAt - 1].trimmed().isEmpty())
                --insertAt;
            f.lines.insert(insertAt, entry);
        }
    } else {
        f.lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
    }

    const QFileInfo info(path_);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QSaveFile out(path_);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(cp1252::encode(f.lines.join(f.eol) + f.eol));
    return out.commit();
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

}  // namespace platform

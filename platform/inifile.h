#pragma once
#include <QString>
#include <QStringList>

namespace platform {

// An INI file read and written the way Windows does it: section and key names
// compare without regard to case, values are taken literally (no escapes; a
// backslash or a comma is an ordinary character), blanks around a value and a
// pair of surrounding quotes are dropped, the text is Windows-1252, and a
// write changes only the line of its key, keeping everything else as it was.
// Every call reads the file anew, so changes made by other programs are seen.
class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return path_; }
    bool exists() const;

    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    int readInteger(const QString& section, const QString& key, int def) const;
    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList readSection(const QString& section) const;  // key names in file order

    // Returns false (and leaves the file as it was) when the file cannot be written.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);

private:
    QString path_;
};

}  // namespace platform

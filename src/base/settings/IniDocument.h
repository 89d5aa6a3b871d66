#pragma once

#include <QString>
#include <QStringList>

// One settings file in the classic profile format, held in memory, with the semantics
// the register has always relied on from the Windows profile functions:
// - section and key names match without regard to letter case; the first match wins;
// - a missing key, section or file reads as the caller's default;
// - at most 254 characters of a value are read back; blanks around a value are not, and
//   one pair of double quotes around it is dropped ("  Fest  " reads as two blanks,
//   Fest, two blanks);
// - writing replaces a key's line in place, appends a new key as the last line of its
//   section, and appends a new section at the end of the file;
// - a value is written as given, except that each line break in it (CR, LF or CR LF)
//   is written as one blank: a pasted name must never split its line and turn the rest
//   into keys or sections of their own. Reading is unchanged.
// No library offers exactly these rules (QSettings rewrites the whole file in its own
// layout and escapes values), so the engine is written here.
class IniDocument
{
public:
    static constexpr int kMaxValueLength = 254;

    IniDocument() = default;
    explicit IniDocument(const QString& text);

    QString read(const QString& section, const QString& key,
                 const QString& defaultValue = QString()) const;
    // `emptyLineAfter` leaves an empty line after the key, which groups the first-run
    // file visually; the empty line stays when the key is rewritten later.
    void write(const QString& section, const QString& key, const QString& value,
               bool emptyLineAfter = false);
    // The value as write() puts it into its line: line breaks become blanks.
    static QString singleLine(const QString& value);

    // Lines joined by CR LF, with a final CR LF.
    QString text() const;
    bool isEmpty() const { return m_lines.isEmpty(); }
    // True when at least one line opens a section.
    bool hasSections() const;

private:
    // Index of the section's header line, or -1.
    qsizetype findSection(const QString& section) const;
    // Index one past the last line of the section whose header is at `header`.
    qsizetype sectionEnd(qsizetype header) const;
    qsizetype findKey(qsizetype header, qsizetype end, const QString& key) const;

    QStringList m_lines;
};

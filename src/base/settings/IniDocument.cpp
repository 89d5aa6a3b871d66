/*
 * Keeps an INI text as a plain list of lines and finds sections and keys by scanning that list
 * anew, so there is no index to keep in step. Reading and writing take the same path:
 * findSection() gives the header's index, sectionEnd() bounds its lines and findKey() looks
 * between the two. Lines that a write does not touch, comments and odd spacing included, come out
 * of text() as they were split. Lines above the first header belong to no section and are never
 * found as keys.
 */
#include "base/settings/IniDocument.h"

#include "base/os/TextFile.h"

#include <algorithm>

namespace {
// The name of a section header line "[Name]", or a null string for other lines.
QString sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return QString();
    const qsizetype close = t.indexOf(u']');
    // A missing "]" is tolerated: "[General" names General, and so does "[ General ] x".
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

bool isSectionHeader(const QString& line)
{
    return !sectionName(line).isNull();
}

QString trimBlanks(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\t'))
        ++b;
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t'))
        --e;
    return s.mid(b, e - b).toString();
}

// A value written in double quotes by hand reads without them, as the Windows profile
// functions return it: the blanks inside the quotes stay, quotes within a value stay.
QString withoutSurroundingQuotes(const QString& value)
{
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        return value.mid(1, value.size() - 2);
    return value;
}
} // namespace

IniDocument::IniDocument(const QString& text) : m_lines(TextFile::splitLines(text)) {}

qsizetype IniDocument::findSection(const QString& section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString name = sectionName(m_lines[i]);
        if (!name.isNull() && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool IniDocument::hasSections() const
{
    return std::any_of(m_lines.cbegin(), m_lines.cend(), isSectionHeader);
}

qsizetype IniDocument::sectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    while (i < m_lines.size() && !isSectionHeader(m_lines[i]))
        ++i;
    return i;
}

qsizetype IniDocument::findKey(qsizetype header, qsizetype end, const QString& key) const
{
    for (qsizetype i = header + 1; i < end; ++i) {
        const QString& line = m_lines[i];
        const qsizetype eq = line.indexOf(u'=');
        // The first "=" ends the key, so a line ";KSumme=5" has the key ";KSumme" and does not
        // match KSumme.
        if (eq < 0)
            continue;
        if (trimBlanks(QStringView(line).left(eq)).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString IniDocument::read(const QString& section, const QString& key,
                          const QString& defaultValue) const
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return defaultValue.left(kMaxValueLength);
    const qsizetype line = findKey(header, sectionEnd(header), key);
    if (line < 0)
        return defaultValue.left(kMaxValueLength);
    const QString& text = m_lines[line];
    // Quotes go before the cut, so a quoted value of 254 characters comes back whole.
    return withoutSurroundingQuotes(trimBlanks(QStringView(text).mid(text.indexOf(u'=') + 1)))
        .left(kMaxValueLength);
}

QString IniDocument::singleLine(const QString& value)
{
    QString line = value;
    // CR LF must go first; otherwise the pair would turn into two blanks.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line;
}

void IniDocument::write(const QString& section, const QString& key, const QString& value,
                        bool emptyLineAfter)
{
    QStringList lines{key + u'=' + singleLine(value)};
    if (emptyLineAfter)
        lines.append(QString());
    const qsizetype header = findSection(section);
    if (header < 0) {
        m_lines.append(u'[' + section + u']');
        m_lines.append(lines);
        return;
    }
    // With the header at 0 and the next one at 4, a new key goes in at 4 and pushes that header to
    // 5.
    const qsizetype end = sectionEnd(header);
    qsizetype at = findKey(header, end, key);
    // Only the key's own line goes, so the index stays right for the insert and the lines after it
    // keep their order.
    if (at >= 0)
        m_lines.removeAt(at);
    else
        at = end;
    for (const QString& line : lines)
        m_lines.insert(at++, line);
}

QString IniDocument::text() const
{
    QString out;
    for (const QString& line : m_lines) {
        out += line;
        out += QStringLiteral("\r\n");
    }
    return out;
}

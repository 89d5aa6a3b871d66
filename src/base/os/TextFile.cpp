/*
 * Reads, appends and replaces line files whose bytes go through the Windows-1252 codec. Both
 * writers share encodeLines() and hand over its bytes in a single call; appendLines() then syncs
 * the file in place, while writeLines() fills a temporary file that takes the old one's place only
 * at commit().
 */
#include "base/os/TextFile.h"

#include "base/os/Files.h"
#include "base/os/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <unistd.h>

namespace TextFile {
namespace {
QByteArray encodeLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += Windows1252::encode(line) + "\r\n";
    return bytes;
}
} // namespace

QStringList splitLines(const QString& text)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(current);
            current.clear();
            // CR LF is one break: "a\r\nb" gives two lines; without the skip the LF would add an
            // empty one between them.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

std::optional<QStringList> readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError)
        return std::nullopt;
    return splitLines(Windows1252::decode(bytes));
}

bool appendLines(const QString& path, const QStringList& lines)
{
    QFile file(path);
    // Must be asked before open(), which creates a missing file.
    const bool isNew = !file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = encodeLines(lines);
    // flush() hands Qt's buffer to the system; the fsync() below covers only what has arrived
    // there.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
    if (::fsync(file.handle()) != 0)
        return false;
    // A new file's name is durable only with its folder.
    return !isNew || Files::syncFolder(QFileInfo(path).absolutePath());
}

bool writeLines(const QString& path, const QStringList& lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = encodeLines(lines);
    // Returning without commit() discards the temporary file and leaves the old file as it was.
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}
} // namespace TextFile

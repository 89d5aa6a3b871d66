/*
 * Turns an article list into the bytes of its file and back. On the way in, read() fetches a
 * limited number of bytes and parse() checks size, content and line count in that order before it
 * fills a list, so a refused file never yields part of one. On the way out, encode() builds all
 * the bytes before write() hands them over to replace the file. Both directions share the order
 * names, prices, colours and the pair colorText() and colorFromText().
 */
#include "core/settings/ArticleListFile.h"

#include "base/os/ByteOrderMark.h"
#include "base/os/Files.h"
#include "base/os/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace ArticleListFile {
namespace {

// The colour codes a key accepts: plain colours and the system colours.
constexpr std::uint32_t kLastPlainColor = 0xFFFFFF;
constexpr std::uint32_t kFirstSystemColor = 0x80000000u;
constexpr std::uint32_t kLastSystemColor = 0x800000FFu;

const QString kNothingLoaded =
    QStringLiteral("\n\nEs wurde nichts geladen; die Verkaufsz\u00E4hler sind unver\u00E4ndert.");

// Lines end at CR or CR LF; a final line without its end counts when it holds text.
QStringList splitAtCarriageReturns(const QString& text)
{
    // The text "a", CR LF, "b", CR, "c" gives the three lines a, b and c. A text that ends with
    // its line end gives no extra empty line, so a complete list counts 108 and not 109.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r')
            continue;
        lines.append(text.mid(start, i - start));
        // Takes the LF of a CR LF along; otherwise it would become the first character of the next
        // line.
        if (i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

// Text files hold no control characters besides TAB, LF and CR; one of another kind (NUL
// above all) means the file is a picture, a program or an archive.
bool looksBinary(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            return true;
    }
    return false;
}

QString named(const QString& path)
{
    return path.isEmpty() ? QStringLiteral("Die Datei")
                          : QStringLiteral("Die Datei\n%1\n").arg(QDir::toNativeSeparators(path));
}

// The result's list stays empty and its line count 0 unless the caller sets it. The added sentence
// promises that nothing was loaded, so a caller must take nothing from a result that is not ok().
ReadResult refused(ReadResult::Problem problem, const QString& message)
{
    ReadResult r;
    r.problem = problem;
    r.message = message + kNothingLoaded;
    return r;
}

} // namespace

// Read as a signed number, 0x8000000F becomes -2147483633 and gets no blank in front, because its
// minus sign takes that place.
QString colorText(std::uint32_t color)
{
    const auto value = static_cast<std::int32_t>(color);
    return (value < 0 ? QString() : QStringLiteral(" ")) + QString::number(value) + u' ';
}

// Accepts 0 to 16777215 as plain colours and, as negative numbers, the system colours. A system
// colour written as a positive number, such as 2147483663, is refused.
std::optional<std::uint32_t> colorFromText(const QString& line)
{
    const QString text = line.trimmed();
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    // toLongLong() would accept a leading "+", which is not part of the format, so it is turned
    // away separately.
    if (!ok || text.startsWith(u'+'))
        return std::nullopt;
    if (value >= 0 && value <= qlonglong(kLastPlainColor))
        return std::uint32_t(value);
    // The lower bound keeps the value within 32 bits. Without it -4294967041 would wrap round to
    // 255 and pass as a plain colour.
    if (value < 0 && value >= qlonglong(std::int32_t(kFirstSystemColor))) {
        const auto color = std::uint32_t(std::int32_t(value));
        // -2147483633 becomes 0x8000000F and is accepted; -1 becomes 0xFFFFFFFF, above the last
        // system colour, and is not.
        if (color <= kLastSystemColor)
            return color;
    }
    return std::nullopt;
}

QByteArray encode(const ArticleList& list)
{
    QByteArray bytes;
    // Takes the text by value, so replacing a CR changes the copy and not the caller's list.
    const auto add = [&bytes](QString text) {
        bytes += Windows1252::encode(text.replace(u'\r', u' ')) + "\r\n";
    };
    for (const QString& name : list.names)
        add(name);
    for (const QString& price : list.prices)
        add(price);
    for (const std::uint32_t color : list.colors)
        add(colorText(color));
    return bytes;
}

// The checks build on each other: the size is tested before anything is decoded, and the line
// count before any line is taken by its index. A bad colour line, unlike a missing one, does not
// refuse the file.
ReadResult parse(const QByteArray& bytes,
                 const std::array<std::uint32_t, ArticleList::kSlots>& currentColors,
                 const QString& path)
{
    using Problem = ReadResult::Problem;
    if (bytes.size() > kMaxBytes)
        return refused(Problem::TooLarge,
                       named(path) +
                           QStringLiteral("ist keine Artikelliste: sie ist gr\u00F6\u00DFer "
                                          "als %1 KB, eine Artikelliste hat nur wenige KB.")
                               .arg(kMaxBytes / 1024));
    // Read as the settings file is read: an editor may have saved the list in UTF-8 or
    // put a byte-order mark in front.
    const QString text = ByteOrderMark::decode(bytes);
    if (looksBinary(text))
        return refused(Problem::Binary,
                       named(path) +
                           QStringLiteral("ist keine Artikelliste: sie enth\u00E4lt keinen "
                                          "Text (vielleicht ein Bild oder ein Programm)."));
    const QStringList lines = splitAtCarriageReturns(text);
    // More lines than needed are accepted; fewer are not, since the loop below reads up to index
    // 107.
    if (lines.size() < kLines) {
        ReadResult r = refused(
            Problem::TooFewLines,
            named(path) +
                QStringLiteral("ist keine vollst\u00E4ndige Artikelliste: sie hat %1 Zeilen, eine "
                               "Artikelliste hat %2 (36 Namen, 36 Preise, 36 Farben).%3")
                    .arg(lines.size())
                    .arg(kLines)
                    .arg(text.contains(u'\n') && !text.contains(u'\r')
                             ? QStringLiteral(" Ihre Zeilen enden nur mit LF; eine Artikelliste "
                                              "braucht CR LF am Zeilenende.")
                             : QString()));
        r.lineCount = int(lines.size());
        return r;
    }
    ReadResult r;
    r.lineCount = int(lines.size());
    for (int k = 0; k < ArticleList::kSlots; ++k) {
        r.list.names[k] = lines[k];
        r.list.prices[k] = lines[ArticleList::kSlots + k];
        r.list.colors[k] =
            colorFromText(lines[2 * ArticleList::kSlots + k]).value_or(currentColors[k]);
    }
    return r;
}

ReadResult read(const QString& path,
                const std::array<std::uint32_t, ArticleList::kSlots>& currentColors)
{
    QFile file(path);
    // Anything that is not a regular file, such as a folder, is turned away before it is opened.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return refused(ReadResult::Problem::Unreadable,
                       named(path) + QStringLiteral("kann nicht gelesen werden."));
    // One byte more than allowed is enough to know that the file is too large.
    const QByteArray bytes = file.read(kMaxBytes + 1);
    // A read that fails midway can still return some bytes; without this check they would be
    // reported as a list with too few lines.
    if (file.error() != QFile::NoError)
        return refused(ReadResult::Problem::Unreadable,
                       named(path) + QStringLiteral("kann nicht gelesen werden."));
    return parse(bytes, currentColors, path);
}

std::optional<QString> write(const QString& path, const ArticleList& list)
{
    if (Files::replaceAtomically(path, encode(list)))
        return std::nullopt;
    // The cause is looked for only after the failure, so it describes the disk as it is now. The
    // missing folder is asked first, as the later questions make sense only in a folder that
    // exists; when none of them fits, the last text is a guess put as a question.
    const QFileInfo info(path);
    QString reason;
    if (!Files::folderExists(info.absolutePath()))
        reason = QStringLiteral("Den Ordner %1 gibt es nicht.")
                     .arg(QDir::toNativeSeparators(info.absolutePath()));
    else if (info.isDir())
        reason = QStringLiteral("Unter diesem Namen gibt es schon einen Ordner.");
    else if (!Files::isMarkedWritable(path))
        reason = QStringLiteral("Der Ordner oder die Datei ist schreibgesch\u00FCtzt.");
    else
        reason = QStringLiteral("Die Datei konnte nicht geschrieben werden (ist der "
                                "Datentr\u00E4ger voll?).");
    return QStringLiteral("Die Artikelliste wurde NICHT gespeichert:\n%1\n\n%2\n\nEine schon "
                          "vorhandene Datei dieses Namens ist unver\u00E4ndert.")
        .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace ArticleListFile

/*
 * Turns sales protocols into entries and problems, one sold unit per line. read() loads a file,
 * moves the start to the beginning of a line and passes the rest to parse(), which decodes it and
 * gives each line that is not blank to a LineParser. The parser appends to one Result, so entries
 * and problems keep the order of the lines. An unreadable date or time yields only a problem, an
 * unreadable price both a problem and an entry. salesProtocols() finds the files of a folder and
 * orders them by the day in their names.
 */
#include "core/sale/ProtocolReader.h"

#include "base/os/ByteOrderMark.h"
#include "base/os/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <map>

// dayOfFileName() spells this prefix out again in its pattern, so the two have to change together.
const QString ProtocolReader::kFilePrefix = QStringLiteral("Kassen-Protokoll_");

namespace {

// Digits only, 1 to maxDigits of them; nullopt otherwise.
std::optional<int> digits(QStringView text, int minDigits, int maxDigits)
{
    // The upper limit also keeps value from overflowing; the callers here allow at most four
    // digits.
    if (text.size() < minDigits || text.size() > maxDigits)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// Splits "a<sep>b<sep>c" into exactly three parts.
bool threeParts(QStringView text, char16_t separator, QStringView parts[3])
{
    const qsizetype first = text.indexOf(separator);
    const qsizetype second = first < 0 ? -1 : text.indexOf(separator, first + 1);
    // A third separator is refused as well. Empty parts pass, as in "29..2025", and are refused
    // later by digits().
    if (second < 0 || text.indexOf(separator, second + 1) >= 0)
        return false;
    parts[0] = text.first(first);
    parts[1] = text.sliced(first + 1, second - first - 1);
    parts[2] = text.sliced(second + 1);
    return true;
}

// The short date as German systems write it: 29.04.2025 (also 29.4.2025 or 29.04.25).
QDate readDate(QStringView text)
{
    text = text.trimmed();
    QStringView parts[3];
    if (!threeParts(text, u'.', parts))
        return {};
    const auto day = digits(parts[0], 1, 2);
    const auto month = digits(parts[1], 1, 2);
    auto year = digits(parts[2], 2, 4);
    // digits() lets two to four places through, so a year of three has to be refused here.
    if (!day || !month || !year || parts[2].size() == 3)
        return {};
    if (parts[2].size() == 2)
        *year += 2000;
    return QDate(*year, *month, *day); // invalid for 31.02. and the like
}

// The long time: 16:13:42 (also 9:05:00).
QTime readTime(QStringView text)
{
    text = text.trimmed();
    QStringView parts[3];
    if (!threeParts(text, u':', parts))
        return {};
    // Only the hour may have a single digit. The ranges are left to QTime: 24:00:00 passes
    // digits() but gives an invalid time, which parse() reports.
    const auto hour = digits(parts[0], 1, 2);
    const auto minute = digits(parts[1], 2, 2);
    const auto second = digits(parts[2], 2, 2);
    if (!hour || !minute || !second)
        return {};
    return QTime(*hour, *minute, *second);
}

std::int64_t centsOf(Regional::Currency amount)
{
    const std::int64_t units = amount.units();
    // The half carries the sign of the amount so that halves go away from zero: 12350 units become
    // 124 cents and -12350 become -124. Adding +50 to the latter would give -123.
    const std::int64_t half = units < 0 ? -50 : 50;
    return (units + half) / 100;
}

// A file holding zero bytes is UTF-16 or UTF-32 without its mark, or no text at all.
bool unknownEncoding(const QByteArray& bytes)
{
    // Marked UTF-16 text may hold zero bytes, since each ASCII character has one, so they count
    // against a file only without the mark.
    const bool utf16Mark = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    return !utf16Mark && bytes.contains('\0');
}

// Reads the lines of one protocol into the Result passed to parse(). One object serves all lines
// of a file, because it remembers the prices already read.
class LineParser
{
public:
    explicit LineParser(const QString& file) : m_file(file) {}

    void parse(QStringView line, int number, ProtocolReader::Result& out)
    {
        // A CR inside a line is a line end of another system or a damaged file: the line
        // may hold several units or parts of them, so none is guessed.
        if (line.contains(u'\r')) {
            problem(out, number,
                    QStringLiteral("Zeilenende (CR) mitten in der Zeile; nicht mitgez\u00E4hlt"));
            return;
        }
        // The name lies between the second and the last semicolon and may hold semicolons itself:
        // in "29.04.2025;16:13:42;Saft; klein;2,50" it is "Saft; klein". So the last one has to
        // come after the second, which takes at least three.
        const qsizetype firstSep = line.indexOf(u';');
        const qsizetype secondSep = firstSep < 0 ? -1 : line.indexOf(u';', firstSep + 1);
        const qsizetype lastSep = line.lastIndexOf(u';');
        if (secondSep < 0 || lastSep <= secondSep) {
            problem(out, number,
                    QStringLiteral("keine Verkaufszeile (Datum;Zeit;Artikel;Preis "
                                   "erwartet)"));
            return;
        }
        const QStringView dateText = line.first(firstSep);
        const QStringView timeText = line.sliced(firstSep + 1, secondSep - firstSep - 1);
        const QStringView nameText = line.sliced(secondSep + 1, lastSep - secondSep - 1);
        const QStringView priceText = line.sliced(lastSep + 1);
        const QDate date = readDate(dateText);
        if (!date.isValid()) {
            problem(out, number,
                    QStringLiteral("Datum \u201E%1\u201C nicht lesbar").arg(dateText.toString()));
            return;
        }
        const QTime time = readTime(timeText);
        if (!time.isValid()) {
            problem(out, number,
                    QStringLiteral("Uhrzeit \u201E%1\u201C nicht lesbar").arg(timeText.toString()));
            return;
        }
        ProtocolReader::Entry entry;
        // As UTC the clock time stays as written. In local time an hour skipped when the clocks go
        // forward would not exist.
        entry.when = QDateTime(date, time, Qt::UTC);
        // Consecutive lines mostly name the same article: share its text.
        if (!out.entries.empty() && out.entries.back().name == nameText)
            entry.name = out.entries.back().name;
        else
            entry.name = nameText.toString();
        const auto& [price, amount] = priceOf(priceText);
        entry.price = price;
        entry.amount = amount;
        entry.cents = amount ? centsOf(*amount) : 0;
        entry.line = number;
        // Unlike a bad date or time, a bad price does not end the line: the entry is kept with an
        // empty amount and 0 cents. Whoever sums entries has to check amount, as
        // FestivalEvaluation::add() does.
        if (!amount)
            problem(
                out, number,
                QStringLiteral("Preis \u201E%1\u201C ist kein Betrag").arg(priceText.toString()));
        out.entries.push_back(std::move(entry));
    }

private:
    void problem(ProtocolReader::Result& out, int number, const QString& why)
    {
        out.problems.push_back({m_file, number, why});
    }

    // Price texts repeat on nearly every line: read each distinct one once.
    const std::pair<QString, std::optional<Regional::Currency>>& priceOf(QStringView text)
    {
        // The lookup works on the view, so the text is copied only for a price not met before.
        // Texts that are no amount are remembered too.
        auto found = m_prices.constFind(text);
        if (found == m_prices.cend()) {
            const QString price = text.toString();
            found = m_prices.insert(text, {price, Regional::Currency::fromText(price)});
        }
        return found.value();
    }

    QString m_file;
    // Keyed by views into the text being parsed, which outlives the parser.
    QHash<QStringView, std::pair<QString, std::optional<Regional::Currency>>> m_prices;
};

} // namespace

ProtocolReader::Result ProtocolReader::parse(const QByteArray& bytes, const QString& file,
                                             int firstLineNumber)
{
    Result out;
    out.size = bytes.size();
    if (unknownEncoding(bytes)) {
        out.problems.push_back({file, 0,
                                QStringLiteral("unbekannte Zeichenkodierung (Nullbytes ohne "
                                               "Byte-Order-Mark); die Datei wurde nicht gelesen")});
        return out;
    }
    // Declared before the parser and so destroyed after it, as the parser's price table points
    // into this text.
    const QString text = ByteOrderMark::decode(bytes);
    LineParser parser(file);
    int number = firstLineNumber - 1;
    // Lines end at CR LF or LF. Views, not copies: only a unit's name and price are kept.
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Blank lines are counted too, so the numbers match the lines of the file. A line feed at
        // the very end leaves an empty last piece, which is skipped as blank.
        ++number;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            parser.parse(line, number, out);
    }
    return out;
}

ProtocolReader::Result ProtocolReader::read(const QString& path, qint64 fromOffset)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Result failed;
        failed.problems.push_back(
            {name, 0,
             QStringLiteral("kann nicht gelesen werden (%1)").arg(FileError::german(errno))});
        return failed;
    }
    const QByteArray all = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        Result failed;
        failed.problems.push_back(
            {name, 0, QStringLiteral("kann nicht gelesen werden (%1)").arg(file.errorString())});
        return failed;
    }
    // An offset beyond the end, as after the file became shorter, is moved to the end and gives no
    // entries.
    qint64 start = std::clamp<qint64>(fromOffset, 0, all.size());
    // A start inside a line (a file edited since) goes on at the next line.
    if (start > 0 && all.at(start - 1) != '\n') {
        const qsizetype next = all.indexOf('\n', start);
        start = next < 0 ? all.size() : next + 1;
    }
    // Lines before start are counted so that problems name the line within the whole file: after
    // three line feeds the first line parsed is number 4.
    const int firstLine = int(all.left(start).count('\n')) + 1;
    Result result = parse(all.mid(start), name, firstLine);
    // parse() saw only the rest and set its size. The size of the whole file counts from the same
    // point as fromOffset.
    result.size = all.size();
    return result;
}

std::optional<QDate> ProtocolReader::dayOfFileName(const QString& fileName)
{
    static const QRegularExpression pattern(
        QStringLiteral("^Kassen-Protokoll_(\\d\\d)-(\\d\\d)-(\\d\\d)\\.txt$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    // The name gives day, month and year: 29-04-25 is 29 April 2025. 31-02-25 fits the pattern as
    // well and is refused only by the check of the date.
    const QDate day(2000 + match.captured(3).toInt(), match.captured(2).toInt(),
                    match.captured(1).toInt());
    if (!day.isValid())
        return std::nullopt;
    return day;
}

QStringList ProtocolReader::salesProtocols(const QString& protocolFolder)
{
    // Ordered by date, because names begin with the day: 01-05-25 would come before 29-04-25. A
    // multimap keeps both files when two names give the same day, which can happen with names
    // differing in case.
    std::multimap<QDate, QString> byDay;
    const QDir folder(protocolFolder);
    const auto names = folder.entryList(QDir::Files | QDir::Readable | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        if (const auto day = dayOfFileName(name))
            byDay.emplace(*day, folder.filePath(name));
    }
    QStringList paths;
    for (const auto& [day, path] : byDay)
        paths.append(path);
    return paths;
}

QString ProtocolReader::describe(const Problem& problem)
{
    const QString file = QDir::toNativeSeparators(problem.file);
    if (problem.line <= 0)
        return QStringLiteral("%1: %2").arg(file, problem.why);
    return QStringLiteral("%1, Zeile %2: %3").arg(file).arg(problem.line).arg(problem.why);
}

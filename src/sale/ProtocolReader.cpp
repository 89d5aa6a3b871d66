#include "sale/ProtocolReader.h"

#include "platform/ByteOrderMark.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

const QString ProtocolReader::kFilePrefix = QStringLiteral("Kassen-Protokoll_");

namespace {
// Two or four digits at `at`; -1 when one is not a digit. By hand: Qt's format parser
// takes microseconds per call, and a festival day has thousands of lines.
int digits(QStringView text, qsizetype at, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[at + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "29.04.2025" and "16:13:42", as the German short date and long time write them.
std::optional<QDateTime> timeOfLine(QStringView date, QStringView time)
{
    date = date.trimmed();
    time = time.trimmed();
    if (date.size() != 10 || date[2] != u'.' || date[5] != u'.' || time.size() != 8 ||
        time[2] != u':' || time[5] != u':')
        return std::nullopt;
    const QDate d(digits(date, 6, 4), digits(date, 3, 2), digits(date, 0, 2));
    const QTime t(digits(time, 0, 2), digits(time, 3, 2), digits(time, 6, 2));
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    // As written, without a time zone: local time would ask the zone database per line.
    return QDateTime(d, t, Qt::UTC);
}
} // namespace

ProtocolReader::Result ProtocolReader::parse(const QByteArray& bytes, const QString& file,
                                             int firstLineNumber)
{
    Result result;
    result.size = bytes.size();
    const QString text = ByteOrderMark::decode(bytes);
    // Lines end at CR LF or a lone LF; a lone CR stays part of the line and makes it
    // unreadable rather than splitting a name. Views, not copies: only the name and the
    // price of a unit are kept.
    QHash<QStringView, std::optional<Regional::Currency>> prices;
    int number = firstLineNumber - 1;
    for (QStringView line : QStringView(text).split(u'\n')) {
        ++number;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue; // the end of the file, or an empty line, which holds no unit
        const auto problem = [&](const QString& why) {
            result.problems.push_back({file, number, why});
        };
        const qsizetype first = line.indexOf(u';');
        const qsizetype second = first < 0 ? -1 : line.indexOf(u';', first + 1);
        const qsizetype last = line.lastIndexOf(u';');
        if (second < 0 || last <= second) {
            problem(QStringLiteral("nur %1 statt 4 Felder: \u201E%2\u201C")
                        .arg(line.count(u';') + 1)
                        .arg(line.left(80)));
            continue;
        }
        const QStringView date = line.first(first);
        const QStringView time = line.sliced(first + 1, second - first - 1);
        const auto when = timeOfLine(date, time);
        if (!when) {
            problem(QStringLiteral("Datum oder Uhrzeit unlesbar: \u201E%1;%2\u201C")
                        .arg(date.left(20), time.left(20)));
            continue;
        }
        Entry entry;
        entry.when = *when;
        entry.name = line.sliced(second + 1, last - second - 1).toString();
        const QStringView price = line.sliced(last + 1);
        entry.price = price.toString();
        auto known = prices.constFind(price);
        if (known == prices.constEnd())
            known = prices.insert(price, Regional::Currency::fromText(entry.price));
        entry.amount = *known;
        if (!entry.amount)
            problem(QStringLiteral("Preis \u201E%1\u201C von \u201E%2\u201C ist kein Betrag")
                        .arg(entry.price.left(20), entry.name.left(40)));
        result.entries.push_back(std::move(entry));
    }
    return result;
}

ProtocolReader::Result ProtocolReader::read(const QString& path, qint64 fromOffset)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Result failed;
        failed.problems.push_back({name, 0, QStringLiteral("Datei nicht lesbar")});
        return failed;
    }
    const QByteArray all = file.readAll();
    qint64 start = std::clamp<qint64>(fromOffset, 0, all.size());
    // A start inside a line (a file edited since) goes on at the next line.
    if (start > 0 && all.at(start - 1) != '\n') {
        const qsizetype next = all.indexOf('\n', start);
        start = next < 0 ? all.size() : next + 1;
    }
    const int firstLine = int(all.left(start).count('\n')) + 1;
    Result result = parse(all.mid(start), name, firstLine);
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
    const QDate day(2000 + match.captured(3).toInt(), match.captured(2).toInt(),
                    match.captured(1).toInt());
    if (!day.isValid())
        return std::nullopt;
    return day;
}

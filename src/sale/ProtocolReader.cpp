#include "sale/ProtocolReader.h"

#include "platform/ByteOrderMark.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

const QString ProtocolReader::kFilePrefix = QStringLiteral("Kassen-Protokoll_");

namespace {
std::optional<QDateTime> timeOfLine(const QString& date, const QString& time)
{
    const QDate d = QDate::fromString(date.trimmed(), QStringLiteral("dd.MM.yyyy"));
    const QTime t = QTime::fromString(time.trimmed(), QStringLiteral("HH:mm:ss"));
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return QDateTime(d, t);
}
} // namespace

ProtocolReader::Result ProtocolReader::parse(const QByteArray& bytes, const QString& file,
                                             int firstLineNumber)
{
    Result result;
    result.size = bytes.size();
    const QString text = ByteOrderMark::decode(bytes);
    // Lines end at CR LF or a lone LF; a lone CR stays part of the line and makes it
    // unreadable rather than splitting a name.
    const QStringList lines = text.split(u'\n');
    int number = firstLineNumber - 1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ++number;
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue; // the end of the file, or an empty line, which holds no unit
        const QStringList fields = line.split(u';');
        const auto problem = [&](const QString& why) {
            result.problems.push_back({file, number, why});
        };
        if (fields.size() < 4) {
            problem(QStringLiteral("nur %1 statt 4 Felder: \u201E%2\u201C")
                        .arg(fields.size())
                        .arg(line.left(80)));
            continue;
        }
        const auto when = timeOfLine(fields[0], fields[1]);
        if (!when) {
            problem(QStringLiteral("Datum oder Uhrzeit unlesbar: \u201E%1;%2\u201C")
                        .arg(fields[0].left(20), fields[1].left(20)));
            continue;
        }
        Entry entry;
        entry.when = *when;
        entry.name = fields.mid(2, fields.size() - 3).join(u';');
        entry.price = fields.last();
        entry.amount = Regional::Currency::fromText(entry.price);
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

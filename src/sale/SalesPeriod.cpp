/*
 * Marks where a sales period begins in the protocol files and reads the sales written since.
 * here() takes the current end of the newest protocol as the mark, startEntries() turns the mark
 * into settings entries, and start() reads those back. readSince() then goes through the files
 * from that mark on and also returns the position it reached.
 */
#include "sale/SalesPeriod.h"

#include "platform/Regional.h"
#include "settings/IniDocument.h"
#include "settings/SettingsSchema.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {
namespace Keys = SettingsSchema;
// Used both to write and to read the period start; a change here makes marks already stored
// unreadable. Fractions of a second are lost.
const QString kTimeFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");

struct ProtocolFile
{
    QDate day;
    QString name;
};

// The sales protocols of the folder, oldest day first.
std::vector<ProtocolFile> protocolFiles(const QString& folder)
{
    std::vector<ProtocolFile> files;
    const QStringList names =
        QDir(folder).entryList({ProtocolReader::kFilePrefix + u'*'}, QDir::Files);
    // A file that has the prefix but no valid date in its name is passed over.
    for (const QString& name : names)
        if (const auto day = ProtocolReader::dayOfFileName(name))
            files.push_back({*day, name});
    // Sorted by the parsed day because names begin with the day of the month: as text, 01-05-25
    // would come before 29-04-25.
    std::sort(files.begin(), files.end(),
              [](const ProtocolFile& a, const ProtocolFile& b) { return a.day < b.day; });
    return files;
}

std::optional<qint64> wholeNumber(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}
} // namespace

SalesPeriodMark SalesPeriod::start(const IniDocument& settings)
{
    SalesPeriodMark mark;
    mark.when = QDateTime::fromString(settings.read(Keys::kAuswertung, Keys::kPeriodStart.key),
                                      kTimeFormat);
    mark.protocolFile = settings.read(Keys::kAuswertung, Keys::kPeriodProtocol.key);
    // An empty or unreadable offset becomes 0, which means the whole start file; an unreadable
    // voucher number stays unset instead, so it cannot be taken for number 0.
    mark.offset =
        wholeNumber(settings.read(Keys::kAuswertung, Keys::kPeriodOffset.key)).value_or(0);
    mark.voucherNumber = wholeNumber(settings.read(Keys::kAuswertung, Keys::kPeriodVoucher.key));
    return mark;
}

SalesPeriodMark SalesPeriod::here(const QString& protocolFolder, const IniDocument& settings,
                                  const QDateTime& now)
{
    SalesPeriodMark mark;
    mark.when = now;
    const auto files = protocolFiles(protocolFolder);
    if (!files.empty()) {
        mark.protocolFile = files.back().name;
        // The size is the first byte not yet written, so lines appended later to this same file
        // belong to the new period.
        mark.offset = QFileInfo(QDir(protocolFolder).filePath(mark.protocolFile)).size();
    }
    mark.voucherNumber = wholeNumber(settings.read(Keys::kGeneral, Keys::kVoucherNumber.key));
    return mark;
}

// An unknown voucher number is written as empty text, which start() reads back as unset.
std::vector<SettingsFile::Entry> SalesPeriod::startEntries(const SalesPeriodMark& mark)
{
    return {
        {Keys::kAuswertung, Keys::kPeriodStart.key, mark.when.toString(kTimeFormat)},
        {Keys::kAuswertung, Keys::kPeriodProtocol.key, mark.protocolFile},
        {Keys::kAuswertung, Keys::kPeriodOffset.key, QString::number(mark.offset)},
        {Keys::kAuswertung, Keys::kPeriodVoucher.key,
         mark.voucherNumber ? QString::number(*mark.voucherNumber) : QString()},
    };
}

SettingsFile::Entry SalesPeriod::salesCountReset()
{
    return {Keys::kAuswertung, Keys::kSalesCount.key, QStringLiteral("0")};
}

SalesPeriod::Reading SalesPeriod::readSince(const QString& protocolFolder,
                                            const SalesPeriodMark& start)
{
    Reading reading;
    const auto files = protocolFiles(protocolFolder);
    // Without a usable file name in the mark, the choice below falls back to the start time.
    const auto startDay = ProtocolReader::dayOfFileName(start.protocolFile);
    for (const ProtocolFile& file : files) {
        qint64 from = 0;
        // With a mark at byte 1840 of the file for 29-04-25, the file for 28-04-25 is skipped,
        // 29-04-25 is read from byte 1840 and 30-04-25 from its beginning. A mark that is not set
        // reads all files in full.
        if (start.isSet() && startDay) {
            if (file.day < *startDay)
                continue;
            if (file.name == start.protocolFile)
                from = start.offset;
        } else if (start.isSet() && file.day < start.when.date()) {
            continue; // no protocol position stored: by the time alone
        }
        ProtocolReader::Result read =
            ProtocolReader::read(QDir(protocolFolder).filePath(file.name), from);
        // The reader labels the written times as UTC without converting them, so the start gets
        // the same label. Compared as local time in a zone two hours ahead, a start at 14:00 would
        // let a sale of 13:00 through.
        const QDateTime after(start.when.date(), start.when.time(), Qt::UTC);
        // The time matters only when no file position is known; a sale in the same second as the
        // start is then left out.
        for (ProtocolReader::Entry& entry : read.entries)
            if (startDay || !start.isSet() || entry.when > after)
                reading.entries.push_back(std::move(entry));
        // Problems are not filtered by time, since a line with an unreadable date has none to
        // compare.
        reading.problems.insert(reading.problems.end(), read.problems.begin(), read.problems.end());
        reading.end.protocolFile = file.name;
        reading.end.offset = read.size;
    }
    return reading;
}

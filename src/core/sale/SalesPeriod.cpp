/*
 * Marks where a sales period begins and reads back the protocol lines sold since then. here()
 * takes the newest protocol and its length, startEntries() turns that mark into settings entries,
 * start() gets it back from the settings, and readSince() uses it to choose files and the byte to
 * begin at. Both here() and readSince() depend on the protocols being sorted by day.
 */
#include "core/sale/SalesPeriod.h"

#include "base/os/Regional.h"
#include "base/settings/RegisterSettings.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {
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
    for (const QString& name : names)
        if (const auto day = ProtocolReader::dayOfFileName(name))
            files.push_back({*day, name});
    std::sort(files.begin(), files.end(),
              [](const ProtocolFile& a, const ProtocolFile& b) { return a.day < b.day; });
    return files;
}
} // namespace

SalesPeriodMark SalesPeriod::start(const RegisterSettings& settings)
{
    const SalesPeriodSettings& stored = settings.period;
    return {stored.start, stored.protocolFile, stored.offset, stored.startVoucher};
}

SalesPeriodMark SalesPeriod::here(const QString& protocolFolder, const RegisterSettings& settings,
                                  const QDateTime& now)
{
    SalesPeriodMark mark;
    mark.when = now;
    const auto files = protocolFiles(protocolFolder);
    // Without a protocol the mark keeps an empty file name and offset 0, and readSince() then goes
    // by the time alone.
    if (!files.empty()) {
        mark.protocolFile = files.back().name;
        mark.offset = QFileInfo(QDir(protocolFolder).filePath(mark.protocolFile)).size();
    }
    mark.voucherNumber = settings.period.storedVoucherNumber();
    return mark;
}

std::vector<SettingsEntry> SalesPeriod::startEntries(const SalesPeriodMark& mark)
{
    return RegisterWrites::periodStart(mark.when, mark.protocolFile, mark.offset,
                                       mark.voucherNumber);
}

SettingsEntry SalesPeriod::salesCountReset()
{
    return RegisterWrites::salesCount(0);
}

SalesPeriod::Reading SalesPeriod::readSince(const QString& protocolFolder,
                                            const SalesPeriodMark& start)
{
    Reading reading;
    const auto files = protocolFiles(protocolFolder);
    const auto startDay = ProtocolReader::dayOfFileName(start.protocolFile);
    for (const ProtocolFile& file : files) {
        qint64 from = 0;
        // With a mark at byte 1200 of the protocol of 29.04., the file of 28.04. is skipped, that
        // of 29.04. is read from byte 1200 and that of 30.04. from its beginning.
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
        // Entries carry their wall-clock time labelled as UTC. The start gets the same label, as
        // otherwise the zone's offset would shift the comparison by hours.
        const QDateTime after(start.when.date(), start.when.time(), Qt::UTC);
        for (ProtocolReader::Entry& entry : read.entries)
            if (startDay || !start.isSet() || entry.when > after)
                reading.entries.push_back(std::move(entry));
        reading.problems.insert(reading.problems.end(), read.problems.begin(), read.problems.end());
        // Overwritten by each file read, so the last one stays; with no file read, the end has no
        // name and offset 0.
        reading.end.protocolFile = file.name;
        reading.end.offset = read.size;
    }
    return reading;
}

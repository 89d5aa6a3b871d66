#pragma once

#include "base/settings/SettingsEntry.h"
#include "core/sale/ProtocolReader.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

struct RegisterSettings;

// A point in the register's sales history: a time, how far the sales protocol had got
// (file name and length) and the voucher number then. A sales period runs from the last
// day close or counter reset (its start, kept in section Auswertung) to now; the protocol
// position makes the period exact to the unit, also for two units in one second.
struct SalesPeriodMark
{
    QDateTime when; // invalid: no start stored (the period begins with the first protocol line)
    QString protocolFile;
    qint64 offset = 0;
    std::optional<qint64> voucherNumber;

    bool isSet() const { return when.isValid(); }
};

namespace SalesPeriod {

// The start of the current period as stored.
SalesPeriodMark start(const RegisterSettings& settings);
// This moment: the newest sales protocol in `protocolFolder` and its length, and the
// voucher number stored in `settings`.
SalesPeriodMark here(const QString& protocolFolder, const RegisterSettings& settings,
                     const QDateTime& now);
// The keys that store `mark` as the start of a new period.
std::vector<SettingsEntry> startEntries(const SalesPeriodMark& mark);
// The sales count of the period back to zero (beside the counter reset).
SettingsEntry salesCountReset();

struct Reading
{
    std::vector<ProtocolReader::Entry> entries;
    std::vector<ProtocolReader::Problem> problems;
    SalesPeriodMark end; // where the reading stopped (voucher number not set)
};
// Every protocol line written after `start`, oldest file first.
Reading readSince(const QString& protocolFolder, const SalesPeriodMark& start);

} // namespace SalesPeriod

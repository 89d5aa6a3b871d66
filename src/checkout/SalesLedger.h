#pragma once

#include "platform/Regional.h"
#include "sale/OrderUnits.h"
#include "settings/ArticleTable.h"
#include "settings/MainSettings.h"

#include <QFile>
#include <QString>
#include <array>
#include <optional>

class Clock;
class SettingsFile;

// What the register remembers about completed sales: the sales counters, the voucher
// number, the takings, and the daily protocol files. Each booked unit is written to the
// protocol (and synced to the disk) before the counters that book it are stored, so a
// power cut leaves the counters at most one unit behind the protocol, never ahead.
class SalesLedger
{
public:
    SalesLedger(SettingsFile& settings, const Clock& clock);

    // Takes the counters, voucher number and takings of the main window's copy.
    void load(const MainSettings& settings);

    // Opens (creates when missing) the day's sales protocol for appending. The date in
    // its name is the date at this moment. False when it cannot be opened.
    bool openSalesProtocol();
    QString salesProtocolPath() const { return m_protocol.fileName(); }

    enum class BookStep { Booked, ProtocolFailed, SettingsFailed };
    // Books one unit of `slot`: protocol line, voucher number + 1, counter + 1, then
    // stores the counter and the voucher number together in one write. ProtocolFailed:
    // nothing was booked. SettingsFailed: the unit is in the protocol and counted in
    // memory, but the stored counters lag behind (lastError() says which key).
    BookStep bookUnit(int slot, const Article& article);

    // Writes the voucher number to the settings file; false on failure (lastError()).
    bool storeVoucherNumber();
    void closeSalesProtocol();

    // Adds the total shown in the total field ("1.234,50 €") to the takings and stores
    // them. False on failure (lastError()); the amount stays added in memory so that the
    // next successful store carries it.
    bool addTakings(const QString& totalText);

    // Writes the order to the day's receipt protocol, one line per unit and the line of
    // 43 equals signs; with `advanceVoucherNumber` each line advances the voucher number
    // (not stored here). False when the file could not be written.
    bool WriteReceiptLog(const OrderUnits& units, const ArticleTable& articles,
                         bool advanceVoucherNumber);

    // Stored counters that are not whole numbers ("ID = 12a"), for the slots of `units`
    // and the voucher number. Booking on top of them would hand out voucher numbers
    // again and overwrite the old count, so the checkout refuses while there are any.
    QStringList unreadableCounters(const OrderUnits& units) const;

    qint64 voucherNumber() const { return m_voucherNumber; }
    qint64 salesCounter(int slot) const { return m_counters.at(slot - 1); }
    Regional::Currency takings() const { return m_takings; }
    // German text of the last failure.
    const QString& lastError() const { return m_lastError; }

    static QString protocolFolder(const QString& programFolderPath);
    static const QString kSeparatorLine;

private:
    QString unitLine(const Article& article) const;
    QString protocolPath(const QString& prefix) const;

    SettingsFile& m_settings;
    const Clock& m_clock;
    QFile m_protocol;
    std::array<qint64, ArticleTable::kSlots> m_counters{};
    std::array<QString, ArticleTable::kSlots> m_unreadableCounters; // the stored text
    qint64 m_voucherNumber = 0;
    QString m_unreadableVoucherNumber;
    Regional::Currency m_takings;
    bool m_takingsReadable = true;
    QString m_lastError;
};

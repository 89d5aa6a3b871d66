#pragma once

#include "base/os/Regional.h"
#include "base/settings/ArticleTable.h"
#include "base/settings/RegisterFile.h"
#include "base/settings/RegisterSettings.h"
#include "core/sale/OrderUnits.h"

#include <QFile>
#include <QString>
#include <array>
#include <optional>

class Clock;

// What the register remembers about completed sales: the sales counters, the voucher
// number, the takings, and the daily protocol files. Each booked unit is written to the
// protocol (and synced to the disk) before the counters that book it are stored, so a
// power cut leaves the counters at most one unit behind the protocol, never ahead.
class SalesLedger
{
public:
    SalesLedger(RegisterFile settings, const Clock& clock);

    // Takes the counters, voucher number and takings of the main window's copy.
    void load(const RegisterSettings& settings);

    // Opens (creates when missing) the day's sales protocol for appending, and the folder
    // "Protokolle" when it has vanished (deleted, a stick mounted anew). The date in its
    // name is the date at this moment. False when it cannot be opened (lastError()).
    bool openSalesProtocol();

    // False, with lastError(), when the settings file is marked read-only: then no unit can
    // be booked, because its counter and voucher number could not be stored.
    bool settingsWritable();
    QString salesProtocolPath() const { return m_protocol.fileName(); }

    enum class BookStep {
        Booked,
        ProtocolFailed, // the protocol line could not be written: nothing booked
        SettingsFailed, // the settings could not be written: the protocol line was taken
                        // back, nothing booked
        PriceFailed     // the price is not an amount or the takings would overflow
    };
    // Books one unit of `slot`: a protocol line (synced), then the counter + 1, the voucher
    // number + 1 and the takings + the price (the first unit of a checkout also the sales
    // count + 1) together in one atomic write of the settings file. Only when that write succeeded
    // does the unit count, in memory too; otherwise its protocol line is cut off again, so that
    // protocol, counters, voucher number and takings always agree (after a power cut they lag the
    // protocol by this one unit at most). lastError() tells what failed.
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

    // Set when a unit was booked while the stored takings (KSumme) could not be read:
    // they are then left as they are (see addTakings()). The German warning, or empty.
    QString takingsWarning() const;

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
    // Creates the protocol folder when it is missing; false with lastError() when it
    // cannot be created or written.
    bool protocolFolderReady();
    // Cuts the sales protocol back to `size` bytes (the booking of its last line failed).
    bool takeBackProtocol(qint64 size);

    RegisterFile m_settings;
    const Clock& m_clock;
    QFile m_protocol;
    std::array<qint64, ArticleTable::kSlots> m_counters{};
    std::array<QString, ArticleTable::kSlots> m_unreadableCounters; // the stored text
    qint64 m_voucherNumber = 0;
    qint64 m_salesCount = 0;        // checkouts with units since the counter reset
    qint64 m_unitsThisCheckout = 0; // since openSalesProtocol()
    QString m_unreadableVoucherNumber;
    Regional::Currency m_takings;
    bool m_takingsReadable = true;
    bool m_takingsSkipped = false;
    QString m_lastError;
};

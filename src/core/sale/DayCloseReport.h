#pragma once

#include "base/os/Regional.h"
#include "core/sale/SalesPeriod.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct RegisterSettings;

// The figures of one day close: the sales period from its start (the last close or
// counter reset) to now, read from the protocol lines of the period, so that every unit
// counts at the price it was sold for, beside the counters and cash figures of the
// settings file, and where the two disagree.
struct DayCloseReport
{
    struct Line
    {
        QString name;
        QString price; // as the protocol holds it
        qint64 units = 0;
        std::optional<Regional::Currency> unitPrice; // nullopt: the price is not an amount
        std::optional<Regional::Currency> amount;
    };

    int number = 0;
    QString registerName;
    QDateTime from;
    QDateTime to;
    std::optional<qint64> firstVoucher; // nullopt: no voucher in the period
    std::optional<qint64> lastVoucher;
    std::optional<qint64> voucherNumber;               // ID at the close
    std::optional<qint64> sales;                       // checkouts counted since the reset
    qint64 units = 0;                                  // protocol lines of the period
    std::vector<Line> lines;                           // per article and price, in key order
    std::optional<Regional::Currency> protocolTakings; // nullopt: a price is not an amount
    std::optional<qint64> counterUnits;            // TZ1..TZ36 added; nullopt: one is not a number
    std::optional<Regional::Currency> takings;     // KSumme
    std::optional<Regional::Currency> openingCash; // KBest
    std::optional<Regional::Currency> cashBalance;
    // German sentences: where counters and protocol disagree, and by how much.
    QStringList differences;
    // Unreadable protocol lines and stored values that are not numbers.
    QStringList problems;
    // Where this close ends: the start of the next period.
    SalesPeriodMark end;

    // From the settings as stored and the protocol lines in `protocolFolder` written
    // after `start`.
    static DayCloseReport compute(const RegisterSettings& settings, const SalesPeriodMark& start,
                                  const QString& registerName, const QString& protocolFolder,
                                  const QDateTime& now, int number);

    // The CSV of the close: UTF-8 with a byte-order mark, CR LF, ";" between fields,
    // amounts with a decimal comma and without "€".
    QByteArray csv() const;

    // "1.234,50 €", or "Fehler" for nullopt.
    static QString money(const std::optional<Regional::Currency>& amount);
    // "1234,50" for the CSV (rounded to the cent), or "" for nullopt.
    static QString plainAmount(const std::optional<Regional::Currency>& amount);
    static QString timeText(const QDateTime& time); // dd.MM.yyyy HH:mm:ss
};

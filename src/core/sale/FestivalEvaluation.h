#pragma once

#include "core/sale/ProtocolReader.h"
#include "core/sale/RegisterRecords.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// The festival report: the sales protocols of several registers (their program folders or
// copies of them) brought together per article, per register and per hour of each day.
// Amounts are the prices the units were sold for, summed exactly as the ledger adds them
// (ten-thousandths of a euro).
//
// Nothing is counted silently: a line that cannot be read, a file of unknown encoding, a
// folder that is no register and the same register given twice (the same folder, or a
// copy whose protocols hold the same lines) each become a problem; a register found twice
// is counted once, from the copy that holds more.
class FestivalEvaluation
{
public:
    static constexpr int kHours = 24;
    using Hours = std::array<qint64, kHours>;

    struct ArticleSum
    {
        QString name;
        qint64 units = 0;
        std::int64_t amount = 0; // ten-thousandths of a euro
        QStringList prices;      // the price texts it was sold for, in order of first sale
    };

    struct Register
    {
        QString name; // unique within the report
        QString folder;
        qint64 units = 0;
        std::int64_t amount = 0;
        QDateTime firstSale;
        QDateTime lastSale;
        QList<QDate> days;          // days with sales
        QList<ArticleSum> articles; // in order of first sale
        QList<RegisterRecords::Close> closes;
        QString voucherNumber; // ID of its settings file
        // Voucher numbers of its units: from the day closes where they have any, otherwise
        // worked out from ID and the units in the protocols (`vouchersDerived`).
        std::optional<qint64> firstVoucher;
        std::optional<qint64> lastVoucher;
        bool vouchersDerived = false;
        QString voucherNote; // German: where the range comes from
    };

    struct Problem
    {
        QString kind; // "Zeile", "Datei", "Ordner", "Doppelt"
        QString file;
        int line = 0;
        QString why;
    };

    static FestivalEvaluation evaluate(const QStringList& folders);

    const QList<Register>& registers() const { return m_registers; }
    const QList<ArticleSum>& articles() const { return m_articles; } // by name
    const QList<QDate>& days() const { return m_days; }
    // Units per hour of a day, one row per register (in the order of registers()).
    QList<Hours> hours(const QDate& day) const { return m_hours.value(day); }
    const QList<Problem>& problems() const { return m_problems; }
    qint64 units() const { return m_units; }
    std::int64_t amount() const { return m_amount; }

    // "Zeile 3 in /stick/Kasse1/Protokolle/...: why", for stderr and the reports.
    static QString describe(const Problem& problem);
    // "2 Kassen, 3 Tage, 150 Einheiten, Umsatz 1.234,50 €"
    static QString totalsText(const FestivalEvaluation& evaluation);
    // Ten-thousandths of a euro as cents text with decimal comma, no grouping: "1234,50".
    static QString amountText(std::int64_t amount);

private:
    void add(const RegisterRecords& records);

    QList<Register> m_registers;
    QList<ArticleSum> m_articles;
    QList<QDate> m_days;
    QMap<QDate, QList<Hours>> m_hours;
    QList<Problem> m_problems;
    qint64 m_units = 0;
    std::int64_t m_amount = 0;
};

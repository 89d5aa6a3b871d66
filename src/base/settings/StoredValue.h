#pragma once

#include "base/os/Regional.h"

#include <QString>
#include <optional>

// The conversions of a stored setting's text, each in one place.
namespace StoredValues {
// A German number ("5", "2,5", " 1 "); nullopt for anything else, the empty text too.
std::optional<double> number(const QString& text);
// Money, read exactly ("1,", "2,50").
std::optional<Regional::Currency> amount(const QString& text);
// A count or a voucher number: empty is 0 (nothing sold yet), anything but a whole
// number is nullopt.
std::optional<qint64> count(const QString& text);
// A whole number in digits, as the day close reads its figures: empty is 0, anything else
// that is not a whole number ("1,0" too) is nullopt.
std::optional<qint64> wholeNumber(const QString& text);
} // namespace StoredValues

// A setting as stored and as read: the text travels beside its value, for the places that
// print or quote it as it stands ("2,50" on the voucher, the unreadable text in a message).
// Converted once, when it is read; the readers never parse the text themselves.
template <typename T, std::optional<T> (*Convert)(const QString&)> class StoredValue
{
public:
    StoredValue() : m_value(Convert(QString())) {}
    StoredValue(const QString& text) : m_text(text), m_value(Convert(text)) {}
    StoredValue(const char* text) : StoredValue(QString::fromUtf8(text)) {}

    const QString& text() const { return m_text; }
    const std::optional<T>& value() const { return m_value; }
    // The text read as a plain number, for the few figures that are computed in doubles.
    std::optional<double> number() const { return StoredValues::number(m_text); }
    bool isEmpty() const { return m_text.isEmpty(); }

    friend bool operator==(const StoredValue& a, const StoredValue& b)
    {
        return a.m_text == b.m_text;
    }

private:
    QString m_text;
    std::optional<T> m_value;
};

using StoredNumber = StoredValue<double, StoredValues::number>;
using StoredAmount = StoredValue<Regional::Currency, StoredValues::amount>;
using StoredCount = StoredValue<qint64, StoredValues::count>;
using StoredWhole = StoredValue<qint64, StoredValues::wholeNumber>;

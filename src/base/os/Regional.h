#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>
#include <optional>

// Conversions with German regional rules ("," decimal separator, "." grouping),
// whatever locale the machine runs with. The register's files and screens were made
// for German systems, so every number in them follows these rules.
namespace Regional {

// Reads a number: optional sign, digits with grouping dots in groups of three,
// optional decimal comma with digits, optional trailing "€". "1," is 1, "2,50" is 2.5,
// "1.234,50 €" is 1234.5. Anything else (also the empty text) is not a number.
std::optional<double> toNumber(const QString& text);

// Same as toNumber, but a text that is not a number counts as 0. For places where the
// value has already been checked or where 0 is the documented fallback.
double toNumberOr0(const QString& text);

// Shortest decimal text with at most 15 significant digits: 12.5 -> "12,5", 3 -> "3".
QString numberText(double value);

// "#,##0.00 €": 1234.5 -> "1.234,50 €", -2.5 -> "-2,50 €", 0 -> "0,00 €".
QString formatMoney(double value);

QString formatDdMmYy(const QDate& date); // 29-04-25
QString shortDate(const QDate& date);    // 29.04.2025
QString longTime(const QTime& time);     // 16:13:42

// A fixed-point amount: signed 64-bit count of ten-thousandths of a euro.
class Currency
{
public:
    constexpr Currency() = default;
    static constexpr Currency fromUnits(std::int64_t tenThousandths)
    {
        Currency c;
        c.m_units = tenThousandths;
        return c;
    }
    // Rounds to four decimals, halves to even. nullopt when out of range or not finite.
    static std::optional<Currency> fromDouble(double value);
    // Reads the text exactly (no binary rounding); nullopt when it is not a number.
    static std::optional<Currency> fromText(const QString& text);

    std::int64_t units() const { return m_units; }
    double toDouble() const { return double(m_units) / 10000.0; }
    // Shortest decimal text, up to four decimals, no grouping: "12,5", "0", "-3,0001".
    QString text() const;

    // nullopt on overflow.
    std::optional<Currency> plus(Currency other) const;
    friend bool operator==(Currency, Currency) = default;

private:
    std::int64_t m_units = 0;
};

} // namespace Regional

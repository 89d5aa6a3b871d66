#include "base/os/Regional.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace Regional {
namespace {

// The parts of a number text after the German rules: sign, whole digits (grouping dots
// removed) and fraction digits.
struct DecimalParts
{
    bool negative = false;
    QString whole;
    QString fraction;
};

std::optional<DecimalParts> splitNumber(const QString& input)
{
    QString s = input.trimmed();
    if (s.endsWith(QChar(0x20AC)))
        s.chop(1);
    s = s.trimmed();
    DecimalParts parts;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        parts.negative = s.startsWith(u'-');
        s.remove(0, 1);
    }
    const qsizetype comma = s.indexOf(u',');
    QString whole = comma < 0 ? s : s.left(comma);
    const QString fraction = comma < 0 ? QString() : s.mid(comma + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    for (QChar c : fraction)
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    // Grouping dots are accepted only between groups of three digits, so "1.500" is 1500
    // while "2.50" (an English decimal point) is refused instead of becoming 250.
    if (whole.contains(u'.')) {
        const QStringList groups = whole.split(u'.');
        if (groups.first().isEmpty() || groups.first().size() > 3)
            return std::nullopt;
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups[i].size() != 3)
                return std::nullopt;
        whole = groups.join(QString());
    }
    for (QChar c : whole)
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    parts.whole = whole.isEmpty() ? QStringLiteral("0") : whole;
    parts.fraction = fraction;
    return parts;
}

// Decimal digits of |value| rounded to 15 significant digits, as "digits" and the
// position of the decimal point, so that formatting never shows binary noise.
QString fifteenDigits(double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    return QString::fromLatin1(buf);
}

// Rounds |value| to `decimals` places, halves away from zero, working on the
// 15-significant-digit decimal form. Returns whole and fraction digit strings.
std::pair<QString, QString> roundDecimal(double value, int decimals)
{
    // "%.14e" gives d.dddddddddddddde±XX
    const QString e = fifteenDigits(value);
    const qsizetype ePos = e.indexOf(u'e');
    QString mantissa = e.left(ePos);
    mantissa.remove(u'.');
    const int exponent = e.mid(ePos + 1).toInt();
    // Digits as an integer string with the point after position (exponent + 1).
    QString digits = mantissa;
    int pointPos = exponent + 1;
    if (pointPos <= 0) {
        digits = QString(-pointPos + 1, u'0') + digits;
        pointPos = 1;
    }
    while (digits.size() < pointPos + decimals + 1)
        digits.append(u'0');
    // Keep pointPos + decimals digits, round on the next one.
    QString kept = digits.left(pointPos + decimals);
    const bool roundUp = digits.at(pointPos + decimals).unicode() >= '5';
    if (roundUp) {
        qsizetype i = kept.size() - 1;
        while (i >= 0) {
            if (kept[i] == u'9') {
                kept[i] = u'0';
                --i;
            } else {
                kept[i] = QChar(kept[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            kept.prepend(u'1');
            ++pointPos;
        }
    }
    QString whole = kept.left(pointPos);
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    return {whole, kept.mid(pointPos)};
}

QString groupThousands(const QString& digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out.append(u'.');
        out.append(digits[i]);
    }
    return out;
}

} // namespace

std::optional<double> toNumber(const QString& text)
{
    const auto parts = splitNumber(text);
    if (!parts)
        return std::nullopt;
    const QString c = parts->whole + u'.' + (parts->fraction.isEmpty() ? u"0"_qs : parts->fraction);
    bool ok = false;
    const double v = c.toDouble(&ok); // QString::toDouble always uses the C locale
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return parts->negative ? -v : v;
}

double toNumberOr0(const QString& text)
{
    return toNumber(text).value_or(0.0);
}

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == 0)
        return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    QString s = QString::fromLatin1(buf);
    if (s.contains(u'e')) {
        // 1e+20 -> 1E+20, as the register's number texts always showed large values
        s.replace(u'e', u'E');
    }
    s.replace(u'.', u',');
    return s;
}

QString formatMoney(double value)
{
    if (!std::isfinite(value))
        value = 0;
    auto [whole, fraction] = roundDecimal(value, 2);
    const bool zero = whole == u"0" && fraction == u"00";
    QString out = (value < 0 && !zero) ? QStringLiteral("-") : QString();
    out += groupThousands(whole) + u',' + fraction + QStringLiteral(" \u20AC");
    return out;
}

QString formatDdMmYy(const QDate& date)
{
    return date.toString(QStringLiteral("dd-MM-yy"));
}

QString shortDate(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString longTime(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

std::optional<Currency> Currency::fromDouble(double value)
{
    const double scaled = value * 10000.0;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
        return std::nullopt;
    return fromUnits(static_cast<std::int64_t>(std::nearbyint(scaled)));
}

std::optional<Currency> Currency::fromText(const QString& text)
{
    const auto parts = splitNumber(text);
    if (!parts)
        return std::nullopt;
    QString fraction = parts->fraction;
    const bool roundUp = fraction.size() > 4 && fraction.at(4).unicode() >= '5';
    fraction = fraction.left(4);
    while (fraction.size() < 4)
        fraction.append(u'0');
    bool ok = false;
    const qlonglong whole = parts->whole.toLongLong(&ok);
    if (!ok || whole > std::numeric_limits<std::int64_t>::max() / 10000 - 1)
        return std::nullopt;
    std::int64_t units = std::int64_t(whole) * 10000 + fraction.toLongLong() + (roundUp ? 1 : 0);
    return fromUnits(parts->negative ? -units : units);
}

QString Currency::text() const
{
    const std::uint64_t magnitude =
        m_units < 0 ? std::uint64_t(0) - std::uint64_t(m_units) : std::uint64_t(m_units);
    QString out = m_units < 0 ? QStringLiteral("-") : QString();
    out += QString::number(magnitude / 10000);
    QString fraction = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QChar(u'0'));
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        out += u',' + fraction;
    return out;
}

std::optional<Currency> Currency::plus(Currency other) const
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(m_units, other.m_units, &sum))
        return std::nullopt;
    return fromUnits(sum);
}

} // namespace Regional

#include "base/settings/StoredValue.h"

#include <cmath>

namespace StoredValues {

std::optional<double> number(const QString& text)
{
    return Regional::toNumber(text);
}

std::optional<Regional::Currency> amount(const QString& text)
{
    return Regional::Currency::fromText(text);
}

std::optional<qint64> count(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0;
    const auto v = Regional::toNumber(text);
    if (!v || std::fabs(*v) > 9e15 || std::floor(*v) != *v)
        return std::nullopt;
    return qint64(*v);
}

std::optional<qint64> wholeNumber(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0;
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace StoredValues

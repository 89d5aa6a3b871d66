#include "core/dialogs/ChangeCalculation.h"

#include "base/os/Regional.h"

namespace ChangeCalculation {

QString clearFormattedEntry(const QString& given)
{
    return given.endsWith(QChar(0x20AC)) ? QString() : given;
}

std::optional<Result> compute(const QString& given, const QString& due)
{
    const std::optional<double> givenValue = Regional::toNumber(given);
    const std::optional<double> dueValue = Regional::toNumber(due);
    if (!givenValue || !dueValue)
        return std::nullopt;
    const double change = *givenValue - *dueValue;
    // Through the shortest decimal text (15 digits), so binary noise such as 0,1 - 0,3
    // never shows; very large values have an exponent text that reads back as no number,
    // and the 15-digit rounding of formatMoney gives the same result for them.
    const double shownChange = Regional::toNumber(Regional::numberText(change)).value_or(change);
    return Result{Regional::formatMoney(shownChange), Regional::formatMoney(*givenValue)};
}

} // namespace ChangeCalculation

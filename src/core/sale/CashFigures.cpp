/*
 * Turns the stored opening cash and takings into the texts shown to the user. Each readable amount
 * is rounded to the cent first, and the balance is added from the rounded amounts. A value that
 * cannot be used adds a sentence to the problems and leaves its own figure and the balance at the
 * error word. Those sentences are later joined into the note under the figures.
 */
#include "core/sale/CashFigures.h"

#include "base/os/Regional.h"
#include "base/settings/RegisterSettings.h"

QString CashFigures::notComputable()
{
    return QStringLiteral("Fehler");
}

namespace {
using Regional::Currency;

// A stored text as a message quotes it: short enough for one line.
QString quoted(const QString& text)
{
    constexpr qsizetype kShown = 20;
    const QString shown = text.size() > kShown ? text.left(kShown) + u'\u2026' : text;
    return u'\u201E' + shown + u'\u201C';
}

QString notAnAmount(const QString& figure, const QString& key, const QString& text)
{
    // Blank text gets its own wording, since quoting it would show nothing between the quotation
    // marks.
    if (text.trimmed().isEmpty())
        return QStringLiteral("%1: %2 ist leer.").arg(figure, key);
    return QStringLiteral("%1: %2 %3 ist kein Betrag.").arg(figure, key, quoted(text));
}

QString money(Currency amount)
{
    return Regional::formatMoney(amount.toDouble());
}

// The amount as the money format shows it: rounded to the cent, halves away from zero.
// nullopt only at the very end of the currency range.
std::optional<Currency> toCents(Currency amount)
{
    constexpr std::int64_t kCent = 100;
    // The remainder carries the sign of the amount, so subtracting it moves towards zero. 12345
    // units leave 45 and become 12300 (1,23); -12350 leave -50, go to -12300 and then on to -12400
    // (-1,24).
    const std::int64_t rest = amount.units() % kCent;
    const Currency down = Currency::fromUnits(amount.units() - rest);
    if (rest >= kCent / 2)
        return down.plus(Currency::fromUnits(kCent));
    if (rest <= -kCent / 2)
        return down.plus(Currency::fromUnits(-kCent));
    return down;
}
} // namespace

CashFigures CashFigures::compute(const StoredAmount& openingCash, const StoredAmount& takingsStored)
{
    CashFigures f;
    const QString& openingCashText = openingCash.text();
    const QString& takingsText = takingsStored.text();
    std::optional<Currency> opening = openingCash.value();
    std::optional<Currency> takings = takingsStored.value();
    // An amount that rounding pushes out of range becomes nullopt here and is handled below like
    // unreadable text.
    if (opening)
        opening = toCents(*opening);
    if (takings)
        takings = toCents(*takings);
    if (!opening)
        f.problems << notAnAmount(QStringLiteral("Anfangsbestand"), SettingNames::openingCash(),
                                  openingCashText);
    if (!takings)
        f.problems << notAnAmount(QStringLiteral("Umsatz"), SettingNames::takings(), takingsText);
    f.openingCash = opening ? money(*opening) : notComputable();
    f.takings = takings ? money(*takings) : notComputable();
    // Set before the two early returns, which leave it standing.
    f.cashBalance = notComputable();
    if (!opening || !takings)
        return f;
    const std::optional<Currency> balance = takings->plus(*opening);
    if (!balance) {
        f.problems << QStringLiteral("Kassenstand: %1 + %2 ist zu gro\u00DF.")
                          .arg(SettingNames::takings(), SettingNames::openingCash());
        return f;
    }
    f.cashBalance = money(*balance);
    return f;
}

QString CashFigures::problemNote(const QStringList& problems)
{
    if (problems.isEmpty())
        return QString();
    return QStringLiteral("\u201E%1\u201C steht f\u00FCr nicht berechenbar. ")
               .arg(notComputable()) +
           problems.join(u' ');
}

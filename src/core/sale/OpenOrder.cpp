/*
 * Checks the quantity texts against the article prices once, in the constructor, and keeps the
 * units, the total and the problems found. A slot adds either both its units and its amount or
 * only a problem, so units and total always belong together. The message texts need the article
 * table again, because a problem stores just the slot, the kind and the offending text.
 */
#include "core/sale/OpenOrder.h"

#include <QStringList>
#include <cmath>

std::optional<int> OpenOrder::unitsIn(const QString& quantityText)
{
    if (quantityText.trimmed().isEmpty())
        return 0;
    const auto value = Regional::toNumber(quantityText);
    // The range is checked before the conversion to int, which is undefined for a double that does
    // not fit.
    if (!value || *value < 0 || *value > kMaxUnits || std::floor(*value) != *value)
        return std::nullopt;
    return int(*value);
}

QString OpenOrder::afterTap(const QString& quantityText)
{
    const int before = unitsIn(quantityText).value_or(0);
    return QString::number(std::min(before + 1, kMaxUnits));
}

OpenOrder::OpenOrder(const ArticleTable& articles, const QuantityTexts& quantities)
{
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot) {
        const QString& quantity = quantities[slot - 1];
        const std::optional<int> units = unitsIn(quantity);
        if (!units) {
            m_problems.push_back({slot, Problem::Kind::InvalidQuantity, quantity});
            continue;
        }
        // Skipped before the price is looked at, so an article without a valid price does not
        // block the order while none of it is ordered.
        if (*units == 0)
            continue;
        const QString& priceText = articles[slot].price.text();
        const auto& price = articles[slot].price.value();
        if (!price) {
            m_problems.push_back({slot, Problem::Kind::InvalidPrice, priceText});
            continue;
        }
        std::int64_t amount = 0;
        std::optional<Regional::Currency> sum;
        // sum stays empty when the product overflows, and also when plus() yields nothing. Three
        // units at 25000 add 75000 to the total.
        if (!__builtin_mul_overflow(price->units(), std::int64_t(*units), &amount))
            sum = m_total.plus(Regional::Currency::fromUnits(amount));
        if (!sum) {
            m_problems.push_back({slot, Problem::Kind::AmountTooLarge, priceText});
            continue;
        }
        m_total = *sum;
        m_units[slot - 1] = *units;
        m_totalUnits += *units;
    }
}

QString OpenOrder::totalText() const
{
    return Regional::formatMoney(m_total.toDouble());
}

bool OpenOrder::hasProblem(int slot) const
{
    for (const Problem& p : m_problems)
        if (p.slot == slot)
            return true;
    return false;
}

QString OpenOrder::problemLine(const Problem& p, const ArticleTable& articles)
{
    // All arguments at once: a "%1" in a name or a typed text must stay as it is.
    const QString article =
        QStringLiteral("%1 (Taste %2)").arg(articles[p.slot].name, QString::number(p.slot));
    switch (p.kind) {
    case Problem::Kind::InvalidQuantity:
        return QStringLiteral("%1: Die Menge \u201E%2\u201C ist keine ganze Zahl von 0 bis %3.")
            .arg(article, p.text, QString::number(kMaxUnits));
    case Problem::Kind::InvalidPrice:
        return QStringLiteral("%1: Der Preis \u201E%2\u201C ist kein Betrag.").arg(article, p.text);
    case Problem::Kind::AmountTooLarge:
        return QStringLiteral("%1: Menge mal Preis \u201E%2\u201C ist zu gro\u00DF.")
            .arg(article, p.text);
    }
    return QString();
}

QString OpenOrder::problemText(const ArticleTable& articles) const
{
    QStringList lines;
    // The constructor goes through the slots in ascending order and leaves a slot at its first
    // problem, so there is at most one line per slot.
    for (const Problem& p : m_problems)
        lines << problemLine(p, articles);
    return lines.join(u'\n');
}

/*
 * Works out each article's amount and the cash figures from the register's settings. Both ways in,
 * from a settings file or from a document, end in of(), which copies the stored texts and computes
 * everything once; the other methods only look at that result.
 */
#include "core/sale/SalesEvaluation.h"

#include "base/os/Regional.h"
#include "base/settings/RegisterSettings.h"

#include <cmath>

namespace {
// A product too large for a double becomes infinite and is reported as not computable, like a
// missing factor.
std::optional<double> product(std::optional<double> count, std::optional<double> price)
{
    if (!count || !price)
        return std::nullopt;
    const double amount = *count * *price;
    return std::isfinite(amount) ? std::optional<double>(amount) : std::nullopt;
}
} // namespace

SalesEvaluation SalesEvaluation::read(SettingsFile& file)
{
    return of(RegisterSettings::read(file));
}

SalesEvaluation SalesEvaluation::fromDocument(const IniDocument& settings)
{
    return of(RegisterSettings::read(settings, ProgramInfo()));
}

SalesEvaluation SalesEvaluation::of(const RegisterSettings& settings)
{
    SalesEvaluation e;
    // Slots count from 1 as in the settings' table, while the array here counts from 0, so slot 36
    // lands at index 35.
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot) {
        Article& a = e.m_articles[size_t(slot - 1)];
        const ::Article& stored = settings.articles[slot];
        a.count = stored.salesCounter.text();
        a.name = stored.name;
        a.price = stored.price.text();
        // Computed for every article, also for those the report does not list.
        a.amount = product(stored.salesCounter.number(), stored.price.number());
    }
    e.m_figures = CashFigures::compute(settings.openingCash, settings.takingsText);
    return e;
}

QString SalesEvaluation::amountText(int slot) const
{
    const Article& a = article(slot);
    return a.amount ? Regional::formatMoney(*a.amount) : CashFigures::notComputable();
}

bool SalesEvaluation::isListed(const QString& countText)
{
    return countText > QStringLiteral("0");
}

QStringList SalesEvaluation::problems() const
{
    QStringList all = m_figures.problems;
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot) {
        const Article& a = article(slot);
        // Unlisted articles raise no problem, even when their amount is missing.
        if (isListed(a.count) && !a.amount)
            all << QStringLiteral("Artikel %1: Menge oder Preis ist keine Zahl.").arg(slot);
    }
    return all;
}

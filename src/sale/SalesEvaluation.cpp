/*
 * Takes the article sales and the cash figures out of one settings document and keeps them as
 * texts, with the computed amount beside each article. fromDocument() fills the article slots
 * first and then the cash figures; amountText() and problems() work on that copy and do not read
 * the settings again.
 */
#include "sale/SalesEvaluation.h"

#include "platform/Regional.h"
#include "settings/IniDocument.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsSchema.h"

#include <cmath>

namespace {
std::optional<double> product(const QString& count, const QString& price)
{
    const std::optional<double> c = Regional::toNumber(count);
    const std::optional<double> p = Regional::toNumber(price);
    if (!c || !p)
        return std::nullopt;
    const double amount = *c * *p;
    // Two finite factors can still overflow to infinity, which counts as not computable; 3 at 2.5
    // gives 7.5.
    return std::isfinite(amount) ? std::optional<double>(amount) : std::nullopt;
}
} // namespace

SalesEvaluation SalesEvaluation::read(SettingsFile& file)
{
    return fromDocument(file.snapshot());
}

SalesEvaluation SalesEvaluation::fromDocument(const IniDocument& settings)
{
    using namespace SettingsSchema;
    SalesEvaluation e;
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot) {
        // Slots count from 1, the array from 0: slot 36 is index 35.
        Article& a = e.m_articles[size_t(slot - 1)];
        a.count = settings.read(kAuswertung, salesCounter(slot));
        a.name = settings.read(kTasten, articleName(slot));
        a.price = settings.read(kTasten, articlePrice(slot));
        // Computed for every article, also for those the report does not list.
        a.amount = product(a.count, a.price);
    }
    e.m_figures = CashFigures::compute(settings.read(kAuswertung, kOpeningCash.key),
                                       settings.read(kAuswertung, kTakings.key));
    return e;
}

QString SalesEvaluation::amountText(int slot) const
{
    const Article& a = article(slot);
    return a.amount ? Regional::formatMoney(*a.amount) : CashFigures::notComputable();
}

// Compares as text, not as a number: "12" is listed, "0" and the empty text are not, and "abc" is,
// so that problems() can report it.
bool SalesEvaluation::isListed(const QString& countText)
{
    return countText > QStringLiteral("0");
}

QStringList SalesEvaluation::problems() const
{
    QStringList all = m_figures.problems;
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot) {
        const Article& a = article(slot);
        // An article with count "0" is left out even if its price is unreadable.
        if (isListed(a.count) && !a.amount)
            all << QStringLiteral("Artikel %1: Menge oder Preis ist keine Zahl.").arg(slot);
    }
    return all;
}

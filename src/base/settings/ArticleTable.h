#pragma once

#include "base/settings/StoredValue.h"

#include <QString>
#include <array>

// One article slot as the settings file describes it, each value read once beside its
// stored text.
struct Article
{
    QString name;             // TNn
    StoredAmount price;       // TPn, e.g. "1," or "2,50"; "0" or empty hides the slot
    QString color;            // TCn, a colour number as decimal text (see ButtonColors)
    StoredCount salesCounter; // TZn, units sold since the last reset
    StoredNumber highlight;   // PFk, slots 1..18 only: 1 paints the quantity field light blue
    QString webColor = {};    // WColn as "#RRGGBB"; empty when it is not a colour
};

// The 36 article slots, numbered 1 to 36: 1..18 on key page 1, 19..36 on key page 2.
class ArticleTable
{
public:
    static constexpr int kSlots = 36;
    static constexpr int kSlotsPerPage = 18;

    Article& operator[](int slot) { return m_slots.at(slot - 1); }
    const Article& operator[](int slot) const { return m_slots.at(slot - 1); }

    // Slots priced "0" or with an empty price have no key.
    static bool isHiddenPrice(const QString& price) { return price.isEmpty() || price == u"0"; }

private:
    std::array<Article, kSlots> m_slots;
};

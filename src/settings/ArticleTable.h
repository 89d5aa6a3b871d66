#pragma once

#include <QString>
#include <array>

// One article slot as the settings file describes it. Texts are kept as stored; the
// places that compute with them convert them.
struct Article
{
    QString name;         // TNn
    QString price;        // TPn, e.g. "1," or "2,50"; "0" or empty hides the slot
    QString color;        // TCn, a colour number as decimal text
    QString salesCounter; // TZn, units sold since the last reset
    QString highlight;    // PFk, slots 1..18 only: "1" paints the quantity field light blue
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

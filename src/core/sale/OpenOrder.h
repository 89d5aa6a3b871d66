#pragma once

#include "base/os/Regional.h"
#include "base/settings/ArticleTable.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

// The open order as the quantity fields T1M..T36M show it, read once. The sales screen
// shows its total and the checkout books exactly these units at exactly this total, so
// both always agree.
//
// Quantity texts: the cashier may type into the fields, so every text is checked.
// A quantity is a whole number of units from 0 to kMaxUnits ("3", "+3", "3," are 3);
// an empty field counts as 0. Anything else ("abc", "-2", "1,5", "1.000") is a problem
// of its slot: the slot adds nothing to the total and no units, and the order is not
// bookable until the field is corrected or the order cancelled.
class OpenOrder
{
public:
    using QuantityTexts = std::array<QString, ArticleTable::kSlots>; // slot n at index n - 1

    // More units of one article in one sale are a typing slip (each unit prints a voucher).
    static constexpr int kMaxUnits = 999;

    // Units in a quantity text, or nullopt when the text is not a valid quantity.
    static std::optional<int> unitsIn(const QString& quantityText);
    // The quantity text after one more unit: one more than before (at most kMaxUnits);
    // an invalid text starts again at "1".
    static QString afterTap(const QString& quantityText);

    struct Problem
    {
        enum class Kind {
            InvalidQuantity, // the quantity text is not 0..kMaxUnits
            InvalidPrice,    // units of an article whose price is not an amount
            AmountTooLarge   // units times price beyond the currency range
        };
        int slot = 0;
        Kind kind = Kind::InvalidQuantity;
        QString text; // the offending quantity or price text
    };

    OpenOrder(const ArticleTable& articles, const QuantityTexts& quantities);

    // Units of slot 1..36 that count; 0 for a slot with a problem.
    int units(int slot) const { return m_units.at(slot - 1); }
    int totalUnits() const { return m_totalUnits; }
    // Sum of units times price over all slots, exact to four decimals.
    Regional::Currency total() const { return m_total; }
    // The total as shown: "#,##0.00 €".
    QString totalText() const;

    const std::vector<Problem>& problems() const { return m_problems; }
    bool isBookable() const { return m_problems.empty(); }
    bool hasProblem(int slot) const;
    // One German line per problem, naming the article, for a message to the cashier.
    QString problemText(const ArticleTable& articles) const;
    static QString problemLine(const Problem& problem, const ArticleTable& articles);

private:
    std::array<int, ArticleTable::kSlots> m_units{};
    int m_totalUnits = 0;
    Regional::Currency m_total;
    std::vector<Problem> m_problems;
};

#pragma once

#include "base/settings/ArticleTable.h"

#include <QString>
#include <cstdint>

// How the article keys of the sales screen look, worked out from the article table and
// the key size (in twips). The widgets themselves live in Form1.
namespace ArticleKeys {

// Key colour used when the stored colour number cannot be read.
constexpr std::uint32_t kFallbackColor = 4227327;

// Font size of all keys and page buttons by the width of key 1.
int fontSize(int keyWidth);
// Tall keys put an empty line between price and name.
bool hasLineGap(int keyHeight);
// The price exactly as stored, " €", the optional empty line, a line break, the name.
QString caption(const Article& article, bool lineGap);
// Only the prices "0" and "" hide a key.
bool isHidden(const Article& article);
// A shown key whose price is not an amount (e.g. "2.50" or "abc") cannot be sold: the
// register would not know what to charge.
bool isSellable(const Article& article);
// The key's back colour as a colour number.
std::uint32_t colorNumber(const Article& article);
// Slots 1..18 with the flag "1" get a light blue quantity field.
bool isHighlighted(const Article& article);

// What the NQD switch makes of the checkout buttons.
enum class CheckoutButtons {
    Unchanged,           // NQD neither 0 nor 1
    VouchersAndReceipts, // "Bon drucken", Quittung shown
    ReceiptsOnly         // "Kassieren", Quittung hidden
};
CheckoutButtons checkoutButtons(const StoredNumber& noVouchersFlag);

} // namespace ArticleKeys

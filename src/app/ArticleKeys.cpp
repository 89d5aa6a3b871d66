/*
 * Turns an article's settings texts and a key's size in twips into what Form1 shows: caption, font
 * size, colour, visibility, and whether the key can be pressed. No function here keeps state, so
 * Form1 may call them at every refresh.
 */
#include "app/ArticleKeys.h"

#include "platform/ColorNumber.h"
#include "platform/Regional.h"

namespace ArticleKeys {

int fontSize(int keyWidth)
{
    // The limits are exclusive: a key 3400 twips wide gets 16 points, one of 3401 gets 18.
    if (keyWidth > 4200)
        return 22;
    if (keyWidth > 3900)
        return 20;
    if (keyWidth > 3400)
        return 18;
    if (keyWidth > 3000)
        return 16;
    return 12;
}

bool hasLineGap(int keyHeight)
{
    return keyHeight > 930;
}

QString caption(const Article& article, bool lineGap)
{
    return article.price + QStringLiteral(" \u20AC") +
           (lineGap ? QStringLiteral("\n") : QString()) + u'\n' + article.name;
}

bool isHidden(const Article& article)
{
    return ArticleTable::isHiddenPrice(article.price);
}

bool isSellable(const Article& article)
{
    return !isHidden(article) && Regional::Currency::fromText(article.price).has_value();
}

std::uint32_t colorNumber(const Article& article)
{
    return ColorNumber::fromText(article.color).value_or(kFallbackColor);
}

bool isHighlighted(const Article& article)
{
    return Regional::toNumber(article.highlight) == 1.0;
}

CheckoutButtons checkoutButtons(const QString& noVouchersFlag)
{
    const auto value = Regional::toNumber(noVouchersFlag);
    // Only the numbers 1 and 0 decide; another number, or text that is no number, ends at
    // Unchanged.
    if (value == 1.0)
        return CheckoutButtons::ReceiptsOnly;
    if (value == 0.0)
        return CheckoutButtons::VouchersAndReceipts;
    return CheckoutButtons::Unchanged;
}

} // namespace ArticleKeys

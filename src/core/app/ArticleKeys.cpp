/*
 * Works out the caption, font size, colour and state of an article key from the stored article
 * values and the key size. The functions keep no state; the result of hasLineGap() is meant to be
 * passed to caption().
 */
#include "core/app/ArticleKeys.h"

#include "core/settings/ButtonColors.h"

namespace ArticleKeys {

int fontSize(int keyWidth)
{
    // Widths are tested from the largest down and each bound is exclusive: 4200 fails the first
    // test and gives 20.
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
    return article.price.text() + QStringLiteral(" \u20AC") +
           (lineGap ? QStringLiteral("\n") : QString()) + u'\n' + article.name;
}

bool isHidden(const Article& article)
{
    return ArticleTable::isHiddenPrice(article.price.text());
}

bool isSellable(const Article& article)
{
    // The hidden test is needed as well, since "0" may be a valid amount and still hides the key.
    return !isHidden(article) && article.price.value().has_value();
}

std::uint32_t colorNumber(const Article& article)
{
    return ButtonColors::keyColor(article).value_or(kFallbackColor);
}

bool isHighlighted(const Article& article)
{
    return article.highlight.value() == 1.0;
}

CheckoutButtons checkoutButtons(const StoredNumber& noVouchersFlag)
{
    const auto& value = noVouchersFlag.value();
    if (value == 1.0)
        return CheckoutButtons::ReceiptsOnly;
    if (value == 0.0)
        return CheckoutButtons::VouchersAndReceipts;
    return CheckoutButtons::Unchanged;
}

} // namespace ArticleKeys

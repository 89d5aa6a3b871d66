/*
 * Turns the register's settings into the list of articles a guest can order. fromSettings walks
 * the slots upwards, drops those without a usable price, gives the kept ones their colours and
 * hashes the finished list last, so that the fingerprint covers exactly what is offered. pageOf
 * and find then answer questions about single slots.
 */
#include "webserver/WebMenu.h"

#include "base/settings/RegisterSettings.h"

#include <QCryptographicHash>

namespace {

// Integer sums are enough here: "#FFFF80" gives (76245 + 149685 + 14592) / 1000 = 240, so black
// text. A pair of digits that is not hexadecimal counts as 0.
QString textColorOn(const QString& color)
{
    const int r = color.mid(1, 2).toInt(nullptr, 16);
    const int g = color.mid(3, 2).toInt(nullptr, 16);
    const int b = color.mid(5, 2).toInt(nullptr, 16);
    // Perceived brightness (ITU-R BT.601 weights).
    return (299 * r + 587 * g + 114 * b) / 1000 >= 140 ? QStringLiteral("#000000")
                                                       : QStringLiteral("#FFFFFF");
}

} // namespace

WebMenu WebMenu::fromSettings(const RegisterSettings& settings)
{
    WebMenu menu;
    menu.pageNames = {settings.pageName1, settings.pageName2};
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot) {
        const Article& stored = settings.articles[slot];
        if (ArticleTable::isHiddenPrice(stored.price.text()))
            continue;
        const auto& amount = stored.price.value();
        if (!amount || amount->units() < 0)
            continue;
        WebArticle article;
        article.slot = slot;
        article.name = stored.name;
        article.priceUnits = amount->units();
        // A stored colour that is not one gets the first-run colour.
        article.color = stored.webColor.isEmpty() ? kDefaultColor : stored.webColor;
        article.textColor = textColorOn(article.color);
        menu.articles << article;
    }
    menu.m_fingerprint = fingerprintOf(menu.articles);
    return menu;
}

int WebMenu::pageOf(int slot)
{
    return slot <= ArticleTable::kSlotsPerPage ? 0 : 1;
}

// The pointer leads into articles, so it holds only while this menu lives and its list stays
// unchanged.
const WebArticle* WebMenu::find(int slot) const
{
    for (const WebArticle& article : articles)
        if (article.slot == slot)
            return &article;
    return nullptr;
}

// The line breaks keep neighbouring fields apart: slot 1 with name "23" must not hash like slot 12
// with name "3". Colours are left out, so a recoloured article does not outdate a form.
QString WebMenu::fingerprintOf(const QList<WebArticle>& articles)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const WebArticle& article : articles) {
        hash.addData(QString::number(article.slot).toUtf8() + '\n');
        hash.addData(article.name.toUtf8() + '\n');
        hash.addData(QByteArray::number(qint64(article.priceUnits)) + '\n');
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

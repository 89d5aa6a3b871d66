#include "webserver/WebMenu.h"

#include "platform/Regional.h"
#include "settings/ArticleTable.h"
#include "settings/IniDocument.h"
#include "settings/SettingsSchema.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace {

// "FFFF80" or "#FF8040"; anything else gets the first-run colour.
QString webColor(const QString& stored)
{
    static const QRegularExpression pattern(QStringLiteral("^#?([0-9A-Fa-f]{6})$"));
    const auto match = pattern.match(stored.trimmed());
    return match.hasMatch() ? u'#' + match.captured(1).toUpper() : WebMenu::kDefaultColor;
}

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

WebMenu WebMenu::fromSettings(const IniDocument& settings)
{
    WebMenu menu;
    menu.pageNames = {settings.read(SettingsSchema::kGeneral, SettingsSchema::kPageName1.key),
                      settings.read(SettingsSchema::kGeneral, SettingsSchema::kPageName2.key)};
    for (int slot = 1; slot <= ArticleTable::kSlots; ++slot) {
        const QString price =
            settings.read(SettingsSchema::kTasten, SettingsSchema::articlePrice(slot));
        if (ArticleTable::isHiddenPrice(price))
            continue;
        const auto amount = Regional::Currency::fromText(price);
        if (!amount || amount->units() < 0)
            continue;
        WebArticle article;
        article.slot = slot;
        article.name = settings.read(SettingsSchema::kTasten, SettingsSchema::articleName(slot));
        article.priceUnits = amount->units();
        article.color =
            webColor(settings.read(SettingsSchema::kWebColor, SettingsSchema::webColor(slot)));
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

const WebArticle* WebMenu::find(int slot) const
{
    for (const WebArticle& article : articles)
        if (article.slot == slot)
            return &article;
    return nullptr;
}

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

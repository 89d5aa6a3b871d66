#pragma once

#include "base/settings/ArticleTable.h"
#include "core/sale/CashFigures.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class IniDocument;
class SettingsFile;
struct RegisterSettings;

// The evaluation of the sales period as the settings file holds it: per article the sold
// count (TZn), name (TNn) and current price (TPn), all as stored, and the cash figures.
// Read once when the cash information opens; its screen and its printed report both show
// exactly this.
class SalesEvaluation
{
public:
    struct Article
    {
        QString count; // shown unchanged
        QString name;
        QString price;
        // Count × current price; nullopt when either is not a number.
        std::optional<double> amount;
    };

    static SalesEvaluation read(SettingsFile& file);
    static SalesEvaluation fromDocument(const IniDocument& settings);
    static SalesEvaluation of(const RegisterSettings& settings);

    // Slot 1..36.
    const Article& article(int slot) const { return m_articles.at(slot - 1); }
    const CashFigures& figures() const { return m_figures; }

    // The article's amount in the money format, or CashFigures::notComputable().
    QString amountText(int slot) const;
    // The report lists an article when its count text compares greater than "0", letter
    // by letter: "3" and "10" are listed, "0", "-1" and the empty text are not.
    static bool isListed(const QString& countText);
    // The figures' problems, then one per listed article whose amount cannot be computed.
    QStringList problems() const;

private:
    std::array<Article, ArticleTable::kSlots> m_articles;
    CashFigures m_figures;
};

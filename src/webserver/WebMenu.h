#pragma once

#include <QList>
#include <QString>
#include <array>
#include <cstdint>

struct RegisterSettings;

// One article as guests see it on the ordering page.
struct WebArticle
{
    int slot = 0;            // 1..36
    QString name;            // TNn, as stored
    std::int64_t priceUnits; // TPn in ten-thousandths of a euro
    QString color;           // "#RRGGBB" from WColn
    QString textColor;       // "#000000" or "#FFFFFF", whichever reads better on it
};

// The articles of the register's settings file that guests can order: every slot that has
// a key on the register (price neither empty nor "0") and whose price is a number not below
// zero, in slot
// order, with the page names as headings. Built fresh from the file for every page.
struct WebMenu
{
    static constexpr int kPages = 2;
    static inline const QString kDefaultColor = QStringLiteral("#FFFF80");

    std::array<QString, kPages> pageNames;
    QList<WebArticle> articles;

    static WebMenu fromSettings(const RegisterSettings& settings);
    // Key page (0 or 1) of a slot.
    static int pageOf(int slot);

    const WebArticle* find(int slot) const;
    bool isEmpty() const { return articles.isEmpty(); }
    // Short text that changes whenever a name, price or slot changes: the form carries it
    // so that an order sent from an outdated page is not booked with other articles.
    QString fingerprint() const { return m_fingerprint; }

private:
    static QString fingerprintOf(const QList<WebArticle>& articles);

    QString m_fingerprint = fingerprintOf({});
};

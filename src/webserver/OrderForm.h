#pragma once

#include "webserver/FormDecoding.h"

#include <QList>
#include <QString>

struct WebMenu;

// What a guest's form asks for, checked against the menu. The limits keep a single order
// printable and a stranger from filling the bar's paper roll.
struct OrderLine
{
    int slot = 0;
    int quantity = 0;
};

enum class OrderProblem {
    None,
    Malformed,      // not our form: bad encoding, unknown or repeated field, bad token
    UnknownArticle, // a slot that is not on the menu
    BadQuantity,    // not a whole number from 0 to 99
    TooManyOfOne,   // more than kMaxPerArticle of one article
    TooLarge,       // more than kMaxUnits units in all
    NothingChosen,
    PlaceMissing,
    PlaceTooLong,
    MenuChanged, // the page was made from other articles than the register has now
    PageExpired, // the page's token is not one this server handed out lately
};

struct OrderForm
{
    static constexpr int kMaxPerArticle = 99;
    static constexpr int kMaxUnits = 200;
    static constexpr int kMaxPlaceLength = 40;
    static constexpr int kMaxTokenLength = 64;
    static constexpr int kMaxFields = 48;

    // Form field names.
    static inline const QString kPlaceField = QStringLiteral("platz");
    static inline const QString kTokenField = QStringLiteral("k");
    static inline const QString kMenuField = QStringLiteral("karte");
    static QString quantityField(int slot) { return u'a' + QString::number(slot); }

    QList<OrderLine> lines;  // slot order, quantities above 0
    QString place;           // table number or name, cleaned
    QString token;           // one per page shown; the same token again is the same order
    QString menuFingerprint; // of the menu the page showed; empty when the form has none
    OrderProblem problem = OrderProblem::None;

    // With MenuChanged, `lines` and `place` keep what the guest chose of the articles that
    // are still on the menu, to fill the new page with it.
    static OrderForm check(const QList<FormDecoding::Field>& fields, const WebMenu& menu);

    // Control and format characters removed, runs of white space made one blank, trimmed.
    // Characters beyond the printer's code page (emoji) stay: they print as "?".
    static QString cleanText(const QString& text);
};

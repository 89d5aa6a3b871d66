#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

struct OrderForm;
struct WebMenu;

// One accepted order as it is printed at the bar and shown to the guest. The order file
// holds the lines of lines(), Windows-1252, each ended by CR LF; the inbox prints them
// one by one:
//   Bestellung Nr. 47
//   Tisch/Name: Tisch 4
//   16.12.2026 18:42:07
//   2 x Bier  5,00 €
//   1 x Bratwurst  3,50 €
//   Summe: 8,50 €
struct OrderTicket
{
    struct Item
    {
        int quantity = 0;
        QString name;
        std::int64_t totalUnits = 0; // quantity × price, ten-thousandths of a euro
    };

    std::int64_t number = 0;
    QString place;
    QDateTime time;
    QList<Item> items;
    std::int64_t totalUnits = 0;

    static OrderTicket of(const OrderForm& form, const WebMenu& menu, std::int64_t number,
                          const QDateTime& time);

    static QString money(std::int64_t units);
    QString itemLine(const Item& item) const;
    QStringList lines() const;
    QByteArray fileBytes() const;
    // The name of its order file, "Bestellung-000047.txt": sorts in the order they came.
    QString fileName() const;
};

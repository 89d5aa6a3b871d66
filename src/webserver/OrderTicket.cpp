/*
 * Turns an order form into a ticket, and the ticket into printed lines and file bytes. of() copies
 * names and works out prices from the menu it is given, so a later menu does not change a ticket.
 * fileBytes() encodes exactly what lines() returns, so wording and order are set in one place.
 */
#include "webserver/OrderTicket.h"

#include "base/os/Regional.h"
#include "base/os/Windows1252.h"
#include "webserver/OrderForm.h"
#include "webserver/WebMenu.h"

namespace {
// What the printer will show: characters the code page lacks print as "?", one for each
// character (an emoji is two UTF-16 units).
QString printable(const QString& text)
{
    QString single;
    single.reserve(text.size());
    for (const char32_t c : text.toUcs4())
        single += c > 0xFFFF ? QStringView(u"?") : QStringView(QChar::fromUcs4(c));
    return Windows1252::decode(Windows1252::encode(single));
}
} // namespace

OrderTicket OrderTicket::of(const OrderForm& form, const WebMenu& menu, std::int64_t number,
                            const QDateTime& time)
{
    OrderTicket ticket;
    ticket.number = number;
    ticket.place = printable(form.place);
    ticket.time = time;
    for (const OrderLine& line : form.lines) {
        // A slot the menu does not know is left out of both the items and the sum.
        const WebArticle* article = menu.find(line.slot);
        if (!article)
            continue;
        // Two at 25000 units each give 50000, which is 5,00 €.
        const Item item{line.quantity, article->name, article->priceUnits * line.quantity};
        ticket.items << item;
        ticket.totalUnits += item.totalUnits;
    }
    return ticket;
}

QString OrderTicket::money(std::int64_t units)
{
    return Regional::formatMoney(Regional::Currency::fromUnits(units).toDouble());
}

QString OrderTicket::itemLine(const Item& item) const
{
    // Name and price go into one arg() call: chained calls would replace a "%3" inside an
    // article's name.
    return QStringLiteral("%1 x %2  %3").arg(item.quantity).arg(item.name, money(item.totalUnits));
}

QStringList OrderTicket::lines() const
{
    QStringList lines{QStringLiteral("Bestellung Nr. %1").arg(number),
                      QStringLiteral("Tisch/Name: ") + place,
                      Regional::shortDate(time.date()) + u' ' + Regional::longTime(time.time())};
    for (const Item& item : items)
        lines << itemLine(item);
    lines << QStringLiteral("Summe: ") + money(totalUnits);
    return lines;
}

QByteArray OrderTicket::fileBytes() const
{
    QByteArray bytes;
    for (const QString& line : lines())
        bytes += Windows1252::encode(line) + "\r\n";
    return bytes;
}

QString OrderTicket::fileName() const
{
    // Pads to six digits but cuts nothing: 1234567 keeps all seven.
    return QStringLiteral("Bestellung-%1.txt").arg(number, 6, 10, QChar(u'0'));
}

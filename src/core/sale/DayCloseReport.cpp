/*
 * Builds the figures of a day close and writes them as CSV. The computation reads the protocol
 * entries since the start mark, groups them by article and price, sorts the groups by article key,
 * then sets the stored counters and cash figures beside them. Values that cannot be read stay
 * nullopt and mostly add a sentence to the problems, so one bad value does not stop the close. The
 * comparison runs last because it needs both sides complete. The end mark carries the reading
 * position and voucher number into the next period.
 */
#include "core/sale/DayCloseReport.h"

#include "base/settings/RegisterSettings.h"
#include "core/sale/CashFigures.h"

#include <QFileInfo>
#include <algorithm>
#include <map>

namespace {
using Regional::Currency;

// Zero units give an amount of 0. The first sum out of range makes the result nullopt and ends the
// loop.
std::optional<Currency> times(Currency price, qint64 units)
{
    std::optional<Currency> sum = Currency();
    // Units are few; adding keeps the overflow check of Currency.
    for (qint64 i = 0; i < units && sum; ++i)
        sum = sum->plus(price);
    return sum;
}

std::optional<Currency> cents(const std::optional<Currency>& amount)
{
    if (!amount)
        return std::nullopt;
    const std::int64_t units = amount->units();
    // 100 units are one cent, and the remainder has the sign of the amount: 12350 becomes 12400,
    // -12350 becomes -12400, 12349 becomes 12300.
    const std::int64_t rest = units % 100;
    std::int64_t down = units - rest;
    if (rest >= 50)
        down += 100;
    else if (rest <= -50)
        down -= 100;
    return Currency::fromUnits(down);
}

QString csvField(QString text)
{
    // Line breaks become spaces first, so that a record stays on one line. Then a field with a
    // separator or quotation mark is enclosed and its inner marks are doubled: A;"B" becomes
    // "A;""B""".
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    if (text.contains(u';') || text.contains(u'"'))
        return u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return text;
}

// Key order of the period's articles: slots by the names the keys carry now, names that
// no key carries any more after them, each in the order first sold.
int slotOf(const RegisterSettings& settings, const QString& name)
{
    for (int n = 1; n <= ArticleTable::kSlots; ++n)
        if (settings.articles[n].name == name)
            return n;
    // One past the last slot, so names without a key sort behind all others. If two keys carry the
    // same name, the loop above has already returned the lower one.
    return ArticleTable::kSlots + 1;
}

void addDifferences(DayCloseReport& r)
{
    // Without a readable counter sum there is nothing to compare. With 10 counted and 12 in the
    // protocol, the sentence reports 2 more in the protocol.
    if (r.counterUnits && *r.counterUnits != r.units) {
        const qint64 diff = r.units - *r.counterUnits;
        r.differences << QStringLiteral("Z\u00E4hler und Protokoll weichen ab: %1 Einheiten "
                                        "gez\u00E4hlt, %2 im Protokoll (%3 %4).")
                             .arg(*r.counterUnits)
                             .arg(r.units)
                             .arg(std::abs(diff))
                             .arg(diff > 0 ? QStringLiteral("mehr im Protokoll")
                                           : QStringLiteral("weniger im Protokoll"));
    }
    // Compared to the cent, so 1,2345 against 1,2310 is no difference: both are 1,23. Either side
    // being nullopt skips the comparison.
    if (r.takings && r.protocolTakings && !(cents(r.takings) == cents(r.protocolTakings))) {
        const auto diff = r.protocolTakings->plus(Currency::fromUnits(-r.takings->units()));
        r.differences << QStringLiteral("Umsatz und Protokoll weichen ab: %1 Umsatz, %2 laut "
                                        "Protokoll (Unterschied %3).")
                             .arg(DayCloseReport::money(r.takings),
                                  DayCloseReport::money(r.protocolTakings),
                                  DayCloseReport::money(diff));
    }
}
} // namespace

QString DayCloseReport::money(const std::optional<Currency>& amount)
{
    const auto rounded = cents(amount);
    return rounded ? Regional::formatMoney(rounded->toDouble()) : CashFigures::notComputable();
}

QString DayCloseReport::plainAmount(const std::optional<Currency>& amount)
{
    const auto rounded = cents(amount);
    if (!rounded)
        return QString();
    // The sign is written separately because the whole part may be 0: -5000 units are -50 cents,
    // whole 0 and part 50, giving "-0,50". The part is padded to two digits, so 5 cents give
    // "0,05".
    const std::int64_t u = rounded->units() / 100; // cents
    const std::int64_t whole = std::abs(u) / 100;
    const std::int64_t part = std::abs(u) % 100;
    return QStringLiteral("%1%2,%3")
        .arg(u < 0 ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(part, 2, 10, QChar(u'0'));
}

QString DayCloseReport::timeText(const QDateTime& time)
{
    return time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

DayCloseReport DayCloseReport::compute(const RegisterSettings& settings,
                                       const SalesPeriodMark& start, const QString& registerName,
                                       const QString& protocolFolder, const QDateTime& now,
                                       int number)
{
    DayCloseReport r;
    r.number = number;
    r.registerName = registerName;
    r.to = now;
    SalesPeriod::Reading reading = SalesPeriod::readSince(protocolFolder, start);
    r.units = qint64(reading.entries.size());
    // Without a start mark the period begins at the first entry read; with no entries either, it
    // begins and ends now.
    r.from =
        start.isSet() ? start.when : (reading.entries.empty() ? now : reading.entries.front().when);

    // Per article and price, at the price of each unit.
    struct Key
    {
        int slot;
        qsizetype firstSeen;
    };
    // The map finds the line of a group. The order vector grows in step with the lines, so both
    // use the same index until the sort.
    std::map<std::pair<QString, QString>, size_t> index; // (name, price) -> line
    std::vector<Key> order;
    r.protocolTakings = Currency();
    for (qsizetype i = 0; i < qsizetype(reading.entries.size()); ++i) {
        const ProtocolReader::Entry& e = reading.entries[size_t(i)];
        // A readable price is keyed by its units, so two spellings of the same amount share one
        // line, which shows the spelling seen first. An unreadable price is keyed by its text.
        const QString priceKey = e.amount ? QString::number(e.amount->units()) : e.price;
        // The current line count is the index a new group will get; for a known group the stored
        // index stays.
        const auto [it, added] = index.try_emplace({e.name, priceKey}, r.lines.size());
        if (added) {
            r.lines.push_back({e.name, e.price, 0, e.amount, std::nullopt});
            order.push_back({slotOf(settings, e.name), i});
        }
        ++r.lines[it->second].units;
        // One entry without an amount, or a sum out of range, makes the takings nullopt for the
        // rest of the loop, so no partial sum is shown.
        if (r.protocolTakings)
            r.protocolTakings = e.amount ? r.protocolTakings->plus(*e.amount) : std::nullopt;
    }
    // Multiplied only now, when the unit counts are final.
    for (Line& line : r.lines)
        line.amount = line.unitPrice ? times(*line.unitPrice, line.units) : std::nullopt;
    // Indexes are sorted instead of the lines because the comparison looks up the order vector by
    // original position. An article sold at two prices has one slot for both lines, and the first
    // sale decides between them.
    std::vector<size_t> sorted(r.lines.size());
    for (size_t i = 0; i < sorted.size(); ++i)
        sorted[i] = i;
    std::stable_sort(sorted.begin(), sorted.end(), [&order](size_t a, size_t b) {
        return std::tie(order[a].slot, order[a].firstSeen) <
               std::tie(order[b].slot, order[b].firstSeen);
    });
    std::vector<Line> lines;
    for (size_t i : sorted)
        lines.push_back(r.lines[i]);
    r.lines = std::move(lines);

    // Counters and cash figures as stored.
    qint64 counted = 0;
    // One unreadable counter voids the whole sum, but the loop goes on so that each bad counter is
    // named.
    bool countsReadable = true;
    for (int n = 1; n <= ArticleTable::kSlots; ++n) {
        const StoredWhole& counter = settings.period.counters[size_t(n - 1)];
        const QString& text = counter.text();
        if (const auto c = counter.value())
            counted += *c;
        else {
            countsReadable = false;
            r.problems << QStringLiteral("Z\u00E4hler TZ%1 \u201E%2\u201C ist keine Zahl.")
                              .arg(n)
                              .arg(text.left(20));
        }
    }
    if (countsReadable)
        r.counterUnits = counted;
    r.problems
        << CashFigures::compute(settings.openingCash.text(), settings.takingsText.text()).problems;
    r.takings = settings.takingsText.value();
    r.openingCash = settings.openingCash.value();
    if (r.takings && r.openingCash)
        r.cashBalance = r.takings->plus(*r.openingCash);
    r.sales = settings.period.salesCount.value();

    // Voucher numbers: from the one stored at the start, or counted back by the units.
    r.voucherNumber = settings.period.voucherNumber.value();
    if (r.voucherNumber) {
        // Without a number at the start, the units are counted back: number 120 with 20 units
        // gives 101 to 120. The lower limit of 0 covers more units than numbers: number 5 with 8
        // units gives 1 to 5. If the number has not risen, both ends stay nullopt.
        const qint64 before = start.voucherNumber ? *start.voucherNumber
                                                  : std::max<qint64>(0, *r.voucherNumber - r.units);
        if (*r.voucherNumber > before) {
            r.firstVoucher = before + 1;
            r.lastVoucher = *r.voucherNumber;
        }
    }
    for (const ProtocolReader::Problem& p : reading.problems)
        r.problems << QStringLiteral("%1, Zeile %2: %3").arg(p.file).arg(p.line).arg(p.why);
    // Needs the units, counter sum and both takings set above.
    addDifferences(r);

    // The protocol position comes from the reading, the time and voucher number from this close. A
    // later close given this mark starts its vouchers one above that number.
    r.end = reading.end;
    r.end.when = now;
    r.end.voucherNumber = r.voucherNumber;
    return r;
}

QByteArray DayCloseReport::csv() const
{
    QStringList rows;
    // Each field passes through csvField here, so callers hand over raw text.
    const auto row = [&rows](std::initializer_list<QString> fields) {
        QStringList out;
        for (const QString& f : fields)
            out << csvField(f);
        rows << out.join(u';');
    };
    const auto optionalNumber = [](const std::optional<qint64>& n) {
        return n ? QString::number(*n) : QString();
    };
    row({QStringLiteral("Abschluss"), QString::number(number)});
    row({QStringLiteral("Kasse"), registerName});
    row({QStringLiteral("Von"), timeText(from)});
    row({QStringLiteral("Bis"), timeText(to)});
    row({QStringLiteral("Bons"), optionalNumber(firstVoucher), optionalNumber(lastVoucher)});
    row({QStringLiteral("Bonnummer"), optionalNumber(voucherNumber)});
    row({QStringLiteral("Verk\u00E4ufe"), optionalNumber(sales)});
    row({QStringLiteral("Einheiten"), QString::number(units)});
    row({QStringLiteral("Artikel"), QStringLiteral("Preis"), QStringLiteral("Menge"),
         QStringLiteral("Betrag")});
    // An unreadable price is written as the protocol holds it, with an empty amount beside it. An
    // empty amount therefore means not computable, while a real zero is "0,00".
    for (const Line& line : lines)
        row({line.name, line.unitPrice ? plainAmount(line.unitPrice) : line.price,
             QString::number(line.units), plainAmount(line.amount)});
    row({QStringLiteral("Umsatz laut Protokoll"), plainAmount(protocolTakings)});
    row({QStringLiteral("Umsatz"), plainAmount(takings)});
    row({QStringLiteral("Anfangsbestand"), plainAmount(openingCash)});
    row({QStringLiteral("Kassenstand"), plainAmount(cashBalance)});
    row({QStringLiteral("Einheiten laut Z\u00E4hlern"), optionalNumber(counterUnits)});
    for (const QString& d : differences)
        row({QStringLiteral("Abweichung"), d});
    for (const QString& p : problems)
        row({QStringLiteral("Hinweis"), p});
    row({QStringLiteral("Protokoll"), end.protocolFile, QString::number(end.offset)});
    // The join puts line ends only between rows, so the last one is added here. The byte-order
    // mark lets spreadsheet programs recognise UTF-8.
    return QByteArray("\xEF\xBB\xBF") + rows.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

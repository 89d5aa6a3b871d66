/*
 * Merges the sales protocols of several register folders into one report with sums per article,
 * register, day and hour. evaluate() reads the folders and sorts out those given twice before it
 * hands the kept ones to add(), so no sum ever has to be taken back. add() builds one Register
 * from its records and feeds the totals, the article list and the hour table in the same pass, so
 * they all count the same entries. After the last register evaluate() evens out the hour rows,
 * takes the days from their keys and sorts the articles.
 */
#include "core/sale/FestivalEvaluation.h"

#include "base/os/Regional.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

// Decides which of two copies holds more: evaluate() keeps the one with the larger total, measured
// in bytes and not in sales lines.
qint64 protocolBytes(const RegisterRecords& records)
{
    qint64 total = 0;
    for (const auto& protocol : records.protocols)
        total += protocol.bytes.size();
    return total;
}

// Two folders hold the same register when a day's protocol of one begins with all the
// lines of the same day's protocol of the other (a copy taken earlier, or the very same
// file): two registers never write the same lines to the second.
QString sharedProtocol(const RegisterRecords& a, const RegisterRecords& b)
{
    for (const auto& pa : a.protocols) {
        for (const auto& pb : b.protocols) {
            if (pa.fileName.compare(pb.fileName, Qt::CaseInsensitive) != 0)
                continue;
            // Any content begins with the empty one, so an empty protocol would match every other
            // of the same name and make two different registers look like one.
            if (pa.bytes.isEmpty() || pb.bytes.isEmpty())
                continue;
            if (pa.bytes.startsWith(pb.bytes) || pb.bytes.startsWith(pa.bytes))
                return pa.fileName;
        }
    }
    return {};
}

// Whether every line of `part` is also in `whole` (each of its protocols a beginning of
// the same day's protocol there).
bool holdsAll(const RegisterRecords& whole, const RegisterRecords& part)
{
    for (const auto& pp : part.protocols) {
        // An empty protocol has no lines that could be missing, so it needs no counterpart.
        if (pp.bytes.isEmpty())
            continue;
        const bool kept =
            std::any_of(whole.protocols.cbegin(), whole.protocols.cend(), [&](const auto& pw) {
                return pw.fileName.compare(pp.fileName, Qt::CaseInsensitive) == 0 &&
                       pw.bytes.startsWith(pp.bytes);
            });
        if (!kept)
            return false;
    }
    return true;
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Adds one sold unit to the sum of its article and creates that sum at the first sale. index maps
// a name to its position in sums, so it holds only while sums is not reordered: sorting has to
// wait until all entries are in. entry.amount must be set, as it is dereferenced without a check;
// add() skips entries without one.
void addTo(QList<FestivalEvaluation::ArticleSum>& sums, QHash<QString, qsizetype>& index,
           const ProtocolReader::Entry& entry)
{
    auto found = index.constFind(entry.name);
    qsizetype at;
    if (found == index.cend()) {
        at = sums.size();
        index.insert(entry.name, at);
        sums.append({entry.name, 0, 0, {}});
    } else {
        at = found.value();
    }
    auto& sum = sums[at];
    ++sum.units;
    sum.amount += entry.amount->units();
    // Comparing with the last price first spares the search while the price stays the same. Sales
    // at 2,50, then 3,00, then 2,50 again leave two texts, 2,50 and 3,00.
    if (sum.prices.isEmpty() ||
        (sum.prices.constLast() != entry.price && !sum.prices.contains(entry.price)))
        sum.prices.append(entry.price);
}

void sortByName(QList<FestivalEvaluation::ArticleSum>& sums)
{
    std::sort(sums.begin(), sums.end(), [](const auto& a, const auto& b) {
        // Names that differ only in case are equal here, so the exact comparison decides between
        // them. Without it their order would be left open, as std::sort promises none among
        // equals.
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.name < b.name;
    });
}

// Takes the voucher range from the day closes or, without any, from the ID and the units sold. It
// reads reg.units, so add() calls it only after all entries are counted.
void setVoucherRange(FestivalEvaluation::Register& reg)
{
    bool numeric = false;
    const qint64 id = reg.voucherNumber.toLongLong(&numeric);
    QList<int> numbers;
    for (const auto& close : reg.closes) {
        // A close lacking either end does not count for the range, nor is its number named in the
        // note.
        if (!close.firstVoucher || !close.lastVoucher)
            continue;
        numbers.append(close.number);
        // value_or lets the first close start the range. Closes with 1 to 40 and 41 to 90 give 1
        // to 90.
        reg.firstVoucher =
            std::min(reg.firstVoucher.value_or(*close.firstVoucher), *close.firstVoucher);
        reg.lastVoucher =
            std::max(reg.lastVoucher.value_or(*close.lastVoucher), *close.lastVoucher);
    }
    if (!numbers.isEmpty()) {
        reg.voucherNote = numbers.size() == 1
                              ? QStringLiteral("laut Tagesabschluss %1").arg(numbers.first())
                              : QStringLiteral("laut Tagesabschl\u00FCssen %1 bis %2")
                                    .arg(numbers.first())
                                    .arg(numbers.last());
        // An ID beyond the closes extends the range: with closes up to 90 and ID 97 it ends at 97.
        // An ID of 90 or less changes nothing.
        if (numeric && id > *reg.lastVoucher) {
            reg.voucherNote += QStringLiteral("; danach bis %1 laut ID der Einstellungen "
                                              "(noch nicht abgeschlossen)")
                                   .arg(id);
            reg.lastVoucher = id;
        }
        return;
    }
    if (!numeric) {
        reg.voucherNote = QStringLiteral("nicht bekannt (kein Tagesabschluss, keine ID)");
        return;
    }
    reg.vouchersDerived = true;
    reg.lastVoucher = id;
    // With ID 150 and 50 units the first number is 101. With ID 30 and 50 units it would be -19,
    // so the first number stays unset, as it does when nothing was sold.
    if (reg.units > 0 && id - reg.units + 1 >= 1)
        reg.firstVoucher = id - reg.units + 1;
    reg.voucherNote = QStringLiteral("abgeleitet: letzte Nummer aus ID der Einstellungen, erste "
                                     "als ID \u2212 Einheiten + 1 (stimmt nur, wenn die "
                                     "Protokolle alle Verk\u00E4ufe enthalten und ID nicht "
                                     "ge\u00E4ndert wurde)");
}

} // namespace

QString FestivalEvaluation::amountText(std::int64_t amount)
{
    // The division cuts towards zero, so half a cent with the sign of the amount is added first:
    // 12345 gives "1,23", 12350 gives "1,24" and -50 gives "-0,01".
    const std::int64_t cents = (amount + (amount < 0 ? -50 : 50)) / 100;
    // The sign is written separately because the whole euros of -50 cents are 0 and would lose the
    // minus. Negating in unsigned arithmetic cannot overflow.
    const std::uint64_t magnitude =
        cents < 0 ? std::uint64_t(0) - std::uint64_t(cents) : std::uint64_t(cents);
    return QStringLiteral("%1%2,%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QChar(u'0'));
}

QString FestivalEvaluation::totalsText(const FestivalEvaluation& e)
{
    const auto count = [](qint64 n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
    };
    return QStringLiteral("%1, %2, %3, Umsatz %4")
        .arg(count(e.registers().size(), "Kasse", "Kassen"), count(e.days().size(), "Tag", "Tage"),
             count(e.units(), "Einheit", "Einheiten"),
             Regional::formatMoney(Regional::toNumberOr0(amountText(e.amount()))));
}

QString FestivalEvaluation::describe(const Problem& problem)
{
    // The number goes in first and the two texts together in one call, so a "%3" inside a path is
    // not taken for a placeholder.
    if (problem.line > 0)
        return QStringLiteral("Zeile %1 in %2: %3")
            .arg(problem.line)
            .arg(nativePath(problem.file), problem.why);
    return QStringLiteral("%1: %2").arg(nativePath(problem.file), problem.why);
}

FestivalEvaluation FestivalEvaluation::evaluate(const QStringList& folders)
{
    FestivalEvaluation out;
    QList<RegisterRecords> read;
    for (const QString& folder : folders) {
        QString why;
        auto records = RegisterRecords::read(folder, &why);
        if (!records) {
            out.m_problems.append(
                {QStringLiteral("Ordner"), QFileInfo(folder).absoluteFilePath(), 0, why});
            continue;
        }
        // Compares the folders and not their contents, so it also catches a register without
        // protocols, which sharedProtocol() could not recognise.
        const auto same = std::find_if(read.cbegin(), read.cend(), [&](const auto& r) {
            return r.canonicalFolder == records->canonicalFolder;
        });
        if (same != read.cend()) {
            out.m_problems.append({QStringLiteral("Doppelt"), records->folder, 0,
                                   QStringLiteral("derselbe Ordner wie %1 wurde schon gelesen; "
                                                  "nur einmal gez\u00E4hlt")
                                       .arg(nativePath(same->folder))});
            continue;
        }
        read.append(std::move(*records));
    }
    // Copies are marked and not removed, so the indexes of the pair loop stay valid and the
    // registers keep the order of the given folders.
    QList<bool> dropped(read.size(), false);
    for (qsizetype i = 0; i < read.size(); ++i) {
        // Each pair is compared at most once. The loop ends when folder i itself is dropped, as
        // the copy kept in its place is compared with the others in its own turn.
        for (qsizetype j = i + 1; j < read.size() && !dropped[i]; ++j) {
            if (dropped[j])
                continue;
            const QString shared = sharedProtocol(read[i], read[j]);
            if (shared.isEmpty())
                continue;
            // At equal size the folder given first is kept.
            const bool keepFirst = protocolBytes(read[i]) >= protocolBytes(read[j]);
            const qsizetype keep = keepFirst ? i : j;
            const qsizetype drop = keepFirst ? j : i;
            dropped[drop] = true;
            QString why = QStringLiteral("dieselbe Kasse wie %1 (gleiche Verkaufszeilen in %2); "
                                         "nur einmal gez\u00E4hlt, aus %1")
                              .arg(nativePath(read[keep].folder), shared);
            // The larger copy need not contain the smaller one, for example when each has a day
            // that the other lacks. The smaller is dropped all the same, and the problem then
            // carries the warning.
            if (!holdsAll(read[keep], read[drop]))
                why += QStringLiteral(". ACHTUNG: Dieser Ordner enth\u00E4lt Verkaufszeilen, die "
                                      "dort fehlen. Bitte die Ordner pr\u00FCfen.");
            out.m_problems.append({QStringLiteral("Doppelt"), read[drop].folder, 0, why});
        }
    }
    for (qsizetype i = 0; i < read.size(); ++i) {
        if (!dropped[i])
            out.add(read[i]);
    }
    // add() extends a day only up to the register it is adding, so a day on which only the first
    // of three sold has one row. Zero rows fill it up to one per register.
    for (auto& rows : out.m_hours)
        rows.resize(out.m_registers.size(), Hours{});
    // QMap keeps its keys in ascending order, so the days come out by date.
    out.m_days = out.m_hours.keys();
    sortByName(out.m_articles);
    return out;
}

void FestivalEvaluation::add(const RegisterRecords& records)
{
    // The position this register takes in m_registers when it is appended at the end; its row in
    // the hours of each day has the same index.
    const qsizetype index = m_registers.size();
    Register reg;
    reg.folder = records.folder;
    reg.name = records.name;
    const bool nameTaken = std::any_of(m_registers.cbegin(), m_registers.cend(),
                                       [&](const Register& r) { return r.name == reg.name; });
    if (nameTaken) {
        reg.name = QStringLiteral("%1 (%2)").arg(records.name, nativePath(records.folder));
        m_problems.append({QStringLiteral("Ordner"), records.folder, 0,
                           QStringLiteral("eine andere Kasse hei\u00DFt ebenfalls \u201E%1\u201C; "
                                          "diese hei\u00DFt im Bericht \u201E%2\u201C")
                               .arg(records.name, reg.name)});
    }
    reg.closes = records.closes;
    reg.voucherNumber = records.voucherNumber;
    for (const auto& problem : records.problems)
        m_problems.append({problem.line > 0 ? QStringLiteral("Zeile") : QStringLiteral("Datei"),
                           problem.file, problem.line, problem.why});

    QHash<QString, qsizetype> own;
    QHash<QString, qsizetype> all;
    // Filled from the articles of the registers added before, so that units of the same name from
    // different registers go into one sum.
    for (qsizetype a = 0; a < m_articles.size(); ++a)
        all.insert(m_articles[a].name, a);
    QDate lastDay;
    Hours* hours = nullptr;
    for (const auto& entry : records.entries) {
        if (!entry.amount)
            continue; // its price is not an amount: one of the problems, not counted
        ++reg.units;
        reg.amount += entry.amount->units();
        if (!reg.firstSale.isValid() || entry.when < reg.firstSale)
            reg.firstSale = entry.when;
        if (!reg.lastSale.isValid() || entry.when > reg.lastSale)
            reg.lastSale = entry.when;
        addTo(reg.articles, own, entry);
        addTo(m_articles, all, entry);
        const QDate day = entry.when.date();
        // The row is looked up again only when the day changes. In between the pointer stays valid
        // because nothing else in the loop touches m_hours.
        if (day != lastDay || !hours) {
            auto& rows = m_hours[day];
            rows.resize(index + 1, Hours{});
            hours = &rows[index];
            lastDay = day;
        }
        ++(*hours)[entry.when.time().hour()];
    }
    for (auto it = m_hours.cbegin(); it != m_hours.cend(); ++it) {
        // No register added so far has a higher index, so only days that got a row in this call
        // are long enough.
        if (it.value().size() > index) {
            const Hours& h = it.value()[index];
            if (std::any_of(h.cbegin(), h.cend(), [](qint64 n) { return n > 0; }))
                reg.days.append(it.key());
        }
    }
    // Sorting comes after the loop because own holds positions in this list.
    sortByName(reg.articles);
    setVoucherRange(reg);
    m_units += reg.units;
    m_amount += reg.amount;
    m_registers.append(std::move(reg));
}

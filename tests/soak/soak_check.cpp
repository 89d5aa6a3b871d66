// The festival soak's checks (scripts/festival-soak.sh).
//
//   soak_check ledger FOLDER STATE [--exact]
//     Compares the register's books in FOLDER with the state of the last call (kept in
//     STATE): protocol lines, sales counters and voucher numbers grew alike, the takings by
//     the protocol's prices; after a power cut the one unit in flight may be in the protocol
//     without its counter (--exact: not even that). Prints one line; exit 1 on a mismatch.
//
//   soak_check final FOLDER STATE ORDERS_LOG CAPTURE
//     After the run: every voucher number booked since the first call printed exactly once
//     or waiting in Nachdruck.txt; every web order accepted (ORDERS_LOG: "<time> accepted
//     <place>") printed once, or again only marked as a repeat, or still waiting in the
//     order folder. CAPTURE: the capture folder of the private print system (PDF jobs).
//     Prints a table; exit 1 when a check fails.
#include "base/os/Regional.h"
#include "base/os/TextFile.h"
#include "base/settings/ArticleTable.h"
#include "base/settings/SettingsFile.h"
#include "core/checkout/UnprintedDocuments.h"
#include "core/web/OrderInbox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <cstdio>

namespace {

// Checks a register's books against themselves over time and, after the run, against what came out
// on paper. booksIn() condenses the protocol files and the settings file into one Books of running
// totals; ledger() subtracts the totals that the call before left in STATE, judges the growth and
// saves the new totals. finalCheck() does not compare the sums again: it takes the starting
// numbers and the mismatch count from STATE and sets them beside the captured jobs, the waiting
// documents and the order log. So ledger has to run on the same STATE before the first sale and
// once more after the last one, before final does.
struct Books
{
    qint64 lines = 0;
    qint64 protocolMoney = 0; // ten-thousandths
    // Price of the newest protocol line, which is the unit a cut can catch in flight; ledger()
    // compares the money gap with it.
    qint64 lastLinePrice = 0;
    // Sum of the counters of all article slots (TZ1, TZ2 and so on), so it grows by one for each
    // unit sold, whatever the article.
    qint64 counters = 0;
    // The ID key, taken as the last voucher number booked: finalCheck() starts at the number after
    // the first saved one and includes the current one.
    qint64 voucher = 0;
    qint64 takings = 0;
    // Keys that are absent from the settings file, plus a KSumme that is no amount. Anything but 0
    // makes ledger() report a mismatch, because a lost key would otherwise pass as a zero.
    int missingKeys = 0;
};

// Amounts are whole ten-thousandths, so sums and differences compare exactly: 3.50 euro is 35000.
// Text that is no amount gives -1, which booksIn() uses to recognise an unusable KSumme.
qint64 unitsOf(const QString& money)
{
    const auto value = Regional::Currency::fromText(money);
    return value ? value->units() : -1;
}

// Reads the whole history in the folder, not just the part since the last call; the callers form
// the differences. A protocol file that cannot be read counts as one without lines, which then
// shows up as lines lacking against the counters.
Books booksIn(const QString& folder)
{
    Books b;
    const QDir protocols(QDir(folder).filePath(QStringLiteral("Protokolle")));
    // Oldest file first (Time alone would put the newest first), so that after the loop
    // lastLinePrice comes from the end of the file written last.
    for (const QString& name : protocols.entryList({QStringLiteral("Kassen-Protokoll_*")},
                                                   QDir::Files, QDir::Time | QDir::Reversed)) {
        for (const QString& line :
             TextFile::readLines(protocols.filePath(name)).value_or(QStringList{})) {
            ++b.lines;
            b.lastLinePrice = unitsOf(line.section(u';', -1));
            b.protocolMoney += b.lastLinePrice;
        }
    }
    const IniDocument doc = SettingsFile(ProgramInfo::forFolder(folder)).snapshot();
    for (int n = 1; n <= ArticleTable::kSlots; ++n) {
        // The default "x" tells an absent key from a counter that stands at 0. An absent one
        // raises missingKeys and adds 0 to the sum, since "x" converts to 0.
        const QString tz = doc.read(QStringLiteral("Auswertung"), QStringLiteral("TZ%1").arg(n),
                                    QStringLiteral("x"));
        if (tz == u"x")
            ++b.missingKeys;
        b.counters += tz.toLongLong();
    }
    const QString id =
        doc.read(QStringLiteral("General"), QStringLiteral("ID"), QStringLiteral("x"));
    const QString takings = doc.read(QStringLiteral("Auswertung"), QStringLiteral("KSumme"));
    b.missingKeys += (id == u"x") + (unitsOf(takings) < 0);
    b.voucher = id.toLongLong();
    // The -1 of an unusable KSumme is already counted in missingKeys; here it becomes 0 so that it
    // does not enter the differences as an amount.
    b.takings = std::max<qint64>(0, unitsOf(takings));
    return b;
}

QString euro(qint64 units)
{
    return Regional::formatMoney(double(units) / 10000.0);
}

// Returns 0 when the growth agrees and 1 when it does not. Only the differences to the previous
// call are judged, so the folder may already hold sales from before the soak.
int ledger(const QString& folder, const QString& statePath, bool exact)
{
    const Books now = booksIn(folder);
    QSettings state(statePath, QSettings::IniFormat);
    // Every call saves "voucher" at its end, so its absence marks a new STATE file. That first
    // call only sets the starting point; finalCheck() later counts vouchers and lines from
    // firstVoucher and firstLines, which are not written again.
    const bool first = !state.contains(QStringLiteral("voucher"));
    int status = 0;
    if (first) {
        state.setValue(QStringLiteral("firstVoucher"), now.voucher);
        state.setValue(QStringLiteral("firstLines"), now.lines);
        std::printf("ledger start: %lld protocol lines, voucher number %lld\n", now.lines,
                    now.voucher);
    } else {
        const qint64 lines = now.lines - state.value(QStringLiteral("lines")).toLongLong();
        const qint64 counted = now.counters - state.value(QStringLiteral("counters")).toLongLong();
        const qint64 vouchers = now.voucher - state.value(QStringLiteral("voucher")).toLongLong();
        const qint64 money =
            now.protocolMoney - state.value(QStringLiteral("protocolMoney")).toLongLong();
        const qint64 takings = now.takings - state.value(QStringLiteral("takings")).toLongLong();
        // Lines without a counter. A cut between the protocol line and the counter gives 1; a
        // negative value means that a counter ran ahead of the protocol, which is not accepted.
        const qint64 inFlight = lines - counted;
        const qint64 missing = money - takings;
        // Example: five beers at 3.50 are in the protocol, but the cut came before the fifth was
        // counted. Then lines is 5, counted and vouchers are 4, money is 175000 and takings
        // 140000, so inFlight is 1 and missing is 35000, the price of the last line: ok, but a
        // mismatch with --exact. Two units in flight, or a gap of another amount, fail in either
        // mode.
        const bool ok = now.missingKeys == 0 && vouchers == counted &&
                        ((inFlight == 0 && missing == 0) ||
                         (!exact && inFlight == 1 && missing == now.lastLinePrice));
        status = ok ? 0 : 1;
        std::printf("ledger %s: +%lld protocol lines, +%lld counted, +%lld voucher numbers, "
                    "takings +%s, protocol +%s, unit in flight %lld, keys missing %d\n",
                    ok ? "ok" : "MISMATCH", lines, counted, vouchers, qPrintable(euro(takings)),
                    qPrintable(euro(money)), inFlight, now.missingKeys);
        // Added up over the calls, because the totals saved below already contain the surplus line
        // and the next call would no longer see it. finalCheck() shows this sum.
        state.setValue(QStringLiteral("inFlight"),
                       state.value(QStringLiteral("inFlight")).toLongLong() + inFlight);
        state.setValue(QStringLiteral("mismatches"),
                       state.value(QStringLiteral("mismatches")).toLongLong() + status);
    }
    // Saved after a mismatch too: the next call starts from the books as they are now, so one
    // fault is counted once and not again at each later call.
    state.setValue(QStringLiteral("lines"), now.lines);
    state.setValue(QStringLiteral("counters"), now.counters);
    state.setValue(QStringLiteral("voucher"), now.voucher);
    state.setValue(QStringLiteral("protocolMoney"), now.protocolMoney);
    state.setValue(QStringLiteral("takings"), now.takings);
    state.sync();
    return status;
}

// A file that cannot be opened reads as empty text. For finalCheck() a job without its title file
// thus falls under the other jobs, and an absent order log means no accepted orders.
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The text of a captured PDF job.
QString pdfText(const QString& path)
{
    // The "-" sends the text to standard output. If pdftotext is not installed or prints nothing
    // within 30 seconds, the text stays empty, no place is found in it, and the order is counted
    // as unreadable rather than as printed.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-q"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Prints the lines of the final report. row() only informs; check() also counts failures, and that
// count alone decides the exit code of finalCheck().
class Table
{
public:
    void row(const QString& what, qint64 value, const QString& note = QString())
    {
        std::printf("  %-52s %8lld  %s\n", qPrintable(what), value, qPrintable(note));
    }
    void check(const QString& what, bool ok, const QString& detail)
    {
        std::printf("  %-52s %8s  %s\n", qPrintable(what), ok ? "ok" : "FAILED",
                    qPrintable(detail));
        m_failed += ok ? 0 : 1;
    }
    int failed() const { return m_failed; }

private:
    int m_failed = 0;
};

// Gathers three views first (jobs on paper, documents still waiting, orders accepted) and then
// sorts each booked voucher and each accepted order into exactly one group. Paper goes before
// waiting: a document that was printed and is also still listed as waiting counts as printed.
int finalCheck(const QString& folder, const QString& statePath, const QString& ordersLog,
               const QString& capture)
{
    const QSettings state(statePath, QSettings::IniFormat);
    const Books books = booksIn(folder);
    const qint64 firstVoucher = state.value(QStringLiteral("firstVoucher")).toLongLong();
    const qint64 firstLines = state.value(QStringLiteral("firstLines")).toLongLong();

    // Vouchers and orders on paper, from the capture folder.
    QMap<qint64, int> voucherPrints;
    // The order within each list matters: only the first print of a place may go without the mark.
    QMap<QString, QStringList> orderPrints; // place → "first"/"repeat" in job order
    int unreadableOrders = 0, receipts = 0, otherJobs = 0;
    const QDir jobs(capture);
    // job-N.data, and job-N~2.data ... for later jobs of the same id (a restarted cupsd
    // hands out the ids of jobs it had not saved again); in the order they were printed.
    static const QRegularExpression jobName(QStringLiteral("^(job-\\d+(~\\d+)?)\\.data$"));
    // The title must be nothing but "Bon" and the number; a title with anything after the number
    // is not counted as a print of that voucher.
    static const QRegularExpression voucherTitle(QStringLiteral("^Bon (\\d+)$"));
    static const QRegularExpression placeLine(QStringLiteral("Tisch/Name: (Soak-\\d+)"));
    QList<QPair<QString, QString>> printedJobs; // base name, data file
    // Oldest job first by file time, not by name: job ids can be handed out again, so a name does
    // not tell which print came first. The pattern then drops names that the wildcard lets through
    // but that are not captured jobs.
    for (const QString& name :
         jobs.entryList({QStringLiteral("job-*.data")}, QDir::Files, QDir::Time | QDir::Reversed)) {
        const auto m = jobName.match(name);
        if (m.hasMatch())
            printedJobs.append({m.captured(1), name});
    }
    for (auto it = printedJobs.cbegin(); it != printedJobs.cend(); ++it) {
        // The title lies beside the data under the same base name, so job-12~2.data belongs to
        // job-12~2.title and not to the title of job-12.
        const QString title =
            readText(jobs.filePath(it->first + QStringLiteral(".title"))).trimmed();
        if (const auto v = voucherTitle.match(title); v.hasMatch()) {
            ++voucherPrints[v.captured(1).toLongLong()];
        } else if (title.startsWith(QStringLiteral("Bestellung"))) {
            // The title does not give the place, so it has to be read from the printed text
            // itself.
            const auto place = placeLine.match(pdfText(jobs.filePath(it->second)));
            if (!place.hasMatch()) {
                ++unreadableOrders;
                continue;
            }
            orderPrints[place.captured(1)]
                << (title.endsWith(QStringLiteral("(Wiederholung)")) ? QStringLiteral("repeat")
                                                                     : QStringLiteral("first"));
        } else if (title == u"Quittung") {
            ++receipts;
        } else {
            ++otherJobs;
        }
    }

    // What still waits: vouchers in Nachdruck.txt (also those whose jobs the register still
    // followed when it ended: it follows them on at its next start and offers them should
    // they not print), orders in the order folder.
    QSet<qint64> waitingVouchers;
    QFile unprinted(UnprintedDocuments::pathIn(ProgramInfo::forFolder(folder)));
    if (unprinted.open(QIODevice::ReadOnly)) {
        QStringList unreadable;
        std::vector<WatchedPrint> followed;
        std::vector<FailedPrint> toPrint; // a cut's record: the booked ones are offered
        std::vector<FailedPrint> documents =
            UnprintedDocuments::decode(unprinted.readAll(), &unreadable, &followed, &toPrint);
        for (const WatchedPrint& job : followed)
            documents.push_back(job.document);
        // All three lists are joined before the kind is looked at, so a voucher counts as waiting
        // whichever list holds it; documents of other kinds are passed over.
        documents.insert(documents.end(), toPrint.begin(), toPrint.end());
        for (const FailedPrint& d : documents)
            if (d.kind == FailedPrint::Kind::Voucher)
                waitingVouchers.insert(d.voucherNumber);
    }
    QMap<QString, QString> waitingOrders; // place → where
    const QString orders = QDir(folder).filePath(QStringLiteral("Bestellungen"));
    static const QRegularExpression placeInFile(QStringLiteral("Tisch/Name: (Soak-\\d+)"));
    // The empty name stands for the order folder itself; the other two are its subfolders, and an
    // order lying in any of the three is not lost.
    for (const QString& sub :
         {QString(), OrderInbox::kPrintingFolder, OrderInbox::kSetAsideFolder}) {
        const QDir dir(sub.isEmpty() ? orders : orders + u'/' + sub);
        for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
            const auto m = placeInFile.match(readText(dir.filePath(name)));
            if (m.hasMatch())
                waitingOrders.insert(m.captured(1),
                                     sub.isEmpty() ? QStringLiteral("Bestellungen") : sub);
        }
    }

    QStringList accepted;
    QHash<QString, QString> acceptedAt;
    int refusedOrders = 0, unanswered = 0;
    for (const QString& line : readText(ordersLog).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u' ');
        // Lines with fewer than three fields, such as one cut off while it was written, are
        // skipped; f[0] is the time in seconds since the epoch, f[1] the outcome and f[2] the
        // place.
        if (f.size() < 3)
            continue;
        if (f[1] == u"accepted") {
            accepted << f[2];
            acceptedAt.insert(f[2], QDateTime::fromSecsSinceEpoch(f[0].toLongLong())
                                        .toString(QStringLiteral("HH:mm:ss")));
        } else if (f[1] == u"refused")
            ++refusedOrders;
        else
            ++unanswered;
    }

    // Vouchers: each number booked since the start printed once or waiting.
    const qint64 booked = books.voucher - firstVoucher;
    qint64 printedOnce = 0, waiting = 0, missing = 0, twice = 0, unbooked = 0;
    QStringList missingList, twiceList, unbookedList;
    // Starts after firstVoucher, which was already booked at the first ledger call. With 100 saved
    // and 103 now, the numbers 101, 102 and 103 are looked up, and the four groups add up to
    // booked, here 3.
    for (qint64 n = firstVoucher + 1; n <= books.voucher; ++n) {
        const int prints = voucherPrints.value(n);
        if (prints == 1)
            ++printedOnce;
        else if (prints > 1)
            ++twice, twiceList << QString::number(n);
        else if (waitingVouchers.contains(n))
            ++waiting;
        else
            ++missing, missingList << QString::number(n);
    }
    // The loop above only sees booked numbers, so paper with a number outside that range is looked
    // for from the other side. Jobs from before the first ledger call would land here as well, so
    // the capture folder must not contain them.
    for (auto it = voucherPrints.cbegin(); it != voucherPrints.cend(); ++it)
        if (it.key() <= firstVoucher || it.key() > books.voucher)
            ++unbooked, unbookedList << QString::number(it.key());

    // Web orders.
    qint64 ordersOnce = 0, ordersRepeated = 0, ordersWaiting = 0, ordersLost = 0,
           ordersTwiceUnmarked = 0;
    QStringList lostList, unmarkedList;
    // The place is the only link between log, paper and folder, so each order needs a place name
    // of its own. Two orders for one place would look like one order printed twice without the
    // mark.
    for (const QString& place : accepted) {
        const QStringList prints = orderPrints.value(place);
        if (prints.isEmpty()) {
            if (waitingOrders.contains(place))
                ++ordersWaiting;
            else
                ++ordersLost, lostList << place + QStringLiteral(" (accepted ") +
                                              acceptedAt.value(place) + u')';
        } else if (prints.size() == 1) {
            // A single print counts whether marked or not: a repeat may be the only copy that
            // reached paper.
            ++ordersOnce;
        } else if (prints.mid(1).count(QStringLiteral("first")) == 0) {
            ++ordersRepeated;
        } else {
            ++ordersTwiceUnmarked, unmarkedList << place;
        }
    }
    // Only reported, not checked: an order can reach the printer although its confirmation never
    // reached the guest.
    qint64 printedNotAccepted = 0;
    for (auto it = orderPrints.cbegin(); it != orderPrints.cend(); ++it)
        printedNotAccepted += accepted.contains(it.key()) ? 0 : 1;

    // Keeps a table row readable: of 15 numbers the first 12 are shown, followed by an ellipsis.
    const auto few = [](const QStringList& list) {
        return list.isEmpty() ? QString()
                              : list.mid(0, 12).join(u' ') + (list.size() > 12 ? " …" : "");
    };
    Table t;
    std::printf("\nRegister\n");
    t.row(QStringLiteral("units booked (protocol lines)"), books.lines - firstLines);
    t.row(QStringLiteral("units booked (voucher numbers)"), booked);
    t.row(QStringLiteral("units in flight at cuts (line without counter)"),
          state.value(QStringLiteral("inFlight")).toLongLong());
    t.row(QStringLiteral("vouchers printed once"), printedOnce);
    t.row(QStringLiteral("vouchers waiting in Nachdruck.txt"), waiting);
    t.row(QStringLiteral("vouchers printed twice or more"), twice, few(twiceList));
    t.row(QStringLiteral("vouchers neither printed nor waiting"), missing, few(missingList));
    t.row(QStringLiteral("vouchers printed with a number not booked"), unbooked, few(unbookedList));
    t.row(QStringLiteral("receipts printed"), receipts);
    // The whole amount in the books, not the growth since the first call. The number column holds
    // full euros, cut off by the integer division, and the note holds the exact amount.
    t.row(QStringLiteral("takings (KSumme), euro"), books.takings / 10000,
          Regional::formatMoney(double(books.takings) / 10000.0));
    t.row(QStringLiteral("sum of the protocol's prices, euro"), books.protocolMoney / 10000,
          Regional::formatMoney(double(books.protocolMoney) / 10000.0));
    std::printf("\nWeb orders\n");
    t.row(QStringLiteral("accepted by the web server"), accepted.size());
    t.row(QStringLiteral("refused by the web server (guest told)"), refusedOrders);
    t.row(QStringLiteral("no answer (web server down)"), unanswered);
    t.row(QStringLiteral("printed once"), ordersOnce);
    t.row(QStringLiteral("printed again, marked \"Wiederholung\""), ordersRepeated);
    t.row(QStringLiteral("printed again, NOT marked"), ordersTwiceUnmarked, few(unmarkedList));
    t.row(QStringLiteral("still waiting (Bestellungen, Im Druck, Nicht druckbar)"), ordersWaiting);
    t.row(QStringLiteral("LOST (accepted, never printed, not waiting)"), ordersLost, few(lostList));
    t.row(QStringLiteral("printed, though the guest got no confirmation"), printedNotAccepted);
    if (unreadableOrders + otherJobs > 0)
        t.row(QStringLiteral("other jobs (unreadable orders, reports)"),
              unreadableOrders + otherJobs);

    std::printf("\nChecks\n");
    // Judged from the count that ledger() kept, so a sale made after the last ledger call is not
    // covered by this check.
    t.check(QStringLiteral("lines = counters = voucher numbers; takings = prices"),
            state.value(QStringLiteral("mismatches")).toLongLong() == 0,
            QStringLiteral("at every cut and at the end (see the ledger lines above)"));
    t.check(QStringLiteral("every booked voucher printed once or waiting"),
            twice == 0 && missing == 0 && unbooked == 0,
            QStringLiteral("%1 twice, %2 missing, %3 not booked")
                .arg(twice)
                .arg(missing)
                .arg(unbooked));
    t.check(QStringLiteral("every accepted web order printed or waiting"), ordersLost == 0,
            QStringLiteral("%1 lost").arg(ordersLost));
    t.check(QStringLiteral("every order printed again is marked \"Wiederholung\""),
            ordersTwiceUnmarked == 0, QStringLiteral("%1 unmarked").arg(ordersTwiceUnmarked));
    return t.failed() > 0 ? 1 : 0;
}

} // namespace

// Exit codes: 0 when all agrees, 1 for a failed comparison, 2 for a wrong call, so that a script
// can tell a usage error from a finding. "final" takes exactly four arguments after its name,
// while --exact is found anywhere among those of "ledger".
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() >= 3 && args[0] == u"ledger")
        return ledger(args[1], args[2], args.contains(QStringLiteral("--exact")));
    if (args.size() == 5 && args[0] == u"final")
        return finalCheck(args[1], args[2], args[3], args[4]);
    std::fprintf(stderr, "usage: soak_check ledger FOLDER STATE [--exact] | "
                         "final FOLDER STATE ORDERS_LOG CAPTURE\n");
    return 2;
}

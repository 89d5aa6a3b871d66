/*
 * Takes web orders from a folder to the printer one document at a time. tick() drives it: it
 * follows the document in print if there is one, otherwise it hands the first of candidates() to
 * take(), which checks, marks and prints it. follow() closes a document through finish() or
 * putBack(); orders that cannot be printed go through keep() or setAside(). The sets of names and
 * paths live in memory, while the second name in the printing folder survives a restart and shows
 * which order was under way.
 */
#include "core/web/OrderInbox.h"

#include "base/os/Files.h"
#include "base/os/TextFile.h"
#include "base/os/Windows1252.h"
#include "base/web/OrderFolder.h"
#include "core/os/FileLinks.h"
#include "core/printing/PrintOrder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>

namespace {
// Text as a web server writes it: printable characters, tabs, line and page breaks.
bool looksBinary(const QByteArray& bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        // Without the cast, a signed char such as "ü" (0xFC) would be negative, count as below
        // 0x20 and make the order look binary.
        const auto b = static_cast<unsigned char>(c);
        return (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') || b == 0x7F;
    });
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

constexpr int kSettleStepMs = 100;
} // namespace

OrderInbox::OrderInbox(const QString& folder, PagePrinter& printer)
    : m_folder(folder), m_printing(QDir(folder).filePath(kPrintingFolder)),
      m_setAside(QDir(folder).filePath(kSetAsideFolder)), m_printer(printer)
{
}

std::vector<OrderInbox::Candidate> OrderInbox::candidates() const
{
    std::vector<Candidate> found;
    QSet<QString> leftoverNames;
    // The printing folder is scanned first, so that leftoverNames is complete before the order
    // folder is compared with it.
    for (const bool leftover : {true, false}) {
        const QDir dir(leftover ? m_printing : m_folder);
        // System: also links that lead nowhere, so that they are set aside, not ignored.
        const QFileInfoList entries =
            dir.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& info : entries) {
            const QString name = info.fileName();
            // An order that was printed but could not be deleted still lies here; skipping its
            // name keeps it from being printed again.
            if (!OrderFolder::isOrderFileName(name) || m_printedStuck.contains(name))
                continue;
            if (leftover)
                leftoverNames.insert(name);
            else if (leftoverNames.contains(name))
                continue; // the same order, or one of the same name: after its leftover
            const QString path = dir.filePath(name);
            found.push_back({path, name, info.lastModified(), leftover, m_failed.contains(path)});
        }
    }
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        // Orders that failed before go last, so one bad order does not hold up the others. The
        // leftover flags are swapped between the sides because false sorts before true: this puts
        // leftovers first. Then the oldest file wins, and the name settles equal times.
        return std::tie(a.triedBefore, b.leftover, a.modified, a.name) <
               std::tie(b.triedBefore, a.leftover, b.modified, b.name);
    });
    return found;
}

OrderTick OrderInbox::tick(const QImage& picture, const StoredNumber& rollWidthSetting)
{
    // Runs on every tick, even while a document is in print. A move ends the tick with its report,
    // and orders get their turn on the next one.
    const QStringList renamed = FileLinks::moveUnreadableNames(
        m_folder, m_setAside, QStringLiteral("Bestellung mit unlesbarem Namen"));
    if (!renamed.isEmpty()) {
        OrderTick aside;
        aside.outcome = OrderTick::Outcome::MovedAside;
        aside.orderName = renamed.join(QStringLiteral(", "));
        aside.problemKey = QStringLiteral("aside:") + aside.orderName;
        aside.germanText = QStringLiteral("Webbestellungen mit einem Dateinamen, den die Kasse "
                                          "nicht lesen kann, wurden nicht gedruckt, sondern als "
                                          "„%1“ in den Ordner „%2“ gelegt; bitte dort ansehen.")
                               .arg(aside.orderName, shown(m_setAside));
        return aside;
    }
    // No new order is taken while a document is in print. Zero means one look at the job without
    // waiting.
    if (m_inPrint)
        return follow(0);
    const std::vector<Candidate> waiting = candidates();
    if (waiting.empty()) {
        m_ordersWait.clear();
        return {};
    }
    return take(waiting.front(), picture, rollWidthSetting);
}

OrderTick OrderInbox::take(const Candidate& order, const QImage& picture,
                           const StoredNumber& rollWidth)
{
    const QFileInfo info(order.path);
    // isFile() follows links and is true for a link to a file, hence the separate test for links.
    if (info.isSymLink() || !info.isFile())
        return setAside(order, QStringLiteral("sie ist keine gewöhnliche Datei"));
    if (info.size() > kLargestOrderBytes)
        return setAside(order,
                        QStringLiteral("sie ist größer als %1 KB").arg(kLargestOrderBytes / 1024));
    QFile file(order.path);
    if (!file.open(QIODevice::ReadOnly))
        return keep(order, QStringLiteral("unreadable:") + order.path,
                    QStringLiteral("Die Bestellung „%1“ kann nicht gelesen werden (%2). Sie "
                                   "bleibt liegen und wird später noch einmal versucht.")
                        .arg(order.name, file.errorString()));
    // Asks for one byte above the limit: if the file grew after the size check, the result exceeds
    // the limit and the order is set aside instead of being printed cut off.
    const QByteArray bytes = file.read(kLargestOrderBytes + 1);
    file.close();
    if (bytes.size() > kLargestOrderBytes)
        return setAside(order,
                        QStringLiteral("sie ist größer als %1 KB").arg(kLargestOrderBytes / 1024));
    if (looksBinary(bytes))
        return setAside(order, QStringLiteral("sie enthält Steuerzeichen statt Text"));
    const QStringList lines = TextFile::splitLines(Windows1252::decode(bytes));

    QString marker = order.path;
    // The marker is a second name for the same file, made before anything is printed. If the
    // program ends during printing, the next start finds it in the printing folder and treats the
    // order as a leftover, printed as a repeat. A leftover already has its marker, which is its
    // own path.
    if (!order.leftover) {
        marker = QDir(m_printing).filePath(order.name);
        if (!Files::createFolderDurably(m_printing) || !FileLinks::addName(order.path, marker))
            return keep(order, QStringLiteral("marker:") + order.path,
                        QStringLiteral("Die Bestellung „%1“ kann nicht gedruckt werden: Im "
                                       "Ordner „%2“ kann nichts angelegt werden. Sie bleibt "
                                       "liegen und wird später noch einmal versucht.")
                            .arg(order.name, shown(m_printing)));
        // The marker has to be on disk before the printer gets the document, or a power cut could
        // lose the sign that printing had begun.
        FileLinks::syncFolder(m_printing);
    }

    // A repeat is an order that may already be on paper: one found in the printing folder, or one
    // handed over in this run whose job was lost.
    const bool repeat = order.leftover || m_handedOver.contains(order.name);
    QStringList offPaper;
    const PrintJobResult job =
        PrintOrder::print(m_printer, lines, picture, rollWidth, order.name, repeat, &offPaper);
    if (!job.ok) {
        // The printer took nothing, so the marker must go, or the order would later pass for a
        // leftover and be printed as a repeat. A leftover keeps its marker, which may be its last
        // name.
        if (!order.leftover)
            Files::deleteFile(marker);
        // Set before keep(), which copies m_ordersWait into the tick.
        m_ordersWait = kOrdersWait +
                       (job.reasonGerman.isEmpty() ? job.errorGerman : job.reasonGerman) +
                       QStringLiteral(" Sie bleiben im Ordner „Bestellungen“ und werden "
                                      "gedruckt, sobald der Drucker sie annimmt.");
        OrderTick kept = keep(order, QString(), QString());
        kept.job = job;
        return kept;
    }
    // Entered before follow(), which removes the name again once the job is printed. If the job is
    // lost, the name stays and the next attempt is marked as a repeat.
    m_handedOver.insert(order.name);
    m_inPrint = InPrint{order, marker, FollowedJob(job.jobId, job.jobName), repeat};
    // Waits up to m_settleMs so that a quick job can finish within this tick; -1 skips looking
    // when there is no job number.
    OrderTick handedOver = follow(job.jobId > 0 ? m_settleMs : -1);
    handedOver.job = job;
    handedOver.offPaper = offPaper;
    return handedOver;
}

OrderTick OrderInbox::follow(int settleMs)
{
    // A document the printer took without a job (none to follow) is done.
    FollowedJob::Fate fate = FollowedJob::Fate::Printed;
    if (settleMs >= 0) {
        const QDeadlineTimer settled(settleMs);
        // The job is looked at before the time is checked, so even settleMs = 0 gives one look.
        while ((fate = m_inPrint->job.look(m_printer)) == FollowedJob::Fate::Waiting &&
               !settled.hasExpired())
            QThread::msleep(kSettleStepMs);
    }
    // A copy, because the branches below reset m_inPrint and still need the order and its marker.
    const InPrint printing = *m_inPrint;
    switch (fate) {
    case FollowedJob::Fate::Printed: {
        m_inPrint.reset();
        m_handedOver.remove(printing.order.name); // a later order of that name is new
        m_ordersWait.clear();
        OrderTick printed;
        printed.orderName = printing.order.name;
        printed.repeat = printing.repeat;
        printed.job.ok = true;
        printed.job.jobId = printing.job.jobId();
        return finish(printing.order, printing.marker, printed);
    }
    case FollowedJob::Fate::Lost:
        m_inPrint.reset();
        return putBack(printing);
    case FollowedJob::Fate::Waiting:
        break;
    }
    // Still undecided: m_inPrint stays set and the next tick looks again. An unknown state leaves
    // the waiting message as it was.
    const PrintJobState state = m_inPrint->job.lastState();
    if (state == PrintJobState::Pending || state == PrintJobState::Processing)
        m_ordersWait.clear();                 // on its way
    else if (state != PrintJobState::Unknown) // stopped, held, or no answer
        m_ordersWait =
            kOrdersWait + QStringLiteral("Der Druckauftrag der Webbestellung „%1“ %2.")
                              .arg(printing.order.name, PrintJobStates::germanText(state));
    OrderTick waiting;
    waiting.outcome = OrderTick::Outcome::Printing;
    waiting.orderName = printing.order.name;
    waiting.repeat = printing.repeat;
    waiting.ordersWait = m_ordersWait;
    waiting.job.ok = true;
    waiting.job.jobId = printing.job.jobId();
    return waiting;
}

OrderTick OrderInbox::putBack(const InPrint& printing)
{
    // Without its own name (a leftover of a crash), the second name is all there is of it.
    if (!printing.order.leftover)
        Files::deleteFile(printing.marker);
    const QString fate =
        QStringLiteral("Der Druckauftrag der Webbestellung „%1“ %2.")
            .arg(printing.order.name, PrintJobStates::germanText(printing.job.lastState()));
    // Cancelled by someone, or forgotten: it simply prints again, nothing to tell. A print
    // system that gives up on orders is an outage.
    if (printing.job.lastState() == PrintJobState::Aborted)
        m_ordersWait = kOrdersWait + fate;
    OrderTick kept = keep(printing.order, QString(), QString());
    kept.germanText =
        fate + QStringLiteral(" Sie wird noch einmal gedruckt, als „Wiederholung“ markiert.");
    return kept;
}

OrderTick OrderInbox::finish(const Candidate& order, const QString& marker, OrderTick printed)
{
    printed.outcome = OrderTick::Outcome::Printed;
    m_failed.remove(order.path);
    // The order's own name goes first: were the marker removed first, a crash in between
    // would leave the order to be printed again without saying so.
    const QString original = QDir(m_folder).filePath(order.name);
    bool removed = true;
    // For a leftover, the order folder may hold a newer order of the same name. It is deleted only
    // when it is the same file as the marker; otherwise it stays and gets its own turn.
    if (!order.leftover || (QFileInfo::exists(original) && FileLinks::sameFile(original, marker)))
        removed = Files::deleteFile(original);
    // The marker goes only after the original is gone. If either deletion fails, the name lands in
    // m_printedStuck, which candidates() skips.
    if (removed) {
        FileLinks::syncFolder(m_folder);
        removed = Files::deleteFile(marker);
    }
    if (!removed) {
        m_printedStuck.insert(order.name);
        printed.problemKey = QStringLiteral("stuck:") + order.name;
        printed.germanText = QStringLiteral("Die Webbestellung „%1“ wurde gedruckt, ihre Datei "
                                            "konnte aber nicht gelöscht werden. Sie wird bis "
                                            "zum Ende des Programms nicht noch einmal "
                                            "gedruckt; bitte die Datei von Hand löschen.")
                                 .arg(order.name);
    }
    return printed;
}

OrderTick OrderInbox::keep(const Candidate& order, const QString& problemKey, const QString& text)
{
    // From now on candidates() reports this path as tried before and sorts it behind the untried
    // ones, until finish() or setAside() removes it.
    m_failed.insert(order.path);
    OrderTick kept;
    kept.outcome = OrderTick::Outcome::Kept;
    kept.orderName = order.name;
    kept.repeat = order.leftover;
    kept.problemKey = problemKey;
    kept.germanText = text;
    kept.ordersWait = m_ordersWait;
    return kept;
}

OrderTick OrderInbox::setAside(const Candidate& order, const QString& reason)
{
    const QFileInfo name(order.name);
    QString target = QDir(m_setAside).filePath(order.name);
    bool moved = false;
    if (Files::createFolderDurably(m_setAside)) {
        // Tries the plain name first, then numbered ones: if "a.b.txt" is taken, "a.b (2).txt"
        // comes next, then "a.b (3).txt". Existing files are never replaced.
        for (int n = 2; n < 1000 && !(moved = FileLinks::moveWithoutReplacing(order.path, target));
             ++n) {
            // exists() is false for a link that leads nowhere, although its name is taken, so
            // links are asked for separately.
            if (!QFileInfo(target).exists() && !QFileInfo(target).isSymLink())
                break; // not a name clash: the move itself fails
            target = QDir(m_setAside)
                         .filePath(QStringLiteral("%1 (%2).%3")
                                       .arg(name.completeBaseName())
                                       .arg(n)
                                       .arg(name.suffix()));
        }
    }
    if (!moved)
        return keep(order, QStringLiteral("aside-failed:") + order.path,
                    QStringLiteral("Die Webbestellung „%1“ kann nicht gedruckt werden: %2. Sie "
                                   "konnte auch nicht in den Ordner „%3“ gelegt werden und "
                                   "bleibt liegen; die Bestellungen danach werden gedruckt.")
                        .arg(order.name, reason, shown(m_setAside)));
    // A leftover may still have its name in the order folder. Left there, the same file would come
    // up again as a new order; a different file of that name stays.
    if (order.leftover) {
        const QString original = QDir(m_folder).filePath(order.name);
        if (QFileInfo::exists(original) && FileLinks::sameFile(original, target))
            Files::deleteFile(original);
    }
    FileLinks::syncFolder(m_setAside);
    m_failed.remove(order.path);
    OrderTick aside;
    aside.outcome = OrderTick::Outcome::MovedAside;
    aside.orderName = order.name;
    aside.problemKey = QStringLiteral("aside:") + order.path;
    aside.germanText = QStringLiteral("Die Webbestellung „%1“ kann nicht gedruckt werden: %2. "
                                      "Sie wurde nicht gelöscht, sondern in den Ordner „%3“ "
                                      "gelegt; bitte dort ansehen.")
                           .arg(order.name, reason, shown(m_setAside));
    aside.ordersWait = m_ordersWait;
    return aside;
}

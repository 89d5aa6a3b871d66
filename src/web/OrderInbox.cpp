/*
 * Prints web orders that arrive as files in a folder, at most one per tick. tick first clears away
 * files with unreadable names, then has candidates rank the rest and hands the front one to take,
 * which checks, decodes and prints it. Before printing, the file gets a second name in the
 * printing folder; if the program dies before finish removes that marker, it is found later as a
 * leftover and printed as a repeat. take ends in finish, setAside or keep, whose entries in
 * m_failed and m_printedStuck steer the next ranking.
 */
#include "web/OrderInbox.h"

#include "platform/FileLinks.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "platform/Windows1252.h"
#include "printing/PrintOrder.h"
#include "web/OrderFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {
// Text as a web server writes it: printable characters, tabs, line and page breaks.
bool looksBinary(const QByteArray& bytes)
{
    // Bytes from 0x80 up pass, since Windows-1252 has letters there, such as ü at 0xFC. Without
    // the cast they would be negative where char is signed, and count as below 0x20.
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') || b == 0x7F;
    });
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}
} // namespace

OrderInbox::OrderInbox(const QString& folder, PagePrinter& printer)
    : m_folder(folder), m_printing(QDir(folder).filePath(kPrintingFolder)),
      m_setAside(QDir(folder).filePath(kSetAsideFolder)), m_printer(printer)
{
}

// Reads both folders afresh on each call, so apart from the two sets of failed and stuck orders
// the files themselves are the queue.
std::vector<OrderInbox::Candidate> OrderInbox::candidates() const
{
    std::vector<Candidate> found;
    QSet<QString> leftoverNames;
    // The printing folder is read first, so that leftoverNames is complete before the order folder
    // is compared with it.
    for (const bool leftover : {true, false}) {
        const QDir dir(leftover ? m_printing : m_folder);
        // System: also links that lead nowhere, so that they are set aside, not ignored.
        const QFileInfoList entries =
            dir.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& info : entries) {
            const QString name = info.fileName();
            // A stuck order is already on paper and only its file remains, so its name is skipped
            // in both folders.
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
        // Orders that failed before go last, so that one bad file does not hold up the others;
        // then come leftovers before new orders, older before newer, and the name settles ties.
        // leftover is compared crosswise because false sorts before true: with a leftover and b
        // new, false is compared with true and a comes first.
        return std::tie(a.triedBefore, b.leftover, a.modified, a.name) <
               std::tie(b.triedBefore, a.leftover, b.modified, b.name);
    });
    return found;
}

OrderTick OrderInbox::tick(const QImage& picture, const QString& rollWidthSetting)
{
    const QStringList renamed = FileLinks::moveUnreadableNames(
        m_folder, m_setAside, QStringLiteral("Bestellung mit unlesbarem Namen"));
    // Moving such files uses up the tick; waiting orders get their turn at the next call.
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
    const std::vector<Candidate> waiting = candidates();
    if (waiting.empty())
        return {};
    return take(waiting.front(), picture, rollWidthSetting);
}

// The checks that set a file aside come before the marker is made, so a rejected new order leaves
// nothing in the printing folder.
OrderTick OrderInbox::take(const Candidate& order, const QImage& picture, const QString& rollWidth)
{
    const QFileInfo info(order.path);
    // isFile() follows a link to its target, so links have to be asked for separately.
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
    // Asks for one byte more than allowed: a file that grew after the size check is then noticed
    // as too large instead of being printed cut off.
    const QByteArray bytes = file.read(kLargestOrderBytes + 1);
    file.close();
    if (bytes.size() > kLargestOrderBytes)
        return setAside(order,
                        QStringLiteral("sie ist größer als %1 KB").arg(kLargestOrderBytes / 1024));
    if (looksBinary(bytes))
        return setAside(order, QStringLiteral("sie enthält Steuerzeichen statt Text"));
    const QStringList lines = TextFile::splitLines(Windows1252::decode(bytes));

    // A leftover already lies in the printing folder and is its own marker.
    QString marker = order.path;
    if (!order.leftover) {
        marker = QDir(m_printing).filePath(order.name);
        if (!Files::createFolder(m_printing) || !FileLinks::addName(order.path, marker))
            return keep(order, QStringLiteral("marker:") + order.path,
                        QStringLiteral("Die Bestellung „%1“ kann nicht gedruckt werden: Im "
                                       "Ordner „%2“ kann nichts angelegt werden. Sie bleibt "
                                       "liegen und wird später noch einmal versucht.")
                            .arg(order.name, shown(m_printing)));
        // The marker has to be in place before printing starts; otherwise a crash during printing
        // would make the second print look like a first one.
        FileLinks::syncFolder(m_printing);
    }

    OrderTick printed;
    printed.orderName = order.name;
    printed.repeat = order.leftover;
    printed.job =
        PrintOrder::print(m_printer, lines, picture, rollWidth, order.name, order.leftover);
    if (!printed.job.ok) {
        // Without the marker the next try is a first print again, not a repeat. A leftover keeps
        // its file, which may be the only name the order still has.
        if (!order.leftover)
            Files::deleteFile(marker);
        // The key names no order, so it stays the same whichever order fails to print.
        OrderTick kept = keep(order, QStringLiteral("printer"),
                              printed.job.errorGerman +
                                  QStringLiteral("\n\nDie Webbestellung „%1“ bleibt im Ordner "
                                                 "„Bestellungen“ und wird gedruckt, sobald "
                                                 "der Drucker sie annimmt. Das gilt auch für "
                                                 "die Bestellungen danach.")
                                      .arg(order.name));
        kept.job = printed.job;
        return kept;
    }
    return finish(order, marker, printed);
}

OrderTick OrderInbox::finish(const Candidate& order, const QString& marker, OrderTick printed)
{
    printed.outcome = OrderTick::Outcome::Printed;
    m_failed.remove(order.path);
    // The order's own name goes first: were the marker removed first, a crash in between
    // would leave the order to be printed again without saying so.
    const QString original = QDir(m_folder).filePath(order.name);
    bool removed = true;
    // A leftover's namesake in the order folder is deleted only if it is the same file. A
    // different file is another order; it stays and becomes a candidate once the marker is gone.
    if (!order.leftover || (QFileInfo::exists(original) && FileLinks::sameFile(original, marker)))
        removed = Files::deleteFile(original);
    if (removed) {
        FileLinks::syncFolder(m_folder);
        removed = Files::deleteFile(marker);
    }
    if (!removed) {
        // Reached when either deletion fails. Without this entry the next tick would find the
        // remaining file and print the order again. The set lives only in memory.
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
    // Puts this path behind the untried orders in the next ranking, until finish or setAside
    // removes it again.
    m_failed.insert(order.path);
    OrderTick kept;
    kept.outcome = OrderTick::Outcome::Kept;
    kept.orderName = order.name;
    kept.repeat = order.leftover;
    kept.problemKey = problemKey;
    kept.germanText = text;
    return kept;
}

// Moves an order that cannot be printed out of the queue without overwriting anything; if that
// fails, the order is kept and tried again later.
OrderTick OrderInbox::setAside(const Candidate& order, const QString& reason)
{
    const QFileInfo name(order.name);
    QString target = QDir(m_setAside).filePath(order.name);
    bool moved = false;
    if (Files::createFolder(m_setAside)) {
        // For order.txt the names tried are order.txt, order (2).txt, order (3).txt and so on, up
        // to order (998).txt.
        for (int n = 2; n < 1000 && !(moved = FileLinks::moveWithoutReplacing(order.path, target));
             ++n) {
            // exists() is false for a link that leads nowhere, though the link still occupies the
            // name, hence the second question.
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
    // The same file may still have its first name in the order folder, where the next tick would
    // take it for a new order.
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
    return aside;
}

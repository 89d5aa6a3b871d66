#pragma once

#include "base/settings/StoredValue.h"
#include "core/printers/FollowedJob.h"
#include "core/printers/PrintJob.h"

#include <QDateTime>
#include <QImage>
#include <QSet>
#include <QString>
#include <optional>

class PagePrinter;

// What one look into the order folder did.
struct OrderTick
{
    enum class Outcome {
        NoOrder,    // nothing waiting
        Printed,    // its print job completed: on paper, and its file removed
        Printing,   // handed to the printer; it stays until its job has completed
        Kept,       // not printed; stays for a later tick
        MovedAside, // can never be printed; moved into kSetAsideFolder
    };
    Outcome outcome = Outcome::NoOrder;
    QString orderName;
    // Printed as a repeat: it may have come out before already (before a crash, or from a
    // job that the print system lost).
    bool repeat = false;
    // For the cashier about this one order, when the outcome is Kept or MovedAside (or a
    // printed order could not be removed); `problemKey` names the problem, so that it is
    // told once, not every tick. An order whose job was lost and that simply prints again
    // has a text but no key: nothing to tell.
    QString germanText;
    QString problemKey;
    // Why web orders wait for the printer ("Web-Bestellungen warten: " and the reason in
    // German) for as long as they do; empty while they flow. One outage keeps one text
    // until an order prints again (or none is left), so it is told once.
    QString ordersWait;
    // What of the order handed to the printer runs off the paper (a line wider than the
    // roll): a German description per line, empty when it all fits.
    QStringList offPaper;
    PrintJobResult job;
};

// The order inbox: takes at most one order file per call and prints it; an order counts
// as done only once its print job has completed.
//
// No order is lost and none is printed twice without saying so:
// - before an order is handed to the printer, it gets a second name in kPrintingFolder
//   (a hard link, synced). Both names stay while its job waits in the print system; only
//   once the job has completed is the order's own name removed, then the second one. A
//   crash in between leaves the second name, and such a leftover is printed first at the
//   next start, marked as a repeat;
// - one order at a time is in the print system: while its job waits (printer stopped,
//   job held, print system silent) the others wait in the folder, and ordersWait says why;
// - an order whose job did not complete (cancelled, aborted, forgotten by the print
//   system) goes back in line and is printed again, marked as a repeat;
// - an order the printer refuses, or that cannot be read, stays where it is; it is tried
//   again after the orders behind it had their turn, so it never blocks them;
// - an order that can never be printed (larger than kLargestOrderBytes, binary, a link)
//   is moved into kSetAsideFolder for the organiser, never deleted.
// Oldest first: by modification time, then name. Hidden files and other names are never
// touched. Not tied to a thread; one call at a time.
class OrderInbox
{
public:
    inline static const QString kPrintingFolder = QStringLiteral("Im Druck");
    inline static const QString kSetAsideFolder = QStringLiteral("Nicht druckbar");
    static constexpr qint64 kLargestOrderBytes = 64 * 1024;
    // How long a call waits for the job it has just handed over to complete (a receipt
    // printer takes about a second for an order), so that orders usually print one per
    // call; a job still waiting then is looked at again by the next call.
    static constexpr int kSettleMs = 1500;
    inline static const QString kOrdersWait = QStringLiteral("Web-Bestellungen warten: ");

    OrderInbox(const QString& folder, PagePrinter& printer);

    OrderTick tick(const QImage& picture, const StoredNumber& rollWidthSetting);

    const QString& folder() const { return m_folder; }
    void setSettleMs(int ms) { m_settleMs = ms; }

private:
    struct Candidate
    {
        QString path;
        QString name;
        QDateTime modified;
        bool leftover = false;
        bool triedBefore = false;
    };
    struct InPrint
    {
        Candidate order;
        QString marker;
        FollowedJob job;
        bool repeat = false;
    };
    std::vector<Candidate> candidates() const;
    OrderTick take(const Candidate& order, const QImage& picture, const StoredNumber& rollWidth);
    // Looks at the job of the order in print, for up to `settleMs`.
    OrderTick follow(int settleMs);
    // The order's job did not complete: it goes back in line.
    OrderTick putBack(const InPrint& printing);
    OrderTick setAside(const Candidate& order, const QString& reason);
    OrderTick keep(const Candidate& order, const QString& problemKey, const QString& text);
    // Removes the order's names after it was printed.
    OrderTick finish(const Candidate& order, const QString& marker, OrderTick printed);

    QString m_folder;
    QString m_printing;
    QString m_setAside;
    PagePrinter& m_printer;
    // Orders whose last attempt failed: they wait until the others had their turn.
    QSet<QString> m_failed;
    // The order whose job waits in the print system, if any.
    std::optional<InPrint> m_inPrint;
    // Orders handed to the printer in this run: printed again, they are repeats.
    QSet<QString> m_handedOver;
    QString m_ordersWait;
    int m_settleMs = kSettleMs;
    // Printed, but their file could not be removed: never printed again in this run.
    QSet<QString> m_printedStuck;
};

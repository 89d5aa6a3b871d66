#pragma once

#include "platform/PrintJob.h"

#include <QDateTime>
#include <QImage>
#include <QSet>
#include <QString>

class PagePrinter;

// What one look into the order folder did.
struct OrderTick
{
    enum class Outcome {
        NoOrder,    // nothing waiting
        Printed,    // printed (or saved as PDF without a printer) and removed
        Kept,       // not printed; stays for a later tick
        MovedAside, // can never be printed; moved into kSetAsideFolder
    };
    Outcome outcome = Outcome::NoOrder;
    QString orderName;
    // Printed as a repeat: it may have come out before a crash already.
    bool repeat = false;
    // For the cashier when the outcome is Kept or MovedAside (or a printed order could not
    // be removed); `problemKey` names the problem, so that it is told once, not every tick.
    QString germanText;
    QString problemKey;
    PrintJobResult job;
};

// The order inbox: takes at most one order file per call, prints it and removes it.
//
// No order is lost and none is printed twice without saying so:
// - before an order is handed to the printer, it gets a second name in kPrintingFolder
//   (a hard link, synced); only after the printer accepted it is the order's own name
//   removed, then the second one. A crash in between leaves the second name, and such a
//   leftover is printed first at the next start, marked as a repeat;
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

    OrderInbox(const QString& folder, PagePrinter& printer);

    OrderTick tick(const QImage& picture, const QString& rollWidthSetting);

    const QString& folder() const { return m_folder; }

private:
    struct Candidate
    {
        QString path;
        QString name;
        QDateTime modified;
        bool leftover = false;
        bool triedBefore = false;
    };
    std::vector<Candidate> candidates() const;
    OrderTick take(const Candidate& order, const QImage& picture, const QString& rollWidth);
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
    // Printed, but their file could not be removed: never printed again in this run.
    QSet<QString> m_printedStuck;
};

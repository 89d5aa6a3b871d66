#pragma once

#include "core/app/OneTaskWorker.h"
#include "core/checkout/Checkout.h"
#include "core/checkout/PrintJobWatch.h"
#include "core/checkout/UnprintedDocuments.h"

#include <QObject>
#include <QTimer>
#include <optional>
#include <vector>

class CashierMessages;
class PagePrinter;

// What happens to the vouchers and receipts after the printer got them: those it refused,
// and those it took but then did not print, are kept on the disk (UnprintedDocuments) and
// offered to the cashier for printing again, also at the next start; the jobs it took are
// followed by a timer until they are done, without holding up the cashier. Every question
// goes into the cashier's line of boxes; its answer comes back to the documents it named.
// The print system is asked about the jobs on a worker thread, one poll at a time, so that
// a print system that does not answer never holds up the screen.
class PrintFollowUp : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPollMs = 2000;
    // The notice's cause while the printer holds the jobs it took (stopped, held).
    inline static const QString kPrinterHolds = QStringLiteral("printer-holds");
    // The notice's cause when a document offered again had printed after all.
    inline static const QString kPrintedMeanwhile = QStringLiteral("printed-meanwhile");

    PrintFollowUp(CashierMessages& messages, const PagePrinter& printer, Checkout& checkout,
                  const ArticleTable& articles, const ProgramInfo& program);
    ~PrintFollowUp() override;

    // After a sale or a receipt: keeps and offers what the printer refused; follows the
    // jobs it took. `booked`: whether the sale was booked (for the wording).
    void afterPrinting(const CheckoutOutcome& outcome, bool booked);
    // At the start: offers what an earlier run could not print.
    void offerFromLastRun();
    // Asks the printer about the jobs it follows (the timer's tick), on the worker thread;
    // does nothing while the previous poll still runs. Its answer comes back by the event
    // loop: then the cashier is told once about each sale whose jobs are all done and some
    // did not print.
    void checkJobs();
    // A poll is running on the worker thread.
    bool isPolling() const { return m_polled.has_value(); }
    // Jobs still followed (also those of a running poll).
    bool followsJobs() const { return !m_watch.isEmpty() || m_polled; }

    QTimer* timer() { return &m_timer; }

signals:
    // A poll's answer was taken in.
    void polled();

private:
    // The list is read at its first use, which is after the start-up steps.
    void ensureLoaded();
    void keep(const std::vector<FailedPrint>& documents);
    void store(std::vector<FailedPrint> documents);
    // Asks until the cashier says no or everything printed; prints again on "Ja".
    // `fatePerDocument`: each document's error is a short fate to show beside it.
    void offer(std::vector<FailedPrint> documents, const QString& reason, bool fatePerDocument);
    void printAgain(const std::vector<FailedPrint>& documents, const QString& reason);
    // Follows the jobs the queue took; a document saved as a PDF instead is done.
    void watchAccepted(std::vector<WatchedPrint> jobs);
    void follow(std::vector<WatchedPrint> jobs);
    // Keeps the followed jobs on the disk when they changed (or `always`); `added` joins
    // the documents in the same write.
    void storeFollowed(const std::vector<FailedPrint>& added = {}, bool always = false);
    // The vouchers of a sale about to be booked, on the disk first (Checkout::ToPrintRecord).
    void recordToPrint(const std::vector<FailedPrint>& vouchers);
    void takePoll(PrintJobWatch remaining, const PrintJobWatch::Finished& finished);
    std::vector<WatchedPrint> allFollowed() const;
    void warn(const QString& text);

    CashierMessages& m_messages;
    const PagePrinter& m_printer;
    Checkout& m_checkout;
    const ArticleTable& m_articles;
    UnprintedDocuments m_list;
    // Jobs not in the running poll (all of them while none runs).
    PrintJobWatch m_watch;
    // What the running poll started from, kept for the list on the disk.
    std::optional<PrintJobWatch> m_polled;
    QTimer m_timer;
    // Vouchers of the last start whose record a cut left: not known whether they printed.
    int m_settledAtStart = 0;
    bool m_loaded = false;
    bool m_toldStoreError = false;
    // Last: it is stopped before anything a poll's answer would touch goes.
    OneTaskWorker m_poller;
};

#pragma once

#include "checkout/Checkout.h"
#include "checkout/PrintJobWatch.h"
#include "checkout/UnprintedDocuments.h"

#include <QObject>
#include <QTimer>
#include <vector>

class CashierMessages;
class PagePrinter;

// What happens to the vouchers and receipts after the printer got them: those it refused,
// and those it took but then did not print, are kept on the disk (UnprintedDocuments) and
// offered to the cashier for printing again, also at the next start; the jobs it took are
// followed by a timer until they are done, without holding up the cashier. Every question
// goes into the cashier's line of boxes; its answer comes back to the documents it named.
class PrintFollowUp : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPollMs = 2000;
    // The notice's cause while the printer holds the jobs it took (stopped, held).
    inline static const QString kPrinterHolds = QStringLiteral("printer-holds");

    PrintFollowUp(CashierMessages& messages, const PagePrinter& printer, Checkout& checkout,
                  const ArticleTable& articles, const ProgramInfo& program);

    // After a sale or a receipt: keeps and offers what the printer refused; follows the
    // jobs it took. `booked`: whether the sale was booked (for the wording).
    void afterPrinting(const CheckoutOutcome& outcome, bool booked);
    // At the start: offers what an earlier run could not print.
    void offerFromLastRun();
    // Asks the printer about the jobs it follows (the timer's tick); tells the cashier once
    // about each sale whose jobs are all done and some did not print.
    void checkJobs();

    QTimer* timer() { return &m_timer; }

private:
    // The list is read at its first use, which is after the start-up steps.
    void ensureLoaded();
    void keep(const std::vector<FailedPrint>& documents);
    void store(std::vector<FailedPrint> documents);
    // Asks until the cashier says no or everything printed; prints again on "Ja".
    // `fatePerDocument`: each document's error is a short fate to show beside it.
    void offer(std::vector<FailedPrint> documents, const QString& reason, bool fatePerDocument);
    void printAgain(const std::vector<FailedPrint>& documents, const QString& reason);
    void follow(std::vector<WatchedPrint> jobs);
    // Keeps the followed jobs on the disk when they changed; `lost` joins the documents
    // in the same write.
    void storeFollowed(const std::vector<FailedPrint>& lost = {});
    void warn(const QString& text);

    CashierMessages& m_messages;
    const PagePrinter& m_printer;
    Checkout& m_checkout;
    const ArticleTable& m_articles;
    UnprintedDocuments m_list;
    PrintJobWatch m_watch;
    QTimer m_timer;
    bool m_loaded = false;
    bool m_toldStoreError = false;
};

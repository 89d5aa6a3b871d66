#include "ui/app/PrintFollowUp.h"

#include "core/app/CashierMessages.h"
#include "core/printers/PagePrinter.h"

#include <QDir>
#include <algorithm>

namespace {
bool sameDocument(const FailedPrint& a, const FailedPrint& b)
{
    return a.kind == b.kind && a.slot == b.slot && a.voucherNumber == b.voucherNumber &&
           a.receiptQuantities == b.receiptQuantities && a.pdfPath == b.pdfPath;
}

// `from` without one entry for each of `taken`.
std::vector<FailedPrint> without(std::vector<FailedPrint> from,
                                 const std::vector<FailedPrint>& taken)
{
    for (const FailedPrint& t : taken) {
        const auto it = std::find_if(from.begin(), from.end(),
                                     [&](const FailedPrint& f) { return sameDocument(f, t); });
        if (it != from.end())
            from.erase(it);
    }
    return from;
}

QString laterNote()
{
    return QStringLiteral("Bei \u201ENein\u201C bleiben sie gespeichert und werden beim "
                          "n\u00E4chsten Start der Kasse wieder angeboten.");
}
} // namespace

PrintFollowUp::PrintFollowUp(CashierMessages& messages, const PagePrinter& printer,
                             Checkout& checkout, const ArticleTable& articles,
                             const ProgramInfo& program)
    : m_messages(messages), m_printer(printer), m_checkout(checkout), m_articles(articles),
      m_list(program)
{
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, &PrintFollowUp::checkJobs);
    m_checkout.setToPrintRecord(
        [this](const std::vector<FailedPrint>& vouchers) { recordToPrint(vouchers); });
}

// A running poll ends within the print system's timeouts (m_poller waits for it); its
// answer is not taken in.
PrintFollowUp::~PrintFollowUp()
{
    m_checkout.setToPrintRecord(nullptr);
}

std::vector<WatchedPrint> PrintFollowUp::allFollowed() const
{
    std::vector<WatchedPrint> jobs = m_polled ? m_polled->followed() : std::vector<WatchedPrint>{};
    std::vector<WatchedPrint> later = m_watch.followed();
    jobs.insert(jobs.end(), later.begin(), later.end());
    return jobs;
}

void PrintFollowUp::recordToPrint(const std::vector<FailedPrint>& vouchers)
{
    ensureLoaded();
    m_list.setToPrint(vouchers);
    // A failure is told once by store(); the sale goes on and its settings write tells
    // whether anything can be booked at all.
    store(m_list.documents());
}

void PrintFollowUp::ensureLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    QString error;
    if (!m_list.load(&error))
        warn(error);
    // Vouchers a power cut caught between their record and the print: those whose unit
    // was booked are kept to be offered, the others were never sold.
    const bool cutWhilePrinting = !m_list.toPrint().empty();
    m_settledAtStart = int(m_list.settleToPrint(m_checkout.bookedVoucherNumber()).size());
    if (cutWhilePrinting)
        store(m_list.documents());
    // Jobs an earlier run followed when it ended (also by a power cut): they may still be
    // cancelled or lost, so they are followed on.
    m_watch.watch(m_list.followed());
    if (!m_watch.isEmpty() && !m_timer.isActive())
        m_timer.start();
}

void PrintFollowUp::storeFollowed(const std::vector<FailedPrint>& added, bool always)
{
    ensureLoaded();
    std::vector<WatchedPrint> now = allFollowed();
    const auto sameJobs = [](const std::vector<WatchedPrint>& a,
                             const std::vector<WatchedPrint>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
            return x.jobId == y.jobId && x.jobName == y.jobName;
        });
    };
    if (!always && added.empty() && sameJobs(now, m_list.followed()))
        return;
    m_list.setFollowed(std::move(now));
    std::vector<FailedPrint> all = m_list.documents();
    all.insert(all.end(), added.begin(), added.end());
    store(std::move(all));
}

void PrintFollowUp::warn(const QString& text)
{
    m_messages.warn(text);
}

void PrintFollowUp::store(std::vector<FailedPrint> documents)
{
    ensureLoaded();
    QString error;
    if (m_list.store(std::move(documents), &error) || m_toldStoreError)
        return;
    m_toldStoreError = true;
    warn(error);
}

void PrintFollowUp::keep(const std::vector<FailedPrint>& documents)
{
    if (documents.empty())
        return;
    ensureLoaded();
    std::vector<FailedPrint> all = m_list.documents();
    all.insert(all.end(), documents.begin(), documents.end());
    store(std::move(all));
}

void PrintFollowUp::afterPrinting(const CheckoutOutcome& outcome, bool booked)
{
    ensureLoaded();
    m_messages.clearNotice(kPrintedMeanwhile);
    // The record of the vouchers to print gives way, in one write, to the jobs that now
    // follow them and to the documents that did not print.
    const bool recorded = !m_list.toPrint().empty();
    m_list.setToPrint({});
    watchAccepted(outcome.acceptedPrints);
    storeFollowed(outcome.failedPrints, recorded);
    if (!m_watch.isEmpty() && !m_timer.isActive())
        m_timer.start();
    if (outcome.failedPrints.empty())
        return;
    offer(outcome.failedPrints,
          QStringLiteral("Diese Belege wurden NICHT gedruckt (%1):")
              .arg(booked ? QStringLiteral("der Verkauf ist gebucht")
                          : QStringLiteral("gebucht wurde nichts")),
          false);
}

void PrintFollowUp::offerFromLastRun()
{
    ensureLoaded();
    if (m_list.unreadableLines() > 0)
        warn(QStringLiteral("Die Liste der nicht gedruckten Belege\n%1\nenth\u00E4lt %2 "
                            "unlesbare Zeile(n). Sie bleiben in der Datei stehen, werden aber "
                            "nicht gedruckt.")
                 .arg(QDir::toNativeSeparators(m_list.path()),
                      QString::number(m_list.unreadableLines())));
    if (m_list.documents().empty())
        return;
    QString reason = QStringLiteral("Diese Belege sind noch nicht gedruckt (aus einem "
                                    "fr\u00FCheren Betrieb der Kasse):");
    if (m_settledAtStart > 0)
        reason = QStringLiteral("Die Kasse endete zuletzt mitten im Druck eines Verkaufs; "
                                "die letzten Bons darunter kamen vielleicht schon heraus. "
                                "Bitte am Drucker nachsehen.\n\n") +
                 reason;
    offer(m_list.documents(), reason, false);
}

void PrintFollowUp::offer(std::vector<FailedPrint> documents, const QString& reason,
                          bool fatePerDocument)
{
    if (documents.empty())
        return;
    QStringList lines;
    for (const FailedPrint& f : documents)
        lines << QStringLiteral("  ") + Checkout::describe(f, m_articles) +
                     (fatePerDocument ? QStringLiteral(" \u2013 ") + f.error : QString());
    QStringList parts{reason + u'\n' + lines.join(u'\n')};
    if (!fatePerDocument && !documents.front().error.isEmpty())
        parts << documents.front().error;
    parts << laterNote() << QStringLiteral("Jetzt genau diese Belege noch einmal drucken?");
    m_messages.ask(parts.join(QStringLiteral("\n\n")),
                   [this, documents = std::move(documents), reason](bool yes) {
                       if (yes)
                           printAgain(documents, reason);
                   });
}

void PrintFollowUp::printAgain(const std::vector<FailedPrint>& asked, const QString& reason)
{
    // A document whose job the print system created without confirming it may have printed
    // since, or may still print: that job is asked (and cancelled while it waits) first.
    std::vector<FailedPrint> documents;
    std::vector<FailedPrint> printedMeanwhile;
    std::vector<FailedPrint> keptBack;
    for (FailedPrint f : asked) {
        const FailedPrint before = f;
        switch (PrintJobWatch::settleEarlierJob(m_printer, f)) {
        case PrintJobWatch::EarlierJob::Printed:
            printedMeanwhile.push_back(before);
            break;
        case PrintJobWatch::EarlierJob::KeepBack:
            keptBack.push_back(f);
            break;
        case PrintJobWatch::EarlierJob::Reprint:
            documents.push_back(f);
            break;
        }
    }
    if (!printedMeanwhile.empty()) {
        QStringList names;
        for (const FailedPrint& f : printedMeanwhile) {
            names << Checkout::describe(f, m_articles);
            m_list.removeCopy(f.pdfPath);
        }
        m_messages.setNotice(kPrintedMeanwhile,
                             QStringLiteral("Nicht noch einmal gedruckt, weil schon gedruckt: %1")
                                 .arg(names.join(QStringLiteral(", "))));
    }
    std::vector<WatchedPrint> accepted;
    std::vector<FailedPrint> again = m_checkout.reprint(documents, m_articles, &accepted);
    // A document refused once more keeps only its newest copy.
    for (size_t i = 0, j = 0; i < documents.size() && j < again.size(); ++i)
        if (documents[i].kind == again[j].kind &&
            documents[i].voucherNumber == again[j].voucherNumber &&
            documents[i].receiptQuantities == again[j].receiptQuantities) {
            if (documents[i].pdfPath != again[j].pdfPath)
                m_list.removeCopy(documents[i].pdfPath);
            ++j;
        }
    ensureLoaded();
    std::vector<FailedPrint> list = without(m_list.documents(), asked);
    again.insert(again.end(), keptBack.begin(), keptBack.end());
    list.insert(list.end(), again.begin(), again.end());
    store(std::move(list));
    follow(std::move(accepted));
    offer(std::move(again), reason, !keptBack.empty());
}

void PrintFollowUp::watchAccepted(std::vector<WatchedPrint> jobs)
{
    std::vector<WatchedPrint> watched;
    for (WatchedPrint& job : jobs) {
        // Without a job (saved as a PDF file) it is done: its old copy is not needed.
        if (job.jobId <= 0)
            m_list.removeCopy(job.document.pdfPath);
        else
            watched.push_back(std::move(job));
    }
    ensureLoaded();
    m_watch.watch(std::move(watched));
}

void PrintFollowUp::follow(std::vector<WatchedPrint> jobs)
{
    watchAccepted(std::move(jobs));
    storeFollowed();
    if (!m_watch.isEmpty() && !m_timer.isActive())
        m_timer.start();
}

void PrintFollowUp::checkJobs()
{
    if (m_polled)
        return; // the last poll still waits for the print system
    if (m_watch.isEmpty()) {
        m_timer.stop();
        return;
    }
    m_polled = m_watch;
    PrintJobWatch polling = std::move(m_watch);
    m_watch = PrintJobWatch();
    const PagePrinter* printer = &m_printer;
    m_poller.start([this, printer, polling = std::move(polling)]() mutable -> OneTaskWorker::Done {
        const PrintJobWatch::Finished finished = polling.poll(*printer);
        return [this, remaining = std::move(polling), finished]() mutable {
            takePoll(std::move(remaining), finished);
        };
    });
}

void PrintFollowUp::takePoll(PrintJobWatch remaining, const PrintJobWatch::Finished& finished)
{
    m_polled.reset();
    // The sales followed meanwhile come after the polled ones.
    remaining.append(std::move(m_watch));
    m_watch = std::move(remaining);
    if (m_watch.isEmpty())
        m_timer.stop();
    for (const FailedPrint& printed : finished.printed)
        m_list.removeCopy(printed.pdfPath);
    // A job came out: the printer prints again.
    if (!finished.printed.empty())
        m_messages.clearNotice(PrintFollowUp::kPrinterHolds);
    // A lost document joins the list in the same write that stops following its job.
    storeFollowed(finished.lost);
    if (!finished.lost.empty())
        offer(finished.lost,
              QStringLiteral("Der Drucker hat diese Belege angenommen, aber NICHT gedruckt:"),
              true);
    emit polled();
}

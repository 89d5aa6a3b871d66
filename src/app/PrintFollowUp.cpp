/*
 * Keeps refused and lost documents in a stored list and follows accepted print jobs by polling the
 * printer. afterPrinting() feeds both paths, and checkJobs() moves a lost job's document from the
 * followed jobs to the list. Both end in offer(), whose "yes" runs printAgain(), which stores what
 * was refused again, follows what was accepted and offers the rest once more. The list must be
 * loaded before it is changed, so the storing methods call ensureLoaded() first.
 */
#include "app/PrintFollowUp.h"

#include "app/CashierMessages.h"

#include <QDir>
#include <algorithm>

namespace {
// The error text is left out on purpose of the comparison: the same document may fail a second
// time for another reason and must still be found in the list.
bool sameDocument(const FailedPrint& a, const FailedPrint& b)
{
    return a.kind == b.kind && a.slot == b.slot && a.voucherNumber == b.voucherNumber &&
           a.receiptQuantities == b.receiptQuantities && a.pdfPath == b.pdfPath;
}

// `from` without one entry for each of `taken`.
std::vector<FailedPrint> without(std::vector<FailedPrint> from,
                                 const std::vector<FailedPrint>& taken)
{
    // Erases one entry per taken document, so equal entries are counted: A, A, B without A leaves
    // A, B. A taken document that is not in the list is passed over.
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
}

void PrintFollowUp::ensureLoaded()
{
    if (m_loaded)
        return;
    // Set before loading, so a failed load is reported once and not tried again on each call.
    m_loaded = true;
    QString error;
    if (!m_list.load(&error))
        warn(error);
    // Jobs an earlier run followed when it ended (also by a power cut): they may still be
    // cancelled or lost, so they are followed on.
    m_watch.watch(m_list.followed());
    if (!m_watch.isEmpty() && !m_timer.isActive())
        m_timer.start();
}

void PrintFollowUp::storeFollowed(const std::vector<FailedPrint>& lost)
{
    // Has to come before the snapshot below: loading hands the earlier run's jobs to m_watch, and
    // a snapshot taken first would lack them and drop them from the stored list.
    ensureLoaded();
    std::vector<WatchedPrint> now = m_watch.followed();
    const auto sameJobs = [](const std::vector<WatchedPrint>& a,
                             const std::vector<WatchedPrint>& b) {
        // Compares job number and name pair by pair, in order; lists of different length are
        // unequal. While nothing changed and nothing was lost, the poll every two seconds thus
        // writes nothing to the disk.
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
            return x.jobId == y.jobId && x.jobName == y.jobName;
        });
    };
    if (lost.empty() && sameJobs(now, m_list.followed()))
        return;
    m_list.setFollowed(std::move(now));
    std::vector<FailedPrint> all = m_list.documents();
    all.insert(all.end(), lost.begin(), lost.end());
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
    // A failed write is told once per program run, since each later sale or poll could fail the
    // same way.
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
    // Accepted jobs are followed even when other documents of the same sale were refused.
    follow(outcome.acceptedPrints);
    if (outcome.failedPrints.empty())
        return;
    // Stored before the question is asked, so a "no", or a program end while the box is open,
    // leaves the documents in the list for the next start.
    keep(outcome.failedPrints);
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
    if (!m_list.documents().empty())
        offer(m_list.documents(),
              QStringLiteral("Diese Belege sind noch nicht gedruckt (aus einem fr\u00FCheren "
                             "Betrieb der Kasse):"),
              false);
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
    // Without a fate per document, only the first document's error is shown, as one paragraph for
    // the whole group.
    if (!fatePerDocument && !documents.front().error.isEmpty())
        parts << documents.front().error;
    parts << laterNote() << QStringLiteral("Jetzt genau diese Belege noch einmal drucken?");
    // The answer may come after the list has changed, so the question carries its own copy of the
    // documents. On "no" nothing is done: they are in the list already.
    m_messages.ask(parts.join(QStringLiteral("\n\n")),
                   [this, documents = std::move(documents), reason](bool yes) {
                       if (yes)
                           printAgain(documents, reason);
                   });
}

void PrintFollowUp::printAgain(const std::vector<FailedPrint>& documents, const QString& reason)
{
    std::vector<WatchedPrint> accepted;
    std::vector<FailedPrint> again = m_checkout.reprint(documents, m_articles, &accepted);
    // A document refused once more keeps only its newest copy.
    for (size_t i = 0, j = 0; i < documents.size() && j < again.size(); ++i)
        if (documents[i].kind == again[j].kind &&
            documents[i].voucherNumber == again[j].voucherNumber &&
            documents[i].receiptQuantities == again[j].receiptQuantities) {
            // With an unchanged path the old file is also the newest copy and must stay.
            if (documents[i].pdfPath != again[j].pdfPath)
                m_list.removeCopy(documents[i].pdfPath);
            ++j;
        }
    ensureLoaded();
    // The offered entries are replaced by those refused again, which carry the new error and path;
    // other entries of the list stay.
    std::vector<FailedPrint> list = without(m_list.documents(), documents);
    list.insert(list.end(), again.begin(), again.end());
    store(std::move(list));
    follow(std::move(accepted));
    // Ends the round when nothing was refused, because offer() returns on an empty list.
    offer(std::move(again), reason, false);
}

void PrintFollowUp::follow(std::vector<WatchedPrint> jobs)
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
    storeFollowed();
    // Starting a running timer would begin its interval anew, so sales in quick succession could
    // keep putting off the poll.
    if (!m_watch.isEmpty() && !m_timer.isActive())
        m_timer.start();
}

void PrintFollowUp::checkJobs()
{
    const PrintJobWatch::Finished finished = m_watch.poll(m_printer);
    // follow() starts the timer again with the next accepted job.
    if (m_watch.isEmpty())
        m_timer.stop();
    // The copy on the disk is kept until the job is reported as printed, because a lost job's
    // document has to be offered again.
    for (const FailedPrint& printed : finished.printed)
        m_list.removeCopy(printed.pdfPath);
    // A job came out: the printer prints again.
    if (!finished.printed.empty())
        m_messages.clearNotice(PrintFollowUp::kPrinterHolds);
    // A lost document joins the list in the same write that stops following its job.
    storeFollowed(finished.lost);
    if (finished.lost.empty())
        return;
    offer(finished.lost,
          QStringLiteral("Der Drucker hat diese Belege angenommen, aber NICHT gedruckt:"), true);
}

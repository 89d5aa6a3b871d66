/*
 * Stands in for a real printer: finished documents are kept in m_documents, and job questions are
 * answered from states held in memory. endDocument() hands out the ids that jobState() and
 * cancelJob() look up later, with m_jobsMutex guarding the job names, states and cancellations
 * they share.
 */
#include "support/RecordingPagePrinter.h"

double RecordingPagePrinter::textWidth(const QString& text) const
{
    ++m_widthCalls;
    if (m_width)
        return m_width(text, fontSize(), fontBold());
    return DocumentPagePrinter::textWidth(text);
}

bool RecordingPagePrinter::drawPicture(const QImage& picture, double x, double y, double width,
                                       double height)
{
    const bool drawn = DocumentPagePrinter::drawPicture(picture, x, y, width, height);
    if (!drawn)
        ++m_failedPictures;
    return drawn;
}

PrintJobResult RecordingPagePrinter::endDocument(const QString& documentName)
{
    m_documents.push_back(takeDocument(documentName));
    // Queued results go out first, oldest first and unchanged. They use up no id and record no
    // name, so the name checks below do not apply to their ids unless endDocument() also gave out
    // the same number.
    if (!m_queued.empty()) {
        const PrintJobResult result = m_queued.front();
        m_queued.erase(m_queued.begin());
        return result;
    }
    PrintJobResult result;
    result.ok = true;
    result.jobId = m_nextJobId++;
    result.jobName = documentName;
    {
        const QMutexLocker lock(&m_jobsMutex);
        m_jobNames.insert(result.jobId, documentName);
    }
    return result;
}

PrintJobState RecordingPagePrinter::jobState(int jobId, const QString& jobName) const
{
    // Called before the lock is taken, so the callback can change job states under m_jobsMutex.
    if (m_onJobState)
        m_onJobState();
    const QMutexLocker lock(&m_jobsMutex);
    // If job 3 was recorded as "A", asking for 3 as "B" gives Unknown. An empty name skips the
    // check.
    if (!jobName.isEmpty() && m_jobNames.contains(jobId) && m_jobNames.value(jobId) != jobName)
        return PrintJobState::Unknown;
    return m_states.value(jobId, PrintJobState::Completed);
}

bool RecordingPagePrinter::cancelJob(int jobId, const QString& jobName) const
{
    if (m_cancelFails)
        return false;
    const QMutexLocker lock(&m_jobsMutex);
    if (!jobName.isEmpty() && m_jobNames.contains(jobId) && m_jobNames.value(jobId) != jobName)
        return false;
    // A job without a set state counts as Completed and so cannot be cancelled. One already
    // canceled or aborted gives true but is not added to m_cancelled again.
    const PrintJobState state = m_states.value(jobId, PrintJobState::Completed);
    if (state == PrintJobState::Canceled || state == PrintJobState::Aborted)
        return true;
    if (state == PrintJobState::Completed || state == PrintJobState::Unknown)
        return false;
    m_states.insert(jobId, PrintJobState::Canceled);
    m_cancelled.push_back(jobId);
    return true;
}

#pragma once

#include "core/printers/DocumentPagePrinter.h"

#include <QHash>
#include <QMutex>
#include <functional>
#include <vector>

// A page printer for tests: keeps every document with everything drawn on it. Texts are
// measured like the real printer does unless a test sets its own width function.
class RecordingPagePrinter final : public DocumentPagePrinter
{
public:
    using WidthFunction = std::function<double(const QString& text, double points, bool bold)>;

    explicit RecordingPagePrinter(double printableWidth = 72.0) : m_printableWidth(printableWidth)
    {
    }

    void setPrintableWidth(double mm) { m_printableWidth = mm; }
    void setTextWidthFunction(WidthFunction f) { m_width = std::move(f); }
    void setDeviceName(const QString& name) { m_deviceName = name; }
    // The results of the next endDocument() calls, in order; afterwards each document
    // succeeds with the next job id.
    void queueResult(const PrintJobResult& result) { m_queued.push_back(result); }
    // Job states and names may be asked from another thread (the print follow-up's
    // worker) while a test changes them.
    void setJobState(int jobId, PrintJobState state)
    {
        const QMutexLocker lock(&m_jobsMutex);
        m_states.insert(jobId, state);
    }
    // The print system gave the id to another job (after it forgot the first one).
    void renameJob(int jobId, const QString& jobName)
    {
        const QMutexLocker lock(&m_jobsMutex);
        m_jobNames.insert(jobId, jobName);
    }
    // Called at each jobState(), on the asking thread, before the answer (e.g. to block
    // like a print system that does not answer).
    void setOnJobState(std::function<void()> f) { m_onJobState = std::move(f); }
    // cancelJob() answers false from now on (a print system that refuses or keeps silent).
    void setCancelFails(bool fails) { m_cancelFails = fails; }
    // The jobs cancelled through cancelJob(), in order.
    std::vector<int> cancelledJobs() const
    {
        const QMutexLocker lock(&m_jobsMutex);
        return m_cancelled;
    }

    double textWidth(const QString& text) const override;
    double printableWidth() const override { return m_printableWidth; }
    PrintJobResult endDocument(const QString& documentName) override;
    QString deviceName() const override { return m_deviceName; }
    // Completed for every job unless a test set another state.
    PrintJobState jobState(int jobId, const QString& jobName = QString()) const override;
    // A waiting job (pending, held, processing, stopped) becomes Canceled.
    bool cancelJob(int jobId, const QString& jobName) const override;

    // Every ended document, oldest first.
    const std::vector<PageDocument>& documents() const { return m_documents; }
    // What has been drawn since the last endDocument().
    const PageDocument& openDocument() const { return currentDocument(); }
    int textWidthCalls() const { return m_widthCalls; }
    int failedPictureCalls() const { return m_failedPictures; }

    bool drawPicture(const QImage& picture, double x, double y, double width,
                     double height) override;

private:
    double m_printableWidth;
    WidthFunction m_width;
    QString m_deviceName = QStringLiteral("Testdrucker");
    std::vector<PrintJobResult> m_queued;
    // A fresh lock for each copy: the printer stays copyable and assignable like the others.
    struct JobsMutex : QMutex
    {
        JobsMutex() = default;
        JobsMutex(const JobsMutex&) : QMutex() {}
        JobsMutex& operator=(const JobsMutex&) { return *this; }
    };
    mutable JobsMutex m_jobsMutex;
    mutable QHash<int, PrintJobState> m_states;
    QHash<int, QString> m_jobNames;
    mutable std::vector<int> m_cancelled;
    std::function<void()> m_onJobState;
    bool m_cancelFails = false;
    std::vector<PageDocument> m_documents;
    int m_nextJobId = 1;
    mutable int m_widthCalls = 0;
    int m_failedPictures = 0;
};

#pragma once

#include "core/printers/RawSpooler.h"

#include <vector>

// A raw spooler for tests: keeps every job; succeeds unless told to fail.
class RecordingRawSpooler final : public RawSpooler
{
public:
    struct Job
    {
        QString printerName;
        QString documentName;
        QByteArray bytes;
    };

    PrintJobResult sendRaw(const QString& printerName, const QString& documentName,
                           const QByteArray& bytes) override
    {
        m_jobs.push_back({printerName, documentName, bytes});
        PrintJobResult r;
        if (m_failWith.isEmpty()) {
            r.ok = true;
            r.jobId = int(m_jobs.size());
        } else {
            r.errorGerman = m_failWith;
        }
        return r;
    }

    // A non-empty text makes every following job fail with it.
    void failWith(const QString& errorGerman) { m_failWith = errorGerman; }
    const std::vector<Job>& jobs() const { return m_jobs; }

private:
    std::vector<Job> m_jobs;
    QString m_failWith;
};

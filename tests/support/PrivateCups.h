#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <vector>

// A CUPS daemon of the test's own, in a temporary folder, reachable only through a unix
// socket in that folder; the machine's own CUPS is never touched. start() points this
// process (CUPS_SERVER, CUPS_SERVERROOT, cupsSetServer) and every program it starts
// (lpadmin, ...) at the private daemon, so call it before anything else in the process
// talks to CUPS. Queues print through a capture backend that writes each job to a file of
// its own. Needs cupsd installed and root rights (cupsd runs the root-owned backend).
//
//     PrivateCups cups;
//     if (!PrivateCups::cupsdInstalled()) QSKIP("cupsd is not installed");
//     QVERIFY2(cups.start(), qPrintable(cups.lastError()));
//     QVERIFY2(cups.addCaptureQueue("Bondrucker"), qPrintable(cups.lastError()));  // PDF
//     ... print ...
//     const auto job = cups.waitForJob("Bondrucker", jobId);
//
// The destructor stops the daemon (by its process id) and removes the folder.
class PrivateCups
{
public:
    struct CapturedJob
    {
        int jobId = 0;
        QString title;
        QString contentType; // as cupsd handed it to the backend
        QString options;     // the job options the backend got
        QByteArray data;     // the bytes that reached the backend
    };

    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    static bool cupsdInstalled();

    bool start();
    void stop();
    bool isRunning() const;
    // Freezes the daemon (SIGSTOP to its process id), as a hung print server: it keeps its
    // socket, so connections are taken, but nothing is answered. resume() (SIGCONT) lets it
    // go on; stop() resumes it first.
    bool freeze();
    bool resume();
    // Kills the daemon (SIGKILL to its process id), as a crash: what it had not yet saved
    // of its jobs is gone when it starts again (start() on the same folders).
    void kill();

    // A queue with a driver printing into its own capture folder; made the default
    // printer unless told otherwise. Without a PPD file the driver hands PDF on unchanged
    // to an 80 mm roll, 72 mm printable; with one the queue describes its paper
    // as the PPD says (its filters must be ones installed, or "-" for none).
    bool addCaptureQueue(const QString& name, bool makeDefault = true,
                         const QString& ppdFile = QString());
    // A raw queue (no driver: the bytes reach the backend unchanged), as an ESC/POS
    // receipt printer is set up; `mediaDefault` as lpadmin's -o media-default=.
    bool addRawCaptureQueue(const QString& name, bool makeDefault = true,
                            const QString& mediaDefault = QString());
    bool removeQueue(const QString& name);
    bool setAccepting(const QString& name, bool accepting); // cupsaccept / cupsreject
    bool setEnabled(const QString& name, bool enabled);     // cupsenable / cupsdisable

    // Every job the queue's backend has written so far, by job id.
    std::vector<CapturedJob> capturedJobs(const QString& queue) const;
    // Waits until the backend has written that job.
    std::optional<CapturedJob> waitForJob(const QString& queue, int jobId,
                                          int timeoutMs = 20000) const;

    QString socketPath() const;
    QString folder() const { return m_dir.path(); }
    QString captureFolder(const QString& queue) const;
    // What went wrong last, with the daemon's error log when it helps.
    QString lastError() const { return m_error; }
    QString errorLog() const;

    // Runs a CUPS command-line tool against the private daemon; its output is kept.
    bool run(const QString& program, const QStringList& arguments);
    QString lastOutput() const { return m_output; }

private:
    bool writeFiles();
    bool addQueue(const QString& name, bool makeDefault, const QStringList& driverArguments);
    bool fail(const QString& what);

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_error;
    QString m_output;
};

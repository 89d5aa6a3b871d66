#pragma once

#include "base/os/ProgramInfo.h"

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

// One register per program folder. Two registers on the same settings and protocol files
// would hand out the same voucher numbers and overwrite each other's counters.
//
// The lock is Qt's QLockFile "TOVI-Kasse.lock" in the program folder. Besides the process
// id it holds a kernel lock on the file, which ends with the process: a lock left by a
// crash, a kill or a power cut is taken over at the next start, while the lock of a
// register that still runs is never taken, however old. The register that holds the lock
// listens on a local socket named after the folder; a second start asks it to come to
// the front.
class ProgramFolderLock : public QObject
{
    Q_OBJECT

public:
    enum class Result {
        Acquired,      // this is the folder's register
        HeldByAnother, // a register runs on this folder
        Unavailable,   // no lock file possible (read-only folder): nothing can be stored
                       // there either, so the register starts and says so when it writes
    };

    explicit ProgramFolderLock(const ProgramInfo& program, QObject* parent = nullptr);
    ~ProgramFolderLock() override;

    // Takes the lock and, once it is taken, listens for later starts.
    Result acquire();
    // Asks the register holding the lock to show its window; true when it answered.
    bool askHolderToShow(int timeoutMs = 3000);

    QString lockFilePath() const { return m_lock.fileName(); }
    // The local socket's name: the program's name and a hash of its folder.
    static QString serverName(const ProgramInfo& program);
    // What a second start tells the cashier.
    static QString alreadyRunningMessage(const ProgramInfo& program, bool holderShown);

signals:
    // A later start on the same folder asks this register to show itself.
    void showRequested();

private:
    void listen();
    void answerNextStart();

    QString m_serverName;
    QLockFile m_lock;
    QLocalServer m_server;
};

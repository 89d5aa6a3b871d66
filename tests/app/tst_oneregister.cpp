// One register per program folder, tried with the real program: a second start is
// refused and leaves the first alone; a lock left by a killed register blocks nothing.
#include "core/os/ProgramFolderLock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <sys/time.h>

namespace {
// Starts the register on `folder`, offscreen unless another platform is given ("" for
// none: then without any display at all).
bool startRegister(QProcess& process, const QString& folder,
                   const QString& platform = QStringLiteral("offscreen"))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TOVI_KASSE_EXE), {QStringLiteral("--program-folder"), folder});
    return process.waitForStarted();
}

// Waits until the folder's register answers on its socket.
bool answers(const ProgramInfo& program, int timeoutMs = 20000)
{
    ProgramFolderLock probe(program);
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (probe.askHolderToShow(500))
            return true;
        QThread::msleep(100);
    }
    return false;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

qint64 lockHolder(const QString& lockFile)
{
    qint64 pid = 0;
    QString host;
    QString app;
    QLockFile lock(lockFile);
    return lock.getLockInfo(&pid, &host, &app) ? pid : 0;
}

// Makes the lock file look an hour old, older than any stale time.
void age(const QString& path)
{
    timeval times[2] = {};
    times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - 3600;
    QVERIFY(::utimes(QFile::encodeName(path).constData(), times) == 0);
}
} // namespace

class TestOneRegister : public QObject
{
    Q_OBJECT

private slots:
    void secondStartIsRefusedFirstUnharmed_data();
    void secondStartIsRefusedFirstUnharmed();
    void killedRegisterLeavesNoBlockingLock();
};

void TestOneRegister::secondStartIsRefusedFirstUnharmed_data()
{
    // Nobody sees the second start's windows: it says why it ends instead of waiting in a
    // box nobody can answer.
    QTest::addColumn<QString>("platform");
    QTest::newRow("offscreen") << "offscreen";
    QTest::newRow("minimal") << "minimal";
    QTest::newRow("no display at all") << "";
}

void TestOneRegister::secondStartIsRefusedFirstUnharmed()
{
    QFETCH(QString, platform);
    QTemporaryDir dir;
    const ProgramInfo program = ProgramInfo::forFolder(dir.path());
    QProcess first;
    QVERIFY(startRegister(first, dir.path()));
    QVERIFY2(answers(program), first.readAllStandardError().constData());
    const QString ini = dir.filePath(QStringLiteral("TOVI-Kasse.ini"));
    const QByteArray settings = readAll(ini);
    QVERIFY(!settings.isEmpty());
    const QString lockFile = ProgramFolderLock(program).lockFilePath();
    QCOMPARE(lockHolder(lockFile), first.processId());
    // A register that has run for an hour keeps its lock.
    age(lockFile);

    QProcess second;
    QVERIFY(startRegister(second, dir.path(), platform));
    const bool ended = second.waitForFinished(20000);
    if (!ended) {
        second.kill(); // started by this test
        second.waitForFinished();
    }
    const QString told = QString::fromLocal8Bit(second.readAllStandardError());
    QVERIFY2(ended, qPrintable(told));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 1);
    QVERIFY2(told.contains(QStringLiteral("Die Kasse l\u00E4uft bereits.")), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("nach vorne geholt")), qPrintable(told));

    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(lockHolder(lockFile), first.processId());
    QCOMPARE(readAll(ini), settings);
    QVERIFY(answers(program, 3000));
    ProgramFolderLock again(program);
    QCOMPARE(again.acquire(), ProgramFolderLock::Result::HeldByAnother);

    first.terminate();
    first.waitForFinished();
}

void TestOneRegister::killedRegisterLeavesNoBlockingLock()
{
    QTemporaryDir dir;
    const ProgramInfo program = ProgramInfo::forFolder(dir.path());
    QProcess first;
    QVERIFY(startRegister(first, dir.path()));
    QVERIFY(answers(program));
    first.kill(); // SIGKILL: nothing is cleaned up, as at a power cut
    first.waitForFinished();
    const QString lockFile = ProgramFolderLock(program).lockFilePath();
    QVERIFY(QFile::exists(lockFile));

    QProcess next;
    QVERIFY(startRegister(next, dir.path()));
    QVERIFY2(answers(program), next.readAllStandardError().constData());
    QCOMPARE(lockHolder(lockFile), next.processId());
    next.kill();
    next.waitForFinished();
}

QTEST_GUILESS_MAIN(TestOneRegister)
#include "tst_oneregister.moc"

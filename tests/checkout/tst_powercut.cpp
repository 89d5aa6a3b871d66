#include "platform/TextFile.h"
#include "settings/ArticleTable.h"
#include "settings/LoadSettings.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <signal.h>

// Kills a process that runs checkouts at random moments, as a power cut would, and checks
// after each kill that the settings file reads back whole and that the stored counters
// lag the protocol by at most the one unit in flight.
class TestPowerCut : public QObject
{
    Q_OBJECT

private slots:
    void killsLeaveConsistentFiles();

private:
    struct Counts
    {
        qint64 protocolLines = 0;
        qint64 counterSum = 0;
        qint64 voucherNumber = 0;
        int missingKeys = 0;
    };
    Counts countsIn(const QString& folder);
};

TestPowerCut::Counts TestPowerCut::countsIn(const QString& folder)
{
    Counts c;
    const QDir protocols(QDir(folder).filePath(QStringLiteral("Protokolle")));
    for (const QString& name :
         protocols.entryList({QStringLiteral("Kassen-Protokoll_*")}, QDir::Files))
        c.protocolLines +=
            TextFile::readLines(protocols.filePath(name)).value_or(QStringList{}).size();
    SettingsFile file(ProgramInfo::forFolder(folder));
    const IniDocument doc = file.snapshot();
    // Every key of the first run is still there.
    for (const char* key : {"Rollenbreite", "WSParameter2", "BZeile1", "OKL", "ID"})
        if (doc.read(QStringLiteral("General"), QLatin1String(key), QStringLiteral("<fehlt>")) ==
            u"<fehlt>")
            ++c.missingKeys;
    for (int n = 1; n <= ArticleTable::kSlots; ++n) {
        const QString tz = doc.read(QStringLiteral("Auswertung"), QStringLiteral("TZ%1").arg(n),
                                    QStringLiteral("x"));
        const QString wc = doc.read(QStringLiteral("WebColor"), QStringLiteral("WCol%1").arg(n));
        if (tz == u"x" || wc.isEmpty())
            ++c.missingKeys;
        c.counterSum += tz.toLongLong();
    }
    c.voucherNumber = doc.read(QStringLiteral("General"), QStringLiteral("ID")).toLongLong();
    return c;
}

void TestPowerCut::killsLeaveConsistentFiles()
{
    const int kills = qEnvironmentVariableIntValue("TOVI_POWERCUT_KILLS") > 0
                          ? qEnvironmentVariableIntValue("TOVI_POWERCUT_KILLS")
                          : 30;
    QTemporaryDir dir;
    QRandomGenerator random(20250429);
    const QString soak = QCoreApplication::applicationDirPath() + QStringLiteral("/checkout_soak");
    Counts before;
    for (int i = 0; i < kills; ++i) {
        QProcess child;
        child.start(soak, {dir.path()});
        QVERIFY2(child.waitForStarted(5000), qPrintable(child.errorString()));
        QVERIFY(child.waitForReadyRead(10000));
        QTest::qSleep(int(random.bounded(1, 40)));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(5000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit); // it was still booking

        const Counts after = countsIn(dir.path());
        QCOMPARE(after.missingKeys, 0);
        const qint64 newLines = after.protocolLines - before.protocolLines;
        const qint64 newCounts = after.counterSum - before.counterSum;
        const qint64 newVouchers = after.voucherNumber - before.voucherNumber;
        QVERIFY2(newLines - newCounts >= 0 && newLines - newCounts <= 1,
                 qPrintable(QStringLiteral("kill %1: %2 lines, %3 counted")
                                .arg(i)
                                .arg(newLines)
                                .arg(newCounts)));
        QCOMPARE(newVouchers, newCounts);
        before = after;
    }
    QVERIFY(before.protocolLines > 0);
}

QTEST_GUILESS_MAIN(TestPowerCut)
#include "tst_powercut.moc"

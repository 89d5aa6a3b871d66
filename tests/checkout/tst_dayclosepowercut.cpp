#include "ForgetfulFolder.h"
#include "base/os/TextFile.h"
#include "base/settings/ArticleTable.h"
#include "base/settings/SettingsFile.h"
#include "core/checkout/DayClose.h"
#include "core/settings/FirstRunSettings.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <signal.h>

// Cuts the power of a process that sells and closes the day over and over, on a disk that
// forgets everything not synced (ForgetfulDisk.cpp), and checks after each cut that every
// protocol line is in exactly one close or still in the counters' period: no reset without
// its archive, no close counted twice, and a close cut before its reset is finished at the
// next start.
class TestDayClosePowerCut : public QObject
{
    Q_OBJECT

private slots:
    void cutsNeverLoseAClose();

private:
    struct State
    {
        int closes = 0;        // number of the newest close (a CSV)
        int previousClose = 0; // the one before it
        int lastReset = 0;     // the close number stored with the last reset
        qint64 protocolLines = 0;
        qint64 closedUnits = 0; // all closes' protocol units
        qint64 lastCloseCounted = 0;
        qint64 counterSum = 0;
        QString broken; // what is not whole
    };
    State stateOf(const QString& folder);
};

namespace {
QString rowValue(const QStringList& rows, const QString& name)
{
    for (const QString& row : rows)
        if (row.section(u';', 0, 0) == name)
            return row.section(u';', 1, 1);
    return QString();
}
} // namespace

TestDayClosePowerCut::State TestDayClosePowerCut::stateOf(const QString& folder)
{
    State s;
    const QDir protocols(QDir(folder).filePath(QStringLiteral("Protokolle")));
    for (const QString& name :
         protocols.entryList({QStringLiteral("Kassen-Protokoll_*")}, QDir::Files))
        s.protocolLines +=
            TextFile::readLines(protocols.filePath(name)).value_or(QStringList{}).size();
    const ProgramInfo program = ProgramInfo::forFolder(folder);
    const QDir closes(DayClose::folder(program));
    const int highest = DayClose::highestNumber(closes.path());
    for (int n = 1; n <= highest; ++n) {
        QFile csv(closes.filePath(DayClose::fileName(n, QStringLiteral("csv"))));
        const QFileInfo pdf(closes.filePath(DayClose::fileName(n, QStringLiteral("pdf"))));
        if (!csv.open(QIODevice::ReadOnly)) {
            // A PDF whose CSV the cut took is no close; its number stays used.
            if (!pdf.exists())
                s.broken += QStringLiteral("number %1 missing; ").arg(n);
            continue;
        }
        if (pdf.size() == 0)
            s.broken += QStringLiteral("close %1 has no PDF; ").arg(n);
        const QStringList rows = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"));
        if (rowValue(rows, QStringLiteral("Abschluss")) != QString::number(n) ||
            !rows.last().isEmpty() || rowValue(rows, QStringLiteral("Protokoll")).isEmpty())
            s.broken += QStringLiteral("close %1 is not whole; ").arg(n);
        s.closedUnits += rowValue(rows, QStringLiteral("Einheiten")).toLongLong();
        s.lastCloseCounted =
            rowValue(rows, QStringLiteral("Einheiten laut Z\u00E4hlern")).toLongLong();
        s.previousClose = s.closes;
        s.closes = n;
    }
    SettingsFile file(program);
    const IniDocument doc = file.snapshot();
    s.lastReset = doc.read(QStringLiteral("Auswertung"), QStringLiteral("Abschluss")).toInt();
    for (int n = 1; n <= ArticleTable::kSlots; ++n)
        s.counterSum +=
            doc.read(QStringLiteral("Auswertung"), QStringLiteral("TZ%1").arg(n)).toLongLong();
    if (doc.read(QStringLiteral("General"), QStringLiteral("ID")).isEmpty())
        s.broken += QStringLiteral("settings not whole; ");
    return s;
}

void TestDayClosePowerCut::cutsNeverLoseAClose()
{
    const int cuts = qEnvironmentVariableIntValue("TOVI_POWERCUT_KILLS") > 0
                         ? qEnvironmentVariableIntValue("TOVI_POWERCUT_KILLS")
                         : 40;
    ForgetfulFolder folder;
    QVERIFY(folder.create({{"Tasten", "TP2", "1,25"}, {"Tasten", "TP5", "2,50"}}));
    const QString dir = folder.path();

    QRandomGenerator random(20261217);
    const QString soak = QCoreApplication::applicationDirPath() + QStringLiteral("/dayclose_soak");
    int cutsBetweenCloseAndReset = 0;
    for (int i = 0; i < cuts; ++i) {
        QProcess child;
        child.setProcessEnvironment(folder.environment());
        child.start(soak, {dir});
        QVERIFY2(child.waitForStarted(5000), qPrintable(child.errorString()));
        QVERIFY2(child.waitForReadyRead(20000), qPrintable(child.readAllStandardError()));
        QTest::qSleep(int(random.bounded(1, 400)));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(5000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit); // it was still working
        QString error;
        QVERIFY2(folder.rebuild(&error), qPrintable(error));

        const State s = stateOf(dir);
        const QString where = QStringLiteral("cut %1: %2 closes, reset of %3, %4 lines, %5 "
                                             "closed, %6 counted; %7")
                                  .arg(i)
                                  .arg(s.closes)
                                  .arg(s.lastReset)
                                  .arg(s.protocolLines)
                                  .arg(s.closedUnits)
                                  .arg(s.counterSum)
                                  .arg(s.broken);
        QVERIFY2(s.broken.isEmpty(), qPrintable(where));
        // Never a reset without its close.
        QVERIFY2(s.lastReset == s.closes || s.lastReset == s.previousClose, qPrintable(where));
        // No unit closed twice.
        QVERIFY2(s.closedUnits <= s.protocolLines, qPrintable(where));
        if (s.lastReset != s.closes) {
            // Closed, the reset cut off: the counters are those of the close, nothing after.
            ++cutsBetweenCloseAndReset;
            QVERIFY2(s.closedUnits == s.protocolLines, qPrintable(where));
            QVERIFY2(s.counterSum == s.lastCloseCounted, qPrintable(where));
        } else {
            // The counters count the lines since; a unit in flight at a cut may lack its count.
            const qint64 uncounted = s.protocolLines - s.closedUnits - s.counterSum;
            QVERIFY2(uncounted >= 0 && uncounted <= i + 1, qPrintable(where));
        }
    }
    const State end = stateOf(dir);
    QVERIFY(end.closes > 0);
    qInfo("%d cuts, %d closes, %d cuts between a close and its reset", cuts, end.closes,
          cutsBetweenCloseAndReset);
}

QTEST_MAIN(TestDayClosePowerCut)
#include "tst_dayclosepowercut.moc"

#include "ForgetfulFolder.h"
#include "base/os/Regional.h"
#include "base/os/TextFile.h"
#include "base/settings/ArticleTable.h"
#include "core/checkout/UnprintedDocuments.h"
#include "core/settings/FirstRunSettings.h"
#include "core/settings/LoadSettings.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <signal.h>

// Cuts the power of a process that runs checkouts, at random moments, on a disk that
// forgets everything not synced (ForgetfulDisk.cpp), and checks after each cut that the
// settings file reads back whole and that the stored counters, voucher number and takings
// lag the protocol by at most the one unit in flight.
class TestPowerCut : public QObject
{
    Q_OBJECT

private slots:
    void cutsLeaveConsistentFiles();
    void voucherOfAUnitBookedAtTheCutIsOffered();

private:
    struct Counts
    {
        qint64 protocolLines = 0;
        Regional::Currency protocolMoney;
        qint64 counterSum = 0;
        qint64 voucherNumber = 0;
        Regional::Currency takings;
        int missingKeys = 0;
    };
    Counts countsIn(const QString& folder);
};

namespace {
const Regional::Currency kPrice2 = Regional::Currency::fromUnits(12500); // 1,25
const Regional::Currency kPrice5 = Regional::Currency::fromUnits(25000); // 2,50
} // namespace

TestPowerCut::Counts TestPowerCut::countsIn(const QString& folder)
{
    Counts c;
    const QDir protocols(QDir(folder).filePath(QStringLiteral("Protokolle")));
    for (const QString& name :
         protocols.entryList({QStringLiteral("Kassen-Protokoll_*")}, QDir::Files)) {
        const QStringList lines =
            TextFile::readLines(protocols.filePath(name)).value_or(QStringList{});
        c.protocolLines += lines.size();
        for (const QString& line : lines)
            c.protocolMoney =
                *c.protocolMoney.plus(Regional::Currency::fromText(line.section(u';', -1))
                                          .value_or(Regional::Currency::fromUnits(-1)));
    }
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
    const auto takings = Regional::Currency::fromText(
        doc.read(QStringLiteral("Auswertung"), QStringLiteral("KSumme")));
    if (!takings)
        ++c.missingKeys;
    c.takings = takings.value_or(Regional::Currency());
    return c;
}

void TestPowerCut::cutsLeaveConsistentFiles()
{
    const int cuts = qEnvironmentVariableIntValue("TOVI_POWERCUT_KILLS") > 0
                         ? qEnvironmentVariableIntValue("TOVI_POWERCUT_KILLS")
                         : 60;
    ForgetfulFolder folder;
    QVERIFY(folder.create({{"Tasten", "TP2", "1,25"}, {"Tasten", "TP5", "2,50"}}));
    const QString dir = folder.path();

    QRandomGenerator random(20250429);
    const QString soak = QCoreApplication::applicationDirPath() + QStringLiteral("/checkout_soak");
    Counts before = countsIn(dir);
    int cutsWithUnitInFlight = 0;
    for (int i = 0; i < cuts; ++i) {
        QProcess child;
        child.setProcessEnvironment(folder.environment());
        child.start(soak, {dir});
        QVERIFY2(child.waitForStarted(5000), qPrintable(child.errorString()));
        QVERIFY(child.waitForReadyRead(10000));
        QTest::qSleep(int(random.bounded(1, 40)));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(5000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit); // it was still booking
        QString error;
        QVERIFY2(folder.rebuild(&error), qPrintable(error));

        const Counts after = countsIn(dir);
        const qint64 newLines = after.protocolLines - before.protocolLines;
        const qint64 newCounts = after.counterSum - before.counterSum;
        const QString where =
            QStringLiteral("cut %1: %2 new lines, %3 counted")
                .arg(QString::number(i), QString::number(newLines), QString::number(newCounts));
        QVERIFY2(after.missingKeys == 0, qPrintable(where));
        // The unit in flight may be in the protocol without its counter: one line at most.
        const qint64 inFlight = newLines - newCounts;
        QVERIFY2(inFlight == 0 || inFlight == 1, qPrintable(where));
        cutsWithUnitInFlight += int(inFlight);
        QCOMPARE(after.voucherNumber - before.voucherNumber, newCounts);
        // Its price is all the takings may lack.
        const std::int64_t newMoney = after.protocolMoney.units() - before.protocolMoney.units();
        const std::int64_t missingMoney =
            newMoney - (after.takings.units() - before.takings.units());
        if (inFlight == 0)
            QVERIFY2(missingMoney == 0, qPrintable(where));
        else
            QVERIFY2(missingMoney == kPrice2.units() || missingMoney == kPrice5.units(),
                     qPrintable(where));
        before = after;
    }
    QVERIFY(before.protocolLines > 0);
    qInfo("%d cuts, %lld units booked, %d cuts with a unit in the protocol but not yet counted",
          cuts, before.counterSum, cutsWithUnitInFlight);
}

// The power goes in the instant after a unit was booked and before its voucher printed:
// after the restart the voucher is on the disk to be offered, and the units of the sale
// that were not yet booked are not.
void TestPowerCut::voucherOfAUnitBookedAtTheCutIsOffered()
{
    ForgetfulFolder folder;
    QVERIFY(folder.create({{"Tasten", "TP2", "1,25"}, {"General", "ID", "40"}}));
    const QString dir = folder.path();
    QProcess child;
    child.setProcessEnvironment(folder.environment());
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/checkout_soak"),
                {dir, QStringLiteral("--cut-at-print")});
    QVERIFY2(child.waitForStarted(5000), qPrintable(child.errorString()));
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QString error;
    QVERIFY2(folder.rebuild(&error), qPrintable(error));

    // The first unit (slot 2) was booked as voucher 41; the three of slot 5 were not.
    QCOMPARE(countsIn(dir).voucherNumber, 41);
    UnprintedDocuments list(ProgramInfo::forFolder(dir));
    QVERIFY2(list.load(&error), qPrintable(error));
    list.settleToPrint(41);
    QCOMPARE(list.documents().size(), size_t(1));
    QCOMPARE(list.documents()[0].voucherNumber, 41);
    QCOMPARE(list.documents()[0].slot, 2);
    QCOMPARE(list.documents()[0].price, QStringLiteral("1,25"));
}

QTEST_GUILESS_MAIN(TestPowerCut)
#include "tst_powercut.moc"

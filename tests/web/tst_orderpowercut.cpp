#include "../checkout/ForgetfulDiskImage.h"
#include "base/web/OrderFolder.h"
#include "core/web/OrderInbox.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <signal.h>

// Cuts the power of a process that prints web orders at random moments: every other cut
// on the disk that forgets whatever was not synced (ForgetfulDisk.cpp, rebuilt after the
// cut), the others a plain kill while new orders keep arriving. Afterwards every order was
// printed at least once and every print after an order's first is marked as a repeat.
class TestOrderPowerCut : public QObject
{
    Q_OBJECT

private slots:
    void killsLoseNoOrderAndMarkEveryRepeat();
};

void TestOrderPowerCut::killsLoseNoOrderAndMarkEveryRepeat()
{
    const int kills = qEnvironmentVariableIntValue("TOVI_POWERCUT_KILLS") > 0
                          ? qEnvironmentVariableIntValue("TOVI_POWERCUT_KILLS")
                          : 40;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Bestellungen"));
    QVERIFY(QDir().mkpath(folder));
    const QString log = dir.filePath(QStringLiteral("gedruckt.log"));
    const QString soak =
        QCoreApplication::applicationDirPath() + QStringLiteral("/order_inbox_soak");
    QRandomGenerator random(20261216);
    int written = 0;
    const auto writeOrders = [&](int count) {
        for (int i = 0; i < count; ++i, ++written)
            QVERIFY(OrderFolder::writeOrder(
                folder, QStringLiteral("%1.txt").arg(written, 5, 10, QChar(u'0')),
                QStringLiteral("Bestellung %1\r\n1 x Bier\r\n").arg(written).toLatin1()));
    };
    QTemporaryDir journal;
    QVERIFY(journal.isValid());
    QProcessEnvironment forgetful = QProcessEnvironment::systemEnvironment();
    forgetful.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TOVI_FORGETFUL_DISK));
    forgetful.insert(QStringLiteral("TOVI_FORGET_ROOT"), folder);
    forgetful.insert(QStringLiteral("TOVI_FORGET_JOURNAL"), journal.path());
    int killedWhileWorking = 0;
    for (int i = 0; i < kills; ++i) {
        // The forgetful disk keeps only what the inbox synced, so orders written meanwhile
        // by this process would vanish with the cut: they arrive on the plain kills only.
        const bool powerCut = i % 2 == 0;
        writeOrders(int(random.bounded(1, 4)));
        QProcess child;
        if (powerCut)
            child.setProcessEnvironment(forgetful);
        child.start(soak, {folder, log});
        QVERIFY2(child.waitForStarted(5000), qPrintable(child.errorString()));
        QVERIFY(child.waitForReadyRead(10000));
        QTest::qSleep(int(random.bounded(0, 6)));
        if (!powerCut)
            writeOrders(int(random.bounded(0, 3))); // orders arriving while it prints
        QTest::qSleep(int(random.bounded(0, 6)));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(5000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QString error;
        if (powerCut)
            QVERIFY2(ForgetfulDiskImage::rebuild(folder, journal.path(), &error),
                     qPrintable(error));
        killedWhileWorking += !QDir(folder).entryList({"*.txt"}, QDir::Files).isEmpty() ||
                              !QDir(folder + "/" + OrderInbox::kPrintingFolder).isEmpty();
    }
    // Power back: everything left is printed.
    QProcess drain;
    drain.start(soak, {folder, log, QStringLiteral("--drain")});
    QVERIFY(drain.waitForFinished(60000));
    QCOMPARE(drain.exitCode(), 0);

    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QMap<int, QStringList> prints; // order number → "first"/"repeat" in print order
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> parts = line.split('|');
        QCOMPARE(parts.size(), 2);
        prints[parts[0].mid(QByteArray("Bestellung ").size()).toInt()] << QString(parts[1]);
    }
    int repeats = 0;
    for (int n = 0; n < written; ++n) {
        QVERIFY2(prints.contains(n), qPrintable(QStringLiteral("order %1 lost").arg(n)));
        const QStringList& p = prints[n];
        for (qsizetype k = 1; k < p.size(); ++k)
            QVERIFY2(p[k] == u"repeat",
                     qPrintable(QStringLiteral("order %1 printed again unmarked").arg(n)));
        repeats += int(p.size()) - 1;
    }
    QCOMPARE(prints.size(), written);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{});
    QCOMPARE(QDir(folder + "/" + OrderInbox::kPrintingFolder).entryList(QDir::Files),
             QStringList{});
    qInfo("%d orders, %d kills (%d with work left), %d printed again as repeats", written, kills,
          killedWhileWorking, repeats);
}

QTEST_GUILESS_MAIN(TestOrderPowerCut)
#include "tst_orderpowercut.moc"

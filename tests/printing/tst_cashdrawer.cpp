/*
 * Runs OpenCashDrawer against a recording spooler, so no printer is needed. The setting text
 * decides whether a kick goes out: an empty optional means nothing was sent, a filled one carries
 * the spooler's result. The tests therefore look at both the return value and the recorded jobs,
 * which must agree.
 */
#include "core/checkout/CashDrawer.h"
#include "support/RecordingRawSpooler.h"

#include <QTest>

class TestCashDrawer : public QObject
{
    Q_OBJECT

private slots:
    void kickIsSentUnlessThereIsNoDrawer_data();
    void kickIsSentUnlessThereIsNoDrawer();
    void failureIsReported();
};

void TestCashDrawer::kickIsSentUnlessThereIsNoDrawer_data()
{
    QTest::addColumn<QString>("okl");
    QTest::addColumn<bool>("sent");
    QTest::newRow("1: no drawer") << "1" << false;
    QTest::newRow("1,0: no drawer") << "1,0" << false;
    QTest::newRow("0") << "0" << true;
    QTest::newRow("0 with spaces") << " 0 " << true;
    QTest::newRow("2") << "2" << true;
    // Unreadable values count as no drawer, like a new register.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("text") << "ja" << false;
}

void TestCashDrawer::kickIsSentUnlessThereIsNoDrawer()
{
    QFETCH(QString, okl);
    QFETCH(bool, sent);
    RecordingRawSpooler spooler;
    const auto result = OpenCashDrawer(okl, spooler, "Bondrucker");
    QCOMPARE(result.has_value(), sent);
    QCOMPARE(spooler.jobs().size(), size_t(sent ? 1 : 0));
    if (!sent)
        return;
    QVERIFY(result->ok);
    const RecordingRawSpooler::Job& job = spooler.jobs()[0];
    QCOMPARE(job.printerName, QStringLiteral("Bondrucker"));
    QCOMPARE(job.documentName, QStringLiteral("KassenLade"));
    // The job must be exactly these five bytes; an added line feed or initialise sequence would
    // fail here.
    QCOMPARE(job.bytes, QByteArray::fromHex("1b70006464"));
}

void TestCashDrawer::failureIsReported()
{
    RecordingRawSpooler spooler;
    spooler.failWith("Der Drucker „Bondrucker“ nimmt zurzeit keine Druckaufträge an.");
    const auto result = OpenCashDrawer("0", spooler);
    QVERIFY(result && !result->ok);
    QVERIFY(result->errorGerman.contains("keine Druckaufträge"));
    // A refused job is recorded too, so there is an entry to look at. Without a third argument the
    // printer name stays empty.
    QCOMPARE(spooler.jobs()[0].printerName, QString()); // the default printer
}

QTEST_GUILESS_MAIN(TestCashDrawer)
#include "tst_cashdrawer.moc"

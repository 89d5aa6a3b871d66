/*
 * Runs SalesLedger against a temporary program folder, a settings file on disk and a clock that
 * the tests set themselves, then checks what it leaves in the protocol files, in the settings keys
 * and in its own memory. init() rebuilds folder, file and ledger, and book() plays a whole
 * checkout in the order openSalesProtocol(), bookUnit() per unit, storeVoucherNumber(),
 * closeSalesProtocol(). The failure cases take away write permission or disk space around a ledger
 * call and then check that numbers, counters and files still agree.
 */
#include "FullDisk.h"
#include "base/os/TextFile.h"
#include "core/checkout/SalesLedger.h"
#include "core/os/Clock.h"
#include "core/settings/FirstRunSettings.h"
#include "core/settings/LoadSettings.h"
#include "support/FakeClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// The ledger on a real program folder with a first-run settings file.
class TestSalesLedger : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again before every data row, so no row
    // sees the counters or takings of the one before it.
    void init();
    void booksUnitsInSlotOrder();
    void protocolBytesAreWindows1252WithCrLf();
    void emptyOrderStillWritesCountersAndCreatesFile();
    void checkoutAcrossMidnightStaysInOneFile();
    void receiptLog_data();
    void receiptLog();
    void takings_data();
    void takings();
    void unreadableTakingsAreNotOverwritten();
    void readOnlyProtocolFolderBooksNothing();
    void unstoredUnitIsTakenBack_data();
    void unstoredUnitIsTakenBack();
    void halfWrittenProtocolLineIsTakenBack();

private:
    // Books `units` as the checkout does: open, units in slot order, store, close.
    void book(const OrderUnits& units);
    QString read(const char* section, const QString& key)
    {
        return m_file->IniRead(QLatin1String(section), key);
    }
    // A file that can't be read yields the single line "<missing>", while an existing empty file
    // yields an empty list. Comparing with an empty list therefore also proves that the file was
    // created.
    QStringList protocol(const QString& name)
    {
        return TextFile::readLines(m_dir->filePath(QStringLiteral("Protokolle/") + name))
            .value_or(QStringList{QStringLiteral("<missing>")});
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsFile> m_file;
    FakeClock m_clock{QDateTime(QDate(2025, 4, 29), QTime(16, 13, 42))};
    RegisterSettings m_settings;
    // Declared last so that it is destroyed first, before the clock and the settings file it was
    // constructed from.
    std::unique_ptr<SalesLedger> m_ledger;
};

void TestSalesLedger::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QDir(m_dir->path()).mkdir(QStringLiteral("Protokolle"));
    m_file = std::make_unique<SettingsFile>(ProgramInfo::forFolder(m_dir->path()));
    WriteDefaultSettings(*m_file);
    // The semicolon in the name is deliberate test data: it is also the protocol's field
    // separator, and the expected lines show that the name is written unchanged, without quoting.
    m_file->IniWrite(QStringLiteral("Tasten"), QStringLiteral("TN5"),
                     QStringLiteral("Bier; gross"));
    m_file->IniWrite(QStringLiteral("Tasten"), QStringLiteral("TP5"), QStringLiteral("2,50"));
    // Voucher numbers start at 40, so the expected values below are 40 plus the number of units
    // booked.
    m_file->IniWrite(QStringLiteral("General"), QStringLiteral("ID"), QStringLiteral("40"));
    m_settings = LoadSettings(*m_file).settings;
    // The clock is a member that outlives a single test, and book() moves it on, so it has to be
    // set back for the expected timestamps to hold.
    m_clock.set(QDateTime(QDate(2025, 4, 29), QTime(16, 13, 42)));
    m_ledger = std::make_unique<SalesLedger>(*m_file, m_clock);
    m_ledger->load(m_settings);
}

// Units are indexed from 0 and articles from 1: units[4] holds the quantity for slot 5, whose name
// and price come from articles[5]. The check macros return from this helper only, so after a
// failure here the calling test still runs its next lines.
void TestSalesLedger::book(const OrderUnits& units)
{
    QVERIFY(m_ledger->openSalesProtocol());
    for (int n = 1; n <= 36; ++n)
        for (qint64 u = 0; u < units[n - 1]; ++u) {
            QCOMPARE(m_ledger->bookUnit(n, m_settings.articles[n]), SalesLedger::BookStep::Booked);
            // One second per unit gives each protocol line its own time, which makes the booking
            // order visible in the file.
            m_clock.advanceSeconds(1);
        }
    QVERIFY(m_ledger->storeVoucherNumber());
    m_ledger->closeSalesProtocol();
}

void TestSalesLedger::booksUnitsInSlotOrder()
{
    OrderUnits units{};
    // Slot 5 is filled in before slot 2, yet slot 2 must come first in the protocol because book()
    // walks the slots upwards.
    units[4] = 3;
    units[1] = 1;
    book(units);
    const QStringList lines = protocol(QStringLiteral("Kassen-Protokoll_29-04-25.txt"));
    // Slot 2 keeps the name and price from WriteDefaultSettings(), as init() only replaces those
    // of slot 5. The price is logged as the text it was set to, here "1,".
    QCOMPARE(lines,
             (QStringList{"29.04.2025;16:13:42;Taste 2;1,", "29.04.2025;16:13:43;Bier; gross;2,50",
                          "29.04.2025;16:13:44;Bier; gross;2,50",
                          "29.04.2025;16:13:45;Bier; gross;2,50"}));
    QCOMPARE(read("Auswertung", "TZ2"), QStringLiteral("1"));
    QCOMPARE(read("Auswertung", "TZ5"), QStringLiteral("3"));
    QCOMPARE(read("Auswertung", "TZ1"), QStringLiteral("0"));
    // One voucher number per unit, not per checkout: 40 + 1 + 3 = 44.
    QCOMPARE(read("General", "ID"), QStringLiteral("44"));
    QCOMPARE(m_ledger->voucherNumber(), 44);
    // A second checkout appends to the same day's file.
    units = {};
    units[0] = 1;
    book(units);
    QCOMPARE(protocol(QStringLiteral("Kassen-Protokoll_29-04-25.txt")).size(), 5);
    QCOMPARE(read("General", "ID"), QStringLiteral("45"));
}

void TestSalesLedger::protocolBytesAreWindows1252WithCrLf()
{
    // Only the copy in memory is changed. The new name still reaches both logs because the
    // articles are passed in with each call.
    m_settings.articles[5].name = QStringLiteral("Wei\u00DFbier \u20AC");
    OrderUnits units{};
    units[4] = 2;
    book(units);
    QVERIFY(m_ledger->WriteReceiptLog(units, m_settings.articles, false));
    const auto bytes = [&](const char* name) {
        QFile f(m_dir->filePath(QStringLiteral("Protokolle/") + QLatin1String(name)));
        // Opened without the Text flag, so no line ending is translated and the CR LF pairs can be
        // compared byte for byte.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    // In Windows-1252 the sharp s is the single byte DF and the euro sign the single byte 80. The
    // literal is split after \xDF because the following "b" is a hex digit and would otherwise be
    // read as part of the escape.
    QCOMPARE(bytes("Kassen-Protokoll_29-04-25.txt"), QByteArray("29.04.2025;16:13:42;Wei\xDF"
                                                                "bier \x80;2,50\r\n"
                                                                "29.04.2025;16:13:43;Wei\xDF"
                                                                "bier \x80;2,50\r\n"));
    // Both receipt lines carry 16:13:44: the two bookings moved the clock from :42 to :44, and
    // nothing moves it while the receipt is written. A rule of 43 equals signs closes the receipt.
    QCOMPARE(bytes("Quittungs-Protokoll_29-04-25.txt"), QByteArray("29.04.2025;16:13:44;Wei\xDF"
                                                                   "bier \x80;2,50\r\n"
                                                                   "29.04.2025;16:13:44;Wei\xDF"
                                                                   "bier \x80;2,50\r\n") +
                                                            QByteArray(43, '=') + "\r\n");
}

void TestSalesLedger::emptyOrderStillWritesCountersAndCreatesFile()
{
    book(OrderUnits{});
    QCOMPARE(protocol(QStringLiteral("Kassen-Protokoll_29-04-25.txt")), QStringList{});
    QCOMPARE(read("General", "ID"), QStringLiteral("40"));
    QVERIFY(m_ledger->addTakings(QStringLiteral("0,00 \u20AC")));
    QCOMPARE(read("Auswertung", "KSumme"), QStringLiteral("0"));
}

void TestSalesLedger::checkoutAcrossMidnightStaysInOneFile()
{
    // The first unit is booked at 23:59:59 and the second, one second later, on the 30th. The date
    // in each line follows the clock, while the file stays the one named after the day it was
    // opened.
    m_clock.set(QDateTime(QDate(2025, 4, 29), QTime(23, 59, 59)));
    OrderUnits units{};
    units[4] = 2;
    book(units);
    const QStringList lines = protocol(QStringLiteral("Kassen-Protokoll_29-04-25.txt"));
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[1].startsWith(QStringLiteral("30.04.2025;00:00:00;")));
    QVERIFY(!QFile::exists(
        m_dir->filePath(QStringLiteral("Protokolle/Kassen-Protokoll_30-04-25.txt"))));
}

void TestSalesLedger::receiptLog_data()
{
    QTest::addColumn<bool>("advance");
    QTest::addColumn<qint64>("idAfter");
    // Two units with `advance` set take the number from 40 to 42; without it the receipt leaves
    // the number at 40.
    QTest::newRow("BQC 1") << true << qint64(42);
    QTest::newRow("BQC 0") << false << qint64(40);
}

void TestSalesLedger::receiptLog()
{
    QFETCH(bool, advance);
    QFETCH(qint64, idAfter);
    OrderUnits units{};
    units[4] = 2;
    QVERIFY(m_ledger->WriteReceiptLog(units, m_settings.articles, advance));
    QCOMPARE(m_ledger->voucherNumber(), idAfter);
    QCOMPARE(read("General", "ID"), QStringLiteral("40")); // stored by the next checkout
    // A receipt is not a sale: the counter of slot 5 stays at 0 although two of its units were
    // logged.
    QCOMPARE(read("Auswertung", "TZ5"), QStringLiteral("0"));
    QVERIFY(m_ledger->WriteReceiptLog(units, m_settings.articles, advance));
    const QStringList lines = protocol(QStringLiteral("Quittungs-Protokoll_29-04-25.txt"));
    const QString sep(43, u'=');
    // Each call writes two unit lines and one separator, so two calls give six lines with the
    // separators at indexes 2 and 5.
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[2], sep);
    QCOMPARE(lines[5], sep);
    QCOMPARE(lines[0], QStringLiteral("29.04.2025;16:13:42;Bier; gross;2,50"));
    // The next checkout's first voucher follows the advanced number.
    units = {};
    units[0] = 1;
    book(units);
    // With `advance` the second receipt adds 2 more and the checkout 1: 42 + 2 + 1 = 45. Without
    // it only the checkout counts: 40 + 0 + 1 = 41.
    QCOMPARE(read("General", "ID"), QString::number(idAfter + (advance ? 2 : 0) + 1));
}

void TestSalesLedger::takings_data()
{
    QTest::addColumn<QStringList>("totals");
    QTest::addColumn<QString>("stored");
    QTest::newRow("one sale") << QStringList{QStringLiteral("7,50 \u20AC")} << "7,5";
    QTest::newRow("grouped") << QStringList{QStringLiteral("1.234,50 \u20AC"),
                                            QStringLiteral("0,25 \u20AC")}
                             << "1234,75";
    // Binary floating point would give 0.30000000000000004 here, so this row fails if the sum is
    // ever kept in a double and written in full.
    QTest::newRow("cents add exactly")
        << QStringList{QStringLiteral("0,10 \u20AC"), QStringLiteral("0,20 \u20AC")} << "0,3";
}

void TestSalesLedger::takings()
{
    QFETCH(QStringList, totals);
    QFETCH(QString, stored);
    for (const QString& t : totals)
        QVERIFY(m_ledger->addTakings(t));
    QCOMPARE(read("Auswertung", "KSumme"), stored);
    // Text that is no amount is refused and must leave the stored sum as it was.
    QVERIFY(!m_ledger->addTakings(QStringLiteral("kaputt")));
    QCOMPARE(read("Auswertung", "KSumme"), stored);
}

void TestSalesLedger::unreadableTakingsAreNotOverwritten()
{
    m_file->IniWrite(QStringLiteral("Auswertung"), QStringLiteral("KSumme"),
                     QStringLiteral("viel"));
    // The ledger loaded its figures in init(), so it has to load again to meet the unreadable sum.
    m_ledger->load(LoadSettings(*m_file).settings);
    QVERIFY(!m_ledger->addTakings(QStringLiteral("2,50 \u20AC")));
    QVERIFY(m_ledger->lastError().contains(QStringLiteral("KSumme")));
    QCOMPARE(read("Auswertung", "KSumme"), QStringLiteral("viel"));
}

void TestSalesLedger::readOnlyProtocolFolderBooksNothing()
{
    const QString folder = m_dir->filePath(QStringLiteral("Protokolle"));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    const bool opened = m_ledger->openSalesProtocol();
    // Permissions go back before the first check, because a failing check returns at once and
    // would leave the folder read-only.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!opened);
    QVERIFY(m_ledger->lastError().contains(QStringLiteral("Verkaufsprotokoll")));
    // Booking without an open protocol must fail before anything is counted: the number stays 40
    // and the counter 0.
    QCOMPARE(m_ledger->bookUnit(5, m_settings.articles[5]), SalesLedger::BookStep::ProtocolFailed);
    QCOMPARE(m_ledger->voucherNumber(), 40);
    QCOMPARE(read("Auswertung", "TZ5"), QStringLiteral("0"));
}

void TestSalesLedger::unstoredUnitIsTakenBack_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("read-only settings file") << false;
    QTest::newRow("full disk") << true;
}

void TestSalesLedger::unstoredUnitIsTakenBack()
{
    QFETCH(bool, fullDisk);
    const QString path =
        m_dir->filePath(QStringLiteral("Protokolle/Kassen-Protokoll_29-04-25.txt"));
    OrderUnits units{};
    units[4] = 1;
    book(units);
    // Keeps the exact bytes after one good sale, so that the failed unit can be shown to leave no
    // trace, not even a partial line.
    const QByteArray protocolBefore = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(m_ledger->openSalesProtocol());
    SalesLedger::BookStep step;
    {
        const QString ini = m_file->IniPath();
        // Optional, so that only the "full disk" row creates the object; the closing brace ends
        // its effect before the results are read.
        std::optional<FullDisk> disk;
        if (fullDisk)
            disk.emplace();
        else
            QFile::setPermissions(ini, QFile::ReadOwner);
        step = m_ledger->bookUnit(5, m_settings.articles[5]);
        QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
    }
    m_ledger->closeSalesProtocol();
    QCOMPARE(step, SalesLedger::BookStep::SettingsFailed);
    QVERIFY(m_ledger->lastError().contains(QStringLiteral("TZ5")));
    QVERIFY(m_ledger->lastError().contains(QStringLiteral("auch nicht im Protokoll")));
    // Not booked anywhere: the protocol has its old bytes, memory and file the old counts.
    QFile protocolFile(path);
    QVERIFY(protocolFile.open(QIODevice::ReadOnly));
    QCOMPARE(protocolFile.readAll(), protocolBefore);
    // 41 comes from the first, successful unit (40 + 1); the failed one must not use up a number.
    QCOMPARE(m_ledger->voucherNumber(), 41);
    QCOMPARE(m_ledger->salesCounter(5), 1);
    // 25000 units stand for 2,50, so one unit is a ten-thousandth of the currency. The amount is
    // the price of the first sale, which bookUnit() adds to the takings itself.
    QCOMPARE(m_ledger->takings(), Regional::Currency::fromUnits(25000));
    QCOMPARE(read("Auswertung", "TZ5"), QStringLiteral("1"));
    QCOMPARE(read("General", "ID"), QStringLiteral("41"));
    QCOMPARE(read("Auswertung", "KSumme"), QStringLiteral("2,5"));
    // The next unit, once the file can be written, takes the next number.
    book(units);
    QCOMPARE(protocol(QStringLiteral("Kassen-Protokoll_29-04-25.txt")).size(), 2);
    QCOMPARE(read("General", "ID"), QStringLiteral("42"));
    QCOMPARE(read("Auswertung", "KSumme"), QStringLiteral("5"));
}

void TestSalesLedger::halfWrittenProtocolLineIsTakenBack()
{
    OrderUnits units{};
    units[4] = 1;
    book(units);
    const QString path =
        m_dir->filePath(QStringLiteral("Protokolle/Kassen-Protokoll_29-04-25.txt"));
    QVERIFY(m_ledger->openSalesProtocol());
    SalesLedger::BookStep step;
    {
        // Room for a few bytes of the next line only.
        FullDisk disk(rlim_t(QFileInfo(path).size() + 10));
        // The file holds one line of 38 bytes, CR LF included, so the limit is 48 and only 10 of
        // the next 38 bytes fit. The ledger has to remove that fragment again.
        step = m_ledger->bookUnit(5, m_settings.articles[5]);
    }
    QCOMPARE(step, SalesLedger::BookStep::ProtocolFailed);
    QVERIFY2(m_ledger->lastError().contains(QStringLiteral("zu gro\u00DF")),
             qPrintable(m_ledger->lastError()));
    QCOMPARE(m_ledger->voucherNumber(), 41);
    // With room again, the next unit's line follows the last whole one, no fragment between.
    QCOMPARE(m_ledger->bookUnit(5, m_settings.articles[5]), SalesLedger::BookStep::Booked);
    m_ledger->closeSalesProtocol();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The second line reads 16:13:43 because only book() moves the clock; the failed and the
    // repeated call both happen at that second.
    QCOMPARE(f.readAll(), QByteArray("29.04.2025;16:13:42;Bier; gross;2,50\r\n"
                                     "29.04.2025;16:13:43;Bier; gross;2,50\r\n"));
    // storeVoucherNumber() was not called after this unit, so bookUnit() has written the new
    // number to the file itself.
    QCOMPARE(read("General", "ID"), QStringLiteral("42"));
}

// The guiless main creates no GUI application, so these tests need no display.
QTEST_GUILESS_MAIN(TestSalesLedger)
#include "tst_salesledger.moc"

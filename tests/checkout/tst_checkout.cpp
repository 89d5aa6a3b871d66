/*
 * Runs Checkout through whole sales against a temporary program folder and judges them by what
 * they leave behind: events at the recording devices, counters in the settings file and lines in
 * the protocol of the day. init() builds folder and settings anew before a test, and reload()
 * makes a ledger and a checkout from the settings as they stand on disk, so tests change keys with
 * setKey() first and reload after. Failures are produced for real, by permissions, a file size
 * limit, a removed folder or damaged counters. What could not be booked must come back in the
 * outcome, and no voucher may be printed for it.
 */
#include "FullDisk.h"
#include "base/os/TextFile.h"
#include "core/checkout/Checkout.h"
#include "core/os/Clock.h"
#include "core/settings/FirstRunSettings.h"
#include "core/settings/LoadSettings.h"
#include "support/FakeClock.h"
#include "support/RecordingCheckoutDevices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The checkout sequence against a real program folder and recording devices.
class TestCheckout : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and again before each data row, so no row
    // sees the counters of the one before.
    void init();
    void vouchersFollowBookingInSlotOrder();
    void emptyOrder();
    void receiptRule_data();
    void receiptRule();
    void receiptOnlyRegisterBooksWithoutVouchers();
    void noVouchersSwitch_data();
    void noVouchersSwitch();
    void receiptButtonAdvancesVoucherNumber_data();
    void receiptButtonAdvancesVoucherNumber();
    void refusedVoucherIsReportedAndReprintedOnce();
    void readOnlyProtocolFolderLeavesOrderUnbooked();
    void unwritableSettingsSellNothingUntilWritable();
    void fullDiskInTheMiddleKeepsTheRestInTheOrder();
    void vanishedProtocolFolder_data();
    void vanishedProtocolFolder();
    void receiptButtonBooksNothing();
    void invalidQuantityBooksNothing();
    void unreadableCountersBookNothing_data();
    void unreadableCountersBookNothing();

private:
    // Slots are counted from 1 as in the key names TP2 or TZ5; slots left out get the quantity
    // "0".
    OpenOrder order(std::initializer_list<std::pair<int, const char*>> quantities);
    void setKey(const char* section, const char* key, const QString& value);
    QString read(const char* section, const QString& key)
    {
        return m_file->IniRead(QLatin1String(section), key);
    }
    // Counts lines in the protocol of 29.04.2025, the day m_clock stands at. A file that cannot be
    // read counts as 0 lines, so 0 also covers a protocol that was not created.
    int protocolLines(const char* prefix)
    {
        return int(TextFile::readLines(
                       m_dir->filePath(
                           QStringLiteral("Protokolle/%1_29-04-25.txt").arg(QLatin1String(prefix))))
                       .value_or(QStringList{})
                       .size());
    }
    void reload();

    // Declared in the order they build on each other. Destruction runs backwards, so the checkout
    // goes before the devices and the ledger it was given, and the temporary folder goes last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsFile> m_file;
    // The date is part of the protocol file name that protocolLines() looks for; both have to be
    // changed together.
    FakeClock m_clock{QDateTime(QDate(2025, 4, 29), QTime(16, 13, 42))};
    // A snapshot from the last reload(), handed to complete() and receiptOnly(). A later setKey()
    // does not show in it.
    RegisterSettings m_settings;
    std::unique_ptr<SalesLedger> m_ledger;
    RecordingCheckoutDevices m_devices;
    std::unique_ptr<Checkout> m_checkout;
};

// The common starting point: slot 5 costs 2,50, slot 2 costs 4,00 and the last voucher number is
// 40, so the first voucher of a test is 41.
void TestCheckout::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QDir(m_dir->path()).mkdir(QStringLiteral("Protokolle"));
    m_file = std::make_unique<SettingsFile>(ProgramInfo::forFolder(m_dir->path()));
    WriteDefaultSettings(*m_file);
    setKey("Tasten", "TP5", QStringLiteral("2,50"));
    setKey("Tasten", "TP2", QStringLiteral("4"));
    setKey("General", "ID", QStringLiteral("40"));
    // Also drops the callbacks and failing vouchers of the previous test. One test stores an
    // afterVoucher lambda that refers to a local variable, which must not be called once that test
    // has returned.
    m_devices = RecordingCheckoutDevices();
    // Comes last, because it reads the keys written above.
    reload();
}

void TestCheckout::setKey(const char* section, const char* key, const QString& value)
{
    m_file->IniWrite(QLatin1String(section), QLatin1String(key), value);
}

// Stands in for a restart of the register: settings, ledger and checkout are made anew from the
// file, so numbers kept only in memory are gone. Recorded events stay, since m_devices is not
// replaced.
void TestCheckout::reload()
{
    m_settings = LoadSettings(*m_file).settings;
    m_ledger = std::make_unique<SalesLedger>(*m_file, m_clock);
    m_ledger->load(m_settings);
    m_checkout = std::make_unique<Checkout>(*m_ledger, m_devices);
}

OpenOrder TestCheckout::order(std::initializer_list<std::pair<int, const char*>> quantities)
{
    OpenOrder::QuantityTexts texts;
    texts.fill(QStringLiteral("0"));
    // The arrays are counted from 0: {5, "3"} goes to texts[4], and the same shift applies to
    // booked[4] and notBooked[4] in the checks.
    for (const auto& [slot, text] : quantities)
        texts[slot - 1] = QString::fromUtf8(text);
    return OpenOrder(m_settings.articles, texts);
}

// The order names slot 5 before slot 2, yet slot 2 must print first: slots decide the order, not
// the input. The drawer opens ahead of the vouchers.
void TestCheckout::vouchersFollowBookingInSlotOrder()
{
    const CheckoutOutcome out =
        m_checkout->complete(order({{5, "3"}, {2, "1"}}), m_settings, false);
    QCOMPARE(out.status, CheckoutOutcome::Status::Completed);
    QCOMPARE(m_devices.events, (QStringList{"drawer", "voucher Taste 2 #41", "voucher Taste 5 #42",
                                            "voucher Taste 5 #43", "voucher Taste 5 #44"}));
    // One unit at 4,00 and three at 2,50 make 11,50. The file stores the same sum as "11,5",
    // without the trailing zero, and the voucher number goes from 40 to 44 for four units.
    QCOMPARE(out.bookedTotalText, QStringLiteral("11,50 \u20AC"));
    QCOMPARE(read("General", "ID"), QStringLiteral("44"));
    QCOMPARE(read("Auswertung", "TZ5"), QStringLiteral("3"));
    QCOMPARE(read("Auswertung", "KSumme"), QStringLiteral("11,5"));
    QCOMPARE(protocolLines("Kassen-Protokoll"), 4);
    QVERIFY(out.failedPrints.empty());
    QVERIFY(out.problems.isEmpty());
}

// Completing an order without units is a valid way to open the drawer. It creates the protocol
// file but moves neither voucher number nor takings, and even with the receipt switch on no
// receipt comes out.
void TestCheckout::emptyOrder()
{
    const CheckoutOutcome out = m_checkout->complete(order({}), m_settings, true);
    QCOMPARE(out.status, CheckoutOutcome::Status::Completed);
    QCOMPARE(m_devices.events, QStringList{"drawer"});
    QCOMPARE(out.bookedTotalText, QStringLiteral("0,00 \u20AC"));
    QVERIFY(
        QFile::exists(m_dir->filePath(QStringLiteral("Protokolle/Kassen-Protokoll_29-04-25.txt"))));
    QCOMPARE(read("General", "ID"), QStringLiteral("40"));
    QCOMPARE(read("Auswertung", "KSumme"), QStringLiteral("0"));
}

void TestCheckout::receiptRule_data()
{
    QTest::addColumn<QString>("bddr");
    QTest::addColumn<QString>("bdanz");
    QTest::addColumn<bool>("receiptSwitch");
    QTest::addColumn<QString>("units");
    QTest::addColumn<int>("receipts");
    // The limit itself is still without receipt: with BDAnz 5, five units give none and the sixth
    // brings one.
    QTest::newRow("5 units, limit 5") << "1"
                                      << "5" << false << "5" << 0;
    QTest::newRow("6 units, limit 5") << "1"
                                      << "5" << false << "6" << 1;
    QTest::newRow("rule off") << "0"
                              << "5" << false << "6" << 0;
    QTest::newRow("switch on") << "0"
                               << "5" << true << "1" << 1;
    // Switch and rule may both ask for a receipt, but the guest gets one, not two.
    QTest::newRow("switch and rule: one receipt") << "1"
                                                  << "5" << true << "6" << 1;
    QTest::newRow("switch, empty order") << "1"
                                         << "5" << true << "0" << 0;
    // Only a readable rule with a readable limit prints: "ja" for BDDr or an empty BDAnz gives no
    // receipt even for 9 units.
    QTest::newRow("garbled rule is off") << "ja"
                                         << "5" << false << "9" << 0;
    QTest::newRow("garbled limit is off") << "1"
                                          << "" << false << "9" << 0;
}

void TestCheckout::receiptRule()
{
    QFETCH(QString, bddr);
    QFETCH(QString, bdanz);
    QFETCH(bool, receiptSwitch);
    QFETCH(QString, units);
    QFETCH(int, receipts);
    setKey("General", "BDDr", bddr);
    setKey("General", "BDAnz", bdanz);
    reload();
    // Keeps the bytes alive: order() takes a bare char pointer, which would dangle if it pointed
    // into a temporary.
    const QByteArray u = units.toLatin1();
    m_checkout->complete(order({{5, u.constData()}}), m_settings, receiptSwitch);
    // Counts events by the word in them, so rows without a receipt are checked too. The unit count
    // is then taken from the fifth comma-separated field of the event.
    QCOMPARE(int(m_devices.events.filter(QStringLiteral("receipt")).size()), receipts);
    if (receipts)
        QCOMPARE(m_devices.events.last().section(u',', 4, 4), units); // after the last voucher
}

// With NQD at 1 the drawer is the only device event, but booking goes on unchanged: three units
// take the number from 40 to 43 and write three protocol lines.
void TestCheckout::receiptOnlyRegisterBooksWithoutVouchers()
{
    setKey("General", "NQD", QStringLiteral("1"));
    reload();
    m_checkout->complete(order({{5, "3"}}), m_settings, false);
    QCOMPARE(m_devices.events, QStringList{"drawer"});
    QCOMPARE(read("General", "ID"), QStringLiteral("43"));
    QCOMPARE(protocolLines("Kassen-Protokoll"), 3);
}

void TestCheckout::noVouchersSwitch_data()
{
    QTest::addColumn<QString>("nqd");
    QTest::addColumn<int>("vouchers");
    QTest::newRow("0 prints") << "0" << 2;
    QTest::newRow("1 prints none") << "1" << 0;
    // Vouchers are the guests' claims: a damaged switch must not stop them.
    QTest::newRow("empty prints") << "" << 2;
    QTest::newRow("garbled prints") << "ja" << 2;
}

void TestCheckout::noVouchersSwitch()
{
    QFETCH(QString, nqd);
    QFETCH(int, vouchers);
    setKey("General", "NQD", nqd);
    reload();
    m_checkout->complete(order({{5, "2"}}), m_settings, false);
    QCOMPARE(int(m_devices.events.filter(QStringLiteral("voucher")).size()), vouchers);
    // The number advances by two in every row, whether vouchers are printed or not.
    QCOMPARE(read("General", "ID"), QStringLiteral("42"));
}

void TestCheckout::receiptButtonAdvancesVoucherNumber_data()
{
    QTest::addColumn<QString>("bqc");
    QTest::addColumn<int>("firstVoucherOfNextSale");
    QTest::newRow("1 advances") << "1" << 43;
    QTest::newRow("0 does not") << "0" << 41;
    QTest::newRow("empty does not") << "" << 41;
    QTest::newRow("garbled does not") << "ja" << 41;
}

// Shows the effect of the receipt button on the next sale. With BQC at 1 a receipt for two units
// uses up 41 and 42, so the next voucher is 43; with the other values it is 41.
void TestCheckout::receiptButtonAdvancesVoucherNumber()
{
    QFETCH(QString, bqc);
    QFETCH(int, firstVoucherOfNextSale);
    setKey("General", "BQC", bqc);
    reload();
    m_checkout->receiptOnly(order({{5, "2"}}), m_settings);
    // Clears the receipt event, so that the filter below sees only the sale.
    m_devices.events.clear();
    m_checkout->complete(order({{2, "1"}}), m_settings, false);
    QCOMPARE(m_devices.events.filter(QStringLiteral("voucher")),
             QStringList{QStringLiteral("voucher Taste 2 #%1").arg(firstVoucherOfNextSale)});
}

// A voucher the printer refuses is still sold: the sale stays Completed, the remaining vouchers
// are printed, and the refused one is returned in failedPrints for reprint().
void TestCheckout::refusedVoucherIsReportedAndReprintedOnce()
{
    // Three units take the numbers 41 to 43, so the failure hits the middle one and shows that
    // printing goes on after it.
    m_devices.failingVouchers = {42};
    const CheckoutOutcome out = m_checkout->complete(order({{5, "3"}}), m_settings, false);
    QCOMPARE(out.status, CheckoutOutcome::Status::Completed);
    QCOMPARE(out.failedPrints.size(), size_t(1));
    QCOMPARE(out.failedPrints[0].voucherNumber, 42);
    QCOMPARE(Checkout::describe(out.failedPrints[0], m_settings.articles),
             QStringLiteral("Bon 42: Taste 5 (2,50 \u20AC)"));
    m_devices.failingVouchers.clear();
    m_devices.events.clear();
    // reprint() returns the vouchers that failed again; an empty result means that nothing is left
    // to print.
    QVERIFY(m_checkout->reprint(out.failedPrints, m_settings.articles).empty());
    QCOMPARE(m_devices.events, QStringList{"voucher Taste 5 #42"});
    // Booked once: the reprint changes no counter and no protocol.
    QCOMPARE(read("General", "ID"), QStringLiteral("43"));
    QCOMPARE(read("Auswertung", "TZ5"), QStringLiteral("3"));
    QCOMPARE(protocolLines("Kassen-Protokoll"), 3);
}

void TestCheckout::readOnlyProtocolFolderLeavesOrderUnbooked()
{
    const QString folder = m_dir->filePath(QStringLiteral("Protokolle"));
    // Without write permission no protocol file can be created in the folder. The test needs a
    // user bound by permissions, as root could write regardless.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    const CheckoutOutcome out = m_checkout->complete(order({{5, "2"}}), m_settings, true);
    // Given back before the first check, because a failing QCOMPARE returns at once and the
    // temporary folder could then not be cleaned up.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(out.status, CheckoutOutcome::Status::NotBooked);
    // Not even the drawer opens: the protocol has to be writable before a device is used.
    QVERIFY(m_devices.events.isEmpty());
    QCOMPARE(out.notBooked[4], 2);
    QVERIFY(out.problems.join(u' ').contains(QStringLiteral("Verkaufsprotokoll")));
    QCOMPARE(read("General", "ID"), QStringLiteral("40"));
    QCOMPARE(read("Auswertung", "KSumme"), QStringLiteral("0"));
}

// The voucher number must be on disk before a unit is sold, otherwise a restart would hand out the
// same numbers again. Repeated presses also show that a refused sale uses up no number in memory.
void TestCheckout::unwritableSettingsSellNothingUntilWritable()
{
    const auto vouchers = [&] { return m_devices.events.filter(QStringLiteral("voucher")); };
    // Press after press while the file cannot be written: read-only, then a full disk.
    for (const bool fullDisk : {false, true, true}) {
        m_devices.events.clear();
        CheckoutOutcome out;
        {
            // The size limit holds for the whole process, so it lives only in this inner block and
            // is lifted before the checks. The optional lets the read-only round run without it.
            std::optional<FullDisk> disk;
            if (fullDisk)
                disk.emplace();
            else
                QFile::setPermissions(m_file->IniPath(), QFile::ReadOwner);
            out = m_checkout->complete(order({{5, "3"}}), m_settings, false);
            QFile::setPermissions(m_file->IniPath(), QFile::ReadOwner | QFile::WriteOwner);
        }
        QCOMPARE(out.status, CheckoutOutcome::Status::NotBooked);
        QCOMPARE(out.notBooked[4], 3);
        QVERIFY(vouchers().isEmpty());
        QVERIFY(out.problems.join(u' ').contains(QStringLiteral("Bonnummer")));
        QCOMPARE(protocolLines("Kassen-Protokoll"), 0);
        // Still 40 after each refused press, so the first successful sale below begins at 41.
        QCOMPARE(read("General", "ID"), QStringLiteral("40"));
    }
    // Writable again: the register sells, and after a restart it goes on with new numbers.
    m_devices.events.clear();
    QCOMPARE(m_checkout->complete(order({{5, "3"}}), m_settings, false).status,
             CheckoutOutcome::Status::Completed);
    reload();
    // Two more units after the reload continue at 44. Had the first sale kept its numbers only in
    // memory, 41 would appear twice.
    QCOMPARE(m_checkout->complete(order({{5, "2"}}), m_settings, false).status,
             CheckoutOutcome::Status::Completed);
    QCOMPARE(vouchers(),
             (QStringList{"voucher Taste 5 #41", "voucher Taste 5 #42", "voucher Taste 5 #43",
                          "voucher Taste 5 #44", "voucher Taste 5 #45"}));
    QCOMPARE(protocolLines("Kassen-Protokoll"), 5);
    QCOMPARE(read("Auswertung", "TZ5"), QStringLiteral("5"));
    QCOMPARE(read("General", "ID"), QStringLiteral("45"));
    // Five units at 2,50 across both sales; the refused presses added nothing.
    QCOMPARE(read("Auswertung", "KSumme"), QStringLiteral("12,5"));
}

// Slot 2 is booked and printed before the disk fills up, and slot 5 then fails at its counter TZ5.
// The outcome splits the order: one unit in booked, three in notBooked, and the total covers only
// the 4,00 really sold.
void TestCheckout::fullDiskInTheMiddleKeepsTheRestInTheOrder()
{
    std::optional<FullDisk> disk;
    // Sets the limit right after the first voucher, that is between two units of the same sale.
    // The lambda refers to the local disk, so it is valid only during this test.
    m_devices.afterVoucher = [&](qint64) { disk.emplace(); };
    const CheckoutOutcome out =
        m_checkout->complete(order({{2, "1"}, {5, "3"}}), m_settings, false);
    disk.reset();
    QCOMPARE(out.status, CheckoutOutcome::Status::PartlyBooked);
    QCOMPARE(out.booked[1], 1);
    QCOMPARE(out.notBooked[4], 3);
    QCOMPARE(m_devices.events, (QStringList{"drawer", "voucher Taste 2 #41"}));
    QCOMPARE(protocolLines("Kassen-Protokoll"), 1);
    QCOMPARE(out.bookedTotalText, QStringLiteral("4,00 \u20AC"));
    QCOMPARE(read("Auswertung", "KSumme"), QStringLiteral("4"));
    // Number 41 belongs to the printed voucher; the failed unit leaves no trace in the number, the
    // protocol or the takings.
    QCOMPARE(read("General", "ID"), QStringLiteral("41"));
    QVERIFY(out.problems.join(u' ').contains(QStringLiteral("TZ5")));
}

void TestCheckout::vanishedProtocolFolder_data()
{
    QTest::addColumn<bool>("fileInTheWay");
    QTest::newRow("folder deleted") << false;
    QTest::newRow("a file in its place") << true;
}

// The first sale proves that the folder worked, so the second one meets a folder that vanished
// while the register was running. A deleted folder is created again; a file of the same name
// blocks that and the sale is refused.
void TestCheckout::vanishedProtocolFolder()
{
    QFETCH(bool, fileInTheWay);
    QCOMPARE(m_checkout->complete(order({{5, "1"}}), m_settings, false).status,
             CheckoutOutcome::Status::Completed);
    const QString folder = m_dir->filePath(QStringLiteral("Protokolle"));
    QVERIFY(QDir(folder).removeRecursively());
    if (fileInTheWay) {
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    const CheckoutOutcome out = m_checkout->complete(order({{5, "2"}}), m_settings, false);
    if (!fileInTheWay) {
        QCOMPARE(out.status, CheckoutOutcome::Status::Completed);
        // Only the two units of the second sale, as the line of the first went with the folder.
        // The counter TZ5 lives in the settings file and therefore reaches 3.
        QCOMPARE(protocolLines("Kassen-Protokoll"), 2);
        QCOMPARE(read("Auswertung", "TZ5"), QStringLiteral("3"));
        return;
    }
    QCOMPARE(out.status, CheckoutOutcome::Status::NotBooked);
    const QString told = out.problems.join(u' ');
    // The message has to name the real obstacle; a hint at write protection would send the staff
    // looking in the wrong place.
    QVERIFY2(told.contains(QStringLiteral("an seiner Stelle liegt eine Datei")), qPrintable(told));
    QVERIFY2(!told.contains(QStringLiteral("schreibgesch\u00FCtzt")), qPrintable(told));
    QCOMPARE(read("Auswertung", "TZ5"), QStringLiteral("1"));
}

// receiptOnly() prints and keeps its own protocol, Quittungs-Protokoll, but touches neither the
// sales protocol nor the counter of the slot. An empty order prints nothing and adds no line.
void TestCheckout::receiptButtonBooksNothing()
{
    CheckoutOutcome out = m_checkout->receiptOnly(order({{5, "2"}}), m_settings);
    QCOMPARE(m_devices.events.size(), 1);
    QVERIFY(m_devices.events[0].startsWith(QStringLiteral("receipt ")));
    QCOMPARE(protocolLines("Quittungs-Protokoll"), 3);
    QCOMPARE(protocolLines("Kassen-Protokoll"), 0);
    QCOMPARE(m_ledger->voucherNumber(), 42); // BQC is 1 at the first run
    QCOMPARE(read("Auswertung", "TZ5"), QStringLiteral("0"));
    m_devices.events.clear();
    out = m_checkout->receiptOnly(order({}), m_settings);
    QVERIFY(m_devices.events.isEmpty());
    QCOMPARE(protocolLines("Quittungs-Protokoll"), 3);
}

// One unreadable quantity stops the whole order, including the valid unit in slot 2, before the
// drawer opens. The message repeats the text that was typed.
void TestCheckout::invalidQuantityBooksNothing()
{
    const CheckoutOutcome out =
        m_checkout->complete(order({{5, "abc"}, {2, "1"}}), m_settings, false);
    QCOMPARE(out.status, CheckoutOutcome::Status::NotBooked);
    QVERIFY(m_devices.events.isEmpty());
    QVERIFY(out.problems.join(u' ').contains(QStringLiteral("abc")));
    QCOMPARE(protocolLines("Kassen-Protokoll"), 0);
}

// A stored value that is no whole number blocks a sale only if that sale needs it: TZ6 may be
// damaged while slot 5 is sold. An empty voucher number counts as 0 and books.
void TestCheckout::unreadableCountersBookNothing_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("books");
    QTest::newRow("voucher number with letters") << "ID"
                                                 << "1234a" << false;
    QTest::newRow("voucher number with point") << "ID"
                                               << "1.5" << false;
    QTest::newRow("missing voucher number is 0") << "ID"
                                                 << "" << true;
    QTest::newRow("counter of the sold slot") << "TZ5"
                                              << "17x" << false;
    QTest::newRow("counter of another slot") << "TZ6"
                                             << "17x" << true;
}

void TestCheckout::unreadableCountersBookNothing()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(bool, books);
    const char* section = key == u"ID" ? "General" : "Auswertung";
    setKey(section, key.toLatin1().constData(), stored);
    reload();
    const CheckoutOutcome out = m_checkout->complete(order({{5, "2"}}), m_settings, false);
    if (books) {
        QCOMPARE(out.status, CheckoutOutcome::Status::Completed);
        return;
    }
    QCOMPARE(out.status, CheckoutOutcome::Status::NotBooked);
    QVERIFY(out.problems.join(u' ').contains(key));
    QVERIFY(m_devices.events.isEmpty());
    // The damaged text stays in the file, so the true count can still be worked out from it by
    // hand.
    QCOMPARE(read(section, key), stored); // never overwritten
    QCOMPARE(protocolLines("Kassen-Protokoll"), 0);
}

// Needs no display: this main function creates only a QCoreApplication.
QTEST_GUILESS_MAIN(TestCheckout)
#include "tst_checkout.moc"

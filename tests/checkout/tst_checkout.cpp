#include "checkout/Checkout.h"
#include "platform/Clock.h"
#include "platform/TextFile.h"
#include "settings/FirstRunSettings.h"
#include "settings/LoadSettings.h"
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
    void init();
    void vouchersFollowBookingInSlotOrder();
    void emptyOrder();
    void receiptRule_data();
    void receiptRule();
    void receiptOnlyRegisterBooksWithoutVouchers();
    void refusedVoucherIsReportedAndReprintedOnce();
    void readOnlyProtocolFolderLeavesOrderUnbooked();
    void readOnlySettingsStopAfterOneUnit();
    void receiptButtonBooksNothing();
    void invalidQuantityBooksNothing();
    void unreadableCountersBookNothing_data();
    void unreadableCountersBookNothing();

private:
    OpenOrder order(std::initializer_list<std::pair<int, const char*>> quantities);
    void setKey(const char* section, const char* key, const QString& value);
    QString read(const char* section, const QString& key)
    {
        return m_file->IniRead(QLatin1String(section), key);
    }
    int protocolLines(const char* prefix)
    {
        return int(TextFile::readLines(
                       m_dir->filePath(
                           QStringLiteral("Protokolle/%1_29-04-25.txt").arg(QLatin1String(prefix))))
                       .value_or(QStringList{})
                       .size());
    }
    void reload();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsFile> m_file;
    FakeClock m_clock{QDateTime(QDate(2025, 4, 29), QTime(16, 13, 42))};
    MainSettings m_settings;
    std::unique_ptr<SalesLedger> m_ledger;
    RecordingCheckoutDevices m_devices;
    std::unique_ptr<Checkout> m_checkout;
};

void TestCheckout::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QDir(m_dir->path()).mkdir(QStringLiteral("Protokolle"));
    m_file = std::make_unique<SettingsFile>(ProgramInfo::forFolder(m_dir->path()));
    WriteDefaultSettings(*m_file);
    setKey("Tasten", "TP5", QStringLiteral("2,50"));
    setKey("Tasten", "TP2", QStringLiteral("4"));
    setKey("General", "ID", QStringLiteral("40"));
    m_devices = RecordingCheckoutDevices();
    reload();
}

void TestCheckout::setKey(const char* section, const char* key, const QString& value)
{
    m_file->IniWrite(QLatin1String(section), QLatin1String(key), value);
}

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
    for (const auto& [slot, text] : quantities)
        texts[slot - 1] = QString::fromUtf8(text);
    return OpenOrder(m_settings.articles, texts);
}

void TestCheckout::vouchersFollowBookingInSlotOrder()
{
    const CheckoutOutcome out =
        m_checkout->complete(order({{5, "3"}, {2, "1"}}), m_settings, false);
    QCOMPARE(out.status, CheckoutOutcome::Status::Completed);
    QCOMPARE(m_devices.events, (QStringList{"drawer", "voucher Taste 2 #41", "voucher Taste 5 #42",
                                            "voucher Taste 5 #43", "voucher Taste 5 #44"}));
    QCOMPARE(out.bookedTotalText, QStringLiteral("11,50 \u20AC"));
    QCOMPARE(read("General", "ID"), QStringLiteral("44"));
    QCOMPARE(read("Auswertung", "TZ5"), QStringLiteral("3"));
    QCOMPARE(read("Auswertung", "KSumme"), QStringLiteral("11,5"));
    QCOMPARE(protocolLines("Kassen-Protokoll"), 4);
    QVERIFY(out.failedPrints.empty());
    QVERIFY(out.problems.isEmpty());
}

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
    QTest::newRow("5 units, limit 5") << "1"
                                      << "5" << false << "5" << 0;
    QTest::newRow("6 units, limit 5") << "1"
                                      << "5" << false << "6" << 1;
    QTest::newRow("rule off") << "0"
                              << "5" << false << "6" << 0;
    QTest::newRow("switch on") << "0"
                               << "5" << true << "1" << 1;
    QTest::newRow("switch and rule: one receipt") << "1"
                                                  << "5" << true << "6" << 1;
    QTest::newRow("switch, empty order") << "1"
                                         << "5" << true << "0" << 0;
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
    const QByteArray u = units.toLatin1();
    m_checkout->complete(order({{5, u.constData()}}), m_settings, receiptSwitch);
    QCOMPARE(int(m_devices.events.filter(QStringLiteral("receipt")).size()), receipts);
    if (receipts)
        QCOMPARE(m_devices.events.last().section(u',', 4, 4), units); // after the last voucher
}

void TestCheckout::receiptOnlyRegisterBooksWithoutVouchers()
{
    setKey("General", "NQD", QStringLiteral("1"));
    reload();
    m_checkout->complete(order({{5, "3"}}), m_settings, false);
    QCOMPARE(m_devices.events, QStringList{"drawer"});
    QCOMPARE(read("General", "ID"), QStringLiteral("43"));
    QCOMPARE(protocolLines("Kassen-Protokoll"), 3);
}

void TestCheckout::refusedVoucherIsReportedAndReprintedOnce()
{
    m_devices.failingVouchers = {42};
    const CheckoutOutcome out = m_checkout->complete(order({{5, "3"}}), m_settings, false);
    QCOMPARE(out.status, CheckoutOutcome::Status::Completed);
    QCOMPARE(out.failedPrints.size(), size_t(1));
    QCOMPARE(out.failedPrints[0].voucherNumber, 42);
    QCOMPARE(Checkout::describe(out.failedPrints[0], m_settings.articles),
             QStringLiteral("Bon 42: Taste 5 (2,50 \u20AC)"));
    m_devices.failingVouchers.clear();
    m_devices.events.clear();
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
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    const CheckoutOutcome out = m_checkout->complete(order({{5, "2"}}), m_settings, true);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(out.status, CheckoutOutcome::Status::NotBooked);
    QVERIFY(m_devices.events.isEmpty());
    QCOMPARE(out.notBooked[4], 2);
    QVERIFY(out.problems.join(u' ').contains(QStringLiteral("Verkaufsprotokoll")));
    QCOMPARE(read("General", "ID"), QStringLiteral("40"));
    QCOMPARE(read("Auswertung", "KSumme"), QStringLiteral("0"));
}

void TestCheckout::readOnlySettingsStopAfterOneUnit()
{
    QFile::setPermissions(m_file->IniPath(), QFile::ReadOwner);
    const CheckoutOutcome out = m_checkout->complete(order({{5, "3"}}), m_settings, false);
    QFile::setPermissions(m_file->IniPath(), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(out.status, CheckoutOutcome::Status::PartlyBooked);
    QCOMPARE(out.booked[4], 1);
    QCOMPARE(out.notBooked[4], 2);
    QCOMPARE(m_devices.events, (QStringList{"drawer", "voucher Taste 5 #41"}));
    QCOMPARE(protocolLines("Kassen-Protokoll"), 1);
    QCOMPARE(out.bookedTotalText, QStringLiteral("2,50 \u20AC"));
    QVERIFY(out.problems.join(u' ').contains(QStringLiteral("TZ5")));
}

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

void TestCheckout::invalidQuantityBooksNothing()
{
    const CheckoutOutcome out =
        m_checkout->complete(order({{5, "abc"}, {2, "1"}}), m_settings, false);
    QCOMPARE(out.status, CheckoutOutcome::Status::NotBooked);
    QVERIFY(m_devices.events.isEmpty());
    QVERIFY(out.problems.join(u' ').contains(QStringLiteral("abc")));
    QCOMPARE(protocolLines("Kassen-Protokoll"), 0);
}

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
    QCOMPARE(read(section, key), stored); // never overwritten
    QCOMPARE(protocolLines("Kassen-Protokoll"), 0);
}

QTEST_GUILESS_MAIN(TestCheckout)
#include "tst_checkout.moc"

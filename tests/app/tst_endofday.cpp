/*
 * Runs the main window with a recording printer, spooler and prompts in place of devices and a
 * cashier. Each test goes through start(), which writes the settings and then builds, loads and
 * shows the window. A modal dialog is answered by a function queued in m_prompts.modalAnswers
 * before the tap; it runs while the tap is handled, so results can be compared right after the
 * mouse click. init() clears the shared recorders before each test and data row.
 */
#include "support/RecordingPagePrinter.h"
#include "support/RecordingRawSpooler.h"
#include "support/WindowFixture.h"
#include "ui/app/Form1.h"
#include "ui/dialogs/Info.h"
#include "ui/dialogs/KInfo.h"
#include "ui/dialogs/Splash.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// Lets a list of settings be a test data column: addColumn() and QFETCH need a type that Qt's
// meta-type system knows.
Q_DECLARE_METATYPE(std::vector<SettingsFile::Entry>)

// The main window's ways to the end-of-day windows: a tap on the total opens the cash
// information, a tap on the picture the info dialog; the splash at start-up.
class TestEndOfDay : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void init();
    void tapOnTotalShowsTheSalesAndPrintsTheReport();
    void tapOnPictureOpensInfo();
    void splashFollowsTheSplashKey_data();
    void splashFollowsTheSplashKey();

private:
    std::unique_ptr<Form1> start(const std::vector<SettingsFile::Entry>& keys);

    // Form1 gets both recorders by pointer. The window is a local of each test function, so it is
    // destroyed before init() overwrites them.
    RecordingPagePrinter m_printer;
    RecordingRawSpooler m_spooler;
};

void TestEndOfDay::init()
{
    resetFixture();
    m_printer = RecordingPagePrinter();
    m_spooler = RecordingRawSpooler();
}

std::unique_ptr<Form1> TestEndOfDay::start(const std::vector<SettingsFile::Entry>& keys)
{
    // Written before the window exists, so that start-up already finds these keys.
    writeSettings(keys);
    auto w = std::make_unique<Form1>(services(&m_printer, &m_spooler));
    w->Form_Load();
    w->show();
    return w;
}

void TestEndOfDay::tapOnTotalShowsTheSalesAndPrintsTheReport()
{
    auto w = start({{"Tasten", "TN1", "Bier"},
                    {"Tasten", "TP1", "2,50"},
                    {"Tasten", "TN2", "Wurst"},
                    {"Tasten", "TP2", "3"},
                    {"Auswertung", "KBest", "100"},
                    {"General", "OKL", "0"}});
    // Three times 2,50 and once 3,00 make 7,50 + 3,00 = 10,50 in sales; with the 100 from KBest
    // the cash stands at 110,50.
    for (int slot : {1, 1, 2, 1})
        w->T_Click(slot);
    w->BONDRUCK_Click();
    // Counted only after the checkout, which may print too; the report must then add exactly one
    // document.
    const size_t printed = m_printer.documents().size();

    QStringList seen;
    // A dialog other than KInfo leaves `seen` empty, which fails the comparison below. The report
    // is printed with the dialog's own button while it is still open.
    m_prompts.modalAnswers.push_back([&](QDialog& dialog) {
        auto* info = dynamic_cast<KInfo*>(&dialog);
        if (!info)
            return -1;
        seen << info->windowTitle() << info->POS(0)->text() << info->PosT(0)->text()
             << info->POS(1)->text() << info->AnfBest()->text() << info->GesBest()->text()
             << info->UmS()->text();
        info->UMSDruck()->click();
        return 0;
    });
    QTest::mouseClick(w->totalField(), Qt::LeftButton);
    QCOMPARE(m_prompts.modalCount, 1);
    QCOMPARE(seen, (QStringList{"Auswertung", "3", "Bier", "1", "100,00 \u20AC", "110,50 \u20AC",
                                "10,50 \u20AC"}));
    QCOMPARE(m_printer.documents().size(), printed + 1);
    QCOMPARE(m_printer.documents().back().name, QStringLiteral("Kassen-Auswertung"));
    // The total keeps its look: still the read-only field with the order's sum.
    QVERIFY(w->totalField()->isReadOnly());
    // The checkout has emptied the order, so the field shows zero although 10,50 was sold.
    QCOMPARE(w->totalField()->text(), QStringLiteral("0,00 \u20AC"));
}

void TestEndOfDay::tapOnPictureOpensInfo()
{
    auto w = start({{"Auswertung", "KBest", "100"}, {"Auswertung", "KSumme", "250,5"}});
    QString figures;
    m_prompts.modalAnswers.push_back([&](QDialog& dialog) {
        if (auto* info = dynamic_cast<Info*>(&dialog))
            figures =
                info->ASL()->text() + " / " + info->GSL()->text() + " / " + info->ESL()->text();
        return 0;
    });
    QTest::mouseClick(w->pictureBox(), Qt::LeftButton);
    // The middle figure is the sum of the two settings, 100 + 250,50. With another dialog
    // `figures` stays empty and the comparison fails.
    QCOMPARE(figures, QStringLiteral("100,00 \u20AC / 350,50 \u20AC / 250,50 \u20AC"));
    // A press that slides off the picture before lifting opens nothing.
    QTest::mousePress(w->pictureBox(), Qt::LeftButton);
    // The release point lies 5 pixels outside the upper left corner. The count stays at the 1 from
    // the full click before.
    QTest::mouseRelease(w->pictureBox(), Qt::LeftButton, {}, QPoint(-5, -5));
    QCOMPARE(m_prompts.modalCount, 1);
}

void TestEndOfDay::splashFollowsTheSplashKey_data()
{
    QTest::addColumn<std::vector<SettingsFile::Entry>>("keys");
    QTest::addColumn<bool>("shown");
    QTest::newRow("no Splash key (first run)") << std::vector<SettingsFile::Entry>{} << true;
    QTest::newRow("Splash empty") << std::vector<SettingsFile::Entry>{{"General", "Splash", ""}}
                                  << true;
    QTest::newRow("Splash 1") << std::vector<SettingsFile::Entry>{{"General", "Splash", "1"}}
                              << false;
    // The text is not read as yes or no: "nein" hides the splash just as "1" does.
    QTest::newRow("Splash any text")
        << std::vector<SettingsFile::Entry>{{"General", "Splash", "nein"}} << false;
}

void TestEndOfDay::splashFollowsTheSplashKey()
{
    QFETCH(std::vector<SettingsFile::Entry>, keys);
    auto w = start(keys);
    const Splash* splash = w->findChild<Splash*>();
    // Compares with the row's `shown` column. Rows that expect no splash have a null pointer here
    // and skip the block below.
    QTEST(splash != nullptr, "shown");
    if (splash) {
        // Start-up went on: the main window is up beside the splash.
        QVERIFY(splash->isVisible());
        QVERIFY(w->isVisible());
        QCOMPARE(splash->SpLB1()->text(), QStringLiteral("Tovi-Kasse V%1.%2.%3")
                                              .arg(TOVI_VERSION_MAJOR)
                                              .arg(TOVI_VERSION_MINOR)
                                              .arg(TOVI_VERSION_PATCH));
    }
}

QTEST_MAIN(TestEndOfDay)
#include "tst_endofday.moc"

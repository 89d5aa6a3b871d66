/*
 * Drives a real Form1 through its click handlers, with a recording printer and spooler in place of
 * devices, and checks what was printed, booked, told and left on screen. init gives each test
 * fresh settings with slot 5 at 2,50 and a loaded window; tap and checkout then act as the
 * cashier. A test steers the printer by queued results, used up in print order, or by states set
 * for job numbers that count from 1. restart replaces the window but keeps folder, printer and
 * spooler, so whatever the new window knows comes from files or from the printer.
 */
#include "base/os/TextFile.h"
#include "core/os/Clock.h"
#include "core/os/ProcessLauncher.h"
#include "core/settings/FirstRunSettings.h"
#include "core/windowing/UserPrompts.h"
#include "support/RecordingPagePrinter.h"
#include "support/RecordingRawSpooler.h"
#include "support/WindowFixture.h"
#include "ui/app/Form1.h"
#include "ui/app/PrintFollowUp.h"
#include "ui/dialogs/Kassieren.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// "Bon drucken", "Quittung", the drawer and the two switches on the main window.
class TestCheckoutScreen : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void init();
    void checkoutPrintsBooksAndClears();
    void changeCalculatorSeesTheLastOrder();
    void refusedVoucherIsNamedAndReprinted();
    void unbookableOrderStaysOnScreen();
    void receiptButtonPrintsAndClears();
    void switchesToggle();
    void drawerButtonLeavesOrderAlone();
    void stoppedPrinterIsReported();
    void heldJobIsReported();
    void readOnlySettingsAreToldOnEveryPress();
    void refusedVoucherIsOfferedAgainAfterARestart();
    void heldJobIsFollowedAcrossAPowerCut();
    void voucherLayoutOffThePaperIsToldOnce();
    void receiptOffThePaperIsToldOnce();

private:
    void tap(int slot, int times);
    // Presses "Bon drucken" and lets the boxes it brings up be answered.
    void checkout();
    void restart();
    QStringList asked() const;
    QStringList documentNames() const;

    // The window works with plain pointers to the printer and the spooler. It is declared last and
    // so destroyed first, while both still exist.
    std::unique_ptr<RecordingPagePrinter> m_printer;
    std::unique_ptr<RecordingRawSpooler> m_spooler;
    std::unique_ptr<Form1> m_window;
};

// Qt Test calls this before every test function. The settings are written before the window is
// built, so Form_Load already finds the price of slot 5.
void TestCheckoutScreen::init()
{
    resetFixture();
    m_printer = std::make_unique<RecordingPagePrinter>();
    m_spooler = std::make_unique<RecordingRawSpooler>();
    writeSettings({{"Tasten", "TP5", "2,50"}, {"General", "OKL", "0"}});
    m_window = std::make_unique<Form1>(services(m_printer.get(), m_spooler.get()));
    m_window->Form_Load();
}

void TestCheckoutScreen::tap(int slot, int times)
{
    for (int i = 0; i < times; ++i)
        m_window->T_Click(slot);
}

void TestCheckoutScreen::checkout()
{
    m_window->BONDRUCK_Click();
    // A failing QVERIFY leaves only this helper: the test is marked as failed, but its remaining
    // lines still run.
    QVERIFY(boxesShown(*m_window));
}

// Names in the order in which they were handed to the printer, refused attempts included, so a
// voucher that was printed again appears twice.
QStringList TestCheckoutScreen::documentNames() const
{
    QStringList names;
    for (const PageDocument& d : m_printer->documents())
        names << d.name;
    return names;
}

void TestCheckoutScreen::checkoutPrintsBooksAndClears()
{
    tap(5, 3);
    // Three times 2,50.
    QCOMPARE(m_window->totalField()->text(), QStringLiteral("7,50 \u20AC"));
    // Switches the receipt on, which is why "Quittung" follows the three vouchers below.
    m_window->ButtBeleg_Click();
    checkout();
    // The drawer is opened through the raw spooler, vouchers and receipt go to the page printer,
    // so the two are checked separately.
    QCOMPARE(m_spooler->jobs().size(), size_t(1));
    QCOMPARE(m_spooler->jobs()[0].documentName, QStringLiteral("KassenLade"));
    QCOMPARE(documentNames(), (QStringList{"Bon 1", "Bon 2", "Bon 3", "Quittung"}));
    QCOMPARE(m_window->lastOrderField()->text(), QStringLiteral("7,50 \u20AC"));
    QCOMPARE(m_window->totalField()->text(), QStringLiteral("0,00 \u20AC"));
    QCOMPARE(m_window->quantityField(5)->text(), QStringLiteral("0"));
    // The file holds the sum without a trailing zero, while the fields on screen show two
    // decimals.
    QCOMPARE(m_window->settingsFile().IniRead("Auswertung", "KSumme"), QStringLiteral("7,5"));
    QCOMPARE(m_window->settingsFile().IniRead("General", "ID"), QStringLiteral("3"));
    QVERIFY(m_prompts.shown.empty());
}

void TestCheckoutScreen::changeCalculatorSeesTheLastOrder()
{
    tap(5, 5);
    m_window->Restgeld_Click();
    QString due;
    QString quantityWhileOpen;
    // Runs while the dialog is open, the only moment at which it can be seen that the order is
    // still on screen. The results go into variables and are compared after checkout. If another
    // dialog came up, due would stay empty and the comparison would fail.
    m_prompts.modalAnswers.push_back([&](QDialog& shown) {
        auto* dialog = qobject_cast<Kassieren*>(&shown);
        if (dialog) {
            due = dialog->findChild<QLabel*>(QStringLiteral("Kosten"))->text();
            quantityWhileOpen = m_window->quantityField(5)->text();
        }
        return 0;
    });
    checkout();
    QCOMPARE(due, QStringLiteral("12,50 \u20AC"));
    QCOMPARE(quantityWhileOpen, QStringLiteral("5")); // cleared only after the dialog
    QCOMPARE(m_window->quantityField(5)->text(), QStringLiteral("0"));
    // An empty order opens no calculator (nothing to give back).
    checkout();
    QVERIFY(!QApplication::activeModalWidget());
    // Still the one from the first checkout; the empty order added none.
    QCOMPARE(m_prompts.modalCount, 1);
}

void TestCheckoutScreen::refusedVoucherIsNamedAndReprinted()
{
    PrintJobResult refused;
    refused.errorGerman = QStringLiteral("Der Drucker ist angehalten.");
    // Results are used up in print order: "Bon 1" is accepted and "Bon 2" refused. None is queued
    // for "Bon 3" and the reprint, which get the recorder's own answer.
    m_printer->queueResult(PrintJobResult{true, 1, {}, {}});
    m_printer->queueResult(refused);
    tap(5, 3);
    // Yes to the question whether the refused voucher shall be printed again.
    m_prompts.yesNoAnswers = {true};
    checkout();
    QCOMPARE(m_prompts.shown.size(), size_t(1));
    QVERIFY(m_prompts.shown[0].text.contains(QStringLiteral("Bon 2: Taste 5 (2,50 \u20AC)")));
    QVERIFY(!m_prompts.shown[0].text.contains(QStringLiteral("Bon 1:")));
    QCOMPARE(documentNames(), (QStringList{"Bon 1", "Bon 2", "Bon 3", "Bon 2"}));
    // Three vouchers were sold and the reprint is a fourth page, so number and count have to stay
    // at 3.
    QCOMPARE(m_window->settingsFile().IniRead("General", "ID"), QStringLiteral("3"));
    QCOMPARE(m_window->settingsFile().IniRead("Auswertung", "TZ5"), QStringLiteral("3"));
}

void TestCheckoutScreen::unbookableOrderStaysOnScreen()
{
    tap(5, 2);
    const QString protocols = m_dir->filePath(QStringLiteral("Protokolle"));
    // Without the write permission no file can be created in the folder, which makes the booking
    // fail. This needs a user bound by permissions; root could write all the same.
    QFile::setPermissions(protocols, QFile::ReadOwner | QFile::ExeOwner);
    checkout();
    // Restored before the first comparison, because a failing one returns at once and would leave
    // the folder locked for the cleanup.
    QFile::setPermissions(protocols, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(m_prompts.shown.size(), size_t(1));
    QVERIFY(m_prompts.shown[0].text.contains(QStringLiteral("NICHT gebucht")));
    QCOMPARE(m_window->quantityField(5)->text(), QStringLiteral("2"));
    QCOMPARE(m_window->totalField()->text(), QStringLiteral("5,00 \u20AC"));
    // Still the placeholder, since no order has been completed in this window.
    QCOMPARE(m_window->lastOrderField()->text(), QStringLiteral("-,-- \u20AC"));
    // Booking comes before printing: an order that cannot be booked must not give out vouchers.
    QVERIFY(m_printer->documents().empty());
    // Once the folder is writable again the same order books normally.
    checkout();
    // The numbers start at 1, so the failed attempt has used none up.
    QCOMPARE(documentNames(), (QStringList{"Bon 1", "Bon 2"}));
}

void TestCheckoutScreen::receiptButtonPrintsAndClears()
{
    tap(5, 2);
    m_window->BedQuitung_Click();
    QCOMPARE(documentNames(), QStringList{"Quittung"});
    // This button gives a receipt only: the drawer stays shut, and the articles are not added to
    // the count in "TZ5".
    QVERIFY(m_spooler->jobs().empty());
    QCOMPARE(m_window->quantityField(5)->text(), QStringLiteral("0"));
    QCOMPARE(m_window->settingsFile().IniRead("Auswertung", "TZ5"), QStringLiteral("0"));
    // The number stands at 2 after two articles although no voucher page was printed.
    QCOMPARE(m_window->ledger().voucherNumber(), 2); // BQC = 1
    QCOMPARE(TextFile::readLines(
                 m_dir->filePath(QStringLiteral("Protokolle/Quittungs-Protokoll_29-04-25.txt")))
                 ->size(),
             3);
}

// Colour and switch are checked together after a click, because the colour is how the cashier sees
// the state.
void TestCheckoutScreen::switchesToggle()
{
    const std::uint32_t darkRed = ColorNumber::rgb(128, 0, 0);
    const std::uint32_t green = ColorNumber::rgb(0, 128, 0);
    QCOMPARE(m_window->receiptButton()->backColor(), darkRed);
    m_window->ButtBeleg_Click();
    QVERIFY(m_window->receiptSwitch());
    QCOMPARE(m_window->receiptButton()->backColor(), green);
    m_window->ButtBeleg_Click();
    QVERIFY(!m_window->receiptSwitch());
    QCOMPARE(m_window->receiptButton()->backColor(), darkRed);
    m_window->Restgeld_Click();
    QVERIFY(m_window->changeSwitch());
    QCOMPARE(m_window->changeButton()->backColor(), green);
}

void TestCheckoutScreen::drawerButtonLeavesOrderAlone()
{
    tap(5, 1);
    m_window->Schublade_Click();
    QCOMPARE(m_spooler->jobs().size(), size_t(1));
    // The length is given because the sequence contains a zero byte, at which a plain C string
    // would end.
    QCOMPARE(m_spooler->jobs()[0].bytes, QByteArray("\x1b\x70\x00\x64\x64", 5));
    QCOMPARE(m_window->quantityField(5)->text(), QStringLiteral("1"));
    // From here on the spooler refuses jobs, and the failed opening has to be told in a box.
    m_spooler->failWith(QStringLiteral("Drucker aus"));
    m_window->Schublade_Click();
    QVERIFY(boxesShown(*m_window));
    QCOMPARE(m_prompts.shown.size(), size_t(1));
    QVERIFY(m_prompts.shown[0].text.contains(QStringLiteral("Kassenlade")));
}

void TestCheckoutScreen::stoppedPrinterIsReported()
{
    // Out of paper: the queue takes the jobs but holds them, sale after sale. The status
    // line says so once, for as long as it lasts; no box interrupts the 28 sales.
    const int sales = 28;
    // One article per sale means one job per sale, so the jobs 1 to 28 can be stopped before the
    // first of them is sent.
    for (int job = 1; job <= sales; ++job)
        m_printer->setJobState(job, PrintJobState::Stopped);
    for (int sale = 0; sale < sales; ++sale) {
        tap(5, 1);
        checkout();
        QCOMPARE(m_window->quantityField(5)->text(), QStringLiteral("0")); // booked
    }
    QVERIFY2(m_prompts.shown.empty(), qPrintable(m_prompts.texts()));
    // All 28 sales report the same cause, which is announced once and shows up once in the line.
    QCOMPARE(m_window->messages().announcements(), 1);
    QVERIFY(!m_window->statusLine()->isHidden());
    QCOMPARE(m_window->statusLine()->text().count(QStringLiteral("Der Drucker druckt nicht")), 1);
    QVERIFY(m_window->statusLine()->text().contains(QStringLiteral("Papier")));
    // The line takes neither the keyboard focus nor mouse clicks, so it cannot get in the way of
    // selling.
    QCOMPARE(m_window->statusLine()->focusPolicy(), Qt::NoFocus);
    QVERIFY(m_window->statusLine()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // A sale that prints nothing says nothing about the printer.
    checkout();
    QVERIFY(!m_window->statusLine()->isHidden());

    // Paper in: the jobs come out, and the notice goes with its cause.
    for (int job = 1; job <= sales + 1; ++job)
        m_printer->setJobState(job, PrintJobState::Completed);
    // The window notices the new states only when it polls, so it gets three intervals to hide the
    // line.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->statusLine()->isHidden(), PrintFollowUp::kPollMs * 3);
    QVERIFY(m_window->messages().notices().empty());
    QVERIFY(m_prompts.shown.empty());
}

void TestCheckoutScreen::heldJobIsReported()
{
    // Only job 1 is held. It stays so to the end; the notice goes because job 2 of the second sale
    // gets through.
    m_printer->setJobState(1, PrintJobState::Held);
    tap(5, 1);
    checkout();
    QVERIFY(m_prompts.shown.empty());
    QVERIFY(m_window->statusLine()->text().contains(QStringLiteral("zur\u00FCckgehalten")));
    // The next sale's voucher is taken and printed: the printer works again.
    tap(5, 1);
    checkout();
    QVERIFY(m_window->statusLine()->isHidden());
}

void TestCheckoutScreen::restart()
{
    // The old window has to be gone first. Assigning the new one directly would build it while the
    // old one still exists, with both working on the same files.
    m_window.reset();
    m_window = std::make_unique<Form1>(services(m_printer.get(), m_spooler.get()));
    m_window->Form_Load();
}

// Keeps only the yes/no questions, so a warning in between does not shift the counts.
QStringList TestCheckoutScreen::asked() const
{
    QStringList texts;
    for (const auto& s : m_prompts.shown)
        if (s.kind == u"ask")
            texts << s.text;
    return texts;
}

void TestCheckoutScreen::readOnlySettingsAreToldOnEveryPress()
{
    const QString ini = m_window->settingsFile().IniPath();
    // The settings file itself is locked this time, not the protocol folder.
    QFile::setPermissions(ini, QFile::ReadOwner);
    tap(5, 2);
    checkout();
    // The order is still on screen after the first refusal, so the second press tries the same one
    // again. Unlike a notice of the status line, this box comes each time.
    checkout();
    // Writable again before the comparisons, one of which could end the test early.
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(m_prompts.shown.size(), size_t(2));
    // Each box has to name the consequence, the reason and the file, so that the cashier can find
    // what is locked.
    for (const auto& told : m_prompts.shown) {
        QVERIFY2(told.text.contains(QStringLiteral("NICHT gebucht")), qPrintable(told.text));
        QVERIFY2(told.text.contains(QStringLiteral("schreibgesch\u00FCtzt")),
                 qPrintable(told.text));
        QVERIFY2(told.text.contains(QDir::toNativeSeparators(ini)), qPrintable(told.text));
    }
    QVERIFY(m_printer->documents().empty());
    QCOMPARE(m_window->quantityField(5)->text(), QStringLiteral("2"));
    // Writable again: the same order sells at once.
    checkout();
    QCOMPARE(documentNames(), (QStringList{"Bon 1", "Bon 2"}));
    QCOMPARE(m_window->quantityField(5)->text(), QStringLiteral("0"));
}

void TestCheckoutScreen::refusedVoucherIsOfferedAgainAfterARestart()
{
    const QString copy = m_dir->filePath(QStringLiteral("Druckausgabe/Bon 2.pdf"));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Druckausgabe")));
    // Leaves an empty file, as the temporary QFile closes at the end of the statement. Only its
    // existence matters here, and pdfPath ties it to the refused voucher.
    QFile(copy).open(QIODevice::WriteOnly);
    PrintJobResult refused;
    refused.errorGerman = QStringLiteral("Der Drucker ist aus.");
    refused.pdfPath = copy;
    // As above, the first voucher is accepted and the second refused.
    m_printer->queueResult(PrintJobResult{true, 1, {}, {}});
    m_printer->queueResult(refused);
    tap(5, 3);
    m_prompts.yesNoAnswers = {false}; // not now
    checkout();
    QCOMPARE(asked().size(), 1);

    // The register is closed; at its next start it offers exactly that voucher.
    restart();
    // The question may come only after Form_Load has returned, so it is waited for. The single
    // queued answer is used up by now, and the reprint below shows that this question is taken as
    // yes.
    QTRY_COMPARE(asked().size(), 2);
    QVERIFY2(asked()[1].contains(QStringLiteral("Bon 2: Taste 5 (2,50 \u20AC)")),
             qPrintable(asked()[1]));
    QVERIFY(!asked()[1].contains(QStringLiteral("Bon 1:")));
    // The recorder outlives the window: the first three names are from before the restart, only
    // the last "Bon 2" is new.
    QCOMPARE(documentNames(), (QStringList{"Bon 1", "Bon 2", "Bon 3", "Bon 2"}));
    // Once the printer has printed it, its PDF copy goes too, and so does the list.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(copy), 5000);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("Nachdruck.txt"))));

    // Printed once: the next start offers nothing, and nothing was booked twice.
    restart();
    // There is no event to wait for when nothing should happen, so a question gets a short time in
    // which it could still appear.
    QTest::qWait(50);
    QCOMPARE(asked().size(), 2);
    QCOMPARE(documentNames().count(QStringLiteral("Bon 2")), 2);
    QCOMPARE(m_window->settingsFile().IniRead("General", "ID"), QStringLiteral("3"));
}

// The printer holds a sale's vouchers when the register loses its power. Started again, it
// follows their jobs on: cancelled at the printer, they are offered for printing again.
void TestCheckoutScreen::heldJobIsFollowedAcrossAPowerCut()
{
    // The two vouchers of the sale become the jobs 1 and 2.
    m_printer->setJobState(1, PrintJobState::Held);
    m_printer->setJobState(2, PrintJobState::Held);
    tap(5, 2);
    checkout();
    QVERIFY(m_prompts.shown.empty());
    restart();
    // One polling interval and a margin, so that the new window has had time to look at the jobs
    // before its silence is checked.
    QTest::qWait(PrintFollowUp::kPollMs + 200);
    QVERIFY(asked().isEmpty()); // still held: nothing to say
    // One job ends well and one is cancelled, which shows that each is judged by itself: only "Bon
    // 2" is offered.
    m_printer->setJobState(1, PrintJobState::Completed);
    m_printer->setJobState(2, PrintJobState::Canceled);
    QTRY_COMPARE_WITH_TIMEOUT(asked().size(), 1, PrintFollowUp::kPollMs * 3);
    QVERIFY2(asked()[0].contains(QStringLiteral("Bon 2: Taste 5 (2,50 \u20AC)")),
             qPrintable(asked()[0]));
    QVERIFY(!asked()[0].contains(QStringLiteral("Bon 1:")));
    // Two pages from the sale and one reprint. The reprint follows the answer, so it is waited for
    // as well.
    QTRY_COMPARE(documentNames(), (QStringList{"Bon 1", "Bon 2", "Bon 2"}));
    // Printed again, nothing is left to follow or offer at the next start.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(m_dir->filePath(QStringLiteral("Nachdruck.txt"))),
                             PrintFollowUp::kPollMs * 3);
    restart();
    QTest::qWait(PrintFollowUp::kPollMs + 200);
    // Still the one question from before this restart, after a full polling interval.
    QCOMPARE(asked().size(), 1);
}

void TestCheckoutScreen::voucherLayoutOffThePaperIsToldOnce()
{
    // The value is written straight to the file, past the window, so LoadSettings has to follow
    // before it takes effect.
    m_window->settingsFile().IniWrite("General", "BPrX", "90");
    m_window->LoadSettings();
    tap(5, 2);
    checkout();
    tap(5, 1);
    checkout();
    // Two sales with the same layout bring one box. The vouchers are printed all the same, as the
    // three names below show.
    QCOMPARE(m_prompts.shown.size(), size_t(1));
    QVERIFY2(m_prompts.shown[0].text.contains(QStringLiteral("Preis (BPrFS = 12, BPrX = 90")),
             qPrintable(m_prompts.shown[0].text));
    // The numbers run on over both sales: two vouchers from the first, one from the second.
    QCOMPARE(documentNames(), (QStringList{"Bon 1", "Bon 2", "Bon 3"}));
}

void TestCheckoutScreen::receiptOffThePaperIsToldOnce()
{
    // Long enough that the line for slot 5 does not fit on the receipt.
    const QString longName = QStringLiteral("Bratwurst im Brötchen mit Senf und Röstzwiebeln");
    m_window->settingsFile().IniWrite("Tasten", "TN5", longName);
    m_window->LoadSettings();
    // The second round repeats the first unchanged. It has to print its receipt too, but without
    // another box.
    for (int round = 0; round < 2; ++round) {
        tap(5, 1);
        m_window->BedQuitung_Click();
        QVERIFY(boxesShown(*m_window));
    }
    QCOMPARE(documentNames(), (QStringList{"Quittung", "Quittung"}));
    QCOMPARE(m_prompts.shown.size(), size_t(1));
    QVERIFY2(m_prompts.shown[0].text.startsWith(QStringLiteral("Auf der Quittung")) &&
                 m_prompts.shown[0].text.contains(QStringLiteral("Taste 5")),
             qPrintable(m_prompts.shown[0].text));
}

// Unlike the test of the messages alone, this one opens widgets and so needs a full QApplication.
QTEST_MAIN(TestCheckoutScreen)
#include "tst_checkoutscreen.moc"

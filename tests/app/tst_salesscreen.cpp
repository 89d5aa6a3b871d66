/*
 * Drives a live sales window with clicks, keystrokes and resizes, then checks what the cashier
 * sees, the open order behind it and the settings file it leaves. Before each test the fixture is
 * reset; the test then calls start(), which writes the settings first and only then builds, loads
 * and shows the window, because the window takes its keys and prices from that file. Settings
 * changed later reach the running window only through LoadSettings(), followed by
 * RefreshArticleButtons() where the buttons depend on them. Expected positions come from
 * MainLayout, which works in twips, so widget pixels are converted before they are compared.
 */
#include "core/app/ArticleKeys.h"
#include "core/app/MainLayout.h"
#include "core/os/Clock.h"
#include "core/os/ProcessLauncher.h"
#include "core/settings/FirstRunSettings.h"
#include "core/settings/LoadSettings.h"
#include "core/windowing/ColorNumber.h"
#include "core/windowing/UserPrompts.h"
#include "support/WindowFixture.h"
#include "ui/app/Form1.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// Colour numbers carry red in the lowest byte, so this yellow is 0x00FFFF, the same number that
// the start-up test writes as 0xFFFFu for the selected page button.
constexpr std::uint32_t kYellow = ColorNumber::rgb(255, 255, 0);
constexpr std::uint32_t kRed = ColorNumber::rgb(255, 0, 0);

// A twip is 1/1440 inch, and at 96 pixels per inch that makes 15 twips to a pixel: a width of 1024
// pixels becomes 15360. The layout results can be compared with real widgets only after this
// conversion.
int twips(int pixels)
{
    return pixels * 15;
}

// geometry() is relative to the parent widget, so a key's rectangle is measured inside its key
// page and that of a right-column control inside the window.
TwipRect twipRect(const QWidget* w)
{
    const QRect g = w->geometry();
    return {twips(g.x()), twips(g.y()), twips(g.width()), twips(g.height())};
}
} // namespace

// The sales screen: keys, open order, total, layout, key pages and the button flash.
class TestSalesScreen : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before each test function and again before each row of a data-driven
    // one, so no row inherits an order or a setting from the row before. A slot ending in _data
    // feeds the test of the same name.
    void init();
    void startUpShowsTheRegister();
    void tapsAddUpTheTotal_data();
    void tapsAddUpTheTotal();
    void cancelClearsTheOrderOnly();
    void slotsAreHiddenByPrice_data();
    void slotsAreHiddenByPrice();
    void checkoutButtonsFollowNqd();
    void highlightOnlyOnPageOne();
    void typedQuantitiesAreChecked();
    void layoutFollowsTheWindow_data();
    void layoutFollowsTheWindow();
    void tinyWindowAndBack();
    void pageSwitchKeepsQuantities();
    void flashEndsAfterTimer();
    void flashEndsWhileADialogIsOpen();
    void endStoresTheKeysCurrentColors();
    void receiptPictureKeepsLastGoodOne();

private:
    // A window started in a fresh program folder whose settings hold `keys` on top of the
    // first-run values, shown at 1024 x 768.
    std::unique_ptr<Form1> start(const std::vector<SettingsFile::Entry>& keys = {});
    // Changes the settings file behind the window's back, as another part of the program would.
    // Call it after start(), and call LoadSettings() on the window afterwards, or the window goes
    // on showing the old value.
    void setKey(const QString& section, const QString& key, const QString& value);
};

void TestSalesScreen::init()
{
    resetFixture();
}

void TestSalesScreen::setKey(const QString& section, const QString& key, const QString& value)
{
    // A separate SettingsFile on the same folder: the value travels through the file on disk, not
    // through the window's own object.
    SettingsFile file(ProgramInfo::forFolder(m_dir->path()));
    file.IniWrite(section, key, value);
}

std::unique_ptr<Form1> TestSalesScreen::start(const std::vector<SettingsFile::Entry>& keys)
{
    // Has to come before the window is built and Form_Load() runs, since the keys are set up from
    // these values.
    writeSettings(keys);
    auto window = std::make_unique<Form1>(services());
    // The size is set before loading and showing, so every test begins from the same layout; tests
    // that need another size resize afterwards.
    window->resize(1024, 768);
    window->Form_Load();
    window->show();
    // Visibility checks and clicks need a window that is really on screen. A failure only warns
    // here, because the QVERIFY macros return without a value and cannot be used in a function
    // that returns the window.
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("window not exposed");
    return window;
}

void TestSalesScreen::startUpShowsTheRegister()
{
    auto w = start({{"General", "Passwd", "geheim"}});
    // The price is shown as it stands in the settings, "1," and not "1,00". The blank line before
    // the name appears only on keys that are tall enough, which they are at 1024 x 768.
    QCOMPARE(w->articleKey(1)->text(), QStringLiteral("1, \u20AC\n\nTaste 1"));
    QCOMPARE(w->articleKey(36)->text(), QStringLiteral("1, \u20AC\n\nTaste 36"));
    QCOMPARE(w->articleKey(7)->backColor(), 4227327u);
    QCOMPARE(w->quantityField(7)->text(), QStringLiteral("0"));
    QCOMPARE(w->totalField()->text(), QStringLiteral("0,00 \u20AC"));
    // Dashes mean that there has been no order yet, which differs from the 0,00 of an open order
    // that is empty.
    QCOMPARE(w->lastOrderField()->text(), QStringLiteral("-,-- \u20AC"));
    QCOMPARE(w->receiptButton()->backColor(), 0x80u);
    QCOMPARE(w->changeButton()->backColor(), 0x80u);
    // Page 1 is selected at start: its button is yellow, the other one grey, and only its key page
    // is visible.
    QCOMPARE(w->pageButton(1)->backColor(), 0xFFFFu);
    QCOMPARE(w->pageButton(2)->backColor(), 0xC0C0C0u);
    QCOMPARE(w->pageButton(1)->text(), QStringLiteral("Getr\u00E4nke"));
    QCOMPARE(w->pageButton(2)->text(), QStringLiteral("Essen"));
    QVERIFY(w->keyPage(1)->isVisible());
    QVERIFY(!w->keyPage(2)->isVisible());
    QCOMPARE(w->checkoutButton()->text(), QStringLiteral("Bon drucken"));
    QVERIFY(w->receiptOnlyButton()->isVisible());

    // The label exists and carries the Passwd setting, but must stay hidden. The pointer is tested
    // first in the condition, so a missing label fails the test instead of crashing it.
    auto* password = w->findChild<QLabel*>(QStringLiteral("PWLB"));
    QVERIFY(password && !password->isVisible());
    QCOMPARE(password->text(), QStringLiteral("geheim"));
    QCOMPARE(w->flashTimer()->objectName(), QStringLiteral("TastenTimer1"));
    QCOMPARE(w->flashTimer()->interval(), 150);
    // The flash timer rests until a button is pressed, whereas the order inbox timer must already
    // be running once the form is loaded.
    QVERIFY(!w->flashTimer()->isActive());
    QCOMPARE(w->orderInboxTimer()->objectName(), QStringLiteral("BestTimer1"));
    QCOMPARE(w->orderInboxTimer()->interval(), 3000);
    QVERIFY(w->orderInboxTimer()->isActive());

    // Every control under its own name, with the captions and tooltips the cashier sees.
    const std::tuple<const char*, QString, QString> controls[] = {
        {"BONDRUCK", "Bon drucken", ""},
        {"GESSTORNO", "Storno Gesamt", "Storniert gesammte Eingaben"},
        {"Schublade", "Schublade \u00F6ffnen", ""},
        {"Einstellungen", "Einstellungen", ""},
        {"BedQuitung", "Quittung", "Belegdruck f\u00FCr Bedienung"},
        {"Ende", "Ende", ""},
        {"Restgeld", "Raus Geld", "\u00D6ffnet nach Bon-Druck den Dialog f\u00FCr R\u00FCckgeld "},
        {"ButtBeleg", "Beleg", "Schalter f\u00FCr st\u00E4ndigen Quittungsdruck"},
    };
    // Lookup goes by object name, so renaming a control breaks this loop even if its caption stays
    // the same. The name is also the failure message, which tells which row failed.
    for (const auto& [name, caption, toolTip] : controls) {
        auto* b = w->findChild<QPushButton*>(QLatin1String(name));
        QVERIFY2(b, name);
        QCOMPARE(b->text(), caption);
        QCOMPARE(b->toolTip(), toolTip);
    }
    // findChild also checks the class: a control with the right name but of another type yields
    // null and fails here.
    for (const char* name : {"GesPreis", "LetzteBestellung", "T1M", "T36M"})
        QVERIFY2(w->findChild<QLineEdit*>(QLatin1String(name)), name);
    for (const char* name : {"T1", "T36", "TasteEbene1", "TasteEbene2"})
        QVERIFY2(w->findChild<QPushButton*>(QLatin1String(name)), name);
    for (const char* name : {"Frame1", "Frame2"})
        QVERIFY2(w->findChild<QFrame*>(QLatin1String(name)), name);
    for (const char* name : {"LLB", "BonPic"})
        QVERIFY2(w->findChild<QLabel*>(QLatin1String(name)), name);
    QCOMPARE(w->findChild<QLabel*>(QStringLiteral("LLB"))->text(),
             QStringLiteral("Betrag der letzten Bestellung"));
    // Keys of page 2 belong to Frame2.
    QCOMPARE(w->articleKey(19)->parentWidget(), w->keyPage(2));
    // Slot 18 is the last one on page 1 and slot 19 the first on page 2. The parent decides which
    // page button hides a slot, so a key and its quantity field need the same one.
    QCOMPARE(w->quantityField(18)->parentWidget(), w->keyPage(1));
}

void TestSalesScreen::tapsAddUpTheTotal_data()
{
    // Column names and types must match the QFETCH lines of the test, otherwise the run aborts at
    // the first fetch.
    QTest::addColumn<QString>("price5");
    QTest::addColumn<int>("taps5");
    QTest::addColumn<QString>("price6");
    QTest::addColumn<int>("taps6");
    QTest::addColumn<QString>("total");
    QTest::newRow("three at 2,50") << "2,50" << 3 << "1," << 0 << "7,50 \u20AC";
    // The thousands point belongs to the display only: the setting holds 1200,50 and the total
    // reads 1.200,50.
    QTest::newRow("1.200,50") << "1200,50" << 1 << "1," << 0 << "1.200,50 \u20AC";
    QTest::newRow("0,10 and 0,20") << "0,10" << 1 << "0,20" << 1 << "0,30 \u20AC";
    // Two units at 0,00 and one at 1, give a total of 1,00, yet the order holds three units: an
    // article that costs nothing still counts as a unit.
    QTest::newRow("0,00 counts nothing") << "0,00" << 2 << "1," << 1 << "1,00 \u20AC";
}

void TestSalesScreen::tapsAddUpTheTotal()
{
    QFETCH(QString, price5);
    QFETCH(int, taps5);
    QFETCH(QString, price6);
    QFETCH(int, taps6);
    QFETCH(QString, total);
    auto w = start({{"Tasten", "TP5", price5}, {"Tasten", "TP6", price6}});
    for (int i = 0; i < taps5; ++i)
        QTest::mouseClick(w->articleKey(5), Qt::LeftButton);
    for (int i = 0; i < taps6; ++i)
        QTest::mouseClick(w->articleKey(6), Qt::LeftButton);
    QCOMPARE(w->quantityField(5)->text(), QString::number(taps5));
    // A slot with units turns red. Slot 7 is never tapped in any row and shows that the other
    // fields keep the normal text colour.
    QCOMPARE(w->quantityField(5)->foreColor(), kRed);
    QCOMPARE(w->quantityField(7)->foreColor(), ColorNumber::kButtonText);
    QCOMPARE(w->totalField()->text(), total);
    // The order object and the field on screen are checked separately, so a total that is right in
    // one and stale in the other is noticed.
    QCOMPARE(w->openOrder().totalText(), total);
    QCOMPARE(w->openOrder().totalUnits(), taps5 + taps6);

    // Copies the total into the last-order field and must leave the open order as it is, which is
    // why the total is compared once more below.
    w->ShowLastOrder();
    QCOMPARE(w->lastOrderField()->text(), total);
    QCOMPARE(w->totalField()->text(), total);
}

void TestSalesScreen::cancelClearsTheOrderOnly()
{
    auto w = start({{"Tasten", "TP5", "2,50"}});
    QTest::mouseClick(w->articleKey(5), Qt::LeftButton);
    QTest::mouseClick(w->articleKey(2), Qt::LeftButton);
    // Keeps 2,50 + 1,00 = 3,50 as the last order. The tap that follows raises the open total to
    // 6,00, so a cancel that touched the last order could not go unnoticed.
    w->ShowLastOrder();
    QTest::mouseClick(w->articleKey(5), Qt::LeftButton);

    QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
    QCOMPARE(w->cancelButton()->backColor(), kYellow);
    QVERIFY(w->flashTimer()->isActive());
    // Covers the slots of both pages, including the hidden one: cancelling must not stop at the
    // page on screen.
    for (int slot = 1; slot <= 36; ++slot) {
        QCOMPARE(w->quantityField(slot)->text(), QStringLiteral("0"));
        QCOMPARE(w->quantityField(slot)->foreColor(), ColorNumber::kButtonText);
    }
    QCOMPARE(w->totalField()->text(), QStringLiteral("0,00 \u20AC"));
    QCOMPARE(w->lastOrderField()->text(), QStringLiteral("3,50 \u20AC"));
    // Cancelling happens at once, without a question to the cashier.
    QVERIFY(m_prompts.shown.empty());
}

void TestSalesScreen::slotsAreHiddenByPrice_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("sellable");
    // "0" and an empty price both switch a slot off. "0,00" does not: it is a free article that
    // can be sold, so the price text matters and not just its value.
    QTest::newRow("0") << "0" << false << false;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("0,00") << "0,00" << true << true;
    QTest::newRow("2,50") << "2,50" << true << true;
    // A point instead of the decimal comma is not read as an amount. The key stays visible so that
    // the mistake can be seen, but it is disabled and cannot be sold.
    QTest::newRow("not an amount") << "2.50" << true << false;
}

void TestSalesScreen::slotsAreHiddenByPrice()
{
    QFETCH(QString, price);
    QFETCH(bool, shown);
    QFETCH(bool, sellable);
    auto w = start({{"Tasten", "TP8", price}, {"Tasten", "TN8", "Bier & Wein"}});
    // The name holds an ampersand because Qt takes a single one in a button text as the mark of a
    // shortcut; the key has to double it for the cashier to see "Bier & Wein".
    ColorButton* key = w->articleKey(8);
    QCOMPARE(key->isVisible(), shown);
    QCOMPARE(w->quantityField(8)->isVisible(), shown);
    QCOMPARE(key->isEnabled(), sellable);
    if (shown)
        QCOMPARE(key->text(), price + QStringLiteral(" \u20AC\n\nBier && Wein"));
    else
        QVERIFY(key->text().isEmpty());
    // The click is sent for every row. On a hidden or disabled key it must leave the quantity at
    // 0, and the order stays bookable in either case.
    QTest::mouseClick(key, Qt::LeftButton);
    QCOMPARE(w->quantityField(8)->text(), QLatin1String(sellable ? "1" : "0"));
    QVERIFY(w->openOrder().isBookable());
}

void TestSalesScreen::checkoutButtonsFollowNqd()
{
    auto w = start({{"General", "NQD", "1"}});
    QCOMPARE(w->checkoutButton()->text(), QStringLiteral("Kassieren"));
    QVERIFY(!w->receiptOnlyButton()->isVisible());

    // After the settings dialog: read again, caption again.
    for (const auto& [value, caption, visible] :
         {std::tuple{"2", "Kassieren", false}, std::tuple{"0", "Bon drucken", true}}) {
        // The values run 1, 2, 0 in one window, so the last step also proves that the caption
        // changes back and the hidden receipt button returns.
        setKey(QStringLiteral("General"), QStringLiteral("NQD"), QLatin1String(value));
        w->LoadSettings();
        w->RefreshArticleButtons();
        QCOMPARE(w->checkoutButton()->text(), QLatin1String(caption));
        QCOMPARE(w->receiptOnlyButton()->isVisible(), visible);
    }
}

void TestSalesScreen::highlightOnlyOnPageOne()
{
    // Both slots carry the flag, but slot 19 lies on page 2 and keeps the plain background, as
    // does slot 4, which has no flag.
    auto w = start({{"Tasten", "PF3", "1"}, {"Tasten", "PF19", "1"}});
    QCOMPARE(w->quantityField(3)->backColor(), ColorNumber::rgb(128, 160, 255));
    QCOMPARE(w->quantityField(4)->backColor(), ColorNumber::kWindowBackground);
    QCOMPARE(w->quantityField(19)->backColor(), ColorNumber::kWindowBackground);
    // A highlight stays until the program ends, also when the flag is taken back.
    setKey(QStringLiteral("Tasten"), QStringLiteral("PF3"), QStringLiteral("0"));
    w->LoadSettings();
    w->RefreshArticleButtons();
    // Cancelling resets the quantity fields, and even that must not remove the highlight.
    QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
    QCOMPARE(w->quantityField(3)->backColor(), ColorNumber::rgb(128, 160, 255));
}

void TestSalesScreen::typedQuantitiesAreChecked()
{
    auto w = start({{"Tasten", "TP5", "2,50"}, {"Tasten", "TN5", "Bier"}});
    // One unit at 1,00 in another slot gives the total a fixed part: whatever is typed into slot
    // 5, the total must never fall below 1,00.
    QTest::mouseClick(w->articleKey(1), Qt::LeftButton);
    ColorField* field = w->quantityField(5);

    // Typing updates the total at once; a text that is no quantity counts nothing and is
    // marked, and the order cannot be booked until it is corrected.
    field->selectAll();
    // The selected text is replaced, so the field reads 3 and the total is 3 x 2,50 + 1,00 = 8,50.
    QTest::keyClicks(field, QStringLiteral("3"));
    QCOMPARE(w->totalField()->text(), QStringLiteral("8,50 \u20AC"));
    // Letters, a negative number and a fraction. While "1,5" is being typed the field passes
    // through a valid "1", so the check after the last key also shows that the field is judged
    // anew with each change.
    for (const char* bad : {"abc", "-2", "1,5"}) {
        field->selectAll();
        QTest::keyClicks(field, QLatin1String(bad));
        QCOMPARE(w->totalField()->text(), QStringLiteral("1,00 \u20AC"));
        QCOMPARE(field->backColor(), kYellow);
        // The tooltip names article and key, so the cashier can find the field that blocks the
        // booking.
        QVERIFY(field->toolTip().contains(QStringLiteral("Bier (Taste 5)")));
        QVERIFY(!w->openOrder().isBookable());
    }
    // A tap starts such a field again at 1.
    QTest::mouseClick(w->articleKey(5), Qt::LeftButton);
    // The tap does not add to the unreadable "1,5" but replaces it, which clears the mark and the
    // tooltip: 2,50 + 1,00 = 3,50.
    QCOMPARE(field->text(), QStringLiteral("1"));
    QCOMPARE(field->backColor(), ColorNumber::kWindowBackground);
    QVERIFY(field->toolTip().isEmpty());
    QCOMPARE(w->totalField()->text(), QStringLiteral("3,50 \u20AC"));
    QVERIFY(w->openOrder().isBookable());
    // An emptied field is no units.
    field->selectAll();
    // Unlike "abc", an empty text counts as zero units, so the order remains bookable without a
    // mark.
    QTest::keyClick(field, Qt::Key_Delete);
    QCOMPARE(w->totalField()->text(), QStringLiteral("1,00 \u20AC"));
    QVERIFY(w->openOrder().isBookable());
    // The total and the last order are for display only.
    QVERIFY(w->totalField()->isReadOnly());
    QVERIFY(w->lastOrderField()->isReadOnly());
}

void TestSalesScreen::layoutFollowsTheWindow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("800x600") << QSize(800, 600);
    QTest::newRow("1024x768") << QSize(1024, 768);
    QTest::newRow("1280x800") << QSize(1280, 800);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

void TestSalesScreen::layoutFollowsTheWindow()
{
    QFETCH(QSize, size);
    auto w = start();
    w->resize(size);
    // A resize may be carried out by the window system a little later, so the test waits for the
    // size before it measures anything.
    QTRY_COMPARE(w->size(), size);
    // The layout is computed from the outer size, with title bar and borders, not from the client
    // area that resize() sets.
    const QSize outer = w->frameGeometry().size();
    MainLayout::Input in;
    in.windowWidth = twips(outer.width());
    in.windowHeight = twips(outer.height());
    // The label height is an input to the layout and not a result; 405 twips are 27 pixels.
    in.lastOrderLabelHeight = 405;
    const MainLayout l = MainLayout::compute(in);

    // Both key pages share one rectangle, since only one of them is visible at a time.
    QCOMPARE(twipRect(w->keyPage(1)), l.frame);
    QCOMPARE(twipRect(w->keyPage(2)), l.frame);
    QCOMPARE(twipRect(w->articleKey(1)), l.key(1));
    QCOMPARE(twipRect(w->articleKey(35)), l.key(35));
    QCOMPARE(twipRect(w->quantityField(17)), l.quantityField(17));
    QCOMPARE(twipRect(w->pageButton(2)), l.pageButton2);
    QCOMPARE(twipRect(w->totalField()), l.total);
    QCOMPARE(twipRect(w->checkoutButton()), l.checkout);
    QCOMPARE(twipRect(w->exitButton()), l.exit);
    QCOMPARE(twipRect(w->receiptButton()), l.receipt);
    QCOMPARE(twipRect(w->pictureBox()), l.picture);

    // Fonts and captions follow the new sizes.
    const int keyWidth = twips(w->articleKey(1)->width());
    QCOMPARE(w->articleKey(1)->font().pointSize(), ArticleKeys::fontSize(keyWidth));
    QCOMPARE(w->pageButton(1)->font().pointSize(), ArticleKeys::fontSize(keyWidth));
    // The caption has a blank line only on keys taller than 930 twips: a key of 62 pixels is
    // exactly 930 and goes without, one of 63 pixels is 945 and has it.
    QCOMPARE(w->articleKey(1)->text().contains(QStringLiteral("\n\n")),
             twips(w->articleKey(1)->height()) > 930);
    QCOMPARE(w->checkoutButton()->font().pointSize(), l.baseFont);
    QCOMPARE(w->totalField()->font().pointSize(), l.totalFont);
    QCOMPARE(w->receiptOnlyButton()->font().pointSize(), l.baseFont - 2);
    // These two sizes stay the same for every window size. They have fractions, so pointSizeF() is
    // needed; pointSize() gives whole numbers only.
    QCOMPARE(w->quantityField(1)->font().pointSizeF(), 11.25);
    QCOMPARE(w->lastOrderField()->font().pointSizeF(), 15.75);

    // Nothing in the right column overlaps, and all of it lies inside the window.
    const QWidget* column[] = {w->totalField(),     w->checkoutButton(),
                               w->lastOrderField(), w->findChild<QLabel*>(QStringLiteral("LLB")),
                               w->cancelButton(),   w->drawerButton(),
                               w->settingsButton(), w->receiptOnlyButton(),
                               w->exitButton(),     w->changeButton(),
                               w->receiptButton(),  w->pictureBox()};
    for (const QWidget* a : column) {
        QVERIFY2(w->rect().contains(a->geometry()), qPrintable(a->objectName()));
        // right() is the last pixel inside a rectangle, so a control that directly adjoins the key
        // page still passes. Comparing these coordinates relies on the key page and the column
        // having the same parent.
        QVERIFY(a->geometry().left() > w->keyPage(1)->geometry().right());
        for (const QWidget* b : column)
            QVERIFY2(a == b || !a->geometry().intersects(b->geometry()),
                     qPrintable(a->objectName() + QStringLiteral(" / ") + b->objectName()));
    }
}

void TestSalesScreen::tinyWindowAndBack()
{
    auto w = start();
    // Taken before shrinking, as the reference for the way back.
    const TwipRect normal = twipRect(w->articleKey(5));
    w->resize(20, 20);
    QTRY_COMPARE(w->size(), QSize(20, 20));
    // 20 pixels leave no room for the controls, and no width or height may turn negative on the
    // way.
    for (QWidget* child : w->findChildren<QWidget*>())
        QVERIFY2(child->width() >= 0 && child->height() >= 0, qPrintable(child->objectName()));
    w->resize(1024, 768);
    // The old rectangle returns exactly, so the layout has to follow from the window size alone
    // and not from the squeezed rectangles before it.
    QTRY_COMPARE(twipRect(w->articleKey(5)), normal);
}

void TestSalesScreen::pageSwitchKeepsQuantities()
{
    auto w = start();
    QTest::mouseClick(w->articleKey(1), Qt::LeftButton);
    QTest::mouseClick(w->articleKey(1), Qt::LeftButton);

    QTest::mouseClick(w->pageButton(2), Qt::LeftButton);
    QVERIFY(!w->keyPage(1)->isVisible());
    QVERIFY(w->keyPage(2)->isVisible());
    QCOMPARE(w->pageButton(1)->backColor(), 0xC0C0C0u);
    QCOMPARE(w->pageButton(2)->backColor(), kYellow);
    // Slot 19 lies on page 2, so its page must be shown before the tap. The total then covers both
    // pages: 2 x 1,00 + 1 x 1,00 = 3,00.
    QTest::mouseClick(w->articleKey(19), Qt::LeftButton);
    QCOMPARE(w->totalField()->text(), QStringLiteral("3,00 \u20AC"));

    w->resize(1280, 800); // the shown page survives a resize
    QVERIFY(w->keyPage(2)->isVisible());

    QTest::mouseClick(w->pageButton(1), Qt::LeftButton);
    QVERIFY(w->keyPage(1)->isVisible());
    QVERIFY(!w->keyPage(2)->isVisible());
    QCOMPARE(w->pageButton(1)->backColor(), kYellow);
    QCOMPARE(w->pageButton(2)->backColor(), 0xC0C0C0u);
    QCOMPARE(w->quantityField(1)->text(), QStringLiteral("2"));
    QCOMPARE(w->quantityField(19)->text(), QStringLiteral("1"));
    QCOMPARE(w->totalField()->text(), QStringLiteral("3,00 \u20AC"));
}

void TestSalesScreen::flashEndsAfterTimer()
{
    auto w = start();
    ColorButton* flashing[] = {w->checkoutButton(), w->receiptOnlyButton(), w->drawerButton(),
                               w->settingsButton(), w->cancelButton()};
    // One timer serves all of these buttons, so each flash is waited out before the next button is
    // pressed.
    for (ColorButton* b : flashing) {
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(b->backColor(), kYellow);
        QVERIFY(w->flashTimer()->isActive());
        QVERIFY(b->isEnabled()); // the flash never blocks input
        // The wait keeps the event loop running, without which the timer could not fire. Two
        // seconds are ample for its 150 ms interval.
        QTRY_COMPARE_WITH_TIMEOUT(b->backColor(), ColorNumber::kButtonFace, 2000);
        // The timer has to stop after the flash, otherwise it would keep firing every 150 ms.
        QVERIFY(!w->flashTimer()->isActive());
    }
    // The switch buttons keep their colours.
    QCOMPARE(w->receiptButton()->backColor(), 0x80u);
    QCOMPARE(w->changeButton()->backColor(), 0x80u);
}

void TestSalesScreen::flashEndsWhileADialogIsOpen()
{
    auto w = start();
    std::uint32_t colorDuringDialog = 0;
    QDialog dialog(w.get());
    // Set up before exec(), which blocks until the dialog closes. 600 ms is well past the 150 ms
    // flash, so the colour is read when the flash must be over but the dialog is still open.
    QTimer::singleShot(600, &dialog, [&] {
        colorDuringDialog = w->checkoutButton()->backColor();
        dialog.accept();
    });
    // Called directly and not by a click, so that only the flash runs and no checkout.
    w->flash(w->checkoutButton());
    dialog.exec(); // a handler waiting in a modal dialog
    // Compared outside the lambda, where a failure ends the test; inside, it would only leave the
    // lambda.
    QCOMPARE(colorDuringDialog, ColorNumber::kButtonFace);
}

void TestSalesScreen::endStoresTheKeysCurrentColors()
{
    auto w = start({{"Tasten", "TC3", "rot"}});
    // As the colour dialog does: straight on the key.
    w->articleKey(2)->setBackColor(ColorNumber::rgb(10, 0, 255));
    // Ending stores the colours the keys have now, not those loaded at start, so a change made
    // straight on a key is kept.
    w->Ende_Click();
    SettingsFile s(ProgramInfo::forFolder(m_dir->path()));
    // Red 10, green 0 and blue 255 give 10 + 255 x 65536 = 16711690. The WebColor entry holds the
    // same colour with red first, hence #0A00FF.
    QCOMPARE(s.IniRead(QStringLiteral("Tasten"), QStringLiteral("TC2")),
             QStringLiteral("16711690"));
    QCOMPARE(s.IniRead(QStringLiteral("WebColor"), QStringLiteral("WCol2")),
             QStringLiteral("#0A00FF"));
    // An unreadable colour was shown, and is stored, as the first-run colour.
    QCOMPARE(s.IniRead(QStringLiteral("Tasten"), QStringLiteral("TC3")), QStringLiteral("4227327"));
    // A key whose colour was never changed is written as well, with its first-run colour.
    QCOMPARE(s.IniRead(QStringLiteral("Tasten"), QStringLiteral("TC1")), QStringLiteral("4227327"));
    // The fixture counts requests to end the program, and there must be exactly one.
    QCOMPARE(m_exits, 1);
}

void TestSalesScreen::receiptPictureKeepsLastGoodOne()
{
    // Folder and picture must be in place before start(), which loads the picture named in the
    // settings.
    QDir(m_dir->path()).mkpath(QStringLiteral("Logos"));
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QVERIFY(logo.save(m_dir->filePath(QStringLiteral("Logos/logo.png"))));
    auto w = start({{"General", "BONBild", "logo.png"}});
    QCOMPARE(w->receiptPicture().size(), QSize(40, 20));
    QVERIFY(!w->pictureBox()->pixmap().isNull());

    // A missing file and an empty name are tried one after the other in the same window; neither
    // may replace the 40 x 20 picture or empty the box.
    for (const char* name : {"fehlt.png", ""}) {
        setKey(QStringLiteral("General"), QStringLiteral("BONBild"), QLatin1String(name));
        w->LoadSettings();
        QCOMPARE(w->receiptPicture().size(), QSize(40, 20));
        QVERIFY(!w->pictureBox()->pixmap().isNull());
    }
}

// Builds the QApplication that the widgets need and runs the private slots in the order of their
// declaration. The moc file is included after it because the Q_OBJECT class is defined in a source
// file and not in a header.
QTEST_MAIN(TestSalesScreen)
#include "tst_salesscreen.moc"

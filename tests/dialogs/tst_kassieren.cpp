/*
 * Drives a change calculator by its keypad, its line edit and its timer, and compares the amounts
 * shown. press() turns a short string into button clicks, so that a data row can describe a whole
 * session; the clicks take effect at once, and the results can be read without an event loop. An
 * amount that cannot be read starts a reminder blink on TF1 instead of a calculation. That blink
 * is tested twice, ticked by hand for its exact steps and then on the running timer.
 */
#include "core/windowing/Twips.h"
#include "ui/dialogs/Kassieren.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

// The change calculator as the cashier uses it: keys, "OK", Löschen, the reminder blink.
class TestKassieren : public QObject
{
    Q_OBJECT

private slots:
    void opensWithAmountDueAndDesignLayout();
    void keySequences_data();
    void keySequences();
    void keyboardEntryAndEnterComputeToo();
    void reminderBlinkTogglesFiveTimesAndEndsBlack();
    void reminderBlinkRunsOnItsTimer();
    void closesFromModalShow();

private:
    static void press(Kassieren& dialog, const QString& keys);
};

namespace {
const QString kDue = QStringLiteral("12,50 \u20AC");
// Shown until the first calculation. Löschen does not bring it back but leaves the field empty.
const QString kNoChangeYet = QStringLiteral("-,-- \u20AC");
QString euro(const char* amount)
{
    return QString::fromUtf8(amount) + QStringLiteral(" \u20AC");
}
QColor textColor(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}
} // namespace

// Presses keypad keys by their captions: digits and "," enter, "*" is OK, "L" is Löschen.
void TestKassieren::press(Kassieren& dialog, const QString& keys)
{
    for (QChar c : keys) {
        QString name;
        if (c.isDigit())
            name = QStringLiteral("Key") + c;
        else if (c == u',')
            name = QStringLiteral("KeyKomma");
        else if (c == u'*')
            name = QStringLiteral("KeyStern");
        else if (c == u'L')
            name = QStringLiteral("Loeschen");
        auto* key = dialog.findChild<QPushButton*>(name);
        QVERIFY2(key, qPrintable(name));
        key->click();
    }
}

void TestKassieren::opensWithAmountDueAndDesignLayout()
{
    Kassieren dialog(QStringLiteral("1.234,50 \u20AC"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Kassieren"));
    QCOMPARE(dialog.Kosten()->text(), QStringLiteral("1.234,50 \u20AC"));
    QCOMPARE(dialog.Gegeben()->text(), QString());
    QCOMPARE(dialog.Rueckgeld()->text(), kNoChangeYet);
    QVERIFY(!dialog.TF1()->isActive());
    // At 15 twips to the pixel this is 605 x 431.
    QCOMPARE(dialog.size(), QSize(Twips::toPixels(9075), Twips::toPixels(6465)));

    // Left, top, width, height in twips.
    const struct
    {
        const char* name;
        int left, top, width, height;
    } controls[] = {
        {"Label1_0", 720, 120, 2055, 495},  {"Kosten", 840, 720, 3255, 855},
        {"Label1_1", 720, 2040, 2055, 495}, {"Gegeben", 840, 2640, 3255, 945},
        {"Label1_2", 720, 3960, 2535, 495}, {"Rueckgeld", 840, 4680, 3255, 855},
        {"Loeschen", 4560, 120, 2055, 975}, {"KeyBack", 6720, 120, 2055, 975},
        {"Key1", 4560, 1200, 1335, 1215},   {"Key2", 6000, 1200, 1335, 1215},
        {"Key3", 7440, 1200, 1335, 1215},   {"Key4", 4560, 2520, 1335, 1215},
        {"Key5", 6000, 2520, 1335, 1215},   {"Key6", 7440, 2520, 1335, 1215},
        {"Key7", 4560, 3840, 1335, 1215},   {"Key8", 6000, 3840, 1335, 1215},
        {"Key9", 7440, 3840, 1335, 1215},   {"KeyKomma", 4560, 5160, 1335, 1215},
        {"Key0", 6000, 5160, 1335, 1215},   {"KeyStern", 7440, 5160, 1335, 1215},
    };
    for (const auto& c : controls) {
        auto* widget = dialog.findChild<QWidget*>(QLatin1String(c.name));
        QVERIFY2(widget, c.name);
        QCOMPARE(widget->geometry(), QRect(Twips::toPixels(c.left), Twips::toPixels(c.top),
                                           Twips::toPixels(c.width), Twips::toPixels(c.height)));
    }
    QCOMPARE(dialog.Label1(1)->text(), QStringLiteral("Gegeben:"));
    QCOMPARE(dialog.Label1(2)->text(), QStringLiteral("R\u00FCckgeld:"));
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("KeyStern"))->text(),
             QStringLiteral("OK"));
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("KeyKomma"))->text(),
             QStringLiteral(","));
    // The amount due is a label, painted in WindowText; the amount given is an input field,
    // painted in Text. Each has to be asked for its own role.
    QCOMPARE(dialog.Kosten()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(dialog.Gegeben()->palette().color(QPalette::Text), QColor(0, 0, 255));
    QCOMPARE(dialog.Rueckgeld()->palette().color(QPalette::WindowText), QColor(192, 64, 0));
    QVERIFY(dialog.Rueckgeld()->font().bold());
    QCOMPARE(dialog.Rueckgeld()->font().family(), QStringLiteral("Arial"));

    // Centred on the screen.
    const QRect screen = dialog.screen()->geometry();
    // One pixel of tolerance, since the centre of an even width or height falls between two
    // pixels.
    QVERIFY(qAbs(dialog.frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(dialog.frameGeometry().center().y() - screen.center().y()) <= 1);
}

void TestKassieren::keySequences_data()
{
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("blinks");

    // 20,00 less 12,50 leaves 7,50, and OK also rewrites the typed "20" as "20,00 €".
    QTest::newRow("20 given") << kDue << "20*" << euro("20,00") << euro("7,50") << false;
    // After OK the next digit replaces the finished amount instead of being added to it. The old
    // change stays until OK is pressed again.
    QTest::newRow("next key starts a fresh amount") << kDue << "20*5"
                                                    << "5" << euro("7,50") << false;
    QTest::newRow("too little gives a negative change")
        << kDue << "20*5*" << euro("5,00") << euro("-7,50") << false;
    // The second OK finds "20,00 €" in the field, its own output, and has to read it as the same
    // amount.
    QTest::newRow("OK twice, same change")
        << kDue << "20**" << euro("20,00") << euro("7,50") << false;
    QTest::newRow("thousands") << kDue << "10000*" << euro("10.000,00") << euro("9.987,50")
                               << false;
    QTest::newRow("one decimal") << kDue << "20,5*" << euro("20,50") << euro("8,00") << false;
    QTest::newRow("comma first, leading zeros")
        << kDue << "00,5*" << euro("0,50") << euro("-12,00") << false;
    // In binary floating point 0.1 - 0.3 gives -0.19999999999999998; the display must read -0,20.
    QTest::newRow("no binary noise")
        << euro("0,30") << ",1*" << euro("0,10") << euro("-0,20") << false;
    QTest::newRow("Loeschen empties both") << kDue << "20*L"
                                           << ""
                                           << "" << false;
    // Follows a successful calculation, yet the change stays empty: a failed OK does not touch
    // that field.
    QTest::newRow("OK after Loeschen blinks") << kDue << "20*L*"
                                              << ""
                                              << "" << true;
    QTest::newRow("OK on empty blinks") << kDue << "*"
                                        << "" << kNoChangeYet << true;
    // What was typed stays as it is when it cannot be read, so it can be corrected.
    QTest::newRow("two commas blink") << kDue << "1,,2*"
                                      << "1,,2" << kNoChangeYet << true;
    QTest::newRow("lone comma blinks") << kDue << ",*"
                                       << "," << kNoChangeYet << true;
    // 7,50 belongs to the 20 entered before; the bad amount neither replaces nor clears it.
    QTest::newRow("earlier result stays on a bad amount") << kDue << "20*1,,2*"
                                                          << "1,,2" << euro("7,50") << true;
    // The given amount is fine here, but without a readable amount due there is nothing to
    // subtract from. "20" is then not rewritten either.
    QTest::newRow("due is no amount") << ""
                                      << "20*"
                                      << "20" << kNoChangeYet << true;
}

void TestKassieren::keySequences()
{
    QFETCH(QString, due);
    QFETCH(QString, keys);
    QFETCH(QString, given);
    QFETCH(QString, change);
    QFETCH(bool, blinks);

    Kassieren dialog(due);
    press(dialog, keys);
    QCOMPARE(dialog.Gegeben()->text(), given);
    QCOMPARE(dialog.Rueckgeld()->text(), change);
    // No event loop runs between the clicks and this check, so a started timer has not ticked and
    // is still active.
    QCOMPARE(dialog.TF1()->isActive(), blinks);
    QCOMPARE(dialog.Kosten()->text(), due);
}

void TestKassieren::keyboardEntryAndEnterComputeToo()
{
    Kassieren dialog(kDue);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    dialog.Gegeben()->setFocus();
    QTest::keyClicks(dialog.Gegeben(), QStringLiteral("50"));
    QTest::keyClick(dialog.Gegeben(), Qt::Key_Return);
    QCOMPARE(dialog.Rueckgeld()->text(), euro("37,50"));
    QCOMPARE(dialog.Gegeben()->text(), euro("50,00"));
    // Return often triggers a dialog's default button; here it must calculate and leave the window
    // open.
    QVERIFY(dialog.isVisible());

    // Letters typed on a keyboard are no amount: a reminder, nothing else.
    press(dialog, QStringLiteral("L"));
    QTest::keyClicks(dialog.Gegeben(), QStringLiteral("abc"));
    press(dialog, QStringLiteral("*"));
    QVERIFY(dialog.TF1()->isActive());
    QCOMPARE(dialog.Gegeben()->text(), QStringLiteral("abc"));
    QCOMPARE(dialog.Rueckgeld()->text(), QString());
}

void TestKassieren::reminderBlinkTogglesFiveTimesAndEndsBlack()
{
    Kassieren dialog(kDue);
    QLabel* caption = dialog.Label1(1);
    press(dialog, QStringLiteral("*"));
    QVERIFY(dialog.TF1()->isActive());
    QCOMPARE(dialog.TF1()->interval(), 200);
    // The cast is needed because QCOMPARE wants both sides to have the same type.
    QCOMPARE(dialog.blinkCounter(), std::int16_t(0));
    dialog.TF1()->stop(); // ticked by hand below

    // hidden, shown, hidden, shown, hidden and at once shown again in black
    const bool shownAfterTick[] = {false, true, false, true, true};
    for (int tick = 1; tick <= 5; ++tick) {
        // Started anew each round, so that the later check of isActive() tells whether this very
        // tick stopped the timer; just the fifth may do so.
        dialog.TF1()->start();
        dialog.TF1_Timer();
        QCOMPARE(!caption->isHidden(), shownAfterTick[tick - 1]);
        QCOMPARE(dialog.blinkCounter(), std::int16_t(tick));
        QCOMPARE(dialog.TF1()->isActive(), tick < 5);
        QCOMPARE(textColor(caption), tick < 5 ? QColor(255, 0, 0) : QColor(0, 0, 0));
    }
    QCOMPARE(dialog.Rueckgeld()->text(), kNoChangeYet);

    // OK during a running blink starts it again from the beginning, caption shown.
    press(dialog, QStringLiteral("*"));
    // One tick leaves the caption hidden, the worst moment for a restart. The next OK has to show
    // it again and set the counter back to 0.
    dialog.TF1_Timer();
    QVERIFY(caption->isHidden());
    press(dialog, QStringLiteral("*"));
    QCOMPARE(dialog.blinkCounter(), std::int16_t(0));
    QVERIFY(!caption->isHidden());
}

void TestKassieren::reminderBlinkRunsOnItsTimer()
{
    Kassieren dialog(kDue);
    press(dialog, QStringLiteral("20*"));
    press(dialog, QStringLiteral("L*"));
    // Spins the event loop until the value fits. Five ticks of 200 ms take about a second, and
    // since the timer stops at 5 the counter cannot run past the value waited for.
    QTRY_COMPARE(dialog.blinkCounter(), std::int16_t(5));
    QVERIFY(!dialog.TF1()->isActive());
    QVERIFY(!dialog.Label1(1)->isHidden());
    QCOMPARE(textColor(dialog.Label1(1)), QColor(0, 0, 0));
    QCOMPARE(dialog.Rueckgeld()->text(), QString());
}

void TestKassieren::closesFromModalShow()
{
    // Declared before the dialog, so the dialog is destroyed first and its parent does not try to
    // delete an object on the stack.
    QWidget mainWindow;
    Kassieren dialog(kDue, &mainWindow);
    // Queued beforehand because exec() blocks: the lambda runs in the loop of exec(), and KeyBack
    // ends that loop.
    QTimer::singleShot(0, &dialog, [&dialog] {
        press(dialog, QStringLiteral("20*"));
        dialog.findChild<QPushButton*>(QStringLiteral("KeyBack"))->click();
    });
    dialog.exec();
    QVERIFY(!dialog.isVisible());
    // Closing does not clear the fields; the dialog object still exists after exec() and can be
    // read.
    QCOMPARE(dialog.Rueckgeld()->text(), euro("7,50"));
}

QTEST_MAIN(TestKassieren)
#include "tst_kassieren.moc"

#include "core/app/CashierMessages.h"
#include "core/windowing/UserPrompts.h"
#include "support/RecordingUserPrompts.h"
#include "ui/app/MessageBoxes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// Boxes that stay open for a moment and run the event loop meanwhile, as a real box does
// while the cashier reads it; records how many were open at once.
class LingeringPrompts final : public UserPrompts
{
public:
    void inform(QWidget* p, const QString& t, const QString& x) override
    {
        open([&] { recorded.inform(p, t, x); });
    }
    void warn(QWidget* p, const QString& t, const QString& x) override
    {
        open([&] { recorded.warn(p, t, x); });
    }
    bool askYesNo(QWidget* p, const QString& t, const QString& x) override
    {
        bool yes = false;
        open([&] { yes = recorded.askYesNo(p, t, x); });
        return yes;
    }
    void notice(QWidget*, const QString&, const QString&) override {}
    bool askYesNoPlain(QWidget*, const QString&, const QString&) override { return false; }
    QString input(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(QWidget*, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&) override { return {}; }
    int showModal(QDialog&) override { return 0; }
    std::optional<std::uint32_t> chooseColor(QWidget*, std::uint32_t) override { return {}; }

    RecordingUserPrompts recorded;
    int openNow = 0;
    int mostOpenAtOnce = 0;
    std::function<void()> whileOpen;

private:
    void open(const std::function<void()>& show)
    {
        mostOpenAtOnce = std::max(mostOpenAtOnce, ++openNow);
        show();
        if (const auto now = std::exchange(whileOpen, nullptr))
            now();
        QTest::qWait(30);
        --openNow;
    }
};
} // namespace

// The line of boxes in front of the cashier: one at a time, never under the finger.
class TestMessageBoxes : public QObject
{
    Q_OBJECT

private slots:
    void boxesNeverOverlapAndAnswersKeepTheirQuestion();
    void aBoxWaitsUntilTheFingerHasBeenOffTheScreen();
    void aFreshBoxTakesNoTap();
};

void TestMessageBoxes::boxesNeverOverlapAndAnswersKeepTheirQuestion()
{
    QWidget window;
    CashierMessages messages;
    LingeringPrompts prompts;
    MessageBoxes boxes(&window, &prompts, messages);
    prompts.recorded.yesNoAnswers = {true, false};
    QStringList answers;
    messages.ask(QStringLiteral("Diese Belege sind noch nicht gedruckt"),
                 [&](bool yes) { answers << QStringLiteral("Belege=%1").arg(yes); });
    // While the first box is open, a timer and a worker thread's report want to speak.
    prompts.whileOpen = [&] {
        messages.warn(QStringLiteral("Webbestellung nicht druckbar"));
        messages.ask(QStringLiteral("Bon 4 nachdrucken?"),
                     [&](bool yes) { answers << QStringLiteral("Bon 4=%1").arg(yes); });
    };
    QVERIFY(prompts.recorded.shown.empty()); // never from inside the caller
    QTRY_VERIFY(boxes.isIdle());
    QCOMPARE(prompts.mostOpenAtOnce, 1);
    QStringList shown;
    for (const auto& s : prompts.recorded.shown)
        shown << s.kind + u':' + s.text;
    QCOMPARE(shown, (QStringList{"ask:Diese Belege sind noch nicht gedruckt",
                                 "warn:Webbestellung nicht druckbar", "ask:Bon 4 nachdrucken?"}));
    QCOMPARE(answers, (QStringList{"Belege=1", "Bon 4=0"}));
}

void TestMessageBoxes::aBoxWaitsUntilTheFingerHasBeenOffTheScreen()
{
    QWidget window;
    auto* key = new QPushButton(QStringLiteral("Bier"), &window);
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    CashierMessages messages;
    RecordingUserPrompts prompts;
    MessageBoxes boxes(&window, &prompts, messages);

    // The cashier is tapping a series of keys when the printer reports a lost voucher.
    QTest::mousePress(key, Qt::LeftButton);
    messages.warn(QStringLiteral("Bon 3 ging verloren"));
    QTest::qWait(MessageBoxes::kQuietMs + 200);
    QVERIFY(prompts.shown.empty()); // the finger is still down
    QTest::mouseRelease(key, Qt::LeftButton);
    QElapsedTimer sinceRelease;
    sinceRelease.start();
    for (int tap = 0; tap < 3; ++tap) {
        QTest::qWait(MessageBoxes::kQuietMs / 2);
        QVERIFY(prompts.shown.empty());
        QTest::mouseClick(key, Qt::LeftButton);
        sinceRelease.restart();
    }
    QTRY_COMPARE_WITH_TIMEOUT(int(prompts.shown.size()), 1, 5000);
    QVERIFY(sinceRelease.elapsed() >= MessageBoxes::kQuietMs);
}

void TestMessageBoxes::aFreshBoxTakesNoTap()
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    CashierMessages messages;
    QtUserPrompts prompts;
    MessageBoxes boxes(&window, &prompts, messages);
    std::optional<bool> answer;
    messages.ask(QStringLiteral("Diese Belege nachdrucken?"), [&](bool yes) { answer = yes; });

    // A tap meant for the sales screen lands on "Ja" the moment the box comes up; the
    // cashier reads the box and presses "Nein".
    bool tappedEarly = false;
    bool boxStayedOpen = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (!tappedEarly) {
            tappedEarly = true;
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            QTimer::singleShot(QtUserPrompts::kFreshBoxMs + 100, box, [&, box] {
                boxStayedOpen = box->isVisible();
                QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
            });
        }
    });
    watch.start(5);
    QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 10000);
    QVERIFY(tappedEarly);
    QVERIFY(boxStayedOpen);
    QCOMPARE(*answer, false);
}

QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"

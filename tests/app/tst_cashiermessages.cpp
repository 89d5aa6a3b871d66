/*
 * Checks the queue of message boxes and the notices of the status line by playing the window's
 * part by hand. Each test builds its own CashierMessages, opens a box with takeNext, closes it
 * with answer, and compares texts, callbacks and signal counts. Notices are kept under a key such
 * as "printer" and never enter the queue of boxes.
 */
#include "core/app/CashierMessages.h"

#include <QSignalSpy>
#include <QTest>

// The one line of boxes and the status line, without a display.
class TestCashierMessages : public QObject
{
    Q_OBJECT

private slots:
    void questionsOpenOneAtATimeInTheirOrder();
    void eachAnswerReachesItsQuestion();
    void aNoticeRepeatedBy28SalesIsToldOnce();
    void aNoticeClearsWhenItsCauseEnds();
};

void TestCashierMessages::questionsOpenOneAtATimeInTheirOrder()
{
    CashierMessages messages;
    QSignalSpy waiting(&messages, &CashierMessages::questionWaiting);
    messages.warn(QStringLiteral("Web-Bestellung nicht druckbar"));
    messages.ask(QStringLiteral("Nachdrucken?"), [](bool) {});
    // Warnings and questions share one queue, and each arrival is signalled, not just the first.
    QCOMPARE(waiting.count(), 2);
    QCOMPARE(messages.waiting(), 2);

    const auto first = messages.takeNext();
    QVERIFY(first);
    QCOMPARE(first->text, QStringLiteral("Web-Bestellung nicht druckbar"));
    // While it is open no second box may open, whatever arrives.
    messages.inform(QStringLiteral("PDF-Ordner"));
    QVERIFY(messages.isOpen());
    // takeNext hands out nothing until answer has closed the open box, although two messages wait
    // by now.
    QVERIFY(!messages.takeNext());
    messages.answer(true);
    QVERIFY(!messages.isOpen());
    QCOMPARE(messages.takeNext()->kind, CashierMessages::Kind::AskYesNo);
    messages.answer(false);
    QCOMPARE(messages.takeNext()->text, QStringLiteral("PDF-Ordner"));
    messages.answer(true);
    QVERIFY(messages.isIdle());
    QVERIFY(!messages.takeNext());
}

void TestCashierMessages::eachAnswerReachesItsQuestion()
{
    CashierMessages messages;
    QStringList answers;
    // Builds a callback that notes its name with the answer. The name is captured by value because
    // the callback runs long after record has returned; answers outlives them all.
    const auto record = [&answers](const QString& name) {
        return [&answers, name](bool yes) {
            answers << name + (yes ? QStringLiteral("=Ja") : QStringLiteral("=Nein"));
        };
    };
    messages.ask(QStringLiteral("Bon 2 nachdrucken?"), record(QStringLiteral("Bon 2")));
    // This callback queues a new question from inside answer, so the queue has to bear being
    // extended at that moment. "Kassenlade" already waits by then and therefore comes first.
    messages.ask(QStringLiteral("Bon 7 nachdrucken?"), [&](bool yes) {
        record(QStringLiteral("Bon 7"))(yes);
        // Printed again and refused again: asked once more, behind what already waits.
        messages.ask(QStringLiteral("Bon 7 noch einmal?"), record(QStringLiteral("Bon 7 erneut")));
    });
    messages.warn(QStringLiteral("Kassenlade"), [&] { answers << QStringLiteral("Lade=OK"); });

    QStringList shown;
    // Three messages are queued but four answers given: the fourth box exists only because "Bon 7"
    // was answered with yes.
    for (const bool yes : {false, true, true, false}) {
        const auto question = messages.takeNext();
        QVERIFY(question);
        shown << question->text;
        messages.answer(yes);
    }
    QCOMPARE(shown, (QStringList{"Bon 2 nachdrucken?", "Bon 7 nachdrucken?", "Kassenlade",
                                 "Bon 7 noch einmal?"}));
    // The warning's callback takes no argument, so it reports "OK" whichever answer closes the
    // box.
    QCOMPARE(answers, (QStringList{"Bon 2=Nein", "Bon 7=Ja", "Lade=OK", "Bon 7 erneut=Nein"}));
    // An answer without an open box goes nowhere.
    messages.answer(true);
    QCOMPARE(answers.size(), 4);
}

void TestCashierMessages::aNoticeRepeatedBy28SalesIsToldOnce()
{
    CashierMessages messages;
    QSignalSpy changed(&messages, &CashierMessages::noticesChanged);
    for (int sale = 1; sale <= 28; ++sale)
        messages.setNotice(QStringLiteral("printer"), QStringLiteral("Der Drucker druckt nicht."));
    QCOMPARE(messages.announcements(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(messages.statusText(), QStringLiteral("Der Drucker druckt nicht."));
    QVERIFY(messages.isIdle()); // no box for a notice
    // A second cause joins the line below; a new reason of the same cause takes its place.
    messages.setNotice(QStringLiteral("web"), QStringLiteral("Web-Bestellungen warten: A"));
    messages.setNotice(QStringLiteral("web"), QStringLiteral("Web-Bestellungen warten: B"));
    // One for "printer" and one for "web". Replacing A by B under the same key changes the line
    // but is not announced again.
    QCOMPARE(messages.announcements(), 2);
    QCOMPARE(messages.statusText(),
             QStringLiteral("Der Drucker druckt nicht.\nWeb-Bestellungen warten: B"));
}

void TestCashierMessages::aNoticeClearsWhenItsCauseEnds()
{
    CashierMessages messages;
    messages.setNotice(QStringLiteral("printer"), QStringLiteral("Der Drucker druckt nicht."));
    messages.setNotice(QStringLiteral("web"), QStringLiteral("Webserver läuft nicht."));
    messages.clearNotice(QStringLiteral("printer"));
    QVERIFY(!messages.hasNotice(QStringLiteral("printer")));
    QCOMPARE(messages.statusText(), QStringLiteral("Webserver läuft nicht."));
    // The spy starts after the first clearing, so it would count only a signal from the second
    // one.
    QSignalSpy changed(&messages, &CashierMessages::noticesChanged);
    messages.clearNotice(QStringLiteral("printer")); // gone already: nothing changes
    QCOMPARE(changed.count(), 0);
    // The next outage is a new one and is told again.
    messages.setNotice(QStringLiteral("printer"), QStringLiteral("Der Drucker druckt nicht."));
    // Printer, web and printer again make three: clearing a key forgets it, so even the same text
    // counts as new.
    QCOMPARE(messages.announcements(), 3);
}

// Needs only a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestCashierMessages)
#include "tst_cashiermessages.moc"

// The print system's refusals in German, whichever status they come with.
#include "core/printers/PrintSystemErrors.h"

#include <QTest>
#include <cups/ipp.h>

using PrintSystemErrors::Reason;
// Lets a Reason travel through a QVariant, which is how Qt Test stores the columns of a row. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Reason)

class TestPrintSystemErrors : public QObject
{
    Q_OBJECT

private slots:
    void reasonOf_data();
    void reasonOf();
};

void TestPrintSystemErrors::reasonOf_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Reason>("reason");
    QTest::newRow("rejecting queue")
        << int(IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS) << "Destination \"Bon\" is not accepting jobs."
        << Reason::NotAccepting;
    // The general status says little here, so the reason has to come from the message text.
    QTest::newRow("rejecting queue, general status")
        << int(IPP_STATUS_ERROR_NOT_POSSIBLE) << "Destination \"Bon\" is not accepting jobs."
        << Reason::NotAccepting;
    QTest::newRow("no queue") << int(IPP_STATUS_ERROR_NOT_FOUND)
                              << "The printer or class does not exist." << Reason::NoSuchPrinter;
    QTest::newRow("no queue, general status")
        << int(IPP_STATUS_ERROR_BAD_REQUEST) << "The printer or class does not exist."
        << Reason::NoSuchPrinter;
    // Here the message is empty, so the status alone must decide.
    QTest::newRow("deactivated") << int(IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED) << ""
                                 << Reason::Stopped;
    QTest::newRow("no scheduler") << int(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
                                  << "Connection refused" << Reason::NotRunning;
    // An internal error with this message is treated like an unreachable scheduler.
    QTest::newRow("scheduler gone")
        << int(IPP_STATUS_ERROR_INTERNAL) << "Bad file descriptor" << Reason::NotRunning;
    QTest::newRow("not allowed") << int(IPP_STATUS_ERROR_FORBIDDEN) << "Forbidden"
                                 << Reason::NotAllowed;
    // Shares the words "does not exist" with the missing printer, so a match on those words alone
    // would give NoSuchPrinter.
    QTest::newRow("unknown user is not a missing printer")
        << int(IPP_STATUS_ERROR_NOT_POSSIBLE) << "User \"x\" does not exist." << Reason::Other;
}

// Checks the classification first, then the German text made from it, which must exist for each
// reason in the table, Other included.
void TestPrintSystemErrors::reasonOf()
{
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(Reason, reason);
    QCOMPARE(PrintSystemErrors::reasonOf(status, message), reason);
    const QString german = PrintSystemErrors::germanText(reason, QStringLiteral("Bon"));
    QVERIFY(!german.isEmpty());
    // The English message must not show up in the German text. The empty message is excluded
    // because contains() is true for an empty string.
    QVERIFY(message.isEmpty() || !german.contains(message));
}

QTEST_GUILESS_MAIN(TestPrintSystemErrors)
#include "tst_printsystemerrors.moc"

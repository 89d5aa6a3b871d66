/*
 * Checks how WebServerOptions::parse turns a list of command line switches and a fallback folder
 * into root, program folder, bind address, port and ignored switches. Accepted command lines run
 * as table rows: a data function fills named columns, and the test of the same name runs once per
 * row, comparing the parsed fields with them. Rejected values form a second table that only asks
 * for a non-empty error text. A separate test needs a real directory on disk, so it builds its own
 * instead of using a row.
 */
#include "webserver/WebServerOptions.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestWebServerOptions : public QObject
{
    Q_OBJECT

private slots:
    void commandLines_data();
    void commandLines();
    void windowsSeparatorsInAnExistingRoot();
    void badValues_data();
    void badValues();
};

void TestWebServerOptions::commandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("bind");
    QTest::addColumn<int>("port");
    QTest::addColumn<QStringList>("ignored");

    // Must stay equal to the folder that commandLines() passes to parse as the fallback, because
    // the rows without a usable root expect exactly this path.
    const QString exe = QStringLiteral("/opt/kasse/Webservice");
    // Form 1 as the register's process start splits it: quotes already removed.
    QTest::newRow("form 1, split by the launcher")
        << QStringList{"/Root=/home/fest/TOVI-Kasse/Webservice",
                       "/Start",
                       "/Minimized",
                       "/Bind=0.0.0.0",
                       "/NoConfirm=true",
                       "/Port=80"}
        << "/home/fest/TOVI-Kasse/Webservice"
        << "/home/fest/TOVI-Kasse"
        << "0.0.0.0" << 80 << QStringList();
    QTest::newRow("form 1 with the quotes kept")
        << QStringList{"/Root=\"/home/fest/TOVI-Kasse/Webservice\"",
                       "/Start",
                       "/Minimized",
                       "/Bind=\"0.0.0.0\"",
                       "/NoConfirm=true",
                       "/Port=80"}
        << "/home/fest/TOVI-Kasse/Webservice"
        << "/home/fest/TOVI-Kasse"
        << "0.0.0.0" << 80 << QStringList();
    // The pieces after /Root= carry no slash switch of their own. They must be joined with single
    // blanks up to the closing quote, and must not turn up among the ignored entries as "stray"
    // does further down.
    QTest::newRow("quoted root with blanks, split at the blanks")
        << QStringList{"/Root=\"/home/fest/Mein", "Fest", "2026/Webservice\"", "/Port=8080"}
        << "/home/fest/Mein Fest 2026/Webservice"
        << "/home/fest/Mein Fest 2026"
        << "0.0.0.0" << 8080 << QStringList();
    QTest::newRow("root with blanks in one argument")
        << QStringList{"/Root=/home/fest/Mein Fest/Webservice", "/Port=8080"}
        << "/home/fest/Mein Fest/Webservice"
        << "/home/fest/Mein Fest"
        << "0.0.0.0" << 8080 << QStringList();
    // Form 2: the root stands after /Bind, as WSParameter2 has it.
    QTest::newRow("form 2") << QStringList{"/Start",
                                           "/Minimized",
                                           "/Bind=\"192.168.1.5\"",
                                           "/Root=\"/srv/kasse/Webservice\"",
                                           "/NoConfirm=true",
                                           "/Port=81"}
                            << "/srv/kasse/Webservice"
                            << "/srv/kasse"
                            << "192.168.1.5" << 81 << QStringList();
    QTest::newRow("no root: the folder of the executable")
        << QStringList{"/Start", "/Port=80"} << exe << "/opt/kasse"
        << "0.0.0.0" << 80 << QStringList();
    QTest::newRow("no arguments at all") << QStringList() << exe << "/opt/kasse"
                                         << "0.0.0.0" << 80 << QStringList();
    QTest::newRow("switch names in any letter case")
        << QStringList{"/root=/srv/k/Webservice", "/PORT=90", "/bind=127.0.0.1"}
        << "/srv/k/Webservice"
        << "/srv/k"
        << "127.0.0.1" << 90 << QStringList();
    // Ignored entries are expected in command line order, switches in lower case with their slash,
    // and a bare word as it came. They do not set an error.
    QTest::newRow("unknown switches are ignored")
        << QStringList{"/Lang=de", "/Root=/srv/k/Webservice", "/Verbose", "stray"}
        << "/srv/k/Webservice"
        << "/srv/k"
        << "0.0.0.0" << 80 << QStringList{"/lang", "/verbose", "stray"};
    // "www" becomes /opt/kasse/Webservice/www, so the program folder, being the parent of the
    // root, is here the fallback folder itself.
    QTest::newRow("relative root: below the executable's folder")
        << QStringList{"/Root=www"} << exe + "/www" << exe << "0.0.0.0" << 80 << QStringList();
    QTest::newRow("empty root keeps the executable's folder")
        << QStringList{"/Root=\"\""} << exe << "/opt/kasse"
        << "0.0.0.0" << 80 << QStringList();
}

void TestWebServerOptions::commandLines()
{
    QFETCH(QStringList, arguments);
    const auto options =
        WebServerOptions::parse(arguments, QStringLiteral("/opt/kasse/Webservice"));
    // Compared first, since a failed comparison leaves the function and the report then shows the
    // parser's message rather than a follow-on mismatch.
    QCOMPARE(options.error, QString());
    QTEST(options.root, "root");
    QTEST(options.programFolder(), "programFolder");
    QTEST(options.bindAddress, "bind");
    QTEST(options.port, "port");
    QTEST(options.ignoredSwitches, "ignored");
}

void TestWebServerOptions::windowsSeparatorsInAnExistingRoot()
{
    // A form-2 parameter written on Windows ("<folder>\Webservice") still finds the folder.
    QTemporaryDir dir;
    // The folder has to exist before parse runs, as this case covers a backslash path whose
    // converted form is found on disk.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Webservice")));
    const auto options = WebServerOptions::parse(
        {QStringLiteral("/Root=\"%1\\Webservice\"").arg(dir.path())}, QStringLiteral("/x"));
    QCOMPARE(options.root, dir.path() + QStringLiteral("/Webservice"));
    QCOMPARE(options.programFolder(), dir.path());
}

void TestWebServerOptions::badValues_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("port not a number") << QStringList{"/Port=achtzig"};
    // Above 65535, the highest TCP port.
    QTest::newRow("port too large") << QStringList{"/Port=70000"};
    QTest::newRow("negative port") << QStringList{"/Port=-1"};
    QTest::newRow("order rate not a number") << QStringList{"/OrderRate=viele"};
    QTest::newRow("request timeout 0") << QStringList{"/RequestTimeout=0"};
    // One above 600, so together with the row for 0 this guards both ends of the timeout range.
    QTest::newRow("request timeout too long") << QStringList{"/RequestTimeout=601"};
}

void TestWebServerOptions::badValues()
{
    QFETCH(QStringList, arguments);
    const auto options = WebServerOptions::parse(arguments, QStringLiteral("/x"));
    // Only the presence of an error is fixed, so messages can be reworded without touching this
    // test.
    QVERIFY(!options.error.isEmpty());
}

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestWebServerOptions)
#include "tst_webserveroptions.moc"

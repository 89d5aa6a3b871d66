/*
 * Checks text files in the Windows-1252 code page, colour numbers and the starting of programs.
 * The file tests work in temporary folders of their own and compare raw bytes, since reading back
 * through the same class could hide a matching mistake on both sides. Failures are expected as
 * empty or false results.
 */
#include "base/os/TextFile.h"
#include "base/os/Windows1252.h"
#include "core/os/ProcessLauncher.h"
#include "core/windowing/ColorNumber.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestTextFiles : public QObject
{
    Q_OBJECT

private slots:
    void codePageRoundTrip();
    void lineEnds_data();
    void lineEnds();
    void appendWritesCrLfInCodePage();
    void unreadableFileIsReported();
    void webColor_data();
    void webColor();
    void commandLineIsNotGivenToAShell();
};

void TestTextFiles::codePageRoundTrip()
{
    const QString text = QStringLiteral("Getr\u00E4nke \u20AC \u201EM\u00E4rkle\u201C \u00DF");
    const QByteArray bytes = Windows1252::encode(text);
    QCOMPARE(bytes.size(), text.size()); // one byte a character
    // Position 4 is the a-umlaut and position 9 the euro sign. The euro tells Windows-1252 from
    // Latin-1, which has no 0x80 for it.
    QCOMPARE(quint8(bytes.at(4)), quint8(0xE4));
    QCOMPARE(quint8(bytes.at(9)), quint8(0x80));
    QCOMPARE(Windows1252::decode(bytes), text);
    // A character outside the code page becomes a question mark, so the conversion is not
    // reversible for such text.
    QCOMPARE(Windows1252::encode(QStringLiteral("\u4E2D")), QByteArray("?"));
}

void TestTextFiles::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    // A lone CR ends a line too, but CR LF counts as one break, or the first row would gain empty
    // lines.
    QTest::newRow("cr only") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("lf only") << QByteArray("a\nb") << QStringList{"a", "b"};
    // Only the break at the very end adds no line; an empty line in between is kept.
    QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("no final break") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

void TestTextFiles::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QCOMPARE(TextFile::readLines(path).value(), lines);
}

void TestTextFiles::appendWritesCrLfInCodePage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.txt"));
    // The first call creates the file, the second adds to it. Each line ends in CR LF, the last
    // one included.
    QVERIFY(TextFile::appendLines(path, {QStringLiteral("Getr\u00E4nk;1")}));
    QVERIFY(TextFile::appendLines(path, {QStringLiteral("x")}));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("Getr\xE4nk;1\r\nx\r\n"));
}

void TestTextFiles::unreadableFileIsReported()
{
    QTemporaryDir dir;
    QVERIFY(!TextFile::readLines(dir.filePath(QStringLiteral("missing.txt"))));
    // Missing parent folders are not created; the append fails.
    QVERIFY(!TextFile::appendLines(dir.filePath(QStringLiteral("no/such/folder.txt")), {"x"}));
}

void TestTextFiles::webColor_data()
{
    QTest::addColumn<quint32>("number");
    QTest::addColumn<QString>("web");
    // 4227327 is 0x4080FF with red in the lowest byte: red FF, green 80, blue 40. The web form
    // puts red first, which gives #FF8040.
    QTest::newRow("first-run colour") << quint32(4227327) << "#FF8040";
    QTest::newRow("small components") << ColorNumber::rgb(10, 0, 255) << "#0A00FF";
    QTest::newRow("black") << quint32(0) << "#000000";
}

void TestTextFiles::webColor()
{
    QFETCH(quint32, number);
    QFETCH(QString, web);
    QCOMPARE(ColorNumber::webColor(number), web);
    // Going through QColor and back must not swap red and blue.
    QCOMPARE(ColorNumber::fromColor(ColorNumber::toColor(number)), number);
}

void TestTextFiles::commandLineIsNotGivenToAShell()
{
    // A ";" in a command line must arrive as an argument, not start a second command.
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("marker"));
    SystemProcessLauncher launcher;
    // The program "true" ignores its arguments, so the start succeeds; only a shell would run
    // touch and create the marker.
    QVERIFY(launcher.start(QStringLiteral("true ; touch ") + marker,
                           ProcessLauncher::WindowStyle::MinimizedWithFocus));
    // The launcher does not report when the program ends, so a wrongly started touch gets time to
    // leave its file before the check.
    QTest::qWait(300);
    QVERIFY(!QFile::exists(marker));
    // An empty command line names no program and must be refused.
    QVERIFY(!launcher.start(QString(), ProcessLauncher::WindowStyle::NormalWithFocus));
}

QTEST_GUILESS_MAIN(TestTextFiles)
#include "tst_textfiles.moc"

/*
 * Starts the built program as a separate process for each data row and judges it from outside, by
 * exit code, standard error and the files it leaves. The fixture is copied once and shared by the
 * rows; run() renews only its out folder before each start. The rows expect 0 when all is counted,
 * 1 for runs that still write their files but are not fully in order, and 2 for runs that write
 * none.
 */
#include "support/FixtureCopy.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// "TOVI-Kasse --festival-auswertung": the real program, started as a treasurer would on a
// machine without any display, writing nothing but the files it is asked for.
class TestFestivalCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void run_data();
    void run();

private:
    QTemporaryDir m_root;
};

void TestFestivalCommandLine::initTestCase()
{
    // A failed check leaves the function, so nothing is copied to an invalid path.
    QVERIFY(m_root.isValid());
    copyFixture(QStringLiteral("festival"), m_root.path());
}

void TestFestivalCommandLine::run_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the fixture's folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("written");
    // A piece of the text on standard error, not the whole of it.
    QTest::addColumn<QString>("told");

    // The order does not matter here, because run() sorts the list before comparing.
    const QStringList both{"out/f.pdf", "out/f.csv"};
    // Neither the bad line nor the copied folder stops the run: both files are still expected,
    // with exit code 1.
    QTest::newRow("three folders, a bad line and a copy") << QStringList{"--festival-auswertung",
                                                                         "@/Getraenke",
                                                                         "@/Essen",
                                                                         "@/Stick/Getraenke-Kopie",
                                                                         "--pdf",
                                                                         "@/out/f.pdf",
                                                                         "--csv",
                                                                         "@/out/f.csv"}
                                                          << 1 << both << "Hinweis: Zeile 3 in";
    QTest::newRow("all counted") << QStringList{"--festival-auswertung", "@/Getraenke", "--csv",
                                                "@/out/f.csv"}
                                 << 0 << QStringList{"out/f.csv"}
                                 << "1 Kasse, 2 Tage, 7 Einheiten, Umsatz 20,50 \u20AC";
    // The output option stands before the switch itself, so the program may not rely on their
    // order.
    QTest::newRow("options first")
        << QStringList{"--pdf", "@/out/f.pdf", "--festival-auswertung", "@/Essen"} << 1
        << QStringList{"out/f.pdf"} << "Umsatz 9,00";
    QTest::newRow("no folder") << QStringList{"--festival-auswertung", "--pdf", "@/out/f.pdf"} << 2
                               << QStringList() << "Aufruf: TOVI-Kasse --festival-auswertung";
    QTest::newRow("no output") << QStringList{"--festival-auswertung", "@/Essen"} << 2
                               << QStringList() << "weder --pdf noch --csv";
    QTest::newRow("unknown option")
        << QStringList{"--festival-auswertung", "@/Essen", "--xls", "@/out/f.xls"} << 2
        << QStringList() << "Unbekannte Angabe \u201E--xls\u201C";
    // run() has just created out and left it empty: the folder exists but holds no register.
    QTest::newRow("no register folder")
        << QStringList{"--festival-auswertung", "@/out", "--csv", "@/out/f.csv"} << 2
        << QStringList() << "Keiner der angegebenen Ordner";
    QTest::newRow("folder for the file missing")
        << QStringList{"--festival-auswertung", "@/Essen", "--csv", "@/fehlt/f.csv"} << 2
        << QStringList() << "kann nicht geschrieben werden";
}

void TestFestivalCommandLine::run()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, written);
    QFETCH(QString, told);

    QDir out(m_root.filePath(QStringLiteral("out")));
    // Files from the row before would otherwise count as written by this one. The folder itself
    // must exist again, as the rows write into it.
    out.removeRecursively();
    QVERIFY(QDir().mkpath(out.path()));
    QTemporaryDir startFolder; // where it is started: nothing may be written there
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A platform inherited from the test run, such as offscreen, would hide that the program needs
    // a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(startFolder.path());
    // QFETCH made a local copy, so the row's data keeps its "@".
    arguments.replaceInStrings(QStringLiteral("@"), m_root.path());
    process.start(QStringLiteral(TOVI_KASSE_EXE), arguments);
    QVERIFY(process.waitForFinished(60000));
    const QString stderrText = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // Checked before the exit code, so that a run gone wrong shows its whole output in the failure
    // message.
    QVERIFY2(stderrText.contains(told), qPrintable(stderrText));
    QCOMPARE(process.exitCode(), exitCode);
    QVERIFY2(!stderrText.contains(QStringLiteral("QStandardPaths")), qPrintable(stderrText));

    QStringList files = out.entryList(QDir::Files);
    for (QString& f : files)
        f.prepend(QStringLiteral("out/"));
    // entryList() returns the names sorted, so the expected ones are sorted too: f.csv comes
    // before f.pdf.
    std::sort(written.begin(), written.end());
    QCOMPARE(files, written);
    if (files.contains(QStringLiteral("out/f.pdf"))) {
        QFile pdf(out.filePath(QStringLiteral("f.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // A PDF file starts with these five characters; its content is not examined further.
        QVERIFY(pdf.read(5) == "%PDF-");
    }
    // Hidden is included so that a dot file left in the start folder is noticed as well.
    QCOMPARE(
        QDir(startFolder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList());
}

// A QCoreApplication is enough for QProcess, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestFestivalCommandLine)
#include "tst_festivalcommandline.moc"

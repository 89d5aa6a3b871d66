/*
 * Checks an evaluation window that reads counts, names and sums from a settings file, prints them,
 * closes the day and copies the records to a chosen drive. init() gives each test an empty program
 * folder, useFixture() puts a prepared settings file there, and open() builds the window, which
 * reads the values while being constructed. The order therefore matters: fixture first, then any
 * garbled keys, then open(). A recording printer and the prompts inherited from WindowFixture take
 * the place of hardware and message boxes, and both can be loaded with results or answers
 * beforehand.
 */
#include "base/settings/SettingsFile.h"
#include "core/os/Clock.h"
#include "core/windowing/Twips.h"
#include "core/windowing/UserPrompts.h"
#include "support/RecordingPagePrinter.h"
#include "support/RecordingUserPrompts.h"
#include "support/WindowFixture.h"
#include "ui/dialogs/KInfo.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The cash information "Auswertung": what it shows and how its report is printed.
class TestKInfo : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void init();
    void showsCountsNamesAndFigures();
    void controlsStandWhereDesigned_data();
    void controlsStandWhereDesigned();
    void garbledValues_data();
    void garbledValues();
    void everyValueGarbled();
    void printsOneReport();
    void refusedReportIsNamedAndPrintedAgain();
    void stoppedPrinterAndNoPrinterAreTold();
    void closes();
    void dayClose_data();
    void dayClose();
    void backupToChosenDrive_data();
    void backupToChosenDrive();

private:
    void useFixture();
    std::unique_ptr<KInfo> open(PagePrinter* printer = nullptr);
    QString text(const KInfo& d, const char* name) const
    {
        const auto* label = d.findChild<QLabel*>(QLatin1String(name));
        return label ? label->text() : QStringLiteral("<missing>");
    }

    // Points to the settings file of the current test folder and is shared with the window, so a
    // test can read back what the window wrote.
    std::unique_ptr<SettingsFile> m_file;
};

namespace {
QString euro(const char* amount)
{
    return QString::fromUtf8(amount) + QStringLiteral(" \u20AC");
}
// Converts back from pixels, so places can be compared in the units of the design. The numbers in
// the table are all multiples of 15 twips, one pixel, and lose nothing on the way.
TwipRect twips(const QWidget* w)
{
    const QRect g = w->geometry();
    return {int(Twips::fromPixels(g.x())), int(Twips::fromPixels(g.y())),
            int(Twips::fromPixels(g.width())), int(Twips::fromPixels(g.height()))};
}
} // namespace

// Lets QtTest carry these types as columns of a data table.
Q_DECLARE_METATYPE(TwipRect)
Q_DECLARE_METATYPE(std::vector<SettingsFile::Entry>)

void TestKInfo::init()
{
    // Has to come first, because the path in m_dir is needed for the settings file.
    resetFixture();
    m_file = std::make_unique<SettingsFile>(ProgramInfo::forFolder(m_dir->path()));
}

void TestKInfo::useFixture()
{
    // QFile::copy() does not overwrite, so this works once per test and only while no settings
    // file is there yet.
    QVERIFY(QFile::copy(qEnvironmentVariable("TOVI_TEST_FIXTURES") + "/evaluation.ini",
                        m_file->IniPath()));
}

std::unique_ptr<KInfo> TestKInfo::open(PagePrinter* printer)
{
    // The printer is not owned: tests declare theirs before the window so that it lives longer. A
    // null pointer means that there is no printer.
    return std::make_unique<KInfo>(*m_file, printer, m_clock, m_prompts);
}

void TestKInfo::showsCountsNamesAndFigures()
{
    useFixture();
    const auto d = open();
    QCOMPARE(d->windowTitle(), QStringLiteral("Auswertung"));
    // Index 0 belongs to article 1. A count of 0 and a negative one are shown as they stand, while
    // index 4 has no entry and both of its labels stay empty.
    const std::pair<int, std::pair<const char*, const char*>> shown[] = {
        {0, {"3", "Bier"}},   {1, {"10", "Käsebrot"}}, {2, {"0", "Kaffee"}},
        {3, {"-1", "Pfand"}}, {4, {"", ""}},           {35, {"1", "Wasser"}},
    };
    for (const auto& [index, texts] : shown) {
        QCOMPARE(d->POS(index)->text(), QString::fromUtf8(texts.first));
        QCOMPARE(d->PosT(index)->text(), QString::fromUtf8(texts.second));
    }
    QCOMPARE(d->AnfBest()->text(), euro("100,00"));
    // The cash at the start plus the takings: 100,00 + 250,50 = 350,50.
    QCOMPARE(d->GesBest()->text(), euro("350,50"));
    QCOMPARE(d->UmS()->text(), euro("250,50"));
    QVERIFY(d->problemNote()->isHidden());
    // Reading changes nothing.
    QCOMPARE(m_file->IniRead("Auswertung", "TZ5"), QString());
}

void TestKInfo::controlsStandWhereDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<TwipRect>("place");
    // Four columns of nine: left is 120 plus 2520 per column, top is 600 plus 360 per row, and a
    // name sits 600 right of its count. PosT 22 is column 2, row 4: 120 + 5040 + 600 = 5760 and
    // 600 + 1440 = 2040.
    QTest::newRow("POS 0") << "POS_0" << TwipRect{120, 600, 495, 255};
    QTest::newRow("PosT 8") << "PosT_8" << TwipRect{720, 3480, 1695, 255};
    QTest::newRow("POS 9") << "POS_9" << TwipRect{2640, 600, 495, 255};
    QTest::newRow("PosT 22") << "PosT_22" << TwipRect{5760, 2040, 1695, 255};
    QTest::newRow("POS 35") << "POS_35" << TwipRect{7680, 3480, 495, 255};
    QTest::newRow("UmS") << "UmS" << TwipRect{8520, 4920, 1455, 375};
    QTest::newRow("Beschr 1") << "Beschr_1" << TwipRect{6120, 4440, 2295, 375};
    QTest::newRow("KICLose") << "KICLose" << TwipRect{2160, 4560, 1815, 735};
    QTest::newRow("TagAbschluss") << "TagAbschluss" << TwipRect{120, 5520, 2895, 735};
    QTest::newRow("USBSichern") << "USBSichern" << TwipRect{3120, 5520, 2895, 735};
}

void TestKInfo::controlsStandWhereDesigned()
{
    QFETCH(QString, name);
    QFETCH(TwipRect, place);
    // Opened without useFixture(): places and colours do not depend on stored values.
    const auto d = open();
    const QWidget* w = d->findChild<QWidget*>(name);
    QVERIFY(w);
    const TwipRect got = twips(w);
    QCOMPARE(got.left, place.left);
    QCOMPARE(got.top, place.top);
    QCOMPARE(got.width, place.width);
    QCOMPARE(got.height, place.height);
    QCOMPARE(d->size(), QSize(675, 428));
    QCOMPARE(d->POS(0)->palette().color(QPalette::Window), QColor(255, 128, 128));
    QCOMPARE(d->PosT(0)->palette().color(QPalette::Window), QColor(192, 192, 255));
    QCOMPARE(d->palette().color(QPalette::Window), QColor(128, 128, 128));
    QCOMPARE(d->POS(0)->font().pointSizeF(), 9.75);
}

void TestKInfo::garbledValues_data()
{
    QTest::addColumn<std::vector<SettingsFile::Entry>>("keys");
    QTest::addColumn<QStringList>("figures");
    QTest::addColumn<QString>("noteHas");
    const QString fehler = QStringLiteral("Fehler");
    // The takings enter the final sum, so both show "Fehler", while the starting amount can still
    // be read.
    QTest::newRow("KSumme text") << std::vector<SettingsFile::Entry>{{"Auswertung", "KSumme", "x"}}
                                 << QStringList{euro("100,00"), fehler, fehler} << "KSumme";
    // An empty value counts as an error here, not as zero. The takings do not depend on it and
    // stay readable.
    QTest::newRow("KBest empty") << std::vector<SettingsFile::Entry>{{"Auswertung", "KBest", ""}}
                                 << QStringList{fehler, fehler, euro("250,50")} << "KBest ist leer";
    // A bad count or price leaves the three sums alone, as they come from KBest and KSumme and not
    // from the articles.
    QTest::newRow("count and price text")
        << std::vector<SettingsFile::Entry>{{"Auswertung", "TZ1", "<b>viele</b>"},
                                            {"Tasten", "TP2", "gratis"}}
        << QStringList{euro("100,00"), euro("350,50"), euro("250,50")} << "Artikel 1:";
}

void TestKInfo::garbledValues()
{
    QFETCH(std::vector<SettingsFile::Entry>, keys);
    QFETCH(QStringList, figures);
    useFixture();
    // Written before open(), because the window reads the file when it is constructed.
    m_file->IniWriteAll(keys);
    RecordingPagePrinter printer;
    const auto d = open(&printer);
    QCOMPARE((QStringList{d->AnfBest()->text(), d->GesBest()->text(), d->UmS()->text()}), figures);
    QVERIFY(!d->problemNote()->isHidden());
    QFETCH(QString, noteHas);
    QVERIFY2(d->problemNote()->text().contains(noteHas), qPrintable(d->problemNote()->text()));
    // Shown as stored, never as markup.
    QCOMPARE(d->POS(0)->textFormat(), Qt::PlainText);
    // Errors do not block printing: one document goes out all the same.
    d->UMSDruck_Click();
    QCOMPARE(printer.documents().size(), size_t(1));
}

void TestKInfo::everyValueGarbled()
{
    useFixture();
    std::vector<SettingsFile::Entry> keys{{"Auswertung", "KBest", "1,2,3"},
                                          {"Auswertung", "KSumme", "--5"}};
    // Mixes markup, an ampersand, stray commas and letters outside ASCII. The labels must show it
    // character for character.
    const QString garbage = QStringLiteral("<b>&9,,\u20AC\u00E4");
    for (int n = 1; n <= 36; ++n) {
        keys.push_back({"Auswertung", QStringLiteral("TZ%1").arg(n), garbage});
        keys.push_back({"Tasten", QStringLiteral("TN%1").arg(n), garbage});
        keys.push_back({"Tasten", QStringLiteral("TP%1").arg(n), garbage});
    }
    m_file->IniWriteAll(keys);
    RecordingPagePrinter printer;
    const auto d = open(&printer);
    QCOMPARE(d->POS(35)->text(), garbage);
    QCOMPARE(d->PosT(0)->text(), garbage);
    QCOMPARE((QStringList{d->AnfBest()->text(), d->GesBest()->text(), d->UmS()->text()}),
             QStringList(3, QStringLiteral("Fehler")));
    d->UMSDruck_Click();
    QCOMPARE(printer.documents().size(), size_t(1));
    // 36 listed lines, each with the amount "Fehler"; the problems after the version line.
    const auto texts = printer.documents()[0].texts();
    QCOMPARE(std::count_if(texts.begin(), texts.end(),
                           [](const PageText& t) { return t.text == u"Fehler"; }),
             36 + 3);
    // The problems are listed in article order at the end, so the last text of the page belongs to
    // article 36.
    QCOMPARE(texts.back().text, QStringLiteral("Artikel 36: Menge oder Preis ist keine Zahl."));
}

void TestKInfo::printsOneReport()
{
    useFixture();
    RecordingPagePrinter printer;
    const auto d = open(&printer);
    d->UMSDruck()->click();
    QCOMPARE(printer.documents().size(), size_t(1));
    QStringList texts;
    for (const PageText& t : printer.documents()[0].texts())
        texts << t.text;
    QCOMPARE(texts[0], QStringLiteral("Kassen-Auswertung"));
    // Bier 3 x 2,50, Käsebrot 10 x 3 and Wasser 1 x 1; Kaffee (0) and Pfand (-1) not.
    for (const QString& line : {euro("7,50"), euro("30,00"), euro("1,00"),
                                QStringLiteral(" x Käsebrot   "), euro("250,50"), euro("350,50")})
        QVERIFY2(texts.contains(line), qPrintable(line));
    QVERIFY(!texts.contains(QStringLiteral(" x Pfand   ")));
    QVERIFY(!texts.contains(QStringLiteral(" x Kaffee   ")));
    // A print that succeeds is not reported by a box.
    QVERIFY(m_prompts.shown.empty());
    // Printing may be repeated.
    d->UMSDruck_Click();
    QCOMPARE(printer.documents().size(), size_t(2));
}

void TestKInfo::refusedReportIsNamedAndPrintedAgain()
{
    useFixture();
    RecordingPagePrinter printer;
    PrintJobResult refused;
    refused.errorGerman = QStringLiteral("Der Drucker hat den Auftrag abgelehnt.");
    // Results are used up in order, one per print. With two refusals queued, the third print finds
    // none left and goes through.
    printer.queueResult(refused);
    printer.queueResult(refused);
    m_prompts.yesNoAnswers = {true, false};
    const auto d = open(&printer);
    d->UMSDruck_Click();
    // Refused, printed again on "Ja", refused again, left on "Nein".
    QCOMPARE(printer.documents().size(), size_t(2));
    QCOMPARE(m_prompts.count("ask"), 2);
    QVERIFY(m_prompts.shown[0].text.contains(QStringLiteral("Kassen-Auswertung wurde NICHT")));
    QVERIFY(m_prompts.shown[0].text.contains(refused.errorGerman));
    // The next press prints it.
    d->UMSDruck_Click();
    // Refused jobs are counted as well, because the printer records each document it is handed.
    // The number of boxes staying at 2 shows that the third one was accepted.
    QCOMPARE(printer.documents().size(), size_t(3));
    QCOMPARE(m_prompts.shown.size(), size_t(2));
}

void TestKInfo::stoppedPrinterAndNoPrinterAreTold()
{
    useFixture();
    RecordingPagePrinter printer;
    printer.setJobState(1, PrintJobState::Stopped);
    PrintJobResult saved;
    saved.ok = true;
    saved.pdfPath = m_dir->filePath("Druckausgabe/Kassen-Auswertung.pdf");
    const auto d = open(&printer);
    d->UMSDruck_Click();
    // The counts run on through this test, since both windows share m_prompts: one warning for the
    // halted job here, a second for the missing printer at the end.
    QCOMPARE(m_prompts.count("warn"), 1);
    QVERIFY(m_prompts.shown.back().text.contains(QStringLiteral("angehalten")));
    // A result with a PDF path means that the report was saved to a file; the box has to name that
    // file.
    printer.queueResult(saved);
    d->UMSDruck_Click();
    QCOMPARE(m_prompts.count("inform"), 1);
    QVERIFY(m_prompts.shown.back().text.contains(QStringLiteral("Kassen-Auswertung.pdf")));
    const auto without = open(nullptr);
    without->UMSDruck_Click();
    QCOMPARE(m_prompts.count("warn"), 2);
    QVERIFY(m_prompts.shown.back().text.contains(QStringLiteral("keinen Drucker")));
}

void TestKInfo::closes()
{
    useFixture();
    const auto d = open();
    // Needed because a window that was not shown is invisible anyway, and the check below would
    // then prove nothing.
    d->show();
    d->KICLose()->click();
    QVERIFY(!d->isVisible());
}

void TestKInfo::dayClose_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<bool>("printRefused");
    QTest::newRow("printed") << true << false;
    QTest::newRow("print refused: the close stays archived") << true << true;
    QTest::newRow("not confirmed") << false << false;
}

// Once confirmed, the day is closed whether or not the printer takes the sheet. The CSV, the reset
// counters and the raised closing number are checked for both outcomes, and just the last box
// differs.
void TestKInfo::dayClose()
{
    QFETCH(bool, confirmed);
    QFETCH(bool, printRefused);
    useFixture();
    RecordingPagePrinter printer;
    if (printRefused) {
        PrintJobResult refused;
        refused.errorGerman = QStringLiteral("Der Drucker hat den Auftrag abgelehnt.");
        printer.queueResult(refused);
    }
    const auto d = open(&printer);
    // A single answer suffices: a refused sheet leads to a warning, not to another question about
    // printing again.
    m_prompts.yesNoAnswers = {confirmed};
    d->TagAbschluss()->click();
    const QString csv =
        m_dir->filePath(QStringLiteral("Protokolle/Abschl\u00FCsse/Abschluss_0001.csv"));
    QCOMPARE(QFile::exists(csv), confirmed);
    QCOMPARE(d->countersReset(), confirmed);
    QCOMPARE(m_prompts.shown.front().title, QStringLiteral("Tagesabschluss"));
    if (!confirmed) {
        // Only the question itself was shown, and the takings still stand at the fixture's value.
        QCOMPARE(m_prompts.shown.size(), size_t(1));
        QCOMPARE(d->UmS()->text(), euro("250,50"));
        return;
    }
    QCOMPARE(printer.documents().size(), size_t(1));
    QCOMPARE(printer.documents()[0].name, QStringLiteral("Tagesabschluss 1"));
    // The window shows the reset at once, and the file holds it.
    QCOMPARE(d->UmS()->text(), euro("0,00"));
    QCOMPARE(m_file->IniRead("Auswertung", "TZ2"), QStringLiteral("0"));
    // The number of the last close; it is also the 1 in Abschluss_0001 and in the document name.
    QCOMPARE(m_file->IniRead("Auswertung", "Abschluss"), QStringLiteral("1"));
    const RecordingUserPrompts::Shown& told = m_prompts.shown.back();
    QCOMPARE(told.kind, printRefused ? QStringLiteral("warn") : QStringLiteral("inform"));
    // The box has to name the PDF even when printing failed, so that the user can find the sheet.
    QVERIFY2(told.text.contains(QDir::toNativeSeparators(
                 m_dir->filePath(QStringLiteral("Protokolle/Abschl\u00FCsse/Abschluss_0001.pdf")))),
             qPrintable(told.text));
    QCOMPARE(told.text.contains(QStringLiteral("NICHT gedruckt")), printRefused);
}

void TestKInfo::backupToChosenDrive_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::newRow("drive chosen") << true;
    QTest::newRow("cancelled") << false;
}

void TestKInfo::backupToChosenDrive()
{
    QFETCH(bool, chosen);
    useFixture();
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Protokolle")));
    QFile protocol(m_dir->filePath(QStringLiteral("Protokolle/Kassen-Protokoll_29-04-25.txt")));
    QVERIFY(protocol.open(QIODevice::WriteOnly));
    protocol.write("29.04.2025;16:13:42;Bier;2,50\r\n");
    // Closing flushes the line to disk before the backup looks at the file.
    protocol.close();
    QTemporaryDir stick;
    // An empty path is what the folder question returns when it is cancelled.
    m_prompts.textAnswers = {chosen ? stick.path() : QString()};
    const auto d = open();
    d->USBSichern()->click();
    QCOMPARE(m_prompts.shown.front().kind, QStringLiteral("folder"));
    const QStringList made = QDir(stick.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // One new folder on the drive for one backup, and none at all after cancelling. If the number
    // is wrong, the test ends here, before made.front() is used.
    QCOMPARE(made.size(), chosen ? 1 : 0);
    if (!chosen)
        return;
    QCOMPARE(m_prompts.shown.back().kind, QStringLiteral("inform"));
    QVERIFY(m_prompts.shown.back().text.contains(stick.filePath(made.front())));
}

QTEST_MAIN(TestKInfo)
#include "tst_kinfo.moc"

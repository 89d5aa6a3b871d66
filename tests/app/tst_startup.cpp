/*
 * Takes Form1 through start-up and shutdown in the program folder m_dir and checks what it leaves
 * on disk, tells the cashier and hands to the launcher. Tests that need certain files or rights
 * put them in place before Form_Load, which reads the settings file or creates it. Message boxes
 * may come later than the call that caused them, so boxesShown is awaited before m_prompts.shown
 * is judged. Shutdown runs through Ende_Click or the closing of the window, and m_exits counts how
 * often the program was told to end.
 */
#include "base/os/Windows1252.h"
#include "base/settings/SettingsFile.h"
#include "core/os/Clock.h"
#include "core/os/ProcessLauncher.h"
#include "core/windowing/UserPrompts.h"
#include "support/WindowFixture.h"
#include "ui/app/Form1.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Start-up in a program folder and the orderly end through Ende.
class TestStartup : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void init();
    void firstStartCreatesFoldersAndSettings();
    void existingSettingsAreNeverOverwritten();
    void settingsWithoutArticlesAreReported_data();
    void settingsWithoutArticlesAreReported();
    void endStoresColorsAndStopsWebServer();
    void closingTheWindowTakesTheSamePath();
    void readOnlySettingsAreReportedAtShutdown();
    void uncreatableSettingsAreReportedAtStart();
    void leftoversOfInterruptedWritesGoAtStart();

private:
    std::unique_ptr<Form1> makeWindow();
    QString iniPath() const { return m_dir->filePath(QStringLiteral("TOVI-Kasse.ini")); }
};

void TestStartup::init()
{
    resetFixture();
}

std::unique_ptr<Form1> TestStartup::makeWindow()
{
    // Not loaded yet: each test calls Form_Load itself once its folder is ready.
    return std::make_unique<Form1>(services());
}

void TestStartup::firstStartCreatesFoldersAndSettings()
{
    auto window = makeWindow();
    window->Form_Load();
    for (const char* folder : {"Artikellisten", "Protokolle", "Logos", "Bestellungen"})
        QVERIFY2(QFileInfo(m_dir->filePath(QLatin1String(folder))).isDir(), folder);
    QVERIFY(QFile::exists(iniPath()));
    QCOMPARE(window->windowTitle(), QStringLiteral("TOVI-Kasse by Wendrich  V%1.%2.%3")
                                        .arg(TOVI_VERSION_MAJOR)
                                        .arg(TOVI_VERSION_MINOR)
                                        .arg(TOVI_VERSION_PATCH));
    // Articles are counted from 1, like the keys TN1 to TN36.
    QCOMPARE(window->settings().articles[1].name, QStringLiteral("Taste 1"));
    QVERIFY(!window->receiptSwitch());
    QVERIFY(!window->changeSwitch());
    // A box still waiting to open would be missed by the check for an empty list, so this has to
    // come first.
    QVERIFY(boxesShown(*window));
    QVERIFY(m_prompts.shown.empty());
}

void TestStartup::existingSettingsAreNeverOverwritten()
{
    QFile f(iniPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Tasten]\r\nTN1=Bier\r\nTP1=3,50\r\n");
    f.close();
    auto window = makeWindow();
    window->Form_Load();
    QCOMPARE(window->settings().articles[1].name, QStringLiteral("Bier"));
    SettingsFile s(ProgramInfo::forFolder(m_dir->path()));
    // The default names of a first start must not be mixed into an article list that already
    // exists, so TN2 stays absent.
    QVERIFY(s.IniRead(QStringLiteral("Tasten"), QStringLiteral("TN2")).isEmpty());
    // Reads as 70 although the file written above has no [General] section.
    QCOMPARE(s.IniRead(QStringLiteral("General"), QStringLiteral("Rollenbreite")),
             QStringLiteral("70"));
}

void TestStartup::settingsWithoutArticlesAreReported_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("told"); // empty: nothing to tell
    QTest::addColumn<int>("visibleKeys");
    // An empty file still counts as existing: it gets a message and no default articles, unlike a
    // missing one.
    QTest::newRow("empty file") << QByteArray() << "keine Abschnitte" << 0;
    // The length is given because the data begins with a zero byte. Without it QByteArray would
    // stop there and this row would equal the empty file.
    QTest::newRow("junk") << QByteArray("\x00\x01PK\x03\x04=\xff\n", 9) << "keine Abschnitte" << 0;
    // Here the sections are found, but the only article costs 0 and gets no key, so the message is
    // a different one.
    QTest::newRow("no prices") << QByteArray(
                                      "[Tasten]\r\nTN1=Bier\r\nTP1=0\r\n[General]\r\nID=4\r\n")
                               << "keine Artikel" << 0;
    // The three bytes stand directly before [Tasten]. If they were taken as part of that line, the
    // section and its one article would be lost.
    QTest::newRow("byte-order mark")
        << QByteArray("\xEF\xBB\xBF[Tasten]\r\nTN1=Bier\r\nTP1=3,50\r\n") << "" << 1;
}

void TestStartup::settingsWithoutArticlesAreReported()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, told);
    QFETCH(int, visibleKeys);
    QFile f(iniPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    auto window = makeWindow();
    window->Form_Load();
    // isVisible is true only while the window itself is shown, so the keys cannot be counted
    // before this.
    window->show();
    int shown = 0;
    for (int slot = 1; slot <= 36; ++slot)
        shown += window->articleKey(slot)->isVisible() ? 1 : 0;
    QCOMPARE(shown, visibleKeys);
    QVERIFY(boxesShown(*window));
    // Only the row with a usable article gets here. Its key must show the price and the name in
    // full.
    if (told.isEmpty()) {
        QVERIFY(m_prompts.shown.empty());
        QCOMPARE(window->articleKey(1)->text(), QStringLiteral("3,50 \u20AC\n\nBier"));
        return;
    }
    QCOMPARE(m_prompts.shown.size(), size_t(1));
    QVERIFY2(m_prompts.shown[0].text.contains(told), qPrintable(m_prompts.shown[0].text));
    QVERIFY(m_prompts.shown[0].text.contains(QDir::toNativeSeparators(iniPath())));
}

void TestStartup::endStoresColorsAndStopsWebServer()
{
    auto window = makeWindow();
    window->Form_Load();
    window->Ende_Click();
    SettingsFile s(ProgramInfo::forFolder(m_dir->path()));
    // The first, a middle and the last of the 36 keys.
    for (int n : {1, 18, 36}) {
        QCOMPARE(s.IniRead(QStringLiteral("Tasten"), QStringLiteral("TC%1").arg(n)),
                 QStringLiteral("4227327"));
        // The same colour as TC: 4227327 is 0x4080FF, and the web form writes its three bytes in
        // reverse order, FF 80 40.
        QCOMPARE(s.IniRead(QStringLiteral("WebColor"), QStringLiteral("WCol%1").arg(n)),
                 QStringLiteral("#FF8040"));
    }
    // The grouping empty line after TC36 stays where it was.
    QFile f(iniPath());
    // Read as raw bytes, since IniRead gives only values and cannot show an empty line.
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("TC36=4227327\r\n\r\nPF1=0"));
    // No web server runs: nothing is ended, and nothing is ended by its name.
    QVERIFY(m_launcher.calls.empty());
    QVERIFY(m_launcher.ended.empty());
    QCOMPARE(m_exits, 1);
}

void TestStartup::closingTheWindowTakesTheSamePath()
{
    auto window = makeWindow();
    window->Form_Load();
    window->show();
    // close() delivers its event before it returns, so the file and m_exits can be checked without
    // waiting.
    window->close();
    SettingsFile s(ProgramInfo::forFolder(m_dir->path()));
    QCOMPARE(s.IniRead(QStringLiteral("WebColor"), QStringLiteral("WCol1")),
             QStringLiteral("#FF8040"));
    QCOMPARE(m_exits, 1);
    QVERIFY(m_launcher.calls.empty());
}

void TestStartup::readOnlySettingsAreReportedAtShutdown()
{
    auto window = makeWindow();
    window->Form_Load();
    // Taken away only after Form_Load, so that the file is created normally and just the writing
    // at shutdown fails.
    QFile::setPermissions(iniPath(), QFile::ReadOwner);
    window->Ende_Click();
    // The write has already failed inside Ende_Click, so the rights can come back before the box
    // is awaited.
    QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(m_exits, 0); // not before the cashier has read why
    QVERIFY(boxesShown(*window));
    // One box for the whole failed shutdown, not one for each of the 36 keys.
    QCOMPARE(m_prompts.shown.size(), size_t(1));
    QVERIFY(m_prompts.shown[0].text.contains(QStringLiteral("TC1")));
    QCOMPARE(m_exits, 1); // the register still ends
}

void TestStartup::uncreatableSettingsAreReportedAtStart()
{
    // Without the write right no file can be created here. The execute right stays, since entries
    // of the folder could not be reached without it.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner);
    auto window = makeWindow();
    window->Form_Load();
    // Given back before the first check, because a failing QVERIFY leaves the function and the
    // folder would stay locked.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(boxesShown(*window));
    QVERIFY(!m_prompts.shown.empty());
    // Other boxes may come before it, so only the last one is looked at.
    QVERIFY(m_prompts.shown.back().text.contains(QStringLiteral("gespeichert")));
}

void TestStartup::leftoversOfInterruptedWritesGoAtStart()
{
    // What a power cut in the middle of an atomic write leaves, and files that only look so.
    const QStringList leftovers{"TOVI-Kasse.ini.~a1b2c3", "Nachdruck.txt.~zz9x8y"};
    // Each name misses the pattern by one thing: no ".~" ending, seven characters instead of six,
    // a file name that is not the register's, capital letters.
    const QStringList others{"TOVI-Kasse.ini.bak", "TOVI-Kasse.ini.~a1b2c3d", "Notiz.txt.~a1b2c3",
                             "TOVI-Kasse.ini.~A1B2C3"};
    // All get the same content, so only the name can decide which files go.
    for (const QString& name : leftovers + others) {
        QFile f(m_dir->filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[General]\r\n");
    }
    auto window = makeWindow();
    window->Form_Load();
    for (const QString& name : leftovers)
        QVERIFY2(!QFile::exists(m_dir->filePath(name)), qPrintable(name));
    for (const QString& name : others)
        QVERIFY2(QFile::exists(m_dir->filePath(name)), qPrintable(name));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
